#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace engine {

// One zip archive open for reading. Its directory is read once, when it opens; every lookup and
// entry read after that uses it, so an archive of many thousand entries costs its directory scan
// once and not once per file. The only code that calls libzip. GL thread only.
class ArchiveReader : public Ref {
  public:
    // The archive at `path`, or null when it is missing or not a readable archive; `error` says why.
    static RefPtr<ArchiveReader> open(const std::string& path, std::string& error);
    ~ArchiveReader() override;

    const std::string& path() const { return m_path; }
    size_t entryCount() const;
    // The name of entry `index` as stored ("" for an index past the end); valid while the reader
    // lives (a listing of a large archive copies no names).
    std::string_view entryName(size_t index) const;
    // Whether an entry of exactly this name exists (files and folders alike).
    bool hasEntry(const std::string& name) const;
    // Whether it exists and is a regular file (not a folder, a link or a device).
    bool hasFile(const std::string& name) const;

    // Reads the whole entry. false, with the reason in `error` and `out` empty, when the entry is
    // missing, is not a regular file (a folder, a link, a device), is too large or is damaged.
    bool read(const std::string& name, std::vector<unsigned char>& out, std::string& error) const;

    // How many archives this process has opened so far; a book's archive is opened once however
    // many files are read from it, which tests and benchmarks check with this count.
    static uint64_t openCount();

  private:
    ArchiveReader(std::string path, zip* archive);
    bool isRegularEntry(uint64_t index) const;

    std::string m_path;
    zip* m_archive = nullptr;
};

} // namespace engine
