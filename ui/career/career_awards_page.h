#pragma once
// The career panel's awards page (`CareerAwardsPage`): the awards won in the career, filtered by award
// class through a drop-down list, with the class badge of the selected one.
//
/// The page keeps award ids, never pointers; it holds its textures.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <vector>

class Texture;

class CareerAwardsPage : public Panel {
public:
    static constexpr int visible_rows = 8;
    static constexpr uint16_t no_choice = 65535;
    enum ButtonId : uint8_t { close_button, first_row, down_arrow = first_row + visible_rows, up_arrow, button_count };

    CareerAwardsPage() = default;
    ~CareerAwardsPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    // Lets the career panel's awards tab go and closes.
    void close();
    // Every award class, sorted by name; the profile's awards passing the filter, sorted by name, the first
    // selected.
    void build_classes();
    void build_shown();
    // The drop-down's entries: 0 (all) and every class but the filter's, in the classes' order.
    std::vector<uint16_t> drop_entries() const;

    Button buttons[button_count];
    ScrollBar scroll_bar;
    uint8_t class_filter = 0;
    uint16_t selected_slot = 0;
    std::vector<uint16_t> classes;
    std::vector<uint16_t> shown;
    uint8_t shown_dirty = 0, drop_open = 0;
    uint16_t drop_choice = no_choice;
    Texture* award_icons_texture = nullptr;
    Texture* textures[2] = {}; // CAREER2, COMMONIS

private:
    void release_textures();
    void draw_drop_list();
};
