/*
 * Checks how the records of a book behave as objects, apart from any parsing: what a fresh record
 * holds, how texts are shared between holders, and who owns the children handed to a parent. The
 * ownership test wraps records in a counting type that shares one global counter, while the other
 * tests look at pointers and list sizes.
 */
#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/document/VariableProperties.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts how many records of the test are alive.
int g_alive = 0;

// Works on any record type whose destructor is virtual; the override would not compile otherwise.
// Deleting through a pointer to the base then still runs the decrement.
template <class Base> struct Counted : Base {
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
};

} // namespace

TEST(Records, FreshActionDefaults) {
    // A changed default also changes which fields record_dump writes, since it leaves out those
    // equal to a fresh record's.
    ActionProperties a;
    EXPECT_EQ(a.repeat, 1);
    EXPECT_EQ(a.localState, -1);
    EXPECT_EQ(a.targetState, -1);
    EXPECT_EQ(a.anchor, engine::Point(0.5f, 0.5f));
    EXPECT_EQ(a.constraintMin, engine::Point(-99999, -99999));
    EXPECT_EQ(a.constraintMax, engine::Point(99999, 99999));
    EXPECT_EQ(a.soundId, -1);
    EXPECT_TRUE(a.url.empty());
    EXPECT_FALSE(a.isRunning);
    EXPECT_TRUE(a.framesSequence.empty());
    EXPECT_EQ(a.soundPath.get(), nullptr);
    // Drags from a document are unrestricted, without margins, and glide with a positive divisor.
    EXPECT_EQ(a.restrictedType, 0);
    EXPECT_EQ(a.breakBounceRangeX, 0);
    EXPECT_EQ(a.breakBounceRangeY, 0);
    EXPECT_GT(a.bounceBackSpeed, 0);
}

TEST(Records, FreshNodeDefaults) {
    NodeProperties n;
    EXPECT_TRUE(n.actions.empty());
    EXPECT_EQ(n.canvasSubtype, 0);
    EXPECT_EQ(n.filePath.get(), nullptr);
    EXPECT_EQ(n.text.get(), nullptr);
    EXPECT_EQ(n.backgroundImage.get(), nullptr);
    EXPECT_EQ(n.foregroundImage.get(), nullptr);
    EXPECT_EQ(n.brushImage.get(), nullptr);
    EXPECT_EQ(n.anchor, engine::Point(0, 0));
    EXPECT_FALSE(n.touchOnTransparent);
}

TEST(Records, OwnedTextIsNullForEmpty) {
    // An empty text is stored as null, so one check covers both missing and empty.
    EXPECT_TRUE(PropertyText("").isNull());
    EXPECT_TRUE(PropertyText(static_cast<const char*>(nullptr)).isNull());
    PropertyText t("a.png");
    EXPECT_STREQ(t, "a.png");
}

TEST(Records, OwnedTextIsSharedByCopiesAndOutlivesItsFirstHolder) {
    PropertyText copy;
    {
        // The two parts are joined into one text, 7 + 7 = 14 characters, which is the size checked
        // below.
        PropertyText first(std::string_view("sounds/"), std::string_view("tap.wav"));
        copy = first;
        EXPECT_EQ(copy.get(), first.get()); // one text, two holders
        // The reference makes this a self-assignment, which must not release the text before
        // taking it again.
        PropertyText& self = first;
        first = self;
        EXPECT_EQ(first.view(), "sounds/tap.wav");
    }
    // The first holder is gone here, so the copy alone keeps the text alive.
    EXPECT_EQ(copy.view(), "sounds/tap.wav");
    PropertyText moved(std::move(copy));
    EXPECT_TRUE(copy.isNull()); // NOLINT(bugprone-use-after-move): a moved-from text is null
    EXPECT_EQ(moved.view().size(), 14u);
    moved = PropertyText("");
    EXPECT_TRUE(moved.empty());
}

TEST(Records, DeletingABookDeletesTheWholeTree) {
    // The counter is global, so it starts from zero here whatever ran before.
    g_alive = 0;
    {
        auto* book = new Counted<BookProperties>();
        for (int p = 0; p < 2; ++p) {
            auto* page = new Counted<PageProperties>();
            for (int e = 0; e < 3; ++e) {
                auto* node = new Counted<NodeProperties>();
                // The parent takes over the raw pointer. Nothing here deletes a child, so the
                // final count of zero shows that the parents do.
                node->addChildObjectProperties(new Counted<ActionProperties>());
                node->addChildObjectProperties(new Counted<ActionProperties>());
                page->addChildObjectProperties(node);
            }
            book->addChildObjectProperties(page);
        }
        // One book, 2 pages, 2 x 3 elements and 6 x 2 actions: 21 records.
        EXPECT_EQ(g_alive, 1 + 2 + 6 + 12);
        delete book;
    }
    EXPECT_EQ(g_alive, 0);
}

TEST(Records, PageTakesElementsAndBoundaryAndIgnoresOtherKinds) {
    PageProperties page;
    page.addChildObjectProperties(new NodeProperties());
    auto* boundary = new PhysicsWorldBoundaryProperties(LumekoPhysicsWorldBoundaryCircle);
    boundary->addChildObjectProperties(new PhysicsWorldBoundaryPointProperties(engine::Point(3, 4)));
    page.addChildObjectProperties(boundary);
    // Neither this nor the action below is added to objects, and the boundary goes to a member of
    // its own, which leaves one object.
    page.addChildObjectProperties(new VariableProperties());
    page.addChildObjectProperties(new ActionProperties());
    EXPECT_EQ(page.objects.size(), 1u);
    ASSERT_EQ(page.physicsWorldBoundary.get(), boundary);
    ASSERT_EQ(boundary->points.size(), 1u);
    EXPECT_EQ(boundary->points[0]->position, engine::Point(3, 4));
    EXPECT_EQ(boundary->points[0]->x, 3);
    EXPECT_EQ(boundary->points[0]->y, 4);
}

TEST(Records, NodeCopySharesTextsAndActionsAndOutlivesTheSource) {
    // Held by unique_ptr so that the source can be destroyed at a chosen point below.
    auto source = std::make_unique<NodeProperties>();
    source->filePath = PropertyText("piece.png");
    source->tag = 7;
    auto* action = new ActionProperties();
    source->addChildObjectProperties(action);

    NodeProperties copy(*source);
    EXPECT_EQ(copy.filePath.get(), source->filePath.get());
    ASSERT_EQ(copy.actions.size(), 1u);
    EXPECT_EQ(copy.actions[0], action);
    EXPECT_EQ(copy.tag, 7);
    // The count belongs to the object, not to its contents, so a copy starts with its own count of
    // one.
    EXPECT_EQ(copy.getReferenceCount(), 1u);

    // A copy given no actions leaves the source's list alone.
    NodeProperties shadow(*source);
    shadow.actions = ActionList();
    EXPECT_TRUE(shadow.actions.empty());
    EXPECT_EQ(source->actions.size(), 1u);

    // From here on the action lives only through the copy's list.
    source.reset();
    EXPECT_STREQ(copy.filePath, "piece.png");
    EXPECT_EQ(copy.actions[0], action);
}
