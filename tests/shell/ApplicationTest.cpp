// The program's application object discards errors that escape from event handlers; this test
// program makes that application object itself.
#include "shell/Application.h"
#include "shell/Splash.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace vantor {
namespace {

class Throwing : public QObject {
public:
    int events = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++events;
            throw std::runtime_error("unexpected");
        }
        return QObject::event(event);
    }
};

TEST(ApplicationTest, ErrorsFromEventHandlersAreDiscardedSilently)
{
    Throwing receiver;
    QEvent sent(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &sent));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        throw std::logic_error("also unexpected");
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.events, 2);
    EXPECT_TRUE(timerRan);
}

// A failure while the main window is made ends the splash's wait instead of leaving the splash
// on the screen for ever.
TEST(ApplicationTest, FailedMainWindowCreationEndsTheSplashsWait)
{
    TfrmSplash splash;
    splash.timWait()->setInterval(0);
    int attempts = 0;
    splash.Wait(false, "/nonexistent/", [&] {
        ++attempts;
        throw std::runtime_error("no main window");
    });
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(splash.isVisible());
}

} // namespace
} // namespace vantor

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vantor::VantorApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
