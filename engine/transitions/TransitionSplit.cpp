/*
 * Draws a single scene per frame, captured whole and then cut into strips that are shifted apart.
 * The eased progress picks the scene and the distance, and the scenes change places at the
 * midpoint, when the strips are a full window away and the swap cannot be seen.
 */
#include "engine/transitions/TransitionSplit.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/TileGrid.h"
#include "engine/transitions/TransitionEasing.h"

namespace engine {

namespace {
constexpr int kParts = 3;
}

TransitionSplit* TransitionSplit::create(float duration, Scene* inScene, Along along) {
    return createTransition<TransitionSplit>(duration, inScene, along);
}

TransitionSplit::~TransitionSplit() = default;

void TransitionSplit::drawScenes(Renderer* renderer, const AffineTransform& world) {
    const float e = transition_easing::easeInOut(getProgress(), 3.0f);
    // First half: the outgoing scene parts; second half: the incoming one closes up.
    const bool outgoing = e < 0.5f;
    Scene* target = outgoing ? getOutScene() : getInScene();
    // Rises from 0 to 1 and falls back: e = 0.25 and e = 0.75 both give 0.5, half a window of
    // offset.
    const float spread = outgoing ? 2 * e : 2 - 2 * e;

    RenderTexture* rt = captureScene(target);
    if (!rt) {
        target->visit(renderer, world);
        return;
    }
    const Size win = winSize();
    const bool columns = m_along == Along::Columns;
    const TileGrid grid(columns ? kParts : 1, columns ? 1 : kParts, win);
    for (int i = 0; i < kParts; ++i) {
        // Strips 0 and 2 go the negative way, strip 1 the positive.
        const float direction = i % 2 == 0 ? -1.0f : 1.0f;
        const Point offset =
            columns ? Point(0, direction * win.height * spread) : Point(direction * win.width * spread, 0);
        grid.drawTile(renderer, rt->getTexture(), world, columns ? i : 0, columns ? 0 : i, 1, 1, offset);
    }
}

} // namespace engine
