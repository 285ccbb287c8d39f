#include "player/document/PropertyText.h"

#include <utility>

PropertyText::PropertyText(const char* text) {
    if (text && *text) m_text = std::make_shared<const std::string>(text);
}

PropertyText::PropertyText(std::string_view text) {
    if (!text.empty()) m_text = std::make_shared<const std::string>(text);
}

PropertyText::PropertyText(std::string&& text) {
    if (!text.empty()) m_text = std::make_shared<const std::string>(std::move(text));
}
