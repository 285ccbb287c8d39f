#include "player/document/ActionList.h"

#include "player/document/ActionProperties.h"

#include <utility>

void ActionList::push_back(ActionProperties* action) {
    if (!action) return;
    // Owned before anything can fail: a list that cannot grow deletes the action instead of losing it.
    std::unique_ptr<ActionProperties> owned(action);
    if (!m_items) m_items = std::make_shared<Items>();
    m_items->push_back(std::move(owned));
}

void ActionList::reserve(size_t count) {
    if (count == 0) return;
    if (!m_items) m_items = std::make_shared<Items>();
    m_items->reserve(count);
}

const ActionList::Items& ActionList::emptyItems() {
    static const Items items;
    return items;
}
