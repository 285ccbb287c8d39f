#pragma once

#include <functional>

// Where the document reader sends the book's design size. The orientation controller installs the
// handler (its page design resolution setter); with none installed the size is only kept in the
// book record.
class BookDesignSize {
  public:
    using Handler = std::function<void(int width, int height)>;

    // Replaces the handler; an empty handler removes it.
    static void setHandler(Handler handler);
    // Called by the reader when the document gives a non-zero width and height.
    static void publish(int width, int height);

  private:
    static Handler& handler();
};
