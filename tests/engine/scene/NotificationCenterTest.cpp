/*
 * Posts named notifications and checks from a log which observers were called and in what order.
 * An observer is registered under a target pointer and a name, and may be bound to one sender
 * object. The second test changes the list of observers from inside a post: removals count at
 * once, while additions wait for the next post.
 */
#include "engine/events/NotificationCenter.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(NotificationCenterTest, PostsReachObserversOfTheNameAndObject) {
    NotificationCenter center;
    EngineContext::reset();
    auto sender = makeRef<Node>();
    auto otherSender = makeRef<Node>();
    // Only the addresses of these variables matter, as identities for the observers.
    int t1 = 0, t2 = 0, t3 = 0;
    std::vector<std::string> log;
    center.addObserver(
        &t1, [&](Ref*) { log.push_back("any"); }, "event_come_to_background");
    center.addObserver(
        &t2, [&](Ref* o) { log.push_back(o == sender.get() ? "mine" : "?"); }, "event_come_to_background",
        sender.get());
    center.addObserver(
        &t3, [&](Ref*) { log.push_back("other name"); }, "event_come_to_foreground");
    // Target t1 already listens to this name, so this is refused and "duplicate" never shows up in
    // the log.
    center.addObserver(
        &t1, [&](Ref*) { log.push_back("duplicate"); }, "event_come_to_background");

    // The observer bound to sender stays silent, because the post comes from another object.
    center.postNotification("event_come_to_background", otherSender.get());
    EXPECT_EQ(log, (std::vector<std::string>{"any"}));
    log.clear();
    center.postNotification("event_come_to_background", sender.get());
    EXPECT_EQ(log, (std::vector<std::string>{"any", "mine"}));
    log.clear();
    // A post without an object reaches object-bound observers with their own object.
    center.postNotification("event_come_to_background");
    EXPECT_EQ(log, (std::vector<std::string>{"any", "mine"}));
}

TEST(NotificationCenterTest, ObserversRemovedWhilePostingAreNotCalled) {
    NotificationCenter center;
    int t1 = 0, t2 = 0, t3 = 0;
    std::vector<std::string> log;
    // The first observer removes itself and the third; the second adds a fourth, heard next time.
    center.addObserver(
        &t1,
        [&](Ref*) {
            log.push_back("1");
            center.removeObserver(&t1, "n");
            center.removeAllObservers(&t3);
        },
        "n");
    center.addObserver(
        &t2,
        [&](Ref*) {
            log.push_back("2");
            // The log's address serves as the fourth identity. The next post runs this line again,
            // and the repeated target and name add nothing.
            center.addObserver(
                &log, [&](Ref*) { log.push_back("4"); }, "n");
        },
        "n");
    center.addObserver(
        &t3, [&](Ref*) { log.push_back("3"); }, "n");
    center.postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    log.clear();
    center.postNotification("n");
    EXPECT_EQ(log, (std::vector<std::string>{"2", "4"}));
    // The return value is the number removed. The first and third went during the first post, so
    // only the observer registered under the log's address remains.
    EXPECT_EQ(center.removeAllObservers(&t2), 1u);
    EXPECT_EQ(center.getObserverCount(), 1u);
}

} // namespace
