// The yardstick of the start-up benchmark: a bare Qt program that shows one empty window and
// prints "painted" when the window is first painted. Built a second time linked with the
// program's libraries (WITH_PROGRAM_LIBRARIES), to tell their loading from the program's own
// start.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef WITH_PROGRAM_LIBRARIES
#include "shell/Startup.h"
#endif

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
    QApplication app(argc, argv);
#ifdef WITH_PROGRAM_LIBRARIES
    // Only linked, never called: the program's libraries are loaded as they are for the program.
    auto* volatile start = &vantor::StartProgram;
    if (argc > 99)
        start(vantor::StartupOptions{});
#endif
    QWidget window;
    window.resize(631, 432);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}
