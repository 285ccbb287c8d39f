/*
 * Opens a zip archive for reading and hands out its entry names and the contents of its regular
 * files. An ArchiveReader owns the libzip handle from open until its destructor. read goes from
 * name to index, then checks the entry's kind and size before it reserves memory and unpacks;
 * failures are reported through a false or null result and an error text.
 */
#include "engine/platform/ArchiveReader.h"

#include <zip.h>

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace engine {

namespace {

// Book pictures and sounds are a few megabytes; anything past this is a damaged size field or a
// file that would not fit in a phone's memory anyway.
constexpr zip_uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;

// Counts attempts to open a named archive, including those that fail; atomic, so the count stays
// exact across threads.
std::atomic<uint64_t> g_openCount{0};

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied because the message may belong to the error object, which is released on
    // the next line.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

RefPtr<ArchiveReader> ArchiveReader::open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no archive named";
        return nullptr;
    }
    ++g_openCount;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        error = "cannot open the archive " + path + ": " + errorText(code);
        return nullptr;
    }
    return RefPtr<ArchiveReader>::adopt(new ArchiveReader(path, archive));
}

ArchiveReader::ArchiveReader(std::string path, zip* archive) : m_path(std::move(path)), m_archive(archive) {}

ArchiveReader::~ArchiveReader() {
    // Read only: nothing to write back.
    zip_discard(m_archive);
}

uint64_t ArchiveReader::openCount() {
    return g_openCount.load();
}

size_t ArchiveReader::entryCount() const {
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

// The view points at memory held by the archive, so it must not outlive this reader. An index out
// of range gives an empty view.
std::string_view ArchiveReader::entryName(size_t index) const {
    const char* name = zip_get_name(m_archive, index, 0);
    return name ? std::string_view(name) : std::string_view();
}

bool ArchiveReader::hasEntry(const std::string& name) const {
    return !name.empty() && zip_name_locate(m_archive, name.c_str(), 0) >= 0;
}

bool ArchiveReader::hasFile(const std::string& name) const {
    const zip_int64_t found = name.empty() ? -1 : zip_name_locate(m_archive, name.c_str(), 0);
    return found >= 0 && isRegularEntry(static_cast<zip_uint64_t>(found));
}

// Entry names ending in a slash are directories. For entries made on Unix the mode decides as
// well: 0100644 is a regular file and passes, while 0120777 is a symbolic link and is refused.
bool ArchiveReader::isRegularEntry(uint64_t index) const {
    const char* name = zip_get_name(m_archive, index, 0);
    if (!name || !*name || name[std::char_traits<char>::length(name) - 1] == '/') return false;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Without readable attributes the name alone decides.
    if (zip_file_get_external_attributes(m_archive, index, 0, &system, &attributes) != 0) return true;
    // Archivers on Unix keep the file's mode in the upper half; others leave no type there.
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    return system != ZIP_OPSYS_UNIX || type == 0 || type == S_IFREG;
}

bool ArchiveReader::read(const std::string& name, std::vector<unsigned char>& out, std::string& error) const {
    // Cleared first, so the caller finds no old data in it after a failure.
    out.clear();
    const zip_int64_t found = name.empty() ? -1 : zip_name_locate(m_archive, name.c_str(), 0);
    if (found < 0) {
        error = "entry " + name + " not found in " + m_path;
        return false;
    }
    const auto index = static_cast<zip_uint64_t>(found);
    if (!isRegularEntry(index)) {
        error = "entry " + name + " in " + m_path + " is not a regular file";
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "cannot stat entry " + name + " in " + m_path;
        return false;
    }
    // Must come before the resize below, which takes the size stated in the archive at its word.
    if (st.size > kMaxEntryBytes) {
        error = "entry " + name + " in " + m_path + " is too large (" + std::to_string(st.size) + " bytes)";
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(m_archive, index, 0));
    if (!file) {
        error = "cannot open entry " + name + " in " + m_path + ": " + zip_strerror(m_archive);
        return false;
    }
    out.resize(static_cast<size_t>(st.size));
    zip_uint64_t total = 0;
    // One zip_fread may return less than asked for, so reading goes on until the stated size is
    // reached. A 0 (end of data) or a negative result (error) leaves the total short, which is
    // reported as damage below.
    while (total < st.size) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + total, st.size - total);
        if (n <= 0) break;
        total += static_cast<zip_uint64_t>(n);
    }
    if (total != st.size) {
        error = "entry " + name + " in " + m_path + " is damaged (" + std::to_string(total) + " of " +
                std::to_string(st.size) + " bytes read)";
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine
