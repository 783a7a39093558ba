#include "shell/Startup.h"

#include "shell/HelpViewer.h"
#include "shell/Main.h"
#include "shell/ProEditor.h"
#include "shell/Splash.h"
#include "core/Folders.h"
#include "core/HelpContexts.h"
#include "core/uRegistry.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace vantor {

RunningProgram::RunningProgram() = default;

RunningProgram::~RunningProgram()
{
    // The help's windows belong to the main window; the viewer must not outlive it by use.
    help.reset();
    main.reset();
}

namespace {

void CreateMainWindow(RunningProgram& program, const StartupOptions& options)
{
    MainWindowOptions windowOptions;
    windowOptions.DocumentArgument = options.DocumentArgument;
    windowOptions.ProEditorPresent = VantorRunning(*program.editor);
    windowOptions.Dialogs = options.Dialogs;
    program.main = std::make_unique<TfrmMain>(windowOptions);
    TfrmMain& window = *program.main;

    program.help = std::make_unique<HelpViewer>(HelpFolderOf(ProgramFolder()), &window);
    HelpViewer& help = *program.help;
    window.PlugIns.ShowHelpTopic = [&help](int topic) { help.ShowTopic(topic); };
    window.PlugIns.ShowHelpContents = [&help] { help.ShowContents(); };
    window.PlugIns.ShowHelpPopup = [&help](int topic, QPoint at) { help.ShowPopup(topic, at); };
    const platform::ProEditorLink& editor = *program.editor;
    window.PlugIns.ExportToProEditor = [&window, &editor] { ExportToProEditor(window, editor); };
    QObject::connect(&window, &TfrmMain::quitRequested, qApp, [&program] {
        program.quitRequested = true;
        QCoreApplication::exit(0);
    });

    if (options.MainWindowCreated)
        options.MainWindowCreated(window);
    window.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
}

} // namespace

std::unique_ptr<RunningProgram> StartProgram(const StartupOptions& options)
{
    auto program = std::make_unique<RunningProgram>();
    program->editor = std::make_unique<platform::ProEditorLink>(options.EditorCallTimeoutMs);
    program->splash = std::make_unique<TfrmSplash>();
    const bool editorRunning = platform::ProEditorWindowOpen();
    {
        // The program's settings key, made on the first start as an installer would make it;
        // without it no setting could ever be written.
        TVantorReg reg;
        reg.OpenProductSubKey("", true);
    }
    program->splash->timWait()->setInterval(options.SplashWaitMs);
    RunningProgram& running = *program;
    program->splash->Wait(editorRunning, ProgramFolder(), [&running, &options] { CreateMainWindow(running, options); });
    QApplication::setWindowIcon(program->splash->windowIcon());
    return program;
}

} // namespace vantor
