#include "player/document/ActionList.h"

#include "player/document/ActionProperties.h"

void ActionList::push_back(ActionProperties* action) {
    if (!action) return;
    if (!m_items) m_items = std::make_shared<Items>();
    m_items->emplace_back(action);
}

const ActionList::Items& ActionList::emptyItems() {
    static const Items items;
    return items;
}
