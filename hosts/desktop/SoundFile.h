#pragma once

#include <string>
#include <vector>

struct Mix_Chunk;

// Reading and decoding the book's sound files for the host's own needs: measuring durations and
// playing long effects. Paths are full paths as the player hands them to the host; for a book in an
// archive they run through the archive ("/d/title.zip/book/a.ogg").
class SoundFile {
  public:
    // The whole file; false when it is missing or unreadable (the engine logs why). `storageKind`
    // is the book's storage kind (0 folder, 1 expansion file, 2 zip file).
    static bool readBytes(const std::string& path, int storageKind, std::vector<unsigned char>& out);

    // Seconds of sound in the bytes, or 0 when they do not decode. Decodes with the mixer when the
    // audio device is open (every format it knows), else reads WAV headers only.
    static float measureDuration(const std::vector<unsigned char>& bytes);

    // The decoded sound for the open mixer device (owned by the caller: Mix_FreeChunk), or null.
    static Mix_Chunk* decode(const std::vector<unsigned char>& bytes);
};
