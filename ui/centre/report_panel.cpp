/*
 * Runs the window around the report pages: it draws the frame, the tabs and the close button, and
 * keeps track of the page on view. Control turns on current_page: detect sets it and opens the
 * chosen page, and process then marks its tab and closes the four others. open takes the firm from
 * the zoo on view before it opens a page, since report_firm_record looks the firm up by that
 * number. Which tabs can be used follows from game.scenario_level and game.scenario_result, and
 * draw reads them again through update_tabs, so the tabs follow the game without being told.
 */
#include "ui/centre/report_panel.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/centre_panels.h"
#include "ui/centre/report_management_panel.h"
#include "ui/park_view_calls.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

// Other panels reach this object by name; the statistics page reads its report_firm, report_scope
// and report_firm_record.
ReportPanel report_panel;

namespace {

// y is given for the small layout, and on_init adds layout_dy to it. A null disabled_help leaves
// the key to update_tabs, which sets one when the kind of game shuts the tab.
struct TabLook {
    int16_t x, y;
    const char* sprites[4];
    const char* help;
    const char* disabled_help;
};

// The rows stand in the order of ReportPanel::Page, because one index serves for the tab, its look
// and its page.
const TabLook tab_looks[ReportPanel::page_count] = {
    {127, 370, {"man_ou", "man_do", "man_ov", "man_di"}, "RepoMana", "RepoManD"},
    {134, 414, {"list_ou", "list_do", "list_ov", "list_di"}, "RepoList", "RepoLisD"},
    {147, 457, {"repo_ou", "repo_do", "repo_ov", "repo_di"}, "RepoRepo", nullptr},
    {162, 498, {"goal_ou", "goal_do", "goal_ov", "goal_di"}, "RepoGoal", nullptr},
    {180, 538, {"resh_ou", "resh_do", "resh_ov", "resh_di"}, "RepoRese", nullptr},
};

// Each page's tick closes the four others, in this order.
const int16_t pages_closed_by[ReportPanel::page_count][4] = {
    {ReportPanel::lists_page, ReportPanel::research_page, ReportPanel::statistics_page, ReportPanel::goals_page},
    {ReportPanel::research_page, ReportPanel::management_page, ReportPanel::statistics_page, ReportPanel::goals_page},
    {ReportPanel::research_page, ReportPanel::management_page, ReportPanel::lists_page, ReportPanel::goals_page},
    {ReportPanel::management_page, ReportPanel::lists_page, ReportPanel::statistics_page, ReportPanel::research_page},
    {ReportPanel::statistics_page, ReportPanel::management_page, ReportPanel::lists_page, ReportPanel::goals_page},
};

constexpr uint32_t white = 0xFFFFFFFFu;

bool scenario_decided() { return game.scenario_result != 0; }

// The goals tab's help while a decided scenario disables it: won (or won with every goal) or not, as the
// player's profile records it; without a record the key stays.
void set_decided_goals_help(Button& goals) {
    // find_scenario counts from 1, so a result of 3 reads progress[2]. The test on the next line
    // keeps a missing or too large number off the array.
    const int k = player_profile.find_scenario(game.scenario_level);
    if (k < 1 || size_t(k) > player_profile.progress.size()) return;
    const uint8_t status = player_profile.progress[size_t(k - 1)].status;
    goals.set_disabled_help(status == 1 || status == 2 ? "RepoGoEn" : "RepoGoFa");
}

} // namespace

ReportPanel::~ReportPanel() {
    if (initialised) deinit();
}

int16_t ReportPanel::layout_dy() { return current_display.resolution_index > 0 ? large_layout_dy : 0; }

int32_t ReportPanel::on_init() {
    const int16_t dy = layout_dy();
    x1 = home_x = rest_x = frame_x;
    y1 = home_y = rest_y = int16_t(frame_y + dy);
    width = frame_width, height = frame_height;
    // The corners are inclusive, hence the minus one: 145 + 655 - 1 gives x2 = 799, and in the
    // small layout 195 + 369 - 1 gives y2 = 563.
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    is_open = 0;
    sprite_set = &infocen_sprites;
    current_page = management_page;
    report_scope = scope_one_firm;
    for (int i = 0; i < page_count; ++i) {
        const TabLook& t = tab_looks[i];
        Button& b = tabs[i];
        b.init(t.x, t.y + dy, sprite_set, t.sprites[0], t.sprites[1], t.sprites[2], t.sprites[3], 0, 0, 0, 1, 1, 0, 0,
               0);
        b.set_round_hit();
        b.set_help(t.help);
        if (t.disabled_help) b.set_disabled_help(t.disabled_help);
    }
    close_button.init(746, 194 + dy, sprite_set, "Close_ou", "Close_do", "Close_ov", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help("CloseD");
    return 1;
}

int32_t ReportPanel::on_deinit() {
    close_button.reset();
    for (Button& b : tabs) b.reset();
    return 1;
}

void ReportPanel::update_tabs() {
    const uint16_t level = game.scenario_level;
    Button& goals = tabs[goals_page];
    if (level == 1) {
        // Level 1 leaves just the goals tab usable, so its place in the keys is null and its help
        // stays untouched.
        const char* keys[] = {"RepoMaDS", "RepoLiDS", "RepoReDS", nullptr, "RepoSeDS"};
        for (int i = 0; i < page_count; ++i) {
            tabs[i].enabled = i == goals_page;
            if (keys[i]) tabs[i].set_disabled_help(keys[i]);
        }
        return;
    }
    // Everything is enabled first, so a goals tab shut during an earlier game comes back when the
    // present one gives no reason to shut it.
    for (int i = 0; i < page_count; ++i) tabs[i].enabled = 1;
    if (level == 0) {
        goals.enabled = 0;
        goals.set_disabled_help("RepoGoFG");
    } else if (scenario_decided()) {
        goals.enabled = 0;
        set_decided_goals_help(goals);
    }
}

Panel* ReportPanel::page_panel(int16_t page) {
    switch (page) {
    case management_page: return &report_management_panel;
    case lists_page: return &report_list_panel;
    case statistics_page: return &report_report_panel;
    case goals_page: return &report_goal_panel;
    case research_page: return &report_research_panel;
    // Callers have to expect null for a page number out of range; detect tests for it before it
    // uses the page.
    default: return nullptr;
    }
}

// The management page stamps its close and drops its field's focus, the goals page builds its lists, the
// lists page sets its preview's light; the other pages open and close as panels do.
void ReportPanel::open_page(int16_t page) {
    if (page == management_page) report_management_panel.open();
    else if (page == research_page) report_research_panel.open();
    else if (page == goals_page) report_goal_panel.open();
    else if (page == lists_page) report_list_panel.open();
    else if (Panel* p = page_panel(page)) p->open();
}

void ReportPanel::close_page(int16_t page) {
    if (page == management_page) report_management_panel.close();
    else if (page == research_page) report_research_panel.close();
    else if (page == goals_page) report_goal_panel.close();
    else if (page == lists_page) report_list_panel.close();
    else if (Panel* p = page_panel(page)) p->close();
}

Firm* ReportPanel::report_firm_record() const {
    const Group* group = group_array.get(1);
    return group ? group->firm(report_firm) : nullptr;
}

void ReportPanel::open() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    // This return comes before close_view_panels, so without a zoo the panels already open stay as
    // they are.
    if (!zoo) return;
    close_view_panels(0, 0);
    report_firm = zoo->firm_id;
    if (game.scenario_level == 1) current_page = goals_page;
    // The goals page is ruled out here and not left to update_tabs, because draw calls that only
    // after a page has been chosen and opened.
    if (game.scenario_level == 0 || scenario_decided()) {
        tabs[goals_page].enabled = 0;
        if (game.scenario_level != 0) set_decided_goals_help(tabs[goals_page]);
        if (current_page == goals_page) current_page = management_page;
    }
    if (current_page < 0 || current_page >= page_count) current_page = management_page;
    open_page(current_page);
    Panel::open();
}

void ReportPanel::close() {
    // current_page is left alone, so the next open comes back to the page last shown unless the
    // kind of game forbids it.
    Panel::close();
    for (int16_t page : {goals_page, lists_page, management_page, statistics_page, research_page}) close_page(page);
}

int32_t ReportPanel::detect(int32_t blocked) {
    if (!is_open) return 0;
    Panel* page = page_panel(current_page);
    // The page is asked first, but its answer does not end the step: the tabs and the close button
    // are still tried, and page_took counts only in the last return.
    const bool page_took = page && page->initialised && page->run_detect(blocked) != 0;
    const InputShape frame = InputShape::make_rect(x1, y1, x2, y2);
    const bool inside = input.mouse_down_in(frame, BUTTON_LEFT) || input.mouse_released_in(frame, BUTTON_LEFT);
    for (int16_t i = 0; i < page_count; ++i) {
        if (tabs[i].detect(0, 0, -1, 0, 0, 0) > 0) {
            current_page = i;
            open_page(i);
            return 1;
        }
    }
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    return page_took || inside ? 1 : 0;
}

int32_t ReportPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("INFOCEN", 1);
    // This has to come before the tabs are drawn below, so that they show the state that holds for
    // this frame.
    update_tabs();
    const int16_t dy = layout_dy();
    const SpriteSet* set = sprite_set;
    // In the large layout this bar moves by 169 and not by 160, so 503 becomes 672.
    draw_sprite(123, 503 + (dy ? large_sub_bar_dy : 0), "sub_bar", set);
    draw_sprite(145, 195 + dy, "bg_l", set);
    // The middle pieces are stretched up to the pixel before the right piece: bg_c ends at 743 and
    // bg_r starts at 744.
    draw_sprite(346, 195 + dy, "bg_c", set, white, 0, 0, 0, -1, -1, -1, -1, 0, 743, -1);
    draw_sprite(744, 195 + dy, "bg_r", set);
    draw_sprite(147, 226 + dy, "bg02_l", set);
    draw_sprite(231, 226 + dy, "bg02_c", set, white, 0, 0, 0, -1, -1, -1, -1, 0, 781, -1);
    draw_sprite(782, 226 + dy, "bg02_r", set);
    draw_sprite(151, 196 + dy, "title", set);
    draw_sprite(125, 368 + dy, "sub_bg", set);
    draw_sprite(226, 262 + dy, "bolder3", set, white, 0, 0, 0, -1, -1, -1, -1, 0, 783, -1);
    close_button.draw();
    for (Button& b : tabs) b.draw();
    return 1;
}

void ReportPanel::process() {
    for (int16_t i = 0; i < page_count; ++i) tabs[i].pressed = i == current_page ? 1 : 0;
    // current_page indexes the table below, so the range test must stand before the loop. Out of
    // range, no tab is pressed and no page is closed.
    if (current_page < 0 || current_page >= page_count) return;
    // This runs on every tick, so close_page has to bear being called for a page that is already
    // closed.
    for (int16_t page : pages_closed_by[current_page]) close_page(page);
}
