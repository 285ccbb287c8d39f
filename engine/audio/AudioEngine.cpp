/*
 * Plays one streamed music track and many decoded effects through SDL_mixer. Calls that load or
 * play go through ensureDevice, which opens the device once and remembers a failure, while the
 * stop, pause and resume calls do nothing unless it is open. Music keeps its encoded bytes alive
 * beside the stream; effects are decoded whole and cached by key. Each played effect gets an id,
 * and m_channelOwner and m_effectChannel link ids and mixer channels in both directions, so that
 * an old id cannot reach a newer effect on the same channel.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "AudioEngine";
// Pages rarely play more than a handful of effects at once; the spare channels keep a burst of
// taps from silencing one another.
constexpr int kMixChannels = 32;
constexpr int kSampleRate = 44100;
constexpr int kChunkSize = 1024;

// Returns a reference to the pointer itself, so getInstance can fill the slot and end can clear
// it; a later getInstance then builds a new engine.
AudioEngine*& instanceSlot() {
    static AudioEngine* instance = nullptr;
    return instance;
}

// Maps 0..1 to the mixer's 0..MIX_MAX_VOLUME, so 0.5 becomes 64 of 128. NaN is replaced first
// because clamp would pass it through and lround has no integer for it.
int toMixVolume(float v) {
    const float clamped = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

} // namespace

void AudioEngine::ChunkDeleter::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}
void AudioEngine::MusicDeleter::operator()(_Mix_Music* m) const {
    Mix_FreeMusic(m);
}

AudioEngine* AudioEngine::getInstance() {
    AudioEngine*& slot = instanceSlot();
    if (!slot) slot = new AudioEngine();
    return slot;
}

void AudioEngine::end() {
    AudioEngine*& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

void AudioEngine::endAtExit() {
    AudioEngine*& slot = instanceSlot();
    // This leaves the state at Unopened, so the destructor run by end returns early from its own
    // shutdown and the device stays open.
    if (slot) slot->shutdown(false);
    end();
}

AudioEngine::~AudioEngine() {
    shutdown();
}

void AudioEngine::shutdown(bool closeDevice) {
    if (m_device != DeviceState::Open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // The music goes before its bytes, because the stream reads from that buffer.
    m_music.reset();
    m_musicBytes.clear();
    m_effects.clear();
    if (!closeDevice) {
        // Nothing is left to play: the mixer's thread mixes silence until the process ends.
        m_device = DeviceState::Unopened;
        return;
    }
    Mix_CloseAudio();
    Mix_Quit();
    // SDL audio is left running when it was already initialized before this engine needed it.
    if (m_ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = DeviceState::Unopened;
}

bool AudioEngine::isAvailable() {
    return ensureDevice();
}

bool AudioEngine::ensureDevice() {
    if (m_device == DeviceState::Open) return true;
    // A failure is final for this instance: later calls answer false at once, without another
    // attempt or log line.
    if (m_device == DeviceState::Failed) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logFormat(kTag, "no audio: %s", SDL_GetError());
            m_device = DeviceState::Failed;
            return false;
        }
        m_ownsSdlAudio = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        logFormat(kTag, "cannot open the audio device: %s", Mix_GetError());
        if (m_ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSdlAudio = false;
        m_device = DeviceState::Failed;
        return false;
    }
    const int channels = Mix_AllocateChannels(kMixChannels);
    // One slot per channel the mixer really allocated. 0 means no owner, which is why effect ids
    // start at 1.
    m_channelOwner.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    // Volumes set while the device was closed were just stored, so they are applied here.
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
    Mix_Volume(-1, toMixVolume(m_effectsVolume));
    m_device = DeviceState::Open;
    return true;
}

// ---- music ----

bool AudioEngine::loadMusic(const std::string& key, std::vector<unsigned char> bytes) {
    if (bytes.empty()) {
        logFormat(kTag, "no music data for %s", key.c_str());
        return false;
    }
    // This wraps the buffer without copying it, so the bytes must live as long as the music does.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    MusicPtr music(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
    if (!music) {
        logFormat(kTag, "cannot decode music %s: %s", key.c_str(), Mix_GetError());
        return false;
    }
    // Reached only once the new data has loaded, so a failure above leaves the old track playing.
    // Assigning m_music next frees the old stream before the bytes it reads are replaced.
    Mix_HaltMusic();
    m_music = std::move(music);
    // The vector's buffer moves with it, so the stream's pointer stays valid.
    m_musicBytes = std::move(bytes);
    m_musicKey = key;
    m_musicPaused = false;
    return true;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (!ensureDevice() || path.empty()) return;
    // A track already loaded under this key is kept, and keeps playing if it was.
    if (m_music && m_musicKey == path) return;
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) return;
    loadMusic(path, std::move(bytes));
}

void AudioEngine::startMusic(bool loop) {
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel in playEffect counts repeats,
    // so there 0 means once. In both, -1 loops without end.
    if (Mix_PlayMusic(m_music.get(), loop ? -1 : 1) != 0) {
        logFormat(kTag, "cannot play music %s: %s", m_musicKey.c_str(), Mix_GetError());
        return;
    }
    m_musicPaused = false;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!ensureDevice() || path.empty()) return;
    preloadBackgroundMusic(path);
    // The preload reports nothing and keeps the previous track on failure, so the key comparison
    // stops the wrong music from being started.
    if (!m_music || m_musicKey != path) return;
    startMusic(loop);
}

void AudioEngine::playBackgroundMusicFromData(const std::string& key, std::vector<unsigned char> bytes,
                                              bool loop) {
    if (!ensureDevice()) return;
    // The bytes are ignored when the same non-empty key is already loaded. An empty key never
    // matches, so its data is loaded each time.
    if (!(m_music && m_musicKey == key && !key.empty()) && !loadMusic(key, std::move(bytes))) return;
    startMusic(loop);
}

void AudioEngine::stopBackgroundMusic(bool release) {
    if (m_device != DeviceState::Open) return;
    Mix_HaltMusic();
    m_musicPaused = false;
    if (release) {
        m_music.reset();
        m_musicBytes.clear();
        m_musicKey.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    // Mix_PlayingMusic stays true for paused music, so m_musicPaused is tracked separately and
    // isBackgroundMusicPlaying tests both.
    if (m_device != DeviceState::Open || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_device != DeviceState::Open || !m_musicPaused) return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

void AudioEngine::rewindBackgroundMusic() {
    if (m_device != DeviceState::Open || !m_music) return;
    Mix_RewindMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_device == DeviceState::Open && Mix_PlayingMusic() && !m_musicPaused;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // NaN counts as silence. The value is stored even without a device, and ensureDevice applies
    // it on opening.
    m_musicVolume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    if (m_device == DeviceState::Open) Mix_VolumeMusic(toMixVolume(m_musicVolume));
}

// ---- effects ----

AudioEngine::ChunkPtr AudioEngine::decodeChunk(const std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Closed here, not by the mixer: it leaves the stream open when it cannot decode the data.
    ChunkPtr chunk(rw ? Mix_LoadWAV_RW(rw, 0) : nullptr);
    // The chunk holds decoded samples of its own, so neither the stream nor the caller's bytes are
    // needed afterwards, unlike with music.
    if (rw) SDL_RWclose(rw);
    return chunk;
}

bool AudioEngine::decodes(const std::vector<unsigned char>& bytes, std::string& reason) {
    if (!ensureDevice()) {
        reason = "no audio device to decode with";
        return false;
    }
    if (bytes.empty()) {
        reason = "the file is empty";
        return false;
    }
    // The decoded chunk is a temporary and is freed right after the test.
    if (decodeChunk(bytes)) return true;
    reason = Mix_GetError();
    return false;
}

bool AudioEngine::preloadEffectFromData(const std::string& key, const std::vector<unsigned char>& bytes) {
    if (!ensureDevice()) return false;
    if (key.empty() || bytes.empty()) {
        logFormat(kTag, "no effect data for '%s'", key.c_str());
        return false;
    }
    ChunkPtr chunk = decodeChunk(bytes);
    if (!chunk) {
        logFormat(kTag, "cannot decode effect %s: %s", key.c_str(), Mix_GetError());
        return false;
    }
    // An effect already stored under this key is freed here, which also halts the channels playing
    // it.
    m_effects[key] = std::move(chunk);
    return true;
}

bool AudioEngine::preloadEffect(const std::string& path) {
    if (!ensureDevice() || path.empty()) return false;
    if (m_effects.count(path)) return true;
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) return false;
    return preloadEffectFromData(path, bytes);
}

Mix_Chunk* AudioEngine::effectFor(const std::string& path) {
    auto it = m_effects.find(path);
    // Loads on first use; the second lookup finds the entry that preloadEffect has just added.
    if (it == m_effects.end() && preloadEffect(path)) it = m_effects.find(path);
    return it == m_effects.end() ? nullptr : it->second.get();
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop) {
    if (!ensureDevice() || path.empty()) return 0;
    Mix_Chunk* chunk = effectFor(path);
    if (!chunk) return 0;
    // Channel -1 asks for the first free one; when all are busy the result is -1 and nothing is
    // cut off.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelOwner.size()) {
        logFormat(kTag, "cannot play effect %s: %s", path.c_str(), Mix_GetError());
        // A channel beyond the table could not be tracked by id, so its sound is halted at once.
        if (channel >= 0) Mix_HaltChannel(channel);
        return 0;
    }
    const unsigned int id = m_nextEffectId++;
    // After the highest unsigned value the counter wraps to 0, which is reserved for nothing
    // played, so it moves on to 1.
    if (m_nextEffectId == 0) m_nextEffectId = 1;
    // Ended effects keep their entries until their channel is reused. If effect 3 ended on channel
    // 0 and effect 7 starts there, 3 is erased, so stopEffect(3) cannot halt 7.
    if (unsigned int old = m_channelOwner[static_cast<size_t>(channel)]) m_effectChannel.erase(old);
    m_channelOwner[static_cast<size_t>(channel)] = id;
    m_effectChannel[id] = channel;
    return id;
}

int AudioEngine::channelOf(unsigned int id) const {
    if (m_device != DeviceState::Open || id == 0) return -1;
    auto it = m_effectChannel.find(id);
    if (it == m_effectChannel.end()) return -1;
    const int channel = it->second;
    // Mix_Playing is also true for a paused channel, so resumeEffect can still find its effect;
    // isEffectPlaying checks the pause itself.
    if (m_channelOwner[static_cast<size_t>(channel)] != id || !Mix_Playing(channel)) return -1;
    return channel;
}

void AudioEngine::stopEffect(unsigned int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void AudioEngine::pauseEffect(unsigned int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void AudioEngine::resumeEffect(unsigned int id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

bool AudioEngine::isEffectPlaying(unsigned int id) const {
    const int channel = channelOf(id);
    return channel >= 0 && !Mix_Paused(channel);
}

void AudioEngine::pauseAllEffects() {
    if (m_device == DeviceState::Open) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    // Also resumes effects that were paused one by one through pauseEffect.
    if (m_device == DeviceState::Open) Mix_Resume(-1);
}

void AudioEngine::stopAllEffects() {
    if (m_device == DeviceState::Open) Mix_HaltChannel(-1);
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Freeing a chunk halts every channel still playing it.
    m_effects.erase(path);
}

void AudioEngine::setEffectsVolume(float volume) {
    // Same handling as the music volume: NaN becomes 0 and the value waits for the device to open.
    m_effectsVolume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    if (m_device == DeviceState::Open) Mix_Volume(-1, toMixVolume(m_effectsVolume));
}

} // namespace engine
