/*
 * Lets the player pick one animal of the shown zoo from a sorted, scrolling list and move it into
 * the profile's animal records. open fills the rows and selects the first; detect changes the
 * selection or hands it to transfer_selected; draw shows the rows and then the card. The selection
 * is held twice: selected_animal is a place in the zoo's animal list and feeds the card,
 * selected_unit is the unit id and feeds the transfer. Places hold only for the list the rows were
 * built from, so draw_rows rebuilds when the counts differ.
 */
#include "ui/ending/transfer_animal_panel.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/popup_box.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstring>

TransferAnimalPanel transfer_animal_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t highlight = 0xFFFFCC00u;
// The species whose females have a row icon of their own.

struct ItemIcon {
    uint16_t type;
    const char* name;
};
// Picture by item type for animals that are inside an item. Neighbouring types may share one
// picture, and a type not listed here gets the "_" icon from row_icon.
const ItemIcon item_icons[] = {
    {87, "containP"}, {92, "theaterP"},  {129, "treeS"},    {130, "treeS"},    {131, "IceCave"},
    {132, "IceCave"}, {133, "RockCave"}, {134, "RockCave"}, {135, "ConcretS"}, {136, "ConcretS"},
    {137, "WoodS"},   {138, "WoodS"},    {172, "CureTent"},
};

void text_at(const Font& font, int32_t x, int32_t y, const char* text, int32_t right = -1) {
    font.draw_text(x, y, text, white, right, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 1, highlight);
}

// Takes the pointer by reference so the caller's copy becomes null too. The draw code loads a
// texture only when its pointer is null, so a stale value here would be drawn after its release.
void destroy(Texture*& t) {
    if (t) texture_manager.release(t);
    t = nullptr;
}

int lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

} // namespace

// Virtual calls made from the base destructor no longer reach this class, so the teardown has to
// start here, while the buttons, rows and bar still exist.
TransferAnimalPanel::~TransferAnimalPanel() {
    if (initialised) deinit();
}

int32_t TransferAnimalPanel::on_init() {
    const int32_t x = (current_display.width - panel_width) / 2, y = (current_display.height - panel_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = panel_width;
    height = panel_height;
    // The right and bottom edges are inclusive, hence the minus one. On a 1024 x 768 display x is
    // (1024 - 519) / 2 = 252 and x2 is 252 + 518 = 770.
    x2 = int16_t(x + panel_width - 1);
    y2 = int16_t(y + panel_height - 1);
    slide_direction = 0;
    sprite_set = &trananim_sprites;
    animgood_texture = portrait = nullptr;
    rows.clear();
    rows.reserve(30);
    row_bar.init_slider(x + 470, y + 66, x + 479, y + 231, visible_rows, draw_vscroll_bar, 0, 1, 1);
    row_bar.configure(0, 0, 0);
    row_bar.set_wheel_area(x + 263, y + 69, x + 479, y + 231);
    row_bar.wheel_enabled = 1;
    ok_button.init(x + 449, y + 261, sprite_set, "con_ou", "con_do", "con_ov", "con_di", 1, 0, 0, 1, 1, 0, -1, -1);
    ok_button.set_help("SenAnYes");
    close_button.init(x + 469, y, sprite_set, "close_ou", "close_do", "close_ov", nullptr, 1, 0, 0, 1, 1, 0, -1, -1);
    close_button.set_help("CloseD");
    selected_unit = selected_animal = 0;
    return 1;
}

// With all false the background stays loaded. process uses that form after a close, on_deinit
// passes true and drops all three.
void TransferAnimalPanel::release_textures(bool all) {
    if (all) destroy(background_texture);
    destroy(animgood_texture);
    destroy(portrait);
}

int32_t TransferAnimalPanel::on_deinit() {
    release_textures(true);
    clear_rows();
    rows.shrink_to_fit();
    row_bar.reset();
    ok_button.reset();
    close_button.reset();
    return 1;
}

// Each button is reset before the vector frees it. Rows without a button are tolerated.
void TransferAnimalPanel::clear_rows() {
    for (Row& r : rows)
        if (r.button) r.button->reset();
    rows.clear();
}

UAnimal* TransferAnimalPanel::zoo_animal(uint16_t k) {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo || k < 1) return nullptr;
    const DynArray& list = zoo->list(list_animals);
    if (k > list.count) return nullptr;
    // The cast gives null both for an id with no unit and for a unit that is not an animal, so
    // callers need one null test only.
    return dynamic_cast<UAnimal*>(unit_array.get(int32_t(list.id_at(k))));
}

// A strict order, as std::sort requires: two names equal but for case give false both ways. When
// one name begins the other, the shorter goes first, so "Ab" comes before "abc".
bool TransferAnimalPanel::name_before(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = lower(static_cast<unsigned char>(a[i])), cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// Drops the old rows and selection first, so without a current zoo the list stays empty and
// nothing is selected. Otherwise at least one row results, the placeholder if need be.
void TransferAnimalPanel::rebuild_rows() {
    clear_rows();
    selected_unit = selected_animal = 0;
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo) return;
    const int32_t x = x1, y = y1;
    std::vector<std::pair<std::string, Row>> named;
    const int64_t count = zoo->list(list_animals).count;
    for (int64_t k = 1; k <= count; ++k) {
        const UAnimal* animal = zoo_animal(uint16_t(k));
        if (!animal) continue;
        Row row;
        row.button = std::make_unique<Button>();
        // This place follows the zoo's list, not the sorted order, and is only provisional:
        // draw_rows moves each button to its sorted and scrolled place. For k = 1 it gives y + 69,
        // the top of the first visible row.
        const int32_t top = y + 45 + 24 * int32_t(k);
        row.button->init_plain(x + 263, top, x + 465, top + 23, draw_list_row, 0, 0, 0, 1, 1);
        row.button->set_help("GlDetail");
        row.animal = uint16_t(k);
        // The name is kept beside the row for sorting only. The button lives behind a unique_ptr,
        // so its address stays the same while rows are moved by the sort and into the vector.
        named.emplace_back(animal->get_display_name(), std::move(row));
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return name_before(a.first, b.first); });
    for (auto& n : named) rows.push_back(std::move(n.second));
    if (!rows.empty()) {
        selected_animal = rows[0].animal;
        if (const UAnimal* a = zoo_animal(selected_animal)) selected_unit = uint16_t(a->id);
        rows[0].button->pressed = 1;
    } else {
        Row placeholder;
        placeholder.button = std::make_unique<Button>();
        placeholder.button->init_plain(x + 263, y + 69, x + 465, y + 92, draw_list_row, 0, 1, 0, 1, 1);
        rows.push_back(std::move(placeholder));
    }
    const int32_t n = int32_t(rows.size());
    // The bar's position is the index of the first visible row, from 0. With 10 rows and 7 visible
    // the last position is 3, which shows rows 3 to 9; with 7 rows or fewer it stays 0.
    row_bar.configure(0, n < visible_rows + 1 ? 0 : n - visible_rows, 0);
}

// The rows are built before the panel opens, so the first draw already has a selection and a card.
void TransferAnimalPanel::open() {
    rebuild_rows();
    slide_state = 0;
    slide_direction = 0;
    Panel::open();
}

bool TransferAnimalPanel::transfer_selected() {
    // Looked up again: an animal gone since the rows were built is skipped.
    Unit* unit = selected_unit ? unit_array.get(selected_unit) : nullptr;
    UAnimal* animal = unit ? dynamic_cast<UAnimal*>(unit) : nullptr;
    Zoo* zoo = zoo_view.current_zoo();
    bool moved = false;
    // The order of these tests matters. add_from_unit comes last because it writes the record, so
    // it runs only for an animal that still belongs to the shown zoo and may be removed from it.
    if (animal && zoo && unit->zoo_index == grid_of(zoo)->zoo_id && zoo_can_remove_unit(*zoo, *unit, false, false) &&
        player_profile.animals.add_from_unit(int16_t(selected_unit)) != 0) {
        const SubspeciesInfo* sub = species_res.get_subspecies(animal->subspecies());
        // The price is read while the animal is still in the park; after the removal below neither
        // unit nor animal is used again.
        const float price = sub ? sub->price : 0.0f;
        zoo_remove_unit(*zoo, *unit, true, false);
        // A park without a firm pays nobody.
        if (Firm* firm = firm_array.get(grid_of(zoo)->firm_id)) firm->add_asset(1, -price);
        moved = true;
    }
    player_profile_array.store_working(player_profile);
    player_profile_array.save_current();
    return moved;
}

// The close cross, OK and the scroll bar are tried in that order, and a hit on one of them ends
// the call before the rows are looked at.
int32_t TransferAnimalPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (close_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        close();
        return 1;
    }
    if (ok_button.enabled && ok_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // Full records are reported before a transfer is tried. The rows are not touched after a
        // transfer: draw_rows notices the changed animal count and rebuilds them.
        if (player_profile.animals.full())
            popup_box.show(&font_verdana_10, t_animal.get(155), nullptr, 1, white, "default");
        else if (selected_unit) transfer_selected();
        return 1;
    }
    if (row_bar.detect_vertical()) return 1;
    for (Row& row : rows) {
        // The row's index comes from its address in the vector, less the scroll position. Rows
        // outside 0 to 6 are skipped, since their buttons lie beyond the visible window.
        const int32_t shown = int32_t(&row - rows.data()) - row_bar.position;
        if (shown < 0 || shown >= visible_rows || !row.button) continue;
        if (row.button->detect(0, 0, -1, 0, 0, 0) != Button::left_click) continue;
        if (row.animal == 0) {
            selected_unit = selected_animal = 0;
            continue;
        }
        const UAnimal* animal = zoo_animal(row.animal);
        // An animal that has gone or is inside an item leaves the earlier selection as it was.
        if (!animal || animal->inside_item_id() != 0) continue;
        selected_animal = row.animal;
        selected_unit = uint16_t(animal->id);
        // Exactly one row stays pressed, so the highlight matches selected_animal.
        for (Row& other : rows)
            if (other.button) other.button->pressed = &other == &row ? 1 : 0;
        break;
    }
    return 0;
}

void TransferAnimalPanel::process() {
    if (is_open) {
        // The placeholder counts as a row, so OK is disabled only when there is no zoo at all. For
        // an empty zoo the selected_unit test in detect stops the transfer.
        ok_button.enabled = rows.empty() ? 0 : 1;
        return;
    }
    // The unsigned difference stays correct when the millisecond counter wraps round. A close time
    // of 0 is taken as no close to wait for.
    if (close_time_ms != 0 && uint32_t(app_real_time_ms - close_time_ms) > texture_keep_ms) release_textures(false);
}

// Being inside an item takes precedence over the species. "_" is the fallback for an unknown item,
// an unlisted type or a missing subspecies.
std::string TransferAnimalPanel::row_icon(const UAnimal& animal) {
    if (const uint32_t inside = animal.inside_item_id()) {
        uint16_t item_class = 0, item_type = 0;
        const Item* item = item_array.item(inside);
        if (item && item->item_record(item_class, item_type))
            for (const ItemIcon& icon : item_icons)
                if (icon.type == item_type) return icon.name;
        return "_";
    }
    const SubspeciesInfo* sub = species_res.get_subspecies(animal.subspecies());
    if (!sub) return "_";
    return subspecies_icon_name(*sub, animal.get_gender());
}

const char* TransferAnimalPanel::age_text(const UAnimal& animal) {
    if (!animal.is_adult()) return t_animal.get(79);
    const SubspeciesInfo* sub = species_res.get_subspecies(animal.subspecies());
    // The limit itself still counts as adult: with an old age of 20, an animal of 20 gets text 80
    // and one of 21 gets text 81. A missing subspecies also gives text 80.
    return !sub || animal.get_age() <= sub->get_old_age() ? t_animal.get(80) : t_animal.get(81);
}

int32_t TransferAnimalPanel::draw() {
    // Drawing goes on for a closed panel while slide_state is not 0.
    if (!is_open && slide_state == 0) return 0;
    if (!background_texture) background_texture = texture_manager.load("TRANANIM", 1);
    if (!animgood_texture) animgood_texture = texture_manager.load("ANIMGOOD", 1);
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, sprite_set);
    draw_sprite(x + 41, y + 187, "bolder4", sprite_set);
    draw_sprite(x + 41, y + 231, "bolder4", sprite_set);
    text_at(font_verdana_12_bold_italic, x + 9, y + 9, t_animal.get(24));
    font_verdana_12_bold.draw_wrapped(x + 263, y + 40, x + 466, y + 68, t_anshow.get(2), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                      1.0f, 1, -1, highlight);
    draw_sprite(x + 41, y + 131, "bgbar", sprite_set);
    ok_button.draw();
    close_button.draw();
    // The rows go before the card because draw_rows may rebuild the list and change
    // selected_animal, which the next step reads.
    draw_rows();
    if (UAnimal* animal = selected_animal ? zoo_animal(selected_animal) : nullptr) draw_card(*animal);
    return 1;
}

void TransferAnimalPanel::draw_rows() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    const int64_t animals = zoo ? zoo->list(list_animals).count : 0;
    // A rebuild also returns the selection to the first row and the scroll bar to the top.
    if (int64_t(rows.size()) != animals) rebuild_rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        Button& b = *rows[i].button;
        const int32_t shown = int32_t(i) - row_bar.position;
        // Only the top edge changes with scrolling, 24 pixels a row. detect relies on the places
        // set here, so a scroll takes effect for clicks at the next draw.
        b.move(b.x1, y1 + 69 + 24 * shown, -1, -1, 0);
        if (shown < 0 || shown >= visible_rows) {
            b.enabled = 0;
            continue;
        }
        const UAnimal* animal = rows[i].animal ? zoo_animal(rows[i].animal) : nullptr;
        if (!animal) continue;
        b.enabled = 1;
        b.draw();
        draw_sprite(b.x1 + 3, b.y1, row_icon(*animal).c_str(), &animgood_sprites);
        font_verdana_10.draw_text(b.x1 + 30, b.y1 + 5, animal->get_display_name().c_str(), white, b.x1 + 180);
    }
    if (row_bar.range > 0) row_bar.draw();
}

void TransferAnimalPanel::draw_card(UAnimal& animal) {
    const int32_t x = x1, y = y1;
    const std::string name = animal.get_display_name();
    font_verdana_12_bold.draw_wrapped(x + 107, y + 43, x + 262, y + 82, name.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                      1.0f, 0, -1, 0);
    const bool male = animal.get_gender() == 'M' || animal.get_gender() == 'm';
    draw_sprite(x + 103, y + 83, male ? "M" : "F", sprite_set);
    // The portrait is released and loaded again at each draw. It therefore follows the selection
    // without a record of whose picture is held, and stays null when the species has no model
    // entry.
    destroy(portrait);
    if (const SpeciesModelInfo* m = model_species_res.get(uint16_t(animal.block.model))) {
        const std::string picture = std::string("_") + m->model_name + "U";
        portrait = texture_manager.load(picture.c_str(), 1);
        if (portrait) draw_texture(x + 37, y + 41, portrait);
    }
    text_at(font_verdana_10_bold, x + 41, y + 133, t_animal.get(162));
    text_at(font_verdana_10_bold, x + 41, y + 151, t_animal.get(1));
    text_at(font_verdana_10_bold, x + 41, y + 169, t_animal.get(2));
    text_at(font_verdana_12_bold, x + 41, y + 194, t_animal.get(178));
    text_at(font_verdana_12_bold, x + 41, y + 214, t_report.get(136));
    font_verdana_10_bold.draw_text_right(x + 261, y + 133, age_text(animal), white);
    // values and tops run in parallel, one meter to an index, and must keep the order of the
    // captions above.
    const float values[4] = {animal.get_happiness(), animal.get_comfort(), animal.block.training_level,
                             animal.get_reputation()};
    const int32_t tops[4] = {150, 170, 193, 213};
    for (int k = 0; k < 4; ++k) {
        const int32_t top = y + tops[k];
        const float f = std::clamp(values[k] / 100.0f, 0.0f, 1.0f);
        draw_sprite(x + 231, top, "pillb", sprite_set);
        // The meter is 26 pixels wide at 100. A value of 55 gives 26 x 0.55 = 14.3, so 14 pixels;
        // a fill of 0 is not drawn, as its last source column would be -1.
        const int32_t fill = int32_t(26.0f * f);
        if (fill > 0)
            draw_sprite(x + 234, top + 2, "pillb_g", sprite_set, white, 0, 0, 0, 0, -1, fill - 1, -1, 0, x + 231 + fill,
                        top + 13);
        // The tooltip shows the value itself, cut to a whole number and not clamped as the meter
        // is.
        help_text.hover_text(x + 231, top, x + 257, top + 16, "", Misc::number_text(int32_t(values[k]), 1));
    }
    help_text.hover_key(x + 41, y + 214, x + 141, y + 226, "RTraOveA");
}
