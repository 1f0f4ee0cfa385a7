#pragma once
// The facility detail panel: the picture, the name retyped in place, the figures and the description of one
// placed facility, the toggles to its own panels (goods, education, show, touring settings) and a security
// station's coverage overlay. For a boat lake or a train station it also carries the construction column:
// docks, boat route and train track, handed to the park view's modes or removed all at once with one undo.
//
/// The panel keeps the item's id, never a pointer: every step looks the item up again, and an id without
/// an item leaves the panel inert. It holds one reference to its picture texture.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"
#include "ui/park/docked_panel.h"

#include <cstdint>
#include <string>
#include <vector>

class BoatLake;
class Item;
class Texture;
class TrainStation;

class ItemDetailPanel : public DockedPanel {
public:
    // The buttons in the order they are asked for input.
    enum ButtonId {
        add_dock,
        remove_dock,
        remove_all_docks,
        add_route,
        remove_route,
        remove_whole_route,
        boat_detail,
        add_track,
        remove_track_point,
        insert_track,
        move_track,
        remove_all_track,
        train_detail,
        show_toggle,
        goods_toggle,
        education_toggle,
        security_toggle,
        rename_toggle,
        button_count
    };
    static constexpr int32_t panel_width = 395, panel_height = 235;
    static constexpr int32_t lake_row_shift = -18;
    static constexpr int32_t security_grid_kind = 5;

    ~ItemDetailPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Shows the item of that id (the other park panels closed first, the item type's sound played).
    void open(uint32_t id);
    // Closes the panel with its sub-panels, the rename and the overlay it started; the view back to mode 0.
    void close();
    void open_docked(int32_t argument) override { open(argument > 0 ? uint32_t(argument) : 0); }
    void close_docked() override { close(); }
    int32_t shown_value() const override { return int32_t(item_id); }

    // The item that id names while it lives; null otherwise.
    Item* shown_item() const;
    // The open sound of an item type; empty for a type that has none.
    static const char* type_sound_name(int32_t item_type);
    void play_type_sound() const;
    // The removed item was the one shown: the panel forgets it and closes, the touring panel lets it go.
    void item_removed(uint32_t id);

    // Figure rows as drawn: the rows' shift, and row r's top.
    int32_t row_shift() const;
    int32_t row_y(int32_t row) const { return y1 + row_shift() + 134 + 18 * row; }
    // The description's box bottom.
    int32_t description_bottom() const { return y1 + row_shift() + 122; }
    // The labels and values of the figure rows (damage last), as draw writes them.
    struct FigureRow {
        int32_t y;
        std::string label, value;
        float bar = -1.0f;      // a bar's fill (0..1) instead of a value
        std::string bar_hover;  // the bar's hover text
        std::string label_help; // the label's hover key
    };
    std::vector<FigureRow> figure_rows() const;

    Button buttons[button_count];
    TextField name_field;
    ScrollBar description_bar;
    uint32_t item_id = 0;
    Texture* picture = nullptr;
    // The overlay was switched on by this panel's toggle (closing ends it).
    uint8_t overlay_started = 0;

private:
    void set_up_kind(Item& item);
    void follow_sub_panels();
    // The construction column (ride_construction.cpp).
    void set_lake_column(const BoatLake& lake);
    void set_station_column(const TrainStation& station);
    bool construction_clicked(ButtonId id);
    void remove_all_docks_now(BoatLake& lake);
    void remove_all_track_now(TrainStation& station);
    void construction_rows(const Item& item, int32_t& row, std::vector<FigureRow>& rows) const;
    void end_editing();
    void measure_description(const Item& item);
    void draw_removal_hint(Item& item);
    void draw_bar(int32_t x, int32_t y, float fraction, const char* hover) const;
};

// A removed item's news for the detail and touring panels (for callers where the panel-table row has the
// panel's name).
void item_detail_panel_item_removed(uint32_t id);
