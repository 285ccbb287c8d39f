/*
 * Replays the reading of a book to tell which texture a picture is in at a given page. A question
 * first moves the reading to that page, then looks the picture up among those held. Each turn
 * loads the page, drops what is out of reach, repacks thinned atlases and loads the pages ahead.
 * The result depends on the order of turns, because a packing takes only pictures not yet held.
 */
#include "tools/lumeko-book/ReadingAtlases.h"

#include "player/book/BookStorage.h"
#include "player/book/PagePictures.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PropertyTypes.h"
#include "tools/lumeko-book/BookFileProbe.h"

#include <iterator>
#include <set>

ReadingAtlases::ReadingAtlases(const BookProperties& book, const BookStorage& files, BookFileProbe& probe)
    : m_files(files), m_probe(probe) {
    // These are plain pointers, so the book must outlive this object.
    for (const auto& record : book.pages)
        m_pages.push_back(record.get());
    m_pictures.resize(m_pages.size());
    m_picturesKnown.resize(m_pages.size());
}

std::string ReadingAtlases::textureOf(int page, const std::string& picture) {
    standAt(page);
    const auto found = m_textureOf.find(picture);
    // A picture that is not held answers with its own path.
    return found == m_textureOf.end() ? picture : found->second;
}

void ReadingAtlases::standAt(int page) {
    // A page outside the book moves nothing, so the answer comes from the page already standing.
    if (page < 0 || page >= int(m_pages.size())) return;
    // The maps hold only the result of the turns so far, so going back means replaying: from page
    // 5 to page 3 turns to 0, 1, 2 and 3 again. m_packings runs on, so atlas names from before the
    // restart do not match those after it.
    if (page < m_shown) {
        m_shown = -1;
        m_textureOf.clear();
        m_atlasSizes.clear();
    }
    while (m_shown < page)
        turnTo(m_shown + 1);
}

void ReadingAtlases::turnTo(int page) {
    // The turn loads whatever of the page is not held yet; its sprites load the rest.
    load(page);
    loadOwn(page);
    m_shown = page;
    planAhead(page);
}

void ReadingAtlases::planAhead(int page) {
    std::vector<int> ahead = PagePictures::reachableFrom(m_pages, page);
    if (ahead.size() > PagePictures::kMaxPagesAhead) ahead.resize(PagePictures::kMaxPagesAhead);
    std::vector<int> kept = ahead;
    kept.push_back(page);
    if (page > 0) kept.push_back(page - 1);
    std::set<std::string> held;
    for (int index : kept)
        for (const std::string& picture : picturesOf(index))
            held.insert(picture);
    size_t dropped = 0;
    for (auto it = m_textureOf.begin(); it != m_textureOf.end();) {
        // Only pictures that picturesOf lists for a kept page stay. One that loadOwn added may go
        // here at once, and textureOf still answers it with its own path.
        const bool keep = held.count(it->first) != 0;
        dropped += keep ? 0 : 1;
        it = keep ? std::next(it) : m_textureOf.erase(it);
    }
    // Atlases thin out only when something was dropped. This runs before the pages ahead are
    // loaded, so their new atlases are not weighed.
    if (dropped > 0) compact();
    for (int next : ahead)
        load(next);
}

const std::vector<std::string>& ReadingAtlases::picturesOf(int page) {
    const size_t index = size_t(page);
    if (!m_picturesKnown[index]) {
        for (const std::string& name : PagePictures::namesOf(m_pages[index]))
            m_pictures[index].push_back(m_files.fullPath(name));
        m_picturesKnown[index] = true;
    }
    return m_pictures[index];
}

void ReadingAtlases::load(int page) {
    std::vector<std::string> pictures;
    for (const std::string& picture : picturesOf(page))
        if (!m_textureOf.count(picture) && m_probe.pictureFacts(picture)) pictures.push_back(picture);
    pack(pictures);
}

void ReadingAtlases::loadOwn(int page) {
    for (const auto& element : m_pages[size_t(page)]->objects) {
        if (!element || (element->type != NodeTypeImage && element->type != NodeTypeAnimatedSprite) ||
            !element->filePath.get() || !*element->filePath.get())
            continue;
        const std::string picture = m_files.fullPath(element->filePath.get());
        // emplace leaves an existing entry alone, so a picture that load has just put in an atlas
        // stays there.
        if (m_probe.pictureFacts(picture)) m_textureOf.emplace(picture, picture);
    }
}

void ReadingAtlases::compact() {
    std::map<std::string, std::vector<std::string>> byAtlas;
    // Pictures that are their own texture have no entry in m_atlasSizes and are passed over.
    for (const auto& [picture, texture] : m_textureOf)
        if (m_atlasSizes.count(texture)) byAtlas[texture].push_back(picture);
    std::vector<std::string> moving;
    for (const auto& [atlas, pictures] : byAtlas)
        if (engine::TextureAtlas::isMostlyEmpty(m_atlasSizes[atlas], sizesOf(pictures)))
            moving.insert(moving.end(), pictures.begin(), pictures.end());
    // Packing overwrites the texture of every picture moved. The old atlases keep their sizes in
    // the map, but no picture names them any more.
    pack(moving);
}

void ReadingAtlases::pack(const std::vector<std::string>& pictures) {
    if (pictures.empty()) return;
    const engine::TextureAtlas::Layout layout = engine::TextureAtlas::plan(sizesOf(pictures));
    // The counter makes names unique across packings: the first gives "packing 0, atlas 0",
    // "packing 0, atlas 1" and so on.
    const std::string packing = "packing " + std::to_string(m_packings++) + ", atlas ";
    for (size_t i = 0; i < layout.atlases.size(); ++i)
        m_atlasSizes[packing + std::to_string(i)] = layout.atlases[i];
    for (size_t i = 0; i < pictures.size(); ++i)
        m_textureOf[pictures[i]] =
            layout.slots[i].atlas < 0 ? pictures[i] : packing + std::to_string(layout.slots[i].atlas);
}

std::vector<engine::TextureAtlas::Extent>
ReadingAtlases::sizesOf(const std::vector<std::string>& pictures) const {
    std::vector<engine::TextureAtlas::Extent> sizes;
    for (const std::string& picture : pictures) {
        const BookFileProbe::PictureFacts* facts = m_probe.pictureFacts(picture);
        // A picture without facts counts as 0 by 0, which keeps the sizes in step with the
        // pictures, as pack matches slots to them by index.
        sizes.push_back({facts ? facts->width : 0, facts ? facts->height : 0});
    }
    return sizes;
}
