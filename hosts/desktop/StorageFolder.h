#pragma once

#include <string>

// The host's external storage on the desktop: a writable folder that holds the canvas pictures
// ("LumekoBooksImages") and the live-preview downloads.
class StorageFolder {
  public:
    static constexpr const char* kPicturesFolder = "LumekoBooksImages";

    // $XDG_DATA_HOME/lumeko, else ~/.local/share/lumeko, else a folder under the temporary folder.
    static std::string defaultPath();

    // Creates the folder (and "LumekoBooksImages" inside) when missing. false with the reason when
    // it cannot be made or is not a folder. `path` comes back absolute, without a trailing '/', as
    // the host's answer must be.
    static bool prepare(std::string& path, std::string& error);
};
