#pragma once

// What action matching needs of the element that owns an action: its current state, its page and
// the page's lookup of an element by tag. The page objects implement it; tests use small fakes.
class ObjectLookup {
  public:
    // The object's current state number.
    virtual int lookupState() const = 0;
    // The page the object is on, or null when it is on none.
    virtual ObjectLookup* lookupPage() = 0;
    // The object with `tag` on the same page (the page's lookup by tag for any owner), or null.
    virtual ObjectLookup* lookupObjectWithTag(int tag) = 0;

  protected:
    ~ObjectLookup() = default;
};
