/*
 * Places a video view through the host bridge: a shared object works out the file path and frame,
 * and the host does the showing. The order is setVideoProperties, then addView, then clean.
 */
#include "player/media/LumekoVideo.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/TraceHook.h"
#include "player/util/SharedInstance.h"

using namespace engine;

namespace {
SharedInstance<LumekoVideo> g_video;
}

LumekoVideo* LumekoVideo::sharedManager() {
    return g_video.shared([] { return new LumekoVideo(); });
}

LumekoVideo* LumekoVideo::existingManager() {
    return g_video.existing();
}

void LumekoVideo::destroyManager() {
    g_video.destroy();
}

void LumekoVideo::setVideoProperties(const char* file, Point origin, Size size, float, bool autoplay,
                                     bool controls) {
    // A null file leaves just the resource directory as the path.
    std::string path = FileUtils::getInstance()->getResourceDirectory() + (file ? file : "");
    // Halving comes before the cut to whole pixels: at scale 2 an x of 101 becomes 50.5 and then
    // 50.
    if (Director::getInstance()->getContentScaleFactor() == 2.0f) {
        origin = Point(origin.x / 2, origin.y / 2);
        size = Size(size.width / 2, size.height / 2);
    }
    int x = static_cast<int>(origin.x);
    int y = static_cast<int>(origin.y);
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    readyForPlayVideoJNI(path.c_str(), x, y, width, height, autoplay, controls);
}

void LumekoVideo::addView() {
    addVideoViewJNI();
}

void LumekoVideo::clean() {
    cleanVideoViewJNI();
}
