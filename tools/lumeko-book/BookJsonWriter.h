#pragma once

#include <string>

class BookProperties;

// The record tree of a book as JSON: {"book": {...}} with every field of every record under its own
// name, in declaration order; points and sizes as [x, y], colours as [r, g, b, a], a missing text
// as null, lists as arrays. This is the author's view of how the player reads a book, so the
// output is stable: the same document always gives the same bytes.
class BookJsonWriter {
  public:
    static std::string write(const BookProperties& book);
};
