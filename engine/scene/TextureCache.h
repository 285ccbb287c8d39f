#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "engine/scene/Texture2D.h"

#include <map>
#include <set>
#include <string>

namespace engine {

// Textures by key: a picture file is cached under its full path, a decoded image under the key
// its caller gives (a zip entry path, say). The cache holds one reference to each texture.
class TextureCache {
  public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached texture of the file, or a new one decoded from it. Null when the file is
    // missing or does not decode (logs why).
    Texture2D* addImage(const std::string& path);
    // The texture cached under key, or a new one made from the image and cached under key (an
    // empty key makes an uncached texture the caller must retain). Null without an image.
    Texture2D* addImage(Image* image, const std::string& key);
    // Caches a texture made elsewhere (a picture of an atlas, say) under key, in place of what was
    // there. The cache takes a reference.
    void addTexture(const std::string& key, Texture2D* texture);
    // Looked up as given, then as a full path.
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    // Drops textures nobody else holds whose key is not in `keep`; returns how many went.
    size_t removeUnusedTexturesExcept(const std::set<std::string>& keep);
    size_t getTextureCount() const { return m_textures.size(); }
    // Packs the cached pictures of atlases that their other pictures have left mostly empty into
    // new atlases (TextureAtlas::compact); returns how many moved.
    size_t compactAtlases();

    // After the GL context was re-created: every live texture (cached or not) is rebuilt from what
    // it was made of. Returns how many could not be.
    int reloadAllTextures();

  private:
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

} // namespace engine
