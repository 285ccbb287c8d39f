#pragma once

#include "hosts/desktop/VideoDecoding.h"

// The video module (liblumeko-video.so): the clip decoder and the FFmpeg libraries it needs, built
// beside lumeko-player and loaded by VideoLibrary when the first clip plays. Its one exported
// function hands over this table.
struct VideoModuleEntry {
    // Raised whenever VideoDecoding or this table change: a module of another build is refused
    // rather than called through the wrong table.
    static constexpr int kVersion = 1;

    int version;
    // Where the module's lines go (FFmpeg's own included); until set they go to stderr.
    void (*setLog)(void (*log)(const char* tag, const char* message));
    // A new decoder with no clip; the caller owns it.
    VideoDecoding* (*newDecoder)();
};

// The module's file name, and the name of its exported function.
inline constexpr const char* kVideoModuleFile = "liblumeko-video.so";
inline constexpr const char* kVideoModuleEntryName = "lumeko_video_module";
extern "C" const VideoModuleEntry* lumeko_video_module();
