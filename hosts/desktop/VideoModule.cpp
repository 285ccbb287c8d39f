// The video module's entry: built only into liblumeko-video.so (not into the player).

#include "hosts/desktop/VideoModule.h"

#include "engine/base/Log.h"
#include "hosts/desktop/VideoDecoder.h"

namespace {

void setLog(void (*log)(const char* tag, const char* message)) {
    // The module has a log of its own (its copy of the engine's); it forwards to the player's.
    if (log)
        engine::setLogSink([log](const char* tag, const char* message) { log(tag, message); });
    else
        engine::setLogSink({});
}

VideoDecoding* newDecoder() {
    return new VideoDecoder();
}

constexpr VideoModuleEntry kEntry = {VideoModuleEntry::kVersion, &setLog, &newDecoder};

} // namespace

extern "C" __attribute__((visibility("default"))) const VideoModuleEntry* lumeko_video_module() {
    return &kEntry;
}
