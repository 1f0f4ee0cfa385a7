#pragma once
// The goods panel: the product lines of one shop as a strip across the bottom of the screen, each with its
// icon, title, base price, number sold and a tick that says whether it is on sale. Ticks are pending until
// applied to this shop or to every shop built from the same record; an info button shows a product's
// description in a modal box over everything. A toy shop's animal goods page is embedded.
//
/// The panel keeps the shop's item id and looks the shop up on every use; its rows are its own.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/facility/animal_goods_panel.h"
#include "ui/facility/facility_art.h"
#include "ui/park/docked_panel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Goods;
class Shop;
class Texture;

// One product line of the shown shop: its 1-based place in the shop's list and its three buttons.
struct GoodsRow {
    int16_t index = 0;
    Button info_button;
    Button ticked_box;
    Button unticked_box;

    bool ticked() const { return ticked_box.visible != 0; }
};

class GoodsPanel : public DockedPanel {
public:
    enum ButtonId { close_button, tick_all, untick_all, apply_all, apply_this, animal_goods, button_count };
    static constexpr int32_t panel_width = 800, panel_height = 192, strip_left = 379;
    static constexpr int32_t rows_shown = 5, row_height = 28;
    static constexpr int32_t box_width = 388, box_height = 200;

    ~GoodsPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;
    void open_docked(int32_t argument) override { open(argument > 0 ? uint32_t(argument) : 0); }
    void close_docked() override { close(); }
    int32_t shown_value() const override { return int32_t(shop_item_id); }

    void open(uint32_t item_id);
    // The description box and the animal goods page go with the panel.
    void close();
    // Closes the animal goods page; the rows are built again from the shop.
    void close_detail();
    // The shop of shop_item_id while it lives as a shop; null otherwise.
    Shop* shop() const;
    // Rows from the shop's list, ticked as on sale; back to the top, pending ticks dropped.
    void rebuild_rows();

    // The pending ticks of every row written into a shop: each row's product (goods type, and the animal
    // for a toy) is looked up in that shop, so a shop with a shorter or reordered list gets the right
    // product or nothing.
    void apply_ticks(Shop& target) const;
    // The modal description box: drawn after every panel, asked for input before them.
    void draw_description();
    int32_t detect_description(int32_t blocked);
    bool description_up() const { return is_open && description_shown; }
    // The box's corner on the current screen.
    void description_corner(int32_t& bx, int32_t& by) const;
    // The first row shown, 0-based.
    int32_t first_row() const { return std::max(0, list_bar.position - 1); }
    // The row's tick as the player left it; a product not researched can never be ticked.
    void set_row_ticked(GoodsRow& row, bool on) const;
    // The entry a row shows, in the shown shop.
    Goods* row_goods(const GoodsRow& row) const;

    uint32_t shop_item_id = 0;
    Button buttons[button_count];
    ScrollBar list_bar;
    Button description_ok;
    ScrollBar description_bar;
    uint8_t description_shown = 0;
    int16_t description_index = 0;
    Texture* animal_picture = nullptr;
    std::vector<std::unique_ptr<GoodsRow>> rows;
    AnimalGoodsPanel animal_goods_page{*this};
    HeldTextures held;

private:
    void free_rows();
    void fit_description(const Goods& goods);
    bool row_clicked(GoodsRow& row);
    void draw_row(GoodsRow& row, int32_t top);
    void dismiss_description();
    // The picture of a toy's animal in the box: loaded afresh each draw.
    void draw_toy_picture(const Goods& goods, int32_t x, int32_t y);
};

// The product's sprite name (the toy's animal, "F" for the females drawn apart) in its icon set.
std::string goods_sprite_name(const Goods& goods);
// A product counts as researched from 100 on.
bool goods_researched(const Goods& goods);
