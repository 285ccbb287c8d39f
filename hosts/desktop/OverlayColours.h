#pragma once

#include "engine/base/Types.h"

// The inspector's colours: clear, saturated and unlike each other, so that each kind of thing
// stands out on any page and the legend names them.
struct OverlayColours {
    static constexpr engine::Color4B kObject{0, 230, 255, 255};
    // An object that is hidden or fully transparent: it is there, but takes no touch.
    static constexpr engine::Color4B kHidden{120, 150, 170, 200};
    static constexpr engine::Color4B kSensor{255, 140, 0, 255};
    static constexpr engine::Color4B kSensorFill{255, 140, 0, 60};
    static constexpr engine::Color4B kDragArea{60, 230, 60, 255};
    static constexpr engine::Color4B kMagnet{255, 225, 0, 255};
    static constexpr engine::Color4B kBody{255, 60, 200, 255};
    static constexpr engine::Color4B kStaticBody{255, 130, 130, 255};
    static constexpr engine::Color4B kJoint{235, 235, 255, 255};
    static constexpr engine::Color4B kFinger{255, 225, 0, 255};
    static constexpr engine::Color4B kStarted{70, 255, 120, 255};
    static constexpr engine::Color4B kNotStarted{210, 210, 210, 255};
    static constexpr engine::Color4B kText{255, 255, 255, 255};
    static constexpr engine::Color4B kPaused{255, 90, 90, 255};
};
