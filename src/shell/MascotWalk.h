#pragma once
// The mascot's walk along the toolbar to the chosen step. MascotWalk holds the mascot's slot
// and the timing rule; the main window drives it, drawing each step and waiting for its step
// timer between steps.
//
// A walk passes one slot at a time: the sprite starts at the slot's position and moves ten
// times by the slot's step towards the target, one step every 25 ms, so a walk over n slots
// takes 10 n steps. "wavGlide" plays once at the start; a walk to the current slot does
// nothing.

#include <QPoint>
#include <functional>
#include <vector>

class QImage;
class QPixmap;
class QString;
class QTimer;

namespace vantor {

struct MascotStep {
    int x;            // left edge of the sprite in toolbar pixels
    bool facingRight; // which sprite to draw: imgWindyMascot (right) or imgWindyMascotB (left)
};

class MascotWalk {
public:
    static constexpr int kSlots = 5;
    static constexpr int kStepsPerSlot = 10;
    static constexpr int kStepMilliseconds = 25; // timTopMascot
    static constexpr int kSpriteWidth = 64;
    static constexpr int kSpriteHeight = 59;
    // The sprite's top in the toolbar picture; the highlight pictures show the mascot there too.
    static constexpr int kSpriteTop = 3;

    static int SlotPosition(int slot);           // -1 for a slot out of range
    static int StepRight(int slot);              // 0 where there is no slot to the right
    static int StepLeft(int slot);               // 0 where there is no slot to the left

    int CurrentSlot() const { return current_; }
    void SetCurrentSlot(int slot);

    // Every step of a walk from the current slot to `target`, in order; empty when the target
    // is the current slot or out of range.
    std::vector<MascotStep> Steps(int target) const;

    // Walks to `target`: plays "wavGlide" through `playWave`, then for each step calls
    // `drawStep` and `waitStep`; the target becomes the current slot. Returns whether the
    // mascot moved.
    bool Walk(int target, const std::function<void(const MascotStep&)>& drawStep,
              const std::function<void()>& waitStep,
              const std::function<void(const QString&)>& playWave);

private:
    int current_ = 0;
};

enum class MascotDrawing {
    ExclusiveOr, // each sprite pixel combined with the background by exclusive-or
    Transparent  // the sprite laid over the background by its alpha
};

// One frame of the walk: the toolbar background with the sprite on it at `at`.
QImage MascotFrame(const QImage& background, const QImage& sprite, QPoint at, MascotDrawing drawing);

// Starts `timer` as a single shot of its interval and keeps handling the window's events until
// it has fired once.
void WaitForTick(QTimer& timer);

} // namespace vantor
