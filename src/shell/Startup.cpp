/*
 * Starts the program. StartProgram creates the editor link and the splash and makes sure the
 * settings key exists. The splash's wait then calls CreateMainWindow, which builds TfrmMain from
 * the options, connects its quit request to ending the event loop, and centres and shows it.
 * Everything lives in the returned RunningProgram, whose destructor removes the window first.
 */
#include "shell/Startup.h"

#include "shell/Main.h"
#include "shell/ProEditor.h"
#include "shell/Splash.h"
#include "core/Folders.h"
#include "core/uRegistry.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace vantor {

RunningProgram::RunningProgram() = default;

RunningProgram::~RunningProgram()
{
    // The window goes before the editor's link it uses.
    main.reset();
}

namespace {

void CreateMainWindow(RunningProgram& program, const StartupOptions& options)
{
    MainWindowOptions windowOptions;
    windowOptions.DocumentArgument = options.DocumentArgument;
    // This queries the link created in StartProgram, so program.editor must exist before this
    // runs.
    windowOptions.ProEditorPresent = VantorRunning(*program.editor);
    windowOptions.Editor = program.editor.get();
    windowOptions.Dialogs = options.Dialogs;
    program.main = std::make_unique<TfrmMain>(windowOptions);
    TfrmMain& window = *program.main;

    // Records that the window asked to quit, then ends the event loop with code 0.
    QObject::connect(&window, &TfrmMain::quitRequested, qApp, [&program] {
        program.quitRequested = true;
        QCoreApplication::exit(0);
    });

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
    // Wait calls this lambda before it returns, while options and running are both still alive.
    program->splash->Wait(editorRunning, ProgramFolder(), [&running, &options] { CreateMainWindow(running, options); });
    // The application takes the icon the splash set from Icon_App.
    QApplication::setWindowIcon(program->splash->windowIcon());
    return program;
}

} // namespace vantor
