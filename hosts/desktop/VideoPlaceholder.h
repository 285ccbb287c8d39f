#pragma once

#include "engine/base/RefPtr.h"

namespace engine {
class LayerColor;
}

// Where a video would play: a dark rectangle over the running scene at the video's frame, until the
// page removes the video. Videos themselves are not decoded on the desktop yet.
class VideoPlaceholder {
  public:
    // Above anything a page puts on its scene.
    static constexpr int kZOrder = 1 << 20;

    VideoPlaceholder();
    ~VideoPlaceholder();

    // Frame in screen pixels, origin top-left, as the player hands it to the host.
    void show(int x, int y, int width, int height);
    void hide();
    bool isShown() const { return m_shown; }

    // Once a frame: keeps the rectangle on the scene that runs now (the page's scene may start
    // running only after the video was added).
    void update();

  private:
    void place();

    engine::RefPtr<engine::LayerColor> m_layer;
    bool m_shown = false;
    int m_frame[4] = {};
};
