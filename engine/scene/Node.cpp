/*
 * Keeps a tree in which a parent holds its children by RefPtr, while a child points back with an
 * unretained pointer that is cleared when the link ends. Geometry setters store values and mark
 * the transform dirty; the matrix is rebuilt on the next read. Likewise, changes of child order
 * are only flagged, and the next visit sorts before it draws the subtree. Enter and exit
 * notifications spread down the tree and resume or pause callbacks and actions, so work set up on
 * a node that is not running waits until it enters. Cleanup drops that work.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr const char* kTag = "Node";

// Ties in z keep their order of arrival: every add and reorder takes the next number.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Lower z comes first, then the earlier arrival: with z 0 for arrivals 7 and 8 and z -1 for
// arrival 9, the order is 9, 7, 8.
bool childBefore(const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

} // namespace

// Either manager may be null, so each use below checks it first and the call then does nothing.
Node::Node() : m_scheduler(defaultScheduler()), m_actionManager(defaultActionManager()) {}

Node::~Node() {
    // Children may outlive this node (someone else retains them): they must not see a dead parent.
    for (auto& child : m_children)
        child->m_parent = nullptr;
    // Callbacks capture this node; the scheduler does not retain targets, so drop them here.
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
}

Node* Node::create() {
    Node* node = new Node();
    node->autorelease();
    return node;
}

Scheduler* Node::defaultScheduler() {
    return EngineContext::scheduler();
}
ActionManager* Node::defaultActionManager() {
    return EngineContext::actionManager();
}

// --- geometry -----------------------------------------------------------------------------------

void Node::setPosition(const Point& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    // The anchor in points depends on both the fraction and the size, so setContentSize recomputes
    // it too. A 200 by 100 node with anchor (0.5, 0.5) gets (100, 50).
    m_anchorPointInPoints = Point(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_anchorPointInPoints = Point(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    markTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotationX = m_rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationX(float degrees) {
    m_rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationY(float degrees) {
    m_rotationY = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    markTransformDirty();
}

// --- appearance ---------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    if (!m_parent || !m_parent->m_cascadeOpacity) return m_opacity;
    // The parent's value already includes its own ancestors, up to the first one that does not
    // cascade. The product is computed as int and the division rounds down: 128 under a parent
    // showing 128 gives 16384 / 255 = 64.
    return static_cast<uint8_t>(m_opacity * m_parent->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    Color3B p = m_parent->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(m_color.r * p.r / 255), static_cast<uint8_t>(m_color.g * p.g / 255),
                   static_cast<uint8_t>(m_color.b * p.b / 255));
}

// --- hierarchy ----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logLine(kTag, "addChild: null child ignored");
        return;
    }
    // A child has one parent at a time; to move it, remove it from the old one first. Passing
    // false for cleanup there keeps its actions and callbacks.
    if (child->m_parent) {
        logLine(kTag, "addChild: the child already has a parent; ignored");
        return;
    }
    if (child == this) {
        logLine(kTag, "addChild: a node cannot be its own child; ignored");
        return;
    }
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->m_parent = this;
    // The parent link is set before these calls, so the child's onEnter can already reach its
    // parent. Under a parent that is not running, the child gets its notifications later, when the
    // parent enters.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    m_reorderDirty = true;
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = nextOrderOfArrival();
    m_children.emplace_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive through its exit notifications even if this was the last reference.
    RefPtr<Node> keep(child);
    if (m_running) {
        // The parent link and the place in the list still stand during the exit notifications and
        // the cleanup, so overrides can use them.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // The exit notifications may have changed the children; find the child again.
    if (index >= m_children.size() || m_children[index].get() != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // A notification already took the child out of the list, so there is nothing left to
        // erase.
        if (it == m_children.end()) return;
        index = static_cast<size_t>(it - m_children.begin());
    }
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        logFormat(kTag, "removeChildByTag: no child with tag %d", tag);
    }
}

// The parent may hold the last reference, in which case this node is destroyed before the call
// returns; a caller must not touch it afterwards without a reference of its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The swap empties the list before any callback runs, so callbacks cannot disturb this loop,
    // and the local vector keeps the children alive. A child added by a callback goes into the new
    // list and stays.
    children.swap(m_children);
    for (auto& child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : m_children) {
        // When several children share a tag, the first in the current list order wins, and sorting
        // can change that order.
        if (child->m_tag == tag) return child.get();
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) {
        logLine(kTag, "reorderChild: not a child of this node; ignored");
        return;
    }
    m_reorderDirty = true;
    // The new arrival number puts the child after its siblings of equal z, even when its z stays
    // the same. setZOrder keeps the old number and with it the place among equals.
    child->m_orderOfArrival = nextOrderOfArrival();
    child->m_zOrder = zOrder;
}

void Node::setZOrder(int zOrder) {
    m_zOrder = zOrder;
    if (m_parent) m_parent->m_reorderDirty = true;
}

void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), childBefore);
    m_reorderDirty = false;
}

// --- life cycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk: a child added by a sibling's onEnter is not in the snapshot, and
    // addChild enters it only when this flag is already true.
    m_running = true;
    resumeSchedulerAndActions();
    // A child's onEnter may add or remove siblings: walk a snapshot.
    auto children = m_children;
    for (auto& child : children) {
        // A child that an earlier sibling removed is still in the snapshot but no longer belongs
        // here, so it is skipped.
        if (child->m_parent == this) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_parent == this) child->onExit();
    }
    pauseSchedulerAndActions();
    // Cleared last, so a child removed during the walk still gets its exit notifications from
    // detachChild.
    m_running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    auto children = m_children;
    for (auto& child : children)
        child->cleanup();
}

// --- transforms ---------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    float x = m_position.x;
    float y = m_position.y;
    const Point& anchor = m_anchorPointInPoints;
    // The position then places the lower-left corner instead of the anchor; the turn and the scale
    // below still go about the anchor.
    if (m_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees: the engine's y axis points up, so the angle goes in negated.
    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (m_rotationX != 0 || m_rotationY != 0) {
        float radiansX = -m_rotationX * kDegreesToRadians;
        float radiansY = -m_rotationY * kDegreesToRadians;
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(radiansY);
    }
    bool skewed = m_skewX != 0 || m_skewY != 0;
    // Example without rotation: position (100, 100), anchor (50, 50) and scale 2 give a
    // translation of 100 - 50 * 2 = 0 on both axes, so the anchor point lands on 100 again.
    if (!skewed && (anchor.x != 0 || anchor.y != 0)) {
        // Turn and scale about the anchor: fold the anchor offset into the translation.
        x += cy * -anchor.x * m_scaleX + -sx * -anchor.y * m_scaleY;
        y += sy * -anchor.x * m_scaleX + cx * -anchor.y * m_scaleY;
    }
    // The Y angle turns the node's x axis and the X angle its y axis. Equal angles give a plain
    // rotation, different ones slant the node.
    AffineTransform t{cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y};
    if (skewed) {
        AffineTransform skew{
            1.0f, std::tan(m_skewY * kDegreesToRadians), std::tan(m_skewX * kDegreesToRadians), 1.0f, 0.0f,
            0.0f};
        t = t.concat(skew);
        // The argument of concat acts on a point first. The anchor offset must therefore be joined
        // last, so that points are shifted before the skew and the anchor stays fixed under it.
        if (anchor.x != 0 || anchor.y != 0) t = t.concat(AffineTransform{1, 0, 0, 1, -anchor.x, -anchor.y});
    }
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, since its transform applies after those of the nodes below
    // it.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // Measured from the anchor: for a 100 by 40 node anchored at its middle, the world position of
    // its lower-left corner gives (-50, -20).
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

// The upright box in the parent's space around the four transformed corners; children are not
// counted. A 100 by 40 node turned by 90 degrees gives a box 40 wide and 100 high.
Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    const Point corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, as the children are visited only from here.
    if (!m_visible) return;
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Must come before the walk: the first loop stops at the first child with z 0 or more and
    // relies on sorted order.
    sortAllChildren();
    // Indexed walk: a draw that removes a sibling must not invalidate the loop.
    size_t i = 0;
    // Children with negative z are drawn before the node and so lie behind it; the rest follow and
    // cover it.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        RefPtr<Node> child = m_children[i];
        child->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_children.size(); ++i) {
        RefPtr<Node> child = m_children[i];
        child->visit(renderer, world);
    }
}

void Node::draw(Renderer*, const AffineTransform&) {}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logLine(kTag, "runAction: null action ignored");
        return nullptr;
    }
    if (!m_actionManager) return nullptr;
    // An action given to a node that is not running is added paused; onEnter resumes it.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    if (m_actionManager) m_actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (m_actionManager && action) m_actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (m_actionManager) m_actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return m_actionManager ? m_actionManager->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return m_actionManager ? m_actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == m_actionManager.get()) return;
    // Must run before the switch, because later calls reach only the new manager and could not
    // stop actions left in the old one.
    stopAllActions();
    m_actionManager = manager;
}

// --- scheduling ---------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    if (!m_scheduler) return;
    // The callback holds a plain pointer to this node, which is valid only because the destructor
    // unschedules the target.
    m_scheduler->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(ScheduleCallback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    if (!m_scheduler || !callback) return;
    m_scheduler->schedule(std::move(callback), this, key, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(ScheduleCallback callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (m_scheduler) m_scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return m_scheduler && m_scheduler->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (m_scheduler) m_scheduler->pauseTarget(this);
    if (m_actionManager) m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (m_scheduler) m_scheduler->resumeTarget(this);
    if (m_actionManager) m_actionManager->resumeTarget(this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_scheduler.get()) return;
    // As with the action manager, callbacks are dropped while the old scheduler is still at hand.
    // They are not carried over, so the caller has to schedule them again.
    unscheduleAllSelectors();
    m_scheduler = scheduler;
}

} // namespace engine
