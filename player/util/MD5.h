#pragma once

#include <cstdint>
#include <memory>
#include <string>

// MD5 message digest, used to tell whether a downloaded preview file already matches the
// server's copy. The incremental interface keeps the classic Init / Update / Final shape.

struct MD5Context {
    uint32_t state[4];
    uint32_t count[2]; // number of bits hashed, low word first
    unsigned char buffer[64];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const unsigned char* bytes, unsigned int length);
// Writes the 16-byte digest, then zeroes the whole context so no message bits linger.
void MD5Final(unsigned char digest[16], MD5Context* context);

// The digest of `length` bytes as 32 lower-case hexadecimal digits plus a terminating NUL, in a
// new 33-byte buffer. A null `bytes` with length 0 is the empty message.
std::unique_ptr<char[]> MD5String(const unsigned char* bytes, unsigned int length);

// A digest as 32 lower-case hexadecimal digits.
std::string MD5DigestText(const unsigned char digest[16]);
// The digest text of the file at `path`, read 64 KiB at a time; empty when it cannot be read.
std::string MD5FileString(const std::string& path);

// Writes the digest's 32 hexadecimal digits to standard output, without a line end.
void MD5Print(const unsigned char digest[16]);
