#pragma once
// Whether an item may be put down at a place. The refusals run in a fixed order, one function each; the
// first that decides gives the answer and shows its reason on the park view's message line.
#include "world/cell_rect.h"

#include <cstdint>
#include <optional>

class Item;
class Zoo;
struct ItemInfo;

class PlacementCheck {
public:
    // The item of catalogue entry info at cell (x, z) turned to the orientation; charge tests the cash, and
    // ignore_item (may be null) is the item being moved, whose own cells do not count.
    PlacementCheck(Zoo& zoo, const ItemInfo& info, int orientation, int x, int z, bool charge, const Item* ignore_item);

    bool allowed();

private:
    // A refusal's outcome: no value when the tests go on, else the answer.
    using Outcome = std::optional<bool>;

    Outcome tutorial_area();
    Outcome off_map();
    Outcome cash();
    Outcome dock();
    Outcome tank_piece_on_wall();
    Outcome slope_and_height();
    Outcome door_space();
    Outcome stair_space();
    Outcome corners_editable();
    Outcome kind_of_its_own();
    Outcome occupied_ground();
    Outcome water_show_over_marker();
    Outcome visitors_standing();
    Outcome animals_there();
    Outcome own_points();
    Outcome others_points();
    Outcome boat_route_ends();
    Outcome water_for_water_item();

    Zoo& zoo;
    const ItemInfo& info;
    const int orientation;
    const int x, z;
    const bool charge;
    const Item* const ignore_item;
    const CellRect f; // the footprint
    const uint8_t flags_of_type;
    const bool switch_on;
    const bool walk_on;
    const bool add_in_water;
    const bool only_in_water;
};
