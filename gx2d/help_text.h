#pragma once
// Hover help: areas of the screen registered during a frame, each with a title and an optional text that
// the interface shows while the mouse rests inside the area.
//
/// Keeps its own copies of the titles and texts.
#include <cstdint>
#include <string>
#include <vector>

class HelpText {
public:
    struct Area {
        int32_t x1, y1, x2, y2; // inclusive rectangle
        int32_t x3, y3, x4, y4; // -1 when the area is the rectangle alone
        std::string title;
        std::string text;
        std::string key; // a HELP.RES key in place of the title and text; empty for none
    };

    void init();
    // Back to the start state: no areas.
    void deinit();

    // Registers an area; a null title or text is kept as empty.
    void hover_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                    int32_t x3 = -1, int32_t y3 = -1, int32_t x4 = -1, int32_t y4 = -1);
    // Registers an area whose help is the HELP.RES entry of the key.
    void hover_key(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key);
    // Forgets this frame's areas.
    void clear_areas() { areas.clear(); }
    // The last area registered that holds the point, or null.
    const Area* area_at(int32_t x, int32_t y) const;

    std::vector<Area> areas;
};

extern HelpText help_text;
