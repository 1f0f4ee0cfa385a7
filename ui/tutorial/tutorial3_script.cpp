// The third tutorial: a zoo keeper, then one worker of each kind, one manager of each kind, a staff
// facility from the staff window, a research topic's funding, an area sign inside an exhibit, its new
// name and a keeper's work area. Each step lets through only the controls it points at (and, while
// something is being placed, the park beside the panel); the options button and the pause menu's leaving
// buttons stay usable throughout.
#include "ui/tutorial/tutorial3_script.h"

#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "gx2d/button.h"
#include "gx2d/sprite_draw.h"
#include "people/staff/staff.h"
#include "ui/centre/centre_panels.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"

#include <vector>

namespace {

// Both values are compared with ItemInfo::item_type. Each one picks the strip entry a step points
// at in entry_of_type, and it is also what count_items counts before and during that step, so the
// two uses must stay on the same type.
constexpr int item_type_office = 50, item_type_area_sign = 52;

// Counts 1 to 5, taken when a step ends and compared by the next.
int16_t counts[5] = {};

// The byte belongs to the tutorial box and is shared: panels set bits in it, and the steps here
// test and clear them. It is returned by reference so that clear_flags can write through it.
uint8_t& flags() { return tutorial_panel.script.progress; }
bool flag(uint8_t bit) { return (flags() & bit) != 0; }
// Only the given bits go. With 0x0D stored, clearing raised and lowered (0x04 | 0x08 = 0x0C)
// leaves 0x01, the renamed bit.
void clear_flags(uint8_t bits) { flags() = uint8_t(flags() & ~bits); }

// The grid can be null, so each counting function tests it and then reports zero.
ZooGrid* zoo() { return grid_of(zoo_view.current_zoo()); }

// The zoo keeper test comes before the class switch, so a unit that passes it is counted as a
// keeper whatever its class. Staff of a class not listed give t3_none, which is -1 and must not be
// used as an index.
Tutorial3Kind kind_of(const Unit& u) {
    if (u.is_zoo_keeper()) return t3_keeper;
    switch (u.unit_class()) {
    case UnitClass::maintenance_worker: return t3_maintenance;
    case UnitClass::groundskeeper: return t3_grounds;
    case UnitClass::tour_guide: return t3_guide;
    case UnitClass::curator: return t3_curator;
    case UnitClass::vet: return t3_vet;
    case UnitClass::visitor_service: return t3_visitor_service;
    case UnitClass::education_director: return t3_education;
    case UnitClass::facility_manager: return t3_facility_manager;
    default: return t3_none;
    }
}

// The zoo's staff by kind, walked from the last member to the first; hired keepers apart.
struct StaffCount {
    int16_t of[t3_kind_count] = {};
    int16_t hired_keepers = 0;
};

StaffCount count_staff() {
    StaffCount n;
    const ZooGrid* z = zoo();
    if (!z) return n;
    // Members are numbered from 1 to the list's count, and a number without a member is skipped.
    for (int k = int(z->list(list_staff).count); k >= 1; --k) {
        const UStaff* s = z->staff_member(int16_t(k));
        if (!s) continue;
        const Tutorial3Kind kind = kind_of(*s);
        // This has to come before the increment, because t3_none would index in front of the
        // array.
        if (kind == t3_none) continue;
        ++n.of[kind];
        // The player's own keeper counts in of[t3_keeper] but not here, so step 0 can ask for a
        // hired one: a zoo with only the player's keeper has of[t3_keeper] 1 and hired_keepers 0.
        if (kind == t3_keeper && !s->is_player_zoo_keeper()) ++n.hired_keepers;
    }
    return n;
}

// Counts over the whole current zoo, with item numbers starting at 1. Items that are missing or
// have no info are passed over.
int16_t count_items(int item_type) {
    const ZooGrid* z = zoo();
    if (!z) return 0;
    int16_t n = 0;
    for (int64_t k = 1, count = z->item_count(1); k <= count; ++k) {
        const Item* item = z->item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (info && info->item_type == item_type) ++n;
    }
    return n;
}

// At least one more than the count taken, in 16 bits.
bool grew(int16_t now, int16_t then) { return int16_t(now - then) >= 1; }

bool mouse_over(const Rect2D& a) { return input.mouse_in(a.x1, a.y1, a.x2, a.y2); }
// A closed panel never counts as under the mouse, whatever coordinates it still holds.
bool mouse_over(const Panel& p) { return p.is_open && input.mouse_in(p.x1, p.y1, p.x2, p.y2); }

// The controls a step points at and lets through, gathered for its draw and its input filter.
struct Controls {
    std::vector<Rect2D> areas;
    const Panel* world_beside = nullptr; // the park beside this panel passes too
    bool popup = false;                  // the popup box passes while open

    // Null and hidden buttons are dropped here, so the step functions can pass the result of a
    // lookup without testing it. The rectangle is copied, so it does not follow a button that
    // moves later.
    void add(const Button* b) {
        if (b && b->visible) areas.push_back({b->x1, b->y1, b->x2, b->y2});
    }
    void add_bar(const char* key) { add(tutorial_bar_button(key)); }
    // One rectangle takes in the rows and their scroll bar: it runs from the given left edge to
    // the bar's right edge, over the bar's height. Unlike add, it does not ask whether the bar is
    // visible.
    void add_rows(const ScrollBar& bar, int32_t left) { areas.push_back({left, bar.y1, bar.x2, bar.y2}); }
};

// The staff window closed, on another tab, then its hire rows; the park while a hire is placed.
void hire_chain(Controls& c) {
    StaffPanel& s = staff_panel;
    if (!s.is_open) return c.add_bar("BStaff");
    if (s.tab != StaffPanel::hire_tab) return c.add(&s.hire_tab_button);
    // From here on the hire tab is showing. The early returns above leave popup and world_beside
    // unset, so neither the popup box nor the park passes until the player has got this far.
    c.add_rows(s.hire_scroll, 423);
    if (zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_STAFF) c.world_beside = &s;
    c.popup = true;
}

void list_chain(Controls& c) {
    StaffPanel& s = staff_panel;
    if (!s.is_open) return c.add_bar("BStaff");
    if (s.tab == StaffPanel::list_tab) return c.add_rows(s.list_scroll, 423);
    c.add(&s.list_tab_button);
}

// The strip entry leads to an item record, and the record to the info that holds its type.
const ItemInfo* info_of(const Button& entry) { return item_res.get_item_info(EntryStrip::record_of(entry)); }

// The first entry of the strip whose item has that type, else its last; null for an empty strip.
Button* entry_of_type(EntryStrip& strip, int item_type) {
    // The test also protects the last line, which would otherwise ask for entry 0 of a strip
    // numbered from 1.
    if (strip.count() == 0) return nullptr;
    for (int i = 1; i <= strip.count(); ++i)
        if (const ItemInfo* info = info_of(strip.entry(i)); info && info->item_type == item_type)
            return &strip.entry(i);
    return &strip.entry(strip.count());
}

// Leads from the bar's staff button to the facilities tab and then to the office entry. The park
// opens up only in item placing mode, so the player must pick something first.
void facility_step(Controls& c) {
    StaffPanel& s = staff_panel;
    if (!s.is_open) return c.add_bar("BStaff");
    if (s.tab != StaffPanel::facilities_tab) return c.add(&s.facilities_tab_button);
    c.add(entry_of_type(s.facility_entries, item_type_office));
    if (zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_ITEM) c.world_beside = &s;
}

bool research_shown() { return report_panel.is_open && report_panel.current_page == ReportPanel::research_page; }

// points: the arrows' targets; otherwise what passes.
void research_step(Controls& c, bool points) {
    if (!report_panel.is_open) return c.add_bar("InfoCent");
    if (!research_shown()) return c.add(&report_panel.tabs[ReportPanel::research_page]);
    ReportResearchPanel& page = report_research_panel;
    // While the topic list is open it takes over from the page beneath it, so this is tested
    // before the page's entries. The back button passes but gets no arrows.
    if (research_panel.is_open) {
        c.add(&research_panel.confirm_button);
        c.add_rows(research_panel.list_scroll, 105);
        if (!points) c.add(&research_panel.back_button);
        return;
    }
    // Without a topic there is no funding to change, so the add button is the only control until
    // an entry exists.
    if (page.entries.empty()) return c.add(&page.add_button);
    // With both flags set there is nothing left to teach: no control is given, and
    // tutorial3_process moves on once either button is found released.
    if (flag(tutorial3_raised) && flag(tutorial3_lowered)) return;
    for (const auto& e : page.entries) {
        c.add(&e->decrease_button);
        c.add(&e->increase_button);
    }
    if (points) return;
    // The add button and the list's scroll bar are usable but not pointed at, which keeps the
    // arrows on the funding buttons.
    c.add(&page.add_button);
    c.areas.push_back({page.list_scroll.x1, page.list_scroll.y1, page.list_scroll.x2, page.list_scroll.y2});
}

// The way in depends on what is open: the bar's animal button, the adoption panel's enrichment
// face, the enhancement tab, and last the area sign's entry.
void enrichment_step(Controls& c) {
    AnimalEnrichmentPanel& shop = animal_enrichment_panel;
    if (!shop.is_open) {
        if (!adopt_animal_panel.is_open) return c.add_bar("AniPanel");
        return c.add(&adopt_animal_panel.side.buttons[SideButtons::enrichment_face]);
    }
    Button& tab = shop.tabs[AnimalEnrichmentPanel::enhancement_tab];
    if (!tab.pressed) return c.add(&tab);
    c.add(entry_of_type(shop.strip, item_type_area_sign));
    if (zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_ITEM) c.world_beside = &shop;
}

Button& rename_button() { return item_detail_panel.buttons[ItemDetailPanel::rename_toggle]; }

// Walks the player from the staff list to an employee, then to the exhibit page and its first
// assign button. Any other tab leads back to the list. Only the first row of the first group that
// has rows is offered; with no rows at all, nothing is.
void work_area_step(Controls& c) {
    StaffPanel& s = staff_panel;
    if (!s.is_open) return c.add_bar("BStaff");
    switch (s.tab) {
    case StaffPanel::list_tab:
        for (const StaffTypeGroup& g : s.type_groups)
            if (!g.rows.empty()) return c.add(&g.rows.front().button);
        return;
    case StaffPanel::employee_tab:
        if (s.employee_page != StaffPanel::exhibit_page) return c.add(&s.exhibit_page_button);
        if (!s.exhibit_rows.empty()) c.add(&s.exhibit_rows.front().assign_button);
        return;
    default: c.add(&s.list_tab_button);
    }
}

// The step's controls; points asks for the arrows' targets rather than what passes.
Controls controls(int step, bool points) {
    Controls c;
    switch (step) {
    case 0:
    case 1:
    case 4: hire_chain(c); break;
    case 3: list_chain(c); break;
    case 5: facility_step(c); break;
    case 6: research_step(c, points); break;
    case 7: enrichment_step(c); break;
    case 8:
        if (item_detail_panel.is_open) c.add(&rename_button());
        break;
    case 9: work_area_step(c); break;
    default: break;
    }
    return c;
}

// The park lies behind the panels, so a point counts as park only when it is off both the bottom
// bar and the panel in use.
bool world_passes(const Panel& beside) { return !mouse_over(bot_menu_bar) && !mouse_over(beside); }

void close_research() {
    if (report_panel.is_open) report_panel.close();
}

} // namespace

int16_t tutorial3_hire_baseline(int human_type) {
    if (tutorial_state.tutorial_number != 3) return 0;
    struct Baseline {
        int step, human_type, count;
    };
    // The last number is an index into counts, whose meaning changes with the step: index 1 is
    // maintenance workers in step 1 but vets in step 4. The rows must match the order in which
    // steps 0 and 3 of tutorial3_process fill the array. If step 0 ended with two groundskeepers,
    // asking for that type in step 1 gives 2.
    static constexpr Baseline baselines[] = {
        {1, human_maintenance, 1},        {1, human_groundskeeper, 2},
        {1, human_tour_guide, 3},         {4, human_curator, 0},
        {4, human_veterinarian, 1},       {4, human_visitor_service_manager, 2},
        {4, human_education_director, 3}, {4, human_facility_manager, 4},
    };
    for (const Baseline& b : baselines)
        if (b.step == tutorial_state.get_step() && b.human_type == human_type) return counts[b.count];
    return 0;
}

void tutorial3_end() {
    for (int16_t& c : counts) c = 0;
    // The progress byte is the running tutorial's: another tutorial's bits stay.
    if (tutorial_state.tutorial_number == 3)
        clear_flags(tutorial3_renamed | tutorial3_work_area | tutorial3_raised | tutorial3_lowered);
}

// Returns 0 when the input under the mouse may pass and 1 when it is held back. The tutorial's
// menu controls are tested first, so they work in every step.
int32_t tutorial3_detect() {
    if (tutorial_mouse_over_menu()) return 0;
    const int step = tutorial_state.get_step();
    if (step >= 11) return 0;
    // This step is wider than its single arrow target. An open item page passes as a whole, not
    // just its rename button; with the page closed, the park passes in the default mode so that an
    // item can be clicked to open it.
    if (step == 8) {
        if (item_detail_panel.is_open) return mouse_over(item_detail_panel) ? 0 : 1;
        return zoo_view.current_mode() == ZOOVIEW_MODE_DEFAULT && !mouse_over(bot_menu_bar) ? 0 : 1;
    }
    const Controls c = controls(step, false);
    for (const Rect2D& a : c.areas)
        if (mouse_over(a)) return 0;
    // The extra permissions come after the rectangles and apply only where the step function asked
    // for them.
    if (c.world_beside && world_passes(*c.world_beside)) return 0;
    if (c.popup && mouse_over(popup_box)) return 0;
    return 1;
}

// Handles one step per call. Where the next step compares against a baseline or waits for a flag,
// the finishing step stores the count or clears the flag before next_step, so that earlier actions
// do not complete it.
void tutorial3_process() {
    const int step = tutorial_state.get_step();
    switch (step) {
    case 0: {
        StaffCount n = count_staff();
        if (n.hired_keepers == 0) break;
        // Fills counts[0] to counts[3] with keepers, maintenance workers, groundskeepers and
        // guides. Step 1 uses only 1 to 3.
        for (int k = 0; k < 4; ++k) counts[k] = n.of[t3_keeper + k];
        tutorial_state.next_step();
        break;
    }
    case 1: {
        const StaffCount n = count_staff();
        // The comparison is with totals, so the three hires may come in any order and over many
        // calls. Hiring one worker and losing another of the same kind leaves the total unchanged
        // and does not count.
        if (grew(n.of[t3_maintenance], counts[1]) && grew(n.of[t3_grounds], counts[2]) &&
            grew(n.of[t3_guide], counts[3]))
            tutorial_state.next_step();
        break;
    }
    case 2:
        if (tutorial_next_pressed()) tutorial_state.next_step();
        break;
    case 3: {
        if (!tutorial_next_pressed()) break;
        const StaffCount n = count_staff();
        // The five slots now hold the managers, curator first, replacing the worker counts that
        // step 1 has finished with.
        for (int k = 0; k < 5; ++k) counts[k] = n.of[t3_curator + k];
        tutorial_state.next_step();
        break;
    }
    case 4: {
        const StaffCount n = count_staff();
        for (int k = 0; k < 5; ++k)
            if (!grew(n.of[t3_curator + k], counts[k])) return;
        // Reached only when each of the five kinds has grown, so the curator count in slot 0 is no
        // longer needed and can hold the offices.
        counts[0] = count_items(item_type_office);
        tutorial_state.next_step();
        break;
    }
    case 5:
        if (!grew(count_items(item_type_office), counts[0])) break;
        // Funding changes made before step 6 must not finish it.
        clear_flags(tutorial3_raised | tutorial3_lowered);
        if (staff_panel.is_open) staff_panel.close();
        tutorial_state.next_step();
        break;
    case 6: {
        // Looks through all topics, because the button still held may belong to any of them.
        bool raise_held = false, lower_held = false;
        for (const auto& e : report_research_panel.entries) {
            raise_held = raise_held || e->increase_button.pressed;
            lower_held = lower_held || e->decrease_button.pressed;
        }
        // One change in either direction is enough, but only after its button is let go. With
        // raised set and an increase button still pressed the step waits, unless lowered is set
        // and no decrease button is pressed.
        if (!(flag(tutorial3_raised) && !raise_held) && !(flag(tutorial3_lowered) && !lower_held)) break;
        // Slot 0 changes from offices to area signs, the baseline for step 7.
        counts[0] = count_items(item_type_area_sign);
        close_research();
        tutorial_state.next_step();
        break;
    }
    case 7:
        if (!grew(count_items(item_type_area_sign), counts[0])) break;
        clear_flags(tutorial3_renamed);
        if (animal_enrichment_panel.is_open) animal_enrichment_panel.close();
        tutorial_state.next_step();
        break;
    case 8:
        if (!flag(tutorial3_renamed)) break;
        if (item_detail_panel.is_open) item_detail_panel.close();
        clear_flags(tutorial3_work_area);
        tutorial_state.next_step();
        break;
    case 9:
        if (!flag(tutorial3_work_area)) break;
        if (staff_panel.is_open) staff_panel.close();
        tutorial_state.next_step();
        break;
    default: break;
    }
}

void tutorial3_draw_before() {
    // Steps 2, 3 and 10 keep the next button as it is; the others hide it because they end through
    // the player's action.
    const int step = tutorial_state.get_step();
    if (step != 2 && step != 3 && step != 10)
        tutorial_panel.next_button.visible = tutorial_panel.next_button.is_drawn = 0;
    for (const Rect2D& a : tutorial3_pointers()) tutorial_panel.draw_arrows(a.x1, a.y1, a.x2, a.y2, 0);
}

// Only rectangles are returned. The park and popup permissions have no outline to point at and
// matter to tutorial3_detect alone.
std::vector<Rect2D> tutorial3_pointers() { return controls(tutorial_state.get_step(), true).areas; }
