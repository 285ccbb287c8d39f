#include "player/media/LumekoExitBook.h"

#include "engine/scene/Director.h"
#include "player/book/BookManager.h"
#include "player/book/PreviewHook.h"
#include "player/media/ExitBook.h"

using namespace engine;

void LumekoExitBook::exitBook() {
    if (PreviewHook* preview = PreviewHook::installed()) preview->stopListening();
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) return;
    director->pause();
    BookManager::sharedBookManager()->closeBook();
    ExitBook().exit();
    director->end();
}
