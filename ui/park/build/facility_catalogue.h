#pragma once
// The visitor facility catalogue: the bottom-docked panel from which the player builds for visitors. Five
// tabs (paths, flora, fences, small objects, large structures) list their entries as a two-row strip of
// pictures, one per road type or per researched ITEM record and texture variant; the selected entry's
// name, price and description stand at the left. A click on an entry hands it to the park view's path
// (9), item placement (10) or fence (10 / 13) mode; the delete-path button lifts paths (mode 9 with road
// type 0). The panel never places or charges anything itself.
//
/// The one catalogue, add_item_visitor_panel, is the roster's (ui/park/park_panels.h). It owns its entry
/// buttons and holds one reference of each of its two background textures while drawn.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/build/entry_strip.h"
#include "ui/park/docked_panel.h"
#include "ui/park/side_buttons.h"

#include <cstdint>

class Texture;

class AddItemVisitorPanel : public DockedPanel, private BuildPanelPlace {
public:
    static constexpr int tab_count = 5;
    enum Tab : int16_t { paths_tab, flora_tab, fences_tab, small_objects_tab, large_structures_tab };
    // The ITEMTYPE category code each tab lists (the path tab lists road types); the fence tab also wants
    // this six-character code of the ITEM record.
    static const char* const tab_categories[tab_count];
    static constexpr const char* fence_code = "HFEN";

    ~AddItemVisitorPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Closes the other panels and opens on entry 1 of the current tab, the park view in its default mode.
    void open();
    // Closes; the park view returns to its default mode.
    void close();
    // The panel table's open and close (the "V" key, the bottom bar, the visitor window's side button).
    void open_docked(int32_t) override { open(); }
    void close_docked() override { close(); }
    // The current tab's entries built afresh (below), selecting the last entry of that ITEM record, else
    // entry 1. Paths: one per road type; items: every ITEM record of the tab's category shown in the build
    // menus and researched (progress 100 or more for the firm of the park on screen), one entry per
    // texture variant, by item type then price. An empty list selects nothing and leaves the mode alone.
    void build_list(int16_t preselect);
    // Researched items show up with the selection kept, when the panel is open.
    void rebuild_list();
    void place_rows();
    // The entry face the shop shares: the entry's picture (label + "D" pressed, "O" under the mouse, "U"),
    // or once the picture is found missing for good, a box with the entry's name.
    static int32_t draw_entry(Button& row);
    // The click on shown entry i: selection, placement mode and the description's slider.
    void pick_item(int i);
    // Makes tab t current (pressed alone).
    void set_tab(int t);

    // The layout set chosen at on_init.
    int32_t frame_y() const { return panel_y; }
    int visible_entries() const { return visible_columns * 2; }

    Button tabs[tab_count];
    Button close_button;
    // The visitor trio: the visitor window's two lists and this catalogue.
    SideButtons side;
    Button delete_path_button;
    ScrollBar description_bar;
    ScrollBar entry_bar;
    EntryStrip strip;
    int16_t tab = paths_tab;
    Texture* vitem_texture = nullptr;
    Texture* animalin_texture = nullptr;
    // The page of the shared sprites (COMMONIS) the frame, the tabs and the side buttons are drawn from.
    Texture* common_texture = nullptr;

private:
    // The description slider's range for the selected entry: its DESC lines past seven (paths: 0).
    void set_description_range();
    // "[" / "]" move the selection and, while the tab's placement mode runs, hand it over again.
    void step_selection(int delta);
    // The placement mode an entry of the current tab hands itself to.
    int8_t tab_mode() const;
    void hand_to_mode(const Button& entry, bool skip_if_same);
    void draw_details();
};
