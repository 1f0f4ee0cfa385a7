/*
 * Draws the career sheet, with the player character's skills and the profile's figures, and runs
 * the four pages behind its tabs. The cash, animals and awards pages are members, set up and shut
 * down with the panel, while the goals page is reached through a pointer. A tab's pressed state
 * says whether its page should be open: a click flips it, detect opens or closes the page to
 * match, and select_tab lets the other tabs go. The free functions at the end let other code open,
 * close and find the pages.
 */
#include "ui/career/career_panel.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/scenario_path_panel.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// The tabs open their pages from scenario level 7 on.
constexpr uint16_t first_tab_level = 7;

// One button's place relative to the panel's corner, its sprite stem and its help keys. push is
// set for the close button alone: the tabs stay pressed after a click, and detect relies on that
// to tell which way a tab was switched. A null disabled_help leaves that help unset.
struct SheetTabLook {
    int16_t dx, dy;
    const char* stem;
    const char* help;
    const char* disabled_help;
    bool push;
};

// In the order of CareerPanel::ButtonId.
const SheetTabLook looks[CareerPanel::button_count] = {
    {469, 0, "close_", "CloseD", nullptr, true},      {454, 266, "casht_", "CaCash", "CaCashD", false},
    {424, 266, "myani_", "CaProf", "CaProfD", false}, {394, 266, "awd_", "CaAward", "CaAwardD", false},
    {364, 266, "info_", "CaSenDes", nullptr, false},
};

struct SheetSkillRow {
    int32_t text, lx, ly, lx2;
    bool italic;
    const char* help;
    int32_t bx, by;
};

// The row number picks the value in skill_value, so both must keep the same order; row 5 is the
// default case there.
const SheetSkillRow skill_rows[6] = {
    {17, 42, 180, 132, true, "GeDili", 224, 179},   {18, 42, 200, 142, true, "GeOver", 224, 199},
    {19, 269, 180, 369, false, "GeSubd", 442, 179}, {20, 269, 200, 369, false, "GeClea", 442, 199},
    {21, 269, 220, 369, false, "GeFeed", 442, 219}, {22, 269, 240, 369, false, "GeHeal", 442, 239},
};

float skill_value(const UStaff& staff, int row) {
    switch (row) {
    case 0: return staff.diligence;
    case 1: return staff.get_skill();
    case 2: return staff.staff_skill(StaffSkill::subdue);
    case 3: return staff.staff_skill(StaffSkill::animal_care);
    case 4: return staff.staff_skill(StaffSkill::feed);
    default: return staff.staff_skill(StaffSkill::cure);
    }
}

// v is a fraction, held between 0 and 1. At 0.5 the green part covers 26 * 0.5 = 13 columns, up to
// column 12, and the hover text says 50. Below 1/26 there is no full column and the green part is
// left out. hx2, hy2 are the far corner of the hover area, on the screen rather than relative to
// x, y.
void bar_at(int32_t x, int32_t y, float v, int32_t hx2, int32_t hy2) {
    v = std::clamp(v, 0.0f, 1.0f);
    draw_sprite(x, y, "pillb", &career_sprites);
    const int32_t filled = int32_t(26.0f * v);
    if (filled > 0) draw_sprite(x + 2, y + 2, "pillb_g", &career_sprites, white, 0, 0, 0, 0, 0, filled - 1, -1);
    help_text.hover_text(x, y, hx2, hy2, Misc::number_text(int32_t(v * 100.0f), 0), "");
}

const char* career_text(int32_t id) { return t_career.get(id); }

} // namespace

void draw_career_bar(int32_t x, int32_t y, float v) { bar_at(x, y, v, x + 30, y + 16); }

void draw_career_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The frame's pieces belong to the career panel's own set.
    draw_three_part_strip(career_panel, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

// Pages place their buttons from x1, y1, so this has to come first in on_init. x2, y2 are the last
// pixel inside: a page 390 wide on a display 1024 wide gets x1 = 317 and x2 = 706. The place
// follows the display size at the time of the call; a later change of size needs another call.
void centre_career_page(Panel& page, int32_t w, int32_t h) {
    const int32_t x = (current_display.width - w) / 2, y = (current_display.height - h) / 2;
    page.x1 = page.home_x = page.rest_x = int16_t(x);
    page.y1 = page.home_y = page.rest_y = int16_t(y);
    page.width = int16_t(w);
    page.height = int16_t(h);
    page.x2 = int16_t(x + w - 1);
    page.y2 = int16_t(y + h - 1);
}

// For filter 2 and choices 3, 1, 2 the result is 0, 3, 1; for filter 0 it is 3, 1, 2. The length
// equals that of choices as long as a filter other than 0 occurs in them once, and the awards page
// sizes its list on that.
std::vector<uint16_t> career_drop_entries(uint16_t filter, const std::vector<uint16_t>& choices) {
    std::vector<uint16_t> out;
    if (filter != 0) out.push_back(0);
    for (uint16_t c : choices)
        if (c != filter) out.push_back(c);
    return out;
}

CareerPanel::~CareerPanel() {
    if (initialised) deinit();
}

int32_t CareerPanel::on_init() {
    centre_career_page(*this, panel_width, panel_height);
    const int32_t x = x1, y = y1;
    sprite_set = &career_sprites;
    for (int i = 0; i < button_count; ++i) {
        const SheetTabLook& l = looks[i];
        init_state_button(buttons[i], x + l.dx, y + l.dy, &career_sprites, l.stem, l.help, l.push ? 1 : 0);
        if (l.disabled_help) buttons[i].set_disabled_help(l.disabled_help);
    }
    // The goals page's address is taken here, but the page is neither set up in this function nor
    // shut down by on_deinit, unlike the three member pages below.
    goals_page = &career_goals_page();
    for (Panel* page :
         {static_cast<Panel*>(&cash_page), static_cast<Panel*>(&animals_page), static_cast<Panel*>(&awards_page)})
        if (!page->initialised) page->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t CareerPanel::on_deinit() {
    for (Button& b : buttons) b.reset();
    for (Panel* page :
         {static_cast<Panel*>(&cash_page), static_cast<Panel*>(&animals_page), static_cast<Panel*>(&awards_page)})
        if (page->initialised) page->deinit();
    if (portrait_texture) texture_manager.release(portrait_texture), portrait_texture = nullptr;
    return 1;
}

bool CareerPanel::page_open() const {
    return cash_page.is_open || animals_page.is_open || awards_page.is_open || (goals_page && goals_page->is_open);
}

void CareerPanel::open() {
    close_view_panels(0, 0);
    Panel::open();
    const uint8_t tabs = game.scenario_level >= first_tab_level ? 1 : 0;
    for (ButtonId id : {cash_tab, animals_tab, awards_tab}) buttons[id].enabled = tabs;
    buttons[close_button].enabled = buttons[goals_tab].enabled = 1;
}

void CareerPanel::close() {
    if (zoo_view.mode != ZOOVIEW_MODE_DEFAULT) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    if (cash_page.is_open) cash_page.close();
    if (animals_page.is_open) animals_page.close();
    if (awards_page.is_open) awards_page.close();
    if (goals_page && goals_page->is_open) goals_page->close();
    buttons[goals_tab].pressed = 0;
    Panel::close();
}

// Does not press the tab it is given: after a click the button has done so itself, and
// reopen_career_animals_page does it by hand.
void CareerPanel::select_tab(ButtonId pressed) {
    for (ButtonId id : {cash_tab, animals_tab, awards_tab, goals_tab})
        if (id != pressed) buttons[id].pressed = 0;
    if (zoo_view.mode != ZOOVIEW_MODE_DEFAULT) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

UStaff* CareerPanel::player_character() {
    // Zoos count from 1 and are searched from the last to the first; the first hit wins, a keeper
    // before a marine specialist in the same zoo. The result is null when no zoo has either.
    for (int32_t k = zoo_list.count(); k >= 1; --k) {
        const ZooGrid* zoo = zoo_list.grid(k);
        if (!zoo) continue;
        if (UZooKeeper* keeper = zoo->player_keeper()) return keeper;
        if (UMarineSpec* marine = zoo->player_marine_specialist()) return marine;
    }
    return nullptr;
}

void CareerPanel::portrait_name(char out[8]) {
    // The clamp keeps the number to one digit, so the name, such as pcF3, fits in out with its end
    // mark. A gender other than F takes the M picture.
    const int stars = std::clamp(player_profile.reputation_stars(), 1, 5);
    std::snprintf(out, 8, "pc%c%d", player_profile.gender == 'F' ? 'F' : 'M', stars);
}

// One star gives text 11, five give 15; counts outside 1 to 5 take the nearest of these.
int32_t CareerPanel::rank_text_id() { return 10 + std::clamp(player_profile.reputation_stars(), 1, 5); }

// The title shares the 203 pixels from panel_x + 269 to panel_x + 472 with its label. Label 60 and
// title 100 fit (100 < 143), so the title starts at panel_x + 372 and ends at the right edge; a
// title of 150 does not, and starts 20 pixels after the label, at panel_x + 349.
int32_t CareerPanel::rank_x(int32_t panel_x, int32_t label_width, int32_t title_width) {
    if (title_width < 203 - label_width) return panel_x + 472 - title_width;
    return panel_x + 289 + label_width;
}

int32_t CareerPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    // An open page takes its own clicks; the sheet answers only around it (its tabs stay in reach).
    for (const Panel* page : {static_cast<const Panel*>(&cash_page), static_cast<const Panel*>(&animals_page),
                              static_cast<const Panel*>(&awards_page), static_cast<const Panel*>(goals_page)})
        if (page && page->is_open && input.mouse_in(page->x1, page->y1, page->x2, page->y2)) return 0;
    const int32_t x = x1, y = y1;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    if (input.mouse_double_clicked_in(InputShape::make_rect(x + 36, y + 68, x + 105, y + 137), BUTTON_LEFT)) {
        // Looks in the zoo on view, unlike player_character, which goes through the whole list. A
        // double click on the portrait is taken even when there is nobody to look at.
        ZooGrid* zoo = zoo_list.grid(zoo_view.zoo_id);
        const Unit* own = nullptr;
        if (zoo)
            own = zoo->player_keeper() ? static_cast<const Unit*>(zoo->player_keeper())
                                       : static_cast<const Unit*>(zoo->player_marine_specialist());
        if (own) zoo_view.look_at_unit(own, true, 0);
        return 1;
    }
    // By the time detect returns, the tab's pressed state is already the new one: down means open
    // the page, up means close it.
    auto toggled = [&](ButtonId id) { return buttons[id].detect(0, 0, -1, 0, 0, 0) > 0; };
    if (toggled(cash_tab)) {
        if (!buttons[cash_tab].pressed) {
            cash_page.close();
        } else {
            select_tab(cash_tab);
            if (animals_page.is_open) animals_page.close();
            if (awards_page.is_open) awards_page.close();
            cash_page.open();
        }
        if (goals_page && goals_page->is_open) goals_page->close();
        return 1;
    }
    if (toggled(animals_tab)) {
        if (!buttons[animals_tab].pressed) {
            animals_page.close();
            return 1;
        }
        select_tab(animals_tab);
        if (cash_page.is_open) cash_page.close();
        animals_page.open();
        if (awards_page.is_open) awards_page.close();
        if (goals_page && goals_page->is_open) goals_page->close();
        return 1;
    }
    if (toggled(awards_tab)) {
        if (buttons[awards_tab].pressed) {
            select_tab(awards_tab);
            if (cash_page.is_open) cash_page.close();
            if (animals_page.is_open) animals_page.close();
            if (goals_page && goals_page->is_open) goals_page->close();
            awards_page.open();
        } else {
            awards_page.close();
        }
        return 1;
    }
    if (toggled(goals_tab)) {
        if (!buttons[goals_tab].pressed) {
            if (goals_page && goals_page->is_open) goals_page->close();
            return 1;
        }
        select_tab(goals_tab);
        if (goals_page) goals_page->open(int16_t(game.scenario_level));
        if (cash_page.is_open) cash_page.close();
        if (animals_page.is_open) animals_page.close();
        if (awards_page.is_open) awards_page.close();
        return 1;
    }
    return 0;
}

void CareerPanel::process() {
    animals_page.run_process();
    awards_page.run_process();
    cash_page.run_process();
    // The goals tab follows its page here, which covers a close from outside the panel, such as
    // close_career_goals_page.
    if (!goals_page || !goals_page->is_open) buttons[goals_tab].pressed = 0;
}

void CareerPanel::draw_skills() {
    const int32_t x = x1, y = y1;
    font_verdana_10_bold.draw_text(x + 377, y + 153, career_text(16), white);
    const UStaff* own = player_character();
    for (int r = 0; r < 6; ++r) {
        const SheetSkillRow& s = skill_rows[r];
        const Font& font = s.italic ? font_verdana_10_bold_italic : font_verdana_10_bold;
        font.draw_text(x + s.lx, y + s.ly, career_text(s.text), white);
        help_text.hover_key(x + s.lx, y + s.ly, x + s.lx2, y + s.ly + 10, s.help);
        // Skills count to 100 and bars to 1: a skill of 75 becomes 0.75, which fills 19 of the 26
        // columns. Without a player character the six bars stay empty.
        const float v = own ? skill_value(*own, r) * 0.01f : 0.0f;
        draw_career_bar(x + s.bx, y + s.by, v);
    }
}

void CareerPanel::draw_profile() {
    const int32_t x = x1, y = y1;
    const Font& label = font_verdana_10_bold;
    char portrait[8];
    portrait_name(portrait);
    draw_sprite(x + 36, y + 68, portrait, &stafhire_sprites);
    label.draw_text(x + 365, y + 47, career_text(2), white);
    label.draw_text(x + 107, y + 72, career_text(3), white);
    if (player_profile.gender == 'M') draw_sprite(x + 230, y + 66, "icMale", &career_sprites);
    else if (player_profile.gender == 'F') draw_sprite(x + 230, y + 66, "icFema", &career_sprites);
    label.draw_text(x + 107, y + 92, career_text(6), white);
    bar_at(x + 224, y + 93, player_profile.reputation() * 0.01f, x + 251, y + 108);
    label.draw_text(x + 269, y + 72, career_text(7), white);
    label.draw_text_right(x + 472, y + 72, Misc::number_text(int32_t(player_profile.cash), 2), white);
    label.draw_text(x + 269, y + 92, career_text(8), white);
    label.draw_text_right(x + 472, y + 92, std::to_string(player_profile.animals.count()).c_str(), white);
    label.draw_text(x + 107, y + 112, career_text(9), white);
    label.draw_text_right(x + 253, y + 112, std::to_string(player_profile.awards.size()).c_str(), white);
    label.draw_text(x + 269, y + 112, career_text(10), white);
    const char* rank = career_text(rank_text_id());
    const int32_t label_width = label.text_width(career_text(10), -1, 0, 0, 1.0f);
    const int32_t title_width = label.text_width(rank, -1, 0, 0, 1.0f);
    label.draw_text(rank_x(x, label_width, title_width), y + 112, rank, white, x + 471, 0, 1, 2, 0, 1.0f, 1.0f, -1, 1);
    help_text.hover_text(x + 269, y + 112, x + 472, y + 132, rank, "");
}

int32_t CareerPanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("CAREER", 1);
    if (!portrait_texture) portrait_texture = texture_manager.load("STAFHIRE", 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "carpanL", &career_sprites);
    draw_stretched(x + 259, y, "carpanC", &career_sprites, x + 450);
    draw_sprite(x + 451, y, "carpanR", &career_sprites);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 10, career_text(1), white);
    for (ButtonId id : {close_button, cash_tab, animals_tab, awards_tab, goals_tab}) buttons[id].draw();
    draw_sprite(x + 36, y + 40, "ctitbar", &career_sprites);
    font_verdana_10_bold.draw_text(x + 42, y + 45, player_profile.name(), white, x + 185);
    draw_skills();
    draw_profile();
    if (page_open()) help_text.hover_key(x, y, x2, y2, "");
    // The pages come last so that they lie over the sheet.
    cash_page.run_draw();
    animals_page.run_draw();
    awards_page.run_draw();
    if (goals_page && goals_page->is_open) goals_page->run_draw();
    return 1;
}

void open_career_sheet() {
    if (career_panel.initialised) career_panel.open();
}

bool career_goals_page_open() { return career_goals_page().is_open; }

bool detect_career_goals_page(bool blocked) {
    CareerGoalsPage& page = career_goals_page();
    return page.initialised && page.run_detect(blocked ? 1 : 0) != 0;
}

void close_career_goals_page() {
    CareerGoalsPage& page = career_goals_page();
    if (page.is_open) page.close();
}

Panel& career_sheet_page(CareerPage page) {
    switch (page) {
    case CareerPage::cash: return career_panel.cash_page;
    case CareerPage::animals: return career_panel.animals_page;
    case CareerPage::awards: break;
    }
    return career_panel.awards_page;
}

void close_career_page(CareerPage page) {
    if (!career_sheet_page(page).is_open) return;
    // Called on the page's own type, not through the Panel reference, so that the close which also
    // lets the tab go is the one that runs.
    if (page == CareerPage::cash) career_panel.cash_page.close();
    else if (page == CareerPage::animals) career_panel.animals_page.close();
    else career_panel.awards_page.close();
}

void reopen_career_animals_page() {
    if (!career_panel.initialised) return;
    if (!career_panel.is_open) career_panel.open();
    career_panel.select_tab(CareerPanel::animals_tab);
    // No click has pressed the tab here, so it is set by hand; otherwise the next click on it
    // would press it and open the page again instead of closing it.
    career_panel.buttons[CareerPanel::animals_tab].pressed = 1;
    career_panel.animals_page.open();
}

void draw_career_animals_drop_list() {
    if (career_panel.animals_page.is_open) career_panel.animals_page.draw_drop_list();
}
