#pragma once

#include "engine/base/Ref.h"

// Base of every property record read from the book document. Records are plain heap objects: they
// are created with new and deleted with delete by their parent record (never through the reference
// count), and runtime objects keep plain pointers into the tree.
class LumekoObjectProperties : public engine::Ref {
  public:
    LumekoObjectProperties() = default;
    ~LumekoObjectProperties() override = default;

    // Hands `child` to this record, which owns it from now on. A child of a kind this record does
    // not hold is deleted at once.
    virtual void addChildObjectProperties(LumekoObjectProperties* child) = 0;

  protected:
    // Records that may be copied (element and action records) copy their fields only; the copy
    // starts with its own reference count.
    LumekoObjectProperties(const LumekoObjectProperties&) : engine::Ref() {}
    LumekoObjectProperties& operator=(const LumekoObjectProperties&) { return *this; }
};
