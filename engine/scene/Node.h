#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;

// The base of everything in the scene graph: a transform relative to the parent, children sorted
// by local z order, enter / exit notifications, and the node's share of the frame (scheduled
// callbacks and running actions).
class Node : public Ref {
  public:
    // Tag of a node nobody tagged.
    static constexpr int kInvalidTag = -1;
    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = 0xffffffffu - 1;

    Node();
    ~Node() override;

    // Autoreleased, as the engine's constructors return them.
    static Node* create();

    // The scheduler and action manager new nodes use. Both come from the engine context, which the
    // director installs and tests may replace.
    static Scheduler* defaultScheduler();
    static ActionManager* defaultActionManager();

    // --- geometry -------------------------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    // Normalised: (0, 0) bottom-left of the content, (1, 1) top-right.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    // When set, the position names the node's bottom-left corner whatever the anchor (layers and
    // scenes work this way); rotation and scale still turn about the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    // Only meaningful while both axes agree; returns scale x.
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise. setRotation turns both rotation axes; apart they give a skewed turn.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotationX; }
    virtual void setRotationX(float degrees);
    virtual void setRotationY(float degrees);
    float getRotationX() const { return m_rotationX; }
    float getRotationY() const { return m_rotationY; }

    // Degrees.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }

    virtual void setVertexZ(float z) { m_vertexZ = z; }
    float getVertexZ() const { return m_vertexZ; }

    // How far flip actions have turned the node over on each axis: 1 (mod 4) is the picture as
    // drawn, 3 (mod 4) its mirror. Start at 1 and are changed only by flips.
    float getFlipPhaseX() const { return m_flipPhaseX; }
    float getFlipPhaseY() const { return m_flipPhaseY; }
    void setFlipPhaseX(float phase) { m_flipPhaseX = phase; }
    void setFlipPhaseY(float phase) { m_flipPhaseY = phase; }

    // --- appearance -----------------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times the parent's displayed opacity when the parent cascades its opacity.
    uint8_t getDisplayedOpacity() const;
    // When enabled, this node's opacity multiplies into its children's displayed opacity.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    // Own colour tinted by the parent's displayed colour when the parent cascades its colour.
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // --- identity -------------------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    // Not owned; whoever sets it keeps it alive.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    void setUserObject(Ref* object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    // --- hierarchy ------------------------------------------------------------------------------
    // Children sort by z; equal z keeps the order they were added (or last reordered) in. Adding a
    // child that already has a parent is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // cleanup stops the child's actions and scheduled callbacks (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // First child with the tag, or null.
    Node* getChildByTag(int tag) const;
    virtual void reorderChild(Node* child, int zOrder);
    // Sorts now if a child was added or reordered since the last sort; visit() calls it.
    virtual void sortAllChildren();

    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    int getZOrder() const { return m_zOrder; }
    // Sets the local z without resorting the parent; reorderChild is the way to move a child.
    void setZOrder(int zOrder);
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    // --- life cycle -----------------------------------------------------------------------------
    bool isRunning() const { return m_running; }
    // Enter marks this node running and resumes its callbacks and actions, then enters children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // Exit leaves children first, then pauses this node and marks it stopped.
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its whole subtree.
    virtual void cleanup();

    // --- transforms -----------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // As above, with node points measured from the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds of the transformed box).
    Rect getBoundingBox() const;

    // --- drawing --------------------------------------------------------------------------------
    // When visible: world = parentToWorld.concat(nodeToParent); children with z < 0, then draw(),
    // then the other children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld);

    // --- actions --------------------------------------------------------------------------------
    // Starts the action on this node (paused until the node is running). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return m_actionManager.get(); }

    // --- scheduling -----------------------------------------------------------------------------
    using ScheduleCallback = std::function<void(float)>;

    // update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Calls callback every interval seconds (0: every frame), repeat + 1 times in all (or forever),
    // the first time after delay. The key names it for unschedule; scheduling a key again only
    // changes its interval.
    void schedule(ScheduleCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(ScheduleCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Member-function forms: the member pointer itself is the key.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, selectorKey(selector), interval,
                 repeat, delay);
    }
    template <class T> void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <class T> bool isScheduled(void (T::*selector)(float)) const {
        return isScheduled(selectorKey(selector));
    }

    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return m_scheduler.get(); }

  protected:
    void markTransformDirty() { m_transformDirty = true; }

  private:
    template <class S> static std::string selectorKey(S selector) {
        std::string key("\x01member:");
        key.append(reinterpret_cast<const char*>(&selector), sizeof(selector));
        return key;
    }
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, size_t index, bool cleanup);

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotationX = 0, m_rotationY = 0;
    float m_skewX = 0, m_skewY = 0;
    float m_vertexZ = 0;
    float m_flipPhaseX = 1, m_flipPhaseY = 1;
    bool m_ignoreAnchorPointForPosition = false;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    bool m_cascadeColor = false;

    int m_tag = kInvalidTag;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;

    int m_zOrder = 0;
    uint64_t m_orderOfArrival = 0;
    Node* m_parent = nullptr; // not owned: the parent owns this node
    std::vector<RefPtr<Node>> m_children;
    bool m_reorderDirty = false;
    bool m_running = false;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    RefPtr<Scheduler> m_scheduler;
    RefPtr<ActionManager> m_actionManager;
};

} // namespace engine
