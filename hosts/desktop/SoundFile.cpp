#include "hosts/desktop/SoundFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

Mix_Chunk* SoundFile::decode(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return nullptr;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    // Decodes the whole sound, so the bytes may go afterwards. The stream is closed here: the mixer
    // leaves it open when it cannot decode the data.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
    SDL_RWclose(source);
    return chunk;
}

float SoundFile::measureDuration(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return 0;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
        // A wave the mixer does not take is still measured from its own header below.
        if (Mix_Chunk* chunk = decode(bytes)) {
            double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
            float seconds = frameBytes > 0 ? float(chunk->alen / frameBytes / frequency) : 0.0f;
            Mix_FreeChunk(chunk);
            return seconds;
        }
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return 0;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) return 0;
    SDL_FreeWAV(samples);
    double frameBytes = double(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return 0;
    return float(length / frameBytes / spec.freq);
}
