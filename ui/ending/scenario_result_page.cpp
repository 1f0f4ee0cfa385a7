/*
 * Shows the result pages of the career flow, one kind per opening: goals, awards, reputation or
 * grade. The kind picks the branch in open, close, detect and draw, and each branch of close
 * undoes what its page started. On the awards page draw and detect work in turn: draw_awards
 * records in row_groups which group each row shows, detect turns a click on a row into
 * selected_group, and the next draw shows that group's large picture. Group and entry numbers
 * count from 1, with 0 for none. The textures outlive the page for a while, until process releases
 * them.
 */
#include "ui/ending/scenario_result_page.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/career/player_profile.h"
#include "game/economy/research_topics.h"
#include "game/shell/game.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/ending/win_lose_screen.h"
#include "ui/front/scenario_panel.h"
#include "ui/panel_skins.h"

#include <cstdio>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t highlight = 0xFFFFCC00u;
constexpr uint32_t faded = 0x8FFFFFFFu; // alpha 143

void text_at(const Font& font, int32_t x, int32_t y, const char* text, int32_t right = -1) {
    font.draw_text(x, y, text, white, right, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 1, highlight);
}

void boxed(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text) {
    verdana12_bold_outline.draw_aligned(x1, y1, x2, y2, text, white, 2, 0, 2, 0, 0, 1.0f, 1.0f, 2);
}

// White as the other pages' headings: a grass green reads at barely 1.6:1 on the result pages' teal.
void centred_title(int32_t x, int32_t y, const char* text) {
    verdana12_bold_outline.draw_text_centred(x + 8, y + 45, x + 576, y + 45 + verdana12_bold_outline.line_height(1.0f),
                                             text, white);
}

// Entry 1 is awards[0]. Zero and numbers past the end give null, which the callers treat as an
// empty tier.
const ScenarioAward* award_entry(const ScenarioInfo& record, uint16_t entry) {
    return entry >= 1 && entry <= record.awards.size() ? &record.awards[entry - 1] : nullptr;
}

// Zero stands for a missing entry or an unknown award, and group_picture relies on that.
int32_t icon_number(const ScenarioAward* entry) {
    const AwardInfo* award = entry ? award_res.get_award(entry->award) : nullptr;
    return award ? award->award_class : 0;
}

} // namespace

ScenarioResultPage::~ScenarioResultPage() {
    if (initialised) deinit();
}

int32_t ScenarioResultPage::on_init() {
    const int32_t x = x1, y = y1;
    sprite_set = &scenwl_sprites;
    // Until open sets a kind, draw shows the bare frame and no page.
    kind = unset_kind;
    next_button.init(x + 556, y + 334, sprite_set, "next_ou", "next_do", "next_ov", "next_di", 1, 0, 0, 1, 1, 0, -1,
                     -1);
    next_button.set_help("SenOkay");
    award_bar.init_slider(x + 581, y + 95, x + 590, y + 293, 2, draw_vscroll_bar, 0, 1, 1);
    award_bar.configure(1, 1, 1);
    // The wheel works over the rows as well as over the bar: the area starts at x + 173, where the
    // rows begin.
    award_bar.set_wheel_area(x + 173, y + 95, x + 590, y + 293);
    award_bar.wheel_enabled = 1;
    // Both rows start in the same place; draw_awards moves each to its own height before drawing
    // it.
    for (Button& b : row_buttons) {
        b.init(x + 173, y + 95, sprite_set, "Data_Box", "Data_Box", "Data_Box", "Data_Box", 1, 0, 0, 1, 1, 0, 405, 101);
        b.set_help("");
    }
    award_list.clear();
    award_list.reserve(30);
    selected_group = 0;
    award_texture = nullptr;
    face.init(x + 30, y + 106, 260, 260, 0, 1, 0, 0, 1, 0);
    return 1;
}

void ScenarioResultPage::release_textures() {
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    if (award_texture) texture_manager.release(award_texture);
    award_texture = nullptr;
}

int32_t ScenarioResultPage::on_deinit() {
    face.shut();
    release_textures();
    next_button.reset();
    for (Button& b : row_buttons) b.reset();
    award_bar.reset();
    award_list.clear();
    // clear alone keeps the vector's capacity; this asks for the memory to be given back.
    award_list.shrink_to_fit();
    return 1;
}

void ScenarioResultPage::open(uint8_t new_kind) {
    kind = new_kind;
    // The list is rebuilt at each opening because close empties it.
    if (kind == awards_kind) rebuild_awards();
    if (kind == reputation_kind || kind == grade_kind) {
        face.gender = player_profile.gender;
        face.human_type = 12;
        face.open();
    }
    Panel::open();
    // The setting has to be read before it is overwritten, as close puts this value back.
    saved_shadow = config.shadow_detail;
    config.shadow_detail = 3;
}

void ScenarioResultPage::close() {
    // win_lose_screen is opened from draw and the face from open, so neither would be shut by
    // closing the page's own panel.
    if (kind == goals_kind) {
        win_lose_screen.close();
        win_lose_screen.slide_direction = 1;
    } else if (kind == awards_kind) {
        award_list.clear();
    } else if (kind == reputation_kind || kind == grade_kind) {
        face.close();
    }
    // Only a page that opened changed the setting.
    if (is_open) config.shadow_detail = saved_shadow;
    Panel::close();
}

void ScenarioResultPage::rebuild_awards() {
    build_award_tiers(running_scenario(), award_list);
    const int32_t n = int32_t(award_list.size());
    // Two rows are visible, so the last useful top row is n - 1: five groups give positions 1 to
    // 4, and 4 shows groups 4 and 5. With fewer than three groups the range is 1 and draw_awards
    // leaves the bar out.
    award_bar.configure(1, n < 3 ? 1 : n - 1, 1);
    selected_group = award_list.empty() ? 0 : 1;
}

// Both the level and the award must match, so the same award won on another scenario level does
// not count here.
bool ScenarioResultPage::holds_award(const ScenarioInfo& record, uint16_t entry) {
    const ScenarioAward* e = award_entry(record, entry);
    if (!e) return false;
    for (const PlayerProfile::Award& a : player_profile.awards)
        if (a.level == game.scenario_level && a.award == e->award) return true;
    return false;
}

// The first held tier in the group's order decides the picture. For a group {4, 5, 0} with only
// entry 5 held and its award of class 2, the result is "class2". With nothing held it is "shad"
// and the class of the first tier. A held award of class 0 ends the search and also falls back to
// the shadow.
std::string ScenarioResultPage::group_picture(const ScenarioInfo& record, const AwardTiers& group) {
    char name[24];
    for (uint16_t entry : group) {
        if (entry == 0 || !holds_award(record, entry)) continue;
        const int32_t icon = icon_number(award_entry(record, entry));
        if (icon == 0) break;
        std::snprintf(name, sizeof name, "class%d", icon);
        return name;
    }
    std::snprintf(name, sizeof name, "shad%d", icon_number(award_entry(record, group[0])));
    return name;
}

// An animal is named by its subspecies title, left blank when the subspecies is unknown; otherwise
// the money is shown as a whole number.
std::string ScenarioResultPage::reward_text(const ScenarioAward* entry) {
    if (!entry) return {};
    std::string text;
    if (entry->gives_animal) {
        const SubspeciesInfo* sub = species_res.get_subspecies(entry->subspecies);
        text = t_scenar.get(116);
        text += " : ";
        text += sub ? sub->title : "";
    } else {
        text = t_scenar.get(117);
        text += " : " + std::to_string(int32_t(entry->money));
    }
    return text;
}

// Centres a row of stars set 45 px apart. One star starts at x + 418; five start at x + 328 and
// end at x + 508, so the middle one is again at 418.
int32_t ScenarioResultPage::first_star_x(int32_t x, int32_t n) { return x + 430 + (45 - 45 * n) / 2 - 12; }

int32_t ScenarioResultPage::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    // Next is tested before the page's own controls, so it works for each kind.
    if (next_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        close();
        scenario_panel.open(scenario_panel.next_step());
        return 1;
    }
    switch (kind) {
    case goals_kind: return win_lose_screen.run_detect(0);
    case awards_kind:
        if (award_bar.detect_vertical()) return 1;
        // row_groups comes from the last draw. The test for at least 1 comes first, so an empty
        // row is skipped and the cast to size_t only sees positive numbers.
        for (int r = 0; r < 2; ++r)
            if (row_groups[r] >= 1 && size_t(row_groups[r]) <= award_list.size() &&
                row_buttons[r].detect(0, 0, -1, 0, 0, 0) == Button::left_click)
                selected_group = uint16_t(row_groups[r]);
        return 0;
    default: return 0;
    }
}

void ScenarioResultPage::process() {
    // A close time of zero means there is nothing to wait for.
    if (is_open || close_time_ms == 0) return;
    // The unsigned difference stays right when the clock wraps. Keeping the textures for a time
    // spares a reload when the page soon opens again.
    if (uint32_t(app_real_time_ms - close_time_ms) > texture_keep_ms) {
        release_textures();
        close_time_ms = 0;
    }
}

int32_t ScenarioResultPage::draw() {
    // Drawing goes on while the page slides, even though it no longer counts as open.
    if (!is_open && slide_state == 0) return 0;
    if (!background_texture) background_texture = texture_manager.load("SCENWL", 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "panelL", sprite_set);
    draw_stretched(x + 174, y, "panelC", sprite_set, x + 586);
    draw_sprite(x + 587, y, "panelR", sprite_set);
    const ScenarioInfo* record = running_scenario();
    if (record) text_at(font_verdana_12_bold_italic, x + 6, y + 10, record->name, x + 300);
    next_button.draw();
    switch (kind) {
    case goals_kind:
        // Set on each frame before the open call, because close leaves the direction at 1.
        win_lose_screen.slide_direction = 0;
        win_lose_screen.open(1, 0);
        win_lose_screen.run_draw();
        text_at(font_verdana_12_bold, x + 33, y + 44, t_scenar.get(33));
        break;
    case awards_kind:
        if (record) draw_awards(*record);
        break;
    case reputation_kind: {
        centred_title(x, y, t_scenar.get(20));
        draw_boxes();
        boxed(x + 312, y + 118, x + 548, y + 128, t_scenar.get(25));
        boxed(x + 358, y + 144, x + 501, y + 204, t_scenar.get(26));
        // The text follows the star count: four stars read text 14.
        boxed(x + 326, y + 216, x + 533, y + 304, t_career.get(10 + player_profile.reputation_stars()));
        draw_stars();
        face.run_draw();
        break;
    }
    case grade_kind: {
        centred_title(x, y, t_scenar.get(21));
        draw_boxes();
        boxed(x + 316, y + 109, x + 544, y + 169, t_scenar.get(31));
        boxed(x + 316, y + 176, x + 544, y + 196, t_scenar.get(32));
        const char grade = player_profile.grade();
        // Any grade other than S, A, B or C shows the picture "l_d".
        const char* picture = grade == 'S'   ? "l_s"
                              : grade == 'A' ? "l_a"
                              : grade == 'B' ? "l_b"
                              : grade == 'C' ? "l_c"
                                             : "l_d";
        draw_sprite(x + 364, y + 213, picture, sprite_set);
        draw_stars();
        // A face found shut is set up again with the same gender and type as in open, and gets its
        // head loaded too.
        if (!face.is_open) {
            face.gender = player_profile.gender;
            face.human_type = 12;
            face.open();
            face.load_head(nullptr);
        }
        face.run_draw();
        break;
    }
    default: break;
    }
    return 1;
}

// Has to run before the texts and stars, which are drawn on top of these frames. The dark frame
// lies 8 px inside the large one at the left, right and bottom; the low frame holds the stars.
void ScenarioResultPage::draw_boxes() {
    const int32_t x = x1, y = y1;
    draw_frame(x + 308, y + 104, x + 551, y + 322, "lkp_", sprite_set);
    draw_frame(x + 316, y + 206, x + 543, y + 314, "dkp_", sprite_set);
    draw_frame(x + 308, y + 331, x + 551, y + 370, "lkp_", sprite_set);
}

void ScenarioResultPage::draw_stars() {
    const int32_t n = player_profile.reputation_stars();
    for (int32_t k = 0; k < n; ++k) draw_sprite(first_star_x(x1, n) + 45 * k, y1 + 337, "starS", sprite_set);
}

void ScenarioResultPage::draw_awards(const ScenarioInfo& record) {
    const int32_t x = x1, y = y1;
    // Loaded on the first draw of this page, so the other kinds do not fetch it.
    if (!award_texture) award_texture = texture_manager.load("AWARDRES", 1);
    text_at(font_verdana_12_bold, x + 33, y + 44, t_scenar.get(19));
    draw_sprite(x + 37, y + 95, "photobox", sprite_set);
    if (selected_group >= 1 && selected_group <= award_list.size())
        draw_sprite(x + 49, y + 111, group_picture(record, award_list[selected_group - 1]).c_str(), &awardres_sprites);
    for (int r = 0; r < 2; ++r) {
        // The bar's position is the group in the top row: at 2 the rows show groups 2 and 3.
        const int32_t g = award_bar.position + r; // 1-based group
        // Cleared before the range test, so that detect ignores a row past the end of the list
        // instead of using the group it showed earlier.
        row_groups[r] = 0;
        if (g < 1 || size_t(g) > award_list.size()) continue;
        const AwardTiers& group = award_list[size_t(g - 1)];
        const int32_t top = y + 95 + 101 * r;
        row_buttons[r].move(x + 173, top, -1, -1, 0);
        row_groups[r] = g;
        row_buttons[r].draw();
        const ScenarioAward* first = award_entry(record, group[0]);
        const AwardInfo* award = first ? award_res.get_award(first->award) : nullptr;
        // Each lookup may fail, and a missing type leaves the row's title empty.
        const AwardType* type = award ? award_res.get_award_type(award->type) : nullptr;
        text_at(font_verdana_10_bold, x + 186, y + 105 + 101 * r, type ? type->title : "", x + 577);
        for (int t = 0; t < 3; ++t) {
            const ScenarioAward* entry = award_entry(record, group[size_t(t)]);
            if (!entry) continue;
            // Rows are 101 px apart and tiers 24, so the last tier of the second row sits at y +
            // 270. A missing tier leaves its gap, and the others keep their places.
            const int32_t icon_top = y + 121 + 101 * r + 24 * t;
            char icon[24];
            std::snprintf(icon, sizeof icon, "icon%d", icon_number(entry));
            // Tiers not held are drawn faded and with a different draw mode, so the player can
            // still see what they would give.
            const bool held = holds_award(record, group[size_t(t)]);
            draw_sprite(x + 200, icon_top, icon, &awardres_sprites, held ? white : faded, 0, held ? 0 : 2, 0, -1, -1,
                        -1, -1, 0, x + 221, icon_top + 21);
            const std::string reward = reward_text(entry);
            text_at(font_verdana_10_bold, x + 230, y + 125 + 101 * r + 24 * t, reward.c_str());
            // Measured in the font that draws the reward, so the hover area runs from the icon to
            // the end of the text.
            const int32_t w = font_verdana_10_bold.text_width(reward.c_str(), -1, 0, 0, 1.0f);
            help_text.hover_text(x + 200, icon_top, x + 230 + w, icon_top + 22, entry->display_name, reward.c_str());
        }
    }
    if (award_bar.range > 1) award_bar.draw();
}
