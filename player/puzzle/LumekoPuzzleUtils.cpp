/*
 * Builds the texture of a jigsaw piece from a source frame and a small set of decoded edge
 * pictures. A call to getPuzzlePieceTexture runs up to three passes into one off-screen target:
 * fills that build the silhouette in alpha, the picture weighted by that alpha, then the outline.
 * The edge sprites live in g_pictures and are shared, so each draw sets their pose again and
 * nothing may rely on the pose an earlier draw left. Decoding happens on the first lookup and
 * lasts until releaseImages, after which the next lookup starts over.
 */
#include "player/puzzle/LumekoPuzzleUtils.h"

#include "engine/platform/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "jni/bridge/HostBridge.h"
#include "player/canvas/LumekoRenderTexture.h"
#include "player/document/ActionProperties.h"
#include "player/puzzle/PuzzlePieceScript.h"
#include "player/util/Base64.h"
#include "player/util/LumekoRandom.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTag = "LumekoPuzzleUtils";
// The name lookup scans this range with both ends included, so a particle picture listed outside
// it would not be found by name.
constexpr int kFirstParticle = int(BuiltinPicture::ParticleStar);
constexpr int kLastParticle = int(BuiltinPicture::ParticleNote5);

struct DecodedPictures {
    std::array<engine::RefPtr<engine::Sprite>, kBuiltinPictureCount> sprites;
};

// Made on first use and kept to the end of the run, as the pictures are.
DecodedPictures* g_pictures = nullptr;

// Fills add their coverage to the target's alpha; outlines are laid over; the picture takes the
// colour of the source weighted by the alpha already there.
constexpr engine::BlendFunc kFillBlend{GL_SRC_ALPHA, GL_ONE};
constexpr engine::BlendFunc kOutlineBlend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// The destination's own colour is dropped and the source is scaled by the alpha found there: over
// alpha 0.5 an opaque source pixel leaves half its colour, over alpha 0 it leaves nothing. That is
// how the silhouette cuts the picture.
constexpr engine::BlendFunc kPictureBlend{GL_DST_ALPHA, GL_ZERO};

// With the identity as parent transform, the node's own position, scale and rotation are the only
// placement, so its coordinates are those of the target begun by the caller.
void drawInto(engine::Node* node) {
    node->visit(engine::Director::getInstance()->getRenderer(), engine::AffineTransform::identity());
}

// One edge picture at a place of the piece, `width` x `height` points along and across its edge:
// drawn turned over, as every picture of the piece is (the target's rows run bottom-up, the
// finished texture is read top-down).
void drawEdge(engine::Sprite* picture, engine::Point at, float rotation, float width, float height) {
    // A picture that did not decode leaves out its edge only; the other edges are still drawn.
    if (!picture) return;
    const engine::Size size = picture->getContentSize();
    picture->setRotation(rotation);
    picture->setScaleX(width / size.width);
    picture->setScaleY(-height / size.height);
    picture->setPosition(at);
    drawInto(picture);
}

engine::Sprite* pickEdge(int kind, engine::Sprite* knobOut, engine::Sprite* knobIn,
                         engine::Sprite* straight) {
    if (kind == PPI::kKnobOut) return knobOut;
    if (kind == PPI::kKnobIn) return knobIn;
    return straight;
}

// The three pictures of one pass (knob out, knob in, straight), each drawn with the pass's blend.
struct EdgeSet {
    // Borrowed pointers: g_pictures holds the references, and an entry is null when its picture
    // did not decode.
    engine::Sprite* knobOut;
    engine::Sprite* knobIn;
    engine::Sprite* straight;
};

EdgeSet edgeSet(int shape, bool outline, const engine::BlendFunc& blend) {
    auto pick = [shape, outline, &blend](int kind) {
        engine::Sprite* sprite =
            LumekoPuzzleUtils::builtinSprite(LumekoPuzzleUtils::edgePicture(shape, kind, outline));
        if (sprite) sprite->setBlendFunc(blend);
        return sprite;
    };
    return {pick(PPI::kKnobOut), pick(PPI::kKnobIn), pick(PPI::kStraight)};
}

// Outlines are tinted with the colour alone: the stroke is drawn fully opaque whatever the
// colour's alpha. Their textures get mipmaps and smooth sampling, so that the thin stroke survives
// being drawn much smaller than it is stored.
void prepareOutline(engine::Sprite* outline, const engine::Color4F& colour) {
    if (!outline) return;
    outline->setColor(
        engine::Color3B(uint8_t(colour.r * 255), uint8_t(colour.g * 255), uint8_t(colour.b * 255)));
    engine::Texture2D* texture = outline->getTexture();
    // The sprite is shared by all pieces, so the mipmaps are made for the first one and found
    // ready by the rest.
    if (texture && !texture->hasMipmaps()) {
        texture->generateMipmap();
        texture->setAntiAliasTexParameters();
    }
}

} // namespace

// Cells must be cut in increasing index, because the left and top edges are read from pieces
// already in `cut`. With 4 columns, index 6 is column 2 of row 1: its left edge negates the right
// edge of cell 5 and its top edge negates the bottom edge of cell 2. If such a neighbour is not in
// `cut`, the edge stays straight.
PPI LumekoPuzzleUtils::createRandomPPI(const std::vector<PPI>& cut, const ActionProperties& puzzle,
                                       int index) {
    PPI ppi;
    ppi.opacity = int(puzzle.hintOpacity * 255);
    ppi.index = index;
    ppi.shape = puzzle.puzzleShape;
    ppi.outlineColor = puzzle.outLineColor;
    // Keeps the division and remainder below defined when the puzzle has no columns.
    const int columns = puzzle.columns > 0 ? puzzle.columns : 1;
    const int c = index % columns, r = index / columns;
    auto earlier = [&cut](int i) -> const PPI* {
        return i >= 0 && size_t(i) < cut.size() ? &cut[size_t(i)] : nullptr;
    };
    if (c > 0)
        if (const PPI* left = earlier(index - 1)) ppi.left = -left->right;
    if (r > 0)
        if (const PPI* above = earlier(index - columns)) ppi.top = -above->bottom;
    auto knob = [] { return lmkRandom() % 2 == 0 ? PPI::kKnobOut : PPI::kKnobIn; };
    // Right is drawn before bottom, and a border edge draws no number, so changing this order or
    // these conditions changes the cut that a given random sequence produces.
    if (c < columns - 1) ppi.right = knob();
    if (r < puzzle.rows - 1) ppi.bottom = knob();
    return ppi;
}

// Each edge picture covers the cell's length along the edge and reaches half a cell to either side
// of it. For a 240 x 160 target the cell spans x 60 to 180 and y 40 to 120; the top picture,
// centred at (120, 40) and sized 120 x 80, covers y 0 to 80, and the right one, centred at (180,
// 80), covers x 120 to 240.
void LumekoPuzzleUtils::visitPuzzlePieceMask(engine::Size size, engine::Sprite* knobOut,
                                             engine::Sprite* knobIn, engine::Sprite* straight,
                                             const PPI& ppi) {
    using engine::Point;
    const float w = size.width / 2, h = size.height / 2;
    drawEdge(pickEdge(ppi.top, knobOut, knobIn, straight), Point(size.width / 2, size.height / 4), 0, w, h);
    drawEdge(pickEdge(ppi.bottom, knobOut, knobIn, straight), Point(size.width / 2, size.height * 3 / 4), 180,
             w, h);
    // Turned a quarter, a picture's width runs along the cell's height.
    drawEdge(pickEdge(ppi.right, knobOut, knobIn, straight), Point(size.width * 3 / 4, size.height / 2), 270,
             h, w);
    drawEdge(pickEdge(ppi.left, knobOut, knobIn, straight), Point(size.width / 4, size.height / 2), 90, h, w);
}

LumekoRenderTexture* LumekoPuzzleUtils::getPuzzlePieceTexture(engine::SpriteFrame* frame, const PPI& ppi) {
    if (!frame) return nullptr;
    // Decodes before target->begin(); otherwise the first edgeSet call would create the edge
    // textures in the middle of drawing into the target.
    setImage();
    engine::RefPtr<engine::Sprite> picture(engine::Sprite::createWithSpriteFrame(frame));
    if (!picture) return nullptr;
    const engine::Size size = picture->getContentSize();
    LumekoRenderTexture* target = LumekoRenderTexture::create(int(size.width), int(size.height));
    if (!target) {
        printDebugLogJNI(kTag, ("no target for a piece picture of " + std::to_string(int(size.width)) +
                                " x " + std::to_string(int(size.height)))
                                   .c_str());
        return nullptr;
    }
    target->begin();
    if (!ppi.outlineOnly) {
        const EdgeSet fills = edgeSet(ppi.shape, false, kFillBlend);
        visitPuzzlePieceMask(size, fills.knobOut, fills.knobIn, fills.straight, ppi);
        // The picture must come after the fills, whose alpha it reads, and before the outlines,
        // whose colours its blend would discard.
        picture->setBlendFunc(kPictureBlend);
        picture->setScaleY(-1);
        picture->setPosition(engine::Point(size.width / 2, size.height / 2));
        drawInto(picture.get());
    }
    const EdgeSet outlines = edgeSet(ppi.shape, true, kOutlineBlend);
    for (engine::Sprite* outline : {outlines.knobOut, outlines.knobIn, outlines.straight})
        prepareOutline(outline, ppi.outlineColor);
    visitPuzzlePieceMask(size, outlines.knobOut, outlines.knobIn, outlines.straight, ppi);
    target->end();
    engine::Texture2D* texture = target->getTexture();
    // The blends above leave colours already multiplied by alpha, so the texture has to be marked
    // that way or its soft edges would be multiplied twice.
    texture->setPremultipliedAlpha(true);
    texture->setAntiAliasTexParameters();
    return target;
}

ActionProperties* LumekoPuzzleUtils::createParticleAction(const ActionProperties& puzzle, int variant) {
    return PuzzlePieceScript::createParticleAction(puzzle, variant);
}

void LumekoPuzzleUtils::setImage() {
    if (g_pictures) return;
    g_pictures = new DecodedPictures();
    for (int i = 0; i < kBuiltinPictureCount; ++i) {
        const BuiltinPictureText& text = kBuiltinPictureTexts[i];
        // The slot is the table row, and builtinSprite looks it up by enum value, so the table
        // must keep the enum's order; the row's `picture` field is not compared. A null result
        // stays in its slot and is not tried again until releaseImages.
        g_pictures->sprites[size_t(i)] = getSpriteWithBase64String(text.base64, text.name);
    }
}

engine::RefPtr<engine::Sprite> LumekoPuzzleUtils::getSpriteWithBase64String(const char* text,
                                                                            const char* name) {
    const std::string bytes = base64_decode(text ? text : "");
    auto image = engine::makeRef<engine::Image>();
    if (!image->initWithImageData(bytes.data(), bytes.size(), name ? name : "")) {
        printDebugLogJNI(kTag, (std::string("the built-in picture ") + (name ? name : "") +
                                " does not decode: " + image->failure())
                                   .c_str());
        return nullptr;
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initWithImage(image.get())) {
        printDebugLogJNI(kTag,
                         (std::string("no texture for the built-in picture ") + (name ? name : "")).c_str());
        return nullptr;
    }
    return engine::RefPtr<engine::Sprite>(engine::Sprite::createWithTexture(texture.get()));
}

engine::Sprite* LumekoPuzzleUtils::builtinSprite(BuiltinPicture picture) {
    const int index = int(picture);
    if (index < 0 || index >= kBuiltinPictureCount) return nullptr;
    setImage();
    return g_pictures->sprites[size_t(index)].get();
}

// The result is the style's first picture plus an offset, so the enum order is part of the logic.
// A dome knob-in outline gives 2 + 1 = 3 steps past DomeKnobOutFill, which is DomeKnobInOutline.
// Straight edges ignore the shape.
BuiltinPicture LumekoPuzzleUtils::edgePicture(int shape, int edgeKind, bool outline) {
    if (edgeKind == 0) return outline ? BuiltinPicture::StraightOutline : BuiltinPicture::StraightFill;
    BuiltinPicture first = BuiltinPicture::CircularKnobOutFill;
    if (shape == 2) first = BuiltinPicture::SCurveKnobOutFill;
    if (shape == 1) first = BuiltinPicture::DomeKnobOutFill;
    // Each style keeps knob-out fill, knob-in fill, knob-out outline, knob-in outline in a row.
    const int offset = (outline ? 2 : 0) + (edgeKind < 0 ? 1 : 0);
    return BuiltinPicture(int(first) + offset);
}

engine::Texture2D* LumekoPuzzleUtils::getParticleSpriteTextureWithFilePath(const char* name) {
    if (!name) return nullptr;
    for (int i = kFirstParticle; i <= kLastParticle; ++i) {
        // The match is exact, including case and the folder part of the name.
        if (std::strcmp(kBuiltinPictureTexts[i].name, name) != 0) continue;
        engine::Sprite* sprite = builtinSprite(BuiltinPicture(i));
        return sprite ? sprite->getTexture() : nullptr;
    }
    return nullptr;
}

// Drops the references behind the plain pointers that builtinSprite and the particle lookup hand
// out, so code that uses one beyond this call needs a reference of its own.
void LumekoPuzzleUtils::releaseImages() {
    delete g_pictures;
    g_pictures = nullptr;
}
