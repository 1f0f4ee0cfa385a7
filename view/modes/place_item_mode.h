#pragma once
// The item placement mode (10): one catalogue record follows the mouse, turned by a drag or the apostrophe
// key, and is placed on a click with its price and one undo record. Where an item would stand, snapped to
// lakes, docks, fences and tank walls, is shared with the move mode; and the item records the placement,
// removal and move modes treat apart, with the rules they share.
#include "data/park/item_codes.h"
#include "view/modes/input_mode.h"

#include <cstdint>

class Item;
struct ItemInfo;

constexpr int place_train_class = 21; // the train station and its track points
// Only fences of this group take doors; a tank wall takes the stair record.
constexpr const char* place_door_group = "AFEN";
constexpr const char* place_stair_record = "TANK_STAIR";

// The door record of a fence record of the door group: its name with the character after the first "_"
// made "D"; 0 for another group or a name the catalogue lacks.
int16_t place_door_record(const ItemInfo& fence);
// A stair over a tank wall faces into the tank: wall orientation 0 gives 4, 4 gives 0 a cell lower in z,
// 6 keeps 6 a cell lower in x, 2 keeps 2.
void place_stair_orientation(const Item& wall, int16_t& x, int16_t& z, int16_t& orientation);

class PlaceItemMode : public InputMode {
public:
    using InputMode::InputMode;

    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    // The id of the item placed this frame, or 0.
    uint32_t place_item_step();
    void render_place_item();
    // The door and stair choice from what lies under the mouse: false stops the frame.
    bool choose_door_or_stair(Zoo& zoo, int16_t& record, uint16_t& variant);

    // Where a placed or moved item would stand.
    struct TargetPlace {
        int16_t x, z;
        float height;
        int16_t orientation;
    };
    // The cell under the mouse and the height an item of the record takes there (0 for lakes and docks,
    // the water's surface for a floating item on water); without a cell the ground plane's point, height 0.
    void aim_target(Zoo& zoo, const ItemInfo& info, TargetPlace& at, bool& have_cell);
    // Lakes and docks to multiples of 8, docks to a door's standing place, doors into the fence piece of
    // their family under the mouse (its height plus door_lift), stairs onto the tank wall under it.
    void snap_target(Zoo& zoo, const ItemInfo& info, int16_t record, TargetPlace& at, float door_lift);
    // The use places of an item standing at the target in blue, then its footprint in green when allowed,
    // else in red.
    void draw_item_footprint(Zoo& zoo, const ItemInfo& info, const TargetPlace& at, bool allowed);

    int16_t place_x = 0, place_z = 0;
    float place_height = 0.0f;
    int16_t preview_item_type = 0; // the record the preview shows
};
