/*
 * Keeps one record per registered texture telling where its pixels can be had again, and replays
 * the records after the GL context is lost. Each setter overwrites the whole record, so a texture
 * has one source at a time. reloadAll() first makes the textures drop their old GL names, then
 * rebuilds plain textures before atlas regions. It hands reload() a copy of each record, because
 * the init calls made there may write to the same map, and puts the copy back afterwards.
 */
#include "engine/render/TextureReloadRegistry.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLStateCache.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* kTag = "TextureReload";
}

TextureReloadRegistry* TextureReloadRegistry::getInstance() {
    // Textures may outlive any owner object, so the registry lives for the whole process.
    static TextureReloadRegistry* registry = new TextureReloadRegistry();
    return registry;
}

void TextureReloadRegistry::add(Texture2D* texture) {
    // operator[] inserts a Kind::None record for a new texture and leaves an existing one alone,
    // so adding twice loses no source.
    m_entries[texture];
}

void TextureReloadRegistry::remove(Texture2D* texture) {
    // The keys are plain pointers that own nothing: a texture must leave the map before it dies,
    // or reloadAll() would follow a dangling pointer. Erasing an unknown one does nothing.
    m_entries.erase(texture);
}

bool TextureReloadRegistry::contains(const Texture2D* texture) const {
    return m_entries.count(const_cast<Texture2D*>(texture)) != 0;
}

bool TextureReloadRegistry::keepsPixels(const Texture2D* texture) const {
    auto it = m_entries.find(const_cast<Texture2D*>(texture));
    return it != m_entries.end() && (it->second.kind == Kind::Image || it->second.kind == Kind::RawData);
}

void TextureReloadRegistry::setFile(Texture2D* texture, const std::string& fullPath, PixelFormat format) {
    Entry entry;
    entry.kind = Kind::File;
    entry.path = fullPath;
    entry.format = format;
    // Replacing the record whole also frees what the former source held, such as an image or raw
    // bytes.
    m_entries[texture] = std::move(entry);
}

void TextureReloadRegistry::setArchiveEntry(Texture2D* texture, const std::string& archivePath,
                                            const std::string& entry, PixelFormat format) {
    Entry e;
    e.kind = Kind::ArchiveEntry;
    e.path = archivePath;
    e.entry = entry;
    e.format = format;
    m_entries[texture] = std::move(e);
}

void TextureReloadRegistry::setSource(Texture2D* texture, const PictureSource& source, PixelFormat format) {
    if (source.isArchiveEntry())
        setArchiveEntry(texture, source.path, source.entry, format);
    else
        setFile(texture, source.path, format);
}

void TextureReloadRegistry::setImage(Texture2D* texture, Image* image, PixelFormat format) {
    Entry entry;
    entry.kind = Kind::Image;
    // The record holds a reference, so the decoded picture stays in memory until the record is
    // replaced or removed.
    entry.image = image;
    entry.format = format;
    m_entries[texture] = std::move(entry);
}

void TextureReloadRegistry::setRawData(Texture2D* texture, std::vector<uint8_t> data, PixelFormat format,
                                       int pixelsWide, int pixelsHigh, const Size& contentSizeInPixels) {
    Entry entry;
    entry.kind = Kind::RawData;
    entry.data = std::move(data);
    entry.format = format;
    entry.pixelsWide = pixelsWide;
    entry.pixelsHigh = pixelsHigh;
    entry.contentSizeInPixels = contentSizeInPixels;
    m_entries[texture] = std::move(entry);
}

void TextureReloadRegistry::setCallback(Texture2D* texture, ReloadCallback callback) {
    Entry entry;
    entry.kind = Kind::Callback;
    entry.callback = std::move(callback);
    m_entries[texture] = std::move(entry);
}

void TextureReloadRegistry::clearSource(Texture2D* texture) {
    m_entries[texture] = Entry();
}

// Runs the init call that fits the record's kind. The && chains stop at the first failure, so a
// file that cannot be read or decoded leaves the texture uninitialised.
bool TextureReloadRegistry::reload(Texture2D* texture, Entry& entry) {
    switch (entry.kind) {
    case Kind::File: {
        // adopt() takes over the reference that new gave, so the decoded image is freed on return.
        auto image = RefPtr<Image>::adopt(new Image());
        return image->initWithImageFile(entry.path) && texture->initWithImage(image.get(), entry.format);
    }
    case Kind::ArchiveEntry: {
        std::vector<unsigned char> bytes;
        auto image = RefPtr<Image>::adopt(new Image());
        return FileUtils::getInstance()->getFileDataFromZip(entry.path, entry.entry, bytes) &&
               image->initWithImageData(bytes.data(), bytes.size(), entry.entry) &&
               texture->initWithImage(image.get(), entry.format);
    }
    case Kind::Image:
        return texture->initWithImage(entry.image.get(), entry.format);
    case Kind::RawData:
        return texture->initWithData(entry.data.data(), entry.format, entry.pixelsWide, entry.pixelsHigh,
                                     entry.contentSizeInPixels, false);
    case Kind::Callback:
        // Calling an empty std::function would throw, so one counts as a failure instead.
        return entry.callback && entry.callback(texture);
    case Kind::None: {
        // A region comes back with its atlas, which is rebuilt empty.
        if (texture->isRegion()) return true;
        // Widened before multiplying, so that large sizes do not overflow int. A 64 x 32 texture
        // in RGBA8888 needs 64 * 32 * 4 = 8192 zero bytes.
        const size_t length = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) *
                              size_t(Texture2D::bytesPerPixel(texture->getPixelFormat()));
        if (length == 0) return true;
        std::vector<uint8_t> zeros(length, 0);
        return texture->initWithData(zeros.data(), texture->getPixelFormat(), texture->getPixelsWide(),
                                     texture->getPixelsHigh(), texture->getContentSizeInPixels(), false);
    }
    }
    return false;
}

int TextureReloadRegistry::reloadAll() {
    // Every old name died with the context; GL must not be asked to delete them.
    GLStateCache::invalidate();
    // The pointers are copied out because a rebuild may add or remove map entries while the loop
    // below runs.
    std::vector<Texture2D*> textures;
    textures.reserve(m_entries.size());
    for (auto& [texture, entry] : m_entries) {
        // Every name is forgotten before the first rebuild, as the new context may give out the
        // same numbers again.
        texture->forgetGLTexture();
        textures.push_back(texture);
    }
    // A picture in an atlas is written into the atlas, which must be back first.
    std::stable_partition(textures.begin(), textures.end(), [](Texture2D* t) { return !t->isRegion(); });
    int failures = 0;
    for (Texture2D* texture : textures) {
        auto it = m_entries.find(texture);
        // A callback run earlier in this loop may have destroyed this texture; the pointer must
        // not be used once its record is gone.
        if (it == m_entries.end()) continue;
        // Rebuilding goes through the ordinary init paths, which record sources of their own.
        Entry saved = it->second;
        const GLint minFilter = texture->m_minFilter, magFilter = texture->m_magFilter;
        const GLint wrapS = texture->m_wrapS, wrapT = texture->m_wrapT;
        const bool mipmaps = texture->m_hasMipmaps;
        const bool premultiplied = texture->m_premultipliedAlpha;
        if (!reload(texture, saved)) {
            ++failures;
            logFormat(kTag, "texture %s could not be rebuilt", texture->getDescription().c_str());
        } else if (saved.kind != Kind::Callback) {
            // initWithData() gets bare bytes with no word on premultiplied alpha, so the old flag
            // is put back. For decoded images the flag stays as initWithImage() leaves it.
            if (saved.kind == Kind::RawData || saved.kind == Kind::None)
                texture->m_premultipliedAlpha = premultiplied;
            // Mipmaps come before the parameters, so that a min filter that reads them finds the
            // levels in place.
            if (mipmaps) texture->generateMipmap();
            texture->setTexParameters(minFilter, magFilter, wrapS, wrapT);
        }
        // Looked up anew, since the rebuild may have dropped the record. Putting the saved one
        // back, after a failure too, lets the next context loss start from the original source.
        auto again = m_entries.find(texture);
        if (again != m_entries.end()) again->second = std::move(saved);
    }
    return failures;
}

} // namespace engine
