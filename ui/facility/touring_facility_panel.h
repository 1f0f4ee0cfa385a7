#pragma once
// The touring ride's settings beside the facility detail panel: a train station's train or a boat lake's
// boats. It opens and closes the ride, steps the fee (held buttons repeat, a right click jumps to the bound),
// sets the direction, the vehicle type and the number of cars or boats while no vehicle runs, and shows how
// many visitors wait and ride.
//
/// The panel keeps the facility's id and reads everything from the facility each frame.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>

class Item;

class TouringFacilityPanel : public Panel {
public:
    // A column's buttons by role; the train column has no large-boat pair, its count pair steps the cars.
    enum Role {
        close_ride,
        open_ride,
        fee_down,
        fee_up,
        direction_off,
        direction_on,
        type_a,
        type_b,
        type_c,
        count_down,
        count_up,
        large_down,
        large_up,
        role_count
    };
    static constexpr int train_role_count = large_down;
    static constexpr int32_t panel_x = 443, panel_width = 360, panel_height = 192;

    ~TouringFacilityPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}
    void relayout() override;

    // Shows that facility; a route or track edit of it the park view could still undo is dropped when the
    // ride opens.
    void open(const Item& facility);
    // The facility while it lives as a station or a lake; null otherwise.
    Item* facility() const;
    bool is_station() const;
    // The enabled states from the facility (nothing without one).
    void update_buttons();
    // The column the facility's kind shows.
    Button* column() { return is_station() ? train : boat; }
    // The train picture's sprite for the shown station ("red_sm" … "gren_lg"); empty for a lake.
    const char* train_picture() const;
    // Visitors aboard the running vehicles (0 when none run), and waiting inside.
    int32_t riders() const;
    int32_t waiting() const;

    Button train[role_count];
    Button boat[role_count];
    Button close_button;
    uint32_t facility_id = 0;

private:
    // The sprite at its place and its help over that size.
    void draw_icon(int32_t x, int32_t y, int32_t w, int32_t h, const char* sprite, const char* key) const;
    void draw_state_help();
    void act(Role role, int32_t result);
    void drop_edit_undo(const Item& ride) const;
};

extern TouringFacilityPanel touring_facility_panel;
