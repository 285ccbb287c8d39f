#pragma once

#include "engine/base/RefPtr.h"
#include "player/objects/LumekoObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class Touch;
} // namespace engine

class b2Body;
class ActionList;
class LumekoAction;
class SpriteDragger;
struct SpritePuzzleState;

// The page object with a picture: image and animated sprites and texts (a text's label is its
// picture). It answers whether a touch hits it (optionally pixel-exact against the transparent
// parts of the picture), decides which of its actions a trigger starts, holds the touches that
// landed on it and hands drag records to its dragger. GL thread only.
class LumekoSprite : public LumekoObject {
  public:
    LumekoSprite();
    ~LumekoSprite() override;

    // Autoreleased, as the node factory hands objects to the page.
    static LumekoSprite* create();

    using LumekoObject::setNode;
    // Stores the picture and makes it the base node.
    virtual void setNode(engine::Sprite* sprite);
    engine::Sprite* getSprite() const { return m_sprite; }

    const std::string& getFileName() const { return m_fileName; }
    void setFileName(const char* name) { m_fileName = name ? name : ""; }
    bool getPixelHitTest() const { return m_pixelHitTest; }
    void setPixelHitTest(bool on) { m_pixelHitTest = on; }
    engine::Point getLocation() const { return m_location; }
    void setLocation(engine::Point location) { m_location = location; }
    engine::Point getAnchor() const { return m_anchor; }
    void setAnchor(engine::Point anchor) { m_anchor = anchor; }
    int getOwnerTag() const override { return m_ownerTag; }
    void setOwnerTag(int tag) { m_ownerTag = tag; }
    // Frame grid of an animated sprite sheet (0 columns: a single picture).
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    void setFrameGrid(int columns, int rows) {
        m_columns = columns;
        m_rows = rows;
    }

    // --- hit testing ----------------------------------------------------------------------------
    // False for a hidden or fully transparent sprite and outside the picture's rectangle (its
    // edges are inside); with pixelHitTest also on pixels whose alpha is 0.
    bool containsTouchLocation(engine::Touch* touch) override;
    // The point is in the picture's own space (bottom-left origin). The first call renders the
    // sprite once off-screen to learn its alpha; later picture changes are not seen. False for
    // pictures without alpha and for points off the map.
    bool isPixelTransparentAt(engine::Point p);
    // The touch as a fraction of the scaled picture, from its bottom-left corner.
    engine::Point convertTouchToAnchor(engine::Touch* touch) const;
    // The same fraction of this picture, in world coordinates.
    engine::Point convertAchorToWorldLocation(engine::Point anchor) const;

    // --- actions --------------------------------------------------------------------------------
    // Appends every action of the list (not owned: the element record owns them).
    void setActions(const ActionList& actions);
    std::vector<ActionProperties*>& getActions() { return m_actions; }
    const std::vector<ActionProperties*>& getActions() const { return m_actions; }
    bool hasSpecificAction(int actionType) const;
    // Some action of that type may run in the sprite's current state.
    bool isRunableSpecificAction(int actionType) const;
    ActionProperties* getRuningSpecificActionProperties(int actionType) const;

    bool activateActionsWithTriggerType(int trigger) override;
    // Starts every action whose trigger and states match (moves first); drag records go to the
    // dragger and never count. True when at least one action was handed to the action factory.
    bool activateActionsWithInfo(int trigger, engine::Touch* touch) override;
    // Starts the runners in order; all of one trigger were built before the first starts.
    void runActions(const std::vector<engine::RefPtr<LumekoAction>>& actions);

    // --- dragging -------------------------------------------------------------------------------
    SpriteDragger& dragger() { return *m_dragger; }
    const SpriteDragger& dragger() const { return *m_dragger; }
    // The way back into the drag record's area from where the sprite stands now.
    void setOverArea(ActionProperties* action);
    // One frame of the glide of a released dragged sprite (the page scene's tick).
    virtual void glideStep(float dt);

    // Fires the page-appeared trigger.
    void pageDidAppear() override;

    // --- physics --------------------------------------------------------------------------------
    // The body the page's physics made for the sprite, or null; the world owns it, and the
    // page's physics sets and clears it.
    b2Body* getBody() const { return m_body; }
    void setBody(b2Body* body) { m_body = body; }

    // --- touches and sensors --------------------------------------------------------------------
    std::vector<engine::Touch*>& getTouches() { return m_touches; }
    const std::vector<engine::Touch*>& getTouches() const { return m_touches; }
    bool hasTouchId(engine::Touch* touch) const;
    // Starts holding the touch (once).
    void addTouchId(engine::Touch* touch);
    // Forgets the touch (null: every touch). When the last one goes the sprite offers the
    // last-touch trigger, and a dragged sprite that is not gliding gently back also the
    // let-go-without-glide trigger. A touch the sprite does not hold changes nothing.
    void deleteTouchId(engine::Touch* touch);
    bool isInsideSensor() const { return m_isInsideSensor; }
    void setInsideSensor(bool inside) { m_isInsideSensor = inside; }
    // When some action waits for this sensor: records the new inside state and fires the trigger
    // (51 entered, 52 left). Otherwise nothing changes.
    void activateSensorActionWithInfo(int trigger, int sensorTag);

    // --- jigsaw puzzle ---------------------------------------------------------------------------
    // The puzzle fields, made on first use (a source, a piece or a shadow of a puzzle).
    SpritePuzzleState& puzzleState();
    // Null while the sprite took no part in a puzzle.
    SpritePuzzleState* existingPuzzleState() const { return m_puzzle.get(); }
    // Removes the puzzle cut from this sprite: pieces, shadows and outline hints.
    void deleteAllPuzzlePiece();
    // Shows animation frame `frame` on every piece cut from this sprite that has it.
    void setPuzzlePieceDisplayFrame(int frame);

  private:
    void bringMovesToFront();
    void setOverAreasOfRunnableDrags();
    ActionProperties* firstRestrictedDrag() const;
    bool isDragRecordActive(const ActionProperties* action) const;
    void buildAlphaMap();
    bool isGlidingGently(const ActionProperties* drag) const;

    std::string m_fileName;
    bool m_pixelHitTest = false;
    engine::Sprite* m_sprite = nullptr;
    engine::Point m_location;
    engine::Point m_anchor;
    std::vector<ActionProperties*> m_actions;
    bool m_isInsideSensor = false;
    // Held by identity; the engine keeps a touch alive until its end or cancel is delivered.
    std::vector<engine::Touch*> m_touches;
    int m_ownerTag = -1;
    bool m_alphaMapBuilt = false;
    std::vector<uint8_t> m_alphaMap;
    unsigned int m_alphaMapMaxX = 0;
    unsigned int m_alphaMapMaxY = 0;
    unsigned int m_alphaMapRow = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::unique_ptr<SpriteDragger> m_dragger;
    b2Body* m_body = nullptr;
    std::unique_ptr<SpritePuzzleState> m_puzzle;
};
