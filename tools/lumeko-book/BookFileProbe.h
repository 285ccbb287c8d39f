#pragma once

#include <map>
#include <string>

class BookStorage;

// Reads the files of a book that are there and says whether the player can use them: a picture
// that decodes (within the texture size and the decoded-bytes budget), a sound the mixer decodes,
// a font file that opens. Each file is read and decoded once, however often the book names it.
class BookFileProbe {
  public:
    enum class Kind { Picture, Sound, Font, Unchecked };

    // What a touch and a texture make of a picture that decodes.
    struct PictureFacts {
        int width = 0, height = 0;
        // The smallest box (pixel columns left..right, rows top..bottom from the top, inclusive)
        // holding every pixel that is not fully transparent; right < left when there is none.
        int left = 0, top = 0, right = -1, bottom = -1;
        // Some pixel is fully transparent: a touch there misses a picture tested pixel by pixel.
        bool hasTransparentPixel = false;
    };

    explicit BookFileProbe(const BookStorage& storage);
    ~BookFileProbe();

    // The kind of a file from the checker's word for it ("picture", "animation sheet", "sound",
    // "font"); videos and other words are not decoded here.
    static Kind kindOf(const char* word);
    // Why the player cannot use the present file at `fullPath` as `kind`; empty when it can.
    const std::string& faultOf(Kind kind, const std::string& fullPath);
    // The size the picture at `fullPath` claims in its header; false when it does not decode.
    bool pictureSize(const std::string& fullPath, int& width, int& height);
    // The facts of the picture at `fullPath`; null when it is not a file of the book or does not
    // decode.
    const PictureFacts* pictureFacts(const std::string& fullPath);

  private:
    struct Verdict {
        std::string fault;
        PictureFacts picture;
    };
    const Verdict& verdictOf(Kind kind, const std::string& fullPath);

    const BookStorage& m_storage;
    std::map<std::string, Verdict> m_verdicts;
    bool m_usedSound = false;
};
