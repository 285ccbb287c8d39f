#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: 8-bit RGBA pixels, rows from the top. Decoding picks the PNG, JPEG or TIFF
// decoder from the data's first bytes and refuses pictures larger than a texture may be, or larger
// than the decoded-bytes budget, from the size their header claims, before decoding anything: a
// small file can claim a picture of gigabytes.
class Image : public Ref {
  public:
    enum class Format { Unknown, PNG, JPEG, TIFF, RawData };

    Image() = default;

    // From the magic bytes; Unknown for anything else.
    static Format detectFormat(const uint8_t* data, size_t length);
    // Reads the picture size the header claims, without decoding. false when the header is
    // truncated or malformed.
    static bool readHeaderSize(const uint8_t* data, size_t length, Format format, int& width, int& height);
    // The largest side a texture may have: GL_MAX_TEXTURE_SIZE when a GL context is current,
    // else 8192.
    static int maxTextureSize();
    // The most bytes one decoded picture may take (RGBA): 64 MiB, a 4096 x 4096 sheet. Pictures
    // of books are far smaller; the decoder holds up to three copies while it works.
    static constexpr size_t kMaxDecodedBytes = size_t(64) << 20;

    // false (and a log line) for empty, unknown, truncated or corrupt data, for claimed sizes
    // beyond maxTextureSize() or kMaxDecodedBytes, and when memory runs out. The log line names
    // the picture by `name` when one is given.
    bool initWithImageData(const void* data, size_t length, const std::string& name = {});
    // Why the last initWithImageData failed, in the words of its log line (without the name);
    // empty after a success.
    const std::string& failure() const { return m_failure; }
    // The same checks and decode on a thread without GL: nothing is logged, and when false `why`
    // holds the line initWithImageData would have logged. maxSide stands for maxTextureSize(),
    // which only the GL thread can ask. premultiply: the colours come out multiplied by their
    // alpha (isPremultipliedAlpha()), ready for a texture.
    bool decodeOffThread(const void* data, size_t length, const std::string& name, int maxSide,
                         bool premultiply, std::string& why);
    // Multiplies the colours by their alpha in place, once; a picture without alpha is left alone.
    void premultiplyAlpha();
    // Reads the file through FileUtils (relative paths from the resource directory), then decodes.
    bool initWithImageFile(const std::string& path);
    // RGBA pixels, rows from the top, width * height * 4 bytes (length may not be smaller).
    bool initWithRawData(const void* data, size_t length, int width, int height, int bitsPerComponent = 8,
                         bool premultipliedAlpha = false);
    // As initWithRawData, taking the pixels over instead of copying them.
    bool initWithPixels(std::vector<uint8_t> rgba, int width, int height, bool premultipliedAlpha = false);

    // PNG for ".png", JPEG for ".jpg"/".jpeg" (case-insensitive); isToRGB drops the alpha channel
    // (JPEG never keeps it). false with a log line when there are no pixels, the extension is
    // unknown or the file cannot be written. A PNG is written under a temporary name and renamed
    // into place (PngWriter): a write that fails leaves the file that was there.
    bool saveToFile(const std::string& path, bool isToRGB = true) const;

    const uint8_t* getData() const { return m_data.data(); }
    uint8_t* getData() { return m_data.data(); }
    size_t getDataLen() const { return m_data.size(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getBitsPerComponent() const { return 8; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultipliedAlpha; }
    Format getFormat() const { return m_format; }
    // Pixel at column x, row y counted from the top; transparent black outside the picture.
    Color4B getPixel(int x, int y) const;

    // Flips the rows in place (GL reads pictures bottom-up).
    void flipVertical();

  private:
    // Keeps and logs why the picture is refused (into m_quietLine instead while decoding off the
    // GL thread); always false.
    bool refuse(const std::string& name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // initWithImageData's checks and decode, memory running out included.
    bool loadGuarded(const uint8_t* data, size_t length, const std::string& name);
    // The checks of initWithImageData, then the decode; false after logging why.
    bool load(const uint8_t* data, size_t length, const std::string& name);
    // The largest side allowed: maxTextureSize(), or what an off-thread decode was given.
    int maxSide() const;
    bool decode(const uint8_t* data, size_t length, Format format, const std::string& name);
    // The PNGs books are made of, read straight into the pixels (PngReader); false leaves the
    // picture to the general decoder.
    bool decodePNG(const uint8_t* data, size_t length);

    std::vector<uint8_t> m_data;
    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultipliedAlpha = false;
    Format m_format = Format::Unknown;
    std::string m_failure;
    // While decoding off the GL thread: the largest side allowed, and the refusal not logged.
    int m_quietMaxSide = 0;
    std::string* m_quietLine = nullptr;
};

} // namespace engine
