/*
 * Works out how a subspecies is presented: grades, attribute bars, a life span text, four icons
 * and a list of preference lines. Building stores text numbers, sprite names and finished strings,
 * and drawing only reads that result from a given first line onwards. A build clears the lines and
 * sets each icon anew, so one view can serve another subspecies later. The category and grade
 * helpers also feed the two-column layout, so a change to them shows in both.
 */
#include "ui/park/animals/preference_view.h"

#include "data/catalogue_constants.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "ui/panel_skins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The position gives the header number, from FLORA as 1 to SHELTE as 5, and the fence follows as
// 6. Reordering or inserting a category would put wrong titles over the lists.
const char* const liked_categories[liked_category_count] = {"FLORA", "ROCK", "TOY", "EEOBJ", "SHELTE"};

// Each limit belongs to the lower grade: 10 is mild, 10.5 and 20 are medium, anything above 20 is
// serious. The result is used directly as a sprite name.
const char* grade_of(float weight) { return weight <= 10.0f ? "mild" : weight <= 20.0f ? "medium" : "serious"; }

// The pointer leads into the item type record, so the caller must not free it or keep it longer
// than the record. An unknown type gives an empty text.
const char* item_type_title(uint16_t type) {
    const ItemType* t = item_res.get_item_type(type);
    return t ? t->title.c_str() : "";
}

// An unknown type belongs to no category, so such an item gets no line.
bool in_category(uint16_t type, const char* category) {
    const ItemType* t = item_res.get_item_type(type);
    return t && t->menu_code == category;
}

namespace {

int32_t bar_pixels(float share) { return int32_t(std::clamp(share, 0.0f, 1.0f) * float(attribute_bar_pixels)); }

} // namespace

// The marks must ascend, as the first one not exceeded decides. An age equal to a mark still takes
// that mark's text.
int16_t life_span_text(float max_age, const float marks[3]) {
    if (max_age <= marks[0]) return 75;
    if (max_age <= marks[1]) return 76;
    if (max_age <= marks[2]) return 77;
    return 78;
}

// Row 0 is the rarity, rows 1 to 5 are the min/max pairs in the order of the array below, and row
// 6 is the life span, so attribute_row_count must be at least 7.
std::vector<AttributeRow> attribute_rows(const SubspeciesInfo& s) {
    std::vector<AttributeRow> rows(attribute_row_count);
    AttributeRow& rarity = rows[0];
    rarity.label = 3;
    rarity.single = true;
    rarity.green = int16_t(bar_pixels(float(s.rarity) * 0.01f));
    // Equal ends leave no red part, since rarity is a single value and not a range.
    rarity.red_end = rarity.green;
    rarity.low = rarity.high = s.rarity;
    const float pairs[5][2] = {{float(s.min_strength), float(s.max_strength)},
                               {float(s.min_fierceness), float(s.max_fierceness)},
                               {float(s.min_activeness), float(s.max_activeness)},
                               {float(s.min_playfulness), float(s.max_playfulness)},
                               {s.min_training_potential, s.max_training_potential}};
    for (int r = 1; r <= 5; ++r) {
        AttributeRow& row = rows[size_t(r)];
        const float low = pairs[r - 1][0], high = pairs[r - 1][1];
        row.label = int16_t(r + 3);
        const float green = std::min(1.0f, low * 0.01f);
        row.green = int16_t(bar_pixels(green));
        // The red part runs from the green end by the spread; the whole bar stays within its 26 pixels.
        const float end = std::max(0.0f, green) + std::min(1.0f, (high - low) * 0.01f);
        // With low 40 and high 70, green is 0.4 of 26 pixels, cut to 10, and red ends at 0.7, cut
        // to 18. If high were below low, the end would fall inside the green part; the maximum
        // then holds it at the green end and no red shows.
        row.red_end = int16_t(std::max<int32_t>(row.green, bar_pixels(end)));
        row.low = int32_t(low), row.high = int32_t(high);
    }
    AttributeRow& life = rows[6];
    life.label = 10;
    life.bar = false;
    life.life_text = life_span_text(s.max_age, species_res.life_marks);
    return rows;
}

// Sets the icons first, then adds the lines in a fixed order. A blank line closes each group
// except the companions, which come last.
void PreferenceView::build(const SubspeciesInfo& s, const SpeciesModelInfo& m) {
    lines.clear();
    const bool land = !m.marine && !m.amphibious;
    PreferenceIcon& space = icons[space_icon];
    space.title = 11;
    // The limits are inclusive: 125 still counts as small and 250 as medium.
    if (s.best_space <= 125) space.sprite = "pf_sp_sm", space.body = 55;
    else if (s.best_space <= 250) space.sprite = "pf_sp_me", space.body = 50;
    else space.sprite = "pf_sp_lg", space.body = 56;
    PreferenceIcon& terrain = icons[terrain_icon];
    terrain.title = 8;
    terrain_shown = land;
    const CatalogueConstants& k = catalogue_constants;
    if (s.best_stiffness <= k.stiffness_low) terrain.sprite = "geo_flat", terrain.body = 52;
    else if (s.best_stiffness <= k.stiffness_high) terrain.sprite = "geo_hill", terrain.body = 53;
    else terrain.sprite = "geo_moun", terrain.body = 54;
    // On a water subspecies the terrain class just chosen loses its sprite, and terrain_shown
    // makes draw_preference_view skip the help text as well.
    if (!land) terrain.sprite = nullptr;
    // The table keeps the best group size in a byte: values past 127 were written negative.
    const int companion = int(int8_t(s.best_companion));
    PreferenceIcon& group = icons[group_icon];
    group.title = 12;
    // Reset first because a negative value matches none of the branches below, and a reused view
    // would keep the icon of the previous subspecies.
    group.sprite = nullptr;
    group.body = 0;
    if (companion == 0) group.sprite = "pf_sol", group.body = 57;
    else if (companion >= 1 && companion <= 4) group.sprite = "pf_sgrp", group.body = 58;
    else if (companion > 4) group.sprite = "pf_lgrp", group.body = 59;
    // The privacy classes have texts of their own (the space icon's medium text is 50).
    PreferenceIcon& privacy = icons[privacy_icon];
    privacy.title = 10;
    if (s.shyness <= 33) privacy.sprite = "priv_mil", privacy.body = 152;
    else if (s.shyness <= 66) privacy.sprite = "priv_med", privacy.body = 153;
    else privacy.sprite = "priv_ser", privacy.body = 154;

    auto header = [&](int16_t pref, int16_t prefix = 0) {
        PreferenceLine l;
        l.kind = PreferenceLine::header_line;
        l.pref = pref;
        l.prefix = prefix;
        lines.push_back(l);
    };
    auto text = [&](std::string t) {
        PreferenceLine l;
        l.kind = PreferenceLine::text_line;
        l.text = std::move(t);
        lines.push_back(l);
    };
    auto blank = [&] { lines.push_back(PreferenceLine()); };

    // Liked items by category; each item's grade on a line of its own under its name.
    int16_t group_number = 0;
    for (const char* category : liked_categories) {
        const bool shelters = std::strcmp(category, "SHELTE") == 0;
        std::vector<std::pair<uint16_t, float>> items;
        if (shelters) {
            // Shelters have no weight; the 0 only fills the pair, as no grade line is added for
            // them.
            for (int i = 0; i < s.shelter_count; ++i) items.push_back({s.shelters[i], 0.0f});
        } else {
            for (int i = 0; i < s.liked_item_count; ++i) {
                const LikedItem& li = s.liked_items[i];
                if (in_category(li.item_type(), category)) items.push_back({li.item_type(), li.weight});
            }
        }
        // Counted before the empty test, so a skipped category still uses up its number and later
        // headers keep their own titles.
        ++group_number;
        if (items.empty()) continue;
        header(group_number);
        for (const auto& [type, weight] : items) {
            text(item_type_title(type));
            if (!shelters) {
                PreferenceLine g;
                g.kind = PreferenceLine::grade_line;
                g.sprite = grade_of(weight);
                lines.push_back(g);
            }
        }
        blank();
    }
    if (land && s.fence) {
        header(6);
        const ItemInfo* fence = item_res.get_item_info(s.fence);
        text(fence ? fence->display_name : "");
        blank();
    }
    if (s.liked_terrain_count > 0) {
        header(7);
        for (int i = 0; i < s.liked_terrain_count; ++i) {
            const LikedTerrain& t = s.liked_terrains[i];
            const TerrainClass* c = terrain_res.get_terrain_class(terrain_res.terrain_group(t.terrain));
            text(std::string(c ? c->display_name : "") + ": " + std::to_string(std::lround(t.share * 100.0f)) + "%");
        }
        blank();
    }
    if (!m.marine) {
        // Both kinds share header 9; only the text put in front of it differs.
        header(9, m.amphibious ? 180 : 179);
        text(std::to_string(int(s.best_water_percentage)) + "%");
        blank();
    }
    if (m.marine || m.amphibious) {
        header(13);
        const float depth = s.like_depth[2];
        PreferenceLine l;
        l.kind = PreferenceLine::text_line;
        // The text number is kept instead of the text. It is never 0, so drawing can tell a depth
        // line from a plain one by it. A depth of 300 gives 3 and exactly 450 gives 4.
        l.water_depth = depth < 150 ? 1 : depth < 250 ? 2 : depth < 450 ? 3 : depth < 650 ? 4 : 5;
        lines.push_back(l);
        blank();
    }
    std::vector<std::string> companions;
    for (int j = 1; j <= species_res.subspecies_count(); ++j) {
        if (j == s.index) continue;
        const uint32_t* cell = species_res.get_relation(s.index, j);
        const SubspeciesInfo* other = species_res.get_subspecies(j);
        if (cell && *cell == relation_ok && other && !other->reserved()) companions.push_back(other->title);
    }
    if (!companions.empty()) {
        header(14);
        for (std::string& c : companions) text(std::move(c));
    }
}

const PreferencePlace adoption_preference_place = {
    117, 57, 12, 5, 256, 84, 126, {90, 125, 170, 239}, {128, 131, 130, 130}, 35, 19,
};

void draw_preference_view(const PreferenceView& view, const PreferencePlace& p, int32_t x, int32_t y,
                          int32_t first_line) {
    draw_sprite(x + p.back_x, y + p.back_y, "prefbg", &animalis_sprites);
    draw_sprite(x + p.back_x + 3, y + p.back_y + 3, "prefglow", &animalis_sprites);
    for (int i = 0; i < PreferenceView::icon_count; ++i) {
        const PreferenceIcon& icon = view.icons[i];
        if (i == PreferenceView::terrain_icon && !view.terrain_shown) continue;
        const int32_t ix = x + p.icon_x[i], iy = y + p.icon_y[i];
        if (icon.sprite) draw_sprite(ix, iy, icon.sprite, &animalin_sprites);
        // The texts come formatted into a shared buffer: the title is kept before the body is asked.
        const std::string title = t_animal.get_in_section("PREF", icon.title);
        help_text.hover_text(ix, iy, ix + p.icon_w, iy + p.icon_h, title.c_str(),
                             icon.body ? t_animal.get(icon.body) : "");
    }
    const int32_t last = first_line + p.visible_lines - 1;
    for (int32_t l = first_line; l <= last && l < int32_t(view.lines.size()); ++l) {
        const PreferenceLine& line = view.lines[size_t(l)];
        const int32_t lx = x + p.list_x, ly = y + p.list_y + p.line_height * (l - first_line);
        switch (line.kind) {
        case PreferenceLine::header_line: {
            std::string title = line.prefix ? std::string(t_animal.get(line.prefix)) : std::string();
            title += t_animal.get_in_section("PREF", line.pref);
            font_verdana_10_bold.draw_text(lx, ly, title.c_str(), pale_area_ink, x + p.clip_right);
            // The measured width limits the help area to the title itself instead of the whole
            // row.
            const int32_t w = font_verdana_10_bold.text_width(title.c_str(), -1, 0, 0, 1.0f);
            help_text.hover_text(lx, ly, lx + w, ly + p.line_height - 1, title.c_str(),
                                 t_animal.get_in_section("PREFH", line.pref));
            break;
        }
        case PreferenceLine::text_line: {
            const char* t =
                line.water_depth ? t_animal.get_in_section("WATERDEP", line.water_depth) : line.text.c_str();
            font_verdana_10.draw_text(lx, ly, t, pale_area_ink, x + p.clip_right);
            break;
        }
        case PreferenceLine::grade_line: draw_sprite(lx, ly, line.sprite, &animalis_sprites); break;
        case PreferenceLine::blank_line: break;
        }
    }
}
