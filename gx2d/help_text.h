#pragma once
// Hover help: while drawing, controls register the screen area under them with a title and text of their
// own or with a key of RESOURCE\HELP.RES; after all panels, draw picks the last registration that holds
// the mouse, and once the mouse has rested there long enough shows a title box (after 200 ms) and, at the
// player's full help level, a text box below it (after 800 ms). Without a registration, numbered screen
// areas of the file explain themselves. The registrations are forgotten once a frame, after drawing.
//
/// Keeps its own copies of the entries read, the titles and the texts.
#include <cstdint>
#include <string>
#include <vector>

class TextReader;

class HelpText {
public:
    static constexpr size_t key_size = 8;          // characters of a key
    static constexpr size_t title_size = 150;      // of a registered title
    static constexpr size_t text_size = 500;       // of a registered text
    static constexpr size_t entry_title_size = 60; // of an entry's title
    static constexpr uint32_t title_delay_ms = 200;
    static constexpr uint32_t text_delay_ms = 800;

    // A registration of this frame. Shape values: s1 -1 the rectangle (x1, y1)-(x2, y2); s1 -2 the circle
    // inside it; s3 -1 the triangle (x1, y1), (x2, y2), (s1, s2); else the four-point shape (x1, y1),
    // (x2, y2), (s1, s2), (s3, s4).
    struct Area {
        int32_t x1, y1, x2, y2;
        int32_t x3, y3, x4, y4; // s1 .. s4
        std::string title;
        std::string text;
        std::string key;    // a HELP.RES key in place of the title and text
        uint8_t by_key = 0; // registered with hover_key (an empty key hides the help behind it)
        bool contains(int32_t x, int32_t y) const;
    };

    // An entry of HELP.RES: a key entry, or a numbered area with one shape per layout (640 x 480,
    // 800 x 600, 1024 x 768), each x1, y1, x2, y2, x3, y3: a rectangle when x3 is 65535, else a triangle.
    struct Entry {
        std::string key;
        uint16_t shapes[3][6] = {};
        std::string title;
        std::string text;
    };

    void init();
    // Back to the start state: no areas, no entries, the timer at rest.
    void deinit();

    // Reads RESOURCE\<name> once; a missing file leaves the help without entries.
    void load(const char* name);
    // Reads the entries of a help file (every entry kept; see the file's description in content/README.md).
    void read(TextReader& reader);
    // Forgets the entries read.
    void free();

    // Registers an area with a title and text (a null text is empty; both are cut to their sizes).
    void hover_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                    int32_t s1 = -1, int32_t s2 = -1, int32_t s3 = -1, int32_t s4 = -1);
    // Registers an area with a HELP.RES key (cut to 8 characters); an empty key only hides what lies behind.
    void hover_key(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t s1 = -1, int32_t s2 = -1,
                   int32_t s3 = -1, int32_t s4 = -1);
    // Forgets this frame's areas.
    void clear_areas() { areas.clear(); }
    // The last area registered that holds the point, or null.
    const Area* area_at(int32_t x, int32_t y) const;

    // Once a frame after all panels: the timing, the box, then the areas are forgotten.
    void draw();
    // Runs the hover timer for the current registration; sets stage and returns 1 when a box shows.
    int32_t hover_timing();
    // The boxes of a title and text at a screen point, in the help font.
    void draw_box(int32_t x, int32_t y, const char* title, const char* text);

    // The key entry of a key (letter case ignored), or null.
    const Entry* find_key(const char* key) const;
    // The first numbered entry whose shape for the current layout holds the point, or null; its shape's
    // centre goes to cx, cy.
    const Entry* area_entry_at(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const;

    uint8_t loaded = 0;
    std::vector<Entry> entries;
    // Index ranges of the key entries and of the numbered ones (each ends before its end).
    uint32_t first_key_entry = 0, key_entry_end = 0;
    uint32_t first_area_entry = 0, area_entry_end = 0;

    std::vector<Area> areas;
    // The registration that wins this frame, found by draw.
    std::string key, title, text;
    int32_t area[6] = {};
    // The hover timer.
    int32_t last_area[6] = {};
    int32_t last_mouse_x = 0, last_mouse_y = 0;
    uint32_t timer_start_ms = 0;
    int32_t stage = 0; // 0 nothing shown, 1 the title, 2 the title and the text

private:
    void pick_registration(int32_t x, int32_t y);
};

extern HelpText help_text;
