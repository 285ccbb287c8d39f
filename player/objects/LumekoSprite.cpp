#include "player/objects/LumekoSprite.h"

#include "engine/scene/Sprite.h"
#include "player/document/ActionList.h"
#include "player/document/ActionProperties.h"

#include <algorithm>

using namespace engine;

LumekoSprite::LumekoSprite() {
    setParentTag(-1);
    setHasBody(false);
}

LumekoSprite::~LumekoSprite() = default;

LumekoSprite* LumekoSprite::create() {
    auto* sprite = new LumekoSprite();
    sprite->autorelease();
    return sprite;
}

void LumekoSprite::setNode(Sprite* sprite) {
    m_sprite = sprite;
    LumekoObject::setNode(sprite);
}

void LumekoSprite::setActions(const ActionList& actions) {
    for (const auto& action : actions)
        m_actions.push_back(action.get());
}

bool LumekoSprite::hasSpecificAction(int actionType) const {
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [actionType](const ActionProperties* a) { return a->type == actionType; });
}

bool LumekoSprite::isRunableSpecificAction(int actionType) const {
    return getRuningSpecificActionProperties(actionType) != nullptr;
}

ActionProperties* LumekoSprite::getRuningSpecificActionProperties(int actionType) const {
    for (ActionProperties* a : m_actions)
        if (a->type == actionType && (a->localState == -1 || a->localState == state())) return a;
    return nullptr;
}

void LumekoSprite::pageDidAppear() {
    activateActionsWithTriggerType(TriggerPageAppeared);
}

bool LumekoSprite::hasTouchId(Touch* touch) const {
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void LumekoSprite::deleteTouchId(Touch* touch) {
    if (m_touches.empty()) return;
    if (touch == nullptr)
        m_touches.clear();
    else
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
    if (!m_touches.empty()) return;
    activateActionsWithInfo(TriggerLastTouchReleased, nullptr);
}

void LumekoSprite::activateSensorActionWithInfo(int trigger, int sensorTag) {
    bool waitsForSensor =
        std::any_of(m_actions.begin(), m_actions.end(),
                    [sensorTag](const ActionProperties* a) { return a->sensorId == sensorTag; });
    if (!waitsForSensor) return;
    m_isInsideSensor = (trigger == TriggerSensorEntered);
    activateActionsWithTriggerType(trigger);
}
