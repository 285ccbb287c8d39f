/*
 * Passes clip samples from the queueing thread to the sound device through a ring buffer guarded
 * by m_lock. open() sizes the ring and installs mix() as the mixer's post-mix hook, queue()
 * appends, and mix() adds the waiting samples to the output and advances the head. Playback starts
 * paused, so setPaused(false) must follow open() before anything is heard.
 */
#include "hosts/desktop/VideoSound.h"

#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

VideoSound::~VideoSound() {
    close();
}

bool VideoSound::open(std::string& reason) {
    if (m_open) return true;
    m_received = m_dropped = 0;
    Uint16 format = 0;
    if (!engine::AudioEngine::getInstance()->isAvailable() ||
        Mix_QuerySpec(&m_rate, &format, &m_channels) == 0) {
        reason = "no sound device";
        return false;
    }
    if (format != AUDIO_S16SYS || m_rate <= 0 || m_channels <= 0) {
        reason = "the sound device does not take 16-bit samples";
        return false;
    }
    {
        // Released before the hook is set: mix() takes m_lock while the device is locked, so
        // holding it across Mix_SetPostMix could deadlock.
        std::lock_guard<std::mutex> hold(m_lock);
        // Counted in samples, not frames: at 44100 Hz in stereo this is 88200.
        m_ring.assign(size_t(kMaxQueuedSeconds * m_rate) * size_t(m_channels), 0);
        m_head = m_count = 0;
        m_paused = true;
    }
    // Takes the device's lock: the hook is in place before the next buffer is mixed.
    Mix_SetPostMix(&VideoSound::mix, this);
    m_open = true;
    return true;
}

void VideoSound::close() {
    if (!m_open) return;
    // Returns only once a running mix has finished.
    Mix_SetPostMix(nullptr, nullptr);
    m_open = false;
    std::lock_guard<std::mutex> hold(m_lock);
    m_ring.clear();
    m_head = m_count = 0;
}

void VideoSound::queue(const int16_t* samples, int frames) {
    if (frames <= 0) return;
    m_received += frames;
    const size_t count = size_t(frames) * size_t(std::max(m_channels, 1));
    std::lock_guard<std::mutex> hold(m_lock);
    // A batch that does not fit is dropped whole, leaving the samples already waiting untouched.
    if (!m_open || m_count + count > m_ring.size()) {
        m_dropped += frames;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        m_ring[(m_head + m_count + i) % m_ring.size()] = samples[i];
    m_count += count;
}

void VideoSound::clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_head = m_count = 0;
}

int64_t VideoSound::framesWaiting() {
    std::lock_guard<std::mutex> hold(m_lock);
    return int64_t(m_count) / std::max(m_channels, 1);
}

void VideoSound::setPaused(bool paused) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_paused = paused;
}

// The device's thread: adds the waiting samples onto what the mixer made, clipped to 16 bits.
void VideoSound::mix(void* self, uint8_t* stream, int bytes) {
    auto* sound = static_cast<VideoSound*>(self);
    std::lock_guard<std::mutex> hold(sound->m_lock);
    // The empty test also protects the modulo below from a zero size. While paused nothing is
    // consumed, so playback resumes at the same sample.
    if (sound->m_paused || sound->m_ring.empty()) return;
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t wanted = size_t(std::max(bytes, 0)) / sizeof(int16_t);
    // When fewer samples wait than the device wants, the rest of the stream keeps the mixer's
    // output unchanged.
    const size_t count = std::min(wanted, sound->m_count);
    for (size_t i = 0; i < count; ++i) {
        // Summed as int so it cannot overflow: 30000 + 10000 gives 40000, stored as 32767.
        const int sum = int(out[i]) + int(sound->m_ring[(sound->m_head + i) % sound->m_ring.size()]);
        out[i] = int16_t(std::clamp(sum, -32768, 32767));
    }
    sound->m_head = (sound->m_head + count) % sound->m_ring.size();
    sound->m_count -= count;
}
