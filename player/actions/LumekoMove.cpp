#include "player/actions/LumekoMove.h"

#include "engine/scene/Node.h"
#include "player/document/ActionProperties.h"

#include <cmath>

LumekoMove::LumekoMove(float duration, engine::Point d) : engine::ActionInterval(duration), delta(d) {}

LumekoMove* LumekoMove::create(float duration, engine::Point delta) {
    auto* move = new LumekoMove(duration, delta);
    move->autorelease();
    return move;
}

LumekoMove* LumekoMove::actionWithProperties(ActionProperties* record, engine::Point delta) {
    return create(record ? record->duration : 0, delta);
}

void LumekoMove::update(float t) {
    if (!m_target) return;
    const engine::Point previous = progress;
    progress = engine::Point(delta.x * t, delta.y * t);
    engine::Point position = m_target->getPosition();
    position.x += progress.x - previous.x;
    position.y += progress.y - previous.y;
    // A finished move rests on whole points, so that moves do not drift apart over a page. Only the
    // last update hands exactly 1; an overshooting ease passes 1 in mid-flight.
    if (t == 1.0f) position = engine::Point(std::round(position.x), std::round(position.y));
    m_target->setPosition(position);
}
