// The archive reader's functions the player calls (engine/platform/ArchiveReader), bound to libzip
// the first time a zipped book or archive is opened (LazyLibrary): libzip and the cryptography
// library it links would cost every start, and a book in a folder opens no archive. When libzip
// cannot be loaded, no archive opens, with the reason as the error.

#include <zip.h>

#include "hosts/desktop/LazyLibrary.h"

#include <string>

namespace {

LazyLibrary& archives() {
    return LazyLibrary::archives();
}

// What the error functions tell while the library cannot be loaded.
const char* failure() {
    static const std::string why = archives().failure();
    return why.c_str();
}

} // namespace

zip_t* zip_open(const char* path, int flags, int* error) {
    zip_t* archive =
        callLazily<&zip_open>(archives(), "zip_open", static_cast<zip_t*>(nullptr), path, flags, error);
    if (!archive && error && !archives().failure().empty()) *error = ZIP_ER_INTERNAL;
    return archive;
}

void zip_error_init_with_code(zip_error_t* error, int code) {
    callLazilyVoid<&zip_error_init_with_code>(archives(), "zip_error_init_with_code", error, code);
}

const char* zip_error_strerror(zip_error_t* error) {
    return callLazily<&zip_error_strerror>(archives(), "zip_error_strerror", failure(), error);
}

void zip_error_fini(zip_error_t* error) {
    callLazilyVoid<&zip_error_fini>(archives(), "zip_error_fini", error);
}

// An archive exists only when the library was loaded: the calls below find it so.

void zip_discard(zip_t* archive) {
    callLazilyVoid<&zip_discard>(archives(), "zip_discard", archive);
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    return callLazily<&zip_get_num_entries>(archives(), "zip_get_num_entries", zip_int64_t(-1), archive,
                                            flags);
}

const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return callLazily<&zip_get_name>(archives(), "zip_get_name", static_cast<const char*>(nullptr), archive,
                                     index, flags);
}

zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags) {
    return callLazily<&zip_name_locate>(archives(), "zip_name_locate", zip_int64_t(-1), archive, name, flags);
}

int zip_file_get_external_attributes(zip_t* archive, zip_uint64_t index, zip_flags_t flags,
                                     zip_uint8_t* system, zip_uint32_t* attributes) {
    return callLazily<&zip_file_get_external_attributes>(archives(), "zip_file_get_external_attributes", -1,
                                                         archive, index, flags, system, attributes);
}

void zip_stat_init(zip_stat_t* stat) {
    callLazilyVoid<&zip_stat_init>(archives(), "zip_stat_init", stat);
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat) {
    return callLazily<&zip_stat_index>(archives(), "zip_stat_index", -1, archive, index, flags, stat);
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return callLazily<&zip_fopen_index>(archives(), "zip_fopen_index", static_cast<zip_file_t*>(nullptr),
                                        archive, index, flags);
}

zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t bytes) {
    return callLazily<&zip_fread>(archives(), "zip_fread", zip_int64_t(-1), file, into, bytes);
}

int zip_fclose(zip_file_t* file) {
    return callLazily<&zip_fclose>(archives(), "zip_fclose", -1, file);
}

const char* zip_strerror(zip_t* archive) {
    return callLazily<&zip_strerror>(archives(), "zip_strerror", failure(), archive);
}
