#pragma once
// The stair on the rim of an aquarium tank (item type 208): it knows the tank beside it and how many
// specialists are on it (two at most).
#include "world/items/item.h"

#include <cstdint>

class TankStair : public Item {
public:
    static constexpr uint16_t max_users = 2;

    TankStair* as_tank_stair() override { return this; }
    // Item set-up, then free, unused and the tanks on both sides.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Stands at the water surface of the first tank met on the footprint's edge; keeps its height when
    // the edge touches no tank.
    void reseat() override;
    // The tank id under each of the first two interaction points; 0 outside tanks, off the map or missing.
    void recompute_tanks();
    bool is_free() const { return blocked == 0; }
    bool has_room() const { return users < max_users; }
    // One more user when there is room; false otherwise.
    bool acquire();
    // One user less; nothing at 0.
    void release_user();
    // The item record, then the 7-byte stair block. A stored user count above two is refused.
    int write(File& file) override;
    int read(File& file) override;

    uint16_t side_tanks[2] = {};
    uint8_t blocked = 0;
    uint16_t users = 0;
};
