/*
 * Pins down which integer code each word of a document becomes. Most tests are tables of input
 * text and expected code: expectVocabulary gives each row to a setter on a new record and reads
 * one field back, and the small adapters around it bind the member pointers of a record type.
 * Expected codes are mostly plain numbers, so renumbering a constant fails here even if the code
 * using its name still agrees with itself. The tables also fix what unknown, empty and differently
 * capitalised words give, which varies from setter to setter.
 */
#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The digit strings "0" to "23", as the document writes them.
const char* const kDigits[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                               "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};

// Holds only a pointer to the text, so the characters must outlive the table. That is why the
// numbered rows point into kDigits: a pointer into a temporary string made in the loop would
// dangle.
struct WordCase {
    const char* text;
    int expected;
};

// Runs a setter on a fresh record per case, so that "leaves unchanged" cases see the default.
template <class Record>
void expectVocabulary(const char* name, const std::vector<WordCase>& cases,
                      const std::function<void(Record&, const char*)>& set,
                      const std::function<int(const Record&)>& get) {
    // EXPECT_EQ does not stop the loop, so one run reports every wrong row, each named as a call
    // such as setType("shear").
    for (const WordCase& c : cases) {
        Record record;
        set(record, c.text);
        EXPECT_EQ(get(record), c.expected) << name << "(\"" << c.text << "\")";
    }
}

// Binds a setter and the field it writes, so a table can name both as member pointers. The record
// type is given explicitly because a lambda cannot be deduced as a std::function.
void expectAction(const char* name, const std::vector<WordCase>& cases,
                  void (ActionProperties::*setter)(const char*), int ActionProperties::*field) {
    expectVocabulary<ActionProperties>(
        name, cases, [setter](ActionProperties& a, const char* t) { (a.*setter)(t); },
        [field](const ActionProperties& a) { return a.*field; });
}

} // namespace

TEST(ActionVocabulary, TypeAcceptsBothSpellingsOfEveryKind) {
    const std::vector<WordCase> cases = {
        {"move", 4},
        {"Move", 4},
        {"scale", 12},
        {"Scale", 12},
        {"fade", 16},
        {"Fade", 16},
        {"rotate", 11},
        {"Rotate", 11},
        {"waddle", 21},
        {"Waddle", 21},
        {"changepage", 40},
        {"PageTo", 40},
        {"jump", 26},
        {"Jump", 26},
        {"blink", 27},
        {"Blink", 27},
        {"sound", 3},
        {"Sound", 3},
        {"animation", 32},
        {"AnimatedSprite", 32},
        {"wait", 25},
        {"Wait", 25},
        {"flip", 28},
        {"Flip", 28},
        {"Shear", 29},
        {"float", 51},
        {"Float", 51},
        {"swing", 52},
        {"Swing", 52},
        {"link", 2},
        {"Link", 2},
        {"drag", 23},
        {"Drag", 23},
        {"constraintdrag", 24},
        {"Constraintdrag", 24},
        {"settext", 53},
        {"Settext", 53},
        {"spring", 55},
        {"Spring", 55},
        {"setbackgroundcolor", 33},
        {"Setbackgroundcolor", 33},
        {"setbackgroundimage", 34},
        {"Setbackgroundimage", 34},
        {"setbrushcolor", 35},
        {"Setbrushcolor", 35},
        {"setbrushimage", 36},
        {"Setbrushimage", 36},
        {"setbrushsize", 37},
        {"Setbrushsize", 37},
        {"erase", 38},
        {"Erase", 38},
        {"save", 39},
        {"Save", 39},
        {"exitbook", 54},
        {"Exitbook", 54},
        {"Puzzle", 56},
        {"puzzle", 56},
        {"addZdepth", 57},
        {"AddZdepth", 57},
        {"particle", 60},
        {"Particle", 60},
        // Unknown words, a lower-case shear and other capitalisations leave the type as it was.
        {"shear", ActionTypeUnknown},
        {"MOVE", ActionTypeUnknown},
        {"changePage", ActionTypeUnknown},
        {"", ActionTypeUnknown},
    };
    // The table cannot tell a setter that leaves the type alone from one that resets it to
    // unknown, as both give the same code on a fresh record. The next test settles that.
    expectAction("setType", cases, &ActionProperties::setType, &ActionProperties::type);
}

TEST(ActionVocabulary, UnknownTypeKeepsAnEarlierType) {
    ActionProperties action;
    // Sets a known type first, so that a setter which resets on an unknown word would be caught:
    // the type has to stay at jump, code 26.
    action.setType("jump");
    action.setType("shear");
    EXPECT_EQ(action.type, ActionTypeJump);
}

TEST(ActionVocabulary, OnlyParticlesMayRunWhileRunning) {
    // setType also sets this flag as a side effect, so both spellings have to reach the same
    // branch.
    for (const char* word : {"particle", "Particle"}) {
        ActionProperties action;
        action.setType(word);
        EXPECT_TRUE(action.canRunWhileRunning) << word;
    }
    // The counterpart: another known type leaves the flag off.
    ActionProperties move;
    move.setType("move");
    EXPECT_FALSE(move.canRunWhileRunning);
}

TEST(ActionVocabulary, PageTransition) {
    std::vector<WordCase> cases;
    for (int n = 0; n <= 23; ++n) {
        // Every digit string from 0 to 23 gives its own number except 11, whose code is reached by
        // a word instead.
        if (n != 11) cases.push_back({kDigits[n], n});
    }
    cases.push_back({"fadecolor", 11});
    // The digits 11 count as unknown and fall back to 23, the code that the digits 23 also give.
    cases.push_back({"11", 23});
    cases.push_back({"", 23});
    cases.push_back({"24", 23});
    cases.push_back({"pageturn", 23});
    // The leading space shows that the whole text is matched: a number parser would skip it and
    // give 3.
    cases.push_back({" 3", 23});
    expectAction("setPageTransitionType", cases, &ActionProperties::setPageTransitionType,
                 &ActionProperties::pageTransitionType);
}

TEST(ActionVocabulary, EaseWords) {
    // A word's position is its code, from none at 0 to random at 19, so a word inserted in the
    // middle would shift the expected codes of those after it.
    const char* words[] = {"none",        "in",         "out",          "inout",     "inexpo",
                           "outexpo",     "inoutexpo",  "insine",       "outsine",   "inoutsine",
                           "inelastic",   "outelastic", "inoutelastic", "inbounce",  "outbounce",
                           "inoutbounce", "inback",     "outback",      "inoutback", "random"};
    std::vector<WordCase> cases;
    for (int i = 0; i < 20; ++i)
        cases.push_back({words[i], i});
    // Anything unknown gives 0, the same as none. Digits are unknown here, unlike for page
    // transitions, so "3" does not mean inout.
    cases.push_back({"InOut", 0});
    cases.push_back({"3", 0});
    cases.push_back({"", 0});
    expectAction("setEaseType", cases, &ActionProperties::setEaseType, &ActionProperties::easeType);
}

TEST(ActionVocabulary, ShootableRestrictedWillDoAppear) {
    // Unknown and empty words share the code 0 with the first word of each table, so a misspelt
    // word acts like none or unrestricted.
    expectAction(
        "setShootableType",
        {{"none", 0}, {"touchupout", 1}, {"touchup", 2}, {"touchout", 3}, {"disover", 4}, {"x", 0}, {"", 0}},
        &ActionProperties::setShootableType, &ActionProperties::shootableType);
    expectAction("setRestrictedType",
                 {{"unrestricted", 0},
                  {"restricted", 1},
                  {"magnetic", 2},
                  {"magneticfreeze", 3},
                  {"freeze", 4},
                  {"Freeze", 0},
                  {"", 0}},
                 &ActionProperties::setRestrictedType, &ActionProperties::restrictedType);
    // The will-do digits are renumbered, not read as numbers.
    expectAction("setWillDoType",
                 {{"0", 0}, {"1", 3}, {"2", 4}, {"3", 2}, {"4", 1}, {"5", 0}, {"01", 0}, {"", 0}},
                 &ActionProperties::setWillDoType, &ActionProperties::willDoType);
    // These digits do stand for themselves, but only up to 8: "9" falls back to 0 where a parsed
    // number would give 9.
    std::vector<WordCase> appear;
    for (int n = 0; n <= 8; ++n)
        appear.push_back({kDigits[n], n});
    appear.push_back({"9", 0});
    appear.push_back({"", 0});
    expectAction("setAppearType", appear, &ActionProperties::setAppearType, &ActionProperties::appearType);
}

TEST(ActionVocabulary, PuzzleAndFlipDigits) {
    // The codes are not the digits: "0" gives 2 and "1" gives 3. The fallback is 1, which "2"
    // gives as well.
    expectAction("setPuzzleParticleType", {{"0", 2}, {"1", 3}, {"2", 1}, {"3", 1}, {"", 1}},
                 &ActionProperties::setPuzzleParticleType, &ActionProperties::puzzleParticleType);
    // Only the exact text "1" switches this on, and "2" counts as off.
    expectAction("setPuzzleType", {{"1", 1}, {"0", 0}, {"2", 0}, {"", 0}}, &ActionProperties::setPuzzleType,
                 &ActionProperties::puzzleType);
    // The digits count from one and the codes from zero, so "1" to "4" give 0 to 3. Everything
    // else tried gives 4, a code of its own, so a missing direction is not taken for the first
    // one.
    expectAction("setFlipDirectionFromString",
                 {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"0", 4}, {"5", 4}, {"", 4}},
                 &ActionProperties::setFlipDirectionFromString, &ActionProperties::flipDirection);
}

TEST(NodeVocabulary, TypeAlignmentShape) {
    // Does for elements what expectAction does for actions, kept local because only this test
    // needs it.
    auto node = [](const char* name, const std::vector<WordCase>& cases,
                   void (NodeProperties::*setter)(const char*), int NodeProperties::*field) {
        expectVocabulary<NodeProperties>(
            name, cases, [setter](NodeProperties& n, const char* t) { (n.*setter)(t); },
            [field](const NodeProperties& n) { return n.*field; });
    };
    // An unknown type gives -1 and not 0, since 0 already means image.
    node("setType",
         {{"image", 0},
          {"animated", 1},
          {"text", 2},
          {"video", 4},
          {"canvas", 5},
          {"sensor", 7},
          {"Image", -1},
          {"", -1}},
         &NodeProperties::setType, &NodeProperties::type);
    // Center is the fallback, not left, so "Left" with a capital comes out centred.
    node("setTextAlignment", {{"left", 0}, {"right", 2}, {"center", 1}, {"Left", 1}, {"", 1}},
         &NodeProperties::setTextAlignment, &NodeProperties::textAlignment);
    // An empty shape gives the same code as circle.
    node("setSensorShape", {{"ellipse", 1}, {"rectangle", 2}, {"circle", 0}, {"", 0}},
         &NodeProperties::setSensorShape, &NodeProperties::sensorShape);
}

TEST(PageVocabulary, TypeViewOrientationLock) {
    auto page = [](const char* name, const std::vector<WordCase>& cases,
                   void (PageProperties::*setter)(const char*), int PageProperties::*field) {
        expectVocabulary<PageProperties>(
            name, cases, [setter](PageProperties& p, const char* t) { (p.*setter)(t); },
            [field](const PageProperties& p) { return p.*field; });
    };
    // An empty type counts as normal, but a word that does not match, even "Normal", gives the
    // unknown type.
    page("setType", {{"normal", 0}, {"", 0}, {"drawme", 1}, {"Normal", PageTypeUnknown}},
         &PageProperties::setType, &PageProperties::type);
    // Empty and unmatched words both give 3, a code that none of the three words has.
    page("setViewType", {{"", 3}, {"fit", 2}, {"stretch", 0}, {"fill", 1}, {"Fit", 3}},
         &PageProperties::setViewType, &PageProperties::viewType);
    page("setOrientation", {{"landscape", 4}, {"portrait", 1}, {"unknown", 0}, {"", 0}, {"Landscape", 0}},
         &PageProperties::setOrientation, &PageProperties::orientation);
    // Three states, not a flag: a word other than the exact "true" or "false" gives 2, so an unset
    // lock stays distinct from one switched off.
    page("setOrientationAutoLock", {{"true", 1}, {"false", 0}, {"unknown", 2}, {"True", 2}, {"", 2}},
         &PageProperties::setOrientationAutoLock, &PageProperties::orientationAutoLock);
}

TEST(PageVocabulary, GravityReadsLeadingNumbers) {
    PageProperties page;
    // Reading stops at the first character that cannot belong to a number, and text without a
    // leading number gives 0.
    page.setGravity("-9.8", "abc");
    EXPECT_EQ(page.gravity, engine::Point(-9.8f, 0));
    // The same record is used again on purpose: the empty text must bring x from -9.8 back to 0,
    // not leave it as it was.
    page.setGravity("", "2.5m");
    EXPECT_EQ(page.gravity, engine::Point(0, 2.5f));
}

TEST(BookVocabulary, ViewTypeDiffersFromPageOnEmptyText) {
    // Empty text gives 2 here, the code of fit, where a page gives 3. The other words agree with
    // the page's codes, and a miscased word gives 3 in both.
    expectVocabulary<BookProperties>(
        "setViewType", {{"", 2}, {"fit", 2}, {"stretch", 0}, {"fill", 1}, {"FIT", 3}},
        [](BookProperties& b, const char* t) { b.setViewType(t); },
        [](const BookProperties& b) { return b.viewType; });
    expectVocabulary<BookProperties>(
        "setOrientation", {{"landscape", 4}, {"portrait", 1}, {"unknown", 0}},
        [](BookProperties& b, const char* t) { b.setOrientation(t); },
        [](const BookProperties& b) { return b.orientation; });
}

TEST(BoundaryVocabulary, CircleOrPolygon) {
    // No record is needed for this conversion. Only the exact word "circle" gives a circle; the
    // miscased and the empty text both come out as a polygon, with no separate result for unknown
    // words.
    EXPECT_EQ(PhysicsWorldBoundaryProperties::pwbTypeFromString("circle"), LumekoPhysicsWorldBoundaryCircle);
    EXPECT_EQ(PhysicsWorldBoundaryProperties::pwbTypeFromString("polygon"),
              LumekoPhysicsWorldBoundaryPolygon);
    EXPECT_EQ(PhysicsWorldBoundaryProperties::pwbTypeFromString("Circle"), LumekoPhysicsWorldBoundaryPolygon);
    EXPECT_EQ(PhysicsWorldBoundaryProperties::pwbTypeFromString(""), LumekoPhysicsWorldBoundaryPolygon);
}
