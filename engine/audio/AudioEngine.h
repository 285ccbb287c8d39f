#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Background music and short sound effects over SDL2_mixer. The audio device is opened on first
// use; when it cannot be opened every call is a logged no-op that answers 0 / false. Paths are
// resolved through FileUtils; effects and music may also be given as bytes (e.g. an archive entry)
// under a key of the caller's choice. GL thread only.
class AudioEngine {
  public:
    static AudioEngine* getInstance();
    // Stops everything, frees all sounds, closes the device and destroys the instance.
    static void end();
    // As end(), for a process about to exit: the device is left open and silent to go with the
    // process, rather than waited for (closing it waits for its thread's next period).
    static void endAtExit();

    // Music. Loading failures are logged and leave the previous music untouched.
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Plays music from bytes (kept alive while the music streams); `key` names it for reuse.
    void playBackgroundMusicFromData(const std::string& key, std::vector<unsigned char> bytes,
                                     bool loop = false);
    // release: also frees the loaded music so the next play loads it again.
    void stopBackgroundMusic(bool release = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True while music plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // Effects. An effect id is never 0; 0 means nothing was played (not loadable, no free channel,
    // no device). Ids of effects that have ended are ignored by the calls below.
    unsigned int playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    bool isEffectPlaying(unsigned int id) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // false when the file cannot be read or decoded; logs why.
    bool preloadEffect(const std::string& path);
    bool preloadEffectFromData(const std::string& key, const std::vector<unsigned char>& bytes);
    // Whether the bytes decode as a sound the mixer plays, without keeping it; false with the
    // reason otherwise (also when no audio device opens: isAvailable() tells that case apart).
    bool decodes(const std::vector<unsigned char>& bytes, std::string& reason);
    // Stops the channels playing it and frees it.
    void unloadEffect(const std::string& path);
    bool isEffectLoaded(const std::string& path) const { return m_effects.count(path) != 0; }
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // Whether the device opened (opens it on first call).
    bool isAvailable();

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicDeleter {
        void operator()(_Mix_Music* m) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    using MusicPtr = std::unique_ptr<_Mix_Music, MusicDeleter>;

    AudioEngine() = default;
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool ensureDevice();
    // The bytes decoded as an effect; null when they do not decode (Mix_GetError says why).
    static ChunkPtr decodeChunk(const std::vector<unsigned char>& bytes);
    // closeDevice false: everything stops and is freed, the device stays open.
    void shutdown(bool closeDevice = true);
    bool loadMusic(const std::string& key, std::vector<unsigned char> bytes);
    void startMusic(bool loop);
    Mix_Chunk* effectFor(const std::string& path);
    // Channel of a live effect id, or -1.
    int channelOf(unsigned int id) const;

    enum class DeviceState { Unopened, Open, Failed };
    DeviceState m_device = DeviceState::Unopened;
    bool m_ownsSdlAudio = false;

    std::map<std::string, ChunkPtr> m_effects;
    // Which effect id last started on each mixer channel; a channel is reused once its effect ends.
    std::vector<unsigned int> m_channelOwner;
    std::map<unsigned int, int> m_effectChannel;
    unsigned int m_nextEffectId = 1;

    // Declared before m_music so the bytes outlive the stream that reads them.
    std::vector<unsigned char> m_musicBytes;
    MusicPtr m_music;
    std::string m_musicKey;
    bool m_musicPaused = false;

    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

} // namespace engine
