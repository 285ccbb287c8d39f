/*
 * Places an object's picture and keeps track of the actions running on it. Authored points go
 * through convertToEngineCoord, which works from the picture's centre or hands over to the
 * left-top variant; both measure height from the parent that findParent resolves, or from the
 * window. Starting an action on the node and registering it are separate calls, and stopAction
 * finds the engine action only through its registered entry, keyed by the property record.
 */
#include "player/objects/LumekoObject.h"

#include "engine/actions/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/media/SoundManager.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {
// Kept in double precision, as the conversions are specified with these exact constants.
constexpr double kThreePiOverTwo = 4.71238898038469;
constexpr double kPi = 3.14159265358979323846;

float windowHeight() {
    return Director::getInstance()->getWinSize().height;
}
} // namespace

LumekoObject::LumekoObject() = default;

LumekoObject::~LumekoObject() = default;

ObjectLookup* LumekoObject::lookupPage() {
    return m_page;
}

ObjectLookup* LumekoObject::lookupObjectWithTag(int tag) {
    return m_page ? static_cast<LumekoObject*>(m_page->objectWithTag(tag, -1)) : nullptr;
}

Size LumekoObject::pictureSize(const Node* node) {
    if (!node) return Size();
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) return sprite->getTextureRect().size;
    return node->getContentSize();
}

LumekoObject* LumekoObject::findParent(int ownerTag) const {
    if (m_parentTag == -1 || !m_page) return nullptr;
    LumekoObject* parent = m_page->objectWithTag(m_parentTag, ownerTag);
    // The page itself, or an object without a node, counts as no parent, so callers may use
    // parent->node() unchecked.
    if (!parent || parent == m_page || !parent->node()) {
        printDebugLogJNI("LumekoObject", ("parent " + std::to_string(m_parentTag) + " of object " +
                                          std::to_string(m_tag) + " not found; placed without parent")
                                             .c_str());
        return nullptr;
    }
    return parent;
}

void LumekoObject::delteAllPieceSpriteFrames() {
    m_pieceSpriteFrames.clear();
}

Point LumekoObject::nodeAnchorPoint() const {
    return m_node ? m_node->getAnchorPoint() : Point();
}

void LumekoObject::setNodeAnchorPoint(Point anchor, bool keepInPlace) {
    if (!m_node) return;
    // Read before the change: convertToActionCoord needs the anchor that the current position was
    // set for, while the node already carries the new one.
    Point old = m_node->getAnchorPoint();
    // Authored anchors count down from the top, so (0, 0), the top-left corner, becomes (0, 1) in
    // the engine.
    Point engineAnchor(anchor.x, 1.0f - anchor.y);
    if (m_hasBody) engineAnchor = Point(0.5f, 0.5f);
    m_node->setAnchorPoint(engineAnchor);
    if (keepInPlace) m_node->setPosition(convertToActionCoord(old));
}

// The scaled offset from the node's anchor to q becomes a length and an angle; without rotation
// the result is simply p - (dx, dy). An unscaled 100 x 50 picture at (200, 100) whose anchor went
// from (0.5, 0.5) to (0, 0) has dx 50 and dy 25, giving (150, 75). Adding the rotation turns that
// offset together with the picture.
Point LumekoObject::convertToActionCoord(Point q) {
    if (!m_node) return q;
    Point p = m_node->getPosition();
    Point a = m_node->getAnchorPoint();
    Size size = pictureSize(m_node);
    double dx = double(size.width) * m_node->getScaleX() * (q.x - a.x);
    double dy = double(size.height) * m_node->getScaleY() * (q.y - a.y);
    double d = std::sqrt(dx * dx + dy * dy);
    double theta = kThreePiOverTwo - std::atan2(dy, dx) + m_node->getRotation() * kPi / 180.0;
    return Point(float(p.x + std::sin(theta) * d), float(p.y + std::cos(theta) * d));
}

void LumekoObject::setPositionByAnchor(Point) {
    if (!m_node) return;
    m_node->setPosition(convertToActionCoord(m_node->getAnchorPoint()));
}

Point LumekoObject::convertToEngineCoord(Point p, bool flipAnchorY, int ownerTag) {
    if (!m_node) return p;
    // Captured once, ahead of the left-top branch that reads it, so later scaling of the node does
    // not shift authored positions.
    if (m_needsBaseScale) {
        m_baseScaleX = m_node->getScaleX();
        m_baseScaleY = m_node->getScaleY();
        m_needsBaseScale = false;
    }
    if (m_leftTopCoord) return convertToLeftTopCoord(p, flipAnchorY);

    LumekoObject* parent = findParent(ownerTag);
    if (m_reverseCoordY) {
        float height = parent ? pictureSize(parent->node()).height : windowHeight();
        p.y = height - p.y;
    } else if (parent) {
        // y upward: the authored point is relative to the parent's anchor.
        Point pa = parent->node()->getAnchorPoint();
        if (flipAnchorY) pa.y = 1.0f - pa.y;
        Size ps = pictureSize(parent->node());
        p.x += ps.width * pa.x;
        p.y += ps.height * pa.y;
    }
    // The authored point is the picture's centre; the engine position is its anchor.
    Point a = m_node->getAnchorPoint();
    Size size = pictureSize(m_node);
    // With y reversed, no parent and a window 768 high, authored (100, 200) is (100, 568) by now;
    // an 80 x 40 picture anchored at (0, 1) then goes to (60, 588), its top-left corner.
    p.x += size.width * (a.x - 0.5f);
    p.y += size.height * (a.y - 0.5f);
    return p;
}

Point LumekoObject::convertToLeftTopCoord(Point p, bool flipAnchorY) {
    if (!m_node) return p;
    Point a = m_node->getAnchorPoint();
    if (flipAnchorY) a.y = 1.0f - a.y;
    Size size = pictureSize(m_node);
    // Both size terms together add the base-scaled distance from the corner to the anchor. For
    // authored (10, 20), a 200 x 100 picture at base scale 0.5, a centred anchor and a height of
    // 768, x is 10 + 50 = 60 and y is 768 - 20 - 25 = 723.
    p.x = p.x + size.width * a.x - (1.0f - m_baseScaleX) * size.width * a.x;
    LumekoObject* parent = findParent(-1);
    float height = parent ? pictureSize(parent->node()).height : windowHeight();
    p.y = height - p.y - size.height * a.y + (1.0f - m_baseScaleY) * size.height * a.y;
    return p;
}

bool LumekoObject::containsTouchLocation(Touch*) {
    return true;
}

bool LumekoObject::activateActionsWithTriggerType(int trigger) {
    // Goes through the virtual call without a touch, so an override of activateActionsWithInfo
    // serves both entry points and must accept null.
    return activateActionsWithInfo(trigger, nullptr);
}

bool LumekoObject::activateActionsWithInfo(int, Touch*) {
    return false;
}

void LumekoObject::runAction(Action* action) {
    if (Node* node = actionNode(); node && action) node->runAction(action);
}

void LumekoObject::addRunningAction(Action* action, ActionProperties* properties) {
    m_runningActions.emplace(properties, RefPtr<Action>(action));
}

void LumekoObject::removeRunningAction(ActionProperties* properties) {
    m_runningActions.erase(properties);
}

bool LumekoObject::isActionAlreadyActive(ActionProperties* properties) const {
    return m_runningActions.count(properties) != 0;
}

void LumekoObject::stopAction(ActionProperties* properties) {
    auto it = m_runningActions.find(properties);
    Node* node = actionNode();
    if (it != m_runningActions.end() && node && it->second) node->stopAction(it->second.get());
    // Runs even when no entry or node was found, so the flag is still cleared; it comes last
    // because it erases the entry used above.
    didStopAction(properties);
}

void LumekoObject::didStopAction(ActionProperties* properties) {
    if (properties) properties->isRunning = false;
    m_runningActions.erase(properties);
}

void LumekoObject::stopActionsWithType(int actionType) {
    for (auto it = m_runningActions.begin(); it != m_runningActions.end(); ++it) {
        ActionProperties* properties = it->first;
        if (!properties || properties->type != actionType) continue;
        properties->isRunning = false;
        // Keeps the action alive past the erase, which drops the map's reference. The erase also
        // invalidates the iterator, so the loop must return instead of advancing.
        RefPtr<Action> action = it->second;
        m_runningActions.erase(it);
        if (Node* node = actionNode(); node && action) node->stopAction(action.get());
        return;
    }
}

void LumekoObject::forgetRunningActions() {
    m_runningActions.clear();
}

void LumekoObject::stopAllActions() {
    if (Node* node = actionNode(); node && node->isRunning()) node->stopAllActions();
    // Walk a copy: stopping a sound can reach code that changes the bookkeeping.
    auto entries = m_runningActions;
    for (auto& [properties, action] : entries) {
        if (!properties) continue;
        properties->isRunning = false;
        if (properties->type == ActionTypeSound && properties->soundId != -1) {
            SoundManager::sharedManager()->stopSoundOfAction(properties->soundId, properties->soundIsLong,
                                                             properties->soundPath);
            properties->soundId = -1;
        }
    }
    m_runningActions.clear();
}
