// The second tutorial: building an exhibit. Each step lets through only the way to the control it teaches
// (the bottom bar's animal button, the editor or adoption button of the panel header, the tab, the tool)
// and the park where the step's tool works; terrain editing is confined by the corners' editable bit.
#include "ui/tutorial/tutorial2_script.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/input/input.h"
#include "gx2d/button.h"
#include "render3d/colour.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/items/fence.h"
#include "world/park/zoo_cell.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <utility>

namespace {

using Editor = TerrainEditorPanel;

// Progress bit that step 11 waits for; step 10 clears it on leaving, so an earlier save does not
// count.
constexpr uint8_t exhibit_saved = 0x80;
constexpr int terrain_tab = 0, fence_tab = 2, save_tab = 3;
constexpr uint16_t giraffe = 14, elephant = 12;
constexpr int last_step = 14;

// Baselines whose meaning changes with the step: count_a holds cages for step 1, fence doors for
// steps 2 and 8, and males for steps 3 and 12, where count_b holds females. The step before must
// refill them as it ends.
Tutorial2Memory memory;

struct Want {
    uint16_t subspecies;
    int males, females; // more than the counts taken when the step began
};

// ---- The park ----

ZooGrid* zoo() { return grid_of(zoo_view.current_zoo()); }

void lock_all(ZooGrid& z) { Tutorial::set_corners_editable(z, false, {0, 0, z.width - 1, z.depth - 1}); }
void unlock_all(ZooGrid& z) { Tutorial::unlock_corners(z); }
void lock_outside(ZooGrid& z, const CellRect& r) { Tutorial::lock_corners_outside(z, r); }

// Keeps a count within the 16-bit fields: 40000 is stored as 32767, a negative count as 0.
int16_t to_count(int32_t n) { return int16_t(std::clamp<int32_t>(n, 0, INT16_MAX)); }

// Ids run from 1 to slot_count inclusive and a slot may be empty, so the filled slots are counted
// rather than slot_count used.
int32_t cage_count(const ZooGrid& z) {
    int32_t n = 0;
    for (int32_t id = 1; id <= z.cages.slot_count(); ++id)
        if (z.cages.get(id)) ++n;
    return n;
}

int32_t door_count(const ZooGrid& z) { return z.list(list_fence_doors).count; }

uint16_t cage_of_cell(const ZooGrid& z, int x, int c) {
    const ZooCell* cell = z.cell(x, c);
    return cell ? cell->cage_id() : 0;
}

// A door added since the count was taken, searched from the newest, with the cage on one of its sides.
bool new_door_into(const ZooGrid& z, uint16_t cage) {
    // Without this, cage 0 could match a door with an uncaged side.
    if (!cage) return false;
    // Door numbers start at 1. With count_a at 5 and 7 doors now, 7 and 6 are examined; older
    // doors are not.
    for (int32_t k = door_count(z); k > memory.count_a && k >= 1; --k)
        if (const FenceDoor* d = z.fence_door(k); d && (d->side_cages[0] == cage || d->side_cages[1] == cage))
            return true;
    return false;
}

// Compares by the class of the whole species, so an animal of another subspecies of that species
// counts too. An unknown subspecies leaves both counts at 0, and a gender other than 'M' counts as
// female.
void count_animals(uint16_t subspecies, int& males, int& females) {
    males = females = 0;
    const SubspeciesInfo* kind = species_res.get_subspecies(subspecies);
    if (!kind) return;
    const UnitClass cls = species_class(kind->species);
    for (int k = 1; k <= AdoptListPage::zoo_animal_count(); ++k)
        if (const UAnimal* a = AdoptListPage::animal_at(k); a && a->unit_class() == cls)
            (a->get_gender() == 'M' ? males : females)++;
}

void take_counts(uint16_t subspecies) {
    int males = 0, females = 0;
    count_animals(subspecies, males, females);
    memory.count_a = to_count(males);
    memory.count_b = to_count(females);
}

// With 3 males when the step began and 1 wanted, 4 are needed.
bool males_reached(const Want& w) {
    int m = 0, f = 0;
    count_animals(w.subspecies, m, f);
    return m >= memory.count_a + w.males;
}
bool females_reached(const Want& w) {
    int m = 0, f = 0;
    count_animals(w.subspecies, m, f);
    return f >= memory.count_b + w.females;
}

void default_mode() { zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1); }
void glide_to(float x, float z) { zoo_view.look_at(x, z, false); }

// ---- The controls ----

bool over(const Button* b) { return b && TutorialPanel::over(*b); }
bool over(const Panel& p) { return p.is_open && input.mouse_in(p.x1, p.y1, p.x2, p.y2); }
bool over(const ScrollBar& s) { return s.visible && input.mouse_in(s.x1, s.y1, s.x2, s.y2); }

Button* animal_button() { return tutorial_bar_button("AniPanel"); }

bool editor_open() { return terrain_editor.is_open; }
bool family_open() { return animal_panel.is_open || adopt_animal_panel.is_open || animal_enrichment_panel.is_open; }

// The header of whichever animal panel is open.
Button* header(int face) {
    // The first open panel in this order supplies the button; with none open the result is null,
    // which over() accepts.
    const std::pair<const Panel*, SideButtons*> holders[] = {{&terrain_editor, &terrain_editor.side},
                                                             {&adopt_animal_panel, &adopt_animal_panel.side},
                                                             {&animal_panel, &animal_panel.side},
                                                             {&animal_enrichment_panel, &animal_enrichment_panel.side}};
    for (const auto& [panel, side] : holders)
        if (panel->is_open) return &side->buttons[face];
    return nullptr;
}

// The way to the editor while it is closed: the header's editor button, else the bar's animal button.
Button* editor_path() {
    if (editor_open()) return nullptr;
    return family_open() ? header(SideButtons::exhibit_face) : animal_button();
}
// The way to the adoption panel while it is closed.
Button* adoption_path() {
    if (adopt_animal_panel.is_open) return nullptr;
    if (editor_open() || animal_panel.is_open || animal_enrichment_panel.is_open)
        return header(SideButtons::adoption_face);
    return animal_button();
}

Button& tab(int i) { return terrain_editor.tabs[i]; }
bool tab_selected(int i) { return editor_open() && tab(i).pressed; }
Button& tool(Editor::ButtonId id) { return terrain_editor.buttons[id]; }
Button* first_entry() { return terrain_editor.strip_entry(std::max<int32_t>(1, terrain_editor.strip_first)); }
bool grid_shown() { return (zoo_view.view_flags & 0x02) != 0; }
bool in_mode(std::initializer_list<int8_t> modes) {
    return std::find(modes.begin(), modes.end(), zoo_view.mode) != modes.end();
}

// Over the park: neither the bottom bar nor the editor under the mouse.
bool world() { return !over(bot_menu_bar) && !over(terrain_editor); }
bool sliders() { return over(terrain_editor.bars[Editor::size_bar]) || over(terrain_editor.bars[Editor::smooth_bar]); }

// The grid lesson's button: grid on first, then the grid the step teaches.
Button* grid_pointer(Editor::ButtonId grid) {
    // The arrow goes to grid_on while it is visible and the grid is off, then to the taught grid
    // once grid_on is hidden and the grid is on. In the two mixed states there is no arrow.
    if (tool(Editor::grid_on).visible && !grid_shown()) return &tool(Editor::grid_on);
    if (!tool(Editor::grid_on).visible && grid_shown()) return &tool(grid);
    return nullptr;
}

// What the step points at inside the open editor; null for nothing.
Button* editor_pointer(int step) {
    // The tab comes first: until the step's tab is pressed the arrow points there, whatever tool
    // is taught.
    const int wanted_tab = step <= 2 || step == 8 ? fence_tab : step == 11 ? save_tab : terrain_tab;
    if (!tab(wanted_tab).pressed) return &tab(wanted_tab);
    switch (step) {
    case 1: return first_entry();
    case 2:
    case 8: return &tool(Editor::gate_button);
    case 4: return grid_pointer(Editor::grid_a);
    case 9: return grid_pointer(Editor::grid_h);
    case 5:
    case 6: return zoo_view.mode == ZOOVIEW_MODE_TERRAIN_HEIGHT ? nullptr : &tool(Editor::raise_tool);
    case 7: return &tool(Editor::snap_tool);
    case 10: return zoo_view.mode == ZOOVIEW_MODE_TERRAIN_SMOOTH ? nullptr : &tool(Editor::smooth_tool);
    case 11:
        return save_load_exhibit_panel.is_open && !save_load_exhibit_panel.rows.empty()
                   ? save_load_exhibit_panel.rows.front().get()
                   : nullptr;
    case 13: return &tool(Editor::raise_tool);
    case 14: return &tool(Editor::fresh_tool);
    default: return nullptr;
    }
}

// ---- Adoption ----

const Want* wanted_animals(int step) {
    // Null for steps other than 3 and 12, and callers use that as the test for an adoption step.
    static const Want giraffes{giraffe, 1, 2}, elephants{elephant, 1, 1};
    return step == 3 ? &giraffes : step == 12 ? &elephants : nullptr;
}

// The species' portrait while it is on the shown page of the list.
Button* species_row(uint16_t subspecies) {
    AdoptListPage& list = adopt_animal_panel.list;
    const int count = int(list.candidates.size());
    // Rows are numbered from 1 while candidates is indexed from 0: with first_row 5 the search
    // starts at candidates[4]. A portrait scrolled off the shown page gives null.
    for (int i = std::max(list.first_row, 1); i < list.first_row + AdoptListPage::visible_candidates && i <= count;
         ++i) {
        Button& row = list.candidates[size_t(i - 1)];
        const SpeciesModelInfo* m = model_species_res.get(AdoptListPage::row_model(row));
        if (m && uint16_t(m->subspecies) == subspecies) return &row;
    }
    return nullptr;
}

bool listing_males() { return adopt_animal_panel.list.gender_filter == 0; }
// The button of the gender listed now, not of the one still wanted; the arrow moves to it when the
// listed gender is complete.
Button& sex_button() {
    return adopt_animal_panel
        .buttons[listing_males() ? AdoptAnimalPanel::male_button : AdoptAnimalPanel::female_button];
}
// The listed gender has all the step wants.
bool listed_target_reached(const Want& w) { return listing_males() ? males_reached(w) : females_reached(w); }

// Leads in order to the panel, its first tab, the portrait and the gender button. With the
// portrait off the shown page there is no arrow, though adoption_passes still admits the slider.
Button* adoption_pointer(const Want& w) {
    if (!adopt_animal_panel.is_open) return adoption_path();
    AdoptListPage& list = adopt_animal_panel.list;
    if (list.tab != 0) return &list.tab_buttons[0];
    Button* row = species_row(w.subspecies);
    if (!row) return nullptr;
    return listed_target_reached(w) ? &sex_button() : row;
}

bool adoption_passes(const Want& w) {
    // These two come before the panel tests, so that a popup can be answered and a chosen animal
    // placed in the park even while the panel is closed.
    if (popup_box.is_open && over(popup_box)) return true;
    if (zoo_view.mode == ZOOVIEW_MODE_PLACE_ANIMAL && !over(bot_menu_bar) && !over(adopt_animal_panel)) return true;
    if (!adopt_animal_panel.is_open) return over(adoption_path());
    AdoptListPage& list = adopt_animal_panel.list;
    // The portrait stops passing once the listed gender has reached its target, so the player is
    // led on to the other gender.
    if (list.tab != 0) {
        if (over(&list.tab_buttons[0])) return true;
    } else if (!listed_target_reached(w) && over(species_row(w.subspecies))) {
        return true;
    }
    return over(&sex_button()) || over(list.portrait_slider);
}

// ---- The steps ----

bool outline_of(int step, CellRect& r) {
    // Corners as x1, z1, x2, z2, both ends included. When the step has no outline, r stays
    // untouched.
    switch (step) {
    case 1: r = {73, 143, 80, 143}; return true;
    case 5:
    case 6:
    case 7: r = {115, 140, 143, 147}; return true;
    case 8: r = {146, 131, 146, 136}; return true;
    // The same four cells that tutorial2_process tests for passability to end step 10.
    case 10: r = {145, 132, 145, 135}; return true;
    case 13:
    case 14: r = {101, 49, 155, 94}; return true;
    default: return false;
    }
}

bool passes(int step) {
    // Null while the editor is open; over() gives false for null, so the tests below need no
    // separate check.
    Button* path = editor_path();
    if (const Want* w = wanted_animals(step)) return adoption_passes(*w);
    const bool open = editor_open();
    switch (step) {
    case 0:
        // Nothing passes once the tab is selected, which is the condition tutorial2_process ends
        // the step on.
        if (tab_selected(fence_tab)) return false;
        return over(path) || (open && over(&tab(fence_tab))) || world();
    case 1:
        if (over(path) || (open && (over(&tab(fence_tab)) || (tab(fence_tab).pressed && over(first_entry())))))
            return true;
        return zoo_view.mode == ZOOVIEW_MODE_FENCE && world();
    case 2:
        if (!open) return over(adopt_animal_panel.is_open ? header(SideButtons::exhibit_face) : animal_button());
        if (!tab(fence_tab).pressed) return over(&tab(fence_tab));
        return over(&tool(Editor::gate_button)) || (zoo_view.mode == ZOOVIEW_MODE_PLACE_ITEM && world());
    case 4:
    // editor_pointer also returns the terrain tab or grid_on, whichever is needed first, so the
    // button under the arrow is one that passes.
    case 9: return over(path) || (open && (over(&tab(terrain_tab)) || over(editor_pointer(step)))) || world();
    case 5: return over(path) || (open && (over(&tab(terrain_tab)) || over(&tool(Editor::raise_tool))));
    case 6:
    case 7: {
        const int8_t mode = step == 6 ? ZOOVIEW_MODE_TERRAIN_HEIGHT : ZOOVIEW_MODE_FLATTEN;
        Button& taught = tool(step == 6 ? Editor::raise_tool : Editor::snap_tool);
        if (over(path) || (open && over(&tab(terrain_tab))) || (open && sliders())) return true;
        // The first entry and the taught tool pass just until the mode is on; after that the tab,
        // the sliders and the park remain.
        if (open && zoo_view.mode != mode && (over(first_entry()) || over(&taught))) return true;
        if (step == 6) return in_mode({1, 2, 6}) && world();
        return in_mode({1, 2, 4, 6}) && world();
    }
    case 8:
        if (!tab_selected(fence_tab)) return over(path) || (open && over(&tab(fence_tab))) || world();
        // While the gate is being placed the mouse passes everywhere, bar and editor included.
        if (zoo_view.mode == ZOOVIEW_MODE_PLACE_ITEM || over(&tool(Editor::gate_button))) return true;
        return zoo_view.mode == ZOOVIEW_MODE_DEFAULT && world();
    case 10:
        if (over(path) || (open && (over(&tab(terrain_tab)) || over(&tool(Editor::smooth_tool)) || sliders())))
            return true;
        return zoo_view.mode == ZOOVIEW_MODE_TERRAIN_SMOOTH && world();
    case 11:
        if (over(path) || (input_box.is_open && over(input_box))) return true;
        if (open && (over(&tab(save_tab)) || over(editor_pointer(11)))) return true;
        return zoo_view.mode == ZOOVIEW_MODE_EXHIBIT_CAPTURE && world();
    case 13:
    case 14: {
        Button& taught = tool(step == 13 ? Editor::raise_tool : Editor::fresh_tool);
        if (over(path) || (open && (over(&tab(terrain_tab)) || over(&taught) || sliders()))) return true;
        return (step == 13 ? in_mode({1, 2, 5, 6}) : in_mode({1, 2, 6})) && world();
    }
    default: return false;
    }
}

void advance() { tutorial_state.next_step(); }

} // namespace

Tutorial2Memory& tutorial2_memory() { return memory; }

void tutorial2_end() { memory = Tutorial2Memory(); }

bool tutorial2_outline(CellRect& area) {
    return tutorial_state.tutorial_number == 2 && outline_of(tutorial_state.get_step(), area);
}

// cage is set only during the adoption steps and is 0 otherwise; tank is 0 in every step.
void tutorial2_exhibits(int& cage, int& tank) {
    cage = wanted_animals(tutorial_state.get_step()) ? memory.cage : 0;
    tank = 0;
}

// On false the four coordinates are left as they were, so callers must test the result before
// using them.
bool tutorial2_arrow_target(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    const int step = tutorial_state.get_step();
    if (tutorial_state.tutorial_number != 2 || step > last_step) return false;
    const Button* target = nullptr;
    if (const Want* w = wanted_animals(step)) {
        target = adoption_pointer(*w);
    } else if (step == 11 && input_box.is_open) {
        x1 = input_box.x1, y1 = input_box.y1, x2 = input_box.x2, y2 = input_box.y2;
        return true;
    } else if (step == 11 && zoo_view.mode == ZOOVIEW_MODE_EXHIBIT_CAPTURE) {
        return false;
    } else {
        target = editor_open() ? editor_pointer(step) : editor_path();
    }
    if (!target) return false;
    x1 = target->x1, y1 = target->y1, x2 = target->x2, y2 = target->y2;
    return true;
}

// Returns 1 to hold the mouse back, 0 to let it through. The menu is tested first, so it stays
// usable in every step.
int32_t tutorial2_detect() {
    if (tutorial_mouse_over_menu()) return 0;
    const int step = tutorial_state.get_step();
    if (step > last_step) return 0;
    // Over the bar's animal button the save tab lets go, so that the animal panels may open.
    if (step == 11 && over(animal_button())) tab(save_tab).pressed = 0;
    return passes(step) ? 0 : 1;
}

// Each case waits for its step's condition, then prepares the corners, baselines and mode the next
// step relies on, and calls advance last. Without a zoo grid nothing moves on.
void tutorial2_process() {
    const int step = tutorial_state.get_step();
    ZooGrid* z = zoo();
    if (step > last_step || !z) return;
    TutorialScriptBlock& block = tutorial_panel.script;
    switch (step) {
    case 0:
        // Repeated on each call, so the terrain stays locked until the fence tab is selected.
        lock_all(*z);
        if (!tab_selected(fence_tab)) break;
        glide_to(2464.0f, 4576.0f);
        memory.count_a = to_count(cage_count(*z));
        unlock_all(*z);
        advance();
        break;
    case 1:
        if (cage_count(*z) <= memory.count_a) break;
        // The cage is read from a fixed cell rather than from the newest id; step 2 looks for a
        // door into this cage, so the cell must lie inside the exhibit just built.
        memory.cage = cage_of_cell(*z, 75, 130);
        memory.count_a = to_count(door_count(*z));
        default_mode();
        advance();
        break;
    case 2:
        if (!new_door_into(*z, memory.cage)) break;
        take_counts(giraffe);
        default_mode();
        advance();
        break;
    case 3:
    case 12: {
        const Want& w = *wanted_animals(step);
        // Placement ends as soon as the listed gender is complete, even if the other is still
        // short, so the player has to go back for that one.
        if (zoo_view.mode == ZOOVIEW_MODE_PLACE_ANIMAL && listed_target_reached(w)) {
            default_mode();
            if (step == 12 && adopt_animal_panel.is_open) adopt_animal_panel.list.open();
        }
        if (!males_reached(w) || !females_reached(w)) break;
        default_mode();
        if (step == 3) {
            terrain_editor.bars[Editor::size_bar].set_position(2);
            terrain_editor.bars[Editor::smooth_bar].set_position(1);
            // Locked through step 4, which unlocks the corners as it ends.
            lock_all(*z);
        } else {
            // Steps 13 and 14 work inside this rectangle, the same one outline_of gives for them.
            lock_outside(*z, {101, 49, 155, 94});
            glide_to(4096.0f, 2272.0f);
            terrain_editor.bars[Editor::size_bar].set_position(3);
            terrain_editor.bars[Editor::smooth_bar].set_position(4);
        }
        advance();
        break;
    }
    case 4:
        if (!(editor_open() && tool(Editor::grid_a).pressed)) break;
        default_mode();
        tool(Editor::default_tool).pressed = 0;
        unlock_all(*z);
        advance();
        break;
    case 5:
        if (!(editor_open() && zoo_view.mode == ZOOVIEW_MODE_TERRAIN_HEIGHT)) break;
        lock_outside(*z, {116, 141, 143, 147});
        glide_to(4096.0f, 4672.0f);
        advance();
        break;
    case 6:
        if (tutorial_next_pressed()) advance();
        break;
    case 7:
        // The step ends when this cell belongs to a cage. Doors are counted after that, so step 8
        // takes just a door added later.
        if (!cage_of_cell(*z, 135, 126)) break;
        unlock_all(*z);
        memory.count_a = to_count(door_count(*z));
        memory.cage = cage_of_cell(*z, 135, 126);
        default_mode();
        glide_to(4672.0f, 4288.0f);
        advance();
        break;
    case 8:
        // A new door anywhere ends this step; unlike in step 2, it is not matched to the cage.
        if (door_count(*z) <= memory.count_a) break;
        default_mode();
        // Step 9 waits for this button, so a press left over from before must not satisfy it.
        tool(Editor::grid_h).pressed = 0;
        lock_all(*z);
        advance();
        break;
    case 9:
        if (!tool(Editor::grid_h).pressed || !tutorial_next_pressed()) break;
        // Step 8 locked every corner, so all are opened first and the surroundings locked again.
        unlock_all(*z);
        lock_outside(*z, {144, 131, 147, 137});
        terrain_editor.bars[Editor::size_bar].set_position(1);
        advance();
        break;
    case 10:
        // Each cell from 132 to 135 must exist and be passable; the return leaves the function,
        // since a break would end just this loop.
        for (int c = 132; c <= 135; ++c)
            if (const ZooCell* cell = z->cell(145, c); !cell || !cell->human_passable()) return;
        block.progress = uint8_t(block.progress & ~exhibit_saved);
        unlock_all(*z);
        default_mode();
        advance();
        break;
    case 11:
        if (!(block.progress & exhibit_saved)) break;
        // The adoption step that follows uses this cage, and the elephants already present are
        // taken as its baseline.
        memory.cage = cage_of_cell(*z, 132, 132);
        take_counts(elephant);
        default_mode();
        advance();
        break;
    case 13:
        if (!tutorial_next_pressed()) break;
        tool(Editor::default_tool).pressed = 0;
        default_mode();
        advance();
        break;
    case 14:
        if (!tutorial_next_pressed()) break;
        // The lock on the surroundings set when step 12 ended is lifted here, before the last step
        // is left.
        unlock_all(*z);
        if (editor_open()) terrain_editor.close();
        advance();
        break;
    default: break;
    }
}

void tutorial2_draw_before() {
    const int step = tutorial_state.get_step();
    if (step > last_step) return;
    TutorialPanel& box = tutorial_panel;
    // These are the steps in which tutorial2_process asks for Next; step 9 joins them once grid_h
    // is pressed.
    const bool next_shown = step == 6 || step == 13 || step == 14 || (step == 9 && tool(Editor::grid_h).pressed);
    if (!next_shown) box.next_button.visible = box.next_button.is_drawn = 0;

    CellRect r;
    if (outline_of(step, r) && zoo()) {
        const Colour blue{0, 0, 255, 255};
        zoo_view.tools().draw_cell_grid_thick(int16_t(r.x1), int16_t(r.z1), int16_t(r.x2), int16_t(r.z2), blue, 0, 0,
                                              0.1f, 3.0f);
    }

    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (tutorial2_arrow_target(x1, y1, x2, y2)) box.draw_arrows(x1, y1, x2, y2, 0);
}
