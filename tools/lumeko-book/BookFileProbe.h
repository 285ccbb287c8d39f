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

    explicit BookFileProbe(const BookStorage& storage);
    ~BookFileProbe();

    // The kind of a file from the checker's word for it ("picture", "animation sheet", "sound",
    // "font"); videos and other words are not decoded here.
    static Kind kindOf(const char* word);
    // Why the player cannot use the present file at `fullPath` as `kind`; empty when it can.
    const std::string& faultOf(Kind kind, const std::string& fullPath);
    // The size the picture at `fullPath` claims in its header; false when it does not decode.
    bool pictureSize(const std::string& fullPath, int& width, int& height);

  private:
    struct Verdict {
        std::string fault;
        int width = 0, height = 0;
    };
    const Verdict& verdictOf(Kind kind, const std::string& fullPath);

    const BookStorage& m_storage;
    std::map<std::string, Verdict> m_verdicts;
    bool m_usedSound = false;
};
