/*
 * Keeps textures in one map from key to counted reference and hands out plain pointers, which stay
 * good only while the cache or someone else holds the texture. Files are decoded on the first
 * request and then found by full path, while images and ready-made textures go under the caller's
 * key as given. The removal methods only erase map entries, so a texture still held elsewhere
 * lives on outside the cache.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/TextureAtlas.h"

#include <memory>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "TextureCache";

// Built on first use; the unique_ptr lets destroyInstance() empty it, after which getInstance()
// makes a new, empty cache.
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
} // namespace

TextureCache* TextureCache::getInstance() {
    if (!instance()) instance() = std::make_unique<TextureCache>();
    return instance().get();
}

void TextureCache::destroyInstance() {
    instance().reset();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logLine(kTag, "no picture file named");
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = m_textures.find(fullPath);
    if (it != m_textures.end()) return it->second.get();

    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(fullPath)) {
        logFormat(kTag, "no texture from %s", fullPath.c_str());
        return nullptr;
    }
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image.get())) {
        logFormat(kTag, "no texture from %s", fullPath.c_str());
        return nullptr;
    }
    // The file, not the decoded pixels, is kept for reloading.
    TextureReloadRegistry::getInstance()->setFile(texture.get(), fullPath, texture->getPixelFormat());
    // Only a fully made texture gets here, so a failed load leaves no entry and the next request
    // tries again.
    m_textures[fullPath] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    // The lookup comes before the null test, so a cached key is answered even without an image.
    if (!key.empty()) {
        auto it = m_textures.find(key);
        if (it != m_textures.end()) return it->second.get();
    }
    if (!image) {
        logFormat(kTag, "no image for the texture %s", key.c_str());
        return nullptr;
    }
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) {
        logFormat(kTag, "no texture from the image %s", key.c_str());
        return nullptr;
    }
    // An uncached texture has only the local RefPtr, whose release on return would destroy it
    // without the extra reference.
    if (key.empty()) {
        // The pool takes the reference the returned pointer stands for.
        texture->retain();
        texture->autorelease();
        return texture.get();
    }
    m_textures[key] = texture;
    return texture.get();
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (key.empty() || !texture) return;
    m_textures[key] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();
    // Files are cached under full paths, so a relative name needs this second lookup.
    it = m_textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it != m_textures.end() ? it->second.get() : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // addTexture() can put one texture under several keys, so the whole map is walked.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0) m_textures.erase(FileUtils::getInstance()->fullPathForFilename(key));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference; a texture under two keys counts at least 2
        // and stays.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

size_t TextureCache::removeUnusedTexturesExcept(const std::set<std::string>& keep) {
    size_t removed = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Keys are compared as stored, so a file must be in `keep` by its full path.
        if (it->second->getReferenceCount() == 1 && keep.count(it->first) == 0) {
            it = m_textures.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

size_t TextureCache::compactAtlases() {
    std::vector<Texture2D*> regions;
    // The map's references keep these plain pointers valid through the call.
    for (const auto& [key, texture] : m_textures)
        if (texture->isRegion()) regions.push_back(texture.get());
    return TextureAtlas::compact(regions);
}

int TextureCache::reloadAllTextures() {
    return TextureReloadRegistry::getInstance()->reloadAll();
}

} // namespace engine
