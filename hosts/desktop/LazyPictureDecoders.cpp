// The general picture decoders' functions the player calls (engine/platform/Image), bound to
// SDL2_image the first time a picture needs them (LazyLibrary): the PNG pictures of most books take
// the PNG reader's own way, and SDL2_image links half a dozen libraries (TIFF, JPEG, WebP and
// theirs) that would cost every start. When SDL2_image cannot be loaded, a JPEG or TIFF picture
// does not decode, with the reason as the error, and a JPEG is not saved.

#include <SDL.h>
#include <SDL_image.h>

#include "hosts/desktop/LazyLibrary.h"

namespace {

LazyLibrary& decoders() {
    return LazyLibrary::pictureDecoders();
}

// A decoder that cannot be had answers no picture, with the reason as SDL's error.
template <auto Own> SDL_Surface* load(const char* name, SDL_RWops* source) {
    static const auto function = reinterpret_cast<decltype(Own)>(decoders().symbol(name));
    if (function) return function(source);
    SDL_SetError("%s", decoders().failure().c_str());
    return nullptr;
}

} // namespace

int IMG_Init(int flags) {
    return callLazily<&IMG_Init>(decoders(), "IMG_Init", 0, flags);
}

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* source) {
    return load<&IMG_LoadPNG_RW>("IMG_LoadPNG_RW", source);
}

SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source) {
    return load<&IMG_LoadJPG_RW>("IMG_LoadJPG_RW", source);
}

SDL_Surface* IMG_LoadTIF_RW(SDL_RWops* source) {
    return load<&IMG_LoadTIF_RW>("IMG_LoadTIF_RW", source);
}

int IMG_SaveJPG(SDL_Surface* surface, const char* file, int quality) {
    const int saved = callLazily<&IMG_SaveJPG>(decoders(), "IMG_SaveJPG", -2, surface, file, quality);
    if (saved != -2) return saved;
    SDL_SetError("%s", decoders().failure().c_str());
    return -1;
}
