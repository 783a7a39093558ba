/*
 * Works out and plays the mascot's walk between five toolbar slots. `Steps` turns the distance
 * from `current_` to a target into per-step x positions taken from the slot table. `Walk` plays
 * the sound, hands each step to the caller's draw and wait callbacks, and only then records the
 * target as current. `MascotFrame` builds one frame by alpha drawing or by exclusive-or, and
 * `WaitForTick` gives the pause between steps by running a local event loop until the timer fires.
 */
#include "shell/MascotWalk.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTimer>

namespace vantor {
namespace {

// `position` is the sprite's x at the slot. `stepRight` and `stepLeft` are the moves per step
// towards the next and previous slot; 0 marks an end slot with no neighbour that way.
struct Slot {
    int position, stepRight, stepLeft;
};
// Ten steps of 13 from 24 end at 154, two short of slot 1's 156. The next slot's steps then start
// from its own position.
constexpr Slot kSlotTable[MascotWalk::kSlots] = {
    {24, 13, 0}, {156, 12, -13}, {284, 12, -12}, {408, 12, -12}, {532, 0, -12}};

bool ValidSlot(int slot) { return slot >= 0 && slot < MascotWalk::kSlots; }

} // namespace

int MascotWalk::SlotPosition(int slot) { return ValidSlot(slot) ? kSlotTable[slot].position : -1; }
int MascotWalk::StepRight(int slot) { return ValidSlot(slot) ? kSlotTable[slot].stepRight : 0; }
int MascotWalk::StepLeft(int slot) { return ValidSlot(slot) ? kSlotTable[slot].stepLeft : 0; }

void MascotWalk::SetCurrentSlot(int slot)
{
    // An out-of-range slot is ignored and the current slot stays.
    if (ValidSlot(slot)) current_ = slot;
}

std::vector<MascotStep> MascotWalk::Steps(int target) const
{
    std::vector<MascotStep> steps;
    if (!ValidSlot(target) || target == current_) return steps;
    const bool right = target > current_;
    // Each slot from `current_` up to, but not including, `target` adds ten steps from its own
    // position. From 0 to 2 this gives 37 through 154 and then 168 through 276, so 20 steps. From
    // 2 to 0 it gives 272 through 164 and then 143 through 26.
    for (int slot = current_; slot != target; slot += right ? 1 : -1) {
        int x = SlotPosition(slot);
        const int step = right ? StepRight(slot) : StepLeft(slot);
        for (int i = 0; i < kStepsPerSlot; ++i) {
            // The sprite moves before the step is recorded, so the first step is already one step
            // away from the slot's position.
            x += step;
            steps.push_back({x, right});
        }
    }
    return steps;
}

bool MascotWalk::Walk(int target, const std::function<void(const MascotStep&)>& drawStep,
                       const std::function<void()>& waitStep,
                       const std::function<void(const QString&)>& playWave)
{
    const std::vector<MascotStep> steps = Steps(target);
    // Returns before any callback, so a walk to the current slot, or to a slot out of range, plays
    // no sound.
    if (steps.empty()) return false;
    if (playWave) playWave(QStringLiteral("wavGlide"));
    for (const MascotStep& step : steps) {
        // Each callback may be empty and is then skipped.
        if (drawStep) drawStep(step);
        if (waitStep) waitStep();
    }
    // The slot changes only after every step has been drawn and waited for.
    current_ = target;
    return true;
}

QImage MascotFrame(const QImage& background, const QImage& sprite, QPoint at, MascotDrawing drawing)
{
    QImage frame = background.convertToFormat(QImage::Format_ARGB32);
    if (drawing == MascotDrawing::Transparent) {
        QPainter painter(&frame);
        painter.drawImage(at, sprite);
        return frame;
    }
    // Exclusive-or: where the sprite is opaque its colour bits flip the background's.
    const QImage solid = sprite.convertToFormat(QImage::Format_ARGB32);
    // Pixels are written straight into the frame. Rows and columns outside it are clipped, and
    // sprite pixels with alpha under 128 are left out.
    for (int y = 0; y < solid.height(); ++y) {
        const int ty = at.y() + y;
        if (ty < 0 || ty >= frame.height()) continue;
        const auto* from = reinterpret_cast<const QRgb*>(solid.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(frame.scanLine(ty));
        for (int x = 0; x < solid.width(); ++x) {
            const int tx = at.x() + x;
            if (tx < 0 || tx >= frame.width() || qAlpha(from[x]) < 128) continue;
            // The mask keeps the frame's alpha bits as they are. Doing the same exclusive-or again
            // at the same point brings back the background.
            to[tx] ^= (from[x] & 0x00ffffffu);
        }
    }
    return frame;
}

// Blocks the caller while still handling events, so other handlers can run during a step.
void WaitForTick(QTimer& timer)
{
    QEventLoop loop;
    // The timer's single-shot setting is saved and restored, so a repeating timer stays repeating
    // after the wait.
    const bool wasSingleShot = timer.isSingleShot();
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    loop.exec();
    // Disconnects from the loop, which is destroyed when the function returns, so later timeouts
    // have no effect on it.
    QObject::disconnect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.setSingleShot(wasSingleShot);
}

} // namespace vantor
