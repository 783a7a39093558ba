// The splash: its picture, version and partner picture, and its wait that makes the main window
// on the first tick, shown or not.
#include "shell/Splash.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(SplashTest, ShowsForItsWaitThenMakesTheMainWindowOnce)
{
    QTemporaryDir folder;
    TfrmSplash splash;
    EXPECT_EQ(splash.size(), QSize(471, 286));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.lblVersion()->text(), "Version 1.12");
    EXPECT_EQ(splash.lblVersion()->pos(), QPoint(237, 156));
    EXPECT_FALSE(splash.windowIcon().isNull());
    EXPECT_EQ(splash.timWait()->interval(), 1000);

    splash.timWait()->setInterval(10);
    int made = 0;
    bool shownWhileWaiting = false;
    splash.Wait(false, folder.path().toStdString() + "/", [&] {
        ++made;
        shownWhileWaiting = splash.isVisible();
    });
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(splash.WasShown());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.timWait()->isActive());
    EXPECT_TRUE(splash.imgPartner()->isHidden()); // no splash.bmp
}

TEST(SplashTest, PartnerPictureAndTheEditorsCase)
{
    QTemporaryDir folder;
    QImage partner(103, 37, QImage::Format_RGB32);
    partner.fill(Qt::red);
    ASSERT_TRUE(partner.save(folder.filePath("splash.bmp"), "BMP"));

    TfrmSplash shown;
    shown.timWait()->setInterval(0);
    shown.Wait(false, folder.path().toStdString() + "/", [] {});
    EXPECT_FALSE(shown.imgPartner()->isHidden());
    EXPECT_EQ(shown.imgPartner()->pixmap().size(), QSize(103, 37));

    // With the professional editor running the splash is never shown, but the wait still runs.
    TfrmSplash hidden;
    hidden.timWait()->setInterval(0);
    int made = 0;
    hidden.Wait(true, folder.path().toStdString() + "/", [&] { made += hidden.isVisible() ? 100 : 1; });
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(hidden.WasShown());
    EXPECT_TRUE(hidden.imgPartner()->isHidden());
}

} // namespace
} // namespace vantor
