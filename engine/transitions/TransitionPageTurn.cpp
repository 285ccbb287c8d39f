#include "engine/transitions/TransitionPageTurn.h"

#include "engine/render/RenderTexture.h"
#include "engine/transitions/PageCurlMesh.h"

namespace engine {

namespace {
// Rows of the page mesh; columns follow the page's aspect.
constexpr int kMeshRows = 24;
} // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* inScene, bool backwards) {
    return createTransition<TransitionPageTurn>(duration, inScene, backwards);
}

TransitionPageTurn::~TransitionPageTurn() = default;

void TransitionPageTurn::drawScenes(Renderer* renderer, const AffineTransform& world) {
    // Forwards the outgoing page rolls away; backwards the incoming page rolls back in.
    Scene* page = m_backwards ? getInScene() : getOutScene();
    Scene* beneath = m_backwards ? getOutScene() : getInScene();
    const float curl = m_backwards ? 1.0f - getProgress() : getProgress();

    RenderTexture* rt = captureScene(page);
    beneath->visit(renderer, world);
    if (!rt) {
        if (curl < 0.5f) page->visit(renderer, world);
        return;
    }
    const Size win = winSize();
    const int cols = win.height > 0 ? static_cast<int>(kMeshRows * win.width / win.height) : kMeshRows;
    PageCurlMesh mesh(win, cols, kMeshRows);
    mesh.update(curl);
    mesh.draw(renderer, rt->getTexture(), world);
}

} // namespace engine
