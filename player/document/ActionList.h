#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class ActionProperties;

// The actions of an element record, in document order. The list owns its actions; copies of an
// element record share one list (a copy made for a puzzle piece or shadow sees the same actions,
// and the actions live as long as any record that shares them). Assigning an empty ActionList
// gives a record no actions without touching the list it shared.
class ActionList {
  public:
    using Items = std::vector<std::unique_ptr<ActionProperties>>;

    ActionList() = default;

    // Takes ownership of `action` (null is ignored).
    void push_back(ActionProperties* action);
    // Room for `count` actions in all, so that a record read with its count known grows once.
    void reserve(size_t count);

    size_t size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }
    ActionProperties* operator[](size_t index) const { return (*m_items)[index].get(); }
    ActionProperties* at(size_t index) const { return index < size() ? (*this)[index] : nullptr; }

    Items::const_iterator begin() const { return m_items ? m_items->cbegin() : emptyItems().cbegin(); }
    Items::const_iterator end() const { return m_items ? m_items->cend() : emptyItems().cend(); }

  private:
    static const Items& emptyItems();

    std::shared_ptr<Items> m_items;
};
