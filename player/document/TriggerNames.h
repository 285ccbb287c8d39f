#pragma once

// The triggers something in the player raises, each with the words an author knows it by. The
// document writes triggers as numbers; these words are for what authors read (the book tool, the
// desktop player's inspector).
class TriggerNames {
  public:
    // "tap" for 30, and so on; null for a number nothing in the player raises.
    static const char* wordOf(int trigger);
    // Whether something in the player raises this trigger: an action waiting for another number
    // never runs.
    static bool isKnown(int trigger) { return wordOf(trigger) != nullptr; }
};
