#pragma once
// What an animal's subspecies likes and needs, in two columns of 15-pixel lines: on the left the liked
// items by category (each with its grade on the line below) and the shelters; on the right the fence, the
// terrain shares, the water share, the water depth and the companions. A line the animal's enclosure
// lacks is red, the line under the mouse gold when it is a shortcut: a liked item starts placing that item
// from the enrichment shop, a terrain or the water share opens the exhibit editor on its tool. The animal
// panel's preferences tab and the preference note draw it at their places.
#include "ui/park/animals/preference_view.h"

#include <cstdint>
#include <string>
#include <vector>

class UAnimal;

struct PreferenceEntry {
    enum Kind : uint8_t { none, header, liked_item, grade, fence, terrain, water_share, water_depth, companion };
    Kind kind = none;
    int16_t pref = 0;        // header: "PREF" and "PREFH" number
    int16_t prefix = 0;      // header: a numbered text before it (0 none)
    uint16_t item_type = 0;  // liked item
    uint16_t terrain_id = 0; // terrain: the liked terrain's id
    int16_t depth_text = 0;  // water depth: the "WATERDEP" number
    const char* sprite = ""; // grade
    std::string text;
};

struct PreferenceColumns {
    // Lines by their number; `none` entries are gaps.
    std::vector<PreferenceEntry> left, right;
    PreferenceView view; // the four icons

    void build(const SubspeciesInfo& kind, const SpeciesModelInfo& model);
    // Liked entries of the category ("SHELTE": the shelters).
    static int count_liked(const SubspeciesInfo& kind, const char* category);
};

// The colours of a line.
enum class LineColour : uint8_t { white, red, gold };

// Where the columns sit, relative to the owner's origin.
struct PreferenceColumnsPlace {
    int16_t left_x, right_x, top; // line 0's text
    int16_t left_end, right_end;  // the active areas' right edges (the sliders' left edges)
    int16_t fence_clip;           // the fence name's right edge
    int16_t strip_x, strip_y, strip_right;
    int16_t icon_x[PreferenceView::icon_count], icon_y;
    int16_t note_x, note_y; // t_notein 6
};
extern const PreferenceColumnsPlace panel_columns_place;
extern const PreferenceColumnsPlace note_columns_place;

// Which presses act: the tab and the note let every line act outside tutorials and scenario 1; during the
// gate's tutorial only a liked item of its item type does.
struct ShortcutGate {
    int tutorial = 6;
    uint16_t item_type = 232;
};
constexpr ShortcutGate tab_gate{6, 232};
constexpr ShortcutGate note_gate{4, 7};

// Whether a press on a line acts, by the running scenario and tutorial.
bool shortcut_allowed(const PreferenceEntry& line, const ShortcutGate& gate, uint16_t scenario, int tutorial);
// The line's colour when not pressed: gold under the mouse for a shortcut line, else red for what the
// animal's enclosure lacks.
LineColour line_colour(const PreferenceEntry& line, UAnimal& animal, bool hovered);
// The shortcut of the line: placement from the enrichment shop, or the exhibit editor; false when the line
// has none (or its item type has no record).
bool run_shortcut(const PreferenceEntry& line, const UAnimal& animal);

// Draws the columns and the icons at the place (origin (x, y)), from the sliders' first lines, and runs a
// pressed line's shortcut; sets the lines each column takes.
void draw_preference_columns(const PreferenceColumns& columns, UAnimal& animal, const PreferenceColumnsPlace& place,
                             int32_t x, int32_t y, int32_t first_left, int32_t first_right, const ShortcutGate& gate);
