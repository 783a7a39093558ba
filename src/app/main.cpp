// The program: the main window over the user's settings, with the page document named on the
// command line, if any.
#include "shell/Application.h"
#include "shell/Main.h"
#include "shell/core/Folders.h"
#include "shell/core/StringTable.h"
#include "shell/core/uRegistry.h"

#include <QIcon>
#include <QScreen>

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

    // The program's settings key, made here on the first start as an installer would make it;
    // without it no setting could ever be written.
    {
        vantor::TVantorReg reg;
        reg.OpenProductSubKey("", true);
    }
    vantor::MainWindowOptions options;
    if (arguments.size() > 1)
        options.DocumentArgument = arguments.at(1).toStdString();
    vantor::TfrmMain frmMain(options);
    // A request to quit may come while the window is still being shown (opening the document
    // on the command line runs the mascot's walk, which handles events): the main event loop
    // is not running yet then, so the request is remembered and honoured before it starts.
    bool quitRequested = false;
    QObject::connect(&frmMain, &vantor::TfrmMain::quitRequested, &app, [&quitRequested] {
        quitRequested = true;
        QCoreApplication::exit(0);
    });
    frmMain.adjustSize();
    if (const QScreen* screen = app.primaryScreen())
        frmMain.move(screen->availableGeometry().center() - frmMain.rect().center());
    frmMain.show();
    if (quitRequested)
        return 0;
    return app.exec();
}
