/*
 * Lists one shop's goods with price, number sold and a tick each, and shows a description box over
 * the list. Rows keep 1-based line numbers of the shop, which shop and row_goods resolve anew at
 * each use. Clicks on the boxes change only the row; apply_ticks carries the ticks into the goods,
 * for this shop or for those of the same kind. While the description is up, detect_description has
 * to run before detect, because it is what keeps input from the list.
 */
#include "ui/facility/goods_panel.h"

#include "animals/animal.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/goods_array.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/facility/facility_art.h"
#include "ui/facility/panel_place.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t enter_key = 13;
constexpr int32_t box_text_lines = 6;

// One button's look and place. The table below is indexed by ButtonId, so its entries have to stay
// in the enum's order; x serves both layouts and only y differs.
struct BulkButtonLook {
    const char* stem;
    const char* help;
    int16_t x, y_wide, y_small;
};

// By ButtonId.
const BulkButtonLook bulk_looks[GoodsPanel::button_count] = {
    {"close_", "CloseD", 743, 536, 369},   {"gtcon_", "GoodsChe", 390, 540, 372}, {"gtcan_", "GoodsUCh", 393, 570, 402},
    {"ctick_", "GoodsApA", 393, 600, 432}, {"tick_", "GoodsAp1", 394, 630, 462},  {"stra_", "GdsStarA", 393, 660, 492},
};

bool wide_layout() { return bottom_frame_y() == 536; }
// The y of the 1024 x 768 layout or of the 800 x 600 one.
int32_t pick_y(int32_t wide, int32_t small) { return wide_layout() ? wide : small; }

int32_t first_row_top() { return pick_y(573, 406); }

} // namespace

// Not the same as the field Goods::researched, which in this panel holds the applied tick. Here
// the research factor decides: 100 counts as done, 99.9 does not.
bool goods_researched(const Goods& goods) { return goods_research_factor(goods) >= 100.0f; }

std::string goods_sprite_name(const Goods& goods) {
    char name[GoodsArray::icon_name_size];
    // The name is built in a local buffer; returning a std::string copies it before the buffer
    // goes.
    return goods_icon_name(goods, name);
}

GoodsPanel::~GoodsPanel() {
    if (initialised) deinit();
}

int32_t GoodsPanel::on_init() {
    sprite_set = &goodlst_sprites;
    const int32_t y = pick_y(536, 368);
    // The strip's art starts where the detail panel ends; the detail panel keeps its own input.
    place_panel(*this, strip_left, y, panel_width - strip_left, panel_height);
    for (int b = 0; b < button_count; ++b) {
        const BulkButtonLook& l = bulk_looks[b];
        init_state_button(buttons[b], l.x, pick_y(l.y_wide, l.y_small), &goodlst_sprites, l.stem, l.help);
    }
    list_bar.init_slider(777, first_row_top(), 787, pick_y(717, 550), rows_shown, draw_vscroll_bar, 0, 1, 1);
    list_bar.set_wheel_area(459, pick_y(579, 412), 784, pick_y(728, 561));
    list_bar.wheel_enabled = 1;
    list_bar.configure(1, 1, 1);
    int32_t bx = 0, by = 0;
    // The box's button and bar get absolute places from this corner, and draw_description computes
    // the same corner for the art.
    description_corner(bx, by);
    init_state_button(description_ok, bx + 329, by + 157, &goodlst_sprites, "con_", "CloseD");
    description_bar.init_slider(bx + 346, by + 43, bx + 346 + 10, by + 143, 7, draw_vscroll_bar, 0, 1, 1);
    description_bar.set_wheel_area(bx + 106, by + 47, bx + 365, by + 143);
    description_bar.wheel_enabled = 1;
    description_bar.configure(1, 1, 1);
    animal_goods_page.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t GoodsPanel::on_deinit() {
    animal_goods_page.deinit();
    free_rows();
    if (animal_picture) texture_manager.release(animal_picture), animal_picture = nullptr;
    release_held_textures(held);
    for (Button& b : buttons) b.reset();
    description_ok.reset();
    list_bar.reset();
    description_bar.reset();
    // Cleared so that a panel initialised again does not start with an old description up.
    description_shown = 0;
    description_index = 0;
    return 1;
}

void GoodsPanel::description_corner(int32_t& bx, int32_t& by) const { centred_corner(box_width, box_height, bx, by); }

void GoodsPanel::open(uint32_t item_id) {
    shop_item_id = item_id;
    // The ticks start from what the shop has stored, so ticks left unapplied from an earlier
    // opening are gone.
    rebuild_rows();
    Panel::open();
}

void GoodsPanel::close() {
    // Otherwise the box would be up again, and taking the input, as soon as the panel is reopened.
    dismiss_description();
    close_detail();
    Panel::close();
}

void GoodsPanel::close_detail() {
    animal_goods_page.entries.clear();
    // process does not rebuild while the page is open, so lines changed in the meantime are caught
    // up here. The entries are cleared whether or not the page is open.
    if (animal_goods_page.is_open) {
        rebuild_rows();
        animal_goods_page.close();
    }
}

Shop* GoodsPanel::shop() const {
    Item* item = shop_item_id ? item_array.item(shop_item_id) : nullptr;
    return item ? item->as_shop() : nullptr;
}

Goods* GoodsPanel::row_goods(const GoodsRow& row) const {
    Shop* s = shop();
    // A row can outlast its line until process rebuilds the list, so the number is checked against
    // the shop's present count and gives null when out of range.
    return s && row.index >= 1 && row.index <= s->id_count() ? s->goods(row.index) : nullptr;
}

void GoodsPanel::free_rows() {
    for (auto& row : rows) {
        row->info_button.reset();
        row->ticked_box.reset();
        row->unticked_box.reset();
    }
    rows.clear();
}

// Shows exactly one of the two boxes. A good not yet researched stays unticked whatever is asked,
// and its unticked box is disabled; a researched one follows the argument. The shop itself is not
// touched.
void GoodsPanel::set_row_ticked(GoodsRow& row, bool on) const {
    const Goods* g = row_goods(row);
    const bool researched = g && goods_researched(*g);
    const bool ticked = on && researched;
    row.ticked_box.visible = ticked ? 1 : 0;
    row.unticked_box.visible = ticked ? 0 : 1;
    row.unticked_box.enabled = researched ? 1 : 0;
}

void GoodsPanel::rebuild_rows() {
    free_rows();
    // Set first, so that without a shop the list is left empty with nothing to scroll.
    list_bar.configure(1, 1, 1);
    Shop* s = shop();
    if (!s) return;
    for (int32_t k = 1; k <= s->id_count(); ++k) {
        // Each row has its own allocation, so the pointers given to its buttons stay valid while
        // the vector grows.
        auto row = std::make_unique<GoodsRow>();
        row->index = int16_t(k);
        init_state_button(row->info_button, 0, 0, &goodlst_sprites, "gtls1_", "GoodsDes");
        init_state_button(row->ticked_box, 0, 0, &goodlst_sprites, "con28_", "GoodCan");
        init_state_button(row->unticked_box, 0, 0, &goodlst_sprites, "can28_", "GoodCon");
        for (Button* b : {&row->info_button, &row->ticked_box, &row->unticked_box}) b->user_data = row.get();
        const Goods* g = s->goods(k);
        set_row_ticked(*row, g && g->researched);
        rows.push_back(std::move(row));
    }
    const int32_t count = int32_t(rows.size());
    // One position for the start and one for each row that does not fit: three rows too many give
    // a range of 4.
    list_bar.configure(1, count > rows_shown ? count - (rows_shown - 1) : 1, 1);
}

void GoodsPanel::apply_ticks(Shop& target) const {
    const Shop* own = shop();
    // Counts down without an unsigned underflow: three rows give r = 2, 1, 0, and an empty list
    // gives no turn.
    for (size_t r = rows.size(); r-- > 0;) {
        const GoodsRow& row = *rows[r];
        const Goods* mine = row_goods(row);
        if (!mine) continue;
        // In this shop the line number is the row's own. Another shop may hold the same good on
        // another line, so it is searched by animal and goods type; a result outside that shop's
        // lines is skipped.
        const int32_t at = &target == own ? row.index : target.find_goods(mine->animal, mine->goods_type);
        if (Goods* g = at >= 1 && at <= target.id_count() ? target.goods(at) : nullptr)
            g->researched = row.ticked() ? 1 : 0;
    }
}

void GoodsPanel::dismiss_description() {
    description_shown = 0;
    description_index = 0;
}

void GoodsPanel::fit_description(const Goods& goods) {
    int32_t bx = 0, by = 0;
    description_corner(bx, by);
    int32_t total = 0, first_box = 0;
    // Measured with the font and rectangle that draw_description wraps the text in. If the two
    // differ, the bar's range no longer fits the lines drawn.
    font_verdana_10.count_lines(bx + 106, by + 47, bx + 342, by + 135, goods_description(goods), 0, total, first_box,
                                1.0f, 1.0f);
    description_bar.configure(1, total > first_box ? total - box_text_lines : 1, 1);
}

// True means the click is used up, even when the good or the shop is gone and nothing changes.
bool GoodsPanel::row_clicked(GoodsRow& row) {
    if (row.info_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (const Goods* g = row_goods(row)) {
            description_shown = 1;
            description_index = row.index;
            fit_description(*g);
        }
        return true;
    }
    if (row.ticked_box.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (shop()) set_row_ticked(row, false);
        // Returning at once matters: the unticked box, now visible, lies at the same place, and
        // testing it with the same click could tick the row again.
        return true;
    }
    if (row.unticked_box.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (shop()) set_row_ticked(row, true);
        return true;
    }
    return false;
}

int32_t GoodsPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (buttons[close_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
        // Only the close button takes the item's detail panel along; close by itself leaves that
        // panel open.
        if (item_detail_panel.is_open) item_detail_panel.close();
        return 1;
    }
    if (animal_goods_page.run_detect(0)) return 1;
    Shop* s = shop();
    for (ButtonId id : {tick_all, untick_all, apply_all, apply_this}) {
        if (buttons[id].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The click is used up although there is nothing to tick or apply.
        if (!s || rows.empty()) return 1;
        switch (id) {
        case tick_all:
        case untick_all:
            // One loop serves both buttons, since the comparison yields the tick wanted. Goods not
            // yet researched stay unticked even for tick_all, because set_row_ticked refuses them.
            for (auto& row : rows) set_row_ticked(*row, id == tick_all);
            break;
        case apply_all:
            // Walks the current zoo's shops, numbered from 1, and takes those with this shop's
            // info_index. When the walk meets this shop itself, apply_ticks knows it by its
            // address and uses the line numbers directly.
            if (ZooGrid* zoo = grid_of(zoo_view.current_zoo()))
                for (int32_t k = zoo->list(list_shops).count; k >= 1; --k)
                    if (Shop* other = zoo->shop(k); other && other->info_index == s->info_index) apply_ticks(*other);
            break;
        default: apply_ticks(*s); break;
        }
        return 1;
    }
    if (buttons[animal_goods].detect(0, 0, -1, 0, 0, 0) > 0) {
        // The visible flag is set by draw from the shop's type, so this relies on the last draw.
        if (s && buttons[animal_goods].visible) animal_goods_page.open();
        return 1;
    }
    if (list_bar.detect_vertical()) return 1;
    // Only the rows in view are tested; draw_row last placed their buttons.
    const int32_t first = first_row(), last = std::min(int32_t(rows.size()), first + rows_shown);
    for (int32_t r = first; r < last; ++r)
        if (row_clicked(*rows[size_t(r)])) return 1;
    return 0;
}

void GoodsPanel::process() {
    // A line added or taken out while the panel is open (a toy of a new animal, an animal gone) shows at once.
    if (is_open && !animal_goods_page.is_open) {
        const Shop* s = shop();
        // Rebuilding takes the ticks from the shop again, so those not yet applied are dropped.
        if (s && s->id_count() != int32_t(rows.size())) rebuild_rows();
    }
    animal_goods_page.run_process();
}

void GoodsPanel::draw_row(GoodsRow& row, int32_t top) {
    const int32_t bottom = top + row_height;
    draw_three_part_strip(*this, 459, int16_t(top), 715, int16_t(bottom));
    const Goods* g = row_goods(row);
    // A row whose line is gone shows just its background strip.
    if (!g) return;
    const std::string icon = goods_sprite_name(*g);
    // Goods that belong to an animal take their icon from a different sprite set than the others.
    draw_sprite(459, top, icon.c_str(), g->animal ? &animgood_sprites : &gooditem_sprites, white, 0, 0, 0, -1, -1, -1,
                -1, 0, 487, bottom);
    font_verdana_10_bold.draw_text(489, bottom - 21, goods_display_name(*g), white, 609);
    // Fractions are cut off, not rounded: 12.9 is shown as 12.
    const std::string price = Misc::number_text(int32_t(std::trunc(goods_base_price(*g))), 2);
    const std::string sold = Misc::number_text(int32_t(g->sold), 1);
    font_verdana_10_bold.draw_text_centred(621, bottom - 21, 661, bottom - 11, price.c_str(), white);
    font_verdana_10_bold.draw_text_centred(680, bottom - 21, 695, bottom - 11, sold.c_str(), white);
    row.info_button.move(747, top, -1, -1, 0);
    // Both boxes share one place, since set_row_ticked leaves only one of them visible.
    row.ticked_box.move(717, top, -1, -1, 0);
    row.unticked_box.move(717, top, -1, -1, 0);
    row.info_button.draw();
    row.ticked_box.draw();
    row.unticked_box.draw();
    // With the description or the animal goods page over the list, the rows give no hover help.
    if (description_shown || animal_goods_page.is_open) return;
    const int32_t line = font_verdana_10_bold.line_height(1.0f);
    const int32_t price_w = font_verdana_10_bold.text_width(price.c_str(), -1, 0, 0, 1.0f);
    help_text.hover_text(631, top + 7, 631 + price_w, top + 7 + line, t_good.get(4), price.c_str());
    // At least 15 wide, so that a single narrow digit is still easy to point at.
    const int32_t sold_w = std::max<int32_t>(15, font_verdana_10_bold.text_width(sold.c_str(), -1, 0, 0, 1.0f));
    help_text.hover_text(675, top + 7, 675 + sold_w, top + 7 + line, t_good.get(5), sold.c_str());
}

int32_t GoodsPanel::draw() {
    hold_textures(held, {"GOODLST", "GOODITEM", "ANIMGOOD"});
    if (!background_texture) background_texture = texture_manager.load("GOODLST", 1);
    const int32_t y_frame = pick_y(545, 377), y_top = pick_y(536, 369);
    draw_sprite(379, y_frame, "idetail2", &goodlst_sprites);
    draw_sprite(443, y_frame, "idetail2", &goodlst_sprites);
    draw_sprite(382, pick_y(537, 369), "idetail3", &goodlst_sprites);
    draw_sprite(443, y_top, "idetal4L", &goodlst_sprites);
    draw_stretched(579, y_top, "idetal4C", &goodlst_sprites, 781);
    draw_sprite(780, y_top, "idetal4R", &goodlst_sprites);
    font_verdana_10_bold_italic.draw_text(453, pick_y(539, 372), t_good.get(1), white);
    buttons[close_button].draw();
    Shop* s = shop();
    // Without a shop the frame, the title and the close button remain, so the panel can still be
    // closed.
    if (!s) return 1;

    const int32_t head = pick_y(539, 372);
    draw_three_part_button(*this, 618, int16_t(head), 714, int16_t(head + 27));
    draw_sprite(631, head + 2, "money", &goodlst_sprites);
    help_text.hover_key(631, head + 2, 671, head + 28, "gdPrice");
    draw_sprite(675, head + 2, "date", &goodlst_sprites);
    help_text.hover_key(675, head + 2, 715, head + 28, "gdQuan");

    const int32_t first = first_row(), last = std::min(int32_t(rows.size()), first + rows_shown);
    for (int32_t r = first; r < last; ++r) draw_row(*rows[size_t(r)], first_row_top() + row_height * (r - first));

    for (ButtonId id : {tick_all, untick_all, apply_all, apply_this}) buttons[id].draw();
    const ItemInfo* info = s->info();
    // Set before the button is drawn, and read again by detect when it is clicked.
    buttons[animal_goods].visible = info && info->item_type == Shop::toy_shop_type ? 1 : 0;
    buttons[animal_goods].draw();
    if (list_bar.range >= 2) list_bar.draw();
    return 1;
}

void GoodsPanel::draw_toy_picture(const Goods& goods, int32_t x, int32_t y) {
    const Unit* u = goods.animal ? unit_array.get(goods.animal) : nullptr;
    // The good keeps the animal's unit id, so the unit may be gone or be no animal; then no
    // picture is drawn. The cast is made only after is_animal has agreed.
    const UAnimal* a = u && u->is_animal() ? static_cast<const UAnimal*>(u) : nullptr;
    if (Texture* t = a ? load_animal_picture(animal_picture, *a) : nullptr) draw_texture(x, y, t);
}

void GoodsPanel::draw_description() {
    if (!is_open) return;
    // Drawn before the description, so that the box lies over the page.
    if (animal_goods_page.is_open) animal_goods_page.run_draw();
    if (!description_shown) return;
    Shop* s = shop();
    Goods* g =
        s && description_index >= 1 && description_index <= s->id_count() ? s->goods(description_index) : nullptr;
    if (!g) {
        // Dismissed as well as skipped, or an invisible box would go on taking the input.
        dismiss_description();
        return;
    }
    hold_textures(held, {"GOODLST", "RESEPREV"});
    int32_t bx = 0, by = 0;
    description_corner(bx, by);
    draw_sprite(bx, by, "glistL", &goodlst_sprites);
    draw_stretched(bx + 36, by, "glistC", &goodlst_sprites, bx + 351);
    draw_sprite(bx + 352, by, "glistR", &goodlst_sprites);
    help_text.hover_text(bx, by, bx + box_width - 1, by + box_height - 1, "", "");
    if (g->animal) draw_toy_picture(*g, bx + 32, by + 54);
    else draw_sprite(bx + 32, by + 54, goods_sprite_name(*g).c_str(), &reseprev_sprites);
    font_verdana_12_bold.draw_text_centred(bx + 44, by + 27, bx + 344, by + 27 + font_verdana_12_bold.line_height(1.0f),
                                           goods_display_name(*g), white);
    font_verdana_10.draw_wrapped(bx + 106, by + 47, bx + 342, by + 135, goods_description(*g), white, 0,
                                 description_bar.position - 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    description_ok.draw();
    if (description_bar.range > 1) description_bar.draw();
}

int32_t GoodsPanel::detect_description(int32_t blocked) {
    // Input already taken is reported on unchanged, and the box does not react to it.
    if (blocked) return blocked;
    if (!is_open || !description_shown) return 0;
    Shop* s = shop();
    // When the good is gone the box closes and 0 lets this step's input go on to the panels.
    if (!s || description_index < 1 || description_index > s->id_count() || !s->goods(description_index)) {
        dismiss_description();
        return 0;
    }
    // The Enter key is handed to the button along with the mouse test. The bar is tried only when
    // the box is not being dismissed.
    if (description_ok.detect(enter_key, 0, -1, 0, 0, 0) > 0) dismiss_description();
    else description_bar.detect_vertical();
    // Returned even when nothing was clicked; this is what makes the box modal.
    return 1;
}
