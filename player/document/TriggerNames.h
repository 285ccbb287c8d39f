#pragma once

// The triggers something in the player raises, each with the words an author knows it by. The
// document writes triggers as numbers; these words are for what authors read (the book tool, the
// desktop player's inspector).
class TriggerNames {
  public:
    // What raises a trigger, and so on which elements it can come.
    enum class Source {
        // The touch dispatcher, on the images and canvases it offers touches to.
        Touch,
        // The end of an action that sets its target's state: on that target, in its new state.
        StateChange,
        // The page as it appears: on every image, animated sprite and text, all in state 1.
        PageAppeared,
        // A sensor of the page that an action of the element names.
        Sensor,
        // Blowing into the microphone and shaking the device: on every image, animated sprite, text.
        Blow,
        Shake,
        // A puzzle of the page.
        Puzzle,
        // Nothing: a number the player does not raise.
        None,
    };
    static Source sourceOf(int trigger);
    // "tap" for 30, and so on; null for a number nothing in the player raises.
    static const char* wordOf(int trigger);
    // Whether something in the player raises this trigger: an action waiting for another number
    // never runs.
    static bool isKnown(int trigger) { return wordOf(trigger) != nullptr; }
};
