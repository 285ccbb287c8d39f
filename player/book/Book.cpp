#include "player/book/Book.h"

namespace {
Book* g_sharedBook = nullptr;
} // namespace

Book* Book::sharedBook() {
    if (!g_sharedBook) g_sharedBook = new Book();
    return g_sharedBook;
}

Book* Book::existingBook() {
    return g_sharedBook;
}

Book::~Book() {
    if (g_sharedBook == this) g_sharedBook = nullptr;
}
