/*
 * Shows help boxes for whatever the mouse rests on. Controls register hover areas with their own
 * text or with a key into the loaded help file; draw then picks the registration under the mouse,
 * lets hover_timing decide between nothing, the title, or title and text, and draws the box. When
 * nothing is registered there, shapes from the file are tried. Each draw ends by dropping the
 * registrations, so controls must register again before the next one.
 */
#include "gx2d/help_text.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "gx2d/game_fonts.h"
#include "gx2d/panel_settings.h"
#include "gx2d/sprite_draw.h"
#include "platform/fs.h"
#include "render3d/colour.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"

#include <algorithm>
#include <climits>
#include <cstring>

HelpText help_text;

namespace {

constexpr uint32_t title_box_colour = 0xCC666666u;
constexpr uint32_t text_box_colour = 0xCCCCCCCCu;
constexpr uint32_t title_colour = 0xFFFFFFFFu;
constexpr uint32_t highlight_colour = 0xFFFFCC00u;
constexpr uint32_t text_colour = 0xFF000000u;
constexpr uint32_t frame_colour = 0xFF001C26u; // the dark teal edge of the interface's frames
constexpr int32_t line_gap = 4;
// In the fifth number of a file shape this marks a rectangle, which has no third corner. A -1 in
// the file becomes the same value when it is stored in 16 bits.
constexpr uint16_t no_point = 65535;

// The text's bytes in the current encoding, at most max characters, without its terminator.
std::string copy_of(const char* text, size_t max) {
    if (!text) return {};
    const char* p = text;
    // The limit counts characters, not bytes, so the copy is not cut inside a character.
    for (size_t n = 0; n < max && text_encoding.current_char(p) != 0; ++n) p = text_encoding.advance(p);
    return std::string(text, size_t(p - text));
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

Colour colour_of(uint32_t argb) {
    Colour c;
    c.set_argb(argb);
    return c;
}

// The shape set of the current layout: 800 x 600 for layout 0, 1024 x 768 for layout 1, and the 640 x 480
// set for the index -999, which marks a layout that is neither of the two; none for any other index.
int layout_set() {
    switch (current_display.resolution_index) {
    case 0: return 1;
    case 1: return 2;
    case -999: return 0;
    default: return -1;
    }
}

} // namespace

// The third and fourth corners double as shape marks: x3 of -1 means a rectangle, -2 a circle, and
// x4 of -1 a triangle. A real corner therefore cannot have those x values.
bool HelpText::Area::contains(int32_t x, int32_t y) const {
    if (x3 == -1) return point_in_rect(x, y, x1, y1, x2, y2);
    if (x3 == -2) return point_in_circle(x, y, x1, y1, x2, y2);
    if (x4 == -1) return point_in_triangle(x, y, x1, y1, x2, y2, x3, y3);
    const int32_t corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    return point_in_quad(x, y, corners);
}

void HelpText::init() { areas.clear(); }

void HelpText::deinit() {
    free();
    areas.clear();
    areas.shrink_to_fit();
    key.clear();
    title.clear();
    text.clear();
    std::fill(std::begin(area), std::end(area), 0);
    std::fill(std::begin(last_area), std::end(last_area), 0);
    last_mouse_x = last_mouse_y = 0;
    timer_start_ms = 0;
    stage = 0;
}

// The file is optional: without it the entries stay as they are and loaded is still set, so it is
// not looked for again until free.
void HelpText::load(const char* name) {
    if (loaded) return;
    const std::string path = std::string("RESOURCE\\") + name;
    platform::FindEntry found;
    if (platform::fs_stat(path.c_str(), found) && !found.is_dir) {
        TextReader reader;
        reader.open(path.c_str());
        read(reader);
    }
    loaded = 1;
}

void HelpText::free() {
    entries.clear();
    entries.shrink_to_fit();
    first_key_entry = key_entry_end = first_area_entry = area_entry_end = 0;
    loaded = 0;
}

// An entry is a head line, a title line and a block of text. A head starting with a letter is a
// key; one starting with a digit is followed by the shapes for the screen layouts. The two index
// ranges run from the first entry of a kind to just past its last, so lookups can skip entries
// outside them.
void HelpText::read(TextReader& reader) {
    entries.clear();
    constexpr uint32_t none = UINT32_MAX;
    first_key_entry = first_area_entry = none;
    key_entry_end = area_entry_end = 0;
    // Room for any block of the file, so a text is never cut.
    std::vector<char> block(size_t(reader.size) + 8);
    char line[entry_title_size + 1];
    for (;;) {
        const char* head = reader.read_token();
        if (!head) break;
        Entry e;
        const uint32_t index = uint32_t(entries.size());
        if (is_letter(head[0])) {
            e.key = std::string(head, std::min(std::strlen(head), key_size));
            if (first_key_entry == none) first_key_entry = index;
            key_entry_end = index + 1;
        } else if (is_digit(head[0])) {
            for (auto& set : e.shapes)
                for (uint16_t& v : set) v = uint16_t(int32_t(reader.read_float()));
            if (first_area_entry == none) first_area_entry = index;
            area_entry_end = index + 1;
        }
        if (!reader.next_line()) break;
        reader.read_line(line, entry_title_size);
        e.title = line;
        reader.read_block(block.data(), uint32_t(block.size()));
        e.text = block.data();
        entries.push_back(std::move(e));
        if (!reader.next_line()) break;
    }
    // With the end still 0, a start of 0 makes the range empty.
    if (first_key_entry == none) first_key_entry = 0;
    if (first_area_entry == none) first_area_entry = 0;
}

void HelpText::hover_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title_text, const char* body,
                          int32_t s1, int32_t s2, int32_t s3, int32_t s4) {
    areas.push_back({x1, y1, x2, y2, s1, s2, s3, s4, copy_of(title_text, title_size), copy_of(body, text_size), {}, 0});
}

void HelpText::hover_key(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* help_key, int32_t s1, int32_t s2,
                         int32_t s3, int32_t s4) {
    areas.push_back({x1, y1, x2, y2, s1, s2, s3, s4, {}, {}, copy_of(help_key, key_size), 1});
}

// Searches backwards, so the area registered last wins where areas overlap, as in
// pick_registration. The pointer holds only until the areas change; draw clears them.
const HelpText::Area* HelpText::area_at(int32_t x, int32_t y) const {
    for (auto it = areas.rbegin(); it != areas.rend(); ++it)
        if (it->contains(x, y)) return &*it;
    return nullptr;
}

void HelpText::pick_registration(int32_t x, int32_t y) {
    // As if each area had been registered only with the mouse inside: a key keeps the title registered
    // before it, a title drops the key. No area at all counts as an area of its own, so that coming back
    // to a control after resting beside it starts its timer afresh.
    std::fill(std::begin(area), std::end(area), INT32_MIN);
    for (const Area& a : areas) {
        if (!a.contains(x, y)) continue;
        // The fourth corner is left out of the identity, so two quads that differ only there count
        // as the same area for the timer.
        const int32_t values[6] = {a.x1, a.y1, a.x2, a.y2, a.x3, a.y3};
        std::copy(std::begin(values), std::end(values), area);
        if (a.by_key) {
            key = a.key;
        } else {
            key.clear();
            title = a.title;
            text = a.text;
        }
    }
}

// Sets the stage: 0 for nothing, 1 for the title, 2 for title and text. Returns 1 when a box is
// due.
int32_t HelpText::hover_timing() {
    const int32_t level = panel_settings().context_help();
    stage = 0;
    if (level == 0) return 0;
    const bool registered = !key.empty() || !title.empty();
    const bool moved = input.mouse_x != last_mouse_x || input.mouse_y != last_mouse_y;
    const bool held = input.left_button || input.right_button || input.middle_button;
    const bool other_area = !std::equal(std::begin(area), std::end(area), std::begin(last_area));
    // Over a registered area the mouse may move without restarting the wait; only another area or
    // a held button does that. With nothing registered, any movement restarts it.
    if ((!registered && moved) || (registered && (other_area || held))) {
        std::copy(std::begin(area), std::end(area), last_area);
        last_mouse_x = input.mouse_x;
        last_mouse_y = input.mouse_y;
        timer_start_ms = app_real_time_ms;
        return 0;
    }
    const uint32_t t = app_real_time_ms - timer_start_ms;
    // Level 2 alone reaches the text; at other levels above zero the box stays at the title
    // however long the mouse rests.
    if (t >= text_delay_ms && level == 2) {
        stage = 2;
        return 1;
    }
    if (t < title_delay_ms) return 0;
    stage = 1;
    return 1;
}

const HelpText::Entry* HelpText::find_key(const char* wanted) const {
    // Entries made from shapes have an empty key, so an empty search must not match them.
    if (!wanted || !wanted[0]) return nullptr;
    for (uint32_t i = first_key_entry; i < key_entry_end && i < entries.size(); ++i)
        if (text_encoding.compare_ignore_case(entries[i].key.c_str(), wanted) == 0) return &entries[i];
    return nullptr;
}

// The first matching entry in file order wins, unlike registered areas. cx and cy are written only
// on a hit, so otherwise the caller keeps the mouse position it put there.
const HelpText::Entry* HelpText::area_entry_at(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const {
    const int set = layout_set();
    if (set < 0) return nullptr;
    for (uint32_t i = first_area_entry; i < area_entry_end && i < entries.size(); ++i) {
        const uint16_t* s = entries[i].shapes[set];
        const int32_t x1 = int16_t(s[0]), y1 = int16_t(s[1]), x2 = int16_t(s[2]), y2 = int16_t(s[3]);
        const int32_t x3 = int16_t(s[4]), y3 = int16_t(s[5]);
        if (s[4] == no_point) {
            if (!point_in_rect(x, y, x1, y1, x2, y2)) continue;
            cx = (x1 + x2) / 2;
            cy = (y1 + y2) / 2;
        } else {
            if (!point_in_triangle(x, y, x1, y1, x2, y2, x3, y3)) continue;
            // Uses the middle of the triangle's bounding box: corners at x 10, 50 and 30 give (10
            // + 50) / 2 = 30.
            cx = (std::min({x1, x2, x3}) + std::max({x1, x2, x3})) / 2;
            cy = (std::min({y1, y2, y3}) + std::max({y1, y2, y3})) / 2;
        }
        return &entries[i];
    }
    return nullptr;
}

// The order matters: hover_timing compares the area that pick_registration has just stored, and
// the lookup uses its key and title.
void HelpText::draw() {
    pick_registration(input.mouse_x, input.mouse_y);
    if (hover_timing()) {
        int32_t x = input.mouse_x, y = input.mouse_y;
        const Entry* entry = find_key(key.c_str());
        const char* box_title = nullptr;
        const char* box_text = nullptr;
        if (entry) {
            box_title = entry->title.c_str();
            box_text = entry->text.c_str();
        } else if (!title.empty()) {
            box_title = title.c_str();
            // A key that finds nothing and has no title under it shows no box, rather than the
            // help of a file shape at that place.
            box_text = text.c_str();
        } else if (key.empty()) {
            if ((entry = area_entry_at(input.mouse_x, input.mouse_y, x, y))) {
                box_title = entry->title.c_str();
                box_text = entry->text.c_str();
            }
        }
        if (box_title) draw_box(x, y, box_title, box_text);
    }
    key.clear();
    title.clear();
    text.clear();
    areas.clear();
}

void HelpText::draw_box(int32_t x, int32_t y, const char* box_title, const char* box_text) {
    const Font& font = font_test;
    if (panel_settings().context_help() == 0 || !box_title || !box_title[0]) return;
    const int32_t screen_w = current_display.width, screen_h = current_display.height;
    const int32_t line = font.line_height(1.0f);
    // The 10 added is a margin of 5 on each side, matching the + 5 and - 5 where the texts are
    // drawn.
    int32_t title_w = font.text_width(box_title, -1, screen_w - 10, 0, 1.0f) + 10;
    const int32_t title_h = line + 9;
    const bool has_text = box_text && box_text[0];
    int32_t text_w = 0, text_h = 0;
    if (has_text) {
        const int32_t inner = font.text_width(box_text, -1, screen_w - 10, 0, 1.0f);
        text_w = inner + 10;
        int32_t lines = 0, first_lines = 0;
        // Counts lines at the width just measured, in a box so tall that one is normally enough.
        // An inner width of 200 gives the box 0..199, and max keeps it from reversing at width 0.
        font.count_lines(0, 0, std::max(inner, 1) - 1, 32767, box_text, line_gap, lines, first_lines, 1.0f, 1.0f);
        text_h = (line + line_gap) * lines + 5;
        // With both boxes showing, they share the larger width.
        if (stage == 2) title_w = text_w = std::max(title_w, text_w);
    }
    if (stage == 0) return;

    int32_t title_top = y + mouse_cursor.height, text_top = title_top + title_h;
    // When the pair would pass the bottom, both go above y, the text over the title. With y 560,
    // screen height 600, title height 25 and text height 65, the title takes 535..559 and the text
    // 470..534. The text height counts at stage 1 too, so the title does not change sides when the
    // text appears.
    if (title_top + title_h + text_h - 1 >= screen_h) {
        title_top = y - title_h;
        text_top = y - title_h - text_h;
    }
    // Ends at the last column when it would pass the right edge.
    auto left_of = [&](int32_t w) { return std::max(0, std::min(x, screen_w - w)); };

    const int32_t title_left = left_of(title_w);
    overlay_2d.draw_quad(title_left, title_top, title_left + title_w - 1, title_top + title_h - 1,
                         colour_of(title_box_colour));
    draw_outline(title_left, title_top, title_left + title_w - 1, title_top + title_h - 1, frame_colour, 1);
    // Underscores in the title switch to the highlight colour; the text below is drawn with that
    // option off, so its underscores are ordinary characters.
    font.draw_text(title_left + 5, title_top + 4, box_title, title_colour, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 1,
                   highlight_colour);
    if (stage != 2 || !has_text) return;
    const int32_t text_left = left_of(text_w), text_right = text_left + text_w - 1;
    overlay_2d.draw_quad(text_left, text_top, text_right, text_top + text_h - 1, colour_of(text_box_colour));
    draw_outline(text_left, text_top, text_right, text_top + text_h - 1, frame_colour, 1);
    font.draw_wrapped(text_left + 5, text_top + 4, text_right - 5, text_top + text_h - 1 - 2, box_text, text_colour,
                      line_gap, 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
}
