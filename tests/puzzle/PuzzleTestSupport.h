#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Image.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The colour of the test picture at pixel (x, y) from its top-left corner: every pixel tells
// where it came from.
engine::Color4B patternAt(int x, int y);
// A picture of the pattern, width x height pixels.
engine::RefPtr<engine::Image> patternImage(int width, int height);
// A sprite showing a picture of the pattern, width x height pixels.
LumekoSprite* patternSprite(int tag, int width, int height);

// A page of 1024 x 768 points with two layers on stage and registered with the touch dispatcher,
// a recording host, the virtual clock, a book of version 2; frames step the engine and the page's
// frame step by 1/60 s. Touches are given in GL points.
class PuzzleTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Tags of the test's pictures.
    static constexpr int kSourceTag = 5;
    static constexpr int kSpreadTag = 9;

    void SetUp() override;
    void TearDown() override;

    // A pattern picture on layer 0, its centre at the authored point.
    LumekoSprite* addPicture(int tag, int width, int height, engine::Point authored, int z = 0);
    // The source (300 x 200 at authored 300, 300) and the spread picture (400 x 300 at 750, 450).
    void addSourceAndSpread();
    // A puzzle record owned by the test, acting on the source; hint opacity 30, shrink to half,
    // tolerance 10, appear type 0.
    ActionProperties* puzzleRecord(int columns, int rows, int spreadColumns, int spreadRows);
    // Fires the record on the source as its trigger would.
    void start(ActionProperties* puzzle);

    // The page's piece or shadow of cell i, or null.
    LumekoSprite* piece(int i) const;
    LumekoSprite* shadow(int i) const;
    int pieceCount() const;
    // The engine point where cell i's piece belongs (the cell's centre on the source).
    engine::Point homeOf(const ActionProperties& puzzle, int i) const;
    engine::Point positionOf(const LumekoSprite* sprite) const;

    void frames(int n);
    void play(float seconds);
    // A finger down on the piece's centre, moved in `steps` frames to `to`, and lifted there.
    void dragPiece(LumekoSprite* piece, engine::Point to, int steps = 12);
    // Drags every piece of the puzzle home and plays until the pieces have settled.
    void solve(const ActionProperties& puzzle);
    // Whether the host log has a line with this tag containing `part`.
    bool logged(const std::string& tag, const std::string& part) const;

    RecordingHostBackend host;
    engine::RefPtr<LumekoPage> page;
    LumekoSprite* source = nullptr;
    LumekoSprite* spread = nullptr;
    std::vector<std::unique_ptr<ActionProperties>> records;
    std::vector<engine::RefPtr<engine::Touch>> touches;
    std::string folder;
};
