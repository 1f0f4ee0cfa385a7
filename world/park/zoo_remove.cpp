// Whether an item may be taken away in the park editor, or picked up to be put down elsewhere.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace remove_msg {
constexpr int in_use = 24;
constexpr int units_inside = 25;
constexpr int station_open = 26;
constexpr int station_inside = 27;
constexpr int touching_piece = 28;
constexpr int lake_open = 73;
constexpr int lake_inside = 74;
constexpr int tutorial_area = 100;
constexpr int outside_area = 106;
constexpr int lake_in_scenario = 109;
constexpr int tutorial_tank = 116;
constexpr int feeder_food = 127;
constexpr int land_animal_in_tank = 152;
// Unlike the other numbers here, which go out with a refusal, this one is only a warning: the move
// it belongs to is still allowed.
constexpr int outside_cages = 168;
} // namespace remove_msg

constexpr int remove_train_class = 21;
constexpr int remove_tank_side_class = 41;
constexpr int remove_touch_limit = 4; // touching pieces tested before a post is accepted

// Returns false so that a caller can show the message and refuse in one statement. A refused check
// therefore has a visible effect, even though it reads like a plain query.
bool remove_refuse(int message) {
    show_park_message(message);
    return false;
}

bool is_tank_piece_type(int t) {
    return t == item_type_tank_wall || t == item_type_tank_wall_part || t == item_type_tank_wall2 ||
           t == item_type_tank_wall2_part;
}

// The footprint widened by one cell at both ends along each axis in which it is longer than one cell.
CellRect remove_widened(const Item& item) {
    // A piece covering x 10 to 12 and z 5 becomes x 9 to 13 and z 5, so it touches whatever stands
    // at its two ends but not what lies alongside it. A piece of one cell is not widened.
    CellRect r = item.footprint();
    if (r.x2 > r.x1) --r.x1, ++r.x2;
    if (r.z2 > r.z1) --r.z1, ++r.z2;
    return r;
}

// Rules 11 and 12: every touching piece of the list (from the last) must be removable itself; after the
// fourth that passes the test stops.
template <class Get>
bool remove_touching_pieces_pass(const Zoo& zoo, const Item& item, int32_t count, Get get, bool for_move) {
    // Counts only pieces that touch the item and may go themselves. With no touching piece the
    // loop runs out and the item passes.
    int passed = 0;
    for (int32_t k = count; k >= 1; --k) {
        const Item* piece = get(k);
        if (!piece || piece == &item || !remove_widened(*piece).overlaps(item.footprint())) continue;
        // Calls back into the full removal check for the piece, which shows its own message before
        // this one is shown. for_move is handed on so that the piece is judged by the same rules
        // as the item.
        if (!zoo.can_remove_item(piece, for_move)) return remove_refuse(remove_msg::touching_piece);
        if (++passed >= remove_touch_limit) return true;
    }
    return true;
}

// Lets a track point be judged by the state of its station. The result may be null, so the caller
// has to test it.
TrainStation* remove_station_of(Item& item) {
    if (TrainStation* s = item.as_train_station()) return s;
    if (TrainTrackPoint* p = item.as_train_track_point()) return p->train_station();
    return nullptr;
}

} // namespace

// Runs the general rules first, then those for particular types, and stops at the first refusal,
// so the order decides which message the player sees. A null item is refused silently. An item
// without info is still checked, with type and class taken as 0.
bool Zoo::can_remove_item(const Item* item, bool for_move) const {
    if (!item) return false;
    const ItemInfo* info = item->info();
    const int type = info ? info->item_type : 0;
    const int item_class = info ? info->item_class : 0;
    Item& it = const_cast<Item&>(*item);

    if (item->occupant(0) != 0) return remove_refuse(remove_msg::in_use);
    // An item of type item_type_water_free may be picked up with units inside. can_move_item
    // relies on this and afterwards tests the animal inside against the cells at the destination.
    if (item->inside_count > 0 && !(for_move && type == item_type_water_free))
        return remove_refuse(remove_msg::units_inside);
    if (park_view_side().scenario_level() == 15 && it.as_boat_lake())
        return remove_refuse(remove_msg::lake_in_scenario);

    int tutorial = 0, step = 0;
    park_view_side().tutorial_state(tutorial, step);
    // The whole footprint must lie within x 66 to 131 and y 66 to 97. An item spanning x 130 to
    // 132 is refused because its far edge is outside.
    if (tutorial == 4 && step == 10 && !(item->x >= 66 && item->x2 <= 131 && item->y >= 66 && item->y2 <= 97))
        return remove_refuse(remove_msg::tutorial_area);
    if (tutorial == 6 && step == 4) {
        // Only a piece of the tank under (86, 114) may go; any other item is refused as well.
        const ZooCell* c = cell(86, 114);
        const uint16_t own = tanks.find_by_wall_item(item);
        // The test for 0 matters: without it, a piece belonging to no tank would match a cell that
        // has no tank, since both ids would be 0.
        if (!is_tank_piece_type(type) || !c || own == 0 || own != c->tank_id())
            return remove_refuse(remove_msg::tutorial_tank);
    }

    // Both bounds are inclusive, and the item's y runs along the cells' z axis. A single flagged
    // cell is enough to refuse the whole item.
    for (int x = item->x; x <= item->x2; ++x)
        for (int z = item->y; z <= item->y2; ++z)
            if (const ZooCell* c = cell(x, z); c && c->has_flag(cell_outside_area))
                return remove_refuse(remove_msg::outside_area);

    if (item_class == remove_train_class) {
        if (TrainStation* station = remove_station_of(it)) {
            if (station->is_open()) return remove_refuse(remove_msg::station_open);
            // For a track point this looks at the station's own count, which the earlier test of
            // the item's inside_count did not cover.
            if (station->inside_count > 0) return remove_refuse(remove_msg::station_inside);
        }
    }
    if (type == item_type_boat_lake) {
        if (BoatLake* lake = it.as_boat_lake()) {
            if (lake->is_open()) return remove_refuse(remove_msg::lake_open);
            if (lake->inside_count > 0) return remove_refuse(remove_msg::lake_inside);
        }
    }
    if (type == item_type_fence_post)
        return remove_touching_pieces_pass(
            *this, *item, list(list_fence_doors).count, [this](int32_t k) -> const Item* { return fence_door(k); },
            for_move);
    if (type == item_type_tank_wall_part || type == item_type_tank_wall2_part)
        return remove_touching_pieces_pass(
            *this, *item, list(list_tank_stairs).count, [this](int32_t k) -> const Item* { return item208(k); },
            for_move);
    return true;
}

// Tells whether the item may be lifted and, if a destination is given, put down there. An
// unchanged position and orientation passes at once, before any rule is tested or message shown.
bool Zoo::can_move_item(const Item& item, int orientation, int x, int z) {
    if (orientation == item.orientation && x == item.x && z == item.y) return true;
    const ItemInfo* info = item.info();
    if (!info) return false;
    const int type = info->item_type;

    if (type == item_type_water_level_piece || type == item_type_water_level_piece2 || type == item_type_tank_wall2) {
        const ZooCell* c = cell(item.x, item.y);
        if (const Tank* tank = c ? tanks.get(c->tank_id()) : nullptr) {
            TankPart part;
            // Parts are numbered from 1 and the loop ends when part() reports no more. One
            // occupied piece anywhere in the tank blocks the move, and this refusal shows no
            // message.
            for (int32_t k = 1; tank->part(k, part); ++k)
                if (const Item* piece = item_array.item(part.item_id); piece && piece->occupant(0) != 0) return false;
        }
    }
    if (!can_remove_item(&item, true)) return false;
    // Orientation, x and z all negative means that no destination is given, so placement is not
    // tested. If even one of them is zero or more, the placement check runs.
    if (!(orientation < 0 && x < 0 && z < 0) &&
        !PlacementCheck(*this, *info, orientation, x, z, false, &item).allowed())
        return false;

    if (type == item_type_water_free && item.inside_count > 0) {
        // Only the first unit inside is looked at, and it decides for the whole item. If it is
        // missing or not an animal, the cell rules below are skipped.
        const uint16_t first = item.inside_unit(1);
        UnitBody* u = unit_side().get(first);
        UnitBody* animal = u && u->unit_kind() == UnitKind::animal ? animal_side().animal_body(first) : nullptr;
        if (animal) {
            const bool aquatic = animal->swims();
            const int w = info->get_width(orientation), d = info->get_height(orientation);
            // Collected over all cells and shown after the loops, so the message appears at most
            // once, and not at all if a later cell refuses the move. A land animal over four
            // cells, one of them without a cage, gets the warning; with one of them in a tank, it
            // is refused.
            bool warn = false;
            for (int cx = x; cx < x + w; ++cx)
                for (int cz = z; cz < z + d; ++cz) {
                    const ZooCell* c = cell(cx, cz);
                    if (!c) continue;
                    if (!aquatic) {
                        if (c->tank_id()) return remove_refuse(remove_msg::land_animal_in_tank);
                        if (!c->cage_id()) warn = true;
                    } else {
                        const Tank* tank = tanks.get(c->tank_id());
                        // A swimming animal is never refused here. It causes the warning where a
                        // cell has neither cage nor tank, or where its tank is dissolved.
                        if ((!c->cage_id() && !c->tank_id()) || (tank && tank->dissolved)) warn = true;
                    }
                }
            if (warn) show_park_message(remove_msg::outside_cages);
        }
    }

    if (type == item_type_feeding_station) {
        const ZooCell* from = cell(item.x, item.y);
        const ZooCell* to = cell(x, z);
        const uint16_t old_cage = from ? from->cage_id() : 0;
        // Food only holds the station back when it would leave its cage. With any slot filled,
        // going from cage 3 to cage 5 or to a cell without a cage is refused, while moving within
        // cage 3 is fine. A station that starts outside a cage is not restricted. Only the cell at
        // the item's x and y is compared, not the whole footprint.
        if (old_cage && to && to->cage_id() != old_cage) {
            if (const FeedingStation* feeder = const_cast<Item&>(item).as_feeding_station())
                for (int s = 0; s < FeedingStation::slot_count; ++s)
                    if (feeder->food_item(s)) return remove_refuse(remove_msg::feeder_food);
        }
    }
    return true;
}
