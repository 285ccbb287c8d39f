#pragma once

#include "player/objects/LumekoObject.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
class Touch;
} // namespace engine

class ActionList;

// The page object with a picture: image and animated sprites and texts (a text's label is its
// picture). This file holds what building and running a page needs of it: the picture, the
// authored place, the action list and its queries, the touches it holds and the sensor state.
// Hit testing and the trigger walk belong to the touch and action subsystems.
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

    // --- actions --------------------------------------------------------------------------------
    // Appends every action of the list (not owned: the element record owns them).
    void setActions(const ActionList& actions);
    std::vector<ActionProperties*>& getActions() { return m_actions; }
    const std::vector<ActionProperties*>& getActions() const { return m_actions; }
    bool hasSpecificAction(int actionType) const;
    // Some action of that type may run in the sprite's current state.
    bool isRunableSpecificAction(int actionType) const;
    ActionProperties* getRuningSpecificActionProperties(int actionType) const;

    // One frame of the glide of a released dragged sprite; dragging fills it in.
    virtual void glideStep(float dt) { (void)dt; }

    // Fires the page-appeared trigger.
    void pageDidAppear() override;

    // --- touches and sensors --------------------------------------------------------------------
    std::vector<engine::Touch*>& getTouches() { return m_touches; }
    bool hasTouchId(engine::Touch* touch) const;
    // Forgets the touch (null: every touch); when the last one goes, offers the last-touch trigger.
    void deleteTouchId(engine::Touch* touch);
    bool isInsideSensor() const { return m_isInsideSensor; }
    void setInsideSensor(bool inside) { m_isInsideSensor = inside; }
    // When some action waits for this sensor: records the new inside state and fires the trigger
    // (51 entered, 52 left). Otherwise nothing changes.
    void activateSensorActionWithInfo(int trigger, int sensorTag);

  private:
    std::string m_fileName;
    bool m_pixelHitTest = false;
    engine::Sprite* m_sprite = nullptr;
    engine::Point m_location;
    engine::Point m_anchor;
    std::vector<ActionProperties*> m_actions;
    bool m_isInsideSensor = false;
    std::vector<engine::Touch*> m_touches;
    int m_ownerTag = -1;
    int m_columns = 0;
    int m_rows = 0;
};
