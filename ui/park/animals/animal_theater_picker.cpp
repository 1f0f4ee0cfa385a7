/*
 * Lists the animal shows of the animal panel's park and moves the shown animal onto the stage of
 * the chosen one. Opening rebuilds the rows, then sizes the box and shifts the buttons to fit.
 * Detection and drawing both take the visible rows from the slider position, and drawing also
 * places them, so clicks are tested against the positions of the last draw. Double click and
 * confirm button end in the same send step.
 */
#include "ui/park/animals/animal_theater_picker.h"

#include "animals/animal.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/undo/unit_undo.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/park_view_side.h"

#include <algorithm>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t full_red = 0xFFC80000u;

// Id 0, an item that no longer exists and an item of another type all give null, so callers may
// pass an old id from a row.
AnimalTheater* show_of(uint32_t item_id) {
    Item* item = item_id ? item_array.item(item_id) : nullptr;
    const ItemInfo* info = item ? item->info() : nullptr;
    if (!info || info->item_type != AnimalTheaterPicker::show_item_type) return nullptr;
    return item->as_animal_theater();
}

} // namespace

// Teardown starts here because a base destructor can no longer reach this class's overrides.
AnimalTheaterPicker::~AnimalTheaterPicker() {
    if (initialised) deinit();
}

// An empty list is sized like one row, giving 28 + 65 = 93 pixels; four rows or more give 177.
int32_t AnimalTheaterPicker::height_for(int rows) { return row_height * std::clamp(rows, 1, visible_rows) + 65; }

int32_t AnimalTheaterPicker::on_init() {
    sprite_set = &animali2_sprites;
    const int32_t x = (current_display.width - 314) / 2, y = (current_display.height - 153) / 2 - 100;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    // The height is only a starting value: open() sets it again from the row count, along with y2
    // and the button positions.
    width = 314, height = 153;
    x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    free_list();
    confirm_button.init(x + 230, y + 101, &animali2_sprites, "conU", "conD", "conO", "conDi", 1, 0, 0, 1, 1, 0, 0, 0);
    confirm_button.set_help("TheaOk");
    cancel_button.init(x + 268, y + 101, &animali2_sprites, "canU", "canD", "canO", "canDi", 1, 0, 0, 1, 1, 0, 0, 0);
    cancel_button.set_help("TheaNOk");
    slider.init_list(x + 292, y + 15, x + 302, y + 115, visible_rows, draw_vscroll_bar, 0, 1, 1);
    slider.set_wheel_area(x + 19, y + 11, x + 302, y + 115);
    slider.wheel_enabled = 1;
    slider.configure(0, 0, 0);
    return 1;
}

int32_t AnimalTheaterPicker::on_deinit() {
    free_list();
    // Cleared after the release so that the next draw loads the texture again.
    if (texture) texture_manager.release(texture), texture = nullptr;
    confirm_button.reset();
    cancel_button.reset();
    slider.reset();
    return 1;
}

void AnimalTheaterPicker::free_list() {
    for (Button& b : rows) b.reset();
    rows.clear();
}

void AnimalTheaterPicker::rebuild_list() {
    free_list();
    const Zoo* zoo = animal_panel.seen_zoo;
    if (zoo) {
        for (int32_t k = grid_of(zoo)->item_count(1); k >= 1; --k) {
            const Item* item = grid_of(zoo)->item(k, 1);
            const ItemInfo* info = item ? item->info() : nullptr;
            if (!info || info->item_type != show_item_type) continue;
            // The size is taken before the new row is added, so the third row starts at y1 + 11 +
            // 56. This fits an unscrolled list; draw() moves the rows once the slider does.
            const int32_t top = y1 + 11 + row_height * int32_t(rows.size());
            Button& row = rows.emplace_back();
            row.init_plain(x1 + 19, top, x1 + 285, top + 27, draw_list_row_28, 0, 0, 0, 1, 1);
            row.user_value = int32_t(item->id);
        }
    }
    // Six rows give a range of 2, so the furthest scroll shows rows 2 to 5; four or fewer give 0.
    slider.set_range(std::max(0, int(rows.size()) - visible_rows));
}

// The order matters: the height needs the new row count and the buttons need the new y2. Three
// rows give a height of 149, so both buttons go to y1 + 100.
void AnimalTheaterPicker::open() {
    rebuild_list();
    height = int16_t(height_for(int(rows.size())));
    y2 = int16_t(y1 + height - 1);
    confirm_button.move(confirm_button.x1, y2 - 48, -1, -1, 0);
    cancel_button.move(cancel_button.x1, y2 - 48, -1, -1, 0);
    slider.set_position(0);
    Panel::open();
}

// Without a show or an animal it returns before close() and the box stays open; if the show does
// not take the animal, the box closes all the same.
bool AnimalTheaterPicker::send(uint32_t item_id, bool with_undo) {
    AnimalTheater* show = show_of(item_id);
    UAnimal* animal = animal_panel.shown_animal();
    if (!show || !animal) return false;
    Zoo* zoo = show->zoo();
    bool sent = false;
    if (zoo && send_onto_stage(*zoo, *animal, *show)) {
        sent = true;
        if (with_undo) {
            auto* record = new ShowEnterUndo(*animal);
            // The park view keeps the record only when set_undo accepts it; otherwise it still
            // belongs to this function and is deleted.
            if (!park_view_side().set_undo(record, 18)) delete record;
        }
    }
    close();
    return sent;
}

int32_t AnimalTheaterPicker::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const int first = slider.position;
    const int last = std::min(first + visible_rows, int(rows.size()));
    // Rows outside the view keep coordinates from earlier draws that can overlap the visible ones,
    // so they must not be tested.
    for (int i = first; i < last; ++i) {
        Button& row = rows[size_t(i)];
        if (row.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        const uint32_t id = uint32_t(row.user_value);
        if (const Item* item = item_array.item(id)) {
            zoo_view.look_at_item(item, false, false);
            // Leaves a single pressed row for the confirm button to find.
            for (Button& other : rows)
                if (&other != &row) other.pressed = 0;
            if (row.detect_double_click(0) == 1 ||
                input.mouse_double_clicked_in(InputShape::make_rect(row.x1, row.y1, row.x2, row.y2), 1))
                send(id, true);
        }
        return 1;
    }
    if (slider.detect_vertical() == ScrollBar::took_input) return 1;
    if (confirm_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // Searches the scrolled-out rows too, since a selection outlasts scrolling. With nothing
        // selected the click is used up and the box stays open.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->pressed) {
                if (send(uint32_t(it->user_value), false)) animal_panel.page = AnimalPanel::no_animal_page;
                break;
            }
        return 1;
    }
    if (cancel_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        return 1;
    }
    return 0;
}

int32_t AnimalTheaterPicker::draw() {
    if (!is_open) return 0;
    if (!texture) texture = texture_manager.load("ANIMALI2", 1);
    draw_sprite(x1, y1, "tbgL", &animali2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2);
    draw_sprite(x1 + 24, y1, "tbgC", &animali2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x2 - 20, y2);
    draw_sprite(x2 - 19, y1, "tbgR", &animali2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, y2);
    const int first = slider.position;
    const int last = std::min(first + visible_rows, int(rows.size()));
    for (int i = first; i < last; ++i) {
        Button& row = rows[size_t(i)];
        const int32_t top = y1 + 11 + row_height * (i - first);
        row.move(row.x1, top, -1, -1, 0);
        row.draw();
        const Item* item = item_array.item(uint32_t(row.user_value));
        // The row of a vanished item is still drawn, but without a name.
        if (!item) continue;
        const AnimalTheater* show = show_of(item->id);
        font_verdana_10.draw_text_centred(row.x1, row.y1, row.x2, row.y2, item->display_name(),
                                          show && show->is_full() ? full_red : white);
    }
    slider.visible = rows.size() > size_t(visible_rows) ? 1 : 0;
    if (slider.visible) slider.draw();
    draw_sprite(x1 + 14, y2 - 52, "bolder", &animali2_sprites);
    confirm_button.draw();
    cancel_button.draw();
    return 1;
}
