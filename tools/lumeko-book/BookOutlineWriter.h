#pragma once

#include <string>

class BookProperties;

// The book in brief, as an author reads it: one line per page, per element and per action, in
// document order and indented under each other:
//   page 0: normal (0), landscape, 2 layers, 9 elements, music "sounds/music.ogg"
//     element 2 image (0) "images/sun.png", layer 1
//       in state 1: tap (30) → waddle (21) → state 2
// An action line reads: the owner's state it waits for, the trigger, the action and its target
// when that is not the element itself, then the state the target takes when the action ends.
// Texts from the book are written as JSON strings, so that nothing in a book can break a line.
class BookOutlineWriter {
  public:
    // `resourceDirectory` is cut from the paths the reader joined to it.
    static std::string write(const BookProperties& book, const std::string& resourceDirectory);
};
