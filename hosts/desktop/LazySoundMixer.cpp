// The sound mixer's functions the player calls, bound to SDL2_mixer the first time one is called
// (LazyLibrary), when the audio device first opens for a book's sound: the mixer links a dozen
// libraries of its own (synthesisers, codecs, sound servers) that would cost every start. When the
// mixer cannot be loaded, the audio device does not open (its error tells why) and the player goes
// on without sound, as on a machine without a sound device.

#include <SDL.h>
#include <SDL_mixer.h>

#include "hosts/desktop/LazyLibrary.h"

namespace {

LazyLibrary& mixer() {
    return LazyLibrary::soundMixer();
}

// A stream handed to a loader is still closed as asked when the loader cannot be had.
template <auto Own, class R> R load(const char* name, SDL_RWops* source, int closeSource) {
    static const auto function = reinterpret_cast<decltype(Own)>(mixer().symbol(name));
    if (function) return function(source, closeSource);
    SDL_SetError("%s", mixer().failure().c_str());
    if (source && closeSource) SDL_RWclose(source);
    return nullptr;
}

} // namespace

int Mix_Init(int flags) {
    return callLazily<&Mix_Init>(mixer(), "Mix_Init", 0, flags);
}

void Mix_Quit() {
    callLazilyVoid<&Mix_Quit>(mixer(), "Mix_Quit");
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    const int opened =
        callLazily<&Mix_OpenAudio>(mixer(), "Mix_OpenAudio", -2, frequency, format, channels, chunkSize);
    if (opened != -2) return opened;
    SDL_SetError("%s", mixer().failure().c_str());
    return -1;
}

void Mix_CloseAudio() {
    callLazilyVoid<&Mix_CloseAudio>(mixer(), "Mix_CloseAudio");
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return callLazily<&Mix_QuerySpec>(mixer(), "Mix_QuerySpec", 0, frequency, format, channels);
}

int Mix_AllocateChannels(int count) {
    return callLazily<&Mix_AllocateChannels>(mixer(), "Mix_AllocateChannels", 0, count);
}

int Mix_ReserveChannels(int count) {
    return callLazily<&Mix_ReserveChannels>(mixer(), "Mix_ReserveChannels", 0, count);
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int closeSource) {
    return load<&Mix_LoadWAV_RW, Mix_Chunk*>("Mix_LoadWAV_RW", source, closeSource);
}

Mix_Music* Mix_LoadMUS_RW(SDL_RWops* source, int closeSource) {
    return load<&Mix_LoadMUS_RW, Mix_Music*>("Mix_LoadMUS_RW", source, closeSource);
}

// Chunks, music and channels exist only when the mixer was loaded: the calls below find it so.

void Mix_FreeChunk(Mix_Chunk* chunk) {
    callLazilyVoid<&Mix_FreeChunk>(mixer(), "Mix_FreeChunk", chunk);
}

void Mix_FreeMusic(Mix_Music* music) {
    callLazilyVoid<&Mix_FreeMusic>(mixer(), "Mix_FreeMusic", music);
}

void Mix_SetPostMix(void (*mix)(void*, Uint8*, int), void* argument) {
    callLazilyVoid<&Mix_SetPostMix>(mixer(), "Mix_SetPostMix", mix, argument);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return callLazily<&Mix_PlayChannel>(mixer(), "Mix_PlayChannel", -1, channel, chunk, loops);
}

int Mix_HaltChannel(int channel) {
    return callLazily<&Mix_HaltChannel>(mixer(), "Mix_HaltChannel", 0, channel);
}

void Mix_Pause(int channel) {
    callLazilyVoid<&Mix_Pause>(mixer(), "Mix_Pause", channel);
}

void Mix_Resume(int channel) {
    callLazilyVoid<&Mix_Resume>(mixer(), "Mix_Resume", channel);
}

int Mix_Paused(int channel) {
    return callLazily<&Mix_Paused>(mixer(), "Mix_Paused", 0, channel);
}

int Mix_Playing(int channel) {
    return callLazily<&Mix_Playing>(mixer(), "Mix_Playing", 0, channel);
}

int Mix_Volume(int channel, int volume) {
    return callLazily<&Mix_Volume>(mixer(), "Mix_Volume", 0, channel, volume);
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    return callLazily<&Mix_PlayMusic>(mixer(), "Mix_PlayMusic", -1, music, loops);
}

int Mix_HaltMusic() {
    return callLazily<&Mix_HaltMusic>(mixer(), "Mix_HaltMusic", 0);
}

void Mix_PauseMusic() {
    callLazilyVoid<&Mix_PauseMusic>(mixer(), "Mix_PauseMusic");
}

void Mix_ResumeMusic() {
    callLazilyVoid<&Mix_ResumeMusic>(mixer(), "Mix_ResumeMusic");
}

void Mix_RewindMusic() {
    callLazilyVoid<&Mix_RewindMusic>(mixer(), "Mix_RewindMusic");
}

int Mix_PlayingMusic() {
    return callLazily<&Mix_PlayingMusic>(mixer(), "Mix_PlayingMusic", 0);
}

int Mix_VolumeMusic(int volume) {
    return callLazily<&Mix_VolumeMusic>(mixer(), "Mix_VolumeMusic", 0, volume);
}
