// The program: the splash, then the main window over the user's settings, with the page
// document named on the command line, if any.
#include "app/SendScreenPlug.h"
#include "shell/Application.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "shell/core/StaleFiles.h"
#include "shell/core/StringTable.h"

#include <QTimer>

int main(int argc, char** argv)
{
    vantor::VantorApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(vantor::LoadStr(5000)));
    vantor::ApplyProgramLook(app);
    const QStringList arguments = app.arguments();
    vantor::RemoveStaleUnfinishedWritesAtStart();

    vantor::StartupOptions options;
    if (arguments.size() > 1)
        options.DocumentArgument = arguments.at(1).toStdString();
    // The Send screen and the upload plug into the window before it is shown.
    options.MainWindowCreated = [](vantor::TfrmMain& window) { vantor::PlugSendScreen(window); };
    const std::unique_ptr<vantor::RunningProgram> program = vantor::StartProgram(options);
    // Without a main window there is nothing to run.
    if (!program->main)
        return 1;
    // Pages left unsaved by a crash are offered once the window shows.
    QTimer::singleShot(0, program->main.get(), [window = program->main.get()] { window->OfferRecoveredPages(); });
    return app.exec();
}
