// The mascot's walk: ten steps per slot in the slots' own step sizes, "wavGlide" once, nothing
// for the current slot; a step waits for its timer while events keep flowing; the two ways of
// drawing the sprite.

#include "shell/MascotWalk.h"
#include "core/Pictures.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

struct WalkRecord {
    std::vector<MascotStep> drawn;
    int waits = 0;
    QStringList sounds;
};

WalkRecord Walk(MascotWalk& walk, int target)
{
    WalkRecord r;
    walk.Walk(target, [&](const MascotStep& s) { r.drawn.push_back(s); }, [&] { ++r.waits; },
              [&](const QString& name) { r.sounds << name; });
    return r;
}

} // namespace

TEST(MascotWalk, ChooseToSendWalksThreeSlotsWithOneGlide)
{
    MascotWalk walk;
    WalkRecord r = Walk(walk, 3);
    ASSERT_EQ(r.drawn.size(), 30u);
    EXPECT_EQ(r.waits, 30);
    EXPECT_EQ(r.sounds, QStringList{"wavGlide"});
    EXPECT_EQ(walk.CurrentSlot(), 3);
    // Each slot starts from its own position: 24 + 13, ..., then 156 + 12, ..., 284 + 12, ...
    EXPECT_EQ(r.drawn[0].x, 37);
    EXPECT_EQ(r.drawn[9].x, 154);
    EXPECT_EQ(r.drawn[10].x, 168);
    EXPECT_EQ(r.drawn[19].x, 276);
    EXPECT_EQ(r.drawn[20].x, 296);
    EXPECT_EQ(r.drawn[29].x, 404);
    for (const MascotStep& s : r.drawn) EXPECT_TRUE(s.facingRight);

    WalkRecord back = Walk(walk, 0);
    ASSERT_EQ(back.drawn.size(), 30u);
    EXPECT_EQ(back.sounds, QStringList{"wavGlide"});
    EXPECT_EQ(back.drawn[0].x, 396);   // 408 - 12
    EXPECT_EQ(back.drawn[10].x, 272);  // 284 - 12
    EXPECT_EQ(back.drawn[20].x, 143);  // 156 - 13
    EXPECT_EQ(back.drawn[29].x, 26);
    for (const MascotStep& s : back.drawn) EXPECT_FALSE(s.facingRight);
    EXPECT_EQ(walk.CurrentSlot(), 0);
}

TEST(MascotWalk, TheCurrentSlotOrNoSlotDoesNothing)
{
    MascotWalk walk;
    walk.SetCurrentSlot(2);
    for (int target : {2, -1, 5}) {
        SCOPED_TRACE(target);
        WalkRecord r = Walk(walk, target);
        EXPECT_TRUE(r.drawn.empty());
        EXPECT_TRUE(r.sounds.isEmpty());
        EXPECT_EQ(walk.CurrentSlot(), 2);
    }
    EXPECT_EQ(Walk(walk, 4).drawn.size(), 20u);
    EXPECT_EQ(MascotWalk::StepRight(4), 0);
    EXPECT_EQ(MascotWalk::StepLeft(0), 0);
}

TEST(MascotWalk, WaitForTickKeepsEventsFlowing)
{
    QTimer step;
    step.setInterval(MascotWalk::kStepMilliseconds);
    bool otherEventHandled = false;
    QTimer::singleShot(0, [&] { otherEventHandled = true; });
    QElapsedTimer clock;
    clock.start();
    WaitForTick(step);
    EXPECT_GE(clock.elapsed(), MascotWalk::kStepMilliseconds - 5);
    EXPECT_TRUE(otherEventHandled);
    EXPECT_FALSE(step.isActive());
}

TEST(MascotWalk, FramesDrawTheSpriteTransparentlyOrByExclusiveOr)
{
    const QImage toolbar = ResourceImage("Toolbar").convertToFormat(QImage::Format_ARGB32);
    const QImage sprite = ResourceImage("WindyMascot").convertToFormat(QImage::Format_ARGB32);
    const QPoint at(100, MascotWalk::kSpriteTop);

    QImage plain = MascotFrame(toolbar, sprite, at, MascotDrawing::Transparent);
    EXPECT_EQ(plain.size(), toolbar.size());
    EXPECT_EQ(plain.pixel(at.x() + 32, at.y() + 30), sprite.pixel(32, 30)); // the body is opaque
    EXPECT_EQ(plain.pixel(at.x() + 1, at.y() + 1), toolbar.pixel(at.x() + 1, at.y() + 1)); // a clear corner
    EXPECT_EQ(plain.pixel(10, 90), toolbar.pixel(10, 90));

    QImage inverted = MascotFrame(toolbar, sprite, at, MascotDrawing::ExclusiveOr);
    const QRgb bg = toolbar.pixel(at.x() + 32, at.y() + 30), fg = sprite.pixel(32, 30);
    EXPECT_EQ(qRgb(qRed(bg) ^ qRed(fg), qGreen(bg) ^ qGreen(fg), qBlue(bg) ^ qBlue(fg)),
              inverted.pixel(at.x() + 32, at.y() + 30));
    // Drawing the same sprite again by exclusive-or restores the background.
    EXPECT_EQ(MascotFrame(inverted, sprite, at, MascotDrawing::ExclusiveOr), toolbar);
    // A sprite hanging over the edge is clipped, not a fault.
    EXPECT_EQ(MascotFrame(toolbar, sprite, QPoint(600, 60), MascotDrawing::ExclusiveOr).size(), toolbar.size());
}
