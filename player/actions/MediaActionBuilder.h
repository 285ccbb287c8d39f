#pragma once

namespace engine {
class FiniteTimeAction;
class Node;
class Texture2D;
} // namespace engine

class ActionProperties;
class LumekoObject;

// The action builders that play media: picture sequences on a sprite (a sprite sheet, numbered
// picture files, or a list of sheet cells) and preloaded sound effects held for a timed span. Also
// loads a book picture as a texture from wherever the book is stored. Keeps no state; every
// builder returns null when it builds nothing (the reason is logged) and the page plays on.
class MediaActionBuilder {
  public:
    // An engine animate action, or null when a picture is missing or the record names no frames.
    static engine::FiniteTimeAction* animatedObjectWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record);
    // A sequence that starts the sound and holds for its span, or null when the page did not
    // preload the sound or it loops (a loop starts at once and is not tracked).
    static engine::FiniteTimeAction* soundObjectWithActionProperties(LumekoObject* target,
                                                                     ActionProperties* record);
    // Sets a text object's label and returns a zero delay so the action still ends one step later.
    static engine::FiniteTimeAction* setTextWithActionProperties(LumekoObject* target,
                                                                 ActionProperties* record);
    // The book picture `name` as a texture from the book's folder, zip or expansion file, or null.
    static engine::Texture2D* getTextureWithFileName(const char* name);

    // Call-function bodies that start a sound: short effects through the engine's audio engine,
    // long ones through the host. They store the playing id into the record's `soundId`.
    static void playShortSoundCallback(engine::Node* node, void* record);
    static void playLongSoundCallback(engine::Node* node, void* record);
};
