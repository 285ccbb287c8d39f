#include "player/media/LumekoExitBook.h"

#include "engine/scene/Director.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoPage.h"
#include "player/book/PreviewHook.h"
#include "player/media/ExitBook.h"
#include "player/media/LumekoVideo.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"

using namespace engine;

void LumekoExitBook::exitBook() {
    if (PreviewHook* preview = PreviewHook::installed()) preview->stopListening();
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) return;
    director->pause();

    if (Book* book = Book::existingBook()) {
        if (LumekoPage* page = book->getCurrentPage()) {
            page->exitTransitionStarted();
            page->exitStage();
        }
        book->deletePages();
        delete book;
    }

    SoundManager* sound = SoundManager::sharedManager();
    sound->pauseAllSounds();
    sound->stopBackgroundMusic();
    sound->unloadAllSoundEffects();
    sound->end();
    SoundManager::deleteManager();

    LumekoVideo::sharedManager()->clean();
    BookManager::sharedBookManager()->deleteBookProperties();
    if (PageOrientationController* controller = PageOrientationController::existingController())
        delete controller;
    ExitBook().exit();
    director->end();
}
