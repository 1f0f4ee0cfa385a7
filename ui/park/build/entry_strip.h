#pragma once
// The strip of 70 x 70 entry pictures that the facility catalogue and the enrichment shop share: one plain
// button per entry carrying its catalogue record (an ITEM record, or a road type on the catalogue's path
// tab) and its texture variant, two rows filled column by column from the first shown entry, the selection
// kept by its place in the list, and the header of the selected entry (picture, name plate, price).
//
/// The strip owns its buttons by value. A rebuild replaces them, so owners keep places (1-based) and
/// record numbers, never references into the strip.
#include "gx2d/button.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Firm;
class Panel;
class ScrollBar;

// Where the two build panels dock at the current display: the panel's corner, the strip's last column and
// its end cap, the wheel area's right edge and the strip's columns.
struct BuildPanelPlace {
    // How far the tabs stand above the frame.
    static constexpr int32_t tab_rise = 10;
    int32_t panel_x = 146, panel_y = 536;
    int32_t strip_end = 989, cap_x = 990, wheel_right = 1009;
    int visible_columns = 6;

    // Takes the place of the current display and puts the panel's rectangle, rest place and sprite set there.
    void dock(Panel& panel);
    // Tab k of a panel docked at top y: the look "<stem>" + U, D, O and, with a look of its own, Di (else U),
    // its help key; user value k.
    static void init_tab(Button& b, int k, int32_t y, const char* stem, const char* help, bool disabled_look,
                         bool pushed);
    // The firm of the park on screen, null without one.
    static const Firm* shown_firm();
    // Whether any tutorial runs.
    static bool tutorial_running();
};

class EntryStrip {
public:
    static constexpr int32_t cell = 70, pitch = 71;
    static constexpr int32_t grid_x = 434;

    // No entries, nothing selected, the first entry shown first.
    void clear();
    // Appends an entry labelled "_" + name, drawn by the face, enabled and visible.
    void add(int16_t record, uint16_t variant, bool path, const char* name, Button::DrawCallback face);
    // By the ITEM records' item type, then their price, both ascending.
    void sort_by_type_and_price();
    int count() const { return int(entries.size()); }
    // Entry i (1-based, within 1..count).
    Button& entry(int i) { return entries[std::size_t(i - 1)]; }
    const Button& entry(int i) const { return entries[std::size_t(i - 1)]; }
    static int16_t record_of(const Button& b) { return int16_t(b.user_value); }
    static uint16_t variant_of(const Button& b) { return b.id; }
    static bool is_path(const Button& b);
    // The last entry (in list order) of that record, 0 for none.
    int find_last(int16_t record) const;
    // Entry i becomes the selection (0: none), its button alone pressed.
    void select(int i);
    // The last entry shown with that many visible entries.
    int last_shown(int visible) const;
    // The shown entries take their cells under top (the first row's top edge).
    void place(int32_t top, int visible);
    // Columns past the visible ones: the strip bar's maximum, 0 when all fit.
    int overflow_columns(int visible_columns) const;
    // Shows the strip from the bar's position (two entries a column) and places the entries.
    void show_position(int position, int32_t top, int visible);
    // Moves the selection by delta, clamped to the list; the bar moves one column when the selection leaves
    // the shown entries. False (nothing changes) for an empty strip.
    bool step(int delta, ScrollBar& bar, int32_t top, int visible);
    // The shown entry clicked this frame, 0 for none.
    int clicked(int visible);
    void draw(int visible);

    std::vector<Button> entries;
    int selected = 0; // 1-based, 0 none
    int first = 1;    // first shown entry
};

// The selected entry's picture at (x + 44, y + 24), its name plate and its name cut at the plate's end.
void draw_entry_header(int32_t x, int32_t y, const Button& entry, const char* name);
// The price text of t_animal's entry: the amount rounded half away from zero, passed as a 32-bit number.
const char* entry_price_text(int32_t text_id, float amount);
// The display name of an entry: its road type's or its ITEM record's; empty when the record is gone.
const char* entry_display_name(const Button& entry);
