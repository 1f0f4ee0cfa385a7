#include "gx2d/help_text.h"

#include "engine/text/text_encoding.h"

HelpText help_text;

void HelpText::init() { areas.clear(); }

void HelpText::deinit() {
    areas.clear();
    areas.shrink_to_fit();
}

namespace {

// The text's bytes in the current encoding, without its terminator.
std::string copy_of(const char* text) {
    return text ? std::string(text, text_encoding.byte_size(text)) : std::string();
}

} // namespace

void HelpText::hover_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                          int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
    areas.push_back({x1, y1, x2, y2, x3, y3, x4, y4, copy_of(title), copy_of(text), {}});
}

void HelpText::hover_key(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key) {
    areas.push_back({x1, y1, x2, y2, -1, -1, -1, -1, {}, {}, copy_of(key)});
}

const HelpText::Area* HelpText::area_at(int32_t x, int32_t y) const {
    for (auto it = areas.rbegin(); it != areas.rend(); ++it)
        if (x >= it->x1 && x <= it->x2 && y >= it->y1 && y <= it->y2) return &*it;
    return nullptr;
}
