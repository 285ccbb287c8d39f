#pragma once

#include "hosts/desktop/VideoDecoding.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct VideoModuleEntry;

// The video module, loaded the first time a decoder is asked for and kept to the end of the
// process (its decoders, and FFmpeg's threads, may live as long). A player that shows no clip
// never loads it, nor the FFmpeg libraries it links. Any thread.
class VideoLibrary {
  public:
    // The player's: the module beside the running program, then where an installed player keeps
    // it (../lib/lumeko), then the build folder it was built in (tests and benchmarks run from
    // folders of their own).
    static VideoLibrary& shared();

    // Looks for the module at these paths, in turn.
    explicit VideoLibrary(std::vector<std::string> paths);
    VideoLibrary(const VideoLibrary&) = delete;
    VideoLibrary& operator=(const VideoLibrary&) = delete;

    // A new decoder with no clip; null, with the reason in `error`, when the module cannot be
    // loaded (tried once: every later ask gets the same reason).
    std::unique_ptr<VideoDecoding> newDecoder(std::string& error);

  private:
    void load();

    const std::vector<std::string> m_paths;
    std::mutex m_lock;
    bool m_tried = false;
    const VideoModuleEntry* m_entry = nullptr; // the module's, not owned
    std::string m_error;
};
