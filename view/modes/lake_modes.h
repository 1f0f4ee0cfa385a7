#pragma once
// The boat lake's route tools (24 adds, 25 removes 8 × 8 route tiles along an L) and the pier removal (29)
// by rectangle or double click. The lake is held by its item id and creation stamp.
#include "view/modes/input_mode.h"

#include <cstdint>

class BoatLake;

class LakeModes : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_boat_route();
    void render_boat_route();
    void process_boat_route_remove();
    void render_boat_route_remove();
    void process_remove_area();
    void render_remove_area();
    // The lake of the id and stamp while it lives; null once it is gone or the id names another item.
    static BoatLake* boat_lake_of(uint32_t id, uint32_t stamp);

    uint32_t boat_lake_id = 0, boat_lake_stamp = 0; // mode 24: the lake's item id and creation stamp
    int16_t boat_drag[4] = {};
    uint32_t boat_lake_remove_id = 0, boat_lake_remove_stamp = 0; // mode 25
    int16_t boat_remove_drag[4] = {};
    int16_t dock_x1 = 0, dock_z1 = 0, dock_x2 = 0, dock_z2 = 0; // mode 29
};
