/*
 * Finds the video module on disk, loads it when the first decoder is asked for and makes decoders
 * through the function table it exports. The candidate paths are tried in order, those beside the
 * running program before the configured folder. The outcome, a table or an error text, is settled
 * once under the lock and kept, so later calls neither search nor load again.
 */
#include "hosts/desktop/VideoLibrary.h"

#include "engine/base/Log.h"
#include "hosts/desktop/VideoModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

void forwardLog(const char* tag, const char* message) {
    engine::logLine(tag ? tag : "", message ? message : "");
}

std::filesystem::path programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

} // namespace

VideoLibrary& VideoLibrary::shared() {
    static VideoLibrary library([] {
        std::vector<std::string> paths;
        if (const std::filesystem::path folder = programFolder(); !folder.empty()) {
            paths.push_back((folder / kVideoModuleFile).string());
            // Resolved as text alone: a program in /opt/app/bin gives /opt/app/lib/lumeko.
            paths.push_back((folder / "../lib/lumeko" / kVideoModuleFile).lexically_normal().string());
        }
        paths.push_back(std::string(LUMEKO_VIDEO_MODULE_DIR) + "/" + kVideoModuleFile);
        return paths;
    }());
    return library;
}

VideoLibrary::VideoLibrary(std::vector<std::string> paths) : m_paths(std::move(paths)) {}

std::unique_ptr<VideoDecoding> VideoLibrary::newDecoder(std::string& error) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_tried) load();
    if (!m_entry) {
        error = m_error;
        return nullptr;
    }
    return std::unique_ptr<VideoDecoding>(m_entry->newDecoder());
}

void VideoLibrary::load() {
    // Set before the search, so a failure is final too: later calls get the same m_error.
    m_tried = true;
    std::string looked;
    for (const std::string& path : m_paths) {
        std::error_code ec;
        // Only a path that is absent, or cannot be examined, lets the search go on; a file that is
        // there but fails to load ends it.
        if (!std::filesystem::exists(path, ec)) {
            looked += (looked.empty() ? "" : ", ") + path;
            continue;
        }
        // Every symbol now: a module that does not fit this system fails here, not inside a clip.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            m_error = "the video module " + path + " cannot be loaded: " + (why ? why : "unknown error");
            return;
        }
        auto entry = reinterpret_cast<const VideoModuleEntry* (*)()>(dlsym(handle, kVideoModuleEntryName));
        const VideoModuleEntry* table = entry ? entry() : nullptr;
        // Checked before any function in the table is called, since another version may lay it out
        // differently.
        if (!table || table->version != VideoModuleEntry::kVersion) {
            m_error = "the video module " + path + " is of another build of the player";
            dlclose(handle);
            return;
        }
        table->setLog(&forwardLog);
        // The handle stays open from here on, as the table and the decoders' code live in the
        // module.
        m_entry = table;
        return;
    }
    m_error = std::string("the video module ") + kVideoModuleFile + " is missing (looked for " + looked + ")";
}
