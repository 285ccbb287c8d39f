/*
 * Checks that createRandomPPI cuts a grid into pieces that fit together, whatever the seed. A cut
 * is built cell by cell, row after row, with the pieces so far handed to each call, so that a new
 * piece can answer its left and upper neighbours. An edge is 0 when straight and 1 or -1 when it
 * has a knob or a bite. The last test makes a single piece and checks the look it takes from the
 * puzzle's record.
 */
#include "player/document/ActionProperties.h"
#include "player/puzzle/LumekoPuzzleUtils.h"
#include "player/util/LumekoRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

using namespace engine;

namespace {

std::vector<PPI> cutOf(int columns, int rows, long seed) {
    ActionProperties puzzle;
    puzzle.columns = columns;
    puzzle.rows = rows;
    // Seeding before the first piece makes a cut depend only on its size and seed, so a failing
    // case can be repeated.
    lmkSeedRandom(seed);
    std::vector<PPI> cut;
    for (int i = 0; i < columns * rows; ++i)
        cut.push_back(LumekoPuzzleUtils::createRandomPPI(cut, puzzle, i));
    return cut;
}

int straightEdges(const PPI& p) {
    return (p.left == 0) + (p.top == 0) + (p.right == 0) + (p.bottom == 0);
}

} // namespace

TEST(PuzzleCutTest, OneCellHasFourStraightEdges) {
    const PPI only = cutOf(1, 1, 7).at(0);
    EXPECT_EQ(straightEdges(only), 4);
}

// Every shared edge has a knob on one side and its bite on the other; the picture's borders are
// straight, and only they are.
TEST(PuzzleCutTest, NeighboursFitInEveryCut) {
    // The last two cuts are one cell wide or high, so their inner cells have two opposite straight
    // edges.
    const struct { int columns, rows; } cuts[] = {{3, 2}, {2, 3}, {6, 4}, {1, 4}, {5, 1}};
    for (const auto& c : cuts) {
        for (long seed = 1; seed <= 20; ++seed) {
            const std::vector<PPI> cut = cutOf(c.columns, c.rows, seed);
            for (int i = 0; i < c.columns * c.rows; ++i) {
                const PPI& p = cut[size_t(i)];
                const int column = i % c.columns, row = i / c.columns;
                EXPECT_EQ(p.index, i);
                // Comparing the two conditions checks both ways: a border edge must be straight,
                // and an inner edge must not be.
                EXPECT_EQ(p.left == 0, column == 0);
                EXPECT_EQ(p.top == 0, row == 0);
                EXPECT_EQ(p.right == 0, column == c.columns - 1);
                EXPECT_EQ(p.bottom == 0, row == c.rows - 1);
                if (column + 1 < c.columns) {
                    EXPECT_EQ(p.right, -cut[size_t(i + 1)].left) << "cell " << i;
                }
                if (row + 1 < c.rows) {
                    EXPECT_EQ(p.bottom, -cut[size_t(i + c.columns)].top) << "cell " << i;
                }
                for (int edge : {p.left, p.top, p.right, p.bottom})
                    EXPECT_LE(std::abs(edge), 1);
            }
        }
    }
}

TEST(PuzzleCutTest, CornersOfAThreeByTwoCutHaveTwoStraightEdgesAndTheMiddlesOne) {
    const std::vector<PPI> cut = cutOf(3, 2, 11);
    const int expected[] = {2, 1, 2, 2, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(straightEdges(cut[size_t(i)]), expected[i]) << "cell " << i;
}

// Across seeds both kinds of knob turn up on each side, and piece 4 of a three-column cut answers
// pieces 3 and 1.
TEST(PuzzleCutTest, PieceFourAnswersPiecesThreeAndOne) {
    // One map counts both edges: left under 1 or -1, top under 10 or -10, so the keys never clash.
    std::map<int, int> seen;
    for (long seed = 1; seed <= 40; ++seed) {
        const std::vector<PPI> cut = cutOf(3, 3, seed);
        EXPECT_EQ(cut[4].left, -cut[3].right);
        EXPECT_EQ(cut[4].top, -cut[1].bottom);
        ++seen[cut[4].left];
        ++seen[cut[4].top * 10];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[-1], 0);
    EXPECT_GT(seen[10], 0);
    EXPECT_GT(seen[-10], 0);
}

TEST(PuzzleCutTest, TheCutCarriesThePuzzlesLook) {
    ActionProperties puzzle;
    puzzle.columns = puzzle.rows = 2;
    puzzle.hintOpacity = 0.3f;
    puzzle.puzzleShape = 2;
    puzzle.outLineColor = Color4F(0.2f, 0.4f, 0.6f, 0.5f);
    const PPI p = LumekoPuzzleUtils::createRandomPPI({}, puzzle, 0);
    // 0.3 of 255 is 76.5, and the fraction is dropped.
    EXPECT_EQ(p.opacity, 76);
    EXPECT_EQ(p.shape, 2);
    EXPECT_EQ(p.outlineColor, puzzle.outLineColor);
    EXPECT_FALSE(p.isShadow);
    EXPECT_FALSE(p.outlineOnly);
}
