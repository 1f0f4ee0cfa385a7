#pragma once
// The animal goods page of the goods panel: every animal of the current zoo with a tick that says whether
// the shown toy shop sells its cuddly toy, the selected animal's reputation and its four parts as bars,
// and the standing order that new animals' toys go on sale by themselves. Applying puts ticked animals'
// toys on sale in every toy shop of the zoo and takes unticked ones out of all of them.
//
/// The page is embedded in the goods panel, which sets it up and drives it. Entries keep unit ids, never
/// list positions, so animals coming and going cannot move a pending tick onto another animal.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <string>
#include <vector>

class GoodsPanel;
class Texture;
class UAnimal;
class ZooGrid;

struct AnimalGoodsEntry {
    uint16_t unit_id = 0;
    uint8_t ticked = 0;
};

class AnimalGoodsPanel : public Panel {
public:
    enum ButtonId { close_button, assign_toggle, tick_all, untick_all, apply_button, button_count };
    static constexpr int32_t panel_width = 518, panel_height = 306;
    static constexpr int rows_shown = 7, row_slots = 12;

    explicit AnimalGoodsPanel(GoodsPanel& owner) : goods(owner) {}
    ~AnimalGoodsPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    void open();
    // The entries from the current zoo's animals, sorted by name: an animal already listed keeps its tick, a
    // new one is ticked where the shown shop sells its toy.
    void rebuild_list();
    // The animal of that id left: its entry goes at once, so an animal that comes later under the same id
    // never takes its tick.
    void animal_removed(uint16_t unit_id);
    // Every entry whose tick differs from the shown shop's toys: added to or taken out of every toy shop.
    void apply();
    // The entry's animal while it lives in the current zoo; null otherwise.
    UAnimal* entry_animal(const AnimalGoodsEntry& entry) const;
    UAnimal* selected_animal() const;
    // Whether the shown shop has a toy line of that animal.
    bool shop_sells_animal(uint16_t unit_id) const;
    // The first entry shown, 0-based.
    int32_t first_entry() const { return std::max(0, list_bar.position - 1); }
    // The bar's value (0..1) of bar 0 (reputation) to 4 for the animal.
    static float bar_value(const UAnimal& animal, int bar);

    Button buttons[button_count];
    Button row_buttons[row_slots];
    Button tick_faces[row_slots];
    Button untick_faces[row_slots];
    ScrollBar list_bar;
    std::vector<AnimalGoodsEntry> entries;
    uint16_t selected_unit = 0;
    Texture* picture = nullptr;

private:
    void place_widgets();
    void draw_details(int32_t x, int32_t y);
    void draw_rows(int32_t x, int32_t y);
    int32_t count_in_zoo() const;
    ZooGrid* zoo() const;

    GoodsPanel& goods;
};

// The animal's toy icon name: its subspecies' code name, with "F" for a female of the species drawn apart.
std::string animal_icon_name(const UAnimal& animal);
// Puts the animal's toy on sale in every toy shop of its zoo that has none, or takes it out of all of them.
void add_animal_toys(UAnimal& animal);
void remove_animal_toys(UAnimal& animal);
