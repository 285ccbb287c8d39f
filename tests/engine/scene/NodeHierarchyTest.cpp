/*
 * Checks a node tree by what its nodes write to one log. The fixture's recording nodes append
 * "name:event" to a shared vector while the tests add, reorder, hide and remove children, so the
 * sequence of entries shows draw order and the order of enter and exit events. Later tests turn to
 * lifetime: reference counts under a parent, callbacks dropped on cleanup, and objects freed when
 * a pool is cleared or its thread ends. The fixture resets the engine context before each of its
 * tests.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Records enter/exit notifications and draws in one shared log.
class RecordingNode : public Node {
  public:
    // The log is a plain pointer, so it must outlive the node. Nodes held by locals of a test body
    // meet this, since they go before the fixture that owns the log.
    RecordingNode(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    void onEnter() override {
        // Recording comes before the base call, because the base passes the event on to the
        // children. Swapped, the children's entries would precede their parent's.
        record("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        // Here the base call comes first, so the whole subtree reports before this node does.
        Node::onExitTransitionDidStart();
        record("exiting");
    }
    void onExit() override {
        Node::onExit();
        record("exit");
    }
    void draw(Renderer*, const AffineTransform&) override { record("draw"); }

    bool parentRunningAtEnter = false;

  private:
    void record(const char* what) {
        m_log->push_back(m_name + ":" + what);
        // Sampled before this node's own base onEnter runs, so it tells whether the parent was
        // already marked as running when it passed the event down.
        if (std::string(what) == "enter") parentRunningAtEnter = getParent() && getParent()->isRunning();
    }
    std::string m_name;
    std::vector<std::string>* m_log;
};

class NodeHierarchyTest : public ::testing::Test {
  protected:
    void SetUp() override { EngineContext::reset(); }

    RefPtr<RecordingNode> make(const std::string& name) { return makeRef<RecordingNode>(name, &log); }

    std::vector<std::string> drawOrder(Node* root) {
        // Clearing first drops entries from earlier calls, so the result holds this visit alone.
        // The null renderer is enough because the overridden draw ignores its arguments.
        log.clear();
        root->visit(nullptr, AffineTransform::identity());
        return log;
    }

    std::vector<std::string> log;
};

TEST_F(NodeHierarchyTest, EqualZKeepsOrderOfArrivalAndNegativeZDrawsFirst) {
    auto root = make("root");
    auto a = make("a"), b = make("b"), c = make("c"), d = make("d"), e = make("e");
    root->addChild(a.get(), 1);
    root->addChild(b.get(), 0);
    root->addChild(c.get(), 1);
    root->addChild(d.get(), -1);
    root->addChild(e.get(), 0);
    // Negative z comes before the parent itself: d (-1), then root, then the zeros b and e as
    // added, then the ones a and c as added.
    EXPECT_EQ(drawOrder(root.get()),
              (std::vector<std::string>{"d:draw", "root:draw", "b:draw", "e:draw", "a:draw", "c:draw"}));

    // Reordering to the same z puts the child last among its equals.
    root->reorderChild(b.get(), 0);
    root->reorderChild(a.get(), -5);
    // a at -5 now goes below d at -1, and b, though its z is still 0, has moved behind e.
    EXPECT_EQ(drawOrder(root.get()),
              (std::vector<std::string>{"a:draw", "d:draw", "root:draw", "e:draw", "b:draw", "c:draw"}));
    EXPECT_EQ(a->getZOrder(), -5);
}

TEST_F(NodeHierarchyTest, InvisibleNodesHideTheirSubtree) {
    auto root = make("root");
    auto a = make("a"), b = make("b");
    root->addChild(a.get());
    a->addChild(b.get());
    a->setVisible(false);
    // b's own visible flag was never changed; it is missing because the visit stops at a.
    EXPECT_EQ(drawOrder(root.get()), (std::vector<std::string>{"root:draw"}));
}

TEST_F(NodeHierarchyTest, EnterGoesDownTheTreeAndExitComesBackUp) {
    auto root = make("root");
    auto a = make("a"), a1 = make("a1"), b = make("b");
    root->addChild(a.get());
    a->addChild(a1.get());
    root->addChild(b.get());

    root->onEnter();
    root->onEnterTransitionDidFinish();
    // Parents come first and siblings follow in child order. The second pass begins after the
    // first has covered the whole tree, so each node has entered before any node hears that the
    // transition finished.
    EXPECT_EQ(log, (std::vector<std::string>{"root:enter", "a:enter", "a1:enter", "b:enter", "root:entered",
                                             "a:entered", "a1:entered", "b:entered"}));
    EXPECT_TRUE(a1->isRunning());
    EXPECT_TRUE(a1->parentRunningAtEnter);

    log.clear();
    root->onExitTransitionDidStart();
    root->onExit();
    // Both passes are the mirror image: a1 before a, and root last.
    EXPECT_EQ(log, (std::vector<std::string>{"a1:exiting", "a:exiting", "b:exiting", "root:exiting",
                                             "a1:exit", "a:exit", "b:exit", "root:exit"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(root->isRunning());
}

TEST_F(NodeHierarchyTest, AddingToARunningParentEntersAndRemovingExits) {
    auto root = make("root");
    root->onEnter();
    log.clear();
    auto child = make("child");
    root->addChild(child.get());
    // A running parent passes on both enter events at once, so a child added late catches up with
    // its siblings.
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "child:entered"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    root->removeChild(child.get());
    EXPECT_EQ(log, (std::vector<std::string>{"child:exiting", "child:exit"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeHierarchyTest, ChildrenByTagAndRefusedAdds) {
    auto root = make("root");
    auto other = make("other");
    auto a = make("a"), b = make("b");
    root->addChild(a.get(), 0, 7);
    root->addChild(b.get(), 0, 7);
    // Both children carry tag 7, and the lookup returns the first in child order.
    EXPECT_EQ(root->getChildByTag(7), a.get());
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(make("x")->getTag(), Node::kInvalidTag);

    other->addChild(a.get()); // already has a parent: refused
    EXPECT_EQ(a->getParent(), root.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    root->addChild(root.get()); // own child: refused
    EXPECT_EQ(root->getChildrenCount(), 2u);

    // Removes one match, not both, which leaves b to be found under the same tag.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), b.get());
    b->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeHierarchyTest, RemovalWithCleanupStopsScheduledWorkOfTheSubtree) {
    auto root = make("root");
    auto child = make("child"), grandchild = make("grandchild");
    root->addChild(child.get());
    child->addChild(grandchild.get());
    root->onEnter();
    int calls = 0;
    // Scheduled once the tree is running; a callback of a node that is not running would stay
    // paused and the first count would be 0.
    grandchild->schedule([&](float) { ++calls; }, "tick");
    EngineContext::scheduler()->update(0.1f);
    EXPECT_EQ(calls, 1);

    // The second argument turns cleanup off: the subtree exits but keeps its callbacks, and adding
    // it back lets them run again, so calls goes from 1 to 2.
    root->removeChild(child.get(), false);
    root->addChild(child.get());
    EngineContext::scheduler()->update(0.1f);
    EXPECT_EQ(calls, 2) << "removal without cleanup keeps callbacks";

    // Cleanup is on by default here and reaches the grandchild, although only the child is removed
    // directly.
    root->removeAllChildren();
    EngineContext::scheduler()->update(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(grandchild->isScheduled("tick"));
}

TEST_F(NodeHierarchyTest, ParentOwnsChildrenAndForgetsThemOnRemoval) {
    auto root = make("root");
    Node* child = new Node();
    root->addChild(child);
    // The count goes from 1 at creation to 2 in addChild and back to 1 here.
    child->release(); // the parent's reference is the only one left
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // A second reference keeps the child alive when the root lets go of it, so its parent pointer
    // can still be read.
    RefPtr<Node> keep(child);
    root.reset();
    EXPECT_EQ(keep->getParent(), nullptr) << "a child that outlives its parent has no parent";
}

TEST(AutoreleaseTest, UnretainedObjectsAreFreedAtDrainAndRetainedOnesSurvive) {
    EngineContext::reset();
    struct Probe : Node {
        explicit Probe(int* deaths) : deaths(deaths) {}
        ~Probe() override { ++*deaths; }
        int* deaths;
    };
    int deaths = 0;
    AutoreleasePool pool;
    auto* lonely = new Probe(&deaths);
    lonely->autorelease();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    RefPtr<Node> holder(kept);
    auto* child = new Probe(&deaths);
    child->autorelease();
    holder->addChild(child);
    EXPECT_TRUE(pool.contains(lonely));

    // Drops one reference of each object in the pool: lonely falls to 0 and dies, while kept has
    // the holder's left and child its parent's.
    pool.clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // Frees kept, which in turn releases its child, so deaths goes from 1 to 3.
    holder.reset();
    EXPECT_EQ(deaths, 3);
}

TEST(AutoreleaseTest, AThreadsOwnPoolIsFreedWithWhatItHoldsWhenTheThreadEnds) {
    // Releasing the first probe autoreleases a second one while the pool is being freed.
    struct Probe : Ref {
        Probe(int* deaths, bool another) : deaths(deaths), another(another) {}
        ~Probe() override {
            ++*deaths;
            // The second probe is made with another set to false, which ends the chain after two
            // deaths.
            if (another) (new Probe(deaths, false))->autorelease();
        }
        int* deaths;
        bool another;
    };
    int deaths = 0;
    const AutoreleasePool* poolOfTheThread = nullptr;
    std::thread worker([&] {
        (new Probe(&deaths, true))->autorelease();
        // Only the address is kept for the comparison below; the pool is gone after the join and
        // must not be dereferenced.
        poolOfTheThread = &AutoreleasePool::current();
    });
    // The join returns once the thread has ended, so deaths is read without a race and after the
    // pool was freed.
    worker.join();
    EXPECT_EQ(deaths, 2);
    EXPECT_NE(poolOfTheThread, &AutoreleasePool::current()) << "each thread has a pool of its own";
}

} // namespace
