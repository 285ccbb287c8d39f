#pragma once

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
enum class VerticalTextAlignment { Top = 0, Center = 1, Bottom = 2 };

// A text drawn with a TrueType font into an alpha texture and shown as a sprite (its colour is the
// text colour). With a dimensions width the text wraps at word boundaries inside it and is aligned
// horizontally; with a dimensions height it is aligned vertically and cut off below. A font name
// is first a font given as bytes (addFontData), then looked up as a file in the resource directory
// (as given, then with ".ttf" and ".otf"), then as a fontconfig family, and falls back to DejaVu Sans.
class LabelTTF : public Sprite {
  public:
    static constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The bytes of a font kept in memory, shared by its open sizes and the labels drawn with it:
    // FreeType reads a font's outlines from them for as long as the font is open.
    using FontData = std::shared_ptr<const std::vector<unsigned char>>;

    LabelTTF();
    ~LabelTTF() override;

    // Autoreleased; null only when no font at all can be opened (logs why).
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment,
                            VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

    // The font a name resolves to (see the class comment): the name of a font given as bytes or a
    // font file; never empty.
    static std::string resolveFontPath(const std::string& fontName);
    // The file names a font name may stand for, in the order they are tried: the name as given,
    // then with ".ttf" and with ".otf".
    static std::vector<std::string> fontFileCandidates(const std::string& fontName);
    // The font file that one of the candidates names through the file utilities' full-path
    // conversion; "" when there is none (the name is then a family name).
    static std::string fontFileForName(const std::string& fontName);
    // Whether the bytes of a font file open as a font; false with the reason otherwise.
    static bool fontOpens(const std::vector<unsigned char>& bytes, std::string& reason);
    // Makes `name` stand for the font in `bytes`, for fonts the file system cannot open (one inside
    // an archive): labels given the name draw with them. false, with the reason and nothing kept,
    // when the bytes do not open as a font. A name given again takes the new bytes.
    static bool addFontData(const std::string& name, std::vector<unsigned char> bytes, std::string& reason);
    static bool hasFontData(const std::string& name);
    // Closes the open fonts, forgets resolved names and drops the fonts given as bytes that no
    // label draws with any more.
    static void purgeFontCache();
    // The lines the text breaks into at this width in pixels (0: only at line breaks). Empty when
    // the font cannot be opened.
    static std::vector<std::string> wrapLines(const std::string& text, const std::string& fontPath,
                                              int pixelSize, int maxWidth);

  private:
    bool updateTexture();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextAlignment m_hAlignment = TextAlignment::Center;
    VerticalTextAlignment m_vAlignment = VerticalTextAlignment::Top;
    // The bytes of the font drawing the text when it was given as bytes: a purge of the font cache
    // keeps them while the label may draw again.
    FontData m_fontData;
};

} // namespace engine
