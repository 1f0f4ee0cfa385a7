// The fifth tutorial: laying and lifting paths, closing and opening the park, the visitor window's list,
// profile and complaints, the facility catalogue, a train station with its track and ride, a boat lake with
// its route and ride, an animal show with the bear as its performer, and the career sheet. Each step lets
// through only what it teaches; the options button and the pause menu's leaving buttons stay usable.
#include "ui/tutorial/tutorial5_script.h"

#include "animals/animal.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "gx2d/button.h"
#include "render3d/colour.h"
#include "ui/centre/report_list_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/report_report_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/guests/visitor_panel.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "view/modes/tool_draw.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs a scripted lesson as a state machine over the number from tutorial_state.get_step(). For
// that step tutorial5_detect holds back input that passes() does not let through,
// tutorial5_process tests whether the step is finished and advances, and tutorial5_draw_before
// draws its arrows and ground marks. The three switch on the same numbers, so a step added or
// moved must change in passes(), tutorial5_process and pointer() together. Most targets come from
// shared chain helpers that read which panels are open, so the arrow and the permitted click
// agree. What must outlive a step (bear id, baseline count, sent flag) is kept here until
// tutorial5_end clears it.
Tutorial5Memory memory;

constexpr uint8_t sent_flag = 0x01;
// Cell coordinates with both ends included: 84..179 is 96 cells and 112..119 is 8, so the strip
// holds 768 cells. draw_path_strip and tutorial5_path_laid share these bounds, which keeps the
// outline and the test on the same ground.
constexpr int strip_x1 = 84, strip_z1 = 112, strip_x2 = 179, strip_z2 = 119;
constexpr int train_station_type = 90, animal_show_type = 92, boat_lake_type = 93;
// These are compared with == in train_ready and boats_ready. Both values are exact in binary
// floating point, so the comparison can succeed; a fee such as 13.6 would depend on how the
// panel's steps round.
constexpr float train_fee = 13.5f, boat_fee = 8.5f;
constexpr uint16_t boats_each = 5;
constexpr int32_t pause_visitors = 10;
constexpr int8_t mode_default = 0, mode_path = 9, mode_place = 10, mode_remove = 11, mode_move = 12, mode_track = 20,
                 mode_route_add = 24, mode_route_remove = 25;
constexpr Colour outline_red{255, 0, 0, 255}, ground_red{255, 0, 0, 128};

// A place the step points at or lets input through: a screen rectangle and the arrows' mode.
struct Aim {
    // While this is false the rectangle means nothing: mouse_in answers false and arrows draws
    // nothing. An empty Aim is therefore the normal way to say that a step has no target at the
    // moment.
    bool has = false;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t mode = 0; // 0 four arrows, 1 the upper pair, 2 the lower pair
};

// Accepts null and hidden buttons and turns both into an empty Aim, so the results of bar(),
// row_of_type() and first_row() can be handed over without a test.
Aim aim(const Button* b, int32_t mode = 0) {
    Aim a;
    if (!b || !b->visible) return a;
    a.has = true;
    a.x1 = b->x1, a.y1 = b->y1, a.x2 = b->x2, a.y2 = b->y2, a.mode = mode;
    return a;
}
Aim aim(const Panel& p) {
    Aim a;
    if (!p.is_open) return a;
    a.has = true;
    a.x1 = p.x1, a.y1 = p.y1, a.x2 = p.x2, a.y2 = p.y2;
    return a;
}
// From the first button's top-left corner to the second's bottom-right corner.
Aim aim_span(const Button& from, const Button& to) {
    Aim a;
    if (!from.visible || !to.visible) return a;
    a.has = true;
    a.x1 = from.x1, a.y1 = from.y1, a.x2 = to.x2, a.y2 = to.y2;
    return a;
}

// The has test comes first because an empty Aim still holds the rectangle 0, 0, 0, 0, which would
// otherwise be tested as a real place in the screen's corner.
bool mouse_in(const Aim& a) { return a.has && input.mouse_in(a.x1, a.y1, a.x2, a.y2); }
bool mouse_on(const Button* b) { return mouse_in(aim(b)); }
bool mouse_on(const Panel& p) { return mouse_in(aim(p)); }
bool mouse_on(const ScrollBar& s) { return s.active && input.mouse_in(s.x1, s.y1, s.x2, s.y2); }
void arrows(const Aim& a) {
    if (a.has) tutorial_panel.draw_arrows(a.x1, a.y1, a.x2, a.y2, a.mode);
}

// A button of the bottom bar; null while the bar is not up.
const Button* bar(BotMenuBar::ButtonId id) { return bot_menu_bar.is_open ? &bot_menu_bar.buttons[id] : nullptr; }
Zoo* zoo() { return zoo_view.current_zoo(); }
void view_to_default() { zoo_view.set_mode(mode_default, 1); }

// Input outside the panels reaches the park only in that mode, never over the bottom bar or the panel named.
bool view_pass(int8_t mode, const Panel* named) {
    // The mode must match exactly, so callers that want the ordinary view back call
    // view_to_default first and then ask for mode_default. Callers that allow several tools ask
    // once for each mode.
    if (zoo_view.mode != mode || mouse_on(bot_menu_bar)) return false;
    return !(named && mouse_on(*named));
}

// ---- The park's counts ----

int32_t station_count() { return zoo() ? zoo()->list(list_train_stations).count : 0; }
int32_t lake_count() { return zoo() ? zoo()->list(list_boat_lakes).count : 0; }
int32_t show_count() {
    const Zoo* z = zoo();
    if (!z) return 0;
    int32_t n = 0;
    // Items are numbered from 1 up to and including the count, and a slot may yield null, which is
    // skipped.
    for (int32_t k = 1; k <= z->item_count(1); ++k)
        if (Item* item = z->item(k, 1); item && item->as_animal_theater()) ++n;
    return n;
}
// Compares with the count stored when an earlier step ended, so facilities already in the park do
// not finish a build step. With a baseline of 2, a count of 2 is not built and 3 is; removing the
// new one makes this false again. The baseline is for stations from step 10, for lakes from step
// 14 and for shows from step 17, so the count passed in must be of the matching kind.
bool built(int32_t count) { return count - memory.baseline >= 1; }

TrainStation* detail_station() {
    Item* item = item_detail_panel.is_open ? item_detail_panel.shown_item() : nullptr;
    return item ? item->as_train_station() : nullptr;
}
BoatLake* detail_lake() {
    Item* item = item_detail_panel.is_open ? item_detail_panel.shown_item() : nullptr;
    return item ? item->as_boat_lake() : nullptr;
}
TrainStation* touring_station() {
    Item* item = touring_facility_panel.is_open ? touring_facility_panel.facility() : nullptr;
    return item ? item->as_train_station() : nullptr;
}
BoatLake* touring_lake() {
    Item* item = touring_facility_panel.is_open ? touring_facility_panel.facility() : nullptr;
    return item ? item->as_boat_lake() : nullptr;
}

// Direction to the right, the shortest train and the fee exactly as asked.
bool train_ready(const TrainStation& s) {
    return (s.station_flags & TrainStation::flag_reverse) && s.vehicle_count == train_constants.min_train &&
           s.admission == train_fee;
}
bool boats_ready(const BoatLake& l) {
    return (l.flags & BoatLake::flag_reverse) && l.small_boats == boats_each && l.big_boats == boats_each &&
           l.admission == boat_fee;
}

// ---- The catalogue ----

AddItemVisitorPanel& catalogue() { return add_item_visitor_panel; }
bool on_tab(int tab) { return catalogue().tab == tab; }
const Button& tab_button(int tab) { return catalogue().tabs[tab]; }

// Rows are numbered from 1. A row is shown from the strip's first entry up to the last that fits,
// cut off at the number of entries when the list is shorter than the window.
bool row_shown(int i) {
    const EntryStrip& s = catalogue().strip;
    return i >= s.first && i <= std::min(s.count(), s.last_shown(catalogue().visible_entries()));
}
// The first entry of that item type, while it is shown; null otherwise.
const Button* row_of_type(int type) {
    const EntryStrip& s = catalogue().strip;
    for (int i = 1; i <= s.count(); ++i) {
        const Button& b = s.entry(i);
        if (EntryStrip::is_path(b)) continue;
        const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(b));
        // The search ends at the first entry of the type. If that one is scrolled out the answer
        // is null, even when a later entry of the same type is in view; the build steps let the
        // scroll bar through so the player can bring it back.
        if (info && info->item_type == type) return row_shown(i) ? &b : nullptr;
    }
    return nullptr;
}
const Button* first_row() {
    return catalogue().strip.count() > 0 && row_shown(1) ? &catalogue().strip.entry(1) : nullptr;
}
bool over_any_row() {
    const EntryStrip& s = catalogue().strip;
    for (int i = 1; i <= s.count(); ++i)
        if (row_shown(i) && mouse_on(&s.entry(i))) return true;
    return false;
}
// The rows' area: from the first shown row's corner, as wide as the visible columns, 168 pixels high.
Aim list_area() {
    Aim a;
    const EntryStrip& s = catalogue().strip;
    // Guards the entry() call below: an empty strip, or a first row outside 1..count, gives an
    // empty area.
    if (s.count() < s.first || s.first < 1) return a;
    const Button& b = s.entry(s.first);
    a.has = true;
    a.x1 = b.x1, a.y1 = b.y1;
    // Half the visible entries is the number of columns, and the -1 makes the right edge
    // inclusive. With 8 visible entries the area is 4 pitches wide and ends at x1 + 4 * pitch - 1.
    a.x2 = b.x1 + catalogue().visible_entries() / 2 * EntryStrip::pitch - 1;
    a.y2 = b.y1 + 167;
    return a;
}

// The way to the catalogue: the visitor window's facilities tab, else the bottom bar's visitors button.
// `inside` is set while the catalogue is open alone: the step's own target then applies.
Aim visitors_chain(bool& inside, bool page_test = true) {
    // Written before any return, so callers can rely on it even when the Aim comes back empty. An
    // empty Aim with inside false means nothing to click; with inside true it means the caller
    // must choose the target in the catalogue.
    inside = false;
    const bool shop = catalogue().is_open, window = visitor_panel2.is_open;
    if (!shop && window) {
        // With the facilities page already showing there is nothing left to press on this window,
        // so the result is empty. Step 10 passes page_test as false, which keeps the tab clickable
        // there.
        if (page_test && visitor_panel2.page == VisitorPanel2::add_item_page) return {};
        return aim(&visitor_panel2.item_tab);
    }
    // Equal means both windows are open or both are closed; either way the bottom bar's button is
    // the way on. What remains after this line is the catalogue open alone.
    if (shop == window) return aim(bar(BotMenuBar::visitors_button));
    inside = true;
    return {};
}

// A build step's target in the catalogue: the large structures tab until it is down, then the row.
Aim build_target(int type) {
    if (!on_tab(AddItemVisitorPanel::large_structures_tab))
        return aim(&tab_button(AddItemVisitorPanel::large_structures_tab));
    // Empty while the row is scrolled out of view, so the arrows vanish then and come back when
    // the row does.
    return aim(row_of_type(type));
}

// ---- Ground marks ----

void draw_path_strip() {
    if (zoo())
        zoo_view.tools().draw_cell_grid_thick(strip_x1, strip_z1, strip_x2, strip_z2, outline_red, 0, 0, 0.1f, 3.0f);
}
// Takes world units, while draw_path_strip and draw_route_band take cells. On the 32-unit grid
// that tutorial5_bear_target snaps to, the lake site 5376..5632 begins at cell 168 and ends where
// cell 176 begins, inside the route band's outer outline.
void draw_site(float x1, float z1, float x2, float z2) {
    if (zoo()) zoo_view.tools().draw_ground_quad(x1, z1, x2, z2, ground_red, nullptr, -1, -1, -1, -1);
}
void draw_route_band() {
    if (!zoo()) return;
    // The inner outline lies 8 cells inside the outer one on each side (64 to 72, 175 to 167, 184
    // to 192, 311 to 303), so together they mark a ring 8 cells wide for the boat route.
    zoo_view.tools().draw_cell_grid(64, 184, 175, 311, outline_red, 0, 0);
    zoo_view.tools().draw_cell_grid(72, 192, 167, 303, outline_red, 0, 0);
}

void look_at_cell_target(float x, float z) { zoo_view.look_at(x, z, false); }

// ---- The information centre (step 4 and step 21) ----

bool centre_on(int16_t page) { return report_panel.is_open && report_panel.current_page == page; }

// Tests the way from its end back to its start: the confirmation first, then the closed centre,
// the wrong page and the wrong section. Whatever the player has open, the first test that holds
// gives the next click, so closing a panel halfway simply sends them back a link.
Aim open_zoo_chain() {
    if (zoo_open_panel.is_open) return aim(&zoo_open_panel.confirm_button);
    if (!report_panel.is_open) return aim(bar(BotMenuBar::information_button));
    if (report_panel.current_page != ReportPanel::management_page)
        return aim(&report_panel.tabs[ReportPanel::management_page]);
    if (report_management_panel.section != ReportManagementPanel::policy_section)
        return aim(&report_management_panel.section_tabs[ReportManagementPanel::policy_section]);
    return aim(&report_management_panel.policy_buttons[ReportManagementPanel::open_zoo_button]);
}

// ---- The visitor window (steps 6 to 8) ----

bool window_open() { return visitor_panel2.is_open || visitor_panel.is_open; }
const Button* first_visitor_row() { return visitor_panel.rows.empty() ? nullptr : &visitor_panel.rows.front()->button; }
// Steps 6 and 7 share this route. The complaints tab is the target only in step 7 and only while a
// visitor's details are shown; if the player leaves them, the chain leads through the list tab to
// the first row again. With no visitors listed the result is empty and nothing passes until a row
// appears.
Aim visitor_list_chain(bool complaints) {
    if (!window_open()) return aim(bar(BotMenuBar::visitors_button));
    if (complaints && visitor_panel2.details_shown) return aim(&visitor_panel2.log_complaints_tab);
    if (visitor_panel2.page != VisitorPanel2::list_page) return aim(&visitor_panel2.list_tab);
    return aim(first_visitor_row());
}

// ---- The show (step 20) ----

struct ShowAim {
    Aim target;
    bool hide = true;
    bool blocked = false; // a performer is chosen: nothing passes
};
// Follows the panels through the whole of step 20. Before the sent flag is set, the animal panel's
// show button opens the picker, where a row and then the confirm button are the targets.
// Afterwards the item panel's show toggle leads to the show panel, whose first row is the target
// until a performer is selected. The picker is tested first because it lies on top of the animal
// panel, which is still open. An empty, unblocked result makes passes() fall back to clicks on the
// park.
ShowAim show_chain() {
    ShowAim r;
    AnimalTheaterPicker& picker = animal_panel.picker;
    if (animal_panel.is_open && picker.is_open) {
        if (picker.rows.empty()) return r;
        r.target = picker.rows.front().pressed ? aim(&picker.confirm_button) : aim(&picker.rows.front());
        return r;
    }
    const bool sent = memory.flags & sent_flag;
    if (item_detail_panel.is_open && !animal_show_panel.is_open && sent) {
        r.target = aim(&item_detail_panel.buttons[ItemDetailPanel::show_toggle]);
        return r;
    }
    if (animal_show_panel.is_open) {
        // The show panel open before an animal was sent is a detour, so its close button is the
        // one thing that passes.
        if (!sent) r.target = aim(&animal_show_panel.close_button);
        else if (animal_show_panel.selected_animal()) r.hide = false, r.blocked = true;
        else r.target = aim(&animal_show_panel.rows[0]);
        return r;
    }
    if (animal_panel.is_open && !sent) r.target = aim(&animal_panel.buttons[AnimalPanel::show_button]);
    return r;
}

// ---- The career steps (21, 22) ----

Aim centre_strip() {
    if (centre_on(ReportPanel::management_page)) {
        const Button* tabs = report_management_panel.section_tabs;
        return aim_span(tabs[ReportManagementPanel::policy_section], tabs[ReportManagementPanel::advertising_section]);
    }
    if (centre_on(ReportPanel::lists_page)) return aim_span(report_list_panel.star_tab, report_list_panel.balloon_tab);
    if (centre_on(ReportPanel::statistics_page))
        return aim_span(report_report_panel.report_buttons[0],
                        report_report_panel.report_buttons[ReportReportPanel::report_button_count - 1]);
    return {};
}

// The build steps 11 and 15 (station or lake): what passes.
bool build_step_passes(int type, int32_t count) {
    // Once the new building stands, each call puts the view back to its default mode, which ends
    // placement and lets the player click the building. That click opens the item panel, and
    // tutorial5_process advances on it.
    const bool done = built(count);
    if (catalogue().is_open) {
        if (done) {
            view_to_default();
            return view_pass(mode_default, &catalogue());
        }
        if (!on_tab(AddItemVisitorPanel::large_structures_tab))
            return mouse_on(&tab_button(AddItemVisitorPanel::large_structures_tab));
        return mouse_on(row_of_type(type)) || mouse_on(catalogue().entry_bar) || view_pass(mode_place, &catalogue());
    }
    // After the build the visitor window offers nothing, since going back to the catalogue would
    // serve no purpose in this step.
    if (visitor_panel2.is_open) return !done && mouse_on(&visitor_panel2.item_tab);
    if (done) {
        view_to_default();
        return view_pass(mode_default, nullptr);
    }
    return mouse_on(bar(BotMenuBar::visitors_button));
}

// Steps 12, 13 and 16 after the detail panel closed: the park again, to click the facility.
bool closed_detail_passes(int32_t count) {
    // False without a new facility above the baseline, so the view's mode is left alone in that
    // case.
    if (!built(count)) return false;
    view_to_default();
    return view_pass(mode_default, nullptr);
}

// Answers whether input at the mouse's present position may go through. It is not a pure query:
// some steps reset the view's mode, disable fee buttons or close the research panel, so calling it
// again or from elsewhere changes the game's state.
bool passes(int step) {
    bool inside = false;
    switch (step) {
    case 0:
        if (!visitor_panel2.is_open) return mouse_on(bar(BotMenuBar::visitors_button));
        return visitor_panel2.page != VisitorPanel2::add_item_page && mouse_on(&visitor_panel2.item_tab);
    case 1:
    case 2:
    case 3: {
        const Aim a = visitors_chain(inside);
        if (!inside) return mouse_in(a);
        if (!on_tab(AddItemVisitorPanel::paths_tab)) return mouse_on(&tab_button(AddItemVisitorPanel::paths_tab));
        // The ground accepts input only with the path tool in hand; otherwise the catalogue
        // controls that belong to the step are tested below.
        if (view_pass(mode_path, &catalogue())) return true;
        if (step == 2) return over_any_row();
        if (step == 3) return mouse_on(&catalogue().delete_path_button);
        return mouse_on(first_row()) || mouse_on(catalogue().entry_bar);
    }
    case 4: return mouse_in(open_zoo_chain());
    case 5: return mouse_on(bar(BotMenuBar::visitors_button));
    case 6:
    case 7: return mouse_in(visitor_list_chain(step == 7));
    case 8: return mouse_on(window_open() ? &visitor_panel2.list_tab : bar(BotMenuBar::visitors_button));
    case 9:
        // The open catalogue already completes this step, so nothing more passes until
        // tutorial5_process has advanced.
        if (catalogue().is_open) return false;
        return mouse_in(visitors_chain(inside));
    case 10:
        if (catalogue().is_open)
            return mouse_in(aim_span(tab_button(AddItemVisitorPanel::paths_tab),
                                     tab_button(AddItemVisitorPanel::large_structures_tab))) ||
                   mouse_in(list_area());
        return mouse_in(visitors_chain(inside, false));
    case 11: return build_step_passes(train_station_type, station_count());
    case 12:
        if (item_detail_panel.is_open)
            return mouse_on(&item_detail_panel.buttons[ItemDetailPanel::add_track]) ||
                   view_pass(mode_track, &item_detail_panel);
        return closed_detail_passes(station_count());
    case 13: {
        if (!item_detail_panel.is_open) return closed_detail_passes(station_count());
        const TrainStation* s = detail_station();
        // Once the station can open, the track tools are shut out and the detail button alone
        // passes, so a finished track cannot be broken again. Until then all five track buttons
        // and their view modes stay usable.
        if (s && built(station_count()) && s->can_open())
            return mouse_on(&item_detail_panel.buttons[ItemDetailPanel::train_detail]);
        for (ItemDetailPanel::ButtonId id :
             {ItemDetailPanel::add_track, ItemDetailPanel::remove_track_point, ItemDetailPanel::remove_all_track,
              ItemDetailPanel::move_track, ItemDetailPanel::insert_track})
            if (mouse_on(&item_detail_panel.buttons[id])) return true;
        for (int8_t mode : {mode_track, mode_remove, mode_move})
            if (view_pass(mode, &item_detail_panel)) return true;
        return false;
    }
    case 14:
    case 17: {
        const bool train = step == 14;
        if (touring_facility_panel.is_open) {
            Button* column = train ? touring_facility_panel.train : touring_facility_panel.boat;
            const TrainStation* s = touring_station();
            const BoatLake* l = touring_lake();
            const bool ready = train ? s && train_ready(*s) : l && boats_ready(*l);
            const Button& open = column[TouringFacilityPanel::open_ride];
            // Before the settings match, the whole panel passes except the open button; afterwards
            // that button alone does. This keeps the player from opening a train ride at another
            // fee than 13.5, or from changing a setting once everything fits. The fee buttons are
            // switched off here and nothing in these steps switches them on again.
            if (ready) {
                column[TouringFacilityPanel::fee_down].enabled = 0;
                column[TouringFacilityPanel::fee_up].enabled = 0;
                return mouse_on(&open);
            }
            return mouse_on(touring_facility_panel) && !mouse_on(&open);
        }
        const int32_t count = train ? station_count() : lake_count();
        if (item_detail_panel.is_open) {
            const bool can_open =
                train ? detail_station() && detail_station()->can_open() : detail_lake() && detail_lake()->can_open();
            const auto id = train ? ItemDetailPanel::train_detail : ItemDetailPanel::boat_detail;
            return built(count) && can_open && mouse_on(&item_detail_panel.buttons[id]);
        }
        return closed_detail_passes(count);
    }
    case 15: return build_step_passes(boat_lake_type, lake_count());
    case 16: {
        if (!item_detail_panel.is_open) return closed_detail_passes(lake_count());
        const BoatLake* l = detail_lake();
        // Works as in step 13: a route that allows opening leaves just the detail button, so the
        // route stays as it is.
        if (l && built(lake_count()) && l->can_open())
            return mouse_on(&item_detail_panel.buttons[ItemDetailPanel::boat_detail]);
        for (ItemDetailPanel::ButtonId id :
             {ItemDetailPanel::add_route, ItemDetailPanel::remove_route, ItemDetailPanel::remove_whole_route})
            if (mouse_on(&item_detail_panel.buttons[id])) return true;
        for (int8_t mode : {mode_route_add, mode_route_remove, mode_move})
            if (view_pass(mode, &item_detail_panel)) return true;
        return false;
    }
    case 18: {
        const Aim a = visitors_chain(inside);
        if (!inside) return mouse_in(a);
        if (!on_tab(AddItemVisitorPanel::large_structures_tab))
            return mouse_on(&tab_button(AddItemVisitorPanel::large_structures_tab));
        return mouse_on(row_of_type(animal_show_type)) || mouse_on(catalogue().entry_bar) ||
               view_pass(mode_place, &catalogue());
    }
    case 19:
        if (animal_panel.is_open) return mouse_on(&animal_panel.buttons[AnimalPanel::show_button]);
        return view_pass(mode_default, nullptr);
    case 20: {
        const ShowAim s = show_chain();
        // Must come before the target test: a blocked result also has an empty target and would
        // otherwise fall through to the park.
        if (s.blocked) return false;
        if (s.target.has) return mouse_in(s.target);
        return view_pass(mode_default, animal_panel.is_open ? &animal_panel : nullptr);
    }
    case 21:
        if (!report_panel.is_open) return mouse_on(bar(BotMenuBar::information_button));
        // Closes the research panel when the centre has moved to another page, so that it does not
        // stay open over that page.
        if (research_panel.is_open && report_panel.current_page != ReportPanel::research_page) research_panel.close();
        // The centre may be explored freely in this step but not closed with its own button; the
        // step ends through the career button.
        if (mouse_on(report_panel)) return !mouse_on(&report_panel.close_button);
        return mouse_on(bar(BotMenuBar::career_button));
    case 22: return !career_panel.is_open && mouse_on(bar(BotMenuBar::career_button));
    case 23: return false;
    default: return true;
    }
}

// ---- Advancing ----

void advance() { tutorial_state.next_step(); }

} // namespace

Tutorial5Memory& tutorial5_memory() { return memory; }

// Replaces the whole record, so a later run does not begin with an old bear, baseline or sent
// flag.
void tutorial5_end() { memory = Tutorial5Memory(); }

uint16_t tutorial5_find_bear() {
    const Zoo* z = zoo();
    if (!z) return 0;
    // Counts down from the last animal, so with several bears the one highest in the list is
    // taken. The answer 0 means no bear.
    for (int32_t k = z->list(list_animals).count; k >= 1; --k)
        if (UAnimal* a = z->animal(int16_t(k)); a && a->as_UBear()) return uint16_t(a->id);
    return 0;
}

// Moves back by half the animal's size and cuts down to a multiple of 32. For x = 1000 and size 1:
// 1000 - 16 = 984, 984 / 32 = 30.75, cut to 30, giving 960. Because trunc goes towards zero, x =
// 10 gives -6 / 32 and ends at 0, not at -32.
void tutorial5_bear_target(float x, float z, int size, float& tx, float& tz) {
    tx = std::trunc((x - 16.0f * float(size)) / 32.0f) * 32.0f;
    tz = std::trunc((z - 16.0f * float(size)) / 32.0f) * 32.0f;
}

// Each of the strip's cells needs a road tile of whatever kind; the first one without it, or a
// cell that cannot be fetched, ends the scan with false.
bool tutorial5_path_laid() {
    const Zoo* z = zoo();
    if (!z) return false;
    for (int x = strip_x1; x <= strip_x2; ++x)
        for (int zz = strip_z1; zz <= strip_z2; ++zz) {
            const ZooCell* c = z->cell(x, zz);
            if (!c || c->road_tile_id() == 0) return false;
        }
    return true;
}

namespace {

// The remembered bear while it is still a bear: the camera goes to it (a bear gone leaves the camera alone).
void look_at_bear() {
    Unit* u = memory.bear ? unit_array.get(memory.bear) : nullptr;
    // The id was stored in step 0 and is used in step 18, so the unit may be gone or be something
    // else by now. The is_animal test has to precede the static_cast, which is valid only for an
    // animal.
    if (!u || !u->is_animal() || !static_cast<UAnimal*>(u)->as_UBear()) return;
    float x = 0, y = 0, z = 0;
    if (!u->position(x, y, z)) return;
    float tx = 0, tz = 0;
    tutorial5_bear_target(x, z, u->size, tx, tz);
    zoo_view.look_at(tx, tz, false);
}

} // namespace

int32_t tutorial5_detect() {
    if (tutorial_mouse_over_menu()) return 0;
    const int step = tutorial_state.get_step();
    // From step 6 on a running game is paused as soon as 10 visitors are in the park. The test
    // repeats with each call that gets past the menu check, so a game set running again is paused
    // again while the count holds.
    if (step >= 6 && game_app.running)
        if (const Zoo* z = zoo(); z && z->list(list_visitors).count >= pause_visitors) game_app.pause_game();
    return passes(step) ? 0 : 1;
}

// The step is read once, so a call advances by at most one step. Clean-up and the baseline for the
// next step come before advance(), while the finished step is still the current one.
void tutorial5_process() {
    const int step = tutorial_state.get_step();
    Zoo* z = zoo();
    switch (step) {
    case 0:
        if (!visitor_panel2.is_open) break;
        // The bear is looked up once here, and look_at_bear uses the stored id when step 18 ends.
        memory.bear = tutorial5_find_bear();
        look_at_cell_target(4224.0f, 3744.0f);
        advance();
        break;
    case 1:
        if (!tutorial5_path_laid()) break;
        zoo_view.set_mode(mode_default, 0);
        advance();
        break;
    case 2:
        if (!tutorial_next_pressed()) break;
        zoo_view.set_mode(mode_default, 0);
        // Step 3 begins with the list scrolled back to its top, so what the player scrolled to in
        // step 2 does not carry over.
        catalogue().entry_bar.set_position(0);
        catalogue().rebuild_list();
        advance();
        break;
    case 3:
        if (!tutorial_next_pressed()) break;
        zoo_view.set_mode(mode_default, 0);
        catalogue().close();
        // The next step is finished by the park being open, so it has to be closed first; left
        // open, step 4 would end at once.
        if (z) z->close();
        advance();
        break;
    case 4:
        // Waits for the confirmation panel to go as well, not just for the park to open.
        if (!z || !z->open_flag || zoo_open_panel.is_open) break;
        report_management_panel.close();
        report_panel.close();
        advance();
        game_app.change_speed(1, false);
        break;
    case 5:
        if (window_open()) advance();
        break;
    case 6:
        if (visitor_panel2.is_open && visitor_panel2.details_shown) advance();
        break;
    case 7:
        if (visitor_panel2.is_open && visitor_panel2.details_shown && visitor_panel2.log_complaints_tab.pressed)
            advance();
        break;
    case 8:
        if (visitor_panel2.is_open && visitor_panel2.page == VisitorPanel2::list_page && !visitor_panel2.details_shown)
            advance();
        break;
    case 9:
        if (catalogue().is_open) advance();
        break;
    case 10:
        if (!tutorial_next_pressed()) break;
        memory.baseline = int16_t(station_count());
        look_at_cell_target(5984.0f, 3776.0f);
        advance();
        break;
    case 11:
    case 15:
    case 13:
    case 16:
        // The build steps end when the new facility's item panel opens, the track and route steps
        // when the ride's panel opens. No count is tested here: build_step_passes lets
        // default-mode clicks reach the park only after something was built.
        if ((step == 11 || step == 15) ? item_detail_panel.is_open : touring_facility_panel.is_open) advance();
        break;
    case 12:
        if (!tutorial_next_pressed()) break;
        zoo_view.set_mode(mode_default, 0);
        advance();
        break;
    case 14:
        // touring_station() is null while the panel is closed or shows something else, so the step
        // simply waits until an open train ride is on view.
        if (const TrainStation* s = touring_station(); !s || !s->is_open()) break;
        memory.baseline = int16_t(lake_count());
        item_detail_panel.close();
        look_at_cell_target(5472.0f, 8192.0f);
        advance();
        break;
    case 17:
        if (const BoatLake* l = touring_lake(); !l || !l->is_open()) break;
        memory.baseline = int16_t(show_count());
        item_detail_panel.close();
        advance();
        break;
    case 18:
        if (!built(show_count())) break;
        // Cleared on entering the show steps, because show_chain reads it to tell the way to the
        // picker from the way to the show panel.
        memory.flags = uint8_t(memory.flags & ~sent_flag);
        look_at_bear();
        zoo_view.set_mode(mode_default, 0);
        catalogue().close();
        advance();
        break;
    case 19:
        if (animal_panel.is_open && animal_panel.picker.is_open) advance();
        break;
    case 20:
        // The press has to be noted while the picker is still open. The flag then stands after the
        // picker has closed and turns show_chain towards the show's own panel.
        if (animal_panel.is_open && animal_panel.picker.is_open && animal_panel.picker.confirm_button.pressed)
            memory.flags |= sent_flag;
        if (!animal_show_panel.is_open || !animal_show_panel.selected_animal() || !tutorial_next_pressed()) break;
        item_detail_panel.close();
        advance();
        break;
    case 21:
        if (career_panel.is_open) advance();
        break;
    case 22:
        if (tutorial_next_pressed()) advance();
        break;
    case 23:
        if (!tutorial_next_pressed()) break;
        career_panel.close();
        advance();
        break;
    default:
        if (tutorial_next_pressed()) advance();
        break;
    }
}

namespace {

// The step's pointer (the first when it points at several places); hides Next on the action steps.
Aim pointer(int step, bool& hide) {
    bool inside = false;
    // Next is hidden unless a case says otherwise. A step that tutorial5_process ends on Next must
    // clear this at the point where Next should work, or the player cannot go on.
    hide = true;
    switch (step) {
    case 0: {
        const Aim a = visitors_chain(inside);
        return inside ? Aim() : a;
    }
    case 1:
    case 2:
    case 3: {
        // Step 1 ends by itself when the strip is paved; steps 2 and 3 end on Next and so must
        // show it.
        hide = step == 1;
        const Aim a = visitors_chain(inside);
        if (!inside) return a;
        if (!on_tab(AddItemVisitorPanel::paths_tab) || step == 2)
            return aim(&tab_button(AddItemVisitorPanel::paths_tab));
        return step == 1 ? aim(first_row()) : aim(&catalogue().delete_path_button);
    }
    case 4: return open_zoo_chain();
    case 5: return visitor_panel2.is_open ? Aim() : aim(bar(BotMenuBar::visitors_button));
    case 6:
    case 7: return visitor_list_chain(step == 7);
    case 8: return window_open() ? aim(&visitor_panel2.list_tab) : aim(bar(BotMenuBar::visitors_button));
    case 9: return catalogue().is_open ? Aim() : visitors_chain(inside);
    case 10:
        hide = false;
        if (catalogue().is_open)
            return aim_span(tab_button(AddItemVisitorPanel::paths_tab),
                            tab_button(AddItemVisitorPanel::large_structures_tab));
        return visitors_chain(inside);
    case 11:
    case 15: {
        const bool train = step == 11;
        if ((train ? station_count() : lake_count()) > 0) return {};
        const Aim a = visitors_chain(inside);
        return inside ? build_target(train ? train_station_type : boat_lake_type) : a;
    }
    case 12:
        hide = false;
        // The arrow goes away once the track tool is active, leaving the view clear for laying
        // track.
        if (item_detail_panel.is_open && zoo_view.mode != mode_track)
            return aim(&item_detail_panel.buttons[ItemDetailPanel::add_track]);
        return {};
    case 13: {
        if (!item_detail_panel.is_open) return {};
        const TrainStation* s = detail_station();
        return aim(&item_detail_panel
                        .buttons[s && s->can_open() ? ItemDetailPanel::train_detail : ItemDetailPanel::add_track]);
    }
    case 14:
    case 17: {
        const bool train = step == 14;
        if (touring_facility_panel.is_open) {
            const TrainStation* s = touring_station();
            const BoatLake* l = touring_lake();
            const bool ready = train ? s && train_ready(*s) : l && boats_ready(*l);
            Button* column = train ? touring_facility_panel.train : touring_facility_panel.boat;
            return ready ? aim(&column[TouringFacilityPanel::open_ride]) : aim(touring_facility_panel);
        }
        if (!item_detail_panel.is_open) return {};
        const bool can_open =
            train ? detail_station() && detail_station()->can_open() : detail_lake() && detail_lake()->can_open();
        if (!can_open) return {};
        return aim(&item_detail_panel.buttons[train ? ItemDetailPanel::train_detail : ItemDetailPanel::boat_detail]);
    }
    case 16: {
        if (!item_detail_panel.is_open) return {};
        const BoatLake* l = detail_lake();
        return aim(
            &item_detail_panel.buttons[l && l->can_open() ? ItemDetailPanel::boat_detail : ItemDetailPanel::add_route]);
    }
    case 18: {
        const Aim a = visitors_chain(inside);
        return inside ? build_target(animal_show_type) : a;
    }
    case 19: return animal_panel.is_open ? aim(&animal_panel.buttons[AnimalPanel::show_button]) : Aim();
    case 20: {
        const ShowAim s = show_chain();
        hide = s.hide;
        return s.target;
    }
    case 21:
        // The management tab gets the upper pair of arrows here, and tutorial5_draw_before adds
        // the lower pair at the research tab, so both are marked at once.
        return report_panel.is_open ? aim(&report_panel.tabs[ReportPanel::management_page], 1)
                                    : aim(bar(BotMenuBar::information_button));
    case 22: hide = false; return career_panel.is_open ? aim(career_panel) : aim(bar(BotMenuBar::career_button));
    default: hide = false; return {};
    }
}

} // namespace

// Gives the main target alone, without the extra arrows of step 21. When it returns false the four
// coordinates are set to 0, and the Next button is not touched.
bool tutorial5_pointer(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    bool hide = false;
    const Aim a = pointer(tutorial_state.get_step(), hide);
    x1 = a.x1, y1 = a.y1, x2 = a.x2, y2 = a.y2;
    return a.has;
}

void tutorial5_draw_before() {
    const int step = tutorial_state.get_step();
    bool hide = false;
    const Aim main = pointer(step, hide);
    if (hide) tutorial_hide_next();
    if (step >= 1 && step <= 3) draw_path_strip();
    // This rectangle is 256 by 320 world units, 8 by 10 on the 32-unit grid. The view was turned
    // to 5984, 3776 when step 10 ended, one grid unit short of its middle on both axes.
    if (step == 11) draw_site(5888.0f, 3648.0f, 6144.0f, 3968.0f);
    if (step == 15) draw_site(5376.0f, 7936.0f, 5632.0f, 8448.0f);
    if (step == 16) draw_route_band();
    arrows(main);
    // Step 21 points at several places at once. centre_strip follows the page being shown and is
    // empty on pages it does not know, so arrows() draws nothing for it there.
    if (step == 21 && report_panel.is_open) {
        arrows(aim(&report_panel.tabs[ReportPanel::research_page], 2));
        arrows(centre_strip());
        arrows(aim(bar(BotMenuBar::career_button)));
    }
}
