#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

// The host's player of long sound effects: files longer than kLongEffectSeconds, which the player
// leaves to the host. They play on mixer channels reserved for them, so the engine's short effects
// never take their place. GL thread only.
class LongSoundPlayer {
  public:
    static constexpr float kLongEffectSeconds = 5.0f;
    static constexpr int kChannels = 4;

    // Reads the bytes of a sound file (through the book's storage); false when it cannot.
    using Reader = std::function<bool(const std::string& path, std::vector<unsigned char>& out)>;

    explicit LongSoundPlayer(Reader reader);
    ~LongSoundPlayer();
    LongSoundPlayer(const LongSoundPlayer&) = delete;
    LongSoundPlayer& operator=(const LongSoundPlayer&) = delete;

    // Measured once per path and remembered; 0 when the file cannot be read or decoded.
    float duration(const std::string& path);
    bool isLong(const std::string& path) { return duration(path) > kLongEffectSeconds; }

    // false (logged by the caller) when the sound cannot be played: no device, undecodable file or
    // every long-effect channel busy.
    bool play(const std::string& path, bool loop);
    void stop(const std::string& path);
    void pauseAll();
    void resumeAll();
    // Stops every long effect and frees the decoded sounds.
    void unloadAll();

    // Paths playing now (paused ones included), for the trace and tests.
    std::vector<std::string> playingPaths() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    Mix_Chunk* chunkFor(const std::string& path);
    bool ensureChannels();

    Reader m_reader;
    std::map<std::string, float> m_durations;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> m_chunks;
    // Path on each reserved channel ("" when free).
    std::vector<std::string> m_channelPath;
};
