// The fourth tutorial: one kangaroo's page, its exhibit's furnishing, delete and undo, fresh water and the
// consultant. Every step lets through only the controls it teaches (and the world where it places or
// removes); the camera, the box, the options button, the pause menu and the open notes stay usable.
#include "ui/tutorial/tutorial4_script.h"

#include "animals/animal.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo_cell.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

constexpr uint8_t page_moved = 0x01; // set by the animal panel when its page button moves on
constexpr const char* eucalyptus = "FLR_EUCA";
constexpr const char* rock_scrub = "RKSCRUB";
constexpr const char* shelter = "WOODSHEL";

// What this tutorial remembers between steps.
struct Remembered {
    int16_t animal = 0; // the kangaroo's unit id
    int8_t count = 0;   // items of the step's type in its cage when the previous step ended
};
Remembered remembered;

TutorialScriptBlock& block() { return tutorial_panel.script; }

struct Area {
    int32_t x1, y1, x2, y2;
};

bool mouse_on(const Button* b) { return b && b->visible && input.mouse_in(b->x1, b->y1, b->x2, b->y2); }
bool mouse_on(const ScrollBar& s) { return s.visible && input.mouse_in(s.x1, s.y1, s.x2, s.y2); }
bool mouse_on(const Area& a) { return input.mouse_in(a.x1, a.y1, a.x2, a.y2); }
bool mouse_on_panel(const Panel& p, int32_t rise = 0) {
    return p.is_open && input.mouse_in(p.x1, p.y1 - rise, p.x2, p.y2);
}

// The pointers of the frame: gathered by the step, then drawn (at most two).
struct Pointers {
    Area at[2];
    int count = 0;
    void add(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (count < 2) at[count++] = {x1, y1, x2, y2};
    }
};
Pointers pointers;

void arrows_at(const Button* b) {
    if (b && b->visible) pointers.add(b->x1, b->y1, b->x2, b->y2);
}
void arrows_at(const ScrollBar& s) {
    if (s.visible) pointers.add(s.x1, s.y1, s.x2, s.y2);
}
void arrows_at(const Area& a) { pointers.add(a.x1, a.y1, a.x2, a.y2); }

void default_mode() { zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1); }

// ---- The bottom bar ----

Button* animal_button() { return tutorial_bar_button("AniPanel"); }

// The bar's buttons that stay shut while the world is open to a tool.
bool mouse_over_bottom_bar() {
    for (const char* key : {"BStaff", "AniPanel", "BAddViIt", "BUndo", "BPlay", "BSp1", "BSp2", "BSp3", "BSp4"})
        if (mouse_on(tutorial_bar_button(key))) return true;
    return false;
}

// ---- The animal family's header and panels ----

// The header's faces, always read from the adoption panel's copy (the open family panel shows its own copy
// at the same place).
const Button& header(int face) { return adopt_animal_panel.side.buttons[face]; }
bool mouse_on_header(int face) {
    const Button& b = header(face);
    return input.mouse_in(b.x1, b.y1, b.x2, b.y2);
}
void arrows_at_header(int face) {
    const Button& b = header(face);
    pointers.add(b.x1, b.y1, b.x2, b.y2);
}

bool family_open() { return adopt_animal_panel.is_open || terrain_editor.is_open || animal_panel.is_open; }

bool animal_list_shown() { return adopt_animal_panel.list.tab == 1; }

// The adoption page forgets its list of the park's animals: its adoption tab is the current one again.
void forget_animal_list() {
    AdoptListPage& list = adopt_animal_panel.list;
    list.tab = 0;
    list.tab_buttons[0].pressed = 1;
    list.tab_buttons[1].pressed = 0;
}

const Button* list_tab() { return &adopt_animal_panel.list.tab_buttons[1]; }

bool is_kangaroo(UAnimal* a) { return a && a->as_UKangaro(); }

// The first shown row of the park's animals that holds a kangaroo; null when none does.
const Button* kangaroo_row() {
    AdoptListPage& list = adopt_animal_panel.list;
    const int n = int(list.animal_rows.size());
    for (int i = list.first_animal_row; i < list.first_animal_row + AdoptListPage::visible_animal_rows && i < n; ++i) {
        const Button& row = list.animal_rows[size_t(i)];
        if (row.user_value > 0 && is_kangaroo(AdoptListPage::animal_at(row.user_value))) return &row;
    }
    return nullptr;
}

bool animal_page_shown() {
    return animal_panel.is_open && animal_panel.page == AnimalPanel::animal_page && animal_panel.shown_animal();
}

bool on_page(int tab) { return animal_page_shown() && animal_panel.info_tab == tab; }

// The one page button shown: properties, attributes or preferences, by the page (the consultant's page
// shows the one of the page before it).
const Button* page_button() {
    const AnimalPanel& p = animal_panel;
    const int shown = p.info_tab == AnimalPanel::consultant_tab ? p.previous_info_tab : p.info_tab;
    static constexpr AnimalPanel::ButtonId cycle[3] = {AnimalPanel::properties_button, AnimalPanel::attributes_button,
                                                       AnimalPanel::preferences_button};
    return shown >= 0 && shown < 3 ? &p.buttons[cycle[shown]] : nullptr;
}

const Button* panel_button(AnimalPanel::ButtonId id) { return &animal_panel.buttons[id]; }

// The preference page's areas: the two lists and the strip under them.
Area preference_area(int which) {
    const int32_t b = bottom_frame_y() + 24;
    switch (which) {
    case 0: return {445, b + 22, 604, b + 112};
    case 1: return {619, b + 22, 789, b + 112};
    default: return {449, b + 115, 615, b + 143};
    }
}

// The way to the kangaroo's page while no animal page is shown: its row in the adoption panel's list of the
// park's animals, else the bar's animal button. Null when the list shows no kangaroo.
const Button* kangaroo_path() {
    if (adopt_animal_panel.is_open && animal_list_shown()) return kangaroo_row();
    return animal_button();
}

// ---- The enrichment shop ----

enum Category { flora = 1, rock = 2, shelter_category = 4 };

AnimalEnrichmentPanel& shop() { return animal_enrichment_panel; }

int category_tab(Category c) {
    switch (c) {
    case flora: return AnimalEnrichmentPanel::flora_tab;
    case rock: return AnimalEnrichmentPanel::rock_tab;
    default: return AnimalEnrichmentPanel::shelter_tab;
    }
}

bool category_shown(Category c) { return shop().tab == category_tab(c); }

bool mouse_on_shop() { return mouse_on_panel(shop(), BuildPanelPlace::tab_rise); }

bool entry_of_type(const Button& entry, uint16_t type) {
    const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(entry));
    return type && info && info->item_type == type;
}

bool entry_shown(int i) {
    const EntryStrip& s = shop().strip;
    return i >= s.first && i <= s.last_shown(shop().visible_entries());
}

// The last entry of the whole list of the named type, when it is shown; else null.
const Button* last_entry_of(const char* type_name) {
    const uint16_t type = item_res.find_item_type(type_name);
    const EntryStrip& s = shop().strip;
    for (int i = s.count(); i >= 1; --i)
        if (entry_of_type(s.entry(i), type)) return entry_shown(i) ? &s.entry(i) : nullptr;
    return nullptr;
}

// The last shown entry of the named type, else null.
const Button* shown_entry_of(const char* type_name) {
    const uint16_t type = item_res.find_item_type(type_name);
    const EntryStrip& s = shop().strip;
    if (s.count() == 0) return nullptr;
    for (int i = s.last_shown(shop().visible_entries()); i >= s.first && i >= 1; --i)
        if (entry_of_type(s.entry(i), type)) return &s.entry(i);
    return nullptr;
}

bool mouse_on_shown_entry_of(const char* type_name) {
    const uint16_t type = item_res.find_item_type(type_name);
    const EntryStrip& s = shop().strip;
    for (int i = s.first; i >= 1 && i <= s.last_shown(shop().visible_entries()); ++i)
        if (entry_of_type(s.entry(i), type) && mouse_on(&s.entry(i))) return true;
    return false;
}

bool mouse_on_any_shown_entry() {
    const EntryStrip& s = shop().strip;
    for (int i = s.first; i >= 1 && i <= s.last_shown(shop().visible_entries()); ++i)
        if (mouse_on(&s.entry(i))) return true;
    return false;
}

// The way into the shop while it is closed: the header's enrichment face while a family panel is open,
// else the bar's animal button.
bool mouse_on_shop_way() {
    return family_open() ? mouse_on_header(SideButtons::enrichment_face) : mouse_on(animal_button());
}
void arrows_at_shop_way() {
    if (family_open()) arrows_at_header(SideButtons::enrichment_face);
    else arrows_at(animal_button());
}

// The pointer of the furnishing steps: the way into the shop, the category, then the shown entry of the type.
void arrow_at_enrichment(Category c, const char* type_name) {
    if (!shop().is_open) return arrows_at_shop_way();
    if (!category_shown(c)) return arrows_at(&shop().tabs[category_tab(c)]);
    if (shop().strip.count() == 0) return;
    arrows_at(shown_entry_of(type_name));
}

bool placing() { return zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_ITEM; }

// The shop's controls of a furnishing step: its category's button until it is shown, the strip's bar and
// the entries of the type (only the list's last one of it, or every shown one).
bool mouse_on_shop_controls(Category c, const char* type_name, bool every_entry) {
    if (!category_shown(c) && mouse_on(&shop().tabs[category_tab(c)])) return true;
    if (mouse_on(shop().strip_bar)) return true;
    return every_entry ? mouse_on_shown_entry_of(type_name) : mouse_on(last_entry_of(type_name));
}

// Steps 7 to 11's filter. `shop_shut_while_placing`: over the open shop nothing passes while placing;
// `world_while_shut`: with the shop closed the world passes while placing.
bool furnishing_passes(Category c, const char* type_name, bool every_entry, bool shop_shut_while_placing,
                       bool world_while_shut) {
    if (!shop().is_open) {
        if (mouse_on_shop_way()) return true;
        return world_while_shut && placing() && !mouse_over_bottom_bar();
    }
    if (mouse_on_shop()) {
        if (placing() && shop_shut_while_placing) return false;
        return mouse_on_shop_controls(c, type_name, every_entry);
    }
    return placing() && !mouse_over_bottom_bar();
}

// ---- The animal and its cage ----

UAnimal* remembered_kangaroo() {
    Unit* u = remembered.animal > 0 ? unit_array.get(remembered.animal) : nullptr;
    UAnimal* a = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    return is_kangaroo(a) ? a : nullptr;
}

// The items of the type in the remembered kangaroo's cage, -1 while there is none to count in.
int count_in_cage(const char* type_name) {
    UAnimal* a = remembered_kangaroo();
    const Cage* cage = a ? a->get_cage() : nullptr;
    const ZooGrid* zoo = a ? grid_of(a->zoo()) : nullptr;
    if (!cage || !zoo) return -1;
    const uint16_t type = item_res.find_item_type(type_name);
    if (!type) return 0;
    int n = 0;
    for (int32_t k = zoo->item_count(1); k >= 1; --k) {
        const Item* item = zoo->item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (!info || info->item_type != type) continue;
        const ZooCell* cell = zoo->cell(item->x, item->y);
        if (cell && cell->cage_id() == cage->id) ++n;
    }
    return n;
}

void take_baseline(const char* type_name) {
    const int n = count_in_cage(type_name);
    remembered.count = int8_t(n < 0 ? 0 : n > 127 ? 127 : n);
}

// Two more of the type stand in the cage than when the step began.
bool two_more(const char* type_name) {
    const int n = count_in_cage(type_name);
    return n >= 0 && n - remembered.count >= 2;
}

// ---- Shared pieces of the steps ----

bool mouse_over_always_open() {
    return tutorial_mouse_over_menu() || mouse_on_panel(note_preference_panel) || mouse_on_panel(note_consultant_panel);
}

bool preferences_shown() { return on_page(AnimalPanel::preferences_tab); }

// Steps 3 to 6: what the preference page lets through (null area: nothing), else the page button, else the
// kangaroo path.
bool preference_step_passes(bool (*on_preferences)()) {
    if (preferences_shown()) return on_preferences();
    if (animal_page_shown()) return mouse_on(page_button());
    return mouse_on(kangaroo_path());
}

void preference_step_arrows(void (*on_preferences)()) {
    if (preferences_shown()) on_preferences();
    else if (animal_page_shown()) arrows_at(page_button());
    else arrows_at(kangaroo_path());
}

// The way to the adoption panel's kangaroo: its list tab, then the kangaroo's row.
const Button* adoption_list_way() { return animal_list_shown() ? kangaroo_row() : list_tab(); }

// Step 0 and 15's pointer and filter while the animal panel is closed.
const Button* step0_target() {
    if (adopt_animal_panel.is_open) return adoption_list_way();
    return animal_button();
}

const Button* step15_closed_target() {
    if (adopt_animal_panel.is_open) return adoption_list_way();
    if (terrain_editor.is_open || shop().is_open) return &header(SideButtons::adoption_face);
    return animal_button();
}

const Button* step16_target() {
    if (adopt_animal_panel.is_open) return adoption_list_way();
    if (animal_panel.is_open)
        return panel_button(on_page(AnimalPanel::consultant_tab) ? AnimalPanel::note_button
                                                                 : AnimalPanel::consultant_button);
    return animal_button();
}

bool mouse_on_target(const Button* b) {
    if (!b) return false;
    if (b == &header(SideButtons::adoption_face)) return mouse_on_header(SideButtons::adoption_face);
    return mouse_on(b);
}

void arrows_at_target(const Button* b) {
    if (b == &header(SideButtons::adoption_face)) arrows_at_header(SideButtons::adoption_face);
    else arrows_at(b);
}

// Over the bar's animal button the adoption page forgets its animal list, so that the panel it opens
// starts on its adoption tab.
void forget_list_over_animal_button() {
    if (mouse_on(animal_button())) forget_animal_list();
}

// The exhibit editor step's pointer.
const Button* step13_target() {
    TerrainEditorPanel& t = terrain_editor;
    if (!t.is_open) {
        if (shop().is_open || adopt_animal_panel.is_open) return &header(SideButtons::exhibit_face);
        return animal_button();
    }
    if (t.current_tab != 0) return &t.tabs[0];
    return &t.buttons[TerrainEditorPanel::fresh_tool];
}

bool step13_passes() {
    TerrainEditorPanel& t = terrain_editor;
    const Button* target = step13_target();
    if (target == &header(SideButtons::exhibit_face)) {
        if (mouse_on_header(SideButtons::exhibit_face)) return true;
    } else if (mouse_on(target)) {
        return true;
    }
    if (t.is_open && t.current_tab == 0 &&
        (mouse_on(t.bars[TerrainEditorPanel::size_bar]) || mouse_on(t.bars[TerrainEditorPanel::smooth_bar])))
        return true;
    return zoo_view.current_mode() == ZOOVIEW_MODE_TERRAIN_HEIGHT && !mouse_on_panel(t) &&
           input.mouse_y < bot_menu_bar.y1;
}

// Step 12: the whole shop, or the way into it, and the world as the mode takes it.
bool step12_passes() {
    AnimalEnrichmentPanel& s = shop();
    if (!s.is_open) {
        if (mouse_on_shop_way()) return true;
    } else {
        for (int tab :
             {AnimalEnrichmentPanel::shelter_tab, AnimalEnrichmentPanel::flora_tab, AnimalEnrichmentPanel::rock_tab})
            if (mouse_on(&s.tabs[tab])) return true;
        if (mouse_on(s.strip_bar) || mouse_on_any_shown_entry()) return true;
    }
    if (mouse_over_bottom_bar() || mouse_on_shop()) return false;
    if (zoo_view.current_mode() == ZOOVIEW_MODE_PLACE_ITEM || zoo_view.current_mode() == ZOOVIEW_MODE_MOVE) return true;
    const bool left_or_right =
        input.left_button || input.right_button || input.mouse_held(BUTTON_LEFT) || input.mouse_held(BUTTON_RIGHT);
    return left_or_right && !input.middle_button;
}

bool step10_passes() {
    if (mouse_on(tutorial_bar_button("BUndo")) || mouse_on(tutorial_bar_button("VRem_D"))) return true;
    const bool removing = zoo_view.current_mode() == ZOOVIEW_MODE_REMOVE;
    if (shop().is_open) {
        if (furnishing_passes(rock, rock_scrub, true, true, false)) return true;
        return removing && !mouse_on_shop() && !mouse_over_bottom_bar();
    }
    if (mouse_on_shop_way()) return true;
    return removing && !mouse_over_bottom_bar();
}

bool passes() {
    switch (tutorial_state.get_step()) {
    case 0: forget_list_over_animal_button(); return mouse_on(step0_target());
    case 1:
    case 2: return mouse_on(animal_page_shown() ? page_button() : kangaroo_path());
    case 3: return preference_step_passes([] { return mouse_on(preference_area(0)); });
    case 4: return preference_step_passes([] { return mouse_on(preference_area(1)); });
    case 5: return preference_step_passes([] { return false; });
    case 6: return preference_step_passes([] { return mouse_on(panel_button(AnimalPanel::note_button)); });
    case 7: return furnishing_passes(flora, eucalyptus, false, false, false);
    case 8: return furnishing_passes(flora, eucalyptus, false, true, true);
    case 9: return furnishing_passes(rock, rock_scrub, true, true, true);
    case 10: return step10_passes();
    case 11: return furnishing_passes(shelter_category, shelter, false, true, true);
    case 12: return step12_passes();
    case 13: return step13_passes();
    case 14: return false;
    case 15:
        if (animal_panel.is_open) {
            if (on_page(AnimalPanel::consultant_tab)) return false;
            return mouse_on(panel_button(AnimalPanel::consultant_button)) ||
                   mouse_on(panel_button(AnimalPanel::note_button));
        }
        forget_list_over_animal_button();
        return mouse_on_target(step15_closed_target());
    case 16: return mouse_on_target(step16_target());
    case 17: return false;
    default: return true;
    }
}

} // namespace

int16_t tutorial4_remembered_animal() { return remembered.animal; }
int tutorial4_items_in_cage(const char* type_name) { return count_in_cage(type_name); }
int8_t tutorial4_baseline() { return remembered.count; }

void tutorial4_end() {
    remembered = Remembered();
    block().progress = uint8_t(block().progress & ~page_moved);
}

int32_t tutorial4_detect() {
    if (mouse_over_always_open()) return 0;
    return passes() ? 0 : 1;
}

void tutorial4_process() {
    TutorialScriptBlock& s = block();
    const int step = tutorial_state.get_step();
    switch (step) {
    case 0: {
        UAnimal* a = animal_page_shown() ? animal_panel.shown_animal() : nullptr;
        if (!is_kangaroo(a)) break;
        s.progress = uint8_t(s.progress & ~page_moved);
        remembered.animal = int16_t(a->id);
        tutorial_state.next_step();
        break;
    }
    case 1:
    case 2:
        if (!(s.progress & page_moved)) break;
        s.progress = uint8_t(s.progress & ~page_moved);
        tutorial_state.next_step();
        break;
    case 3:
    case 4:
    case 5:
        if (tutorial_next_pressed(0)) tutorial_state.next_step();
        break;
    case 6:
        if (!note_preference_panel.is_open) break;
        take_baseline(eucalyptus);
        tutorial_state.next_step();
        break;
    case 7:
    case 8:
        if (!two_more(eucalyptus)) break;
        if (step == 7) {
            take_baseline(eucalyptus);
        } else {
            take_baseline(rock_scrub);
            default_mode();
        }
        tutorial_state.next_step();
        break;
    case 9:
        if (!two_more(rock_scrub)) break;
        default_mode();
        tutorial_state.next_step();
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        if (!tutorial_next_pressed(TutorialPanel::enter_key)) break;
        default_mode();
        tutorial_state.next_step();
        break;
    case 14:
        if (!tutorial_next_pressed(TutorialPanel::enter_key)) break;
        forget_animal_list();
        if (note_preference_panel.is_open) note_preference_panel.close();
        tutorial_state.next_step();
        break;
    case 15:
        if (on_page(AnimalPanel::consultant_tab)) tutorial_state.next_step();
        break;
    case 16:
        if (!note_preference_panel.is_open) break;
        animal_panel.close();
        tutorial_state.next_step();
        break;
    default:
        if (tutorial_next_pressed(TutorialPanel::enter_key)) tutorial_state.next_step();
        break;
    }
}

int tutorial4_pointers(int32_t rects[2][4]) {
    pointers = Pointers();
    switch (tutorial_state.get_step()) {
    case 0: arrows_at(step0_target()); break;
    case 1:
    case 2: arrows_at(animal_page_shown() ? page_button() : kangaroo_path()); break;
    case 3: preference_step_arrows([] { arrows_at(animal_panel.left_slider); }); break;
    case 4: preference_step_arrows([] { arrows_at(animal_panel.right_slider); }); break;
    case 5: preference_step_arrows([] { arrows_at(preference_area(2)); }); break;
    case 6: preference_step_arrows([] { arrows_at(panel_button(AnimalPanel::note_button)); }); break;
    case 7:
    case 8: arrow_at_enrichment(flora, eucalyptus); break;
    case 9: arrow_at_enrichment(rock, rock_scrub); break;
    case 10:
        arrows_at(tutorial_bar_button("VRem_D"));
        if (zoo_view.modes().undo) arrows_at(tutorial_bar_button("BUndo"));
        break;
    case 11: arrow_at_enrichment(shelter_category, shelter); break;
    case 12:
        if (!shop().is_open) arrows_at_shop_way();
        break;
    case 13: {
        const Button* target = step13_target();
        if (target == &header(SideButtons::exhibit_face)) arrows_at_header(SideButtons::exhibit_face);
        else arrows_at(target);
        break;
    }
    case 15:
        if (animal_panel.is_open) {
            if (!on_page(AnimalPanel::consultant_tab)) arrows_at(panel_button(AnimalPanel::consultant_button));
        } else {
            arrows_at_target(step15_closed_target());
        }
        break;
    case 16: arrows_at_target(step16_target()); break;
    default: break;
    }
    for (int k = 0; k < pointers.count; ++k) {
        const Area& a = pointers.at[k];
        rects[k][0] = a.x1, rects[k][1] = a.y1, rects[k][2] = a.x2, rects[k][3] = a.y2;
    }
    return pointers.count;
}

void tutorial4_draw_before() {
    switch (tutorial_state.get_step()) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
    case 16: tutorial_hide_next(); break;
    default: break;
    }
    int32_t rects[2][4];
    for (int k = 0, n = tutorial4_pointers(rects); k < n; ++k)
        tutorial_panel.draw_arrows(rects[k][0], rects[k][1], rects[k][2], rects[k][3], 0);
}
