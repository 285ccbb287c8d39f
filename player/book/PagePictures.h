#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/PictureLoader.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Scheduler;
} // namespace engine

class Book;
class PageProperties;

// The book's pictures in the texture cache when a page needs them. A page's pictures go in together,
// packed into atlases, when the page is built. As soon as a page's build starts, the pictures of
// the pages a turn can reach from it (the next and previous page and every page its change-page
// actions go to) are decoded ahead on the engine's decode workers, behind the page's own, and
// behind them the pictures of the pages a turn can reach from those, as far as a budget of decoded
// pixels goes (decoded only: they become textures once their page is one turn away). While the
// page is shown and no transition runs, the pictures of the pages one turn away are uploaded a few
// a frame, so that the turn finds them ready (a turn made before they are uploaded waits only for
// what is not decoded yet), and the textures of the pages no longer kept (the current, the previous
// and the reachable pages) leave the cache. Pictures of canvases and puzzles are left to their own
// loading (they draw their pictures in ways of their own). GL thread only.
class PagePictures {
  public:
    // At most this many pages are decoded ahead of one page (a menu page reaching many pages keeps
    // only the first ones ready).
    static constexpr size_t kMaxPagesAhead = 4;
    // About this many bytes of pixels are uploaded in one idle frame.
    static constexpr size_t kUploadBytesPerFrame = size_t(1) << 20;
    // At most about this many bytes of pixels are decoded for the pages two turns away.
    static constexpr size_t kSecondTurnBytes = size_t(16) << 20;

    explicit PagePictures(Book* book);
    ~PagePictures();
    PagePictures(const PagePictures&) = delete;
    PagePictures& operator=(const PagePictures&) = delete;

    // The names of the pictures a page's elements show, in document order, each once: its images'
    // and animations' pictures and the sheets of their frame animations.
    static std::vector<std::string> namesOf(const PageProperties* record);
    // The numbers of the pages a turn from the page at `index` of `pages` can reach, the next page
    // first, then the destinations of its change-page actions, then the previous page; each once.
    static std::vector<int> reachableFrom(const std::vector<PageProperties*>& pages, int index);

    // Puts the pictures of page `pageNumber`, about to be built, into the cache, and starts
    // decoding those of the pages ahead of it behind them.
    void preparePage(int pageNumber, const PageProperties* record);
    // One frame: on the first idle frame of a newly shown page the textures of the pages no longer
    // kept are let go and the pictures ahead planned into atlases; then a few decoded pictures are
    // uploaded.
    void frameStep();

    engine::PictureLoader& loader() { return m_loader; }

  private:
    std::vector<engine::PictureLoader::Picture> picturesOf(const PageProperties* record);
    // Starts decoding the pictures of the pages ahead of `pageNumber` (and of the pages two turns
    // away, within kSecondTurnBytes) and forgets those on their way for pages no longer kept or
    // ahead. `shownAlone` (the page's first idle frame): the textures of the pages no longer kept
    // go, and then the pictures of the pages one turn away are planned into their atlases, as the
    // packing of a book read forward is (so that the atlases do not depend on how soon a page is
    // turned). `shown`: the pictures of page `pageNumber`, when they are known already.
    void planAhead(int pageNumber, bool shownAlone, std::vector<engine::PictureLoader::Picture> shown = {});
    void schedule();

    // Not owned: the book owns this.
    Book* m_book;
    engine::PictureLoader m_loader;
    engine::RefPtr<engine::Scheduler> m_scheduler;
    // Pages built so far, and how many there were when the pages ahead were last chosen: a page
    // is shown after it was built, and a new page may take the place in memory of an old one.
    unsigned m_pagesBuilt = 0;
    // Where each picture name of the book (m_sourcesOf: its path and archive) leads; none for a
    // name that leads nowhere the book may read.
    std::map<std::string, std::optional<engine::PictureLoader::Picture>> m_sources;
    std::string m_sourcesOf;
    unsigned m_plannedAt = 0;
};
