// The sixth tutorial: tanks and sea life (see tutorial6_script.h). Every step guides with arrows and red
// ground marks, lets through only the controls it teaches and advances when the park shows the work done.
#include "ui/tutorial/tutorial6_script.h"

#include "animals/animal.h"
#include "animals/sea/sea_mammal.h"
#include "animals/species/amphibious.h"
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "people/human.h"
#include "people/staff/marine_spec.h"
#include "render3d/colour.h"
#include "ui/centre/centre_panels.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "view/modes/tool_draw.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"

#include <cmath>
#include <initializer_list>

namespace {

// Drives a step-by-step lesson through three entry points that switch on the same step number from
// tutorial_state. tutorial6_detect answers 0 to let the mouse input through or 1 to block it,
// tutorial6_draw_before points arrows at the control wanted next, and tutorial6_process tests the
// park and moves on once the step's work is done. They share this one record of baselines, ids and
// flags. A baseline is counted when an earlier step ends and compared in a later one, so the steps
// must run in order. The small functions at the end hand remembered boxes, ids and minimum sizes
// to other code.
Tutorial6State state;

// A screen rectangle, empty when its control is not shown.
struct Area {
    // The default x2 of -1 lies left of x1, so a default Area counts as not shown, while one with
    // x1 equal to x2 still counts as shown.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool shown() const { return x2 >= x1; }
};

// A null button gives an empty area, so the result of a lookup can be passed in without a test.
Area area_of(const Button* b) { return b && b->visible ? Area{b->x1, b->y1, b->x2, b->y2} : Area{}; }
// A bar with a range of 0 has nothing to scroll and is treated as not shown.
Area area_of(const ScrollBar& s) { return s.x1 <= s.x2 && s.range > 0 ? Area{s.x1, s.y1, s.x2, s.y2} : Area{}; }
Area area_of(const Panel& p) { return p.is_open ? Area{p.x1, p.y1, p.x2, p.y2} : Area{}; }

// The shown test comes first, so an empty area can't match the mouse wherever it is.
bool on(const Area& a) { return a.shown() && input.mouse_in(a.x1, a.y1, a.x2, a.y2); }
bool on_any(std::initializer_list<Area> areas) {
    for (const Area& a : areas)
        if (on(a)) return true;
    return false;
}
// An empty area draws nothing, which lets the draw code pass a control without first asking
// whether it is visible.
void point(const Area& a, int32_t mode = 0) {
    if (a.shown()) tutorial_panel.draw_arrows(a.x1, a.y1, a.x2, a.y2, mode);
}

// Input filter answers.
constexpr int32_t pass = 0, block = 1;
// When the wanted control is hidden its area is empty, so this blocks the input everywhere.
int32_t only(const Area& a) { return on(a) ? pass : block; }

// ---- The controls ----

Area animal_button() { return area_of(tutorial_bar_button("AniPanel")); }
Area staff_button() { return area_of(tutorial_bar_button("BStaff")); }
Area bar() { return area_of(bot_menu_bar); }

// The tab strip, always as the adoption panel carries it.
Area side_tab(int face) { return area_of(&adopt_animal_panel.side.buttons[face]); }
Area exhibit_tab() { return side_tab(SideButtons::exhibit_face); }
Area adoption_tab() { return side_tab(SideButtons::adoption_face); }
Area enrichment_tab() { return side_tab(SideButtons::enrichment_face); }

// The exhibit editor.
TerrainEditorPanel& editor() { return terrain_editor; }
// These values serve both as indexes into the editor's tabs and as the values current_tab is
// compared with.
constexpr int terrain_page = 0, fence_page = 2;
bool editor_open() { return editor().is_open; }
bool fence_down() { return editor().current_tab == fence_page; }
bool terrain_down() { return editor().current_tab == terrain_page; }
Area fence_tab() { return area_of(&editor().tabs[fence_page]); }
Area terrain_tab() { return area_of(&editor().tabs[terrain_page]); }
// Fence entry n (1-based) while the strip shows it.
Area fence_row(int n) {
    // Both ends are inclusive. A row scrolled out of the strip gives an empty area, so it neither
    // accepts the mouse nor gets an arrow until the player scrolls it back.
    if (n < editor().strip_first || n > editor().page_end()) return {};
    return area_of(editor().strip_entry(n));
}
// Let through next to the fence rows, because the wanted row may have to be scrolled into sight
// first.
Area fence_bar() { return area_of(editor().bars[TerrainEditorPanel::strip_bar]); }
Area editor_button(TerrainEditorPanel::ButtonId id) { return area_of(&editor().buttons[id]); }
Area door_button() { return editor_button(TerrainEditorPanel::gate_button); }
Area delete_button() { return editor_button(TerrainEditorPanel::removal_button); }
// Here 0 selects the size bar and any other value the smooth bar.
Area slider(int k) {
    return area_of(editor().bars[k == 0 ? TerrainEditorPanel::size_bar : TerrainEditorPanel::smooth_bar]);
}
Area editor_area() { return area_of(editor()); }

// The adoption panel.
bool adoption_open() { return adopt_animal_panel.is_open; }
// Needs both the adoption panel and its list page to be open.
Area list_page() { return adoption_open() ? area_of(adopt_animal_panel.list) : Area{}; }
bool on_second_list_tab() { return adopt_animal_panel.list.tab == 1; }
Area list_tab(int k) { return area_of(&adopt_animal_panel.list.tab_buttons[k]); }
// The first candidate row of that subspecies, while shown.
Area subspecies_row(int subspecies) {
    const AdoptListPage& list = adopt_animal_panel.list;
    for (size_t i = 0; i < list.candidates.size(); ++i) {
        // A candidate without a model record is skipped like one of another subspecies.
        const SpeciesModelInfo* m = model_species_res.get(AdoptListPage::row_model(list.candidates[i]));
        if (!m || m->subspecies != subspecies) continue;
        // Rows count from 1 while the vector counts from 0. With first_row 4, index 2 is row 3 and
        // hidden, and index 3 is row 4 and the first one shown.
        const int row = int(i) + 1;
        // The first match decides: if it is scrolled out the answer is empty, and later candidates
        // aren't tried.
        if (row < list.first_row || row >= list.first_row + AdoptListPage::visible_candidates) return {};
        return area_of(&list.candidates[i]);
    }
    return {};
}
Area adoption_area() { return area_of(adopt_animal_panel); }

// The animal panel.
bool animal_open() { return animal_panel.is_open; }
bool animal_page() { return animal_open() && animal_panel.page == AnimalPanel::animal_page; }
int info_page() { return animal_panel.info_tab; }
// Takes the first visible button of the three, in the order listed. The steps use it to lead the
// player from one information page to the next until the wanted one is up.
Area page_button() {
    for (auto id : {AnimalPanel::properties_button, AnimalPanel::attributes_button, AnimalPanel::preferences_button})
        if (animal_panel.buttons[id].visible) return area_of(&animal_panel.buttons[id]);
    return {};
}
Area remove_button() { return area_of(&animal_panel.buttons[AnimalPanel::sell_button]); }
// The rectangles below are fixed pixels measured from this base. On a display 1024 or more wide,
// preferences_a runs from y 582 to 672, on a narrower one from 414 to 504. They count as shown at
// all times, so callers first check that the animal page is open on the right tab.
int32_t layout_base() { return current_display.width >= 1024 ? 560 : 392; }
Area preferences_a() { return {445, layout_base() + 22, 604, layout_base() + 112}; }
Area preferences_b() { return {619, layout_base() + 22, 789, layout_base() + 112}; }
Area attributes_row() { return {440, layout_base() + 95, 596, layout_base() + 113}; }
Area animal_area() { return area_of(animal_panel); }

// The enrichment shop.
AnimalEnrichmentPanel& shop() { return animal_enrichment_panel; }
bool shop_open() { return shop().is_open; }
bool shop_on(int tab) { return shop_open() && shop().tab == tab; }
Area shop_tab(int tab) { return area_of(&shop().tabs[tab]); }
Area flora_button() { return shop_tab(AnimalEnrichmentPanel::flora_tab); }
Area rock_button() { return shop_tab(AnimalEnrichmentPanel::rock_tab); }
Area humid_button() { return shop_tab(AnimalEnrichmentPanel::enhancement_tab); }
Area shop_bar() { return area_of(shop().strip_bar); }
Area shop_area() { return area_of(shop()); }
int first_shown() { return shop().strip.first; }
int last_shown() { return shop().strip.last_shown(shop().visible_entries()); }
// Entries count from 1. Path entries are turned away before their record is read, and an entry
// without item information matches no type.
bool entry_of_type(int i, uint16_t type) {
    if (i < 1 || i > shop().strip.count()) return false;
    const Button& b = shop().strip.entry(i);
    if (EntryStrip::is_path(b)) return false;
    const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(b));
    return info && info->item_type == type;
}
// The last shown entry of that item type (searching back from the last shown), 0 for none.
int last_entry_of(uint16_t type) {
    for (int i = last_shown(); i >= first_shown(); --i)
        if (entry_of_type(i, type)) return i;
    return 0;
}
// Index 0 is the "none" of last_entry_of and becomes an empty area.
Area entry(int i) { return i ? area_of(&shop().strip.entry(i)) : Area{}; }
// Accepts the mouse over any shown entry of the type, whereas last_entry_of picks the single one
// that an arrow points at.
bool on_entry_of(uint16_t type) {
    for (int i = first_shown(); i <= last_shown(); ++i)
        if (entry_of_type(i, type) && on(entry(i))) return true;
    return false;
}

// The staff window.
bool staff_open() { return staff_panel.is_open; }
bool on_hire_page() { return staff_panel.tab == StaffPanel::hire_tab; }
Area hire_tab() { return area_of(&staff_panel.hire_tab_button); }
// The left edge is fixed at 423 and the other sides come from the wheel zone of the hire list.
// Nothing here tests for visibility, so callers check that the staff window is open on its hire
// page.
Area hire_area() {
    const ScrollBar& s = staff_panel.hire_scroll;
    return {423, s.wheel_y1, s.wheel_x2, s.wheel_y2};
}
Area staff_area() { return area_of(staff_panel); }

// The park view passes the input in one of the modes, not over the areas.
bool view_pass(std::initializer_list<int> modes, std::initializer_list<Area> not_over) {
    // Both conditions must hold: the view is in one of the listed modes and the mouse is off the
    // listed areas. Areas of closed panels are empty and so hold nothing back.
    bool in_mode = false;
    for (int m : modes) in_mode = in_mode || zoo_view.current_mode() == m;
    return in_mode && !on_any(not_over);
}

// ---- The park ----

ZooGrid* zoo() { return grid_of(zoo_view.current_zoo()); }
const ZooCell* cell(int x, int z) {
    ZooGrid* z0 = zoo();
    return z0 ? z0->cell(x, z) : nullptr;
}
// Returns 0 both for a cell without a tank and for a missing cell, so an id must be known to be
// non-zero before it is compared with this result.
uint16_t tank_of(int x, int z) {
    const ZooCell* c = cell(x, z);
    return c ? c->tank_id() : 0;
}
uint16_t cage_of(int x, int z) {
    const ZooCell* c = cell(x, z);
    return c ? c->cage_id() : 0;
}
// Id 0 stands for no tank and is turned away before the lookup.
Tank* tank(uint16_t id) {
    ZooGrid* z = zoo();
    return z && id ? z->tanks.get(id) : nullptr;
}
// Both corners are inclusive, so {68, 104, 89, 125} is 22 by 22 cells. Any tank id counts; the
// cells need not belong to the same tank.
bool all_tank_cells(const CellRect& r) {
    for (int z = r.z1; z <= r.z2; ++z)
        for (int x = r.x1; x <= r.x2; ++x)
            if (!tank_of(x, z)) return false;
    return true;
}
bool any_tank_cell(const CellRect& r) {
    for (int z = r.z1; z <= r.z2; ++z)
        for (int x = r.x1; x <= r.x2; ++x)
            if (tank_of(x, z)) return true;
    return false;
}

enum class Kind { sawfish, orca, sea_lion };
// The cast of a null pointer yields null, so the counting loops can pass an animal that wasn't
// found and get false.
bool is(const UAnimal* a, Kind k) {
    switch (k) {
    case Kind::sawfish: return dynamic_cast<const USawfish*>(a) != nullptr;
    case Kind::orca: return dynamic_cast<const UOrca*>(a) != nullptr;
    default: return dynamic_cast<const USeaLion*>(a) != nullptr;
    }
}
// Animals of the kind in the park, or in the tank (a tank that is gone holds none).
int16_t count(Kind k) {
    // The park lists are read from entry count down to 1, as entries are numbered from 1.
    ZooGrid* z = zoo();
    if (!z) return 0;
    int16_t n = 0;
    for (int16_t i = int16_t(z->list(list_animals).count); i >= 1; --i)
        if (is(z->animal(i), k)) ++n;
    return n;
}
int16_t count_in(Kind k, uint16_t tank_id) {
    Tank* t = tank(tank_id);
    if (!t) return 0;
    int16_t n = 0;
    for (int32_t i = t->lists[Tank::list_animals].count; i >= 1; --i)
        if (is(t->animal(i), k)) ++n;
    return n;
}
int16_t cage_count(const ZooGrid& z) {
    int16_t n = 0;
    // Slots may be empty, so an id adds to the count only when it still leads to a cage.
    for (int32_t id = 1; id <= z.cages.slot_count(); ++id)
        if (z.cages.get(id)) ++n;
    return n;
}
int16_t marine_specialists() {
    ZooGrid* z = zoo();
    if (!z) return 0;
    int16_t n = 0;
    for (int16_t i = int16_t(z->list(list_staff).count); i >= 1; --i)
        if (const UStaff* s = z->staff_member(i); s && s->is_marine_specialist()) ++n;
    return n;
}
uint16_t item_type(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}
// Items of the type whose first footprint cell lies in the tank (0: anywhere in the park).
int16_t items_in(uint16_t type, uint16_t tank_id, bool anywhere = false) {
    ZooGrid* z = zoo();
    // A tank id of 0 alone gives 0. Without this test, items standing outside every tank would
    // match, since tank_of also answers 0 there. Counting the whole park needs the anywhere flag.
    if (!z || (!anywhere && !tank_id)) return 0;
    int16_t n = 0;
    for (int32_t k = z->item_count(1); k >= 1; --k) {
        const Item* it = z->item(k, 1);
        if (!it || item_type(*it) != type) continue;
        // The item's y is its second ground coordinate and is used as the cell's z.
        if (anywhere || tank_of(it->x, it->y) == tank_id) ++n;
    }
    return n;
}
// Over the stairs, the footprint columns that reach the tank.
int16_t touching(uint16_t tank_id) {
    ZooGrid* z = zoo();
    if (!z || !tank_id) return 0;
    int16_t n = 0;
    for (int32_t k = z->item_count(1); k >= 1; --k) {
        const Item* it = z->item(k, 1);
        // Only stairs are counted, and the result is a number of columns rather than of stairs:
        // one stair with two columns reaching the tank adds 2.
        if (!it || item_type(*it) != tutorial6_stair) continue;
        for (int x = it->x; x <= it->x2; ++x)
            for (int zz = it->y; zz <= it->y2; ++zz)
                if (tank_of(x, zz) == tank_id) {
                    ++n;
                    // Leaves the inner loop only, so a column with several cells in the tank
                    // counts once.
                    break;
                }
    }
    return n;
}
// The remembered animal's tank, 0 when the animal or its tank is gone.
uint16_t animal_tank() {
    // The cast gives null when the id no longer leads to an animal, so the remembered id can be
    // used without knowing whether the animal is still there.
    const UAnimal* a = dynamic_cast<const UAnimal*>(unit_array.get(state.animal));
    if (!a || !state.animal) return 0;
    const Tank* t = a->get_tank(-1, -1);
    return t ? t->id : 0;
}
void set_tank_box(const Tank& t) {
    // The order is x1, x2, z1, z2, not that of CellRect. tutorial6_marks and tutorial6_target rely
    // on it when they read the box back.
    state.tank_box[0] = t.x1, state.tank_box[1] = t.x2, state.tank_box[2] = t.z1, state.tank_box[3] = t.z2;
}

// Corners' editable bit over the rectangle of corners (inclusive), clipped to the park's cells.
void set_editable(int x1, int z1, int x2, int z2, bool on) {
    if (ZooGrid* z = zoo()) Tutorial::set_corners_editable(*z, on, {x1, z1, x2, z2});
}
// The bound of 32768 leans on the clipping to take in the whole park.
void lock_all() { set_editable(0, 0, 1 << 15, 1 << 15, false); }
void unlock_all() { set_editable(0, 0, 1 << 15, 1 << 15, true); }
// Locks every corner outside the rectangle.
void lock_outside(int x1, int z1, int x2, int z2) {
    if (ZooGrid* z = zoo()) Tutorial::lock_corners_outside(*z, {x1, z1, x2, z2});
}

bool level_cell(int x, int z) {
    const ZooGrid* zz = zoo();
    // A rectangle of one cell, so the lowest and highest corner heights agree only when that cell
    // is flat.
    const CellRect r{x, z, x, z};
    return zz && zz->min_corner_height(r) == zz->max_corner_height(r);
}
bool water_cell(int x, int z) {
    const ZooCell* c = cell(x, z);
    // Of the two bits masked by 0x18, 0x10 must be set and 0x08 clear; a cell with both set isn't
    // accepted.
    return c && (c->words[1] & 0x18) == 0x10;
}
// A level water cell in the cage's box.
bool level_water(const Cage& c) {
    // The loops stop one short of x2 and z2 so that the neighbours at +1 stay inside the box. With
    // x from 68 to 99, the last x tried is 98.
    for (int x = c.x1; x < c.x2; ++x)
        for (int z = c.z1; z < c.z2; ++z)
            if (water_cell(x, z) && level_cell(x, z) && level_cell(x + 1, z) && level_cell(x, z + 1) &&
                level_cell(x + 1, z + 1))
                return true;
    return false;
}

// Takes world units, 32 to a cell: (2688, 3840) is cell (84, 120).
void look(float x, float z) { zoo_view.look_at(x, z, false); }
// Called as steps end so that the view mode used for one task isn't carried into the next.
void default_mode() { zoo_view.set_mode(0, 1); }
void next() { tutorial_state.next_step(); }

void ground(int x1, int z1, int x2, int z2) {
    Colour red{255, 0, 0, 128};
    // The cell bounds are inclusive, hence the +1 on the far side. Cells 68 to 89 by 104 to 125
    // become world x 2176 to 2880 and z 3328 to 4032.
    ToolDraw(zoo_view.park_scene(), zoo())
        .draw_ground_quad(float(x1 * 32), float(z1 * 32), float((x2 + 1) * 32), float((z2 + 1) * 32), red, nullptr, 0,
                          0, 0, 0);
}

// The exhibit tab's chain when the editor is closed: that panel open → the exhibit tab; else the animal
// button.
Area to_exhibit(bool panel_open) { return panel_open ? exhibit_tab() : animal_button(); }
// Leaves out the exhibit editor, because this is asked once the editor is known to be closed.
bool any_animal_panel() { return adoption_open() || shop_open() || animal_open(); }

// ---- The steps' filters ----

// The editor's fence page with a target there (steps 1, 3, 17, 20).
int32_t fence_page_filter(const Area& target, int mode, bool closed_chain_open) {
    // Leads in stages: with the editor closed, the button or tab that leads to it; on another
    // page, the fence tab; on the fence page, the target, the scroll bar and the view in the given
    // mode.
    if (editor_open()) {
        if (!fence_down()) return only(fence_tab());
        if (on(target) || on(fence_bar())) return pass;
        return view_pass({mode}, {bar(), editor_area()}) ? pass : block;
    }
    return only(to_exhibit(closed_chain_open));
}

// Adoption of a subspecies (steps 2, 15, 17).
int32_t adoption_filter(int subspecies) {
    if (adoption_open()) {
        // The wanted row is looked for on the first list tab, so while the second is up the way
        // back to the first is the only thing let through.
        if (on_second_list_tab()) return only(list_tab(0));
        if (on(subspecies_row(subspecies)) || on(list_page())) return pass;
        return view_pass({16}, {bar(), list_page()}) ? pass : block;
    }
    // If one of these panels is open, its side tabs lead to the adoption panel; otherwise the
    // player starts from the animal button.
    return only(editor_open() || shop_open() || animal_open() ? adoption_tab() : animal_button());
}

// A shop tab with a target: the tab up → only it; down → the target entries, the bar and the view.
int32_t shop_filter(int tab, const Area& tab_button, uint16_t type, bool last_only) {
    if (shop_open()) {
        if (shop().tab != tab) return only(tab_button);
        // With last_only set, just the entry that carries the arrow is accepted; without it, any
        // shown entry of the type will do.
        if (last_only ? on(entry(last_entry_of(type))) : on_entry_of(type)) return pass;
        if (on(shop_bar())) return pass;
        return view_pass({0, 10}, {shop_area(), bar()}) ? pass : block;
    }
    return only(adoption_open() || editor_open() ? enrichment_tab() : animal_button());
}

// ---- The steps' pointers ----

void point_fence(const Area& down_target, bool closed_chain_open) {
    // Follows the same stages as fence_page_filter. The two must stay in step, or an arrow would
    // point at a control whose input is blocked.
    if (editor_open()) point(fence_down() ? down_target : fence_tab());
    else point(to_exhibit(closed_chain_open));
}
void point_adoption(int subspecies) {
    // The counterpart of adoption_filter, with the same choice of panel, list tab and row.
    if (adoption_open()) point(on_second_list_tab() ? list_tab(0) : subspecies_row(subspecies));
    else point(editor_open() || shop_open() || animal_open() ? adoption_tab() : animal_button());
}
void point_shop(int tab, const Area& tab_button, const Area& down_target) {
    // The counterpart of shop_filter; down_target is used once the wanted tab is up.
    if (shop_open()) point(shop().tab != tab ? tab_button : down_target);
    else point(adoption_open() || editor_open() ? enrichment_tab() : animal_button());
}

// Step 9's block of reef entries with its upper and lower arrows.
void point_reef_block() {
    const int p = last_entry_of(tutorial6_reef);
    if (!p) return;
    // If the entry three places back is also a shown reef, the block has four entries, otherwise
    // two are tried. With the last reef at 8 and the strip starting at 5, the block is 5 to 8.
    const int first = entry_of_type(p - 3, tutorial6_reef) && p - 3 >= first_shown() ? p - 3 : p - 1;
    // If the pair would begin before the strip, the block shrinks to the last entry: with p and
    // the first shown entry both 8, the candidate 7 gives way to 8.
    const Area a = entry(first >= first_shown() ? first : p), b = entry(p);
    // Using y1 twice makes a flat rectangle along the block's upper edge; the next call does the
    // same with y2 along the lower edge.
    tutorial_panel.draw_arrows(a.x1, a.y1, b.x2, a.y1, 1);
    tutorial_panel.draw_arrows(a.x1, b.y2, b.x2, b.y2, 2);
}

// The step-20 stairs that reach the third tank: each find moves the lesson to the sick sawfish.
bool stair_reaches_new_tank() {
    ZooGrid* z = zoo();
    // Until step 20 has found the new tank its id is 0, which must not be compared with cells that
    // have no tank.
    if (!z || !state.third_tank) return false;
    bool found = false;
    for (int32_t k = z->item_count(1); k >= 1; --k) {
        const Item* it = z->item(k, 1);
        if (!it || item_type(*it) != tutorial6_stair) continue;
        for (int x = it->x; x <= it->x2; ++x)
            for (int zz = it->y; zz <= it->y2; ++zz) {
                if (tank_of(x, zz) != state.third_tank) continue;
                found = true;
                // Step 22 counts from here, so sawfish already in the new tank don't complete it.
                state.sawfish_base = count_in(Kind::sawfish, state.third_tank);
                default_mode();
                // The second tank is found through a fixed cell, the same one the camera is moved
                // to when step 21 ends (world 5664, 5056).
                state.second_tank = tank_of(177, 158);
                if (Tank* t = tank(state.second_tank))
                    for (int32_t i = t->lists[Tank::list_animals].count; i >= 1; --i)
                        if (const UAnimal* a = t->animal(i); a && is(a, Kind::sawfish)) {
                            // The search runs from the end of the tank's list, so this is its last
                            // sawfish. If there is none, the id keeps its earlier value and
                            // sawfish_well will answer false while that is 0.
                            state.sawfish = uint16_t(a->id);
                            break;
                        }
                editor().close();
                // Leaves only the inner loop. Another column or stair that reaches the tank
                // repeats these assignments with the same values.
                break;
            }
    }
    return found;
}

// The chosen specialist, while it is still a marine specialist of the park.
Unit* specialist() {
    if (!state.specialist) return nullptr;
    // Looked up afresh on each call, since the id may have stopped naming a marine specialist in
    // the meantime.
    Unit* u = dynamic_cast<Unit*>(unit_array.get(state.specialist));
    return u && u->is_marine_specialist() ? u : nullptr;
}

// Step 23's camera on the walking specialist; it stops following at the new tank.
void follow_specialist() {
    const Unit* u = specialist();
    if (!u) return;
    // Steps back 16 units, half a cell, for each cell of the unit's size, then cuts down to a
    // whole cell. With x 4848 and size 1, 4832 / 32 gives cell 151.
    const int cx = int(std::trunc((u->x - 16.0f * u->size) / 32.0f));
    const int cz = int(std::trunc((u->z - 16.0f * u->size) / 32.0f));
    zoo_view.look_at(float(cx * 32), float(cz * 32), true);
    // This is the new tank's area, 148 to 195 by 84 to 123, widened by three cells on each side,
    // so arrival is noted before the specialist is inside.
    if (cx >= 145 && cx <= 198 && cz >= 81 && cz <= 126) {
        zoo_view.follow_unit(0, 800.0f, 0.376f);
        // Ends the first half of step 23: tutorial6_process stops moving the camera and
        // tutorial6_detect begins to let input through.
        state.arrived = 1;
    }
}

// The sawfish to be cured is excellent or good again.
bool sawfish_well() {
    const UAnimal* a = dynamic_cast<const UAnimal*>(unit_array.get(state.sawfish));
    // A lost id or one that now names something else gives false, so step 23 goes on waiting.
    if (!state.sawfish || !a || !is(a, Kind::sawfish)) return false;
    return a->health_state() == 1 || a->health_state() == 2;
}

} // namespace

Tutorial6State& tutorial6_state() { return state; }

// Assigning a fresh record clears ids, baselines and flags together, so a field added to the state
// is reset here without further work.
void tutorial6_end() { state = Tutorial6State(); }

// The menu and the open preference note are tested before the step, so they stay usable even in
// steps that block everything else. Each case then answers for the panel that is open now, so the
// player is led back if a panel is closed halfway.
int32_t tutorial6_detect() {
    if (tutorial_mouse_over_menu()) return pass;
    if (note_preference_panel.is_open && on(area_of(note_preference_panel))) return pass;
    const int step = tutorial_state.get_step();
    if (step == 13 || step == 17) tutorial_hide_next();
    switch (step) {
    case 0: return only(adoption_open() || shop_open() ? exhibit_tab() : animal_button());
    case 1:
        if (editor_open() && !fence_down()) {
            if (on(fence_tab())) return pass;
            // On another editor page this step is looser than fence_page_filter: apart from the
            // fence tab, the editor and the bottom bar are blocked while the rest of the screen
            // passes.
            return on_any({editor_area(), bar()}) ? block : pass;
        }
        return fence_page_filter(fence_row(9), 14, any_animal_panel());
    // The adopted subspecies must match the kind counted in tutorial6_process: 54 goes with
    // sawfish here, 25 with orcas in step 13 and 56 with sea lions in steps 15 and 17.
    case 2: return adoption_filter(54);
    case 3: return fence_page_filter(fence_row(9), 14, adoption_open());
    case 4:
        if (editor_open()) {
            if (!fence_down()) return only(fence_tab());
            if (on(delete_button())) return pass;
            return view_pass({11}, {bar(), editor_area()}) ? pass : block;
        }
        if (adoption_open()) return only(exhibit_tab());
        // While the popup is open, input passes over it alone. This is reached when both the
        // editor and the adoption panel are closed.
        if (popup_box.is_open) return only(area_of(popup_box));
        return only(animal_button());
    case 5:
        // Once the preferences page is up there is nothing left to click; tutorial6_process sees
        // that page and ends the step.
        if (animal_page()) return info_page() == AnimalPanel::preferences_tab ? block : only(page_button());
        return view_pass({0}, {list_page(), bar()}) ? pass : block;
    case 6:
        if (animal_page()) {
            if (on(info_page() == AnimalPanel::preferences_tab ? preferences_a() : page_button())) return pass;
        } else if (shop_on(AnimalEnrichmentPanel::rock_tab) && on_entry_of(tutorial6_rock)) {
            return pass;
        }
        // A miss on the targets above doesn't block at once but falls through to here, so the view
        // stays usable in modes 0 and 10 with the animal page or shop open.
        return view_pass({0, 10}, {list_page(), adoption_area(), bar()}) ? pass : block;
    case 7:
        if (animal_page()) return only(info_page() == AnimalPanel::preferences_tab ? preferences_a() : page_button());
        if (adoption_open() || editor_open()) return only(enrichment_tab());
        if (shop_open()) {
            // On the flora tab the plant entries pass. On any other tab the flora button passes,
            // and on the rock tab the rock entries do too.
            if (shop().tab == AnimalEnrichmentPanel::flora_tab) {
                if (on_entry_of(tutorial6_plant)) return pass;
            } else if ((shop().tab == AnimalEnrichmentPanel::rock_tab && on_entry_of(tutorial6_rock)) ||
                       on(flora_button())) {
                return pass;
            }
            return view_pass({0, 10}, {list_page(), adoption_area(), bar()}) ? pass : block;
        }
        return only(animal_button());
    case 8:
        // Opening the rock tab is the whole task, so everything is blocked once it is up.
        if (shop_open()) return shop().tab == AnimalEnrichmentPanel::rock_tab ? block : only(rock_button());
        return only(adoption_open() || editor_open() ? enrichment_tab() : animal_button());
    case 9: return shop_filter(AnimalEnrichmentPanel::rock_tab, rock_button(), tutorial6_reef, false);
    case 10:
    case 19:
        // Step 19 differs from step 10 while the shop is closed and the adoption panel or editor
        // is open: besides the enrichment tab, everything off the editor and the bottom bar
        // passes.
        if (step == 19 && !shop_open() && (adoption_open() || editor_open())) {
            if (on(enrichment_tab())) return pass;
            return on_any({editor_area(), bar()}) ? block : pass;
        }
        return shop_filter(AnimalEnrichmentPanel::enhancement_tab, humid_button(), tutorial6_filter, true);
    case 11:
        if (!staff_open()) return only(staff_button());
        if (!on_hire_page()) return only(hire_tab());
        if (on(hire_area())) return pass;
        return view_pass({18}, {bar(), staff_area()}) ? pass : block;
    case 12:
        if (editor_open()) {
            if (!fence_down()) return only(fence_tab());
            if (on(door_button())) return pass;
            return view_pass({10}, {bar(), editor_area()}) ? pass : block;
        }
        return only(to_exhibit(any_animal_panel()));
    case 13: {
        if (adoption_open()) {
            if (on_second_list_tab()) {
                if (on(list_tab(0))) return pass;
            } else if (on(subspecies_row(25)) || on(list_page()) ||
                       (zoo_view.current_mode() == 16 && !on_any({bar(), editor_area()}))) {
                return pass;
            }
        } else if (on(animal_open() || editor_open() || shop_open() ? adoption_tab() : animal_button())) {
            return pass;
        }
        // In mode 12 the input passes wherever the mouse is, even over panels that would otherwise
        // block it.
        if (zoo_view.current_mode() == 12) return pass;
        return view_pass({0}, {list_page(), adoption_area(), bar()}) ? pass : block;
    }
    case 14:
        if (animal_open() && on(remove_button())) return pass;
        return view_pass({0}, {list_page(), adoption_area(), bar()}) ? pass : block;
    case 15: return adoption_filter(56);
    case 16:
        // The step has two halves. Until tutorial6_process has seen the preferences page the
        // player is led there; after that the editor's terrain tools open up.
        if (state.preferences_seen) {
            if (editor_open()) {
                if (!terrain_down()) return only(terrain_tab());
                if (on_any({editor_button(TerrainEditorPanel::raise_tool), editor_button(TerrainEditorPanel::snap_tool),
                            slider(0), slider(1)}))
                    return pass;
                return view_pass({1, 2, 4, 6}, {bar(), editor_area()}) ? pass : block;
            }
            if (animal_open()) {
                if (on(exhibit_tab())) return pass;
                return animal_page() && info_page() == AnimalPanel::preferences_tab ? only(preferences_b()) : block;
            }
            return only(adoption_open() || shop_open() ? exhibit_tab() : animal_button());
        }
        if (animal_open() && info_page() != AnimalPanel::preferences_tab && on(page_button())) return pass;
        return view_pass({0}, {bar()}) ? pass : block;
    case 17:
        // Has two halves as well: first the fence for the new cage, then, once tutorial6_process
        // sets the flag, adopting a sea lion.
        if (state.flags & tutorial6_new_cage) return adoption_filter(56);
        if (editor_open()) {
            if (!fence_down()) return only(fence_tab());
            if (on(fence_row(7)) || on(fence_bar())) return pass;
            return view_pass({13}, {bar(), editor_area()}) ? pass : block;
        }
        return only(to_exhibit(any_animal_panel()));
    case 18:
        if (editor_open()) {
            if (!terrain_down()) return only(terrain_tab());
            if (on_any({editor_button(TerrainEditorPanel::salt_tool), editor_button(TerrainEditorPanel::lower_tool),
                        editor_button(TerrainEditorPanel::snap_tool), slider(0), slider(1)}))
                return pass;
            return view_pass({0, 1, 2, 4, 6, 30}, {bar(), editor_area()}) ? pass : block;
        }
        return only(adoption_open() || shop_open() ? exhibit_tab() : animal_button());
    case 20:
        // Building the tank comes first; with the flag set, the target changes from fence row 16
        // to the gate button.
        if (state.flags & tutorial6_new_tank) {
            if (editor_open()) {
                if (!fence_down()) {
                    if (on(fence_tab())) return pass;
                    return on_any({editor_area(), bar()}) ? block : pass;
                }
                if (on(door_button())) return pass;
                return view_pass({0, 10}, {bar(), editor_area()}) ? pass : block;
            }
            return only(to_exhibit(any_animal_panel()));
        }
        return fence_page_filter(fence_row(16), 14, any_animal_panel());
    case 21:
    // Both steps end on the next button alone, so no park or panel control is let through for
    // them.
    case 25: return block;
    case 22:
        if (animal_page() && info_page() != AnimalPanel::attributes_tab && on(page_button())) return pass;
        return view_pass({0, 12}, {bar(), animal_area()}) ? pass : block;
    case 23:
        // Until the specialist arrives the camera is being moved by follow_specialist, and input
        // that could disturb it is held back.
        if (!state.arrived) return block;
        if (animal_page()) return info_page() == AnimalPanel::attributes_tab ? block : only(page_button());
        return view_pass({0}, {list_page(), bar()}) ? pass : block;
    case 24: return pass;
    // Steps past the last scripted one are left free, while an unexpected number below that is
    // blocked.
    default: return step > 25 ? pass : block;
    }
}

// In each case a return keeps the current step to be tested again on a later call, while a break
// runs on to next() at the bottom. Work placed before a break therefore runs once, as preparation
// for the step that follows.
void tutorial6_process() {
    ZooGrid* z = zoo();
    if (!z) return;
    const int step = tutorial_state.get_step();
    switch (step) {
    case 0:
        if (!editor_open()) return;
        // The reset must come before the assignments below, or it would wipe the minimum sizes; it
        // also drops what an earlier run left behind.
        state = Tutorial6State();
        look(2688, 3840);
        // Ground corners stay locked from here until step 5 ends, so the land can't be reshaped
        // while the first tank is built.
        lock_all();
        // The span between the corners of the marked area, 89 - 68 and 125 - 104, which is one
        // less than its 22 cells.
        state.min_tank_width = state.min_tank_depth = 21;
        break;
    case 1:
        if (!all_tank_cells({68, 104, 89, 125})) return;
        default_mode();
        state.sawfish_base = count(Kind::sawfish);
        // The far corner of the marked area is known to be tank at this point, so the id can't be
        // 0.
        state.first_tank = tank_of(89, 125);
        break;
    case 2:
        if (count(Kind::sawfish) - state.sawfish_base < 1) return;
        default_mode();
        break;
    case 3: {
        const uint16_t first = tank_of(70, 110);
        for (int x = 68; x <= 99 && first && !state.tank_extended; ++x)
            for (int zz = 104; zz <= 135; ++zz)
                if ((x > 89 || zz > 125) && tank_of(x, zz) == first) {
                    // Stays set once a cell beyond the first area, such as (90, 104), belongs to
                    // the same tank as cell (70, 110). It also ends the outer loop, as the break
                    // leaves just the inner one.
                    state.tank_extended = 1;
                    break;
                }
        // Filling the full 32 by 32 cells ends the step at once; a partial extension needs the
        // next button as well.
        if (!all_tank_cells({68, 104, 99, 135}) && !(state.tank_extended && tutorial_next_pressed(0))) return;
        default_mode();
        break;
    }
    case 4:
        // The whole area must be free of tank cells before the step ends. While the popup is up,
        // the view is put back in its default mode.
        if (any_tank_cell({68, 104, 99, 135})) {
            if (popup_box.is_open) default_mode();
            return;
        }
        // The view mode is reset by code here, so the button is released by hand as well.
        editor().buttons[TerrainEditorPanel::removal_button].pressed = 0;
        default_mode();
        editor().close();
        look(3744, 6624);
        break;
    case 5: {
        if (!animal_page() || info_page() != AnimalPanel::preferences_tab) return;
        state.animal = uint16_t(animal_panel.selected_animal);
        const uint16_t t = animal_tank();
        // From here on the first tank means the one holding the chosen animal; the tank built in
        // step 1 was removed in step 4.
        state.first_tank = t;
        if (const Tank* tk = tank(t)) set_tank_box(*tk);
        // Rocks that already stand in the tank are taken as the baseline, so step 6 asks for two
        // more.
        state.item_base = items_in(tutorial6_rock, t);
        unlock_all();
        break;
    }
    case 6: {
        if (animal_page() && animal_panel.selected_animal) {
            state.animal = uint16_t(animal_panel.selected_animal);
            // The player may select another animal during this step, and its tank is then taken
            // over with it. If it has no tank, the earlier id is kept.
            if (const uint16_t t = animal_tank()) state.first_tank = t;
        }
        const uint16_t t = animal_tank();
        if (!t || items_in(tutorial6_rock, t) - state.item_base < 2) return;
        break;
    }
    case 7:
    case 9:
        if (!tutorial_next_pressed(0)) return;
        default_mode();
        // Step 10 measures from this, so it is counted here, before its filter can be bought.
        if (step == 9) state.filter_base = items_in(tutorial6_filter, animal_tank());
        break;
    case 8:
        if (!shop_on(AnimalEnrichmentPanel::rock_tab)) return;
        break;
    case 10: {
        const uint16_t t = animal_tank();
        if (!t || items_in(tutorial6_filter, t) - state.filter_base < 1) return;
        default_mode();
        shop().close();
        // Hiring in step 11 is judged as an increase, so specialists the park already has don't
        // complete it.
        state.specialist_base = marine_specialists();
        break;
    }
    case 11:
        if (marine_specialists() - state.specialist_base < 1) return;
        default_mode();
        staff_panel.close();
        // Stairs that already reach the tank are counted now; step 12 ends when at least one
        // further column does.
        state.touching_base = touching(animal_tank());
        break;
    case 12: {
        const uint16_t t = animal_tank();
        if (!t || touching(t) - state.touching_base < 1) return;
        default_mode();
        state.orca_base = count(Kind::orca);
        break;
    }
    case 13:
        if (count(Kind::orca) - state.orca_base < 1) return;
        default_mode();
        break;
    case 14: {
        Tank* t = tank(state.first_tank);
        // The tank must still exist and be empty. If it is gone the step doesn't end, as an absent
        // tank isn't taken for an empty one.
        if (!t || t->lists[Tank::list_animals].count != 0) return;
        state.sea_lion_base = count(Kind::sea_lion);
        break;
    }
    case 15: {
        if (count(Kind::sea_lion) - state.sea_lion_base < 2) return;
        default_mode();
        // The two sliders start step 16 at fixed positions, 3 and 2, whatever the player had set
        // before.
        editor().bars[TerrainEditorPanel::size_bar].set_position(3);
        editor().bars[TerrainEditorPanel::smooth_bar].set_position(2);
        // Confines the digging in step 16 to the tank's own box.
        if (const Tank* t = tank(state.first_tank)) lock_outside(t->x1, t->z1, t->x2, t->z2);
        state.preferences_seen = 0;
        adopt_animal_panel.close();
        break;
    }
    case 16: {
        // The flag is kept once set, so the player can close the page and go to the editor without
        // losing progress.
        if (animal_page() && info_page() == AnimalPanel::preferences_tab) state.preferences_seen = 1;
        if (!state.preferences_seen) return;
        const Tank* t = tank(state.first_tank);
        // A fill of 80 percent or less ends the step, and so does the next button if that level
        // isn't reached.
        if (!(t && t->fill_percent() <= 80.0f) && !tutorial_next_pressed(0)) return;
        default_mode();
        // The lock around the tank has to be lifted first, because the new limits lie elsewhere in
        // the park.
        unlock_all();
        state.cage_base = cage_count(*z);
        lock_outside(68, 64, 100, 100);
        // Together with the line above this leaves a ring two corners wide: x 68 to 69 and 99 to
        // 100, z 64 to 65 and 99 to 100. Those are the corners of the cells where the fence is
        // marked.
        set_editable(70, 66, 98, 98, false);
        state.sea_lion_base = count(Kind::sea_lion);
        state.flags = uint8_t(state.flags & ~tutorial6_new_cage);
        look(2688, 2624);
        break;
    }
    case 17:
        // The flag stays set once a cage has been added, so the adoption half isn't undone by a
        // later count.
        if (cage_count(*z) > state.cage_base) {
            state.flags |= tutorial6_new_cage;
            for (int x = 68; x <= 99; ++x)
                for (int zz = 64; zz <= 99; ++zz)
                    if (const uint16_t c = cage_of(x, zz)) {
                        state.cage = c;
                        // Ends the search in this column only. Later columns go on and overwrite
                        // the id, so the last column with a cage decides.
                        break;
                    }
        }
        // Both halves are needed: the new cage and at least one more sea lion than when step 16
        // ended.
        if (!(state.flags & tutorial6_new_cage) || count(Kind::sea_lion) - state.sea_lion_base < 1) return;
        default_mode();
        lock_all();
        // Frees only the inside of the enclosure. The three outermost corner lines on each side,
        // such as x 68 to 70 and 98 to 100, stay locked so that digging keeps away from the fence.
        set_editable(71, 67, 97, 97, true);
        state.flags = uint8_t(state.flags & ~tutorial6_level_water);
        break;
    case 18: {
        state.cage = cage_of(69, 65);
        // Judged anew on each pass, unlike the cage flag: if the player spoils the level water,
        // the next button is hidden again.
        state.flags = uint8_t(state.flags & ~tutorial6_level_water);
        const Cage* c = state.cage ? z->cages.get(state.cage) : nullptr;
        if (c && level_water(*c)) state.flags |= tutorial6_level_water;
        // The flag can be set only when c was found, so past this line c isn't null and its box
        // can be read.
        if (!(state.flags & tutorial6_level_water) || !tutorial_next_pressed(0)) return;
        // Counted over the whole park, since the filter of step 19 belongs to a cage and not to a
        // tank.
        state.filter_base = items_in(tutorial6_filter, 0, true);
        state.enclosure_box[0] = c->x1, state.enclosure_box[1] = c->x2;
        state.enclosure_box[2] = c->z1, state.enclosure_box[3] = c->z2;
        break;
    }
    case 19:
        if (items_in(tutorial6_filter, 0, true) - state.filter_base < 1 && !tutorial_next_pressed(0)) return;
        default_mode();
        unlock_all();
        shop().close();
        look(5472, 3328);
        state.flags = uint8_t(state.flags & ~tutorial6_new_tank);
        state.third_tank = 0;
        state.sawfish = 0;
        // Again the span between the marked corners, 195 - 148 and 123 - 84, for an area of 48 by
        // 40 cells.
        state.min_tank_width = 47;
        state.min_tank_depth = 39;
        break;
    case 20:
        // Runs before the stair test because that needs the id of the new tank; both can succeed
        // in the same pass.
        if (all_tank_cells({148, 84, 195, 123})) {
            state.flags |= tutorial6_new_tank;
            state.third_tank = tank_of(195, 123);
            if (const Tank* t = tank(state.third_tank)) set_tank_box(*t);
        }
        if (!stair_reaches_new_tank()) return;
        break;
    case 21:
        if (!tutorial_next_pressed(0)) return;
        look(5664, 5056);
        break;
    case 22: {
        // Waits until one more sawfish is in the third tank than was counted when the stairs were
        // found.
        if (!tank(state.third_tank) || count_in(Kind::sawfish, state.third_tank) - state.sawfish_base < 1) return;
        // The last marine specialist of the staff list, kept by its unit id.
        state.specialist = 0;
        for (int16_t i = int16_t(z->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = z->staff_member(i); s && s->is_marine_specialist()) {
                state.specialist = uint16_t(s->id);
                // The cure is started by the script itself, so the player has nothing to order in
                // step 23.
                s->set_task(UMarineSpec::task_cure, 0);
                break;
            }
        default_mode();
        // The game must be running for the specialist to walk and the cure to progress; step 23
        // pauses it again when the sawfish is well.
        game_app.resume_game();
        game_app.set_speed(2, 0);
        state.arrived = 0;
        break;
    }
    case 23:
        if (!state.arrived) {
            follow_specialist();
            return;
        }
        if (!sawfish_well()) return;
        game_app.pause_game();
        // Sets the mark for step 24, which ends when a sawfish has been brought into the second
        // tank.
        state.sawfish_base = count_in(Kind::sawfish, state.second_tank);
        default_mode();
        break;
    case 24:
        if (!tank(state.second_tank) || count_in(Kind::sawfish, state.second_tank) - state.sawfish_base < 1) return;
        animal_panel.close();
        default_mode();
        break;
    default:
        if (!tutorial_next_pressed(0)) return;
        break;
    }
    // Reached only through a break above, that is, with the step's condition met.
    next();
}

void tutorial6_draw_before() {
    // Nothing is drawn while the current step has no record.
    if (!tutorial_state.current_step_record()) return;
    const int step = tutorial_state.get_step();
    switch (step) {
    case 0:
        tutorial_hide_next();
        point(adoption_open() || shop_open() ? exhibit_tab() : animal_button());
        break;
    case 1:
        tutorial_hide_next();
        point_fence(fence_row(9), any_animal_panel());
        ground(68, 104, 89, 125);
        break;
    case 2:
        tutorial_hide_next();
        point_adoption(54);
        break;
    case 3:
        // The next button appears as soon as a partial extension is enough, matching the test in
        // tutorial6_process.
        if (!state.tank_extended) tutorial_hide_next();
        point_fence(fence_row(9), adoption_open());
        // The two rectangles form an L around the tank already built: the strip at z 126 to 135
        // below it and the one at x 90 to 99 beside it, without overlapping.
        ground(68, 126, 89, 135);
        ground(90, 104, 99, 135);
        break;
    case 4:
        tutorial_hide_next();
        point_fence(delete_button(), adoption_open());
        break;
    case 5:
        tutorial_hide_next();
        if (animal_page() && info_page() != AnimalPanel::preferences_tab) point(page_button());
        break;
    case 6:
    case 7:
        // Step 7 ends on the next button, so only step 6 may hide it.
        if (step == 6) tutorial_hide_next();
        if (animal_page()) {
            point(info_page() == AnimalPanel::preferences_tab ? preferences_a() : page_button());
        } else if (step == 7) {
            if (shop_open())
                point(shop().tab == AnimalEnrichmentPanel::flora_tab ? entry(last_entry_of(tutorial6_plant))
                                                                     : flora_button());
            else point(adoption_open() || editor_open() ? enrichment_tab() : animal_button());
        }
        break;
    case 8:
        tutorial_hide_next();
        if (shop_open()) {
            if (shop().tab != AnimalEnrichmentPanel::rock_tab) point(rock_button());
        } else {
            point(adoption_open() || editor_open() ? enrichment_tab() : animal_button());
        }
        break;
    case 9:
        if (shop_on(AnimalEnrichmentPanel::rock_tab)) {
            point_reef_block();
            point(shop_bar());
        } else {
            // The empty target is never drawn, because the case with the rock tab up was handled
            // above.
            point_shop(AnimalEnrichmentPanel::rock_tab, rock_button(), {});
        }
        break;
    case 10:
    case 19:
        // Step 19 accepts the next button in place of a new filter, so the button must stay
        // visible there.
        if (step == 10) tutorial_hide_next();
        point_shop(AnimalEnrichmentPanel::enhancement_tab, humid_button(), entry(last_entry_of(tutorial6_filter)));
        break;
    case 11:
        tutorial_hide_next();
        if (!staff_open()) point(staff_button());
        else point(on_hire_page() ? hire_area() : hire_tab());
        break;
    case 12:
        tutorial_hide_next();
        point_fence(door_button(), any_animal_panel());
        break;
    case 13:
    case 15:
        tutorial_hide_next();
        point_adoption(step == 13 ? 25 : 56);
        break;
    case 14:
        tutorial_hide_next();
        if (animal_open()) point(remove_button());
        break;
    case 16:
        if (!state.preferences_seen) {
            tutorial_hide_next();
            if (animal_open() && info_page() != AnimalPanel::preferences_tab) point(page_button());
        } else if (editor_open()) {
            if (!terrain_down()) {
                point(terrain_tab());
            } else {
                point(editor_button(TerrainEditorPanel::raise_tool));
                point(editor_button(TerrainEditorPanel::snap_tool));
            }
        } else {
            point(to_exhibit(any_animal_panel()));
        }
        break;
    case 17:
        tutorial_hide_next();
        if (state.flags & tutorial6_new_cage) {
            point_adoption(56);
            break;
        }
        point_fence(fence_row(7), any_animal_panel());
        ground(68, 64, 68, 99);
        ground(99, 64, 99, 99);
        // The two rows run from 69 to 98 because the columns above already cover the corner cells,
        // so no cell is marked twice.
        ground(69, 64, 98, 64);
        ground(69, 99, 98, 99);
        break;
    case 18:
        // Visible only while the enclosure holds level water, as tutorial6_process ignores the
        // button otherwise.
        if (!(state.flags & tutorial6_level_water)) tutorial_hide_next();
        if (editor_open()) {
            if (!terrain_down()) {
                point(terrain_tab());
            } else {
                point(editor_button(TerrainEditorPanel::salt_tool));
                point(editor_button(TerrainEditorPanel::lower_tool));
                point(editor_button(TerrainEditorPanel::snap_tool));
            }
        } else {
            point(adoption_open() || shop_open() ? exhibit_tab() : animal_button());
        }
        break;
    case 20:
        tutorial_hide_next();
        if (state.flags & tutorial6_new_tank) {
            point_fence(door_button(), any_animal_panel());
        } else if (editor_open() && fence_down()) {
            const Area row = fence_row(16);
            // If row 16 is scrolled out of the strip, the arrow moves to the scroll bar that
            // brings it back.
            point(row.shown() ? row : fence_bar());
        } else {
            point_fence({}, any_animal_panel());
        }
        ground(148, 84, 195, 123);
        break;
    case 22:
        tutorial_hide_next();
        if (animal_page()) point(info_page() == AnimalPanel::attributes_tab ? attributes_row() : page_button());
        break;
    case 23:
        tutorial_hide_next();
        if (state.arrived && animal_page() && info_page() != AnimalPanel::attributes_tab) point(page_button());
        break;
    case 24: tutorial_hide_next(); break;
    default: break;
    }
}

void tutorial6_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) {
    // The box is stored as x1, x2, z1, z2, so the middle two values change places with respect to
    // the parameters.
    x1 = state.tank_box[0], x2 = state.tank_box[1], z1 = state.tank_box[2], z2 = state.tank_box[3];
    tanks[0] = state.second_tank;
    tanks[1] = state.third_tank;
}

bool tutorial6_target(int which, CellRect& area) {
    const int16_t* b = which == 1 ? state.tank_box : which == 2 ? state.enclosure_box : nullptr;
    // Box 1 is the tank and box 2 the enclosure; any other number gives false. Two zero x values
    // mean that the box hasn't been filled yet, and area is then left as it was.
    if (!b || (b[0] == 0 && b[1] == 0)) return false;
    area = {b[0], b[2], b[1], b[3]};
    return true;
}

void tutorial6_exhibits(int& cage, int& tank_id) {
    // Both start at 0 and a case sets at most one of them. An id whose tank or cage no longer
    // exists is reported as 0.
    cage = tank_id = 0;
    switch (tutorial_state.get_step()) {
    case 2:
    case 13:
    case 15: tank_id = tank(state.first_tank) ? state.first_tank : 0; break;
    case 22: tank_id = tank(state.third_tank) ? state.third_tank : 0; break;
    case 24: tank_id = tank(state.second_tank) ? state.second_tank : 0; break;
    case 17:
        if (ZooGrid* z = zoo(); z && state.cage && z->cages.get(state.cage)) cage = state.cage;
        break;
    default: break;
    }
}

bool tutorial6_min_tank_extent(int& width, int& depth) {
    // A width of 0 means no minimum has been set, as before step 0 has ended, and the outputs are
    // then left untouched.
    if (!state.min_tank_width) return false;
    width = state.min_tank_width;
    depth = state.min_tank_depth;
    return true;
}
