#include "PuzzleTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "player/canvas/LumekoRenderTexture.h"
#include "player/puzzle/LumekoPuzzleUtils.h"

#include <cstdlib>
#include <cstring>

using namespace engine;

namespace {

// The test picture is 360 x 240 pixels: big enough that its outlines are some pixels wide.
constexpr int kWide = 360;
constexpr int kHigh = 240;

// The cell (c, r) of the test picture cut into `columns` x `rows`, with half a cell of margin
// around it.
RefPtr<SpriteFrame> pieceFrame(Texture2D* texture, int columns, int rows, int c, int r) {
    const float w = float(kWide) / float(columns), h = float(kHigh) / float(rows);
    return RefPtr<SpriteFrame>(
        SpriteFrame::create(texture, Rect(c * w - w / 2, r * h - h / 2, 2 * w, 2 * h)));
}

RefPtr<Image> composed(SpriteFrame* frame, const PPI& ppi) {
    LumekoRenderTexture* target = LumekoPuzzleUtils::getPuzzlePieceTexture(frame, ppi);
    if (!target) return nullptr;
    // The texture is read top row first, as the piece's sprite shows it.
    return target->newImage(false);
}

bool near(const Color4B& a, const Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The most opaque pixel within two pixels of (x, y) along the axis that crosses an edge there.
Color4B acrossEdge(const Image& image, int x, int y, bool horizontalEdge) {
    Color4B best(0, 0, 0, 0);
    for (int d = -2; d <= 2; ++d) {
        const Color4B c = horizontalEdge ? image.getPixel(x, y + d) : image.getPixel(x + d, y);
        if (c.a > best.a) best = c;
    }
    return best;
}

class PuzzlePieceTest : public PuzzleTest {
  protected:
    void SetUp() override {
        PuzzleTest::SetUp();
        picture = RefPtr<LumekoSprite>(patternSprite(1, kWide, kHigh));
        texture = picture->getSprite()->getTexture();
    }
    PPI ppiWith(int left, int top, int right, int bottom) const {
        PPI ppi;
        ppi.left = left;
        ppi.top = top;
        ppi.right = right;
        ppi.bottom = bottom;
        ppi.outlineColor = Color4F(0, 1, 0, 1);
        return ppi;
    }
    RefPtr<LumekoSprite> picture;
    Texture2D* texture = nullptr;
};

} // namespace

// One cell: the picture shows where the cell is, a green outline runs round it and the margin
// around the outline is clear.
TEST_F(PuzzlePieceTest, OneCellPieceIsThePictureInItsOutline) {
    RefPtr<Image> image = composed(pieceFrame(texture, 1, 1, 0, 0).get(), ppiWith(0, 0, 0, 0));
    ASSERT_TRUE(image && image->getData());
    ASSERT_EQ(image->getWidth(), 2 * kWide);
    ASSERT_EQ(image->getHeight(), 2 * kHigh);
    // The cell runs from (180, 120) to (540, 360); the picture's pixel (x, y) is at
    // (180 + x, 120 + y).
    for (Point p : {Point(20, 20), Point(180, 120), Point(300, 60), Point(330, 200)})
        EXPECT_TRUE(near(image->getPixel(180 + int(p.x), 120 + int(p.y)), patternAt(int(p.x), int(p.y))))
            << "picture pixel " << p.x << "," << p.y;
    const struct {
        int x, y;
        bool horizontal;
    } edges[] = {{360, 120, true}, {180, 240, false}, {540, 240, false}, {360, 360, true}};
    for (const auto& e : edges) {
        const Color4B c = acrossEdge(*image, e.x, e.y, e.horizontal);
        EXPECT_TRUE(c.g > 200 && c.r < 60 && c.a > 200) << "outline at " << e.x << "," << e.y;
    }
    for (Point p : {Point(10, 10), Point(700, 470), Point(360, 100), Point(160, 240), Point(560, 380)})
        EXPECT_EQ(image->getPixel(int(p.x), int(p.y)).a, 0) << "margin at " << p.x << "," << p.y;
}

TEST_F(PuzzlePieceTest, OutlineOnlyShowsTheContourInItsOwnColourFullyOpaque) {
    PPI ppi = ppiWith(0, 0, 0, 0);
    ppi.outlineOnly = true;
    ppi.outlineColor = Color4F(0, 0, 1, 0.5f);
    RefPtr<Image> image = composed(pieceFrame(texture, 1, 1, 0, 0).get(), ppi);
    ASSERT_TRUE(image && image->getData());
    EXPECT_EQ(image->getPixel(360, 240).a, 0) << "no picture inside";
    const Color4B edge = acrossEdge(*image, 360, 120, true);
    EXPECT_EQ(edge.a, 255);
    EXPECT_GT(edge.b, 240);
    EXPECT_LT(edge.r, 10);
}

// Two neighbours of a two-cell cut: the knob of the one shows the neighbour's picture where the
// neighbour has its bite, and along their edge no pixel of the picture shows in both pieces and
// none in neither (the outline both draw covers the seam).
TEST_F(PuzzlePieceTest, AKnobFillsItsNeighboursBiteWithTheNeighboursPicture) {
    for (int shape : {0, 1, 2}) {
        PPI left = ppiWith(0, 0, 1, 0), right = ppiWith(-1, 0, 0, 0);
        left.shape = right.shape = shape;
        RefPtr<Image> a = composed(pieceFrame(texture, 2, 1, 0, 0).get(), left);
        RefPtr<Image> b = composed(pieceFrame(texture, 2, 1, 1, 0).get(), right);
        ASSERT_TRUE(a && b && a->getData() && b->getData());
        // Pieces are 360 x 480 pixels. The picture's pixel (x, y) is at (x + 90, y + 120) in the
        // left piece and at (x - 90, y + 120) in the right one; their edge is at picture x 180.
        int knob = 0, both = 0, neither = 0;
        for (int y = 10; y < 230; ++y) {
            for (int x = 120; x < 240; ++x) {
                const Color4B fromLeft = a->getPixel(x + 90, y + 120),
                              fromRight = b->getPixel(x - 90, y + 120);
                const bool leftShows = fromLeft.a == 255 && near(fromLeft, patternAt(x, y), 3);
                const bool rightShows = fromRight.a == 255 && near(fromRight, patternAt(x, y), 3);
                if (leftShows && x > 186) ++knob;
                if (leftShows && rightShows) ++both;
                if (fromLeft.a == 0 && fromRight.a == 0) ++neither;
            }
        }
        EXPECT_GT(knob, 100) << "shape " << shape;
        EXPECT_EQ(both, 0) << "shape " << shape;
        EXPECT_EQ(neither, 0) << "shape " << shape;
    }
}

TEST_F(PuzzlePieceTest, AnUnknownShapeDrawsCircularKnobs) {
    PPI circular = ppiWith(1, -1, 1, -1), unknown = circular;
    unknown.shape = 7;
    RefPtr<Image> a = composed(pieceFrame(texture, 3, 3, 1, 1).get(), circular);
    RefPtr<Image> b = composed(pieceFrame(texture, 3, 3, 1, 1).get(), unknown);
    ASSERT_TRUE(a && b && a->getData() && b->getData());
    ASSERT_EQ(a->getDataLen(), b->getDataLen());
    EXPECT_EQ(0, std::memcmp(a->getData(), b->getData(), a->getDataLen()));
    unknown.shape = 1;
    RefPtr<Image> dome = composed(pieceFrame(texture, 3, 3, 1, 1).get(), unknown);
    EXPECT_NE(0, std::memcmp(a->getData(), dome->getData(), a->getDataLen()));
}
