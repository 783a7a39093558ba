// The program's start as main() runs it, without the splash's designed second, over the program
// folder given as the argument; prints "painted" when the main window is first painted (watched
// from the application, since the window is made inside the start).
#include "shell/Application.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "core/Folders.h"
#include "core/StringTable.h"

#include <QTimer>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_ && qobject_cast<vantor::TfrmMain*>(watched)) {
            done_ = true;
            std::printf("painted\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    vantor::VantorApplication app(argc, argv);
    app.setApplicationName(QString::fromStdString(vantor::LoadStr(5000)));
    vantor::ApplyProgramLook(app);
    if (argc > 1)
        vantor::SetProgramFolder(argv[1]);
    FirstPaint watch;
    app.installEventFilter(&watch);
    vantor::StartupOptions options;
    options.SplashWaitMs = 0;
    const auto program = vantor::StartProgram(options);
    return app.exec();
}
