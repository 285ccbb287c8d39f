#include "player/util/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

// RFC 4648, section 10.
struct Vector {
    const char* bytes;
    const char* text;
};
const Vector kRfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesRfcVectors) {
    for (const Vector& v : kRfcVectors)
        EXPECT_EQ(encode(v.bytes), v.text) << "bytes \"" << v.bytes << "\"";
}

TEST(Base64, DecodesRfcVectors) {
    for (const Vector& v : kRfcVectors)
        EXPECT_EQ(base64_decode(v.text), v.bytes) << "text \"" << v.text << "\"";
}

TEST(Base64, EncodesTheWholeAlphabetAndEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string text = encode(all);
    EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
    EXPECT_EQ(text.substr(text.size() - 4), "/w==");
    EXPECT_EQ(encode("\xfb\xff\xbf"), "+/+/");
    for (size_t length = 0; length <= all.size(); ++length) {
        std::string bytes = all.substr(all.size() - length);
        std::string encoded = encode(bytes);
        ASSERT_EQ(encoded.size() % 4, 0u) << "length " << length;
        ASSERT_EQ(base64_decode(encoded), bytes) << "length " << length;
    }
}

TEST(Base64, NullBytesEncodeAsEmpty) {
    EXPECT_EQ(base64_encode(nullptr, 5), "");
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9v\nYmFy", "foo"}, // a line break ends the data
        {"Zm9v YmFy", "foo"},  // so does a space
        {"Zm9v-_Fy", "foo"},   // the URL-safe alphabet is not ours
        {"Zm9v\xc3\xa9YmFy", "foo"},
        {"Zm9=YmFy", "fo"}, // the first "=" ends it, whatever follows
        {"=Zm9v", ""},
        {"Zg==Zm9v", "f"},
        {"\nZm9v", ""},
    };
    for (const Case& c : cases) {
        std::string shown(c.text);
        for (char& ch : shown)
            if (ch == '\n') ch = '|';
        EXPECT_EQ(base64_decode(c.text), c.bytes) << "text \"" << shown << "\"";
    }
}

TEST(Base64, ShortFinalGroups) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9vYg", "foob"},   // two characters give one byte
        {"Zm9vYmE", "fooba"}, // three give two
        {"Zm9vY", "foo"},     // one gives nothing
        {"Z", ""},
        {"Zg", "f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base64_decode(c.text), c.bytes) << "text \"" << c.text << "\"";
}

TEST(Base64, DecodesEmbeddedZeroBytes) {
    std::string bytes("a\0b\0", 4);
    EXPECT_EQ(base64_decode(encode(bytes)), bytes);
}

} // namespace
