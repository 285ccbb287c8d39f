/*
 * Turns the host's calls (surface, frame, background, orientation, blow) into work on the
 * Director, the application object and the current page. One shared EntryState holds the view and
 * the application; until the first initSurface fills it, frame, background and foreground calls do
 * nothing. A later initSurface rebuilds the GPU resources instead of starting again. The
 * background call has to arrive while the old context still exists, because the pixels restored in
 * that rebuild are saved there.
 */
#include "player/book/NativeEntryPoints.h"

#include "engine/events/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/Book.h"
#include "player/book/LumekoApplication.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/media/LumekoExitBook.h"
#include "player/media/PageOrientationController.h"

#include <string>

using namespace engine;

namespace {

constexpr const char* kTag = "NativeEntryPoints";

struct EntryState {
    RefPtr<GLView> view;
    std::unique_ptr<LumekoApplication> application;
    int applicationsCreated = 0;
};

// Built on the first call, so it does not depend on the order in which static objects of other
// source files are initialised.
EntryState& state() {
    static EntryState s;
    return s;
}

// Null while there is no book or the book has no current page, so callers check the result.
LumekoPage* currentPage() {
    Book* book = Book::existingBook();
    return book ? book->getCurrentPage() : nullptr;
}

// The GL context was lost with the app in the background and a new one is current: everything the
// engine keeps on the GPU is rebuilt, then the render textures restore their pixels from the
// notification.
void recreateContextResources(Director* director) {
    // Goes first so that the reloads below do not rely on state remembered from the lost context.
    GLStateCache::invalidate();
    // The renderer's buffers died with the old context; it makes new ones on its next draw.
    director->getRenderer()->forgetGLObjects();
    ShaderCache::getInstance()->reloadDefaultShaders();
    // A failed texture is only counted and logged; the rebuild carries on with the rest.
    const int failed = TextureCache::getInstance()->reloadAllTextures();
    if (failed > 0)
        printDebugLogJNI(kTag, (std::to_string(failed) + " textures could not be rebuilt").c_str());
    NotificationCenter::shared().postNotification("event_come_to_foreground", nullptr);
    director->setGLDefaultValues();
    director->setDepthTest(false);
}

} // namespace

void NativeEntryPoints::provideGLView(GLView* view) {
    state().view = view;
}

GLView* NativeEntryPoints::sharedGLView() {
    return state().view.get();
}

LumekoApplication* NativeEntryPoints::application() {
    return state().application.get();
}

int NativeEntryPoints::applicationsCreated() {
    return state().applicationsCreated;
}

void NativeEntryPoints::initSurface(int width, int height) {
    Director* director = Director::getInstance();
    EntryState& s = state();
    // Width and height are not used on this path.
    if (director->getOpenGLView() || s.application) {
        recreateContextResources(director);
        return;
    }
    const Size frame(static_cast<float>(width), static_cast<float>(height));
    // A view handed over earlier through provideGLView is kept and only resized.
    if (!s.view) s.view = GLView::createWithHostSurface(frame);
    s.view->setFrameSize(frame.width, frame.height);
    // Stored before run(), so application() already answers while it runs.
    s.application = std::make_unique<LumekoApplication>();
    ++s.applicationsCreated;
    s.application->run();
}

void NativeEntryPoints::orientationChanged() {
    LumekoPage* page = currentPage();
    if (!page) return;
    const PageOrientationController* controller = PageOrientationController::existingController();
    // With no controller the orientation counts as unlocked, and the touches are dropped.
    if (controller && controller->getIsLocked()) return;
    page->removeAllMouseJoint();
    page->removeAllTouchId();
}

void NativeEntryPoints::setBookSize(int, int) {}

void NativeEntryPoints::goFirstPage() {
    if (!Director::getInstance()->getRunningScene()) return;
    Book* book = Book::existingBook();
    if (!book) return;
    // Owned here and destroyed on return; goToPage gets a borrowed pointer.
    auto firstPage = std::make_unique<ActionProperties>();
    firstPage->destPageNumber = 0;
    firstPage->setPageTransitionType("crossfade");
    firstPage->duration = 0.5f;
    book->goToPage(firstPage.get());
}

void NativeEntryPoints::detectedBlow() {
    if (!Director::getInstance()->getRunningScene()) return;
    // The page limits the rate itself: with an interval of 20000 ticks, a blow 15000 ticks after
    // an accepted one is refused.
    if (LumekoPage* page = currentPage()) page->detectedBlow();
}

void NativeEntryPoints::exitBook() {
    LumekoExitBook().exitBook();
}

void NativeEntryPoints::drawFrame() {
    if (state().application) Director::getInstance()->mainLoop();
}

void NativeEntryPoints::enterBackground() {
    LumekoApplication* app = application();
    if (!app) return;
    app->applicationDidEnterBackground();
    // While the context still exists: the render textures keep a copy of their pixels.
    NotificationCenter::shared().postNotification("event_come_to_background", nullptr);
}

void NativeEntryPoints::enterForeground() {
    // No GPU resource is rebuilt here; that waits for initSurface.
    if (LumekoApplication* app = application()) app->applicationWillEnterForeground();
}
