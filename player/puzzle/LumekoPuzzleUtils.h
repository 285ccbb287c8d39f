#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "player/puzzle/BuiltinPictureTexts.h"
#include "player/puzzle/PPI.h"

#include <vector>

namespace engine {
class Sprite;
class SpriteFrame;
class Texture2D;
} // namespace engine

class ActionProperties;
class LumekoRenderTexture;

// The jigsaw puzzle's class operations: the random choice of knobs so that neighbours fit, the
// composition of one piece picture off-screen from the source picture and the edge pictures, and
// the built-in pictures. Its only state is the built-in pictures, decoded once into engine sprites
// that live as long as the player (their textures come back by themselves after the GL context is
// lost). GL thread only.
class LumekoPuzzleUtils {
  public:
    // The piece of cell `index`: its left and top edges answer the right and bottom edges of the
    // pieces already cut (`cut` holds them by cell, in increasing order), its right and bottom
    // edges are drawn from the shared random generator (even: knob out), the picture's borders
    // are straight. Draws up to two random numbers.
    static PPI createRandomPPI(const std::vector<PPI>& cut, const ActionProperties& puzzle, int index);

    // The piece picture of the frame (two cells by two, the cell in the middle): the picture
    // within the piece's silhouette, knobs included, with its outline on top; only the outline
    // for `outlineOnly`. Null (logged) when the target cannot be made. The texture holds colours
    // multiplied by their alpha and is sampled smoothly.
    static LumekoRenderTexture* getPuzzlePieceTexture(engine::SpriteFrame* frame, const PPI& ppi);
    // Draws the four edges of the piece, one picture each, into the target being drawn into.
    static void visitPuzzlePieceMask(engine::Size size, engine::Sprite* knobOut, engine::Sprite* knobIn,
                                     engine::Sprite* straight, const PPI& ppi);

    // A burst on a placed piece, as the piece script makes it (the caller owns it).
    static ActionProperties* createParticleAction(const ActionProperties& puzzle, int variant);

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
