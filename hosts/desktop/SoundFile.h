#pragma once

#include <vector>

struct Mix_Chunk;

// Decoding the book's sound files for the host's own needs: measuring durations and playing long
// effects. The bytes are read through the book's storage (BookStorage::readFile).
class SoundFile {
  public:
    // Seconds of sound in the bytes, or 0 when they do not decode. Decodes with the mixer when the
    // audio device is open (every format it knows), else reads WAV headers only.
    static float measureDuration(const std::vector<unsigned char>& bytes);

    // The decoded sound for the open mixer device (owned by the caller: Mix_FreeChunk), or null.
    static Mix_Chunk* decode(const std::vector<unsigned char>& bytes);
};
