/*
 * Keeps a sensor's layer alive and passes it to the base object, while one flag shared by all
 * sensors decides, at the moment a layer is set, whether it paints.
 */
#include "player/objects/LumekoSensor.h"

#include "engine/scene/LayerColor.h"

using namespace engine;

namespace {
bool g_zonesShown = false;
}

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
    setZoneShown(g_zonesShown);
}

void LumekoSensor::setZonesShown(bool shown) {
    g_zonesShown = shown;
}

bool LumekoSensor::zonesShown() {
    return g_zonesShown;
}

void LumekoSensor::setZoneShown(bool shown) {
    if (m_sensorLayer) m_sensorLayer->setPainted(shown);
}

Point LumekoSensor::convertToEngineCoord(Point authored, bool, int) {
    return authored;
}

void LumekoSensor::setNodeAnchorPoint(Point anchor, bool) {
    // Only the vertical part is flipped: a top-left pivot (0, 0) becomes the engine's (0, 1).
    if (m_sensorLayer) m_sensorLayer->setAnchorPoint(Point(anchor.x, 1.0f - anchor.y));
}
