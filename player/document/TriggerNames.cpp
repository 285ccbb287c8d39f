#include "player/document/TriggerNames.h"

#include "player/document/PropertyTypes.h"

namespace {

struct TriggerName {
    int trigger;
    const char* word;
};

constexpr TriggerName kTriggers[] = {
    {TriggerTouchBegan, "touch down"},
    {TriggerTouchMoved, "touch moved"},
    {TriggerTouchEnded, "touch ended"},
    {TriggerStateChanged, "state changed"},
    {TriggerPageAppeared, "page appeared"},
    {TriggerFingerOver, "finger over"},
    {TriggerReleasedOn, "released on"},
    {TriggerReleasedAway, "released away"},
    {TriggerLastTouchReleased, "last touch released"},
    {TriggerTap, "tap"},
    {TriggerSwipe, "swipe"},
    {TriggerSwipeLeft, "swipe left"},
    {TriggerSwipeRight, "swipe right"},
    {TriggerSwipeUp, "swipe up"},
    {TriggerSwipeDown, "swipe down"},
    {TriggerFirstTouch, "first finger"},
    {TriggerSensorEntered, "entered a sensor"},
    {TriggerSensorLeft, "left a sensor"},
    {TriggerBlow, "blow"},
    {TriggerShake, "shake"},
    {TriggerPuzzleStarted, "puzzle started"},
    {TriggerDroppedWithoutGlide, "dropped without glide"},
    {TriggerPuzzlePiecePlaced, "puzzle piece placed"},
    {TriggerPuzzleSlotFreed, "puzzle slot freed"},
};

} // namespace

const char* TriggerNames::wordOf(int trigger) {
    for (const TriggerName& name : kTriggers)
        if (name.trigger == trigger) return name.word;
    return nullptr;
}
