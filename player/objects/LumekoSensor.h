#pragma once

#include "engine/base/RefPtr.h"
#include "player/objects/LumekoObject.h"

namespace engine {
class LayerColor;
}

// A position sensor: a rectangle of the page that sprites enter and leave (the page scene's frame
// step tests them). Its node is an opaque blue colour layer, placed at the authored location as
// written, without conversion. An author places a sensor as an invisible hot zone: the layer is on
// the page (its position and size are the zone) but paints nothing unless zones are shown.
class LumekoSensor : public LumekoObject {
  public:
    LumekoSensor();
    ~LumekoSensor() override;

    static LumekoSensor* create();

    using LumekoObject::setNode;
    // Retains the layer and makes it the base node; it is painted when zones are shown.
    void setNode(engine::LayerColor* layer);

    // Whether the sensors built from now on paint their zones (a host option for authors; off in
    // play). GL thread only.
    static void setZonesShown(bool shown);
    static bool zonesShown();
    // Paints or hides this sensor's zone.
    void setZoneShown(bool shown);

    // The zone is placed as written: the authored location is already the engine position of its
    // lower-left corner, so a move aims at its end point as written too.
    engine::Point convertToEngineCoord(engine::Point authored, bool flipAnchorY, int ownerTag) override;
    // The anchor is only the pivot of turns, scales and flips: the layer's position is its corner,
    // which the sensor test reads, so it stays where it is.
    void setNodeAnchorPoint(engine::Point anchor, bool keepInPlace) override;
    engine::LayerColor* getSensorLayer() const { return m_sensorLayer.get(); }

    engine::Point getLocation() const { return m_location; }
    void setLocation(engine::Point location) { m_location = location; }
    engine::Size getSize() const { return m_size; }
    void setSize(engine::Size size) { m_size = size; }
    float getLongRadius() const { return m_longRadius; }
    float getShortRadius() const { return m_shortRadius; }
    void setRadii(float longRadius, float shortRadius) {
        m_longRadius = longRadius;
        m_shortRadius = shortRadius;
    }

  private:
    engine::RefPtr<engine::LayerColor> m_sensorLayer;
    engine::Point m_location;
    engine::Size m_size;
    float m_longRadius = 0;
    float m_shortRadius = 0;
};
