#pragma once
// The career panel's animals page (`CareerAnimalsPage`): the animals the player kept from earlier scenarios,
// filtered by subspecies through a drop-down list, with the picture, gender and rating of the selected one,
// which Place (or a double click) hands to the park view's animal placement. The placement reopens the page
// when it ends.
//
/// The page keeps record indexes into the profile's animal list, never pointers; it holds its textures.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "view/career_animals_side.h"

#include <cstdint>
#include <vector>

class Texture;

class CareerAnimalsPage : public Panel {
public:
    static constexpr int visible_rows = 7;
    static constexpr uint16_t no_choice = 65535;
    enum ButtonId : uint8_t {
        close_button,
        previous_type,
        next_type,
        first_row,
        down_arrow = first_row + visible_rows,
        up_arrow,
        place_button,
        button_count
    };

    CareerAnimalsPage() = default;
    ~CareerAnimalsPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    // Lets the career panel's animals tab go, stops a camera follow and closes.
    void close();
    // The subspecies of the stored animals, sorted by name; the records passing the filter, sorted by name.
    void build_types();
    void build_shown();
    // The filter one step back or on through all, the types and all again.
    void step_type(int direction);
    // Hands the selected record to the park view's animal placement; false without one.
    bool place_selected();
    // On the career flow's screens: the selected animal is made at the park's corner when it may stand
    // there, the record leaving the profile for the firm's asset; false when it may not (nothing changes).
    bool place_at_corner();
    // The drop-down's entries: 0 (all) and every subspecies but the filter's, in the types' order.
    std::vector<uint16_t> drop_entries() const;
    // Records of the profile passing the filter.
    int matching_count() const;
    // The park view's pass of its own over every panel: the open drop-down list.
    void draw_drop_list();

    Button buttons[button_count];
    ScrollBar scroll_bar;
    uint16_t type_filter = 0;
    uint16_t selected_record = 0;
    std::vector<uint16_t> types;
    std::vector<uint16_t> shown;
    uint8_t types_dirty = 0, shown_dirty = 0, drop_open = 0;
    uint16_t drop_choice = no_choice;
    Texture* textures[3] = {}; // CAREER2, ANIMGOOD, COMMONIS
    Texture* picture = nullptr;

private:
    void draw_row(int row, uint16_t record);
    void draw_details();
    void release_textures();
    int32_t detect_drop_list();
};

// The park view's animal placement reads and clears the page's selected record.
class UiCareerAnimalsSide : public CareerAnimalsSide {
public:
    int32_t career_selected_animal() override;
    void set_career_selected_animal(int32_t index) override;
};
