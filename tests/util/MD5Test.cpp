#include "player/util/MD5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string md5Hex(const std::string& bytes) {
    std::unique_ptr<char[]> text = MD5String(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()));
    return text.get();
}

struct Vector {
    std::string bytes;
    const char* digest;
};

// RFC 1321, appendix A.5, and messages whose padding falls on either side of a block boundary.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
};

TEST(MD5, StringMatchesKnownDigests) {
    for (const Vector& v : kVectors)
        EXPECT_EQ(md5Hex(v.bytes), v.digest) << "message of " << v.bytes.size() << " bytes";
}

TEST(MD5, StringIsThirtyTwoLowerCaseDigits) {
    for (const char* message : {"", "The quick brown fox", "\xff\xfe"}) {
        std::string hex = md5Hex(message);
        ASSERT_EQ(hex.size(), 32u);
        for (char c : hex)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << hex;
    }
    EXPECT_EQ(std::string(MD5String(nullptr, 0).get()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, UpdatesInPiecesMatchOneShot) {
    std::string message;
    for (int i = 0; i < 300; ++i)
        message += static_cast<char>(i * 31 + 7);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    const std::string expected = md5Hex(message);
    for (unsigned int piece : {1u, 3u, 55u, 63u, 64u, 65u, 128u, 299u}) {
        MD5Context context;
        MD5Init(&context);
        for (unsigned int at = 0; at < message.size(); at += piece) {
            unsigned int length =
                std::min<unsigned int>(piece, static_cast<unsigned int>(message.size()) - at);
            MD5Update(&context, bytes + at, length);
        }
        unsigned char digest[16];
        MD5Final(digest, &context);
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
        EXPECT_EQ(std::string(hex), expected) << "pieces of " << piece;
    }
}

TEST(MD5, FinalZeroesTheContext) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
    unsigned char digest[16];
    MD5Final(digest, &context);
    MD5Context zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

TEST(MD5, PrintWritesHexWithoutLineEnd) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
    unsigned char digest[16];
    MD5Final(digest, &context);
    testing::internal::CaptureStdout();
    MD5Print(digest);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
