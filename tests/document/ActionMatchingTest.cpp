/*
 * Checks when an action may run: its owner and its target must be in the states it names, and the
 * raised trigger must fit. Small fakes implement ObjectLookup, so ActionProperties can ask for an
 * object's state, its page and other objects by tag without a real scene. Scene links a page with
 * two objects, and the tables vary their states against the action's tags and states.
 */
#include "player/document/ActionProperties.h"
#include "player/document/ObjectLookup.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A page with a few elements, each with a state.
struct FakePage;

// Its two lookups are defined further down because they need the complete FakePage. Without a page
// both give null.
struct FakeObject : ObjectLookup {
    int state = 1;
    FakePage* page = nullptr;
    int lookupState() const override { return state; }
    ObjectLookup* lookupPage() override;
    ObjectLookup* lookupObjectWithTag(int tag) override;
};

// A page is an object with a state of its own and is its own page; the inherited page pointer
// stays null.
struct FakePage : FakeObject {
    std::map<int, FakeObject*> objects;
    ObjectLookup* lookupPage() override { return this; }
    ObjectLookup* lookupObjectWithTag(int tag) override {
        // Tag -1 asked of the page gives the page. An owner forwards its lookups here, so an
        // action's targetTag of -1, which means the owner, cannot be resolved by this lookup.
        if (tag == -1) return this;
        auto it = objects.find(tag);
        return it == objects.end() ? nullptr : it->second;
    }
};

ObjectLookup* FakeObject::lookupPage() {
    return page;
}
ObjectLookup* FakeObject::lookupObjectWithTag(int tag) {
    return page ? page->lookupObjectWithTag(tag) : nullptr;
}

// The members point at each other, so a copy would still refer to the original's objects. The
// owner has tag 10 and the other object tag 20.
struct Scene {
    FakePage page;
    FakeObject owner, other;
    Scene() {
        page.state = 5;
        owner.page = other.page = &page;
        page.objects[10] = &owner;
        page.objects[20] = &other;
    }
};

ActionProperties action(int targetTag, int localState, int targetState) {
    ActionProperties a;
    a.targetTag = targetTag;
    a.localState = localState;
    a.targetState = targetState;
    return a;
}

} // namespace

// A state of -1 accepts any state, and a targetTag of -2 means the page. With {20, 3, 7, 2, 7} the
// target is in state 7 as asked but the owner is in 2 instead of 3, so there is no match: both
// have to hold.
TEST(ActionMatching, StatesOfOwnerAndTarget) {
    struct Case {
        int targetTag, localState, targetState, ownerState, otherState;
        bool expected;
    } cases[] = {
        {-1, -1, -1, 1, 1, true}, {-1, 2, -1, 2, 1, true},
        {-1, 2, -1, 3, 1, false}, // matches only while the owner is in state 2
        {-1, -1, 4, 4, 1, true},  // the owner is its own target
        {-1, -1, 4, 3, 1, false}, {20, -1, 7, 1, 7, true},
        {20, -1, 7, 1, 6, false}, {20, 3, 7, 2, 7, false},
        {20, 3, 7, 3, 7, true},   {-2, -1, 5, 1, 1, true},   // the page's state is 5
        {-2, -1, 6, 1, 1, false}, {99, -1, -1, 1, 1, false}, // a target that is not on the page never matches
    };
    for (const Case& c : cases) {
        Scene s;
        s.owner.state = c.ownerState;
        s.other.state = c.otherState;
        const ActionProperties a = action(c.targetTag, c.localState, c.targetState);
        EXPECT_EQ(a.areStatesMatched(&s.owner), c.expected)
            << "target " << c.targetTag << " local " << c.localState << " targetState " << c.targetState;
    }
}

// Both states are -1 here, so the two failures come from the missing target and not from a state.
TEST(ActionMatching, OwnerWithoutPageHasOnlyItselfAsTarget) {
    FakeObject lone;
    EXPECT_TRUE(action(-1, -1, -1).areStatesMatched(&lone));
    EXPECT_FALSE(action(-2, -1, -1).areStatesMatched(&lone));
    EXPECT_FALSE(action(3, -1, -1).areStatesMatched(&lone));
}

// A trigger matches when it equals the raised one, as 30 and 30 or 0 and 0. The two drag types
// also accept a raised 1 whatever their own trigger is, as 45 with 1; a move or a spring with
// trigger 0 does not.
TEST(ActionMatching, Triggers) {
    struct Case {
        int type, trigger, raised;
        bool expected;
    } cases[] = {
        {ActionTypeMove, 30, 30, true},          {ActionTypeMove, 30, 0, false},
        {ActionTypeMove, 0, 1, false},           {ActionTypeDrag, 0, 1, true},
        {ActionTypeConstraintDrag, 45, 1, true}, {ActionTypeDrag, 0, 0, true},
        {ActionTypeDrag, 0, 2, false},           {ActionTypeSpring, 0, 1, false},
    };
    for (const Case& c : cases) {
        ActionProperties a;
        a.type = c.type;
        a.trigger = c.trigger;
        EXPECT_EQ(a.isTriggerMatchedforObject(c.raised, nullptr), c.expected)
            << "type " << c.type << " trigger " << c.trigger << " raised " << c.raised;
    }
}

TEST(ActionMatching, StatesAndTriggerBothRequired) {
    Scene s;
    ActionProperties a = action(-1, 2, -1);
    a.trigger = 30;
    // No owner means no match, even though the trigger fits.
    EXPECT_FALSE(a.areStatesAndTriggerMatched(nullptr, 30));
    s.owner.state = 2;
    EXPECT_TRUE(a.areStatesAndTriggerMatched(&s.owner, 30));
    EXPECT_FALSE(a.areStatesAndTriggerMatched(&s.owner, 0));
    // Back in state 1 the same trigger 30 fails, so the states are read anew at each call.
    s.owner.state = 1;
    EXPECT_FALSE(a.areStatesAndTriggerMatched(&s.owner, 30));
}
