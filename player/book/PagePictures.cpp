#include "player/book/PagePictures.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/ActionProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"

#include <algorithm>
#include <map>
#include <optional>

using namespace engine;

namespace {

// After every other update of the frame: the uploads see the page as this frame left it.
constexpr int kSchedulePriority = 1 << 20;

template <class T> void appendOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool drawsItsOwnWay(const NodeProperties& element) {
    if (element.canvasSubtype == 1 || element.canvasSubtype == 2) return true;
    return std::any_of(element.actions.begin(), element.actions.end(),
                       [](const auto& action) { return action->type == ActionTypePuzzle; });
}

} // namespace

PagePictures::PagePictures(Book* book) : m_book(book) {}

PagePictures::~PagePictures() {
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

std::vector<std::string> PagePictures::namesOf(const PageProperties* record) {
    std::vector<std::string> names;
    if (!record) return names;
    for (const auto& element : record->objects) {
        if (!element || drawsItsOwnWay(*element)) continue;
        if (element->type != NodeTypeImage && element->type != NodeTypeAnimatedSprite) continue;
        if (element->filePath.get() && *element->filePath.get())
            appendOnce(names, std::string(element->filePath.get()));
        for (const auto& action : element->actions) {
            if (action->type == ActionTypeAnimation && action->locationPrefix.get() &&
                *action->locationPrefix.get())
                appendOnce(names, std::string(action->locationPrefix.get()));
        }
    }
    return names;
}

std::vector<int> PagePictures::reachableFrom(const std::vector<PageProperties*>& pages, int index) {
    std::vector<int> reachable;
    const int count = int(pages.size());
    if (index < 0 || index >= count) return reachable;
    auto add = [&](int page) {
        if (page >= 0 && page < count && page != index) appendOnce(reachable, page);
    };
    add(index + 1);
    for (const auto& element : pages[size_t(index)]->objects) {
        if (!element) continue;
        for (const auto& action : element->actions)
            if (action->type == ActionTypeChangePage) add(action->destPageNumber);
    }
    add(index - 1);
    return reachable;
}

std::vector<PictureLoader::Picture> PagePictures::picturesOf(const PageProperties* record) {
    std::vector<PictureLoader::Picture> pictures;
    const BookStorage storage = BookStorage::current();
    // Where a name leads looks at the files (links are followed); it is asked once per book.
    const std::string book = storage.bookPath() + '\n' + storage.archivePath();
    if (book != m_sourcesOf) {
        m_sources.clear();
        m_sourcesOf = book;
    }
    for (const std::string& name : namesOf(record)) {
        auto known = m_sources.find(name);
        if (known == m_sources.end()) {
            std::optional<PictureLoader::Picture> found;
            PictureLoader::Picture picture;
            if (storage.pictureSource(name, picture.key, picture.source)) found = std::move(picture);
            known = m_sources.emplace(name, std::move(found)).first;
        }
        if (known->second) pictures.push_back(*known->second);
    }
    return pictures;
}

void PagePictures::preparePage(int pageNumber, const PageProperties* record) {
    ++m_pagesBuilt;
    schedule();
    std::vector<PictureLoader::Picture> pictures = picturesOf(record);
    // The page's own pictures first, so that what comes behind them never slows its build; the
    // workers go on to the pages ahead while this thread finishes the page.
    m_loader.decodeFirst(pictures);
    planAhead(pageNumber, false, pictures);
    m_loader.loadNow(pictures);
}

void PagePictures::schedule() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (m_scheduler.get() == scheduler) return;
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
    m_scheduler = scheduler;
    m_scheduler->scheduleUpdate(this, kSchedulePriority, false, [this](float) { frameStep(); });
}

void PagePictures::frameStep() {
    LumekoPage* page = m_book->getCurrentPage();
    Director* director = Director::getInstance();
    // Only while the page is shown on its own: a transition's frames are not to be slowed.
    if (!page || director->getRunningScene() != page->getScene() || director->getNextScene()) return;
    if (m_plannedAt != m_pagesBuilt) {
        m_plannedAt = m_pagesBuilt;
        planAhead(page->getPageNumber(), true);
    }
    if (!m_loader.isIdle()) m_loader.uploadSome(kUploadBytesPerFrame);
}

void PagePictures::planAhead(int pageNumber, bool shownAlone, std::vector<PictureLoader::Picture> shown) {
    const std::vector<PageProperties*>& pages = m_book->getPages();
    if (pageNumber < 0 || pageNumber >= int(pages.size())) return;
    // Each page's pictures once: finding them looks at the files.
    std::map<int, std::vector<PictureLoader::Picture>> pictures;
    if (!shown.empty()) pictures.emplace(pageNumber, std::move(shown));
    auto picturesOfPage = [&](int number) -> const std::vector<PictureLoader::Picture>& {
        auto it = pictures.find(number);
        if (it == pictures.end()) it = pictures.emplace(number, picturesOf(pages[size_t(number)])).first;
        return it->second;
    };
    std::vector<int> kept = {pageNumber};
    if (LumekoPage* previous = m_book->getPreviousPage()) {
        const int number = previous->getPageNumber();
        if (number >= 0 && number < int(pages.size())) kept.push_back(number);
    }
    std::vector<int> ahead;
    for (int next : reachableFrom(pages, pageNumber)) {
        if (ahead.size() == kMaxPagesAhead) break;
        kept.push_back(next);
        ahead.push_back(next);
    }
    std::set<std::string> keep;
    for (int number : kept)
        for (const PictureLoader::Picture& picture : picturesOfPage(number))
            keep.insert(picture.key);
    // What no kept page shows and nothing holds any more goes.
    TextureCache* cache = TextureCache::getInstance();
    if (shownAlone && cache->removeUnusedTexturesExcept(keep) > 0) cache->compactAtlases();
    for (int next : ahead) {
        if (shownAlone)
            m_loader.loadAhead(picturesOfPage(next));
        else
            m_loader.decodeAhead(picturesOfPage(next));
    }
    // Behind them, the pages two turns away, nearest first, as far as the budget goes: a turn
    // made at once finds the next page's pictures decoded.
    std::set<std::string> onTheirWay = keep;
    std::vector<int> chosen = kept;
    size_t budget = kSecondTurnBytes;
    for (int next : ahead) {
        for (int further : reachableFrom(pages, next)) {
            if (budget == 0) break;
            if (std::find(chosen.begin(), chosen.end(), further) != chosen.end()) continue;
            chosen.push_back(further);
            const std::vector<PictureLoader::Picture>& group = picturesOfPage(further);
            budget -= std::min(budget, m_loader.decodeAhead(group, budget));
            for (const PictureLoader::Picture& picture : group)
                onTheirWay.insert(picture.key);
        }
    }
    // What was on its way for a page no longer kept or ahead is forgotten.
    m_loader.keepOnly(onTheirWay);
}
