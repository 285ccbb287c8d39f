/*
 * Decodes pictures, sounds and fonts to learn whether they are usable, and keeps one verdict for
 * each kind and path. faultOf(), pictureSize() and pictureFacts() all go through verdictOf(),
 * which reads a file on the first question and answers later ones from the map. An empty fault can
 * also mean that nothing could be judged.
 */
#include "tools/lumeko-book/BookFileProbe.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "engine/scene/LabelTTF.h"
#include "player/book/BookStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

BookFileProbe::PictureFacts factsOf(const engine::Image& image) {
    BookFileProbe::PictureFacts facts;
    facts.width = image.getWidth();
    facts.height = image.getHeight();
    // Left and top start past the last pixel, so that the first visible one pulls them in. In a
    // wholly transparent picture they stay at the width and height.
    facts.left = facts.width;
    facts.top = facts.height;
    const uint8_t* pixel = image.getData();
    for (int y = 0; y < facts.height; ++y) {
        // The pointer moves on in the loop header, so that the continue below steps over its pixel
        // too. A pixel is four bytes with alpha last.
        for (int x = 0; x < facts.width; ++x, pixel += 4) {
            if (pixel[3] == 0) {
                facts.hasTransparentPixel = true;
                continue;
            }
            facts.left = std::min(facts.left, x);
            facts.right = std::max(facts.right, x);
            facts.top = std::min(facts.top, y);
            facts.bottom = std::max(facts.bottom, y);
        }
    }
    return facts;
}

} // namespace

BookFileProbe::BookFileProbe(const BookStorage& storage) : m_storage(storage) {
    // Sounds are decoded, never played: the silent driver serves on any machine.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

BookFileProbe::~BookFileProbe() {
    // The engine is ended only if a sound was probed, since only then did verdictOf() fetch it.
    if (m_usedSound) engine::AudioEngine::end();
}

BookFileProbe::Kind BookFileProbe::kindOf(const char* word) {
    if (std::strcmp(word, "picture") == 0 || std::strcmp(word, "animation sheet") == 0) return Kind::Picture;
    if (std::strcmp(word, "sound") == 0) return Kind::Sound;
    if (std::strcmp(word, "font") == 0) return Kind::Font;
    return Kind::Unchecked;
}

const std::string& BookFileProbe::faultOf(Kind kind, const std::string& fullPath) {
    return verdictOf(kind, fullPath).fault;
}

bool BookFileProbe::pictureSize(const std::string& fullPath, int& width, int& height) {
    const Verdict& verdict = verdictOf(Kind::Picture, fullPath);
    width = verdict.picture.width;
    height = verdict.picture.height;
    // A picture that cannot be read or decoded keeps no size, so the answer is false.
    return width > 0 && height > 0;
}

const BookFileProbe::PictureFacts* BookFileProbe::pictureFacts(const std::string& fullPath) {
    // Asks the storage first, so that a file it lacks gets no verdict stored.
    if (!m_storage.contains(fullPath)) return nullptr;
    const Verdict& verdict = verdictOf(Kind::Picture, fullPath);
    return verdict.picture.width > 0 && verdict.picture.height > 0 ? &verdict.picture : nullptr;
}

const BookFileProbe::Verdict& BookFileProbe::verdictOf(Kind kind, const std::string& fullPath) {
    // One file is one kind in a book; the key keeps a sound named as a picture apart all the same.
    const std::string key = std::to_string(int(kind)) + fullPath;
    auto known = m_verdicts.find(key);
    if (known != m_verdicts.end()) return known->second;
    // The entry is made before the file is read, so an unreadable file is remembered too, with an
    // empty fault, and is not tried again.
    Verdict& verdict = m_verdicts[key];
    std::vector<unsigned char> bytes;
    if (kind == Kind::Unchecked || !m_storage.readFile(fullPath, bytes)) return verdict;
    switch (kind) {
    case Kind::Picture: {
        engine::RefPtr<engine::Image> image = engine::makeRef<engine::Image>();
        if (image->initWithImageData(bytes.data(), bytes.size())) {
            verdict.picture = factsOf(*image);
        } else {
            verdict.fault = image->failure();
        }
        break;
    }
    case Kind::Sound: {
        // Set before the engine is fetched, so that the destructor knows to end it.
        m_usedSound = true;
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        std::string reason;
        // Without an audio device nothing can be said of the sound.
        if (!audio->decodes(bytes, reason) && audio->isAvailable()) verdict.fault = reason;
        break;
    }
    case Kind::Font:
        engine::LabelTTF::fontOpens(bytes, verdict.fault);
        break;
    case Kind::Unchecked:
        break;
    }
    return verdict;
}
