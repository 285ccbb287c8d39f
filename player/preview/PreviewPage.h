#pragma once

#include "engine/scene/Scene.h"

#include <string>

namespace engine {
class Layer;
class LayerColor;
class LabelTTF;
class Sprite;
} // namespace engine

// The live preview's waiting page: a dark screen with the loading picture, a status line and a
// progress bar. Its tick (GL thread, every frame) copies the download's status from the preview
// protocol and, once a download has finished, starts the downloaded book. The listener thread
// never touches it.
class PreviewPage : public engine::Scene {
  public:
    static constexpr const char* kWaitingText = "Waiting for download...";
    static constexpr const char* kLoadingPicture = "Lumeko/loading.png";

    // Autoreleased.
    static PreviewPage* create();

    // The close handler: leaves the book and closes the app. No control of the page calls it.
    virtual void menuCloseCallback(engine::Ref* sender);

    // Status text = name; progress = done / total (0 when there is no total).
    void update(const std::string& name, float done, float total);
    // The node's own per-frame update stays as it is.
    using engine::Scene::update;
    const std::string& getStatusText() const { return m_statusText; }
    float getProgress() const { return m_progress; }

    // Children of the page (not owned here).
    engine::Layer* getLayer() const { return m_layer; }
    engine::LabelTTF* getLabel() const { return m_label; }
    engine::LayerColor* getProgressBar() const { return m_progressBar; }
    engine::Sprite* getLoadingSprite() const { return m_loading; }

    void tick(float dt);

  private:
    PreviewPage() = default;
    void build();
    void scheduleTick();

    engine::Layer* m_layer = nullptr;
    engine::LabelTTF* m_label = nullptr;
    engine::LayerColor* m_progressBar = nullptr;
    engine::Sprite* m_loading = nullptr;
    std::string m_statusText = kWaitingText;
    float m_progress = 0;
};
