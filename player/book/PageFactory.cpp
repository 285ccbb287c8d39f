/*
 * Turns a page record into a live page in one pass. pageWithProperties() refuses a record that is
 * absent or of another type, then hands over to buildPage(), which has the book load the pictures,
 * makes the page, sets up gravity, adds the elements in record order and ends with the music
 * settings. Running out of memory on the way comes back as null rather than as an exception.
 */
#include "player/book/PageFactory.h"

#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/Book.h"
#include "player/book/LumekoPage.h"
#include "player/book/PagePictures.h"
#include "player/book/TraceHook.h"
#include "player/document/PageProperties.h"
#include "player/objects/NodeFactory.h"

#include <new>
#include <string>

using namespace engine;

bool PageFactory::canBuildPage(const PageProperties* record) {
    return record && record->type == PageTypeNormal;
}

LumekoPage* PageFactory::pageWithProperties(int pageNumber, PageProperties* record) {
    if (!canBuildPage(record)) {
        printDebugLogJNI("PageFactory", "error :: wrong page type");
        return nullptr;
    }
    // Only std::bad_alloc becomes null here; an exception of another type passes on to the caller.
    try {
        return buildPage(pageNumber, record);
    } catch (const std::bad_alloc&) {
        // The page made so far is autoreleased and goes with the frame.
        printDebugLogJNI("PageFactory",
                         ("page " + std::to_string(pageNumber) + " not built: out of memory").c_str());
        return nullptr;
    }
}

// Reads the record without a null check, so canBuildPage() must have accepted it first.
LumekoPage* PageFactory::buildPage(int pageNumber, PageProperties* record) {
    // The page's pictures go into the texture cache together, so that they share atlases.
    if (Book* book = Book::existingBook()) book->getPictures().preparePage(pageNumber, record);
    auto* page = new LumekoPage(pageNumber, record->hasGravity, record->viewType, record->orientation,
                                record->orientationAutoLock, record->layerCount);
    // Handed to the autorelease pool before the elements are made, so an allocation that fails
    // further down leaves no page without an owner.
    page->autorelease();

    page->setPhysicsEnabled(record->hasGravity);
    if (record->hasGravity) {
        page->setGravity(record->gravity);
        // Tilting the device tilts gravity.
        page->setListensToAccelerometer(true);
        page->setPhysicsWorldBoundary(record->physicsWorldBoundary.get());
    }

    for (const auto& element : record->objects) {
        LumekoObject* object = NodeFactory::nodeWithProperties(page, element.get(), nullptr);
        // An element that yields no object is skipped, and the rest of the page is still built.
        if (!object) continue;
        int type = object->getType();
        // The video is the host's view, not a page object.
        if (type == NodeTypeVideo || type == NodeTypeUnrecognised) continue;
        page->addObjectToPage(object, -1);
        if (TraceHook::hasSink()) {
            Point p = object->node() ? object->node()->getPosition() : Point();
            TraceHook::emit("object", {{"tag", object->getTag()}, {"type", type}, {"x", p.x}, {"y", p.y}});
        }
    }

    page->setBackgroundMusicPath(record->backgroundMusicPath);
    page->setLoopBackgroundMusic(record->loopBackgroundMusic);
    page->setStopBackgroundMusicOnExit(record->stopBackgroundMusicOnExit);
    return page;
}
