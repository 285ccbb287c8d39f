#include "player/puzzle/LumekoPuzzleUtils.h"

#include "engine/platform/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "jni/bridge/HostBridge.h"
#include "player/util/Base64.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTag = "LumekoPuzzleUtils";
constexpr int kFirstParticle = int(BuiltinPicture::ParticleStar);
constexpr int kLastParticle = int(BuiltinPicture::ParticleNote5);

struct DecodedPictures {
    std::array<engine::RefPtr<engine::Sprite>, kBuiltinPictureCount> sprites;
};

// Made on first use and kept to the end of the run, as the pictures are.
DecodedPictures* g_pictures = nullptr;

} // namespace

void LumekoPuzzleUtils::setImage() {
    if (g_pictures) return;
    g_pictures = new DecodedPictures();
    for (int i = 0; i < kBuiltinPictureCount; ++i) {
        const BuiltinPictureText& text = kBuiltinPictureTexts[i];
        g_pictures->sprites[size_t(i)] = getSpriteWithBase64String(text.base64, text.name);
    }
}

engine::RefPtr<engine::Sprite> LumekoPuzzleUtils::getSpriteWithBase64String(const char* text,
                                                                            const char* name) {
    const std::string bytes = base64_decode(text ? text : "");
    auto image = engine::makeRef<engine::Image>();
    if (!image->initWithImageData(bytes.data(), bytes.size(), name ? name : "")) {
        printDebugLogJNI(kTag, (std::string("the built-in picture ") + (name ? name : "") +
                                " does not decode: " + image->failure())
                                   .c_str());
        return nullptr;
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initWithImage(image.get())) {
        printDebugLogJNI(kTag,
                         (std::string("no texture for the built-in picture ") + (name ? name : "")).c_str());
        return nullptr;
    }
    return engine::RefPtr<engine::Sprite>(engine::Sprite::createWithTexture(texture.get()));
}

engine::Sprite* LumekoPuzzleUtils::builtinSprite(BuiltinPicture picture) {
    const int index = int(picture);
    if (index < 0 || index >= kBuiltinPictureCount) return nullptr;
    setImage();
    return g_pictures->sprites[size_t(index)].get();
}

BuiltinPicture LumekoPuzzleUtils::edgePicture(int shape, int edgeKind, bool outline) {
    if (edgeKind == 0) return outline ? BuiltinPicture::StraightOutline : BuiltinPicture::StraightFill;
    BuiltinPicture first = BuiltinPicture::CircularKnobOutFill;
    if (shape == 2) first = BuiltinPicture::SCurveKnobOutFill;
    if (shape == 1) first = BuiltinPicture::DomeKnobOutFill;
    // Each style keeps knob-out fill, knob-in fill, knob-out outline, knob-in outline in a row.
    const int offset = (outline ? 2 : 0) + (edgeKind < 0 ? 1 : 0);
    return BuiltinPicture(int(first) + offset);
}

engine::Texture2D* LumekoPuzzleUtils::getParticleSpriteTextureWithFilePath(const char* name) {
    if (!name) return nullptr;
    for (int i = kFirstParticle; i <= kLastParticle; ++i) {
        if (std::strcmp(kBuiltinPictureTexts[i].name, name) != 0) continue;
        engine::Sprite* sprite = builtinSprite(BuiltinPicture(i));
        return sprite ? sprite->getTexture() : nullptr;
    }
    return nullptr;
}

void LumekoPuzzleUtils::releaseImages() {
    delete g_pictures;
    g_pictures = nullptr;
}
