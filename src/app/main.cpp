// The program: the splash, then the main window over the user's settings, with the page
// document named on the command line, if any.
#include "shell/Application.h"
#include "shell/Main.h"
#include "shell/RecoveryKeeper.h"
#include "shell/Startup.h"
#include "core/Folders.h"
#include "core/StaleFiles.h"
#include "core/StringTable.h"

#include <QIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    vantor::VantorApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(vantor::LoadStr(5000)));
    vantor::ApplyProgramLook(app);
    // The desktop entry that starts the program, so that the desktop shows its name and icon;
    // the icon, once installed in the icon theme, is the windows' icon too.
    const QString desktopId = QStringLiteral("example.vantor_express.VantorExpress");
    app.setDesktopFileName(desktopId);
    app.setWindowIcon(QIcon::fromTheme(desktopId));
    const QStringList arguments = app.arguments();

    // The program folder: the executable's own in the build tree, a per-user folder made from
    // the shipped contents when the program is installed.
    for (const std::string& problem : vantor::SetUpProgramFolder().problems)
        qWarning("Vantor Express: %s", problem.c_str());
    vantor::RemoveStaleUnfinishedWritesAtStart();

    vantor::StartupOptions options;
    if (arguments.size() > 1)
        options.DocumentArgument = arguments.at(1).toStdString();
    const std::unique_ptr<vantor::RunningProgram> program = vantor::StartProgram(options);
    // Without a main window there is nothing to run; asked to quit while it was being shown,
    // the program ends before its event loop starts.
    if (!program->main)
        return 1;
    if (program->quitRequested)
        return 0;
    // Pages left unsaved by a crash are offered once the window shows.
    QTimer::singleShot(0, program->main.get(), [window = program->main.get()] { window->Recovery().OfferRecoveredPages(); });
    return app.exec();
}
