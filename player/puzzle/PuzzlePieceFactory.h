#pragma once

namespace engine {
class Sprite;
class SpriteFrame;
} // namespace engine

class LumekoPage;
class LumekoSprite;
class NodeProperties;
struct PPI;

// The node factory's branch for jigsaw pieces and their shadows: an element without a file, made
// from a frame of the source picture and the piece's description. Class operations only.
class PuzzlePieceFactory {
  public:
    // The piece's picture, cut and outlined; for a piece (not a shadow) also its outline on the
    // source's hint layer. The sprite keeps the description and the targets. Null (logged) when
    // a picture cannot be made.
    static engine::Sprite* piecePicture(LumekoSprite* sprite, LumekoPage* page, const NodeProperties& record,
                                        engine::SpriteFrame* frame, const PPI& ppi);
    // After the common set-up: the piece's own tag, and touches tested against its pixels.
    static void finishPiece(LumekoSprite* sprite);
};
