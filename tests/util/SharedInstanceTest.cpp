#include "engine/base/RefPtr.h"
#include "player/actions/ActionFactory.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/media/LumekoAudio.h"
#include "player/media/LumekoVideo.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"

#include <gtest/gtest.h>

using engine::Ref;
using engine::RefPtr;

namespace {

// Every singleton of the player, by its three class operations.
struct Singleton {
    const char* name;
    Ref* (*shared)();
    Ref* (*existing)();
    void (*destroy)();
};

const Singleton kSingletons[] = {
    {"Book", []() -> Ref* { return Book::sharedBook(); }, []() -> Ref* { return Book::existingBook(); },
     Book::destroyBook},
    {"BookManager", []() -> Ref* { return BookManager::sharedBookManager(); },
     []() -> Ref* { return BookManager::existingBookManager(); }, BookManager::destroyBookManager},
    {"SoundManager", []() -> Ref* { return SoundManager::sharedManager(); },
     []() -> Ref* { return SoundManager::existingManager(); }, SoundManager::destroyManager},
    {"ActionFactory", []() -> Ref* { return ActionFactory::sharedActionFactory(); },
     []() -> Ref* { return ActionFactory::existingActionFactory(); }, ActionFactory::destroyActionFactory},
    {"LumekoTouchDispatcher", []() -> Ref* { return LumekoTouchDispatcher::sharedDispatcher(); },
     []() -> Ref* { return LumekoTouchDispatcher::existingDispatcher(); },
     LumekoTouchDispatcher::destroyDispatcher},
    {"PageOrientationController", []() -> Ref* { return PageOrientationController::sharedController(); },
     []() -> Ref* { return PageOrientationController::existingController(); },
     PageOrientationController::destroyController},
    {"LumekoVideo", []() -> Ref* { return LumekoVideo::sharedManager(); },
     []() -> Ref* { return LumekoVideo::existingManager(); }, LumekoVideo::destroyManager},
    {"LumekoAudio", []() -> Ref* { return LumekoAudio::sharedManager(nullptr); },
     []() -> Ref* { return LumekoAudio::existingManager(); }, LumekoAudio::destroyManager},
};

// Created on first use, the same one after; destroying lets it go (whoever still holds it keeps
// a live object) and the next use builds a fresh one.
TEST(PlayerSingletons, AllFollowCreateSharedDestroy) {
    for (const Singleton& s : kSingletons) {
        SCOPED_TRACE(s.name);
        s.destroy();
        EXPECT_EQ(s.existing(), nullptr) << "asking does not create";
        Ref* first = s.shared();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(s.shared(), first);
        EXPECT_EQ(s.existing(), first);
        EXPECT_EQ(first->getReferenceCount(), 1u) << "the slot holds one reference";

        RefPtr<Ref> kept(first);
        s.destroy();
        EXPECT_EQ(s.existing(), nullptr);
        EXPECT_EQ(kept->getReferenceCount(), 1u) << "released, not deleted";
        Ref* fresh = s.shared();
        EXPECT_NE(fresh, first);
        s.destroy();
        s.destroy(); // nothing to let go of
        EXPECT_EQ(s.existing(), nullptr);
    }
}

} // namespace
