/*
 * Feeds raw pointer events, as parallel arrays of ids and coordinates, into a TouchDispatcher and
 * checks which delegates hear of them, in what order and with what positions. Recording delegates
 * append to a log owned by the test, so comparing the log as a whole also catches extra, missing
 * or misordered calls. A delegate can run a hook from inside its callback, which is how
 * registration is changed in the middle of a dispatch. The accelerometer test at the end uses a
 * process-wide singleton and has to destroy it itself.
 */
#include "engine/input/TouchDispatcher.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every event as "name:phase:id@x,y" with GL locations.
class RecordingDelegate : public TouchDelegate {
  public:
    // The log is held by reference so that several delegates write into one sequence; it must
    // outlive them.
    RecordingDelegate(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}

    void touchesBegan(const std::vector<Touch*>& t) override { record("began", t); }
    void touchesMoved(const std::vector<Touch*>& t) override { record("moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { record("ended", t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { record("cancelled", t); }

    // Run at the end of every recorded call. An empty function is skipped.
    std::function<void()> onEvent;
    // Plain pointers from the latest call, not retained. Read them only while the touch is down,
    // or take a reference first.
    std::vector<Touch*> lastTouches;

  private:
    // One line per call, not per touch: two fingers in one call give "a:began:1@10,11:2@30,31".
    void record(const char* phase, const std::vector<Touch*>& touches) {
        std::string line = m_name + ":" + phase;
        for (Touch* t : touches) {
            // The casts cut off fractions, so logged tests use coordinates that stay whole after
            // conversion.
            const Point p = t->getLocation();
            line += ":" + std::to_string(t->getID()) + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                    std::to_string(static_cast<int>(p.y));
        }
        m_log.push_back(line);
        lastTouches = touches;
        // Comes after the line is stored, so a handler that removes its own delegate still leaves
        // its call in the log.
        if (onEvent) onEvent();
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Index i of the three vectors describes one finger. They must have equal lengths, because the
// helpers below pass only the size of ids as the count.
struct Event {
    std::vector<int> ids;
    std::vector<float> xs, ys;
};

Event one(int id, float x, float y) {
    return Event{{id}, {x}, {y}};
}

void begin(TouchDispatcher& d, const Event& e) {
    d.handleTouchesBegin(static_cast<int>(e.ids.size()), e.ids.data(), e.xs.data(), e.ys.data());
}
void move(TouchDispatcher& d, const Event& e) {
    d.handleTouchesMove(static_cast<int>(e.ids.size()), e.ids.data(), e.xs.data(), e.ys.data());
}
void end(TouchDispatcher& d, const Event& e) {
    d.handleTouchesEnd(static_cast<int>(e.ids.size()), e.ids.data(), e.xs.data(), e.ys.data());
}
void cancel(TouchDispatcher& d, const Event& e) {
    d.handleTouchesCancel(static_cast<int>(e.ids.size()), e.ids.data(), e.xs.data(), e.ys.data());
}

TEST(TouchDispatcher, DeliversByPriorityLowestFirstTiesInArrivalOrder) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log), b("b", log), c("c", log), d("d", log);
    TouchDispatcher dispatcher;
    // Ascending priority gives b (-1), d (0), then a and c, which tie at 5 and keep the order in
    // which they were added.
    dispatcher.addStandardDelegate(&a, 5);
    dispatcher.addStandardDelegate(&b, -1);
    dispatcher.addStandardDelegate(&c, 5);
    dispatcher.addStandardDelegate(&d, 0);
    begin(dispatcher, one(1, 10, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"b:began:1@10,20", "d:began:1@10,20", "a:began:1@10,20",
                                             "c:began:1@10,20"}));

    // Re-adding moves a delegate to its new priority instead of registering it twice.
    log.clear();
    // Moves a from 5 to -5, ahead of b at -1. A leftover first registration would show as a second
    // "a:ended" line after d.
    dispatcher.addStandardDelegate(&a, -5);
    end(dispatcher, one(1, 10, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"a:ended:1@10,20", "b:ended:1@10,20", "d:ended:1@10,20",
                                             "c:ended:1@10,20"}));
}

TEST(TouchDispatcher, ConvertsViewPointsAndKeepsStartAndPrevious) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log);
    TouchDispatcher dispatcher;
    // A 2x scale with a flipped y axis on a 1000 px high screen, as a GL view would give.
    dispatcher.setViewToGLConverter([](const Point& p) { return Point(p.x / 2, (1000 - p.y) / 2); });
    dispatcher.addStandardDelegate(&a, 0);

    begin(dispatcher, one(7, 100, 200));
    // With a single move, the previous and the start location are both still the point of the
    // down.
    move(dispatcher, one(7, 140, 260));
    ASSERT_EQ(a.lastTouches.size(), 1u);
    Touch* t = a.lastTouches[0];
    EXPECT_EQ(t->getLocationInView(), Point(140, 260));
    EXPECT_EQ(t->getPreviousLocationInView(), Point(100, 200));
    EXPECT_EQ(t->getStartLocationInView(), Point(100, 200));
    // The converter turns (140, 260) into (140 / 2, (1000 - 260) / 2) = (70, 370), and the down
    // point (100, 200) into (50, 400).
    EXPECT_EQ(t->getLocation(), Point(70, 370));
    EXPECT_EQ(t->getPreviousLocation(), Point(50, 400));
    EXPECT_EQ(t->getStartLocation(), Point(50, 400));
    // The delta is taken between GL locations: (70 - 50, 370 - 400). A finger going down the
    // screen has a negative y step.
    EXPECT_EQ(t->getDelta(), Point(20, -30));
}

TEST(TouchDispatcher, TwoFingersInOneEventAndIdBookkeeping) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);

    begin(dispatcher, Event{{1, 2}, {10, 30}, {11, 31}});
    EXPECT_EQ(dispatcher.activeTouchCount(), 2u);
    // A repeated down of id 2 counts as a move; the new id 3 is a began.
    begin(dispatcher, Event{{2, 3}, {32, 50}, {33, 51}});
    // Unknown ids are dropped from move / end / cancel; known ones still go through.
    move(dispatcher, Event{{9, 1}, {0, 12}, {0, 13}});
    // An event with no known id left makes no call at all, so neither this line nor the next one
    // shows in the log.
    end(dispatcher, one(42, 0, 0));
    cancel(dispatcher, one(43, 0, 0));
    end(dispatcher, Event{{1, 2}, {14, 34}, {15, 35}});
    cancel(dispatcher, one(3, 52, 53));
    // The ended ids may go down again as new touches.
    begin(dispatcher, one(1, 60, 61));

    // The second begin is split in two calls, and the began for id 3 comes before the moved for id
    // 2 although id 2 stands first in the event.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a:began:1@10,11:2@30,31",
                       "a:began:3@50,51",
                       "a:moved:2@32,33",
                       "a:moved:1@12,13",
                       "a:ended:1@14,15:2@34,35",
                       "a:cancelled:3@52,53",
                       "a:began:1@60,61",
                   }));
    ASSERT_EQ(a.lastTouches.size(), 1u);
    // A start of (60, 61) instead of (10, 11) shows that id 1 came back as a new touch and kept
    // nothing of its ended one.
    EXPECT_EQ(a.lastTouches[0]->getStartLocation(), Point(60, 61));
    EXPECT_EQ(dispatcher.activeTouchCount(), 1u);
}

TEST(TouchDispatcher, MalformedEventsAreIgnored) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);
    const int ids[] = {1};
    const float xs[] = {1};
    // Each of these calls breaks one precondition: no ids, no y values, a zero count, a negative
    // count.
    dispatcher.handleTouchesBegin(1, nullptr, xs, xs);
    dispatcher.handleTouchesBegin(1, ids, xs, nullptr);
    dispatcher.handleTouchesBegin(0, ids, xs, xs);
    dispatcher.handleTouchesBegin(-3, ids, xs, xs);
    cancel(dispatcher, one(5, 0, 0)); // cancel without a down
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);

    // Fingers beyond the limit are not followed.
    Event many;
    // Twelve ids in one event. The equality below needs a limit of no more than twelve.
    for (int i = 0; i < 12; ++i) {
        many.ids.push_back(i);
        many.xs.push_back(0);
        many.ys.push_back(0);
    }
    begin(dispatcher, many);
    // The event is cut at the limit, not refused as a whole.
    EXPECT_EQ(dispatcher.activeTouchCount(), TouchDispatcher::kMaxTouches);
}

TEST(TouchDispatcher, RemovalDuringDispatchSilencesTheRemovedAtOnce) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log), b("b", log), c("c", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);
    dispatcher.addStandardDelegate(&b, 1);
    dispatcher.addStandardDelegate(&c, 2);
    // a removes b (not yet called) and itself.
    a.onEvent = [&] {
        // b has priority 1 and would be next in this very event, so its silence must take effect
        // while the dispatcher is still going through its delegates.
        dispatcher.removeDelegate(&b);
        dispatcher.removeDelegate(&a);
    };
    begin(dispatcher, one(1, 0, 0));
    // c is still called exactly once: removing two entries ahead of it neither skips nor repeats
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began:1@0,0", "c:began:1@0,0"}));
    EXPECT_FALSE(dispatcher.hasDelegate(&a));
    EXPECT_FALSE(dispatcher.hasDelegate(&b));

    log.clear();
    end(dispatcher, one(1, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"c:ended:1@0,0"}));
}

TEST(TouchDispatcher, AddsDuringDispatchStartWithTheNextEvent) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log), b("b", log), c("c", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);
    a.onEvent = [&] {
        // b sorts before a and c after it. The place of c has not been reached yet, so it would
        // hear the current event if adds took effect at once.
        dispatcher.addStandardDelegate(&b, -1);
        dispatcher.addStandardDelegate(&c, 1);
        // Resetting the function from inside itself destroys the running lambda, so this stays its
        // last statement.
        a.onEvent = nullptr;
    };
    begin(dispatcher, one(1, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a:began:1@0,0"}));
    log.clear();
    move(dispatcher, one(1, 1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"b:moved:1@1,1", "a:moved:1@1,1", "c:moved:1@1,1"}));

    // Removing everything from a handler, then adding one back, leaves only the new one.
    RecordingDelegate d("d", log);
    b.onEvent = [&] {
        // a and c are still waiting for this move when they are removed, and d is added too late
        // for it. That leaves one line for each of the two moves.
        dispatcher.removeAllDelegates();
        dispatcher.addStandardDelegate(&d, 0);
        b.onEvent = nullptr;
    };
    log.clear();
    move(dispatcher, one(1, 2, 2));
    move(dispatcher, one(1, 3, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"b:moved:1@2,2", "d:moved:1@3,3"}));
}

TEST(TouchDispatcher, DisabledDispatchStillFollowsTouches) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);
    dispatcher.setDispatchEvents(false);
    // The began is swallowed but id 1 is recorded. Otherwise the later move would be dropped as an
    // unknown id.
    begin(dispatcher, one(1, 5, 5));
    EXPECT_TRUE(log.empty());
    dispatcher.setDispatchEvents(true);
    move(dispatcher, one(1, 6, 6));
    // No coordinates are passed here, so the cancelled touch reports its last position, (6, 6).
    dispatcher.cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"a:moved:1@6,6", "a:cancelled:1@6,6"}));
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST(TouchDispatcher, TouchOutlivesItsEndWhenRetained) {
    std::vector<std::string> log;
    RecordingDelegate a("a", log);
    TouchDispatcher dispatcher;
    dispatcher.addStandardDelegate(&a, 0);
    begin(dispatcher, one(1, 5, 5));
    // Taken while the finger is down, since the dispatcher gives up its own reference when the
    // touch ends.
    RefPtr<Touch> kept(a.lastTouches[0]);
    end(dispatcher, one(1, 8, 9));
    // Only the reference held here is left, and the touch has still received the position of the
    // end event.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getLocation(), Point(8, 9));
}

class RecordingAccelerometerDelegate : public AccelerometerDelegate {
  public:
    // Stores a copy of the reading, so it can be checked after the call has returned.
    void didAccelerate(const Acceleration& a) override { readings.push_back(a); }
    std::vector<Acceleration> readings;
};

TEST(Accelerometer, ForwardsReadingsToTheCurrentDelegateOnly) {
    Accelerometer* acc = Accelerometer::getInstance();
    RecordingAccelerometerDelegate first, second;
    acc->didAccelerate(1, 2, 3, 0.5); // nobody listens
    acc->setDelegate(&first);
    acc->didAccelerate(0.1, -0.2, 0.98, 1.0);
    acc->setDelegate(&second);
    acc->didAccelerate(1.6, 0, 0, 2.0);
    // Detaches the delegate before first and second go out of scope, as the singleton lives longer
    // than they do.
    acc->setDelegate(nullptr);
    acc->didAccelerate(9, 9, 9, 3.0);

    ASSERT_EQ(first.readings.size(), 1u);
    EXPECT_DOUBLE_EQ(first.readings[0].y, -0.2);
    EXPECT_DOUBLE_EQ(first.readings[0].timestamp, 1.0);
    ASSERT_EQ(second.readings.size(), 1u);
    EXPECT_DOUBLE_EQ(second.readings[0].x, 1.6);
    // The last reading is kept even when no delegate is set.
    EXPECT_DOUBLE_EQ(acc->getLastAcceleration().x, 9);
    // Drops the stored reading and the instance, so that a later test starts with a new one.
    Accelerometer::destroyInstance();
}

} // namespace
