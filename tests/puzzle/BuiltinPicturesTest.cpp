// The built-in pictures, checked on their decoded pixels: every text is a square RGBA PNG of its
// size; the knob-out and knob-in fills of a style are exact complements along the edge (one
// piece's knob fills its neighbour's bite, with no gap and no double cover); the S-curve is
// point-symmetric; knobs have the proportions of their style; outlines follow the same profile;
// the particle textures show something on a clear background. Then the lookups the puzzle and the
// particles use.

#include "engine/platform/Image.h"
#include "engine/scene/Sprite.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "player/util/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The program's offscreen director is registered by the puzzle tests' support (one a program).

using engine::Image;
using engine::RefPtr;

// The alpha channel of a decoded built-in picture (every picture is white; alpha is the drawing).
struct Alpha {
    int n = 0;
    std::vector<uint8_t> a;
    int at(int x, int y) const { return a[size_t(y) * size_t(n) + size_t(x)]; }
    // The same pixel of the picture turned by 180 degrees about its centre.
    int turnedAt(int x, int y) const { return at(n - 1 - x, n - 1 - y); }
};

Alpha alphaOf(BuiltinPicture picture) {
    const BuiltinPictureText& text = kBuiltinPictureTexts[int(picture)];
    const std::string bytes = base64_decode(text.base64);
    auto image = engine::makeRef<Image>();
    Alpha out;
    if (!image->initWithImageData(bytes.data(), bytes.size(), text.name)) {
        ADD_FAILURE() << text.name << " does not decode: " << image->failure();
        return out;
    }
    out.n = image->getWidth();
    for (int i = 0; i < image->getWidth() * image->getHeight(); ++i)
        out.a.push_back(image->getData()[size_t(i) * 4 + 3]);
    return out;
}

// Where a pixel centre lies as fractions of the cell: u along the edge (0 left .. 1 right), h up
// from the edge (the middle line), so the cell's own quarter has h < 0.
struct Place {
    double u, h;
};

Place placeOf(const Alpha& p, int x, int y) {
    return {(x + 0.5) / p.n, (p.n / 2.0 - (y + 0.5)) / p.n};
}

// Inside the neighbour's triangle (its quarter of its cell, beyond the edge), clear of the
// triangle's slanted sides by `margin` of the cell.
bool inNeighbourTriangle(const Place& q, double margin) {
    return q.h > 0 && std::abs(q.u - 0.5) + q.h < 0.5 - margin;
}

TEST(BuiltinPictures, EveryTextIsASquarePictureOfItsSizeInTheOrderOfTheTable) {
    std::set<std::string> names;
    for (int i = 0; i < kBuiltinPictureCount; ++i) {
        const BuiltinPictureText& text = kBuiltinPictureTexts[i];
        EXPECT_EQ(int(text.picture), i) << text.name;
        EXPECT_TRUE(names.insert(text.name).second) << text.name << " twice";
        const std::string bytes = base64_decode(text.base64);
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())),
                  text.base64)
            << text.name << ": the whole text is data";
        auto image = engine::makeRef<Image>();
        ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size(), text.name)) << text.name;
        EXPECT_EQ(Image::detectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                  Image::Format::PNG);
        EXPECT_TRUE(image->hasAlpha()) << text.name;
        EXPECT_EQ(image->getWidth(), text.size) << text.name;
        EXPECT_EQ(image->getHeight(), text.size) << text.name;
    }
    struct Size {
        BuiltinPicture picture;
        int size;
    };
    const Size sizes[] = {
        {BuiltinPicture::ParticleStar, 128},           {BuiltinPicture::ParticleNote5, 128},
        {BuiltinPicture::CircularKnobOutFill, 500},    {BuiltinPicture::CircularKnobInFill, 500},
        {BuiltinPicture::CircularKnobOutOutline, 512}, {BuiltinPicture::DomeKnobInOutline, 256},
        {BuiltinPicture::SCurveKnobOutFill, 256},      {BuiltinPicture::StraightOutline, 256}};
    for (const Size& s : sizes)
        EXPECT_EQ(kBuiltinPictureTexts[int(s.picture)].size, s.size)
            << kBuiltinPictureTexts[int(s.picture)].name;
}

struct KnobStyle {
    const char* name;
    BuiltinPicture out, in;
    // The knob's extent as fractions of the cell: along the edge and its depth beyond it.
    double from, to, depth;
};

const KnobStyle kKnobStyles[] = {
    {"circular", BuiltinPicture::CircularKnobOutFill, BuiltinPicture::CircularKnobInFill, 0.39, 0.61, 0.27},
    {"dome", BuiltinPicture::DomeKnobOutFill, BuiltinPicture::DomeKnobInFill, 0.32, 0.67, 0.18},
};

TEST(BuiltinPictures, KnobOutAndKnobInFillsAreExactComplementsAlongTheEdge) {
    for (const KnobStyle& style : kKnobStyles) {
        const Alpha out = alphaOf(style.out);
        const Alpha in = alphaOf(style.in);
        ASSERT_EQ(out.n, in.n);
        int knobPixels = 0, mismatches = 0, strays = 0;
        for (int y = 0; y < out.n / 2; ++y) {
            for (int x = 0; x < out.n; ++x) {
                const Place q = placeOf(out, x, y);
                // The neighbour draws its knob-in fill turned by 180 degrees about the edge's
                // midpoint: its pixel here is in's turned pixel.
                if (inNeighbourTriangle(q, 0.03)) {
                    if (out.at(x, y) + in.turnedAt(x, y) != 255) ++mismatches;
                } else if (out.at(x, y) != 0) {
                    ++strays;
                }
                if (out.at(x, y) > 0) ++knobPixels;
            }
        }
        EXPECT_EQ(mismatches, 0) << style.name;
        EXPECT_EQ(strays, 0) << style.name << ": the knob stays within the neighbour's quarter";
        EXPECT_GT(knobPixels, out.n * out.n / 100) << style.name << " has a knob";
        // Below the edge the knob-out fill is the whole triangle, and the bite only takes away.
        for (int y = out.n / 2; y < out.n; ++y) {
            for (int x = 0; x < out.n; ++x) {
                const Place q = placeOf(out, x, y);
                if (std::abs(q.u - 0.5) - q.h < 0.5 - 0.005) {
                    ASSERT_EQ(out.at(x, y), 255) << style.name << " at " << x << ", " << y;
                }
                ASSERT_LE(in.at(x, y), out.at(x, y)) << style.name << " at " << x << ", " << y;
            }
        }
    }
}

// The knob's extent beyond the edge: the columns and the rows where it is more than `threshold`
// opaque (the bite: more than that clear).
struct Extent {
    double from = 1, to = 0, depth = 0;
};

Extent knobExtent(const Alpha& p, bool aboveTheEdge, int threshold = 127) {
    Extent e;
    for (int y = 0; y < p.n; ++y) {
        for (int x = 0; x < p.n; ++x) {
            const Place q = placeOf(p, x, y);
            const bool beyond = aboveTheEdge ? q.h > 0 : q.h < 0;
            const bool shown = aboveTheEdge ? p.at(x, y) > threshold : p.at(x, y) < 255 - threshold;
            if (!beyond || !shown) continue;
            // Below the edge only the bite counts, not the triangle's empty corners.
            if (!aboveTheEdge && std::abs(q.u - 0.5) - q.h > 0.5 - 0.05) continue;
            e.from = std::min(e.from, q.u);
            e.to = std::max(e.to, q.u);
            e.depth = std::max(e.depth, std::abs(q.h));
        }
    }
    return e;
}

TEST(BuiltinPictures, KnobsHaveTheProportionsOfTheirStyle) {
    for (const KnobStyle& style : kKnobStyles) {
        for (bool out : {true, false}) {
            const Alpha p = alphaOf(out ? style.out : style.in);
            const Extent e = knobExtent(p, out);
            // The bite is the knob turned: it spans the mirrored stretch of the edge.
            const double from = out ? style.from : 1 - style.to, to = out ? style.to : 1 - style.from;
            EXPECT_NEAR(e.from, from, 0.01) << style.name << (out ? " out" : " in");
            EXPECT_NEAR(e.to, to, 0.01) << style.name << (out ? " out" : " in");
            EXPECT_NEAR(e.depth, style.depth, 0.01) << style.name << (out ? " out" : " in");
        }
    }
}

TEST(BuiltinPictures, TheSCurveIsPointSymmetricAboutTheEdgesMidpoint) {
    const Alpha fill = alphaOf(BuiltinPicture::SCurveKnobOutFill);
    const Alpha outline = alphaOf(BuiltinPicture::SCurveKnobOutOutline);
    EXPECT_EQ(fill.a, alphaOf(BuiltinPicture::SCurveKnobInFill).a) << "one picture fits both sides";
    EXPECT_EQ(outline.a, alphaOf(BuiltinPicture::SCurveKnobInOutline).a);
    int mismatches = 0, bulge = 0, bite = 0;
    for (int y = 0; y < fill.n; ++y) {
        for (int x = 0; x < fill.n; ++x) {
            ASSERT_EQ(outline.at(x, y), outline.turnedAt(x, y)) << "outline at " << x << ", " << y;
            const Place q = placeOf(fill, x, y);
            // Where this piece's triangle or its neighbour's (turned) covers, together they cover
            // exactly once.
            if (std::abs(q.u - 0.5) + std::abs(q.h) < 0.5 - 0.03 &&
                fill.at(x, y) + fill.turnedAt(x, y) != 255)
                ++mismatches;
            if (q.h > 0 && fill.at(x, y) > 127) {
                ++bulge;
                EXPECT_GT(q.u, 0.5) << "it bulges out right of the middle";
            }
            if (q.h < 0 && std::abs(q.u - 0.5) - q.h < 0.4 && fill.at(x, y) < 128) {
                ++bite;
                EXPECT_LT(q.u, 0.5) << "and in left of the middle";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(bulge, 100);
    EXPECT_EQ(bulge, bite) << "the bite is the bulge turned";
    // The wave fades into the straight edge: its extent is where any of it shows.
    const Extent e = knobExtent(fill, true, 0);
    EXPECT_NEAR(e.from, 0.5, 0.01);
    EXPECT_NEAR(e.to, 0.72, 0.01);
    EXPECT_NEAR(e.depth, 0.14, 0.01);
}

TEST(BuiltinPictures, OutlinesAreAStrokeAlongTheEdgesProfile) {
    struct Case {
        BuiltinPicture outline, fill;
        // The turned outline of the other side, when it has one.
        BuiltinPicture other;
    };
    const Case cases[] = {
        {BuiltinPicture::CircularKnobOutOutline, BuiltinPicture::CircularKnobOutFill,
         BuiltinPicture::CircularKnobInOutline},
        {BuiltinPicture::DomeKnobOutOutline, BuiltinPicture::DomeKnobOutFill,
         BuiltinPicture::DomeKnobInOutline},
        {BuiltinPicture::DomeKnobInOutline, BuiltinPicture::DomeKnobInFill,
         BuiltinPicture::DomeKnobOutOutline},
        {BuiltinPicture::SCurveKnobOutOutline, BuiltinPicture::SCurveKnobOutFill,
         BuiltinPicture::SCurveKnobInOutline},
        {BuiltinPicture::StraightOutline, BuiltinPicture::StraightFill, BuiltinPicture::StraightOutline},
    };
    for (const Case& c : cases) {
        const char* name = kBuiltinPictureTexts[int(c.outline)].name;
        const Alpha outline = alphaOf(c.outline);
        const Alpha other = alphaOf(c.other);
        if (c.other != c.outline) {
            ASSERT_EQ(outline.n, other.n);
            for (int y = 0; y < outline.n; ++y)
                for (int x = 0; x < outline.n; ++x)
                    ASSERT_EQ(outline.at(x, y), other.turnedAt(x, y)) << name << " at " << x << ", " << y;
        }
        // Away from the knob the stroke runs along the middle line, about 2 % of the picture wide.
        const int column = outline.n / 10;
        int opaque = 0;
        for (int y = 0; y < outline.n; ++y)
            opaque += outline.at(column, y) > 127;
        EXPECT_NEAR(opaque, 0.02 * outline.n, 1.5) << name;
        EXPECT_EQ(outline.at(column, outline.n / 2), 255) << name;
        EXPECT_EQ(outline.at(column, outline.n / 2 - 1), 255) << name;
        // Everywhere the stroke lies on the fill's boundary: where the stroke is solid, the fill
        // (scaled to the outline's size) is neither wholly inside nor far from the edge.
        const Alpha fill = alphaOf(c.fill);
        int onBoundary = 0, solid = 0;
        for (int y = 1; y < outline.n - 1; ++y) {
            for (int x = 1; x < outline.n - 1; ++x) {
                if (outline.at(x, y) < 255) continue;
                const Place q = placeOf(outline, x, y);
                // Only the edge's own stretch, away from the picture's sides, where the fills of
                // the neighbouring edges take over.
                if (std::abs(q.h) > 0.3 || std::abs(q.u - 0.5) > 0.4) continue;
                ++solid;
                const int fx = int(q.u * fill.n), fy = int((0.5 - q.h) * fill.n);
                const int reach = int(0.02 * fill.n) + 2;
                int lowest = 255, highest = 0;
                for (int dy = -reach; dy <= reach; ++dy) {
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int sx = std::clamp(fx + dx, 0, fill.n - 1),
                                  sy = std::clamp(fy + dy, 0, fill.n - 1);
                        // Outside the triangle's sides the fill is clear for another reason.
                        const Place f = placeOf(fill, sx, sy);
                        if (f.h < 0 && std::abs(f.u - 0.5) - f.h > 0.48) continue;
                        lowest = std::min(lowest, fill.at(sx, sy));
                        highest = std::max(highest, fill.at(sx, sy));
                    }
                }
                onBoundary += lowest < 128 && highest > 127;
            }
        }
        EXPECT_GT(solid, outline.n) << name;
        EXPECT_EQ(onBoundary, solid) << name << ": every stroke pixel lies on the fill's edge";
    }
}

TEST(BuiltinPictures, TheStraightEdgeIsTheTriangleAndTheMiddleLine) {
    const Alpha fill = alphaOf(BuiltinPicture::StraightFill);
    for (int y = 0; y < fill.n / 2; ++y)
        for (int x = 0; x < fill.n; ++x)
            ASSERT_EQ(fill.at(x, y), 0) << "nothing beyond the edge at " << x << ", " << y;
    // The triangle narrows from the whole edge to the cell's centre at the bottom middle.
    EXPECT_EQ(fill.at(2, fill.n / 2), 255);
    EXPECT_EQ(fill.at(fill.n / 2, fill.n - 1), 255);
    EXPECT_EQ(fill.at(fill.n / 4, fill.n * 3 / 4 + fill.n / 16), 0);
    EXPECT_EQ(fill.at(fill.n / 4, fill.n * 3 / 4 - fill.n / 16), 255);
}

TEST(BuiltinPictures, ParticleTexturesShowTheirPictureOnAClearBackground) {
    std::vector<std::vector<uint8_t>> seen;
    for (int i = int(BuiltinPicture::ParticleStar); i <= int(BuiltinPicture::ParticleNote5); ++i) {
        const Alpha p = alphaOf(BuiltinPicture(i));
        const char* name = kBuiltinPictureTexts[i].name;
        int shown = 0;
        for (uint8_t a : p.a)
            shown += a > 127;
        EXPECT_GT(shown, p.n * p.n / 30) << name;
        EXPECT_LT(shown, p.n * p.n / 2) << name;
        for (int k = 0; k < p.n; ++k) {
            EXPECT_EQ(p.at(k, 0) + p.at(0, k) + p.at(k, p.n - 1) + p.at(p.n - 1, k), 0)
                << name << ": its border is clear (k " << k << ")";
        }
        for (const auto& other : seen)
            EXPECT_NE(other, p.a) << name << " is a picture of its own";
        seen.push_back(p.a);
    }
    const Alpha dot = alphaOf(BuiltinPicture::ParticleCircle);
    EXPECT_EQ(dot.at(63, 63), 255);
    EXPECT_GT(dot.at(63, 32), 64) << "soft: fading outwards";
    EXPECT_LT(dot.at(63, 32), 200);
    const Alpha star = alphaOf(BuiltinPicture::ParticleStar);
    EXPECT_EQ(star.at(64, 20), 255) << "a point upwards";
    EXPECT_EQ(star.at(64, 64), 255);
}

// --- lookups -------------------------------------------------------------------------------------

TEST(BuiltinPictureLookups, SpritesAreDecodedOnceAndKept) {
    LumekoPuzzleUtils::releaseImages();
    engine::Sprite* star = LumekoPuzzleUtils::builtinSprite(BuiltinPicture::ParticleStar);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(LumekoPuzzleUtils::builtinSprite(BuiltinPicture::ParticleStar), star);
    for (int i = 0; i < kBuiltinPictureCount; ++i) {
        engine::Sprite* sprite = LumekoPuzzleUtils::builtinSprite(BuiltinPicture(i));
        ASSERT_NE(sprite, nullptr) << kBuiltinPictureTexts[i].name;
        ASSERT_NE(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getTexture()->getPixelsWide(), kBuiltinPictureTexts[i].size);
        EXPECT_EQ(sprite->getContentSize().width, float(kBuiltinPictureTexts[i].size));
    }
    EXPECT_EQ(LumekoPuzzleUtils::builtinSprite(BuiltinPicture(kBuiltinPictureCount)), nullptr);
}

TEST(BuiltinPictureLookups, ParticleTexturesByTheirBuiltInNamesOnly) {
    struct Case {
        const char* name;
        int picture; // -1: none
    };
    const Case cases[] = {
        {"Particle/star.png", int(BuiltinPicture::ParticleStar)},
        {"Particle/circle.png", int(BuiltinPicture::ParticleCircle)},
        {"Particle/note1.png", int(BuiltinPicture::ParticleNote1)},
        {"Particle/note5.png", int(BuiltinPicture::ParticleNote5)},
        {"Particle/note6.png", -1},
        {"particle/star.png", -1},
        {"/books/a/Particle/star.png", -1},
        {"Puzzle/straight_fill.png", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        engine::Texture2D* texture = LumekoPuzzleUtils::getParticleSpriteTextureWithFilePath(c.name);
        if (c.picture < 0) {
            EXPECT_EQ(texture, nullptr) << (c.name ? c.name : "null");
        } else {
            EXPECT_EQ(texture, LumekoPuzzleUtils::builtinSprite(BuiltinPicture(c.picture))->getTexture())
                << c.name;
        }
    }
}

TEST(BuiltinPictureLookups, EdgePicturesByShapeEdgeKindAndLayer) {
    using B = BuiltinPicture;
    struct Case {
        int shape, edge;
        bool outline;
        B expected;
    };
    const Case cases[] = {
        {0, 1, false, B::CircularKnobOutFill},    {0, -1, false, B::CircularKnobInFill},
        {0, 1, true, B::CircularKnobOutOutline},  {0, -1, true, B::CircularKnobInOutline},
        {1, 1, false, B::DomeKnobOutFill},        {1, -1, true, B::DomeKnobInOutline},
        {2, 1, false, B::SCurveKnobOutFill},      {2, -1, false, B::SCurveKnobInFill},
        {2, -1, true, B::SCurveKnobInOutline},    {7, 1, false, B::CircularKnobOutFill},
        {-1, -1, true, B::CircularKnobInOutline}, {0, 0, false, B::StraightFill},
        {2, 0, true, B::StraightOutline},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumekoPuzzleUtils::edgePicture(c.shape, c.edge, c.outline), c.expected)
            << "shape " << c.shape << " edge " << c.edge << " outline " << c.outline;
}

TEST(BuiltinPictureLookups, TextThatIsNoPictureGivesNoSprite) {
    for (const char* text : {"", "Zm9vYmFy", "iVBORw0KGgo=", static_cast<const char*>(nullptr)})
        EXPECT_EQ(LumekoPuzzleUtils::getSpriteWithBase64String(text, "test"), nullptr)
            << (text ? text : "null");
}

} // namespace
