#include "player/input/LumekoTouchDispatcher.h"

#include "player/objects/LumekoObject.h"

#include <algorithm>

using namespace engine;

LumekoTouchDispatcher* LumekoTouchDispatcher::sharedDispatcher() {
    static LumekoTouchDispatcher* instance = new LumekoTouchDispatcher();
    return instance;
}

void LumekoTouchDispatcher::addTarget(LumekoObject* object) {
    if (object) m_targets.emplace_back(object);
}

void LumekoTouchDispatcher::removeAllTargets() {
    m_targets.clear();
}

void LumekoTouchDispatcher::sortTargets() {
    std::stable_sort(m_targets.begin(), m_targets.end(),
                     [](const RefPtr<LumekoObject>& a, const RefPtr<LumekoObject>& b) {
                         if (a->getLayer() != b->getLayer()) return a->getLayer() > b->getLayer();
                         return a->getZdepth() > b->getZdepth();
                     });
}
