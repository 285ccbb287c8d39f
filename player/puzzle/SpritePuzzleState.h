#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "player/canvas/LumekoRenderTexture.h"
#include "player/document/NodeProperties.h"
#include "player/puzzle/PPI.h"

#include <cstdint>
#include <memory>
#include <vector>

class ActionProperties;
class LumekoSprite;

// The puzzle fields of a sprite: on a source, the puzzle cut from it; on a piece or a shadow, what
// it is and the pictures it shows. A sprite makes them when it first takes part in a puzzle.
struct SpritePuzzleState {
    SpritePuzzleState() = default;
    SpritePuzzleState(const SpritePuzzleState&) = delete;
    SpritePuzzleState& operator=(const SpritePuzzleState&) = delete;
    // A source that goes while it is a puzzle takes its hints with it; what they run refers to it.
    ~SpritePuzzleState() {
        if (!pieceLayer) return;
        pieceLayer->unscheduleAllSelectors();
        pieceLayer->removeFromParent();
    }

    // --- on a source ----------------------------------------------------------------------------
    // The puzzle action that made the current puzzle, or null. Not owned: the book's records.
    ActionProperties* puzzleRecord = nullptr;
    // Holds the outline hints; a child of the source's page layer.
    engine::RefPtr<engine::Node> pieceLayer;
    // In cell order.
    std::vector<engine::RefPtr<LumekoSprite>> pieces;
    std::vector<engine::RefPtr<LumekoSprite>> shadows;
    int remainingPieces = 0;
    // The source's look before it became the hint, given back when the cut fails.
    uint8_t opacityBefore = 255;
    engine::Color3B colorBefore{255, 255, 255};
    // Animated pieces follow the frame of the source's sprite sheet: the sheet, the size of one
    // frame in pixels, its columns, the first frame and how many frames the pieces may show.
    engine::RefPtr<engine::Texture2D> sheet;
    engine::Size sheetFrameSize;
    int sheetColumns = 0;
    int firstFrame = 0;
    int frameCount = 0;
    int shownFrame = -1;

    // --- on a piece or a shadow -----------------------------------------------------------------
    PPI ppi;
    // The piece's slot, authored, or the parking point.
    engine::Point appearPosition;
    // The piece picture's target: kept so that its pixels survive a lost GL context.
    engine::RefPtr<LumekoRenderTexture> picture;
    // The piece's element record; it owns the piece's script.
    std::unique_ptr<NodeProperties> properties;
    // The piece's outline on the source's hint layer, and its target.
    engine::RefPtr<engine::Sprite> outlineHint;
    engine::RefPtr<LumekoRenderTexture> outlinePicture;
    // Animated pieces: the piece's rectangle within one frame of the sheet, in pixels, and the
    // targets of the frames made so far (in step with the object's piece sprite frames).
    engine::Rect frameRect;
    std::vector<engine::RefPtr<LumekoRenderTexture>> framePictures;
};
