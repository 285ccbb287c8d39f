#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <string>

// Listens to the default microphone through SDL's audio capture and reports a blow when the sound
// level rises above a threshold; after a blow it stays quiet for a short hold-off so that one breath
// counts once. The capture runs on SDL's audio thread and meets the GL thread only through one
// atomic flag that the frame loop polls.
class MicrophoneBlowDetector {
  public:
    // Root-mean-square level (full scale 1) that counts as blowing: a breath on the capsule is far
    // louder than speech a little way off.
    static constexpr float kThreshold = 0.35f;
    static constexpr double kHoldOffSeconds = 0.5;

    MicrophoneBlowDetector() = default;
    ~MicrophoneBlowDetector();
    MicrophoneBlowDetector(const MicrophoneBlowDetector&) = delete;
    MicrophoneBlowDetector& operator=(const MicrophoneBlowDetector&) = delete;

    // false with the reason when there is no microphone; listening can be asked for again later.
    bool start(std::string& reason);
    void stop();
    bool isListening() const { return m_device != 0; }

    // True once for every blow heard since the last call.
    bool takeBlow() { return m_blowHeard.exchange(false); }

    // The level test itself, on float samples; updates the hold-off from the samples' duration.
    // Returns true when these samples are a new blow.
    bool feed(const float* samples, int count, int sampleRate);

  private:
    static void capture(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID m_device = 0;
    bool m_ownsSdlAudio = false;
    int m_sampleRate = 44100;
    double m_sinceBlow = kHoldOffSeconds; // seconds of sound heard since the last blow
    std::atomic<bool> m_blowHeard{false};
};
