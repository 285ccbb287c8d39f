#include "player/objects/LumekoSensor.h"

#include "engine/scene/LayerColor.h"

using namespace engine;

LumekoSensor::LumekoSensor() = default;

LumekoSensor::~LumekoSensor() = default;

LumekoSensor* LumekoSensor::create() {
    auto* sensor = new LumekoSensor();
    sensor->autorelease();
    return sensor;
}

void LumekoSensor::setNode(LayerColor* layer) {
    m_sensorLayer = layer;
    LumekoObject::setNode(layer);
}
