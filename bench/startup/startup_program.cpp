// The program's start as main() runs it, without the splash's designed second, over the program
// folder given as the argument; prints "painted" when the main window is first painted.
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
        if (event->type() == QEvent::Paint && !done_) {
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
    vantor::StartupOptions options;
    options.SplashWaitMs = 0;
    options.MainWindowCreated = [&watch](vantor::TfrmMain& window) { window.installEventFilter(&watch); };
    const auto program = vantor::StartProgram(options);
    return app.exec();
}
