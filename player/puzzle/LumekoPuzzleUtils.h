#pragma once

#include "engine/base/RefPtr.h"
#include "player/puzzle/BuiltinPictureTexts.h"

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

// The jigsaw puzzle's class operations. Its only state is the built-in pictures, decoded once
// into engine sprites that live as long as the player (their textures come back by themselves
// after the GL context is lost). GL thread only.
class LumekoPuzzleUtils {
  public:
    // Decodes the built-in pictures the first time it is called; later calls do nothing. A picture
    // that does not decode is logged and stays missing (its lookups answer null).
    static void setImage();
    // One Base64 PNG text as a new sprite of its whole picture; null when the text does not decode
    // to a picture (logged, naming `name`).
    static engine::RefPtr<engine::Sprite> getSpriteWithBase64String(const char* text, const char* name = "");

    // The decoded sprite of a built-in picture (decoding them all first when needed), shared by
    // every caller; null when it did not decode.
    static engine::Sprite* builtinSprite(BuiltinPicture picture);
    // The edge picture for a piece's `shape` (2 S-curve, 1 dome, anything else circular) and an
    // edge of `edgeKind` (+1 knob out, -1 knob in, 0 straight), its fill or its outline.
    static BuiltinPicture edgePicture(int shape, int edgeKind, bool outline);

    // The texture of the built-in particle picture of that name ("Particle/star.png",
    // "Particle/circle.png", "Particle/note1.png" … "Particle/note5.png"); null for any other name.
    static engine::Texture2D* getParticleSpriteTextureWithFilePath(const char* name);

    // Lets the decoded pictures go; the next use decodes them again. For a player that ends its
    // GL context for good (and for tests, which make a new context per test).
    static void releaseImages();
};
