#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace engine {
class Node;
}

// The one way the player makes sound. Background music and short effects go to the engine's audio
// engine; long effects (the host decides which files are long) go to the host app. Keeps the
// registry of every effect a page preloaded, with its duration, for the sound actions. GL thread.
class SoundManager : public engine::Ref {
  public:
    static SoundManager* sharedManager();
    static SoundManager* existingManager();
    // Lets the instance go (leaving the book does so); the next sharedManager() builds a fresh one.
    static void destroyManager();

    // The music the current page last started; the page compares and sets it, the manager never
    // reads it itself.
    const std::string& getCurrentBackgroundMusic() const { return m_currentBackgroundMusic; }
    void setCurrentBackgroundMusic(const std::string& path) { m_currentBackgroundMusic = path; }

    // Seconds, from the host; 0 when the host cannot tell.
    float getSoundDurationWithSoundFilePath(const char* path);
    bool isLongSoundEffect(const char* path);

    void playBackgroundMusic(const char* path, bool loop);
    bool isBackgroundMusicPlaying();
    // Stops without releasing the music's data.
    void stopBackgroundMusic();

    // The engine's effect id; all bits set (-1) for an empty path, 0 when nothing could play.
    unsigned int playSoundEffect(engine::Node* target, const char* path);
    void playSoundEffectLoop(const char* path);
    // -1 for an empty path, else 1 (the host plays it).
    int playLongSoundEffect(engine::Node* target, const char* path);
    void playLongSoundEffectLoop(const char* path);
    void stopLongSoundEffect(const char* path);
    // Stops the sound a sound action played, the way it was played: a long effect through the
    // host by its path, a short one through the engine by its id. Nothing for the id -1.
    void stopSoundOfAction(int soundId, bool isLong, const char* path);

    // Registers the effect with its host-measured duration; a duration of 0 skips the file.
    // Long effects are registered but left to the host.
    void preloadSoundEffect(const char* path);
    // Stops and unloads every registered effect and empties the registry; nothing at all when the
    // registry is empty.
    void unloadAllSoundEffects();
    void unloadAllLongSoundEffects();

    void pauseAllSounds();
    void resumeAllSounds();
    // Ends the engine's audio engine.
    void end();

    // Registered effects: path -> duration in seconds, in path order.
    const std::map<std::string, float>& getEffectRegistry() const { return m_effects; }
    bool isEffectRegistered(const std::string& path) const { return m_effects.count(path) != 0; }
    // 0 for an unregistered path.
    float registeredDuration(const std::string& path) const;

  private:
    // Released through destroy…(), never deleted.
    ~SoundManager() override;
    SoundManager() = default;

    std::string m_currentBackgroundMusic;
    std::map<std::string, float> m_effects;
};
