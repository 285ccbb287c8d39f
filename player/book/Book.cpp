#include "player/book/Book.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Assert.h"
#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageFactory.h"
#include "player/book/PagePictures.h"
#include "player/book/PageScene.h"
#include "player/book/PageTransition.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/util/SharedInstance.h"

using namespace engine;

namespace {
SharedInstance<Book> g_book;
} // namespace

Book::Book() : m_pictures(std::make_unique<PagePictures>(this)) {
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    dispatcher->removeAllTargets();
    TouchDispatcher* engineTouches = TouchDispatcher::getInstance();
    engineTouches->removeAllDelegates();
    engineTouches->addStandardDelegate(dispatcher, 0);
}

Book* Book::sharedBook() {
    return g_book.shared([] { return new Book(); });
}

Book* Book::existingBook() {
    return g_book.existing();
}

void Book::destroyBook() {
    g_book.destroy();
}

Book::~Book() = default;

void Book::addPage(LumekoPage* page) {
    m_currentPage = page;
}

int Book::currentPageNumber() const {
    return m_currentPage ? m_currentPage->getPageNumber() : -1;
}

void Book::releasePages() {
    m_previousPage = nullptr;
    m_currentPage = nullptr;
}

void Book::goToPage(ActionProperties* action) {
    if (!action || !m_currentPage) return;
    int index = action->destPageNumber;
    int current = currentPageNumber();
    LUMEKO_ASSERT(m_pageCount == static_cast<int>(m_pages.size()), "page count differs from the page list");
    if (index < 0 || index > m_pageCount - 1 || index >= static_cast<int>(m_pages.size()) || index == current)
        return;
    // Only normal pages can be built; turning to another kind keeps the book on its page, which
    // must be checked before the page is told it is being left.
    if (!PageFactory::canBuildPage(m_pages[index])) {
        printDebugLogJNI("Book", ("page " + std::to_string(index) + " cannot be built; staying on page " +
                                  std::to_string(current))
                                     .c_str());
        return;
    }
    bool backwards = current > index;

    // The page from two turns ago goes. A previous page that is the destination's old self is
    // deleted as well: nothing refers to it once the destination is built anew.
    m_previousPage = std::move(m_currentPage);
    // Before the next page is built: leaving unloads the effects, which the next page preloads.
    m_previousPage->exitTransitionStarted();
    m_currentPage = PageFactory::pageWithProperties(index, m_pages[index]);
    if (!m_currentPage) return;

    int kind = action->pageTransitionType;
    TraceHook::emit("transition",
                    {{"from", current}, {"to", index}, {"kind", kind}, {"backwards", backwards}});
    bool noClip = PageTransition::isNoClip(kind);
    m_currentPage->getScene()->setNoClip(noClip);
    m_previousPage->getScene()->setNoClip(noClip);
    Scene* scene =
        PageTransition::sceneForTransition(kind, action->duration, m_currentPage->getScene(), backwards);
    Director::getInstance()->replaceScene(scene);
}
