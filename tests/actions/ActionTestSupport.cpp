/*
 * Implements the fixture that lets action tests run without a real main loop. SetUp installs the
 * recording host, the virtual clock, a page and a trace sink; tests then create records, fire them
 * through the action factory and step the scheduler by hand. Trace events are flattened into
 * structs stamped with the current frame number. TearDown undoes all this in an order that lets
 * actions stop while the page, the records and the host still exist.
 */
#include "ActionTestSupport.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoAction.h"
#include "tests/support/OffscreenDirector.h"
#include "tests/support/PlayerTestSupport.h"

#include <cmath>

using namespace engine;

namespace {
// Initialised before main() runs, so the director's environment exists when the tests start;
// nothing reads the pointer.
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector();

// A missing field and one of another type both give 0, so a test can't tell them from a traced 0.
long long intField(const std::vector<TraceHook::Field>& fields, const char* key) {
    for (const auto& f : fields)
        if (f.key == key && std::holds_alternative<long long>(f.value)) return std::get<long long>(f.value);
    return 0;
}

std::string textField(const std::vector<TraceHook::Field>& fields, const char* key) {
    for (const auto& f : fields)
        if (f.key == key && std::holds_alternative<std::string>(f.value))
            return std::get<std::string>(f.value);
    return "";
}
} // namespace

ScriptedSprite* ScriptedSprite::create(int tag, float width, float height) {
    auto* sprite = new ScriptedSprite();
    sprite->autorelease();
    dressSprite(sprite, tag, width, height, NodeTypeImage);
    return sprite;
}

bool ScriptedSprite::activateActionsWithInfo(int trigger, engine::Touch* touch) {
    offered.push_back(trigger);
    std::vector<RefPtr<LumekoAction>> built;
    // All matches are gathered before the first run(), so an action that changes the state on
    // starting can't alter which later records match. The RefPtrs keep the built actions alive
    // while earlier ones run.
    const std::vector<ActionProperties*> actions = getActions();
    for (ActionProperties* a : actions) {
        if (!a->areStatesAndTriggerMatched(this, trigger)) continue;
        if (LumekoAction* action = ActionFactory::actionFromObject(this, a, touch))
            built.emplace_back(action);
    }
    for (auto& action : built)
        action->run();
    return !built.empty();
}

void ActionTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    page = RefPtr<LumekoPage>::adopt(new LumekoPage(1, false, 2, 0, 2, 3));
    // Entered by hand, as the page is not put into a scene here; TearDown makes the matching
    // onExit() call.
    page->getRootLayer()->onEnter();
    TraceHook::setSink([this](const std::string& name, const std::vector<TraceHook::Field>& fields) {
        TracedEvent e;
        e.name = name;
        e.phase = textField(fields, "phase");
        e.reason = textField(fields, "reason");
        e.owner = intField(fields, "owner");
        e.target = intField(fields, "target");
        e.type = intField(fields, "type");
        e.tag = intField(fields, "tag");
        e.from = intField(fields, "from");
        e.to = intField(fields, "to");
        e.frame = frameCount;
        trace.push_back(e);
    });
}

void ActionTest::TearDown() {
    // The sink captures this fixture, so it goes first; what the stops below trace is not recorded
    // either.
    TraceHook::setSink({});
    if (page) {
        if (const auto* all = page->objectList(LumekoPage::kAllObjects)) {
            for (const auto& object : *all)
                object->stopAllActions();
        }
        page->getRootLayer()->onExit();
    }
    // Nothing of this test may run on into the next one: its objects are about to go.
    EngineContext::actionManager()->removeAllActions();
    // The page and the singletons go while the host is still installed. The host is a member of
    // the fixture, so its pointer must be withdrawn before the fixture dies.
    page = nullptr;
    releasePlayerSingletons();
    installHostBackend(nullptr);
}

void ActionTest::place(LumekoSprite* sprite, float x, float y) {
    sprite->setPage(page.get());
    sprite->setLayer(0);
    page->addObjectToPage(sprite, -1);
    sprite->node()->setPosition(Point(x, y));
}

ScriptedSprite* ActionTest::addSprite(int tag, float x, float y) {
    ScriptedSprite* sprite = ScriptedSprite::create(tag, 40, 40);
    place(sprite, x, y);
    return sprite;
}

LumekoSprite* ActionTest::addPageSprite(int tag, float x, float y) {
    LumekoSprite* sprite = LumekoSprite::create();
    dressSprite(sprite, tag, 40, 40, NodeTypeImage);
    place(sprite, x, y);
    return sprite;
}

ActionProperties* ActionTest::record(int type, int trigger, int targetTag) {
    // Records are allocated one by one, so pointers handed out stay valid when the vector grows.
    records.push_back(std::make_unique<ActionProperties>());
    ActionProperties* a = records.back().get();
    a->type = type;
    a->trigger = trigger;
    a->targetTag = targetTag;
    a->duration = 1;
    return a;
}

LumekoAction* ActionTest::fire(LumekoObject* spawner, ActionProperties* r) {
    LumekoAction* action = ActionFactory::actionFromObject(spawner, r, nullptr);
    if (action) action->run();
    return action;
}

void ActionTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Counted before the update, so events of the first step carry frame 1 and those traced
        // before any step carry 0. The pool is cleared after each step, which frees autoreleased
        // objects that nothing else holds.
        ++frameCount;
        EngineContext::scheduler()->update(kFrame);
        AutoreleasePool::current().clear();
    }
}

void ActionTest::play(float s) {
    // For 0.1 s the quotient is about 6, so 1 + 6 = 7 frames run. Taking off 0.001 keeps a float
    // quotient slightly above 6 from being rounded up to 7.
    frames(1 + static_cast<int>(std::ceil(s / kFrame - 1e-3f)));
}

std::vector<TracedEvent> ActionTest::events(const std::string& name) const {
    std::vector<TracedEvent> out;
    for (const auto& e : trace)
        if (e.name == name) out.push_back(e);
    return out;
}
