#pragma once

#include "player/book/BookStorage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The files of a book that live preview offers a device: "book.xml" and the files directly inside
// its "images", "sounds", "videos" and "fonts", each with its MD5 digest, in the order of
// "files.list". Files the device would not keep (elsewhere in the book, nested deeper) are left
// out, each with the reason, so the author hears of them here rather than as a missing picture
// on the device.
class PreviewBookFiles {
  public:
    struct File {
        std::string path; // relative to the book folder, as files.list names it
        std::string digest;
        uint64_t size = 0;
    };

    // Reads the book's folder (or archive) and digests every file offered. false with the reason
    // when the book cannot be opened or a file cannot be read.
    bool collect(const BookStorage& storage, std::string& why);

    const std::vector<File>& files() const { return m_files; }
    const std::vector<std::string>& leftOut() const { return m_leftOut; }
    uint64_t totalBytes() const;
    // "files.list": one line per file offered.
    std::string listText() const;
    // The file offered under `path`, or null.
    const File* find(const std::string& path) const;
    // Hands the file's bytes, as they are now, to `sink` piece by piece; false when the file cannot
    // be read or the sink refused a piece.
    bool stream(const File& file, const std::function<bool(const char*, size_t)>& sink) const;

  private:
    void consider(const std::string& path);
    bool digest(File& file, std::string& why) const;

    BookStorage m_storage;
    std::vector<File> m_files;
    std::vector<std::string> m_leftOut;
};
