#include "player/media/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/Book.h"
#include "player/book/BookStorage.h"
#include "player/book/TraceHook.h"

#include <vector>

using namespace engine;

namespace {
SoundManager* s_sharedManager = nullptr;

bool isEmpty(const char* path) {
    return path == nullptr || *path == '\0';
}

// Sounds of an archived book are read out of the archive and handed to the engine as bytes, under
// their full path as the key, so that later plays by path find them.
int storageKind() {
    Book* book = Book::existingBook();
    return book ? book->getResourceType() : BookStorage::Folder;
}

bool isArchived() {
    return storageKind() != BookStorage::Folder;
}

void traceSound(const char* op, const char* path) {
    TraceHook::emit("sound", {{"op", op}, {"path", path}});
}
} // namespace

SoundManager* SoundManager::sharedManager() {
    if (!s_sharedManager) s_sharedManager = new SoundManager();
    return s_sharedManager;
}

void SoundManager::deleteManager() {
    if (s_sharedManager) s_sharedManager->release();
}

SoundManager::~SoundManager() {
    if (s_sharedManager == this) s_sharedManager = nullptr;
}

float SoundManager::getSoundDurationWithSoundFilePath(const char* path) {
    return getSoundFileDurationJNI(path);
}

bool SoundManager::isLongSoundEffect(const char* path) {
    return isLongSoundEffectJNI(path);
}

void SoundManager::playBackgroundMusic(const char* path, bool loop) {
    if (isEmpty(path)) return;
    traceSound(loop ? "music-loop" : "music", path);
    AudioEngine* audio = AudioEngine::getInstance();
    if (isArchived()) {
        std::vector<unsigned char> bytes;
        if (BookStorage::readFile(path, storageKind(), bytes))
            audio->playBackgroundMusicFromData(path, std::move(bytes), loop);
        return;
    }
    audio->playBackgroundMusic(path, loop);
}

bool SoundManager::isBackgroundMusicPlaying() {
    return AudioEngine::getInstance()->isBackgroundMusicPlaying();
}

void SoundManager::stopBackgroundMusic() {
    TraceHook::emit("sound", {{"op", "stop-music"}});
    AudioEngine::getInstance()->stopBackgroundMusic(false);
}

unsigned int SoundManager::playSoundEffect(Node*, const char* path) {
    if (isEmpty(path)) return static_cast<unsigned int>(-1);
    traceSound("effect", path);
    return AudioEngine::getInstance()->playEffect(path, false);
}

void SoundManager::playSoundEffectLoop(const char* path) {
    if (isEmpty(path)) return;
    traceSound("effect-loop", path);
    AudioEngine::getInstance()->playEffect(path, true);
}

int SoundManager::playLongSoundEffect(Node*, const char* path) {
    if (isEmpty(path)) return -1;
    traceSound("long", path);
    playLongSoundEffectJNI(path);
    return 1;
}

void SoundManager::playLongSoundEffectLoop(const char* path) {
    if (isEmpty(path)) return;
    traceSound("long-loop", path);
    playLongSoundEffectLoopJNI(path);
}

void SoundManager::stopLongSoundEffect(const char* path) {
    stopLongSoundEffectJNI(path);
}

void SoundManager::stopSoundOfAction(int soundId, bool isLong, const char* path) {
    if (soundId == -1) return;
    // A long effect's id is always 1 and names nothing in the engine, where 1 may be another sound.
    if (isLong) {
        stopLongSoundEffect(path);
        return;
    }
    AudioEngine* audio = AudioEngine::getInstance();
    const auto id = static_cast<unsigned int>(soundId);
    TraceHook::emit(
        "sound",
        {{"op", "stop-effect"}, {"path", path}, {"id", soundId}, {"playing", audio->isEffectPlaying(id)}});
    audio->stopEffect(id);
}

void SoundManager::preloadSoundEffect(const char* path) {
    if (path == nullptr) return;
    if (m_effects.count(path)) return;
    float duration = getSoundDurationWithSoundFilePath(path);
    if (duration == 0.0f) {
        // A missing file was told of where it was looked for; a file that is there but gives no
        // sound is told here, or the author would read only that the page did not preload it.
        std::vector<unsigned char> bytes;
        if (BookStorage::readFile(path, storageKind(), bytes))
            printDebugLogJNI("SoundManager", (std::string("sound does not decode: ") + path).c_str());
        return;
    }
    if (!isLongSoundEffect(path)) {
        AudioEngine* audio = AudioEngine::getInstance();
        if (isArchived()) {
            std::vector<unsigned char> bytes;
            if (BookStorage::readFile(path, storageKind(), bytes)) audio->preloadEffectFromData(path, bytes);
        } else {
            audio->preloadEffect(path);
        }
    }
    m_effects[path] = duration;
}

void SoundManager::unloadAllSoundEffects() {
    if (m_effects.empty()) return;
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopAllEffects();
    for (const auto& [path, duration] : m_effects)
        audio->unloadEffect(path);
    m_effects.clear();
    unloadAllLongSoundEffectsJNI();
}

void SoundManager::unloadAllLongSoundEffects() {
    unloadAllLongSoundEffectsJNI();
}

void SoundManager::pauseAllSounds() {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    pauseAllLongSoundEffectsJNI();
}

void SoundManager::resumeAllSounds() {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    resumeAllLongSoundEffectsJNI();
}

void SoundManager::end() {
    AudioEngine::end();
}

float SoundManager::registeredDuration(const std::string& path) const {
    auto it = m_effects.find(path);
    return it == m_effects.end() ? 0.0f : it->second;
}
