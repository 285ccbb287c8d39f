/*
 * Picks and prepares the folder the host stores its files in. An empty path is replaced by the
 * default one, the path is made absolute, and the pictures folder is created inside before the
 * whole is tested for writing.
 */
#include "hosts/desktop/StorageFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // Without HOME, the user database gives the folder.
    if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir ? entry->pw_dir : "";
    return "";
}

} // namespace

std::string StorageFolder::defaultPath() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string data = environment("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return (fs::path(data) / "lumeko").string();
    std::string home = homeFolder();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "lumeko").string();
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    // The user id keeps the folders of several users of one machine apart.
    return ((ec ? fs::path("/tmp") : temp) / ("lumeko-" + std::to_string(getuid()))).string();
}

bool StorageFolder::prepare(std::string& path, std::string& error) {
    if (path.empty()) path = defaultPath();
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    if (!ec) path = absolute.lexically_normal().string();
    // Normalising keeps a trailing slash, so it is cut here; the length test leaves the root "/"
    // whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    fs::path pictures = fs::path(path) / kPicturesFolder;
    // Makes the missing parents too, and so the storage folder itself.
    fs::create_directories(pictures, ec);
    if (ec || !fs::is_directory(pictures, ec)) {
        error = "cannot make the storage folder " + pictures.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
        error = "the storage folder " + path + " is not writable";
        return false;
    }
    return true;
}
