#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"

#include <string>

namespace engine {

// Reads drawn pixels back from the current framebuffer.
class ScreenCapture {
  public:
    // The rectangle (GL pixel coordinates, origin bottom-left) as an RGBA image whose first row is
    // the top. Null without a GL context or for an empty rectangle.
    static RefPtr<Image> readPixels(int x, int y, int width, int height);
    // The whole frame of the director's GL view.
    static RefPtr<Image> captureFrame();
    // captureFrame() saved as PNG (or JPEG by extension), alpha dropped. false with a log line.
    static bool saveFrame(const std::string& path);
};

} // namespace engine
