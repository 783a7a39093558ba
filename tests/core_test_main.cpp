// Test entry point of the test programs of core libraries: no QApplication and no widgets, so
// that linking a core test program proves its library needs none. Pictures, fonts and painting
// need the Gui application object; the offscreen platform is the default when none is set.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
