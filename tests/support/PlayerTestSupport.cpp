#include "PlayerTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Sprite.h"
#include "player/book/BookManager.h"
#include "player/preview/PreviewProtocol.h"

#include <algorithm>

using namespace engine;

namespace {

// Test programs run side by side on one machine, with other people's: a test that starts the
// live preview listens on a free port of its own, never on the protocol's fixed one.
[[maybe_unused]] const bool g_previewOnFreePorts = [] {
    PreviewSettings settings;
    settings.listenPort = 0;
    PreviewProtocol::setDefaultSettings(settings);
    return true;
}();

} // namespace

void releasePlayerSingletons() {
    // As leaving the book does, the listener stops first (here its thread also ends).
    PreviewProtocol::destroyProtocol();
    BookManager::sharedBookManager()->closeBook();
    AutoreleasePool::current().clear();
}

void dressSprite(LumekoSprite* sprite, int tag, float width, float height, int type) {
    Sprite* node = Sprite::create();
    node->setTextureRect(Rect(0, 0, width, height));
    sprite->setNode(node);
    sprite->setTag(tag);
    sprite->setType(type);
}

Point sameInGL(const Point& p) {
    return p;
}

TriggerProbe* TriggerProbe::create(int tag, float width, float height, bool answer) {
    auto* probe = new TriggerProbe();
    probe->autorelease();
    dressSprite(probe, tag, width, height, 0);
    probe->answer = answer;
    return probe;
}

bool TriggerProbe::activateActionsWithInfo(int trigger, Touch*) {
    triggers.push_back(trigger);
    if (onActivate) onActivate(trigger);
    return answer;
}

int TriggerProbe::count(int trigger) const {
    return int(std::count(triggers.begin(), triggers.end(), trigger));
}
