// The program: the main window over the user's settings, with the page document named on the
// command line, if any.
#include "shell/Application.h"
#include "shell/Main.h"
#include "shell/core/StringTable.h"
#include "shell/core/uRegistry.h"

#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    vantor::VantorApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(vantor::LoadStr(5000)));
    vantor::ApplyProgramLook(app);
    const QStringList arguments = app.arguments();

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
    QObject::connect(&frmMain, &vantor::TfrmMain::quitRequested, &app, [] { QCoreApplication::exit(0); });
    frmMain.adjustSize();
    if (const QScreen* screen = app.primaryScreen())
        frmMain.move(screen->availableGeometry().center() - frmMain.rect().center());
    frmMain.show();
    // Pages left unsaved by a crash are offered once the window shows.
    QTimer::singleShot(0, &frmMain, [&frmMain] { frmMain.OfferRecoveredPages(); });
    return app.exec();
}
