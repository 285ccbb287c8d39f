/*
 * Keeps one handler for the whole process, created on first use, and passes published sizes to it.
 */
#include "player/document/BookDesignSize.h"

#include <utility>

BookDesignSize::Handler& BookDesignSize::handler() {
    static Handler installed;
    return installed;
}

void BookDesignSize::setHandler(Handler h) {
    handler() = std::move(h);
}

void BookDesignSize::publish(int width, int height) {
    if (const Handler& h = handler()) h(width, height);
}
