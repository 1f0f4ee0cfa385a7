/*
 * Runs the right half of the adoption panel as two tabs: a two-row strip of adoptable looks and a
 * sortable list of the current park's animals. Building either list also settles a selection,
 * which the shared adopt_animal_panel shows in its details, so a rebuild is more than a redraw.
 * Input goes through detect to the current tab: picking a look starts the placement mode, picking
 * an animal stores its index and id. Looks and animals are numbered from 1, with 0 for none, while
 * the vectors behind them count from 0. Drawing loads the textures and positions the animal rows,
 * so their detection relies on an earlier draw.
 */
#include "ui/park/animals/adopt_list_page.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/animals/adopt_animal_panel.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// The order matters: process releases the entry at index 2 on its own some time after closing,
// while the other two stay held until on_deinit.
const char* const texture_names[3] = {"ANIMALIS", "COMMONIS", "ANIMGOOD"};

// How an animal inside a building is presented: the sprite replaces its portrait in the list, and
// question is the t_animal entry shown when its row is clicked.
struct FacilityLook {
    uint16_t type_a, type_b;
    const char* sprite;
    int16_t question;
};
// A building with a single item type repeats it in both columns, so that the lookup needs no
// special case. Item type 130, for example, matches the third entry through type_b and gives
// "treeS" and question 99.
const FacilityLook facility_looks[] = {
    {87, 87, "containP", 97},    {92, 92, "theaterP", 96},    {129, 130, "treeS", 99},  {131, 132, "IceCave", 98},
    {133, 134, "RockCave", 100}, {135, 136, "ConcretS", 101}, {137, 138, "WoodS", 102}, {172, 172, "CureTent", 103},
};

// Null covers three cases alike: the id names no item, the item has no info, or its type is not in
// the table. Callers then treat the animal as if it stood in the open.
const FacilityLook* facility_of(uint32_t item_id) {
    const Item* item = item_array.item(item_id);
    const ItemInfo* info = item ? item->info() : nullptr;
    if (!info) return nullptr;
    for (const FacilityLook& f : facility_looks)
        if (info->item_type == f.type_a || info->item_type == f.type_b) return &f;
    return nullptr;
}

// The empty string for an unknown id lets the result go straight into strcmp and message texts
// without a null check.
const char* subspecies_title(int subspecies_id) {
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies_id);
    return s ? s->title : "";
}

int subspecies_of_model(uint16_t model) {
    const SpeciesModelInfo* m = model_species_res.get(model);
    return m ? m->subspecies : 0;
}

// The rows are toggles, so that the selected one keeps its pressed look; a click acts at the press.
// A portrait card, or the text box that stands for a missing one (its label then starts with "+", so the
// textures are not looked for again).
int32_t draw_candidate(Button& row) {
    // The first character of the label is a state: "_" means the portrait is still to be tried,
    // and it is also part of the texture name, to which D, O or U is added for pressed, hovered or
    // idle. One failed load in whichever state turns the row into a text box for as long as the
    // row lives; build_candidates makes new rows and so tries again.
    if (row.label[0] == '_') {
        const char* state = row.pressed ? "D" : input.mouse_in(row.x1, row.y1, row.x2, row.y2) ? "O" : "U";
        const std::string name = std::string(row.label) + state;
        if (Texture* t = texture_manager.load(name.c_str(), 1)) {
            draw_texture(row.x1, row.y1, t);
            texture_manager.release(t);
            return 1;
        }
        row.label[0] = '+';
    }
    Colour fill;
    fill.set_argb(0x9B009B9Bu);
    overlay_2d.draw_quad(row.x1, row.y1, row.x2, row.y2, fill);
    font_verdana_10.draw_text_centred(row.x1, row.y1, row.x2, row.y2, row.label + 1, white);
    return 1;
}

int32_t draw_animal_row(Button& row) { return draw_list_row(row); }

// A draw callback receives only the button, so the page is reached through the global panel.
int32_t draw_sort(Button& b) {
    adopt_animal_panel.list.draw_sort_button(b);
    return 1;
}

PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }

} // namespace

AdoptListPage::~AdoptListPage() {
    if (initialised) deinit();
}

int32_t AdoptListPage::on_init() {
    layout_y = int16_t(bottom_frame_y());
    // The bottom frame's position tells the screen size: 536 gives a right edge of 1023 and a
    // width of 602, other values 799 and 378. With the height of 232 the page then ends at 767, or
    // at 599 for a frame at 368.
    right_edge = int16_t(layout_y == 536 ? 1023 : 799);
    x1 = home_x = rest_x = 422;
    y1 = home_y = rest_y = layout_y;
    width = int16_t(right_edge - 422 + 1), height = 232;
    x2 = right_edge, y2 = int16_t(y1 + height - 1);
    const int32_t Y = layout_y, lx = 422, ly = layout_y + 24;
    const char* tab_sprites[2][4] = {{"TadoptU", "TadoptD", "TadoptO", "TadoptDi"},
                                     {"TlistU", "TlistD", "TlistO", "TlistDi"}};
    for (int t = 0; t < 2; ++t) {
        Button& b = tab_buttons[t];
        const int32_t bx = 432 + 50 * t;
        // The pressed state is taken from tab, so a new init shows the tab that was current
        // before.
        b.init(bx, Y - 10, &commonis_sprites, tab_sprites[t][0], tab_sprites[t][1], tab_sprites[t][2],
               tab_sprites[t][3], 0, t == tab ? 1 : 0, 0, 1, 1, 0, 0, 0);
        b.set_quad_points(bx + 14, Y - 10, bx + 36, Y - 10, 0);
        b.hit_shape = 3;
    }
    tab_buttons[0].set_help("AddAnima");
    tab_buttons[0].set_disabled_help("BAdoptD");
    tab_buttons[1].set_help("AList");
    portrait_slider.init_slider(lx + 12, ly + 151, lx + 361, ly + 160, 18, draw_hscroll_bar, 0, 1, 1);
    // Both scroll bars claim the same wheel area. They do not compete, because detect asks the
    // portrait slider on tab 0 and the row bar on tab 1.
    portrait_slider.set_wheel_area(lx, ly, lx + (right_edge == 1023 ? 587 : 377), ly + 166);
    portrait_slider.wheel_enabled = 1;
    row_bar.init_list(lx + 355, ly + 42, lx + 364, ly + 162, visible_animal_rows, draw_vscroll_bar, 0, 1, 1);
    row_bar.set_wheel_area(lx, ly, lx + (right_edge == 1023 ? 587 : 377), ly + 166);
    row_bar.wheel_enabled = 1;
    sort_button.init_plain(lx + 12, ly + 4, lx + 206, ly + 32, draw_sort, 1, 0, 0, 1, 1);
    sort_button.set_help("AdoptDN");
    distribution.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t AdoptListPage::on_deinit() {
    for (Button& b : tab_buttons) b.reset();
    release_textures();
    candidates.clear();
    portrait_slider.reset();
    distribution.deinit();
    animal_rows.clear();
    row_bar.reset();
    sort_button.reset();
    return 1;
}

// Called at each draw and loads only what is absent, which is how the texture released by process
// comes back when the page is shown again.
void AdoptListPage::hold_textures() {
    for (int i = 0; i < 3; ++i)
        if (!textures[i]) textures[i] = texture_manager.load(texture_names[i], 1);
}

void AdoptListPage::release_textures() {
    for (Texture*& t : textures)
        if (t) texture_manager.release(t), t = nullptr;
}

// The animal list is built again on every call, which moves its selection to the first row, while
// the looks are built only when the page was closed. build_candidates has to run before the map
// opens, because it sets the selected_model from which the map's subspecies is taken.
void AdoptListPage::open() {
    sort_open = false;
    build_animal_list();
    if (!is_open) {
        build_candidates();
        if (flags & map_flag) distribution.open(uint16_t(subspecies_of_model(adopt_animal_panel.selected_model)));
        slide_state = 0;
        Panel::open();
    }
}

void AdoptListPage::close() {
    if (!is_open) return;
    distribution.close();
    Panel::close();
}

// Rebuilds the strip for the current gender filter and research, then tries to keep the previous
// selection. The result goes into the panel's selected_model and selected_variant, both 0 when no
// look is left. The placement mode is not told here; that is up to the caller.
void AdoptListPage::build_candidates() {
    AdoptAnimalPanel& panel = adopt_animal_panel;
    uint16_t old_model = 0, old_variant = 0;
    // The old look must be read before the rows are cleared. The range check is needed because
    // on_deinit empties candidates but leaves selected_row as it was.
    if (selected_row >= 1 && selected_row <= int(candidates.size())) {
        old_model = row_model(candidates[size_t(selected_row - 1)]);
        old_variant = row_variant(candidates[size_t(selected_row - 1)]);
    }
    selected_row = 0;
    candidates.clear();
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    const Firm* firm = zoo ? firm_array.get(zoo->firm_id) : nullptr;
    for (int r = 1; r <= model_species_res.count(); ++r) {
        const SpeciesModelInfo* m = model_species_res.get(r);
        if (!m) continue;
        const bool female = m->gender == 'F' || m->gender == 'f';
        // Filter 0 drops the females and filter 1 drops everything not marked female; with another
        // value both genders stay.
        if ((gender_filter == 0 && female) || (gender_filter == 1 && !female)) continue;
        if (m->variant == 'B') continue;
        // Without a firm nothing waits for research.
        if (firm && firm->research_progress(0, m->subspecies) < 100.0f) continue;
        // The upper bound is inclusive: a model with two skins yields three rows with variants 0,
        // 1 and 2, and a model without skins still yields one.
        for (size_t v = 0; v <= m->skins.size(); ++v) {
            Button row;
            row.init_plain(0, 0, cell - 1, cell - 1, draw_candidate, 0, 0, 0, 1, 1);
            row.id = uint16_t(r);
            row.user_value = int32_t(v);
            std::snprintf(row.label, sizeof row.label, "_%s", m->model_name);
            candidates.push_back(row);
        }
    }
    // Sorting by title brings the rows of a subspecies together. The sort has to be stable so that
    // models with equal titles stay in record order and the skins of a model in ascending order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Button& a, const Button& b) {
        return std::strcmp(subspecies_title(subspecies_of_model(row_model(a))),
                           subspecies_title(subspecies_of_model(row_model(b)))) < 0;
    });
    const int count = int(candidates.size());
    if (old_model) {
        const SpeciesModelInfo* old = model_species_res.get(old_model);
        // The model id cannot be used to find the old look, since a gender switch replaces the
        // models, so subspecies and variant letter are compared. The first pass also wants the
        // same skin, the second takes any. The search runs backwards: if skin 2 was selected and
        // the only matching model now has skins 0 and 1, the second pass picks skin 1. Without a
        // match the first row is selected.
        for (int pass = 0; pass < 2 && old && !selected_row; ++pass)
            for (int i = count; i >= 1; --i) {
                const Button& row = candidates[size_t(i - 1)];
                const SpeciesModelInfo* m = model_species_res.get(row_model(row));
                if (m && m->subspecies == old->subspecies && m->variant == old->variant &&
                    (pass == 1 || row_variant(row) == old_variant)) {
                    selected_row = i;
                    break;
                }
            }
    }
    if (!selected_row && count > 0) selected_row = 1;
    if (selected_row) {
        Button& row = candidates[size_t(selected_row - 1)];
        row.pressed = 1;
        panel.selected_model = row_model(row);
        panel.selected_variant = row_variant(row);
    } else {
        panel.selected_model = panel.selected_variant = 0;
    }
    // The scroll position survives a rebuild while it still lies within the list; otherwise the
    // strip starts at the selected look, or at 1 when the list is empty.
    if (first_row <= 0 || first_row > count) first_row = std::max(1, selected_row);
    place_rows();
    // Two looks share a column, so an odd count is rounded up: 7 looks need 4 columns. The
    // slider's range is the number of columns that do not fit.
    const int columns = (count + 1) / 2;
    portrait_slider.configure(0, std::max(0, columns - visible_columns), 0);
    portrait_slider.set_position(first_row / 2);
}

// Fills the strip column by column: the first look goes top left, the second below it, the third
// to the top of the next column. Rows outside the window keep their old rectangles, so draw hides
// them and detect skips them. Call this after each change of first_row.
void AdoptListPage::place_rows() {
    const int32_t ox = 422 + 12, oy = layout_y + 24 + 4;
    const int count = int(candidates.size());
    for (int i = first_row; i < first_row + visible_candidates && i <= count; ++i) {
        const int k = i - first_row;
        const int32_t x = ox + cell * (k / 2), y = oy + cell * (k % 2);
        Button& row = candidates[size_t(i - 1)];
        row.move(x, y, x + cell - 1, y + cell - 1, 0);
        row.set_hit_rect(x, y, x + cell - 1, y + cell - 1, 0);
    }
}

// Answers 1 when the look may be picked, 0 when the running tutorial step does not ask for this
// subspecies, and 2 when the park already has enough of it. Only tutorials 2 and 6 restrict the
// choice, and in them a step without an entry in the table refuses every look.
int AdoptListPage::tutorial_gate(uint16_t s) const {
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    if (tutorial != 2 && tutorial != 6) return 1;
    struct Gate {
        int tutorial, step;
        uint16_t subspecies;
        int males, females; // the count at which the shown gender has enough; 0: any animal counts
        int any;
    };
    static const Gate gates[] = {
        {2, 3, 14, 1, 2, 0},  {2, 12, 12, 1, 1, 0}, {6, 2, 54, 0, 0, 2},
        {6, 13, 25, 0, 0, 1}, {6, 15, 56, 0, 0, 2}, {6, 17, 56, 0, 0, 3},
    };
    for (const Gate& g : gates) {
        if (g.tutorial != tutorial || g.step != step) continue;
        if (g.subspecies != s) return 0;
        const SubspeciesInfo* kind = species_res.get_subspecies(s);
        // Animals are counted by the unit class of the species, so other subspecies with the same
        // class count as well.
        const UnitClass cls = kind ? species_class(kind->species) : UnitClass::none;
        int males = 0, females = 0;
        for (int k = 1; k <= zoo_animal_count(); ++k)
            if (const UAnimal* a = animal_at(k); a && a->unit_class() == cls)
                (a->get_gender() == 'M' ? males : females)++;
        // A nonzero any ignores gender. Otherwise the filter decides which count is compared: in
        // tutorial 2, step 3, one female still gives 1 on the female list, a second gives 2, and
        // on the male list a single male is enough for 2.
        if (g.any) return males + females >= g.any ? 2 : 1;
        const bool enough = gender_filter == 0 ? males >= g.males : females >= g.females;
        return enough ? 2 : 1;
    }
    return 0;
}

void AdoptListPage::pick_candidate(int row_number) {
    if (row_number < 1 || row_number > int(candidates.size())) return;
    AdoptAnimalPanel& panel = adopt_animal_panel;
    Button& row = candidates[size_t(row_number - 1)];
    const uint16_t subspecies_id = uint16_t(subspecies_of_model(row_model(row)));
    const int gate = tutorial_gate(subspecies_id);
    if (gate != 1) {
        const char* text = gate == 0 ? t_animal.get(104) : t_animal.get(105, subspecies_title(subspecies_id));
        question_box().show(text, nullptr, 1, "default");
        // The click has already toggled the row, so a refused pick must put its pressed look back:
        // down if it was the selected row, up if not.
        row.pressed = row_number == selected_row ? 1 : 0;
        return;
    }
    if (flags & map_flag) distribution.subspecies = subspecies_id;
    panel.selected_model = row_model(row);
    panel.selected_variant = row_variant(row);
    // Picking the selected look again leaves the page slider alone but still starts the placement
    // mode anew below.
    if (row_number != selected_row) {
        if (selected_row >= 1 && selected_row <= int(candidates.size()))
            candidates[size_t(selected_row - 1)].pressed = 0;
        selected_row = row_number;
        panel.page_slider.set_position(0);
    }
    row.pressed = 1;
    // The look is the placement's before the mode starts again, so that its ghost shows it.
    placement().animal_model = int16_t(panel.selected_model);
    placement().animal_variant = int16_t(panel.selected_variant);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ANIMAL, 0);
}

// This is the raw length of the park's list, 0 without a park. An entry may still fail to resolve
// to an animal, so loops over it check animal_at for null.
int AdoptListPage::zoo_animal_count() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    return zoo ? int(zoo->list(list_animals).count) : 0;
}

UAnimal* AdoptListPage::animal_at(int k) {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo || k < 1 || k > int(zoo->list(list_animals).count)) return nullptr;
    Unit* u = unit_array.get(int32_t(zoo->list(list_animals).id_at(k)));
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

// A strict ordering, as std::stable_sort requires: entries without an animal go last, and two of
// them compare as equal. Ties in subspecies or gender are settled by display name.
bool AdoptListPage::compare_animals(int a, int b) const {
    const UAnimal* x = animal_at(a);
    const UAnimal* y = animal_at(b);
    if (!x || !y) return x != nullptr && y == nullptr;
    switch (sort_order) {
    case by_subspecies:
        if (x->block.subspecies != y->block.subspecies) return x->block.subspecies < y->block.subspecies;
        break;
    case by_gender:
        // The reversed comparison puts males first, because 'M' is greater than 'F'.
        if (x->get_gender() != y->get_gender()) return x->get_gender() > y->get_gender();
        break;
    case by_list:
        if (a != b) return a < b;
        break;
    case by_name: break;
    }
    return x->get_display_name() < y->get_display_name();
}

// Keeps the unit id beside the list index, because an index may point at another animal once the
// list changes. With no animal both become 0 and the name field keeps its text.
void AdoptListPage::select_animal(int k) {
    const UAnimal* a = animal_at(k);
    selected_animal_index = int16_t(a ? k : 0);
    selected_animal_id = int16_t(a ? a->id : 0);
    if (a) adopt_animal_panel.name_field.set_text(a->get_display_name().c_str());
}

void AdoptListPage::build_animal_list() {
    animal_rows.clear();
    std::vector<int> order;
    for (int k = 1; k <= zoo_animal_count(); ++k)
        if (animal_at(k)) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return compare_animals(a, b); });
    // An empty park gets one row with the value 0, for which animal_at returns null and the
    // drawing shows a text instead. This also keeps the front() calls below valid.
    if (order.empty()) order.push_back(0);
    for (int k : order) {
        Button row;
        row.init_plain(422 + 12, 0, 422 + 352, 23, draw_animal_row, 0, 0, 0, 1, 1);
        row.user_value = k;
        row.set_help("GlDetail");
        animal_rows.push_back(row);
    }
    animal_rows.front().pressed = 1;
    select_animal(animal_rows.front().user_value);
    first_animal_row = 0;
    const int n = int(animal_rows.size());
    row_bar.configure(0, n >= 6 ? n - visible_animal_rows : 0, 0);
}

// Lists the three orders that are not in use, by skipping the current one: with sort_order at 1
// the result is 0, 2, 3. Drawing and detection both use it, so that a click hits the entry shown.
void AdoptListPage::listed_orders(SortOrder out[3]) const {
    for (int j = 0; j < 3; ++j) out[j] = SortOrder(j < sort_order ? j : j + 1);
}

int32_t AdoptListPage::confirm_look_at(uint8_t answer) {
    if (answer != 1) return 0;
    // The question box passes only the answer, so the building comes from facility_item. It is
    // looked up again by id, and nothing happens if the item is gone by the time the player
    // answers.
    if (const Item* item = item_array.item(adopt_animal_panel.list.facility_item))
        zoo_view.look_at_item(item, true, false);
    return 0;
}

int32_t AdoptListPage::detect_animal_list() {
    const int32_t lx = 422, ly = layout_y + 24;
    const int32_t bx = sort_button.x1, by = sort_button.y1;
    // While the sort menu is open it takes precedence: neither the rows nor the scroll bar are
    // asked. A click outside closes it and is used up by that, and a click inside that hits no
    // entry, such as on the button above them, leaves it open.
    if (sort_open) {
        if (input.mouse_clicked(BUTTON_LEFT)) {
            SortOrder listed[3];
            listed_orders(listed);
            for (int j = 0; j < 3; ++j)
                if (input.mouse_in(bx + 4, by + 30 + 14 * j, bx + 200, by + 43 + 14 * j)) {
                    sort_order = listed[j];
                    sort_open = false;
                    // The rebuild applies the new order but also selects the first row of the new
                    // list.
                    build_animal_list();
                    return 1;
                }
            if (!input.mouse_in(bx + 4, by, bx + 200, by + 72)) sort_open = false;
            return 1;
        }
        return 0;
    }
    const int n = int(animal_rows.size());
    for (int i = first_animal_row; i < first_animal_row + visible_animal_rows && i < n; ++i) {
        Button& row = animal_rows[size_t(i)];
        const int32_t result = row.detect(0, 0, -1, 0, 0, 0);
        if (result != Button::left_click) continue;
        const int k = row.user_value;
        for (Button& other : animal_rows) other.pressed = 0;
        row.pressed = 1;
        const UAnimal* a = animal_at(k);
        if (!a) return 1;
        if (const FacilityLook* f = a->inside_item ? facility_of(a->inside_item) : nullptr) {
            // Has to be stored before the box is shown, since confirm_look_at reads it. Such a
            // click offers to show the building instead of selecting the animal.
            facility_item = a->inside_item;
            const std::string text = std::string(t_animal.get(f->question)) + "\n" + t_animal.get(156);
            question_box().show(text.c_str(), confirm_look_at, 2, "i_que");
            return 1;
        }
        select_animal(k);
        adopt_animal_panel.page_slider.set_position(0);
        // Tested only after the row has taken a click, so a double click selects the animal first
        // and then leaves this page for the animal's own panel.
        if (input.mouse_double_clicked_in(InputShape::make_rect(row.x1, row.y1, row.x2, row.y2), BUTTON_LEFT)) {
            const std::string name = a->get_display_name();
            close();
            show_animal_in_panel(a->id, int16_t(k), name.c_str());
        }
        return 1;
    }
    if (sort_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        sort_open = !sort_open;
        return 1;
    }
    const int32_t before = row_bar.position;
    if (row_bar.detect_vertical() == ScrollBar::took_input) {
        if (row_bar.position != before) first_animal_row = row_bar.position;
        return 1;
    }
    (void)lx;
    (void)ly;
    return 0;
}

int32_t AdoptListPage::detect(int32_t blocked) {
    if (blocked) return 0;
    AdoptAnimalPanel& panel = adopt_animal_panel;
    int32_t consumed = 0;
    if (tab_buttons[0].detect(0, 0, -1, 0, 0, 0) > 0) {
        tab = 0;
        tab_buttons[0].pressed = 1;
        panel.page_slider.set_position(0);
        sort_open = false;
        consumed = 1;
    } else if (tab_buttons[1].detect(0, 0, -1, 0, 0, 0) > 0) {
        // Leaving the looks tab for the animal list drops the map, so that the list is what
        // appears. Clicking the list tab while already on it keeps the map.
        if ((flags & map_flag) && tab == 0) {
            flags &= uint8_t(~map_flag);
            distribution.close();
        }
        tab = 1;
        tab_buttons[1].pressed = 1;
        panel.page_slider.set_position(0);
        sort_open = false;
        build_animal_list();
        consumed = 1;
    } else if (input.key_pressed('[') || input.key_pressed(']')) {
        int tutorial = 0, step = 0;
        running_tutorial(tutorial, step);
        if (tutorial == 0) panel.step_candidate(input.key_pressed('[') ? -1 : 1);
        // The key counts as used even during a tutorial, when no step is made.
        consumed = 1;
    } else if (tab == 0) {
        if (flags & map_flag) {
            consumed = distribution.run_detect(0);
        } else {
            const int count = int(candidates.size());
            for (int i = first_row; i < first_row + visible_candidates && i <= count && !consumed; ++i)
                if (candidates[size_t(i - 1)].detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
                    pick_candidate(i);
                    consumed = 1;
                }
            const int32_t before = portrait_slider.position;
            if (!consumed && portrait_slider.detect_horizontal() == ScrollBar::took_input) {
                if (portrait_slider.position != before) {
                    // One slider step is one column of two looks, so position 3 starts the strip
                    // at look 7. The first look is then always an odd number and stands in the
                    // upper row.
                    first_row = portrait_slider.position * 2 + 1;
                    place_rows();
                }
                consumed = 1;
            }
        }
    } else if (tab == 1) {
        consumed = detect_animal_list();
    }
    // The tab buttons are toggles, so the other one is released on each unblocked pass, which
    // leaves just the current tab pressed.
    tab_buttons[tab == 0 ? 1 : 0].pressed = 0;
    return consumed;
}

void AdoptListPage::draw_sort_button(const Button& b) {
    draw_sprite(b.x1, b.y1, "28lU", &commonis_sprites);
    draw_sprite(b.x1 + 18, b.y1, "28cU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, b.x2 - 24, -1);
    draw_sprite(b.x2 - 24, b.y1, "28rU", &commonis_sprites);
    draw_sprite(b.x1 + 168, b.y1 + 4, "COM_DU", &commonis_sprites);
    font_verdana_10.draw_text_centred(b.x1 + 6, b.y1, b.x2 - 28, b.y1 + 22,
                                      t_animal.get_in_section("SORT", sort_order + 1), white);
}

void AdoptListPage::draw_animal_rows() {
    const int32_t lx = 422;
    const int live = zoo_animal_count();
    // Rebuilt only when the count changed: an empty park keeps its one empty row.
    const int shown = animal_rows.size() == 1 && animal_rows.front().user_value == 0 ? 0 : int(animal_rows.size());
    if (shown != live) build_animal_list();
    // The bar's position is clamped again here because the list may just have become shorter;
    // build_animal_list leaves at least one row, so the upper limit is not negative.
    first_animal_row = std::clamp(row_bar.position, 0, std::max(0, int(animal_rows.size()) - 1));
    for (int i = 0; i < int(animal_rows.size()); ++i) {
        Button& row = animal_rows[size_t(i)];
        const int32_t y = layout_y + 24 + 42 + 24 * (i - first_animal_row);
        // New rows are created at the top of the screen and get their real place here, on each
        // draw. detect_animal_list depends on these rectangles.
        row.move(lx + 12, y, lx + 352, y + 23, 0);
        row.set_hit_rect(lx + 12, y, lx + 352, y + 23, 0);
        const bool visible = i >= first_animal_row && i < first_animal_row + visible_animal_rows;
        row.enabled = row.visible = visible ? 1 : 0;
        if (!visible) {
            row.is_drawn = 0;
            continue;
        }
        row.draw();
        const int32_t rx = row.x1, ry = row.y1;
        const UAnimal* a = animal_at(row.user_value);
        if (!a) {
            font_verdana_10.draw_text(lx + 18, ry + 5, t_animal.get(176), white);
            continue;
        }
        const FacilityLook* f = a->inside_item ? facility_of(a->inside_item) : nullptr;
        const SubspeciesInfo* kind = species_res.get_subspecies(a->block.subspecies);
        if (f) {
            draw_sprite(rx + 3, ry, f->sprite, &animgood_sprites);
        } else {
            const std::string icon = kind ? subspecies_icon_name(*kind, a->get_gender()) : "";
            draw_sprite(rx + 3, ry, icon.c_str(), &animgood_sprites);
            draw_sprite(rx + 204, ry + 3, "pillbar", &commonis_sprites);
            const float happiness = const_cast<UAnimal*>(a)->get_happiness();
            // Happiness from 0 to 100 is scaled to a bar of 26 pixels: 50 gives 13. Values outside
            // that range are clamped for the bar, while the hover text shows the unclamped number.
            const int32_t fill = int32_t(std::clamp(happiness * 0.01f, 0.0f, 1.0f) * 26.0f);
            if (fill > 0)
                draw_sprite(rx + 206, ry + 5, "pillb_g", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                            rx + 206 + fill - 1, -1);
            help_text.hover_text(rx + 204, ry + 3, rx + 230, ry + 19, std::to_string(int(happiness)).c_str(), "");
        }
        draw_sprite(rx + 249, ry + 2, a->get_gender() == 'M' ? "Male" : "Female", &commonis_sprites);
        int16_t age_text = 79;
        // Text 79 stands for an animal that is not adult, 81 for an adult past its subspecies' old
        // age and 80 for other adults, including those whose subspecies record is not found.
        if (a->is_adult()) age_text = kind && a->get_age() > kind->get_old_age() ? 81 : 80;
        font_verdana_10.draw_text(rx + 299, ry + 4, t_animal.get(age_text), white);
        font_verdana_10.draw_text(rx + 30, ry + 5, a->get_display_name().c_str(), white, rx + 180);
    }
    if (row_bar.range > 0) row_bar.draw();
}

int32_t AdoptListPage::draw() {
    hold_textures();
    // The tabs, the current one last so that it lies on top.
    tab_buttons[tab == 0 ? 1 : 0].draw();
    tab_buttons[tab == 0 ? 0 : 1].draw();
    AdoptAnimalPanel& panel = adopt_animal_panel;
    if (flags & map_flag) {
        uint16_t s = uint16_t(subspecies_of_model(panel.selected_model));
        if (tab == 1) {
            const UAnimal* a = panel.selected_animal();
            s = a ? uint16_t(a->block.subspecies) : 0;
        }
        // The flag can be set without the map having been opened, so it is opened at the first
        // draw that needs it. The subspecies is then passed on at every draw, which lets the map
        // follow the selection.
        if (!distribution.is_open) distribution.open(s);
        distribution.subspecies = s;
        distribution.run_draw();
        return 1;
    }
    const int32_t lx = 422, ly = layout_y + 24;
    if (tab == 0) {
        // Marks the map as not open, so that the next draw with the map flag opens it afresh for
        // the look selected then.
        distribution.is_open = 0;
        const int count = int(candidates.size());
        for (int i = 1; i <= count; ++i) {
            Button& row = candidates[size_t(i - 1)];
            const bool visible = i >= first_row && i < first_row + visible_candidates;
            row.visible = visible ? 1 : 0;
            if (visible) row.draw();
            else row.is_drawn = 0;
        }
        if (portrait_slider.range >= 1) portrait_slider.draw();
    } else if (tab == 1) {
        draw_sprite(lx + 210, ly + 4, "28lU", &commonis_sprites);
        for (int32_t cx = lx + 228; cx < lx + 328; cx += 2) draw_sprite(cx, ly + 4, "28cU", &commonis_sprites);
        draw_sprite(lx + 328, ly + 4, "28rU", &commonis_sprites);
        const char* icons[3] = {"happy", "gender", "age"};
        const char* keys[3] = {"anlsthap", "anlstgen", "anlstage"};
        for (int i = 0; i < 3; ++i) {
            const int32_t ix = lx + 216 + 45 * i;
            draw_sprite(ix, ly + 4, icons[i], &animalis_sprites);
            help_text.hover_key(ix, ly + 4, ix + 39, ly + 29, keys[i]);
        }
        draw_animal_rows();
        sort_button.draw();
        // Drawn after the rows and the button so that the menu lies on top of them.
        if (sort_open) {
            const int32_t bx = sort_button.x1, by = sort_button.y1, br = sort_button.x2;
            draw_sprite(bx, by + 22, "COM_BGU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, br, by + 85);
            SortOrder listed[3];
            listed_orders(listed);
            for (int j = 0; j < 3; ++j) {
                const int32_t ey = by + 28 + 14 * j;
                // The same rectangle as in detect_animal_list; change both together, or the
                // highlighted entry will not be the one a click picks.
                if (input.mouse_in(bx + 4, by + 30 + 14 * j, bx + 200, by + 43 + 14 * j))
                    draw_sprite(bx + 8, ey, "COM_BGO", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, br - 8,
                                ey + 14);
                font_verdana_10.draw_text_centred(bx + 8, ey, br - 8, ey + 14,
                                                  t_animal.get_in_section("SORT", listed[j] + 1), white);
            }
        }
    }
    return 1;
}

void AdoptListPage::process() {
    // A nonzero close_time_ms means that a release is still due. Setting it to 0 afterwards makes
    // the release happen once per closing.
    if (!is_open && close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms) {
        if (textures[2]) texture_manager.release(textures[2]), textures[2] = nullptr;
        close_time_ms = 0;
    }
    distribution.run_process();
}
