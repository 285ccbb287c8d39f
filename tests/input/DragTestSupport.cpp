/*
 * Builds the page, probe sprite, drag records and fingers for tests that call the dragger
 * directly, without a dispatcher. A test makes a record, presses a finger and then drags: the
 * touch gets its new point first, and one activation turns that step into sprite movement. Records
 * and touches stay owned by the fixture.
 */
#include "DragTestSupport.h"

#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "tests/support/OffscreenDirector.h"

using namespace engine;

namespace {
// Nothing reads this pointer; initialising it is what adds the director, before any test runs.
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector();
} // namespace

void DragTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    page = RefPtr<LumekoPage>::adopt(new LumekoPage(0, false, 2, 0, 2, 1));
    sprite = addSprite(1, Point(200, 300));
}

// The sprite is a plain pointer, so its touches are cleared while the page still exists; the host
// backend goes last, after the page and the singletons.
void DragTest::TearDown() {
    sprite->getTouches().clear();
    page = nullptr;
    releasePlayerSingletons();
    installHostBackend(nullptr);
}

ActionProperties* DragTest::dragRecord(int restrictedType) {
    records.push_back(std::make_unique<ActionProperties>());
    ActionProperties* a = records.back().get();
    a->type = ActionTypeDrag;
    a->trigger = 45;
    a->targetTag = -1;
    a->restrictedType = restrictedType;
    sprite->getActions().push_back(a);
    return a;
}

ActionProperties* DragTest::areaRecord(int restrictedType, float margin) {
    ActionProperties* a = dragRecord(restrictedType);
    // For the 50 x 50 probe this keeps the centre's x within 125 to 275, before the margin is
    // added.
    a->constraintMin = Point(100, 100);
    a->constraintMax = Point(300, 300);
    a->breakBounceRangeX = margin;
    a->breakBounceRangeY = margin;
    a->bounceBackSpeed = 5;
    return a;
}

DragProbe* DragTest::addSprite(int tag, Point position) {
    DragProbe* probe = DragProbe::create(tag, 50, 50, false);
    probe->setPage(page.get());
    page->addObjectToPage(probe, -1);
    probe->node()->setPosition(position);
    return probe;
}

Touch* DragTest::press(Point at, bool hold) {
    touches.push_back(makeRef<Touch>(int(touches.size())));
    Touch* touch = touches.back().get();
    touch->setTouchStart(at, sameInGL);
    if (hold) sprite->getTouches().push_back(touch);
    return touch;
}

void DragTest::moveTouch(Touch* touch, Point to) {
    touch->setTouchMove(to, sameInGL);
}

void DragTest::activate(int trigger, ActionProperties* action, Touch* touch) {
    // The dragger expects its step between these two calls, so a test should not call
    // activateDragActionWithInfo alone.
    dragger().startDragging();
    dragger().activateDragActionWithInfo(trigger, action, touch);
    dragger().endDragging(action);
}

void DragTest::dragTo(Touch* touch, Point to, ActionProperties* action) {
    moveTouch(touch, to);
    activate(1, action, touch);
}

Point DragTest::position() const {
    return sprite->node()->getPosition();
}
