/*
 * Sets up a page connected to the shared touch dispatcher, with sprites that log each trigger
 * offered to them. A test adds sprites, sends fingers through the dispatcher and reads the log to
 * see who was asked, in what order and where the walk stopped. The clock is virtual, so time
 * passes only when a test advances it.
 */
#include "InputTestSupport.h"

#include "engine/platform/Clock.h"
#include "jni/bridge/HostBackend.h"
#include "tests/support/OffscreenDirector.h"
#include "tests/support/PlayerTestSupport.h"

using namespace engine;

namespace {
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector();
} // namespace

RecordingSprite* RecordingSprite::create(int tag, OfferLog* log, float width, float height) {
    auto* sprite = new RecordingSprite();
    sprite->autorelease();
    dressSprite(sprite, tag, width, height, NodeTypeImage);
    sprite->m_log = log;
    return sprite;
}

// The offer is logged before the hook runs, so offers caused by the hook appear after it. reactsTo
// is read last, so a hook can still change the answer to the current offer.
bool RecordingSprite::activateActionsWithInfo(int trigger, Touch*) {
    if (m_log) m_log->emplace_back(getTag(), trigger);
    if (onOffer) onOffer(trigger);
    return reactsTo.count(trigger) != 0;
}

void InputTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, false, 2, 0, 2, 3));
    dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    dispatcher->removeAllObjects();
    dispatcher->removeAllObjectInMonitoringTouches();
    dispatcher->setCurrentPage(page.get());
}

// The dispatcher lets go of touches, sprites and page before the page is released, because it
// outlives this test's page and would otherwise carry them further.
void InputTest::TearDown() {
    for (const RefPtr<Touch>& touch : touches)
        dispatcher->touchStoppedMoving(touch.get());
    dispatcher->removeAllObjects();
    dispatcher->removeAllObjectInMonitoringTouches();
    dispatcher->setCurrentPage(nullptr);
    page = nullptr;
    releasePlayerSingletons();
    installHostBackend(nullptr);
}

RecordingSprite* InputTest::addSprite(int tag, Point at, int layer, int zdepth, float size) {
    RecordingSprite* sprite = RecordingSprite::create(tag, &log, size, size);
    sprite->setPage(page.get());
    // Layer and depth are set before the sprite is registered, since the sort below runs once per
    // added sprite and would miss later changes.
    sprite->setLayer(layer);
    sprite->setZdepth(zdepth);
    page->addObjectToPage(sprite, -1);
    sprite->node()->setPosition(at);
    dispatcher->addTargetedObject(sprite);
    dispatcher->sortTargetedObjects();
    return sprite;
}

ActionProperties* InputTest::record(int type, int trigger) {
    records.push_back(std::make_unique<ActionProperties>());
    ActionProperties* a = records.back().get();
    a->type = type;
    a->trigger = trigger;
    a->targetTag = -1;
    return a;
}

Touch* InputTest::newTouch(int id, Point at) {
    // The list keeps the touch alive for the whole test; the dispatcher learns of it only through
    // down().
    touches.push_back(makeRef<Touch>(id));
    touches.back()->setTouchStart(at, sameInGL);
    return touches.back().get();
}

// Changes the touch without telling the dispatcher; move() does both.
void InputTest::moveTo(Touch* touch, Point to) {
    touch->setTouchMove(to, sameInGL);
}

void InputTest::move(Touch* touch, Point to) {
    moveTo(touch, to);
    dispatcher->touchesMoved({touch});
}

std::vector<int> InputTest::offersTo(int tag) const {
    std::vector<int> result;
    // Repeated offers are kept: a log of (1, 5), (2, 5), (1, 5) gives 5, 5 for tag 1.
    for (const auto& [who, trigger] : log)
        if (who == tag) result.push_back(trigger);
    return result;
}

void InputTest::advance(double seconds) {
    Clock::shared().advance(seconds);
}
