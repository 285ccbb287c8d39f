#pragma once

#include <utility>

// The one lifetime rule of the player's singletons, the engine's own (create, shared, destroy):
// `shared…()` creates the instance on first use, `existing…()` answers it or null without
// creating one, `destroy…()` lets it go, after which the next `shared…()` builds a fresh one.
// The slot holds one reference of the reference-counted instance, which is released, never
// deleted: whoever still holds a reference keeps a live object. The slot is emptied before the
// release, so a destructor that asks for its singleton finds none.
//
// A slot is a plain pointer, constant-initialised and never destroyed at process exit: an
// instance that lives to the end of the run is not torn down in an unknown order behind the
// engine's back. Declare one slot per class in its source file, e.g.
//   SharedInstance<Book> g_book;
//   Book* Book::sharedBook() { return g_book.shared([] { return new Book(); }); }
template <class T> class SharedInstance {
  public:
    constexpr SharedInstance() = default;
    SharedInstance(const SharedInstance&) = delete;
    SharedInstance& operator=(const SharedInstance&) = delete;

    // `create` returns a new instance holding one reference, which the slot takes over.
    template <class Create> T* shared(Create create) {
        if (!m_instance) m_instance = create();
        return m_instance;
    }
    T* existing() const { return m_instance; }
    void destroy() {
        if (T* instance = std::exchange(m_instance, nullptr)) instance->release();
    }

  private:
    T* m_instance = nullptr;
};
