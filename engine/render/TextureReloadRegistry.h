#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/Image.h"
#include "engine/platform/PictureSource.h"
#include "engine/scene/Texture2D.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Remembers how every live texture was made, so that after the GL context is lost (Android drops
// it in the background) reloadAllTextures() can build each one again under a fresh GL name.
class TextureReloadRegistry {
  public:
    // Rebuilds the texture (already forgotten by GL); false when it cannot.
    using ReloadCallback = std::function<bool(Texture2D* texture)>;

    static TextureReloadRegistry* getInstance();

    // Texture2D registers and unregisters itself.
    void add(Texture2D* texture);
    void remove(Texture2D* texture);

    // The sources; each replaces what the texture had.
    void setFile(Texture2D* texture, const std::string& fullPath, PixelFormat format);
    // An entry of a zip archive, read and decoded again (no decoded copy is kept).
    void setArchiveEntry(Texture2D* texture, const std::string& archivePath, const std::string& entry,
                         PixelFormat format);
    // The file or archive entry the picture was read from.
    void setSource(Texture2D* texture, const PictureSource& source, PixelFormat format);
    void setImage(Texture2D* texture, Image* image, PixelFormat format);
    // Pixels in `format`, rows in upload order, padded size pixelsWide x pixelsHigh.
    void setRawData(Texture2D* texture, std::vector<uint8_t> data, PixelFormat format, int pixelsWide,
                    int pixelsHigh, const Size& contentSizeInPixels);
    void setCallback(Texture2D* texture, ReloadCallback callback);
    // No source: the texture comes back empty (transparent) with its size kept.
    void clearSource(Texture2D* texture);

    // Forgets every texture's old GL name and rebuilds them all (atlases before the pictures in
    // them); returns how many failed.
    int reloadAll();
    size_t size() const { return m_entries.size(); }
    bool contains(const Texture2D* texture) const;
    // Whether the texture comes back from a copy of its pixels kept in memory (a decoded picture
    // or raw data), rather than from a file or being rebuilt by its owner.
    bool keepsPixels(const Texture2D* texture) const;

  private:
    enum class Kind { None, File, ArchiveEntry, Image, RawData, Callback };
    struct Entry {
        Kind kind = Kind::None;
        std::string path;
        std::string entry;
        RefPtr<Image> image;
        std::vector<uint8_t> data;
        PixelFormat format = PixelFormat::RGBA8888;
        int pixelsWide = 0, pixelsHigh = 0;
        Size contentSizeInPixels;
        ReloadCallback callback;
    };
    bool reload(Texture2D* texture, Entry& entry);

    std::map<Texture2D*, Entry> m_entries;
};

} // namespace engine
