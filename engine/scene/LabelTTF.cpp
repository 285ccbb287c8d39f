/*
 * Draws text with SDL_ttf into an alpha-only texture for the label to show. updateTexture()
 * resolves the font name to a path, converts the settings to whole pixels and calls renderText(),
 * trying again with the fallback font if that fails. Open fonts, resolved names and fonts given as
 * bytes are shared by all labels through one cache. A font opened from memory reads its bytes
 * until it is closed, so code that drops cache entries closes the fonts first.
 */
#include "engine/scene/LabelTTF.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <strings.h>
#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "LabelTTF";

using FontData = LabelTTF::FontData;

// One font open at one size; a font opened from memory holds its bytes until it is closed.
struct OpenFont {
    // Owned by the cache: code that gets this pointer from openFont() must not close it.
    TTF_Font* font = nullptr;
    FontData data;
};

struct FontCache {
    std::map<std::pair<std::string, int>, OpenFont> fonts;
    // From the name asked for to a path. Names that ended at the fallback are kept too, so the
    // search and its log line are not repeated until the cache is purged.
    std::map<std::string, std::string> resolved;
    // Fonts given as bytes, by the name they were given under.
    std::map<std::string, FontData> data;
    void closeFonts() {
        for (auto& [key, open] : fonts)
            TTF_CloseFont(open.font);
        // Clearing lets go of the font bytes, so it has to follow the closing.
        fonts.clear();
    }
    // Open fonts go with the cache when the program ends.
    ~FontCache() { closeFonts(); }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

bool startFonts(std::string& reason) {
    // TTF_Init() returns 0 on success and is skipped when the library is already running.
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    reason = TTF_GetError();
    logFormat(kTag, "font rendering does not start: %s", reason.c_str());
    return false;
}

FontData fontDataFor(const std::string& name) {
    auto it = fontCache().data.find(name);
    return it == fontCache().data.end() ? nullptr : it->second;
}

// The font in `bytes` at a size; null when they do not hold one (TTF_GetError says why). The
// bytes must outlive the font.
TTF_Font* openFromMemory(const std::vector<unsigned char>& bytes, int pixelSize) {
    // SDL takes the length as an int, so larger buffers are refused before the cast.
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over to SDL_ttf, which closes it with the font or when opening fails. The
    // bytes themselves are not copied.
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

// The font `path` names at a size: the bytes given under that name (`held` when the label already
// has them), else the file. Null when it does not open (logged).
TTF_Font* openFont(const std::string& path, int pixelSize, FontData held = nullptr) {
    std::string reason;
    if (!startFonts(reason)) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto it = fontCache().fonts.find(key);
    // The pointer is good only until purgeFontCache() or addFontData() closes the font, so callers
    // use it at once and do not store it.
    if (it != fontCache().fonts.end()) return it->second.font;
    FontData data = held ? std::move(held) : fontDataFor(path);
    TTF_Font* font = data ? openFromMemory(*data, pixelSize) : TTF_OpenFont(path.c_str(), pixelSize);
    // A failure is not cached, so the next call tries to open the font again.
    if (!font) {
        // A label that cannot use its font is drawn in the fallback font (updateTexture).
        if (path == LabelTTF::kFallbackFontPath)
            logFormat(kTag, "font %s does not open: %s", path.c_str(), TTF_GetError());
        else
            logFormat(kTag, "font %s does not open (%s); the text is drawn in the fallback font %s",
                      path.c_str(), TTF_GetError(), LabelTTF::kFallbackFontPath);
        return nullptr;
    }
    // The bytes move in beside the font, which keeps them alive as long as it is open. For a font
    // read from a file the pointer is null.
    fontCache().fonts[key] = OpenFont{font, std::move(data)};
    return font;
}

// fontconfig's state (its configuration and font caches) is made on first use and kept until the
// program ends, when it is shut down.
bool startFontconfig() {
    // The static is set once, so a failed start is remembered as well and not tried again.
    static const bool started = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);
        return true;
    }();
    return started;
}

std::string fontconfigMatch(const std::string& family) {
    if (family.empty() || !startFontconfig()) return "";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // FcFontMatch() expects a pattern that has been through both substitutions: the
    // configuration's rules, then the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* file = nullptr;
        // fontconfig always answers with some font; only a font of the asked family counts here.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // Copied now, because the string belongs to the match, which is destroyed below.
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // Text that cannot be measured counts as 0 wide and so fits any line.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the UTF-8 sequence starting with c.
size_t utf8Length(unsigned char c) {
    // The first byte alone decides: 0xE4 starts three bytes. A stray continuation byte such as
    // 0x80 counts as one, so a caller still moves forward.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Splits one word that is wider than the line into pieces that fit (at least one character each).
void breakLongWord(TTF_Font* font, const std::string& word, int maxWidth, std::vector<std::string>& out,
                   std::string& current) {
    std::string piece;
    for (size_t i = 0; i < word.size();) {
        // Cut to what is left, so a sequence broken off at the word's end is not read past it.
        const size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string next = piece + word.substr(i, n);
        // The test for an empty piece lets a character wider than the whole line through, or
        // nothing would ever be taken. With characters 10 pixels wide and a limit of 25, "abcde"
        // puts out "ab" and "cd" and leaves "e".
        if (!piece.empty() && textWidth(font, next) > maxWidth) {
            out.push_back(piece);
            piece = word.substr(i, n);
        } else {
            piece = std::move(next);
        }
        i += n;
    }
    // The last piece is not put out yet, so that following words can join its line.
    current = piece;
}

void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<std::string>& out) {
    // Without a width the paragraph stays one line, with its spaces as they are.
    if (maxWidth <= 0) {
        out.push_back(paragraph);
        return;
    }
    std::vector<std::string> words;
    for (size_t pos = 0; pos < paragraph.size();) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        // Empty stretches are skipped, so in wrapped text a run of spaces shrinks to one and
        // leading spaces vanish.
        if (space > pos) words.push_back(paragraph.substr(pos, space - pos));
        pos = space + 1;
    }
    std::string current;
    for (const std::string& word : words) {
        // Greedy filling: a word joins the current line while the whole line, measured with its
        // space, still fits.
        const std::string candidate = current.empty() ? word : current + " " + word;
        if (textWidth(font, candidate) <= maxWidth) {
            current = candidate;
            continue;
        }
        if (!current.empty()) out.push_back(current);
        current.clear();
        if (textWidth(font, word) > maxWidth) {
            breakLongWord(font, word, maxWidth, out, current);
        } else {
            current = word;
        }
    }
    // Put out even when empty, so a blank paragraph keeps its line: "a\n\nb" gives three.
    out.push_back(current);
}

std::vector<std::string> wrapText(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Text with "\r\n" line ends would otherwise carry the '\r' into the drawn line.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        wrapParagraph(font, paragraph, maxWidth, lines);
        // Tested after the paragraph is added, so empty text gives one empty line and a closing
        // '\n' adds another. The result is never empty.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Everything renderText() needs, with no pointer to the label, so the reload callback can keep a
// copy and use it after the label has changed or gone.
struct TextLayout {
    std::string text;
    std::string fontPath;
    // The font's bytes when it was given as bytes, kept for drawing the text again.
    FontData fontData;
    int pixelSize = 12;
    int width = 0; // dimensions in pixels, 0 for "as wide / high as the text"
    int height = 0;
    TextAlignment hAlignment = TextAlignment::Center;
    VerticalTextAlignment vAlignment = VerticalTextAlignment::Top;
};

// Whole pixels of a size in points, held to a range where rounding cannot overflow; renderText()
// refuses anything beyond a texture's size anyway.
int toPixels(float size) {
    // Halves round away from zero, so 12.5 becomes 13; negative sizes become 0.
    return int(std::lround(std::clamp(size, 0.0f, 1.0e8f)));
}

// Alpha pixels (rows from the top) of the laid-out text; false when the font cannot be opened or
// the text would be larger than a texture may be.
bool renderText(const TextLayout& layout, std::vector<uint8_t>& alpha, int& outWidth, int& outHeight) {
    const int most = Image::maxTextureSize();
    // The sizes asked for are checked before a font is opened at them. The measured size gets its
    // own check below, before the pixels are allocated.
    if (layout.pixelSize > most || layout.width > most || layout.height > most) {
        logFormat(kTag, "text of %d pixels in a %d x %d box is larger than a texture may be (%d x %d)",
                  layout.pixelSize, layout.width, layout.height, most, most);
        return false;
    }
    TTF_Font* font = openFont(layout.fontPath, layout.pixelSize, layout.fontData);
    if (!font) return false;
    const std::vector<std::string> lines = wrapText(font, layout.text, layout.width);
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(font, line));
    const int textHeight = lineSkip * int(lines.size());
    // A given width wins even over longer text, which is then cut off. Otherwise the widest line
    // decides, with at least one pixel so that empty text still makes a valid texture.
    outWidth = layout.width > 0 ? layout.width : std::max(1, widest);
    outHeight = layout.height > 0 ? layout.height : std::max(1, textHeight);
    if (outWidth > most || outHeight > most) {
        logFormat(kTag, "text of %d x %d pixels is larger than a texture may be (%d x %d)", outWidth,
                  outHeight, most, most);
        return false;
    }
    alpha.assign(size_t(outWidth) * size_t(outHeight), 0);

    int top = 0;
    // With a box 100 high and text 40 high, the first line starts at 30 when centred and at 60 at
    // the bottom. Text taller than the box makes this negative, and the rows above the box are
    // skipped in the loop.
    if (layout.vAlignment == VerticalTextAlignment::Center) top = (outHeight - textHeight) / 2;
    if (layout.vAlignment == VerticalTextAlignment::Bottom) top = outHeight - textHeight;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        const int y0 = top + int(i) * lineSkip;
        // An empty line has taken its height already through i, and a line starting below the box
        // cannot show.
        if (lines[i].empty() || y0 >= outHeight) continue;
        // Glyph coverage ends up in the alpha channel, the only one read below. A line that fails
        // to render is left blank and the others are still drawn.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!rendered) continue;
        // RGBA32 means the byte order R, G, B, A on every platform, which is why alpha is found at
        // offset 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        int x0 = 0;
        if (layout.hAlignment == TextAlignment::Center) x0 = (outWidth - rgba->w) / 2;
        if (layout.hAlignment == TextAlignment::Right) x0 = outWidth - rgba->w;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= outHeight) continue;
            // Rows are stepped by pitch, since SDL may pad them beyond four bytes per pixel.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= outWidth) continue;
                uint8_t& dst = alpha[size_t(ty) * size_t(outWidth) + size_t(tx)];
                // Neighbouring lines can overlap when their surfaces are taller than the line
                // skip. Taking the larger value keeps the clear pixels of a later line from wiping
                // out an earlier one.
                dst = std::max(dst, row[size_t(x) * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return true;
}

} // namespace

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    // The pool gives this reference up when it is drained, so a caller that keeps the label must
    // retain it.
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment,
                              VerticalTextAlignment vAlignment) {
    m_text = text;
    m_fontName = fontName;
    // A size of zero or less becomes 12, and negative dimensions become 0, which means as large as
    // the text.
    m_fontSize = fontSize > 0 ? fontSize : 12;
    m_dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    return updateTexture();
}

std::string LabelTTF::resolveFontPath(const std::string& fontName) {
    auto it = fontCache().resolved.find(fontName);
    if (it != fontCache().resolved.end()) return it->second;
    // A name that has bytes is its own path, which openFont() then looks up among them. Files come
    // next, then system families, then the fallback; an empty name goes to the fallback without a
    // log line.
    std::string path = hasFontData(fontName) ? fontName : fontFileForName(fontName);
    if (path.empty() && !fontName.empty()) {
        path = fontconfigMatch(fontName);
        if (path.empty())
            logFormat(kTag,
                      "font %s is neither a file of the book nor a font family of this system; the text is "
                      "drawn in the fallback font %s",
                      fontName.c_str(), kFallbackFontPath);
    }
    if (path.empty()) path = kFallbackFontPath;
    fontCache().resolved[fontName] = path;
    return path;
}

bool LabelTTF::fontOpens(const std::vector<unsigned char>& bytes, std::string& reason) {
    if (!startFonts(reason)) return false;
    // Opened only as a test, outside the cache and at an arbitrary size, and closed before the
    // caller can free the bytes.
    TTF_Font* font = openFromMemory(bytes, 12);
    if (!font) {
        reason = bytes.empty() ? "the file is empty" : TTF_GetError();
        return false;
    }
    TTF_CloseFont(font);
    return true;
}

bool LabelTTF::addFontData(const std::string& name, std::vector<unsigned char> bytes, std::string& reason) {
    // Tested before anything changes, so bytes that do not open leave the name's present font in
    // use.
    if (!fontOpens(bytes, reason)) return false;
    FontCache& cache = fontCache();
    // The sizes open from earlier bytes of the name close; labels drawn with them keep theirs.
    for (auto it = cache.fonts.begin(); it != cache.fonts.end();) {
        if (it->first.first != name) {
            ++it;
            continue;
        }
        // Closed before the erase, which may free the bytes that the font reads.
        TTF_CloseFont(it->second.font);
        it = cache.fonts.erase(it);
    }
    cache.data[name] = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    // Overwrites an earlier answer, such as the fallback remembered for this name before its bytes
    // arrived.
    cache.resolved[name] = name;
    return true;
}

bool LabelTTF::hasFontData(const std::string& name) {
    return fontCache().data.count(name) != 0;
}

std::vector<std::string> LabelTTF::fontFileCandidates(const std::string& fontName) {
    if (fontName.empty()) return {};
    // In order of preference: "Title" is tried as it stands, then as "Title.ttf" and "Title.otf".
    return {fontName, fontName + ".ttf", fontName + ".otf"};
}

std::string LabelTTF::fontFileForName(const std::string& fontName) {
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& name : fontFileCandidates(fontName)) {
        const std::string candidate = files->fullPathForFilename(name);
        if (files->isFileExist(candidate)) return candidate;
    }
    return {};
}

void LabelTTF::purgeFontCache() {
    FontCache& cache = fontCache();
    // Has to come before the bytes are sifted below: open fonts share ownership of them, and only
    // once these are closed does a use count of 1 mean that nothing but the cache holds them.
    cache.closeFonts();
    cache.resolved.clear();
    // Bytes a label still holds stay, so that it finds its font again when it draws anew.
    std::erase_if(cache.data, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::vector<std::string> LabelTTF::wrapLines(const std::string& text, const std::string& fontPath,
                                             int pixelSize, int maxWidth) {
    // A font that does not open gives no lines at all, while empty text gives one empty line.
    TTF_Font* font = openFont(fontPath, pixelSize);
    return font ? wrapText(font, text, maxWidth) : std::vector<std::string>();
}

bool LabelTTF::updateTexture() {
    // Points times this factor are pixels: at 2, a 12 point font is drawn 24 pixels high, and a
    // texture 200 pixels wide is shown 100 points wide.
    const float scale = Director::getInstance()->getContentScaleFactor();
    TextLayout layout;
    layout.text = m_text;
    layout.fontPath = resolveFontPath(m_fontName);
    layout.fontData = fontDataFor(layout.fontPath);
    layout.pixelSize = std::max(1, toPixels(m_fontSize * scale));
    layout.width = toPixels(m_dimensions.width * scale);
    layout.height = toPixels(m_dimensions.height * scale);
    layout.hAlignment = m_hAlignment;
    layout.vAlignment = m_vAlignment;

    std::vector<uint8_t> alpha;
    int width = 0, height = 0;
    if (!renderText(layout, alpha, width, height)) {
        // There is nothing further to try after the fallback. On this return the label's texture
        // and rectangle are still the former ones.
        if (layout.fontPath == kFallbackFontPath) return false;
        layout.fontPath = kFallbackFontPath;
        // The failed font's bytes must go, or openFont() would use them for the fallback path.
        layout.fontData = nullptr;
        if (!renderText(layout, alpha, width, height)) return false;
    }
    // Sharing the bytes raises their use count, which is what makes purgeFontCache() spare them.
    m_fontData = layout.fontData;
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithData(alpha.data(), PixelFormat::A8, width, height,
                               Size(float(width), float(height)), false)) {
        // Without a GL context the label keeps its size and draws nothing.
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, float(width) / scale, float(height) / scale));
        return true;
    }
    // Rebuilt from the text, not from a copy of its pixels.
    TextureReloadRegistry::getInstance()->setCallback(texture.get(), [layout](Texture2D* t) {
        // Works from its own copy of the layout, with the font already resolved, so later changes
        // to the label do not affect what is drawn.
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        return renderText(layout, pixels, w, h) &&
               t->initWithData(pixels.data(), PixelFormat::A8, w, h, Size(float(w), float(h)), false);
    });
    setTexture(texture.get());
    setTextureRect(Rect(0, 0, float(width) / scale, float(height) / scale));
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // An unchanged value returns early, as each update renders the whole text again; the other
    // setters do likewise.
    if (text == m_text) return;
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    // A size of zero or less is ignored here, whereas initWithString() replaces it with 12.
    if (fontSize <= 0 || fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    // Negative values are stored as given; toPixels() later turns them into 0.
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    // Matters without a set width too, as shorter lines are placed within the widest one.
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    // Shows only with a set height: otherwise the texture is exactly as high as the text and each
    // choice starts at row 0.
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

} // namespace engine
