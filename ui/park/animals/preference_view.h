#pragma once
// What a subspecies likes and needs, and its attributes, worked out once from its records and drawn at a
// place: the preference view (four icons and a list of header, text, grade and empty lines) and the seven
// attribute rows (bars, the life-span word). The adoption panel's pages draw them; another place adds its
// row to the place table (geometry only: the lines and texts are the same everywhere). Text ids are
// t_animal's: headers "PREF" n with help "PREFH" n, and numbered texts.
#include <cstdint>
#include <string>
#include <vector>

struct SpeciesModelInfo;
struct SubspeciesInfo;

// The liked-item categories in their order; a category's "PREF" header is its place + 1.
constexpr int liked_category_count = 5;
extern const char* const liked_categories[liked_category_count];
// The grade sprite of a liked item's weight: "mild" up to 10, "medium" up to 20, else "serious".
const char* grade_of(float weight);
// The item type's display name; "" for none.
const char* item_type_title(uint16_t type);
// The item type's category is that one.
bool in_category(uint16_t type, const char* category);

struct PreferenceLine {
    enum Kind : uint8_t { header_line, text_line, grade_line, blank_line };
    Kind kind = blank_line;
    int16_t pref = 0;        // header: its "PREF" and "PREFH" number
    int16_t prefix = 0;      // header: a numbered text before the "PREF" text (0 none)
    int16_t water_depth = 0; // text: a "WATERDEP" number instead of the text (0 none)
    std::string text;        // text: the line
    const char* sprite = ""; // grade: "mild", "medium" or "serious"
};

struct PreferenceIcon {
    const char* sprite = nullptr; // null: no icon (its hover box stays)
    int16_t title = 0;            // "PREF" number
    int16_t body = 0;             // numbered text naming the class
};

struct PreferenceView {
    enum IconId : uint8_t { space_icon, terrain_icon, group_icon, privacy_icon, icon_count };
    PreferenceIcon icons[icon_count];
    bool terrain_shown = false; // land animals only
    std::vector<PreferenceLine> lines;

    // Everything from the subspecies and its model record.
    void build(const SubspeciesInfo& kind, const SpeciesModelInfo& model);
};

struct AttributeRow {
    int16_t label = 0;         // "PROPERTY" and "PROPH" number
    bool bar = true;           // false: the life-span row
    bool single = false;       // one green value (rarity)
    int16_t green = 0;         // pixels of the green part, 0..26
    int16_t red_end = 0;       // pixel the red part ends at, beyond green when drawn; at most 26
    int32_t low = 0, high = 0; // the hover values (low only for a single value)
    int16_t life_text = 0;     // the life-span row's word
};

constexpr int attribute_row_count = 7;
constexpr int attribute_bar_pixels = 26;

// The seven rows of the attribute page.
std::vector<AttributeRow> attribute_rows(const SubspeciesInfo& kind);
// The life-span word (t_animal 75..78) for a maximum age against the three marks; a value on a mark
// takes the lower class.
int16_t life_span_text(float max_age, const float marks[3]);

// Where a place draws the view, relative to its origin.
struct PreferencePlace {
    int16_t list_x, list_y; // line 0
    int16_t line_height;    // 12
    int16_t visible_lines;  // 5
    int16_t clip_right;     // the text's right edge
    int16_t back_x, back_y; // "prefbg"; "prefglow" 3 pixels in
    int16_t icon_x[PreferenceView::icon_count], icon_y[PreferenceView::icon_count];
    int16_t icon_w, icon_h; // hover boxes
};
extern const PreferencePlace adoption_preference_place;

// Draws the icons and the lines from first_line at the place (origin (x, y)); the sprite sets are
// ANIMALIS (backgrounds, grades) and ANIMALIN (icons).
void draw_preference_view(const PreferenceView& view, const PreferencePlace& place, int32_t x, int32_t y,
                          int32_t first_line);
