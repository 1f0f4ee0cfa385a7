/*
 * Keeps a name-sorted list of unit ids with pending ticks, shows seven at a time beside the
 * selected animal's bars, and turns the ticks into goods changes on apply. open builds the list
 * afresh, and draw rebuilds it when its length no longer matches the zoo's animal count. draw_rows
 * sets which rows and tick faces are visible and detect tests that flag, so clicks follow the last
 * drawn state. Ticks wait in entries until apply, while the standing order is written to the group
 * at once. Closing goes through the owning goods panel.
 */
#include "ui/facility/animal_goods_panel.h"

#include "animals/animal.h"
#include "animals/animal_game_side.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/group.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/facility/facility_art.h"
#include "ui/facility/goods_panel.h"
#include "ui/facility/panel_place.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "view/zoo_view.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// dx and dy are offsets from the panel's top left corner; on_init adds the corner to them.
struct PageButtonLook {
    const char* stem;
    const char* help;
    int16_t dx, dy;
    int32_t push;
};

// By ButtonId.
const PageButtonLook page_looks[AnimalGoodsPanel::button_count] = {
    {"close_", nullptr, 468, 0, 1},      {"asani_", "GlAssg", 263, 263, 0},  {"cicon_", "GlTick", 293, 263, 1},
    {"cican_", "GlunTick", 323, 263, 1}, {"con38_", "GlApply", 447, 259, 1},
};

struct BarLook {
    int text_table; // 0 t_animal, 1 t_good, 2 t_report
    int text;
    const Font* font;
    int16_t label_dy, frame_dy;
    const char* help;
};

// The index is the bar number that draw_details hands to bar_value, so the order here must match
// the cases there.
const BarLook bar_looks[5] = {
    {0, 3, &font_verdana_12_bold, 112, 111, "ORepu"},    {1, 12, &font_verdana_10_bold, 135, 134, "ARepu"},
    {1, 13, &font_verdana_10_bold, 153, 152, "SRepu"},   {1, 14, &font_verdana_10_bold, 171, 170, "TRepu"},
    {2, 173, &font_verdana_10_bold, 189, 188, "AnRepu"},
};

const char* bar_label(const BarLook& b) {
    if (b.text_table == 0) return t_animal.get(b.text);
    return b.text_table == 1 ? t_good.get(b.text) : t_report.get(b.text);
}

// The company group whose standing order the toggle shows; null when the game has none.
Group* first_group() {
    // Ids start at 1 and the last slot is included; empty slots are skipped, so the group with the
    // lowest id wins.
    for (int32_t id = 1; id <= group_array.slot_count(); ++id)
        if (Group* g = group_array.get(uint32_t(id))) return g;
    return nullptr;
}

// A to Z folded to lower case, character by character.
bool name_before(const std::string& a, const std::string& b) {
    // Just the 26 plain letters are folded, so "Zoe" sorts after "anna", but accented letters keep
    // their own codes.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Compared as unsigned, so bytes above 127 sort after the plain letters; as signed chars they
    // would come first. Equal names give false both ways, as the sort requires.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char l, char r) {
        return static_cast<unsigned char>(fold(l)) < static_cast<unsigned char>(fold(r));
    });
}

} // namespace

// An unknown subspecies gives an empty name.
std::string animal_icon_name(const UAnimal& animal) {
    const SubspeciesInfo* s = species_res.get_subspecies(animal.block.subspecies);
    if (!s) return "";
    return subspecies_icon_name(*s, animal.get_gender());
}

// The animal's own goods_listed mark is set before the game side is asked to list the toy;
// remove_animal_toys keeps the same order.
void add_animal_toys(UAnimal& animal) {
    animal.block.goods_listed = 1;
    animal_game_side().list_goods(animal);
}

void remove_animal_toys(UAnimal& animal) {
    animal.block.goods_listed = 0;
    animal_game_side().unlist_goods(animal);
}

// Done here because a virtual call made from the base destructor would no longer reach this
// class's on_deinit.
AnimalGoodsPanel::~AnimalGoodsPanel() {
    if (initialised) deinit();
}

int32_t AnimalGoodsPanel::on_init() {
    sprite_set = &animshgd_sprites;
    int32_t x = 0, y = 0;
    centred_corner(panel_width, panel_height, x, y);
    place_panel(*this, x, y, panel_width, panel_height);
    for (int b = 0; b < button_count; ++b) {
        const PageButtonLook& l = page_looks[b];
        init_state_button(buttons[b], x + l.dx, y + l.dy, &animshgd_sprites, l.stem, l.help, l.push);
    }
    // There are more slots than rows shown, so the tops wrap: slot 8 gets row 1, at y + 93.
    // draw_rows hides the slots from 7 up, so the overlapping ones do not show.
    for (int i = 0; i < row_slots; ++i) {
        const int32_t top = y + 69 + 24 * (i % rows_shown);
        row_buttons[i].init_plain(x + 263, top, x + 436, top + 23, draw_list_row, 0, 0, 0, 1, 0);
        row_buttons[i].set_help("GlDetail");
        tick_faces[i].init(x + 441, top, &animshgd_sprites, "con_ou", "con_do", "con_ov", nullptr, 1, 0, 0, 1, 0, 0, 0,
                           0);
        tick_faces[i].set_help("GLSChk");
        untick_faces[i].init(x + 441, top, &animshgd_sprites, "can_ou", "can_do", "can_ov", nullptr, 1, 0, 0, 1, 0, 0,
                             0, 0);
        untick_faces[i].set_help("GLSUChk");
    }
    list_bar.init_slider(x + 470, y + 67, x + 479, y + 238, rows_shown, draw_vscroll_bar, 0, 1, 1);
    list_bar.set_wheel_area(x + 263, y + 69, x + 569, y + 279);
    list_bar.wheel_enabled = 1;
    // Positions count from 1, which is why first_entry takes one off.
    list_bar.configure(1, 1, 1);
    return 1;
}

int32_t AnimalGoodsPanel::on_deinit() {
    entries.clear();
    entries.shrink_to_fit();
    // Cleared after the release, so a second call cannot release the same texture twice.
    if (picture) texture_manager.release(picture), picture = nullptr;
    for (Button& b : buttons) b.reset();
    for (int i = 0; i < row_slots; ++i) row_buttons[i].reset(), tick_faces[i].reset(), untick_faces[i].reset();
    list_bar.reset();
    selected_unit = 0;
    return 1;
}

ZooGrid* AnimalGoodsPanel::zoo() const { return grid_of(zoo_view.current_zoo()); }

int32_t AnimalGoodsPanel::count_in_zoo() const {
    const ZooGrid* z = zoo();
    return z ? z->list(list_animals).count : 0;
}

// Looked up by id at each use, so no pointer to an animal is kept that could outlive it. The type
// is checked before the cast, and id 0 stands for no animal.
UAnimal* AnimalGoodsPanel::entry_animal(const AnimalGoodsEntry& entry) const {
    const ZooGrid* z = zoo();
    Unit* u = entry.unit_id ? unit_array.get(entry.unit_id) : nullptr;
    if (!z || !u || !u->is_animal() || u->zoo_index != z->zoo_id) return nullptr;
    return static_cast<UAnimal*>(u);
}

// The selected id is wrapped in a temporary entry so that it passes the same tests as a listed
// one, the current zoo included.
UAnimal* AnimalGoodsPanel::selected_animal() const {
    AnimalGoodsEntry e;
    e.unit_id = selected_unit;
    return entry_animal(e);
}

// Without a shown shop the answer is false, so animals new to the list start unticked.
bool AnimalGoodsPanel::shop_sells_animal(uint16_t unit_id) const {
    const Shop* s = goods.shop();
    return s && s->find_goods(unit_id, 0) > 0;
}

// Carries the ticks over by unit id, then sorts and resets the scroll range and the selection. The
// old list is searched once per animal.
void AnimalGoodsPanel::rebuild_list() {
    const std::vector<AnimalGoodsEntry> before = std::move(entries);
    // A moved-from vector is valid but its content is unspecified, so it is emptied before being
    // filled again.
    entries.clear();
    if (ZooGrid* z = zoo()) {
        for (int16_t k = 1; k <= count_in_zoo(); ++k) {
            const UAnimal* a = z->animal(k);
            if (!a) continue;
            const uint16_t id = uint16_t(a->id);
            auto kept =
                std::find_if(before.begin(), before.end(), [id](const AnimalGoodsEntry& e) { return e.unit_id == id; });
            // A kept tick wins over the shop's state: an animal ticked but not yet applied stays
            // ticked although its toy is not on sale.
            entries.push_back({id, kept != before.end() ? kept->ticked : uint8_t(shop_sells_animal(id) ? 1 : 0)});
        }
    }
    // Each name is fetched once and travels with its entry, so the sort does not look up animals
    // for every comparison.
    std::vector<std::pair<std::string, AnimalGoodsEntry>> named;
    for (const AnimalGoodsEntry& e : entries) {
        const UAnimal* a = entry_animal(e);
        named.emplace_back(a ? a->get_display_name() : std::string(), e);
    }
    // The stable sort leaves animals of the same name in the zoo's own order, so they do not swap
    // places between rebuilds.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& l, const auto& r) { return name_before(l.first, r.first); });
    for (size_t i = 0; i < named.size(); ++i) entries[i] = named[i].second;
    const int32_t count = int32_t(entries.size());
    // The range is the number of possible top rows. With 10 animals it is 10 - 6 = 4, and position
    // 4 shows entries 4 to 10; with 7 or fewer it is 1.
    list_bar.configure(1, count >= rows_shown + 1 ? count - (rows_shown - 1) : 1, 1);
    // An empty list selects 0, which selected_animal turns into null.
    selected_unit = entries.empty() ? 0 : entries.front().unit_id;
}

// Erasing keeps the remaining entries in order, so no new sort is needed. The selection moves to
// the top entry if it was the one removed.
void AnimalGoodsPanel::animal_removed(uint16_t unit_id) {
    std::erase_if(entries, [unit_id](const AnimalGoodsEntry& e) { return e.unit_id == unit_id; });
    if (selected_unit == unit_id) selected_unit = entries.empty() ? 0 : entries.front().unit_id;
}

void AnimalGoodsPanel::open() {
    // Emptied first so that rebuild_list finds no old ticks to keep: changes left unapplied at the
    // last opening are dropped and each tick starts from the shop's state.
    entries.clear();
    rebuild_list();
    for (Button& b : row_buttons) b.pressed = 0;
    const Group* g = first_group();
    buttons[assign_toggle].pressed = g && g->toys_for_new_animals ? 1 : 0;
    Panel::open();
}

// An entry whose animal has left the zoo is skipped. Where tick and shop agree nothing is called,
// so applying an unchanged list does nothing.
void AnimalGoodsPanel::apply() {
    for (size_t i = entries.size(); i-- > 0;) {
        UAnimal* a = entry_animal(entries[i]);
        if (!a) continue;
        const bool sells = shop_sells_animal(uint16_t(a->id));
        if (entries[i].ticked && !sells) add_animal_toys(*a);
        else if (!entries[i].ticked && sells) remove_animal_toys(*a);
    }
}

// The four parts are weighted by constants; for three of them t picks the weight, 1 for an animal
// with any training potential and 0 for one with none. The result is on a scale of 100, so 45
// gives 0.45 and 130 is held at 1.
float AnimalGoodsPanel::bar_value(const UAnimal& animal, int bar) {
    const auto& b = animal.block;
    const int t = b.training_potential != 0 ? 1 : 0;
    float v = 0.0f;
    switch (bar) {
    case 0: v = animal.get_reputation(); break;
    case 1: v = uanimal_repadv[t] * b.advertising_level; break;
    case 2: v = uanimal_repsal[t] * b.sales_fame; break;
    case 3: v = uanimal_repper[t] * b.performance_fame; break;
    default: v = uanimal_repseeaw * b.sighting_fame; break;
    }
    // clamp would pass a NaN through, and the conversions to int in draw_details would then be
    // undefined, so it becomes 0 first.
    return std::isnan(v) ? 0.0f : std::clamp(v / 100.0f, 0.0f, 1.0f);
}

// The first widget that takes a click ends the pass, so one click has one effect. The result is 0
// on every path, handled or not.
int32_t AnimalGoodsPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        goods.close_detail();
        return 0;
    }
    if (buttons[assign_toggle].detect(0, 0, -1, 0, 0, 0) > 0) {
        // Takes effect at once, without the apply button. With no group to hold the order, the
        // toggle springs back.
        if (Group* g = first_group()) g->toys_for_new_animals = buttons[assign_toggle].pressed;
        else buttons[assign_toggle].pressed = 0;
        return 0;
    }
    for (ButtonId id : {tick_all, untick_all}) {
        if (buttons[id].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // Covers the whole list, including entries scrolled out of view, and changes pending ticks
        // only.
        for (AnimalGoodsEntry& e : entries) e.ticked = id == tick_all ? 1 : 0;
        return 0;
    }
    if (buttons[apply_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        apply();
        goods.close_detail();
        return 0;
    }
    if (list_bar.detect_vertical()) return 0;
    for (int i = 0; i < rows_shown; ++i) {
        const size_t at = size_t(first_entry() + i);
        // Further rows would lie past the end as well.
        if (at >= entries.size()) break;
        // Both faces share one spot and draw_rows shows one of them, so a click on the tick clears
        // it and a click on the empty face sets it.
        if (tick_faces[i].visible && tick_faces[i].detect(0, 0, -1, 0, 0, 0) > 0) {
            entries[at].ticked = 0;
            return 0;
        }
        if (untick_faces[i].visible && untick_faces[i].detect(0, 0, -1, 0, 0, 0) > 0) {
            entries[at].ticked = 1;
            return 0;
        }
        if (row_buttons[i].visible && row_buttons[i].detect(0, 0, -1, 0, 0, 0) > 0) {
            // The rows act as a radio group: pressing one releases the others.
            for (int o = 0; o < row_slots; ++o) row_buttons[o].pressed = o == i ? 1 : 0;
            selected_unit = entries[at].unit_id;
            return 0;
        }
    }
    return 0;
}

void AnimalGoodsPanel::draw_rows(int32_t x, int32_t y) {
    for (int i = 0; i < row_slots; ++i) {
        const size_t at = size_t(first_entry() + i);
        // Slots beyond the shown rows, rows past the end of the list and animals that have gone
        // all give null and are hidden below, which also keeps detect from answering them.
        UAnimal* a = i < rows_shown && at < entries.size() ? entry_animal(entries[at]) : nullptr;
        Button& row = row_buttons[i];
        if (!a) {
            row.visible = tick_faces[i].visible = untick_faces[i].visible = 0;
            continue;
        }
        const int32_t top = y + 69 + 24 * i;
        row.move(x + 263, top, x + 436, top + 23, 0);
        tick_faces[i].move(x + 441, top, x + 465, top + 24, 0);
        untick_faces[i].move(x + 441, top, x + 465, top + 24, 0);
        row.visible = 1;
        row.user_value = int32_t(at + 1);
        // Taken from the selected id rather than the click, so the highlight follows the animal
        // when the list scrolls.
        row.pressed = entries[at].unit_id == selected_unit ? 1 : 0;
        const bool ticked = entries[at].ticked != 0;
        tick_faces[i].visible = tick_faces[i].enabled = ticked ? 1 : 0;
        untick_faces[i].visible = untick_faces[i].enabled = ticked ? 0 : 1;
        row.draw();
        draw_sprite(x + 267, top - 4, animal_icon_name(*a).c_str(), &animgood_sprites);
        font_verdana_10.draw_text(x + 295, top + 5, a->get_display_name().c_str(), pale_area_ink, x + 436);
        tick_faces[i].draw();
        untick_faces[i].draw();
    }
    // A range of 1 means that everything fits, so no bar is drawn.
    if (list_bar.range >= 2) list_bar.draw();
}

void AnimalGoodsPanel::draw_details(int32_t x, int32_t y) {
    draw_sprite(x + 39, y + 129, "barbg16", &animshgd_sprites);
    UAnimal* a = selected_animal();
    if (!a) return;
    if (Texture* t = load_animal_picture(picture, *a)) draw_texture(x + 37, y + 42, t);
    font_verdana_12_bold.draw_text(x + 107, y + 42, t_report.get(112), white);
    font_verdana_10_bold.draw_text(x + 107, y + 61, a->get_display_name().c_str(), white, x + 260);
    const char g = a->get_gender();
    draw_sprite(x + 103, y + 83, g == 'M' || g == 'm' ? "m" : "f", &animshgd_sprites);
    for (int b = 0; b < 5; ++b) {
        const BarLook& l = bar_looks[b];
        const char* label = bar_label(l);
        const int32_t ly = y + l.label_dy, fy = y + l.frame_dy;
        l.font->draw_text(x + 37, ly, label, white);
        // Measured from the label itself, so the hover area fits the text whatever its length.
        const int32_t w = l.font->text_width(label, -1, 0, 0, 1.0f);
        help_text.hover_key(x + 37, ly, x + 37 + w, ly + l.font->line_height(1.0f), l.help);
        const float v = bar_value(*a, b);
        draw_sprite(x + 227, fy, "pillb", &animshgd_sprites);
        // The full bar is 26 pixels: 0.5 gives 13, and 0.03 gives 0.78, cut to 0. The test below
        // then skips the sprite, whose size argument of fill - 1 would be negative.
        const int32_t fill = int32_t(26.0f * v);
        if (fill > 0)
            draw_sprite(x + 230, fy + 2, "pillb_g", &animshgd_sprites, white, 0, 0, 0, 0, 0, fill - 1, 11, 0, -1, -1);
        help_text.hover_text(x + 227, fy, x + 257, fy + 13, "", Misc::number_text(int32_t(100.0f * v), 1));
    }
}

int32_t AnimalGoodsPanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("animshgd", 1);
    // Only the counts are compared. If one animal leaves and another arrives between two draws the
    // zoo's count stays the same, but once animal_removed has dropped the first entry the sizes
    // differ and the newcomer is listed.
    if (int32_t(entries.size()) != count_in_zoo()) rebuild_list();
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, &animshgd_sprites);
    draw_sprite(x + 37, y + 129, "bolder11", &animshgd_sprites);
    draw_sprite(x + 35, y + 255, "bolder12", &animshgd_sprites);
    font_verdana_12_bold_italic.draw_text(x + 23, y + 8, t_good.get(9), white);
    font_verdana_10_bold.draw_wrapped(x + 263, y + 41, x + 477, y + 70, t_good.get(10), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                      1.0f, 0, -1, 0);
    draw_rows(x, y);
    draw_details(x, y);
    for (Button& b : buttons) b.draw();
    return 1;
}
