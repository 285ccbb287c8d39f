#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/SpriteFrame.h"
#include "player/document/ObjectLookup.h"

#include <map>
#include <vector>

namespace engine {
class Action;
class Node;
class Touch;
} // namespace engine

class ActionProperties;
class LumekoPage;

// The common part of everything on a page (sprites, sensors, the canvas, the media objects, the
// page itself and the book): the book's identity of the object (tag, parent, kind, layer, depth,
// state), the conversion of authored coordinates (top-left origin, y down, the picture's centre)
// into engine coordinates (bottom-left origin, y up, the anchor), and the bookkeeping of the
// actions running on it. The engine node is not owned: the scene graph holds it. GL thread only.
class LumekoObject : public engine::Ref, public ObjectLookup {
  public:
    LumekoObject();
    ~LumekoObject() override;

    // What action matching asks of an object: its state, its page, the page's objects by tag.
    int lookupState() const override { return state(); }
    ObjectLookup* lookupPage() override;
    ObjectLookup* lookupObjectWithTag(int tag) override;

    // --- identity -------------------------------------------------------------------------------
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // -1: no parent, the object sits directly in a page layer.
    int getParentTag() const { return m_parentTag; }
    void setParentTag(int tag) { m_parentTag = tag; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    int getZdepth() const { return m_zdepth; }
    void setZdepth(int z) { m_zdepth = z; }
    int getLayer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    // The tag of the sprite a puzzle piece was cut from; -1 for everything else.
    virtual int getOwnerTag() const { return -1; }

    float getBaseScaleX() const { return m_baseScaleX; }
    float getBaseScaleY() const { return m_baseScaleY; }
    bool needsBaseScale() const { return m_needsBaseScale; }

    // While set the anchor is always the centre, where the physics body is.
    bool hasBody() const { return m_hasBody; }
    void setHasBody(bool hasBody) { m_hasBody = hasBody; }
    float getJumpOffsetY() const { return m_jumpOffsetY; }
    void setJumpOffsetY(float offset) { m_jumpOffsetY = offset; }
    int getWaddleNum() const { return m_waddleNum; }
    void setWaddleNum(int count) { m_waddleNum = count; }
    float getBeforeWaddlAngle() const { return m_beforeWaddlAngle; }
    void setBeforeWaddlAngle(float angle) { m_beforeWaddlAngle = angle; }

    bool hasWaittingNumber() const { return m_hasWaittingNumber; }
    void setHasWaittingNumber(bool has) { m_hasWaittingNumber = has; }
    int getWaittingNumber() const { return m_waittingNumber; }
    void setWaittingNumber(int number) { m_waittingNumber = number; }

    // Sprite frames of the jigsaw pieces cut from this object, each retained.
    std::vector<engine::RefPtr<engine::SpriteFrame>>& pieceSpriteFrames() { return m_pieceSpriteFrames; }
    void delteAllPieceSpriteFrames();

    void setPage(LumekoPage* page) { m_page = page; }
    LumekoPage* getPage() const { return m_page; }
    virtual void pageDidAppear() {}
    virtual void pageWillDisappear() {}

    // --- virtual slots --------------------------------------------------------------------------
    virtual engine::Node* node() const { return m_node; }
    virtual void setNode(engine::Node* node) { m_node = node; }
    // The node the object's actions run on and are stopped on: its own node by default.
    virtual engine::Node* actionNode() const { return node(); }
    // `anchor` is measured from the top; keepInPlace moves the node so its picture stays put.
    virtual void setNodeAnchorPoint(engine::Point anchor, bool keepInPlace);
    // Re-applies the node's own anchor, leaving the node where it is; the argument is unused.
    virtual void setPositionByAnchor(engine::Point point);
    // The engine position for the authored point (the picture's centre from the top-left of the
    // window or of the parent picture). A parent tag naming no object is treated as no parent.
    virtual engine::Point convertToEngineCoord(engine::Point authored, bool flipAnchorY, int ownerTag);
    // An object without a picture takes every touch offered to it.
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool activateActionsWithTriggerType(int trigger);
    // True when at least one action was started; the base object has none.
    virtual bool activateActionsWithInfo(int trigger, engine::Touch* touch);
    virtual int state() const { return m_state; }
    virtual void setState(int state) { m_state = state; }
    // The engine position for an authored top-left corner of the scaled picture.
    virtual engine::Point convertToLeftTopCoord(engine::Point authored, bool flipAnchorY);
    // The position that keeps the picture in place when `anchor` was the anchor of the current
    // position and the node's anchor is now another one (rotation and scale included).
    virtual engine::Point convertToActionCoord(engine::Point anchor);

    engine::Point nodeAnchorPoint() const;
    void setLeftTopCoord(bool on) { m_leftTopCoord = on; }
    bool isLeftTopCoord() const { return m_leftTopCoord; }
    void setReverseCoordY(bool on) { m_reverseCoordY = on; }
    bool isReverseCoordY() const { return m_reverseCoordY; }

    // --- running actions ------------------------------------------------------------------------
    void runAction(engine::Action* action);
    // An entry already present for the same record is left unchanged.
    void addRunningAction(engine::Action* action, ActionProperties* properties);
    void removeRunningAction(ActionProperties* properties);
    bool hasActiveActions() const { return !m_runningActions.empty(); }
    bool isActionAlreadyActive(ActionProperties* properties) const;
    void stopAction(ActionProperties* properties);
    void didStopAction(ActionProperties* properties);
    // Stops only the first running action of that type (in the map's order).
    void stopActionsWithType(int actionType);
    // Stops every engine action on a running node, clears the records' running flags, stops the
    // sounds of sound actions, and empties the bookkeeping.
    void stopAllActions();
    // Drops the bookkeeping without touching the node or the records: for an object whose page
    // goes, when the node may have gone with the scene and the records with the book. A running
    // action holds its object and the bookkeeping holds the action, so neither would be freed.
    void forgetRunningActions();
    const std::map<ActionProperties*, engine::RefPtr<engine::Action>>& runningActions() const {
        return m_runningActions;
    }

  protected:
    // The unscaled picture size of a node: a sprite's texture rectangle, else its content size.
    static engine::Size pictureSize(const engine::Node* node);
    // The parent object named by the parent tag, or null (no parent, or none of that tag: logged).
    LumekoObject* findParent(int ownerTag) const;

  private:
    int m_tag = 0;
    int m_parentTag = -1;
    int m_type = -1;
    float m_baseScaleX = 1;
    float m_baseScaleY = 1;
    bool m_needsBaseScale = true;
    int m_zdepth = 0;
    int m_layer = 0;
    bool m_hasBody = false;
    float m_jumpOffsetY = 0;
    int m_waddleNum = 0;
    float m_beforeWaddlAngle = 0;
    engine::Node* m_node = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> m_pieceSpriteFrames;
    bool m_hasWaittingNumber = false;
    int m_waittingNumber = 0;
    bool m_leftTopCoord = false;
    bool m_reverseCoordY = true;
    int m_state = 1;
    LumekoPage* m_page = nullptr;
    // Ordered by the identity of the record, as the first-of-type stop relies on.
    std::map<ActionProperties*, engine::RefPtr<engine::Action>> m_runningActions;
};
