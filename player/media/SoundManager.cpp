#include "player/media/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/BookStorage.h"
#include "player/book/TraceHook.h"
#include "player/util/SharedInstance.h"

#include <vector>

using namespace engine;

namespace {
SharedInstance<SoundManager> g_soundManager;

bool isEmpty(const char* path) {
    return path == nullptr || *path == '\0';
}

// A sound to play must be one of the book's: nothing outside it is read or handed to the host.
bool isBookSound(const char* path) {
    return !isEmpty(path) && BookStorage::current().admits(path);
}

// A book's sounds are read through its storage (out of the archive, or from inside its folder
// only) and handed to the engine as bytes, under their full path as the key, so that later plays
// by path find them.
bool readSound(const char* path, std::vector<unsigned char>& bytes) {
    return BookStorage::current().readFile(path, bytes);
}

void traceSound(const char* op, const char* path) {
    TraceHook::emit("sound", {{"op", op}, {"path", path}});
}
} // namespace

SoundManager* SoundManager::sharedManager() {
    return g_soundManager.shared([] { return new SoundManager(); });
}

SoundManager* SoundManager::existingManager() {
    return g_soundManager.existing();
}

void SoundManager::destroyManager() {
    g_soundManager.destroy();
}

SoundManager::~SoundManager() = default;

float SoundManager::getSoundDurationWithSoundFilePath(const char* path) {
    return getSoundFileDurationJNI(path);
}

bool SoundManager::isLongSoundEffect(const char* path) {
    return isLongSoundEffectJNI(path);
}

void SoundManager::playBackgroundMusic(const char* path, bool loop) {
    if (isEmpty(path)) return;
    traceSound(loop ? "music-loop" : "music", path);
    std::vector<unsigned char> bytes;
    if (readSound(path, bytes))
        AudioEngine::getInstance()->playBackgroundMusicFromData(path, std::move(bytes), loop);
}

bool SoundManager::isBackgroundMusicPlaying() {
    return AudioEngine::getInstance()->isBackgroundMusicPlaying();
}

void SoundManager::stopBackgroundMusic() {
    TraceHook::emit("sound", {{"op", "stop-music"}});
    AudioEngine::getInstance()->stopBackgroundMusic(false);
}

unsigned int SoundManager::playSoundEffect(Node*, const char* path) {
    if (!isBookSound(path)) return static_cast<unsigned int>(-1);
    traceSound("effect", path);
    return AudioEngine::getInstance()->playEffect(path, false);
}

void SoundManager::playSoundEffectLoop(const char* path) {
    if (!isBookSound(path)) return;
    traceSound("effect-loop", path);
    AudioEngine::getInstance()->playEffect(path, true);
}

int SoundManager::playLongSoundEffect(Node*, const char* path) {
    if (!isBookSound(path)) return -1;
    traceSound("long", path);
    playLongSoundEffectJNI(path);
    return 1;
}

void SoundManager::playLongSoundEffectLoop(const char* path) {
    if (!isBookSound(path)) return;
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
    if (isEmpty(path)) return;
    if (m_effects.count(path)) return;
    // Neither the host nor the engine is asked about a file outside the book.
    const BookStorage storage = BookStorage::current();
    if (!storage.admits(path)) return;
    float duration = getSoundDurationWithSoundFilePath(path);
    if (duration == 0.0f) {
        // A missing file was told of where it was looked for; a file that is there but gives no
        // sound is told here, or the author would read only that the page did not preload it.
        std::vector<unsigned char> bytes;
        if (storage.readFile(path, bytes))
            printDebugLogJNI("SoundManager", (std::string("sound does not decode: ") + path).c_str());
        return;
    }
    if (!isLongSoundEffect(path)) {
        std::vector<unsigned char> bytes;
        if (storage.readFile(path, bytes)) AudioEngine::getInstance()->preloadEffectFromData(path, bytes);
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
