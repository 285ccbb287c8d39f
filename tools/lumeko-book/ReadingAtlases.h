#pragma once

#include "engine/scene/TextureAtlas.h"

#include <map>
#include <string>
#include <vector>

class BookFileProbe;
class BookProperties;
class BookStorage;
class PageProperties;

// The atlases a book's pictures are in, page by page, when the book is read from its first page
// forward, the way the player loads them (PagePictures): a page's pictures (those of its images and
// animations, as the player chooses them, at the sizes their files give) are packed into atlases of
// their own (TextureAtlas's planning) when they are loaded, all but those already held; while a
// page is shown, the pictures of the pages a turn can reach from it are loaded ahead, and only the
// pictures of those pages, of the page itself and of the one before it are held, and when some are
// let go, the pictures of atlases left mostly empty are packed together into new ones. Pictures a
// page's sprites load for themselves (a puzzle's) are textures of their own.
class ReadingAtlases {
  public:
    ReadingAtlases(const BookProperties& book, const BookStorage& files, BookFileProbe& probe);

    // The texture (an atlas's name, or the picture's own full path) that the picture at `picture`
    // (a full path) draws with once page `page` stands. Asked for the pages in order, the reading
    // goes on from where it was; asked for an earlier page, it starts again.
    std::string textureOf(int page, const std::string& picture);

  private:
    void standAt(int page);
    void turnTo(int page);
    // The shown page's first frame: the pages ahead chosen, the others' pictures let go.
    void planAhead(int page);
    const std::vector<std::string>& picturesOf(int page);
    // Packs the page's pictures that are not held into atlases of their own.
    void load(int page);
    // The pictures the page's sprites load for themselves that are not held yet.
    void loadOwn(int page);
    void compact();
    void pack(const std::vector<std::string>& pictures);
    std::vector<engine::TextureAtlas::Extent> sizesOf(const std::vector<std::string>& pictures) const;

    const BookStorage& m_files;
    BookFileProbe& m_probe;
    std::vector<PageProperties*> m_pages;
    // Each page's pictures by full path, once looked up.
    std::vector<std::vector<std::string>> m_pictures;
    std::vector<bool> m_picturesKnown;
    // The page standing, or -1 before the first.
    int m_shown = -1;
    // The pictures held, and their textures.
    std::map<std::string, std::string> m_textureOf;
    // The sizes of the atlases made, and how many packings made them.
    std::map<std::string, engine::TextureAtlas::Extent> m_atlasSizes;
    int m_packings = 0;
};
