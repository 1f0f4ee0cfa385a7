// The zoo's side of boat lakes: where route tiles may go, piers placed and listed in their lake, and the
// deletion that takes a pier out of its lake again.
#include "data/park/item_res.h"
#include "world/economy_side.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"

#include <algorithm>

namespace {

// Decides where a boat lake, its route tiles and its piers may stand, builds a pier with its
// walkway, and unlists it on deletion. The checks stop at the first rule that fails and show that
// rule's message, so the order of the tests decides what the player reads. The pier check and the
// pier builder walk the lakes and their tiles in the same order and so settle on the same lake.
// The builder does not repeat the check, so a caller has to run it first.
constexpr int msg_off_map = 2;
constexpr int msg_occupied = 8;
constexpr int msg_boat_route = 11;
constexpr int msg_lake_squares_off_map = 18;
constexpr int msg_lake_no_cash = 46;
constexpr int msg_dock_no_cash = 47;
constexpr int msg_dock_on_dock = 48;
constexpr int msg_dock_no_straight_tile = 49;
constexpr int msg_dock_tile_across = 50;
constexpr int msg_lake_on_road = 89;

constexpr int tile = BoatRouteTile::size;
constexpr uint16_t pier_road_type = 1;
constexpr uint32_t dock_expense_category = 1;
constexpr uint32_t dock_undo_colour = 0xFF00FF00; // green: money that comes back

// Lets a check show its message and fail in a single return statement.
bool refuse(int message) {
    show_park_message(message);
    return false;
}

// Runs from the last list entry to the first, skipping ids that resolve to no item or to one that
// is not a lake. The visitor cannot stop the walk, so a caller wanting a single hit must guard its
// own result.
template <class Visit>
void each_lake(const Zoo& zoo, Visit visit) {
    const DynArray& lakes = zoo.list(list_boat_lakes);
    for (int32_t k = lakes.count; k >= 1; --k) {
        Item* it = item_array.item(lakes.id_at(k));
        if (BoatLake* lake = it ? it->as_boat_lake() : nullptr) visit(*lake);
    }
}

// With charge off the price does not matter; cash exactly equal to the price is enough.
bool cash_short(const Zoo& zoo, bool charge, const ItemInfo& info) {
    return charge && economy_side().group_cash(zoo) < info.price;
}

// The lake's route tile whose first cell is (x, z), null when none.
const BoatRouteTile* tile_from(const BoatLake& lake, int x, int z) {
    // Only an exact origin matches: a tile starting at (33, 24) is not found for (32, 24),
    // although the two squares overlap.
    for (int32_t k = 1; k <= lake.route_tile_count(false); ++k)
        if (const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k)); t && t->x == x && t->z == z) return t;
    return nullptr;
}

} // namespace

bool Zoo::can_place_boat_lake(const ItemInfo& info, int orientation, int x, int z, bool charge, const Item*) {
    if (cash_short(*this, charge, info)) return refuse(msg_lake_no_cash);
    const int w = info.get_width(orientation), h = info.get_height(orientation);
    for (int cx = x; cx < x + w; ++cx)
        for (int cz = z; cz < z + h; ++cz)
            if (const ZooCell* c = cell(cx, cz); c && road_type(*c) != 0) return refuse(msg_lake_on_road);
    // The entry square A and the exit square B beside the dock building.
    int ax, az, bx, bz;
    // A and B lie on opposite sides of the building, and cases 4 and 6 swap the sides of the
    // default case and case 2. A square is named by its lowest cell, so the one on the low side is
    // set back by the tile size: in the default case, with x = 20, w = 16 and tiles of 8, A starts
    // at x = 12 and B at x = 36.
    switch (orientation) {
    case 2: ax = x, az = z - tile, bx = x, bz = z + h; break;
    case 4: ax = x + w, az = z, bx = x - tile, bz = z; break;
    case 6: ax = x, az = z + h, bx = x, bz = z - tile; break;
    default: ax = x - tile, az = z, bx = x + w, bz = z; break;
    }
    // The sum sx + tile is one past the square's last cell, hence <=: on a map 128 cells wide a
    // square of 8 may start at 120 but not at 121.
    auto on_map = [this](int sx, int sz) { return sx >= 0 && sz >= 0 && sx + tile <= width && sz + tile <= depth; };
    if (!on_map(ax, az) || !on_map(bx, bz)) return refuse(msg_lake_squares_off_map);
    return true;
}

bool Zoo::can_place_dock(const ItemInfo& info, int orientation, int x, int z, bool charge) {
    if (cash_short(*this, charge, info)) return refuse(msg_dock_no_cash);
    const int x2 = x + info.get_width(orientation) - 1, z2 = z + info.get_height(orientation) - 1;
    // Piers are looked for before the cells are tested, so that overlapping one gives its own
    // message and not the general occupied one.
    for (int32_t k = 1; k <= item_count(1); ++k) {
        const Item* other = item(k, 1);
        const ItemInfo* oi = other ? other->info() : nullptr;
        if (oi && oi->item_type == item_type_pier && other->overlaps({x, z, x2, z2})) return refuse(msg_dock_on_dock);
    }
    const BoatLake* owner = nullptr;
    const BoatRouteTile* beside = nullptr;
    each_lake(*this, [&](BoatLake& lake) {
        // Testing beside here also holds across lakes: once a tile is found, later lakes cannot
        // replace it, and owner stays the lake that tile belongs to.
        for (int32_t k = lake.route_tile_count(false); k >= 1 && !beside; --k) {
            const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
            if (t && BoatLake::is_dock_place(*t, x, z)) owner = &lake, beside = t;
        }
    });
    if (!beside || beside->kind != BoatRouteTile::straight) return refuse(msg_dock_no_straight_tile);
    // Piers stand only where the channel has no tile across it: beside a channel along z (direction 0) none
    // 8 cells along x, beside one along x (direction 2) none 8 cells along z.
    const int ax = beside->dir == 0 ? tile : 0, az = beside->dir == 2 ? tile : 0;
    // With any other direction both offsets are 0 and the lookup would find the tile itself, so
    // the test is skipped. For a tile at (40, 24) with direction 0, the origins searched are (32,
    // 24) and (48, 24).
    if ((ax || az) &&
        (tile_from(*owner, beside->x - ax, beside->z - az) || tile_from(*owner, beside->x + ax, beside->z + az)))
        return refuse(msg_dock_tile_across);
    // A missing cell counts as occupied, which keeps the whole footprint on the map.
    for (int cx = x; cx <= x2; ++cx)
        for (int cz = z; cz <= z2; ++cz)
            if (const ZooCell* c = cell(cx, cz); !c || c->kind() != cell_free) return refuse(msg_occupied);
    return true;
}

bool Zoo::can_place_route_tile(uint16_t, CellRect area) {
    // This has to come first, because the loop below uses each cell without a null test. An empty
    // rectangle is refused here too; it would pass that loop unseen.
    if (area.x1 < 0 || area.z1 < 0 || area.x2 >= width || area.z2 >= depth || area.x1 > area.x2 || area.z1 > area.z2)
        return refuse(msg_off_map);
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z)
            if (cell(x, z)->has_flag(cell_outside_area)) return refuse(msg_off_map);
    bool route = false;
    each_lake(*this, [&](BoatLake& lake) {
        for (int32_t k = 1; k <= lake.route_tile_count(false) && !route; ++k) {
            const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
            // Tiles that merely touch do not clash: a tile at x = 8 covers 8 to 15, so an area
            // starting at x = 16 fails 16 < 16 and is free of it.
            route = t && t->x <= area.x2 && area.x1 < t->x + BoatRouteTile::size && t->z <= area.z2 &&
                    area.z1 < t->z + BoatRouteTile::size;
        }
    });
    if (route) return refuse(msg_boat_route);
    for (int which = 0; which <= 1; ++which)
        for (int32_t k = item_count(which); k >= 1; --k) {
            const Item* it = item(k, which);
            if (it && it->overlaps(area)) return refuse(msg_occupied);
        }
    return true;
}

Item* Zoo::add_boat_lake_dock(int16_t info, uint8_t orientation, int x, int z, bool pay, ItemEditUndo* undo) {
    const ItemInfo* record = item_res.get_item_info(info);
    if (!record) return nullptr;
    // A catalogue size of 0 counts as 1, so the far corner never lies before (x, z).
    const int x2 = x + std::max<int>(record->get_width(orientation), 1) - 1;
    const int z2 = z + std::max<int>(record->get_height(orientation), 1) - 1;
    // The lake whose straight tile the pier stands beside.
    BoatLake* owner = nullptr;
    each_lake(*this, [&](BoatLake& lake) {
        for (int32_t k = lake.route_tile_count(false); k >= 1 && !owner; --k) {
            const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k));
            if (t && BoatLake::is_dock_place(*t, x, z)) owner = &lake;
        }
    });
    // The walkway: the channel under the pier is levelled and dried, and a road runs along it.
    if (owner && (orientation == 0 || orientation == 2)) {
        const bool along_z = orientation == 0;
        // The levelled strip is one cell shorter at each end than the dried one. A footprint of 3
        // by 14 cells at (10, 20) with orientation 0 ends at (12, 33): x = 11 is levelled from z =
        // 23 to 30, and dried and given its road from z = 22 to 31.
        const CellRect level =
            along_z ? CellRect{x + 1, z + 3, x2 - 1, z2 - 3} : CellRect{x + 3, z + 1, x2 - 3, z2 - 1};
        const CellRect redraw = along_z ? CellRect{x, z + 2, x2, z2 - 2} : CellRect{x + 2, z, x2 - 2, z2};
        const CellRect dry = along_z ? CellRect{x + 1, z + 2, x2 - 1, z2 - 2} : CellRect{x + 2, z + 1, x2 - 2, z2 - 1};
        // The flagging brackets the terrain, water and road work, so nothing between the two calls
        // may return early.
        owner->flag_route_corners(true);
        park_drawing_side().edit_terrain_rect(*this, level, 0, 0, 0);
        park_drawing_side().invalidate_area(*this, redraw, 3, 1);
        set_water_kind(dry, water_none, 0, 0);
        recal_everything_after_adjust_z(dry, true, false);
        if (along_z) ParkEditor(*this).set_road_line(x + 1, dry.z1, x + 1, dry.z2, true, 0, pier_road_type, 0, true);
        else ParkEditor(*this).set_road_line(dry.x1, z + 1, dry.x2, z + 1, true, 0, pier_road_type, 1, true);
        owner->flag_route_corners(false);
    }
    Item* dock = add_item(info, orientation, x, z, pay, true);
    if (!dock) return nullptr;
    if (undo) {
        undo->add_placed_item(*dock);
        // Undone, the purchase is given back in the item expense category the deletions use.
        if (pay && dock->info())
            undo->cost.set_expense_refund(dock_expense_category, dock->info()->price, dock_undo_colour);
    }
    // Listing needs the created item, so it comes last. Without an owner the pier still stands,
    // but in no lake's list.
    if (owner) owner->add_dock(*dock);
    return dock;
}

// The pier's own lake is not looked up: each lake is asked to drop it, so remove_dock also runs on
// lakes that do not hold it.
void Zoo::leave_boat_lakes(const Item& item) {
    const ItemInfo* info = item.info();
    if (info && info->item_type == item_type_pier) each_lake(*this, [&](BoatLake& lake) { lake.remove_dock(item); });
}

void Zoo::delete_item(Item* item, bool fade) {
    if (!item) return;
    // The lakes must let go of the pier while the item can still be read, so this stays ahead of
    // the removal.
    leave_boat_lakes(*item);
    remove_item(item, true, false, fade);
}
