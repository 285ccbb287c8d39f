/*
 * Plays decoded sound files on mixer channels 0 to 3. play() makes sure of the device and the
 * channels, takes the sound from m_chunks or reads and decodes it, and starts it on the first idle
 * channel. m_channelPath remembers the path last started on each channel, and stopping, pausing
 * and unloading go by it. A sound that ends by itself leaves its path there, so playingPaths()
 * also asks the mixer.
 */
#include "hosts/desktop/LongSoundPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "hosts/desktop/SoundFile.h"

#include <SDL_mixer.h>

void LongSoundPlayer::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

LongSoundPlayer::LongSoundPlayer(Reader reader) : m_reader(std::move(reader)), m_channelPath(kChannels) {}

LongSoundPlayer::~LongSoundPlayer() {
    unloadAll();
}

float LongSoundPlayer::duration(const std::string& path) {
    if (auto known = m_durations.find(path); known != m_durations.end()) return known->second;
    // Decoding with the mixer needs the device; the engine opens it (or logs why it cannot).
    engine::AudioEngine::getInstance()->isAvailable();
    std::vector<unsigned char> bytes;
    float seconds = m_reader && m_reader(path, bytes) ? SoundFile::measureDuration(bytes) : 0.0f;
    // A sound that could not be measured is asked again next time rather than kept as silent.
    if (seconds > 0) m_durations[path] = seconds;
    return seconds;
}

bool LongSoundPlayer::ensureChannels() {
    if (!engine::AudioEngine::getInstance()->isAvailable()) return false;
    // The engine may have reopened the device since the last call; reserving is idempotent.
    if (Mix_AllocateChannels(-1) < kChannels) return false;
    // Plays that ask for any free channel (-1) now skip these, which is why play() names its
    // channel.
    Mix_ReserveChannels(kChannels);
    return true;
}

// The chunk stays owned by m_chunks and is valid until unloadAll(). A failed read or decode is not
// remembered, so the next call tries the file again.
Mix_Chunk* LongSoundPlayer::chunkFor(const std::string& path) {
    if (auto loaded = m_chunks.find(path); loaded != m_chunks.end()) return loaded->second.get();
    std::vector<unsigned char> bytes;
    if (!m_reader || !m_reader(path, bytes)) return nullptr;
    Mix_Chunk* chunk = SoundFile::decode(bytes);
    if (chunk) m_chunks[path].reset(chunk);
    return chunk;
}

bool LongSoundPlayer::play(const std::string& path, bool loop) {
    if (!ensureChannels()) return false;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return false;
    for (int channel = 0; channel < kChannels; ++channel) {
        // The mixer counts a paused channel as playing, so a paused sound keeps its place.
        if (Mix_Playing(channel)) continue;
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return false;
        m_channelPath[channel] = path;
        return true;
    }
    return false;
}

// Looks at every channel, since one path can play on several at once.
void LongSoundPlayer::stop(const std::string& path) {
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_channelPath[channel] != path) continue;
        Mix_HaltChannel(channel);
        m_channelPath[channel].clear();
    }
}

void LongSoundPlayer::pauseAll() {
    for (int channel = 0; channel < kChannels; ++channel)
        if (!m_channelPath[channel].empty()) Mix_Pause(channel);
}

void LongSoundPlayer::resumeAll() {
    for (int channel = 0; channel < kChannels; ++channel)
        if (!m_channelPath[channel].empty()) Mix_Resume(channel);
}

void LongSoundPlayer::unloadAll() {
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_channelPath[channel].empty()) continue;
        Mix_HaltChannel(channel);
        m_channelPath[channel].clear();
    }
    // Freed only after the channels using them are halted. m_durations is kept, so measured paths
    // need no second read.
    m_chunks.clear();
}

std::vector<std::string> LongSoundPlayer::playingPaths() const {
    std::vector<std::string> paths;
    for (int channel = 0; channel < kChannels; ++channel)
        if (!m_channelPath[channel].empty() && Mix_Playing(channel)) paths.push_back(m_channelPath[channel]);
    return paths;
}
