#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "engine/scene/Texture2D.h"

#include <map>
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
    // Looked up as given, then as a full path.
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return m_textures.size(); }

    // After the GL context was re-created: every live texture (cached or not) is rebuilt from what
    // it was made of. Returns how many could not be.
    int reloadAllTextures();

  private:
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

} // namespace engine
