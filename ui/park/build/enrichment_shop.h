#pragma once
// The enrichment shop: the bottom-docked panel from which the player buys furnishings for exhibits. Five
// tabs (shelters, toys, enhancements, plants, rocks) list the researched enrichment items of their
// category as a two-row strip of pictures, one per texture variant; the info area at the left shows the
// selected item's icon, name and price, and either the animals that like it or its description. A pick
// hands the item to the park view's item placement mode (10); the shop never places or charges anything.
//
/// The one shop, animal_enrichment_panel, is the roster's (ui/park/park_panels.h). It owns its item
/// buttons and holds one reference of each of its two background textures while drawn.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/build/entry_strip.h"
#include "ui/park/docked_panel.h"
#include "ui/park/side_buttons.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;

class AnimalEnrichmentPanel : public DockedPanel, private BuildPanelPlace {
public:
    static constexpr int tab_count = 5;
    enum Tab : int16_t { shelter_tab, toy_tab, enhancement_tab, flora_tab, rock_tab };
    // The ITEMTYPE category code of each tab.
    static const char* const tab_categories[tab_count];
    static constexpr int view_rows = 7;

    ~AnimalEnrichmentPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Closes the other panels and opens on the current tab (the toy tab when shelters are not offered
    // here), its first item selected.
    void open();
    // Opens on the tab of that ITEM record's category with the record's last entry selected; a shelter
    // shows the shelter tab even where shelters are not offered.
    void open_category(uint16_t info);
    // The park view back to its default mode, then closed.
    void close();
    // The panel table's open and close (the "E" key, the bottom bar, the other faces' side buttons).
    void open_docked(int32_t) override { open(); }
    void close_docked() override { close(); }
    // Tab t current, its button alone pressed.
    void select_tab(int t);
    // The current tab's items built afresh: every enrichment ITEM record of the tab's category researched
    // for the firm of the park on screen, one entry per texture variant, by item type then price; the last
    // entry of info selected, else the first; the strip scrolled to show the selection.
    void rebuild_list(uint16_t info);
    void layout_items();
    void free_items();
    // A click on a shown item: the item to place, its info area. True when one was clicked.
    bool pick_item();

    // The info area.
    // The liked-by count of the selected entry's item: 1 (the header line) + the subspecies that like it.
    int count_admirers(const Button& entry) const;
    // The current tab's view and the info bar for the selected entry.
    void refresh_info(const Button& entry);
    void draw_tab();
    // The info area's buttons and bar, then the strip; true when one acted.
    bool detect_tab();
    // The liked-by view's rows 0..6 at the info bar's position: the header, then the subspecies' names.
    std::vector<std::string> liked_rows() const;
    // The current tab shows the liked-by view (its compare button hidden).
    bool liked_view() const { return !compare_buttons[tab].visible; }

    // Shelters are offered: in the free game, and in a scenario that is not marine and not scenario 6.
    static bool shelters_offered();
    int visible_entries() const { return visible_columns * 2; }
    int32_t frame_y() const { return panel_y; }

    Button tabs[tab_count];
    // The animal trio: the exhibit editor, the adoption panel and this shop.
    SideButtons side;
    Button compare_buttons[tab_count];
    Button describe_buttons[tab_count];
    ScrollBar info_bar;
    ScrollBar strip_bar;
    EntryStrip strip;
    int16_t tab = shelter_tab;
    Texture* enrich_texture = nullptr;
    Texture* stafhire_texture = nullptr;
    // The page of the shared sprites (COMMONIS) the frame, the tabs and the side buttons are drawn from.
    Texture* common_texture = nullptr;

private:
    // "[" / "]": the selection steps and is handed to item placement again.
    void step_selection(int delta);
    void hand_to_placement(const Button& entry);
    // The info bar over the selected entry's description lines.
    void configure_for_description(const Button& entry);
    void configure_for_admirers(const Button& entry);
    // Whether the subspecies likes the item on the current tab.
    bool likes(int subspecies, const Button& entry) const;
    void draw_info();
};
