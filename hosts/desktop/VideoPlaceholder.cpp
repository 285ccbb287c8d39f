/*
 * Keeps one dark layer over whichever scene is running. show() stores the frame and creates the
 * layer, and update() moves the layer onto the running scene whenever that differs from its
 * parent. The layer survives hide(), so a later show() reuses it.
 */
#include "hosts/desktop/VideoPlaceholder.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

using namespace engine;

VideoPlaceholder::VideoPlaceholder() = default;

VideoPlaceholder::~VideoPlaceholder() {
    hide();
}

void VideoPlaceholder::show(int x, int y, int width, int height) {
    m_frame[0] = x, m_frame[1] = y, m_frame[2] = width, m_frame[3] = height;
    m_shown = true;
    if (!m_layer) m_layer = RefPtr<LayerColor>::adopt(new LayerColor());
    m_layer->setColor(Color3B(24, 24, 28));
    m_layer->setOpacity(255);
    // Needed although update() also places: update() returns early when the layer is already on
    // the running scene, and a new frame would then go unapplied.
    place();
    update();
}

void VideoPlaceholder::hide() {
    m_shown = false;
    if (m_layer && m_layer->getParent()) m_layer->removeFromParent();
}

void VideoPlaceholder::place() {
    if (!Director::hasInstance()) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !m_layer) return;
    // Screen pixels (y down) to design points (y up): the frame's two corners give its extent.
    Point a = view->convertScreenToGL(Point(float(m_frame[0]), float(m_frame[1])));
    Point b = view->convertScreenToGL(Point(float(m_frame[0] + m_frame[2]), float(m_frame[1] + m_frame[3])));
    // The y axis flips, so the frame's top-left corner has the larger y; taking minimums gives the
    // lower-left corner whichever way the axes run.
    m_layer->setPosition(Point(std::min(a.x, b.x), std::min(a.y, b.y)));
    m_layer->changeWidthAndHeight(std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void VideoPlaceholder::update() {
    if (!m_shown || !m_layer || !Director::hasInstance()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || m_layer->getParent() == scene) return;
    // A node has one parent at a time, so it leaves the old scene before joining the new one.
    if (m_layer->getParent()) m_layer->removeFromParent();
    place();
    scene->addChild(m_layer.get(), kZOrder);
}
