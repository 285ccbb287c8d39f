#include "player/media/LumekoExitBook.h"

#include "engine/scene/Director.h"
#include "player/book/BookManager.h"
#include "player/book/PreviewHook.h"
#include "player/media/ExitBook.h"

using namespace engine;

void LumekoExitBook::exitBook() {
    if (PreviewHook* preview = PreviewHook::installed()) preview->stopListening();
    Director* director = Director::getInstance();
    // A second exit in the frame of the first (an exit repeated, two doors at once) finds the
    // book closed and the director ending: the host is asked to exit once.
    if (!director->getRunningScene() || director->isEnding()) return;
    director->pause();
    BookManager::sharedBookManager()->closeBook();
    ExitBook().exit();
    director->end();
}
