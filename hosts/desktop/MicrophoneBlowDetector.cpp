/*
 * Opens the default capture device for mono float samples and judges each buffer by its
 * root-mean-square level and the time since the last blow. SDL's audio thread enters through
 * capture(), which runs feed() and raises m_blowHeard for takeBlow() to collect.
 */
#include "hosts/desktop/MicrophoneBlowDetector.h"

#include <SDL.h>

#include <cmath>

MicrophoneBlowDetector::~MicrophoneBlowDetector() {
    stop();
}

bool MicrophoneBlowDetector::start(std::string& reason) {
    if (m_device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = SDL_GetError();
            return false;
        }
        // Remembered so that stop() shuts down SDL audio only if it was started here.
        m_ownsSdlAudio = true;
    }
    if (SDL_GetNumAudioDevices(1) <= 0) {
        reason = "no audio capture device";
        stop();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &MicrophoneBlowDetector::capture;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!m_device) {
        reason = SDL_GetError();
        stop();
        return false;
    }
    m_sampleRate = have.freq > 0 ? have.freq : want.freq;
    // Starts with the hold-off already over, so the first loud buffer counts. Set before
    // unpausing, when callbacks begin.
    m_sinceBlow = kHoldOffSeconds;
    m_blowHeard = false;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void MicrophoneBlowDetector::stop() {
    if (m_device) SDL_CloseAudioDevice(m_device); // waits for a running callback to return
    m_device = 0;
    if (m_ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_ownsSdlAudio = false;
    // Cleared after closing, when no callback can raise it again.
    m_blowHeard = false;
}

void MicrophoneBlowDetector::capture(void* self, Uint8* stream, int length) {
    auto* detector = static_cast<MicrophoneBlowDetector*>(self);
    if (detector->feed(reinterpret_cast<const float*>(stream), length / int(sizeof(float)),
                       detector->m_sampleRate))
        detector->m_blowHeard = true;
}

bool MicrophoneBlowDetector::feed(const float* samples, int count, int sampleRate) {
    if (!samples || count <= 0 || sampleRate <= 0) return false;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    double level = std::sqrt(sum / count);
    // Quiet buffers count too: 1024 samples at 44100 Hz add about 0.023 s, so the 22nd buffer
    // after a blow can report again.
    m_sinceBlow += double(count) / sampleRate;
    if (level < kThreshold || m_sinceBlow < kHoldOffSeconds) return false;
    m_sinceBlow = 0;
    return true;
}
