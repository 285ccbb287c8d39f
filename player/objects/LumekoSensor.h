#pragma once

#include "engine/base/RefPtr.h"
#include "player/objects/LumekoObject.h"

namespace engine {
class LayerColor;
}

// A position sensor: a rectangle of the page that sprites enter and leave (the page scene's frame
// step tests them). Its node is an opaque blue colour layer, placed at the authored location as
// written, without conversion.
class LumekoSensor : public LumekoObject {
  public:
    LumekoSensor();
    ~LumekoSensor() override;

    static LumekoSensor* create();

    using LumekoObject::setNode;
    // Retains the layer and makes it the base node.
    void setNode(engine::LayerColor* layer);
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
