/*
 * Answers two questions about a trigger number, what raises it and which words an author knows it
 * by, from one constant table. A number without a row gets Source::None and a null word.
 * TriggerNames::isKnown rests on that null, so a trigger counts as known only once it has a row
 * here.
 */
#include "player/document/TriggerNames.h"

#include "player/document/PropertyTypes.h"

namespace {

using Source = TriggerNames::Source;

struct TriggerName {
    int trigger;
    const char* word;
    Source source;
};

// One row per number: both lookups stop at the first match, so a second row for the same number
// would not be read.
constexpr TriggerName kTriggers[] = {
    {TriggerTouchBegan, "touch down", Source::Touch},
    {TriggerTouchMoved, "touch moved", Source::Touch},
    {TriggerTouchEnded, "touch ended", Source::Touch},
    {TriggerStateChanged, "state changed", Source::StateChange},
    {TriggerPageAppeared, "page appeared", Source::PageAppeared},
    {TriggerFingerOver, "finger over", Source::Touch},
    {TriggerReleasedOn, "released on", Source::Touch},
    {TriggerReleasedAway, "released away", Source::Touch},
    {TriggerLastTouchReleased, "last touch released", Source::Touch},
    {TriggerTap, "tap", Source::Touch},
    {TriggerSwipe, "swipe", Source::Touch},
    {TriggerSwipeLeft, "swipe left", Source::Touch},
    {TriggerSwipeRight, "swipe right", Source::Touch},
    {TriggerSwipeUp, "swipe up", Source::Touch},
    {TriggerSwipeDown, "swipe down", Source::Touch},
    {TriggerFirstTouch, "first finger", Source::Touch},
    {TriggerSensorEntered, "entered a sensor", Source::Sensor},
    {TriggerSensorLeft, "left a sensor", Source::Sensor},
    {TriggerBlow, "blow", Source::Blow},
    {TriggerShake, "shake", Source::Shake},
    {TriggerPuzzleStarted, "puzzle started", Source::Puzzle},
    {TriggerDroppedWithoutGlide, "dropped without glide", Source::Touch},
    {TriggerPuzzlePiecePlaced, "puzzle piece placed", Source::Puzzle},
    {TriggerPuzzleSlotFreed, "puzzle slot freed", Source::Puzzle},
};

} // namespace

// 30 finds the "tap" row and gives Source::Touch; 5 has no row and gives Source::None.
TriggerNames::Source TriggerNames::sourceOf(int trigger) {
    for (const TriggerName& name : kTriggers)
        if (name.trigger == trigger) return name.source;
    return Source::None;
}

// The word is a string literal, so the caller frees nothing.
const char* TriggerNames::wordOf(int trigger) {
    for (const TriggerName& name : kTriggers)
        if (name.trigger == trigger) return name.word;
    return nullptr;
}
