#pragma once
// The right half of the adoption panel: tab 0 a grid of portraits of every adoptable look (an MSPECIES
// record with one of its textures), filtered by gender and research, that a click hands to the park view's
// animal placement; tab 1 the park's animals in rows with their happiness, gender and age, sortable four
// ways. It hosts the distribution box, shown while the adoption panel's map flag is set.
//
/// The page owns its rows; it keeps ids and list indices, never pointers to units or records.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/animals/animal_distribution_box.h"

#include <cstdint>
#include <vector>

class Texture;
class UAnimal;

class AdoptListPage : public Panel {
public:
    static constexpr int visible_columns = 5;
    static constexpr int visible_candidates = 10;
    static constexpr int visible_animal_rows = 5;
    static constexpr int cell = 70;
    static constexpr uint8_t map_flag = 1;
    enum SortOrder : uint8_t { by_name, by_subspecies, by_gender, by_list };

    ~AdoptListPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    void close();

    // The adoptable looks of the gender filter, sorted by subspecies name, the selection restored (or row 1)
    // and written to the adoption panel; no row selected when nothing passes.
    void build_candidates();
    // Lays out the visible candidate rows from the first visible one.
    void place_rows();
    // A click on candidate row (1-based): through the tutorial gate, then chosen and handed to the park view.
    void pick_candidate(int row);
    // 1 adoption allowed; 0 not at this tutorial step; 2 enough animals of the kind already.
    int tutorial_gate(uint16_t subspecies_id) const;
    void build_animal_list();
    // Whether animal a (index in the zoo's animal list) comes before b in the sort order.
    bool compare_animals(int a, int b) const;
    // Tab 1 input; the animal panel runs it on its own page too.
    int32_t detect_animal_list();
    void draw_animal_rows();
    void draw_sort_button(const Button& button);
    // The answer to the question about an animal inside a facility: OK turns the camera to it.
    static int32_t confirm_look_at(uint8_t answer);

    // The orders the drop-down lists: the three other than the current, in their order.
    void listed_orders(SortOrder out[3]) const;
    // The zoo's animal of list index k (1-based), null when none.
    static UAnimal* animal_at(int k);
    // The number of animals in the shown zoo.
    static int zoo_animal_count();
    // The record a candidate row shows and its texture variant.
    static uint16_t row_model(const Button& row) { return row.id; }
    static uint16_t row_variant(const Button& row) { return uint16_t(row.user_value); }

    uint8_t tab = 0;
    uint8_t gender_filter = 0; // 0 males, 1 females
    uint8_t flags = 0;
    SortOrder sort_order = by_name;
    bool sort_open = false;
    std::vector<Button> candidates;
    int first_row = 1;
    int selected_row = 0;
    std::vector<Button> animal_rows; // user_value: the animal's index in the zoo's list, 0 for the empty row
    int first_animal_row = 0;
    int16_t selected_animal_id = 0;
    int16_t selected_animal_index = 0;
    uint32_t facility_item = 0;
    Button tab_buttons[2];
    ScrollBar portrait_slider;
    ScrollBar row_bar;
    Button sort_button;
    AnimalDistributionBox distribution;
    int16_t layout_y = 368;
    int16_t right_edge = 779;

private:
    void select_animal(int k);
    void hold_textures();
    void release_textures();
    Texture* textures[3] = {};
};
