/*
 * Turns a subspecies record into two lists of numbered lines, then draws six lines of each list
 * per call and answers the mouse in the same pass. Building reads only the resource tables; the
 * colours come from the live animal and its cage while drawing, so the lists hold no state of the
 * animal. A press passes the gate test before its shortcut runs, and the animal is then looked up
 * again by id. Colours, shortcuts and drawing each choose by the kind of the entry, so a new kind
 * has to be considered in all three.
 */
#include "ui/park/animals/animal_preference_tab.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu, red = 0xFFFF0000u, gold = 0xFFE8D84Eu;
// Six lines of 15 pixels take 90: in the panel layout they run from 47 to 137, just above the icon
// strip at 139. Raising either number needs new places for the strip and the icons.
constexpr int32_t line_height = 15, shown_lines = 6;

// Grows the column when the line lies past its end; entries in between stay `none` and draw as
// gaps. The line must not be negative. A later call may move the vector's storage, so finish with
// the returned reference before the next call.
PreferenceEntry& at(std::vector<PreferenceEntry>& column, int line) {
    if (int(column.size()) <= line) column.resize(size_t(line) + 1);
    return column[size_t(line)];
}

void put_header(std::vector<PreferenceEntry>& column, int line, int16_t pref, int16_t prefix = 0) {
    PreferenceEntry& e = at(column, line);
    e.kind = PreferenceEntry::header;
    e.pref = pref;
    e.prefix = prefix;
}

// May be null; both callers test for that and fall back to the choice for a land animal.
const SpeciesModelInfo* model_of(const UAnimal& animal) { return model_species_res.get(uint16_t(animal.block.model)); }

// Ids of zero and below never reach the array, and a slot now held by another kind of unit counts
// as gone.
bool unit_is_animal(int16_t id) {
    const Unit* u = id > 0 ? unit_array.get(id) : nullptr;
    return u && u->is_animal();
}

} // namespace

// The initialiser is positional, so the values must follow the declaration order of the struct.
// The icons stand 6, 40, 86 and 150 pixels from the strip's left end, and the note layout keeps
// the same distances.
const PreferenceColumnsPlace panel_columns_place = {
    440, 614, 47, 594, 779, 758, 440, 139, 620, {446, 480, 526, 590}, 142, 435, 172,
};

const PreferenceColumnsPlace note_columns_place = {
    35, 204, 45, 186, 380, 348, 185, 137, 357, {191, 225, 271, 335}, 140, 26, 168,
};

// Shelters are bare type numbers in an array of their own, while the other categories share the
// weighted liked items. build() must read the same array for its lines, or a header could stand
// without entries.
int PreferenceColumns::count_liked(const SubspeciesInfo& s, const char* category) {
    int n = 0;
    if (std::strcmp(category, "SHELTE") == 0) {
        for (int i = 0; i < s.shelter_count; ++i)
            if (in_category(s.shelters[i], category)) ++n;
        return n;
    }
    for (int i = 0; i < s.liked_item_count; ++i)
        if (in_category(s.liked_items[i].item_type(), category)) ++n;
    return n;
}

void PreferenceColumns::build(const SubspeciesInfo& s, const SpeciesModelInfo& m) {
    left.clear();
    right.clear();
    view.build(s, m);
    // Left: the liked items by category; a category's header number is its place, shown or not.
    int line = 0;
    for (int c = 0; c < liked_category_count; ++c) {
        const char* category = liked_categories[c];
        if (count_liked(s, category) == 0) continue;
        put_header(left, line++, int16_t(c + 1));
        const bool shelters = std::strcmp(category, "SHELTE") == 0;
        const int n = shelters ? s.shelter_count : s.liked_item_count;
        for (int i = 0; i < n; ++i) {
            const uint16_t type = shelters ? s.shelters[i] : s.liked_items[i].item_type();
            if (!in_category(type, category)) continue;
            // Filled completely before the grade line is added, because that second at() can
            // invalidate this reference.
            PreferenceEntry& e = at(left, line++);
            e.kind = PreferenceEntry::liked_item;
            e.item_type = type;
            e.text = item_type_title(type);
            if (shelters) continue;
            PreferenceEntry& g = at(left, line++);
            g.kind = PreferenceEntry::grade;
            g.sprite = grade_of(s.liked_items[i].weight);
        }
    }
    // Right: fence, terrains, water share, depth, companions.
    int r = 0;
    // An amphibious subspecies counts as water here, so it gets no fence line, yet it gets both
    // the water share and the depth below.
    const bool water = m.marine || m.amphibious;
    if (!water && s.fence) {
        put_header(right, 0, 6);
        const ItemInfo* fence = item_res.get_item_info(s.fence);
        PreferenceEntry& e = at(right, 1);
        e.kind = PreferenceEntry::fence;
        e.text = fence ? fence->display_name : "";
        r = 3;
    }
    if (s.liked_terrain_count > 0) {
        put_header(right, r++, 7);
        for (int i = 0; i < s.liked_terrain_count; ++i) {
            const LikedTerrain& t = s.liked_terrains[i];
            const TerrainClass* c = terrain_res.get_terrain_class(terrain_res.terrain_group(t.terrain));
            PreferenceEntry& e = at(right, r++);
            e.kind = PreferenceEntry::terrain;
            e.terrain_id = t.terrain;
            // Each share is rounded by itself, so three terrains of one third each show 33% and
            // add up to 99%.
            e.text = std::string(c ? c->display_name : "") + ": " + std::to_string(std::lround(t.share * 100.0f)) + "%";
        }
        ++r;
    }
    if (!m.marine) {
        put_header(right, r, 9, int16_t(m.amphibious ? 180 : 179));
        PreferenceEntry& e = at(right, r + 1);
        e.kind = PreferenceEntry::water_share;
        e.text = std::to_string(int(s.best_water_percentage)) + "%";
        r += 2;
    } else {
        // The depth header goes to r + 1, which leaves a blank after a water share. Without a
        // share that blank already exists or the column is empty, so r steps back: after two
        // terrains 4 becomes 3 and the header lands on 4; in an empty column 0 becomes -1 and it
        // lands on 0.
        --r;
    }
    if (water) {
        put_header(right, r + 1, 13);
        const float depth = s.like_depth[2];
        PreferenceEntry& e = at(right, r + 2);
        e.kind = PreferenceEntry::water_depth;
        // The limits are exclusive: 149 gives text 1, 150 gives 2 and 650 gives 5.
        // PreferenceView::build repeats them, so both must change together.
        e.depth_text = int16_t(depth < 150 ? 1 : depth < 250 ? 2 : depth < 450 ? 3 : depth < 650 ? 4 : 5);
        r += 3;
    }
    // Names are gathered first because the header may appear only when at least one companion
    // passes. Subspecies count from 1, and reserved ones are left out even where the relation is
    // fine.
    std::vector<std::string> companions;
    for (int j = 1; j <= species_res.subspecies_count(); ++j) {
        if (j == s.index) continue;
        const uint32_t* cell = species_res.get_relation(s.index, j);
        const SubspeciesInfo* other = species_res.get_subspecies(j);
        if (cell && *cell == relation_ok && other && !other->reserved()) companions.push_back(other->title);
    }
    if (!companions.empty()) {
        put_header(right, r + 1, 14);
        r += 2;
        for (std::string& name : companions) {
            PreferenceEntry& e = at(right, r++);
            e.kind = PreferenceEntry::companion;
            e.text = std::move(name);
        }
    }
    if (r < 0) r = 0;
    if (int(right.size()) < r) right.resize(size_t(r));
}

bool shortcut_allowed(const PreferenceEntry& line, const ShortcutGate& gate, uint16_t scenario, int tutorial) {
    const bool shortcut = line.kind == PreferenceEntry::liked_item || line.kind == PreferenceEntry::terrain ||
                          line.kind == PreferenceEntry::water_share;
    if (!shortcut) return false;
    // Scenario 1 without a tutorial falls through to the last test and is refused, as 0 differs
    // from the tutorial number of both gates.
    if (scenario != 1 && tutorial == 0) return true;
    return tutorial == gate.tutorial && line.kind == PreferenceEntry::liked_item && line.item_type == gate.item_type;
}

// Hover is tested first, so a shortcut line under the mouse skips the comfort calculation.
// Otherwise the calculation runs just before the lacking list is read, and an absent list gives
// white.
LineColour line_colour(const PreferenceEntry& line, UAnimal& animal, bool hovered) {
    switch (line.kind) {
    case PreferenceEntry::liked_item: {
        if (hovered) return LineColour::gold;
        animal.calc_items_comfort();
        const auto& lacking = animal.lacking_items;
        return lacking && std::find(lacking->begin(), lacking->end(), line.item_type) != lacking->end()
                   ? LineColour::red
                   : LineColour::white;
    }
    case PreferenceEntry::terrain: {
        if (hovered) return LineColour::gold;
        animal.calc_terrain_comfort();
        const auto& lacking = animal.lacking_terrains;
        return lacking && std::find(lacking->begin(), lacking->end(), line.terrain_id) != lacking->end()
                   ? LineColour::red
                   : LineColour::white;
    }
    case PreferenceEntry::water_share: {
        if (hovered) return LineColour::gold;
        const ZooGrid* zoo = grid_of(animal.zoo());
        const SubspeciesInfo* s = species_res.get_subspecies(animal.block.subspecies);
        const SpeciesModelInfo* m = model_of(animal);
        Cage* cage = zoo ? zoo->cage_at(animal.cell_x, animal.cell_z) : nullptr;
        if (!cage || !s) return LineColour::white;
        const bool wet = m && (m->marine || m->amphibious);
        const float have = cage->cell_percentage(wet ? 2 : 1);
        const float best = s->best_water_percentage;
        // The difference is cut to a whole number: with a best share of 20, 25.9 gives 5 and stays
        // white, while 26 gives 6 and turns red. The first condition catches small wishes, such as
        // a best share of 3 with no water at all, which the tolerance alone would let pass.
        const bool off = (best != 0.0f && have == 0.0f) || std::abs(int(have - best)) > 5;
        return off ? LineColour::red : LineColour::white;
    }
    case PreferenceEntry::water_depth:
        return animal.calc_water_depth_comfort(nullptr) < 80.0f ? LineColour::red : LineColour::white;
    default: return LineColour::white;
    }
}

bool run_shortcut(const PreferenceEntry& line, const UAnimal& animal) {
    switch (line.kind) {
    case PreferenceEntry::liked_item: {
        // The line names an item type, but placing needs a concrete item, so one of that type is
        // picked. Without one the function ends before it touches the panel, the mode or the mouse
        // event.
        const ItemInfo* info = item_res.random_item_info(line.item_type);
        if (!info) return false;
        animal_enrichment_panel.open_category(info->index);
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
        zoo_view.modes().place_item_type = int16_t(info->index);
        zoo_view.modes().place_variant = 0;
        input.clear_mouse_event();
        return true;
    }
    case PreferenceEntry::terrain:
        terrain_editor.open(terrain_res.terrain_group(line.terrain_id), 0);
        input.clear_mouse_event();
        return true;
    case PreferenceEntry::water_share: {
        const SpeciesModelInfo* m = model_of(animal);
        // No terrain group belongs to the water line, so -1 is passed and the second argument
        // tells the cases apart.
        terrain_editor.open(-1, m && m->amphibious ? 3 : 2);
        input.clear_mouse_event();
        return true;
    }
    default: return false;
    }
}

void draw_preference_columns(const PreferenceColumns& columns, UAnimal& animal, const PreferenceColumnsPlace& p,
                             int32_t x, int32_t y, int32_t first_left, int32_t first_right, const ShortcutGate& gate) {
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    const uint16_t scenario = game.scenario_level;
    const int16_t animal_id = int16_t(animal.id);
    // Draws one column and returns false once the animal is gone, which makes the caller drop the
    // other column and the icons too.
    auto draw_column = [&](const std::vector<PreferenceEntry>& column, int32_t cx, int32_t end, int32_t first) {
        for (int32_t d = 0; d < shown_lines; ++d) {
            const int32_t l = first + d;
            if (l < 0 || l >= int32_t(column.size())) continue;
            const PreferenceEntry& e = column[size_t(l)];
            const int32_t ly = y + p.top + line_height * d;
            switch (e.kind) {
            case PreferenceEntry::header: {
                std::string title = e.prefix ? std::string(t_animal.get(e.prefix)) : std::string();
                title += t_animal.get_in_section("PREF", e.pref);
                font_verdana_12.draw_text(cx, ly, title.c_str(), gold, x + end);
                const int32_t w = font_verdana_12.text_width(title.c_str(), -1, 0, 0, 1.0f);
                help_text.hover_text(cx, ly, cx + w, ly + line_height - 1, title.c_str(),
                                     t_animal.get_in_section("PREFH", e.pref));
                break;
            }
            case PreferenceEntry::grade: draw_sprite(cx, ly, e.sprite, &animalin_sprites); break;
            case PreferenceEntry::none: break;
            default: {
                // Each row's area ends one pixel before the next begins, 0 to 14 and then 15 to
                // 29, so one press cannot hit two lines.
                const bool pressed = input.mouse_pressed_in(cx, ly, x + end - 1, ly + line_height - 1, 1) != 0;
                if (pressed && shortcut_allowed(e, gate, scenario, tutorial)) {
                    run_shortcut(e, animal);
                    // The shortcut may close the owner; the animal may not be read again.
                    if (!unit_is_animal(animal_id)) return false;
                    font_verdana_10.draw_text(cx, ly, e.text.c_str(), white, x + end);
                    break;
                }
                const bool shortcut = e.kind == PreferenceEntry::liked_item || e.kind == PreferenceEntry::terrain ||
                                      e.kind == PreferenceEntry::water_share;
                const bool hovered = shortcut && input.mouse_in(cx, ly, x + end - 1, ly + line_height - 1);
                const LineColour c = line_colour(e, animal, hovered);
                const uint32_t colour = c == LineColour::gold ? gold : c == LineColour::red ? red : white;
                const char* text = e.kind == PreferenceEntry::water_depth
                                       ? t_animal.get_in_section("WATERDEP", e.depth_text)
                                       : e.text.c_str();
                font_verdana_10.draw_text(cx, ly, text, colour,
                                          e.kind == PreferenceEntry::fence ? x + p.fence_clip : x + end);
            }
            }
        }
        return true;
    };
    if (!draw_column(columns.left, x + p.left_x, p.left_end, first_left)) return;
    if (!draw_column(columns.right, x + p.right_x, p.right_end, first_right)) return;
    // The icon strip and the four class icons.
    draw_sprite(x + p.strip_x, y + p.strip_y, "28lU", &commonis_sprites);
    draw_sprite(x + p.strip_x + 6, y + p.strip_y, "28cU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                x + p.strip_right, -1);
    draw_sprite(x + p.strip_right - 14, y + p.strip_y, "28rU", &commonis_sprites);
    for (int i = 0; i < PreferenceView::icon_count; ++i) {
        const PreferenceIcon& icon = columns.view.icons[i];
        const int32_t ix = x + p.icon_x[i], iy = y + p.icon_y;
        if (icon.sprite) draw_sprite(ix, iy, icon.sprite, &animalin_sprites);
        // The title is copied because the body lookup that follows may reuse the same text buffer.
        const std::string title = t_animal.get_in_section("PREF", icon.title);
        help_text.hover_text(ix, iy, ix + 29, iy + 29, title.c_str(), icon.body ? t_animal.get(icon.body) : "");
    }
    font_verdana_10.draw_text(x + p.note_x, y + p.note_y, t_notein.get(6), white);
}
