// The player's deletions in the park editor: an item with the clean-up of its kind, a pier with its channel,
// everything deletable in a rectangle; the refund and the undo record.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <cstring>
#include <vector>

namespace {

// The rectangle deletion passes over items of these two classes, as it does over fences.
constexpr int delete_train_class = 21;
constexpr int delete_tank_side_class = 41;
constexpr uint32_t delete_undo_colour = 0xFF0000FF;
constexpr CostColour delete_income_colour{0, 255, 0, 255};

// In delete_item one such piece stands for its whole tank. A piece that no tank lists is removed
// like a plain item.
bool is_tank_wall_piece(int t) {
    return t == item_type_tank_wall || t == item_type_tank_wall_part || t == item_type_tank_wall2 ||
           t == item_type_tank_wall2_part;
}

// Sums what a deletion brings in and what it costs, kept apart because they are booked
// differently. It reads the item, so add() has to run before the item is removed. Without item
// info the price counts as 0.
struct DeleteMoney {
    float refund = 0.0f;
    float cost = 0.0f;
    void add(const Item& item) {
        const ItemInfo* info = item.info();
        refund += info ? info->price : 0.0f;
        cost += item.removal_cost();
    }
};

// The record is optional, so a null one is simply skipped. Call this while the item still exists,
// as the record copies its place, state and name.
void delete_into_undo(ItemEditUndo* undo, const Item& item) {
    if (undo) undo->add_removed_item(item);
}

} // namespace

// The kind of item picks one branch, and each branch unlinks and records before it removes. The
// footprint is taken first because the cost text needs it after the item has gone.
void ParkEditor::delete_item(Item* item, ItemEditUndo* undo, bool show_costs) {
    if (!item) return;
    const ItemInfo* info = item->info();
    const int type = info ? info->item_type : 0;
    const CellRect area = item->footprint();
    DeleteMoney money;

    if (type == item_type_fence_door || type == item_type_fence || type == item_type_fence_post) {
        delete_fence_piece(item, undo);
    } else if (type == item_type_tank_stair) {
        delete_into_undo(undo, *item);
        for (int x = item->x; x <= item->x2; ++x)
            for (int z = item->y; z <= item->y2; ++z) {
                const ZooCell* c = zoo.cell(x, z);
                if (!c || !c->tank_id()) continue;
                if (Tank* tank = zoo.tanks.get(c->tank_id())) tank->remove_wall_item(item);
                // Both counters jump to their last value, so the increments end the inner and the
                // outer loop together.
                x = item->x2, z = item->y2; // the first cell with a tank id decides
            }
        zoo.remove_item(item, false, false, true);
    } else if (is_tank_wall_piece(type) && zoo.tanks.get(zoo.tanks.find_by_wall_item(item))) {
        Tank* tank = zoo.tanks.get(zoo.tanks.find_by_wall_item(item));
        const uint16_t tank_id = tank->id;
        // The list counts from 1 and is emptied from its end. An entry whose item no longer exists
        // is taken out by position, since otherwise the count would not fall and the loop would
        // not end. For the other entries the loop relies on remove_wall_item to shorten the list.
        while (tank->lists[Tank::list_wall_items].count > 0) {
            Item* piece = tank->item(tank->lists[Tank::list_wall_items].count);
            if (!piece) {
                tank->lists[Tank::list_wall_items].remove(tank->lists[Tank::list_wall_items].count);
                continue;
            }
            delete_into_undo(undo, *piece);
            tank->remove_wall_item(piece);
            zoo.remove_item(piece, false, false, true);
        }
        const CellRect box{tank->x1, tank->z1, tank->x2, tank->z2};
        for (int x = box.x1; x <= box.x2; ++x)
            for (int z = box.z1; z <= box.z2; ++z) {
                ZooCell* c = zoo.cell(x, z);
                // The tank's rectangle may also cover cells that are not its own, so only cells
                // carrying its id lose their id and water.
                if (!c || c->tank_id() != tank_id) continue;
                c->set_tank_id(0);
                zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
            }
        tank->dissolved = 1;
        park_drawing_side().invalidate_area(zoo, box, 7, 1);
        zoo.recal_all_tanks(box, nullptr);
    } else if (TrainStation* station = item->as_train_station()) {
        if (undo) undo->set_linked_ids(station->id, 0);
        // Points are recorded last to first and the station after them. Undo reads the record
        // backwards, so for points A, B, C it meets the station, A, B, C and can append each point
        // in its old order.
        for (int32_t k = station->track_point_count(); k >= 1; --k) {
            TrainTrackPoint* point = station->track_point(k);
            if (!point) continue;
            money.add(*point);
            delete_into_undo(undo, *point);
            zoo.remove_item(point, false, false, true);
        }
        money.add(*station);
        delete_into_undo(undo, *station);
        zoo.remove_item(station, false, false, true);
        park_drawing_side().reset_track_mesh(zoo);
    } else if (TrainTrackPoint* point = item->as_train_track_point()) {
        TrainStation* owner = point->train_station();
        if (owner && undo) {
            // Looks for the point's place in its station while the two are still linked. With
            // point ids 40, 41, 42, deleting 42 notes 41 as the one before it; deleting 40, or a
            // point not found (k ends at 0), notes the station itself.
            int32_t k = owner->track_point_count();
            while (k >= 1 && owner->track_point_id(k) != point->id) --k;
            const uint32_t before = k <= 1 ? owner->id : owner->track_point_id(k - 1);
            undo->set_linked_ids(owner->id, before);
        }
        money.add(*point);
        delete_into_undo(undo, *point);
        zoo.remove_item(point, false, false, true);
        park_drawing_side().reset_track_mesh(zoo);
        // The track is rebuilt only now, when the point is out of the zoo.
        if (owner) owner->build_track();
    } else if (item->as_boat_lake()) {
        // One cell more on each side, because the cells next to the lake share its edge corners
        // and have to be redrawn and settled too.
        const CellRect grown{area.x1 - 1, area.z1 - 1, area.x2 + 1, area.z2 + 1};
        zoo.set_water_kind(area, water_none, 0, 0);
        zoo.set_water_level(area, zoo_no_water_level);
        park_drawing_side().edit_terrain_rect(zoo, area, 0, 0, 0);
        park_drawing_side().invalidate_area(zoo, grown, 3, 0);
        money.add(*item);
        // The lake object goes with remove_item, so it keeps no reference to the record.
        delete_into_undo(undo, *item);
        zoo.remove_item(item, false, true, true);
        // Settling comes last, when water, terrain and the lake itself are already gone.
        zoo.recal_everything_after_adjust_z(grown, true, false);
    } else if (type == item_type_pier) {
        // The pier branch records and removes the item itself and adds to the money through the
        // two references.
        delete_pier(item, undo, money.refund, money.cost);
    } else {
        money.add(*item);
        delete_into_undo(undo, *item);
        zoo.remove_item(item, false, true, true);
    }
    // The item is gone in every branch, so from here on only the saved footprint and the sums may
    // be used.
    item = nullptr;

    // Callers that pass false do the accounting themselves: the rectangle deletion sums over all
    // items, and an undo books its record's own amounts.
    if (!show_costs) return;
    if (ZooFirm* f = zoo.firm()) {
        f->move_asset(1, 0, money.refund);
        f->add_expense(9, money.cost);
        // A firm that belongs to a group has the same two entries made in the group's accounts.
        if (ZooAccounts* g = f->group()) {
            g->move_asset(1, 0, money.refund);
            g->add_expense(9, money.cost);
        }
    }
    // The text shows the net amount: a price of 500 with a removal cost of 50 shows 450.
    park_view_side().show_cost(area, money.refund - money.cost, delete_income_colour);
    // Undone, the sale goes back: its price from cash into the items' value, its deduction refunded.
    if (undo) {
        undo->cost.add_asset_move(1, 0, money.refund, delete_undo_colour);
        undo->second_cost.add_expense_refund(9, money.cost, delete_undo_colour);
    }
}

// Fills the channel of the lake the pier stands at, then removes the pier and its road. Position
// and orientation are copied first because the road is cleared after the dock has gone.
void ParkEditor::delete_pier(Item* dock, ItemEditUndo* undo, float& refund, float& cost) {
    const int x1 = dock->x, z1 = dock->y, x2 = dock->x2, z2 = dock->y2;
    const int orientation = dock->orientation;
    BoatLake* lake = nullptr;
    bool tile_found = false;
    // A pier is matched to its lake by position: the lake of this zoo that has a route tile for
    // which the pier's first corner is a dock place. Finding one ends both loops.
    for (int64_t id = item_array.slot_count(); id >= 1 && !lake; --id) {
        Item* candidate = item_array.item(static_cast<uint32_t>(id));
        BoatLake* l = candidate ? candidate->as_boat_lake() : nullptr;
        if (!l || l->zoo_id != zoo.zoo_id) continue;
        for (int32_t k = 1; k <= l->route_tile_count(false); ++k) {
            const BoatRouteTile* t = l->route_tile(static_cast<uint32_t>(k));
            if (t && BoatLake::is_dock_place(*t, x1, z1)) {
                lake = l;
                tile_found = true;
                break;
            }
        }
    }
    // Without a lake, or with another orientation, the ground stays as it is, but the pier is
    // still removed.
    if (lake && tile_found && (orientation == 0 || orientation == 2)) {
        lake->flag_route_corners(true);
        CellRect water, redraw;
        // Corner ranges a..b are the cells a..b-1 of a dig.
        if (orientation == 0) {
            // For a pier from (10, 20) to (14, 30) the end rows are corners x 11 to 12 at z 23 and
            // z 26, and the deeper part is z 24 to 25 between them. The water below then covers
            // cells x 11 to 13, z 22 to 28.
            lake->dig_corners({x1 + 1, z1 + 3, x2 - 2, z1 + 3}, -16.0f, 0.0f);
            lake->dig_corners({x1 + 1, z2 - 4, x2 - 2, z2 - 4}, -16.0f, 0.0f);
            lake->dig_corners({x1 + 1, z1 + 4, x2 - 2, z2 - 5}, -64.0f, -56.0f);
            redraw = {x1, z1 + 2, x2, z2 - 2};
            water = {x1 + 1, z1 + 2, x2 - 1, z2 - 2};
        } else {
            lake->dig_corners({x1 + 3, z1 + 2, x1 + 3, z1 + 2}, -16.0f, 0.0f);
            lake->dig_corners({x2 - 4, z2 - 3, x2 - 4, z2 - 3}, -16.0f, 0.0f);
            lake->dig_corners({x1 + 4, z1 + 1, x2 - 5, z2 - 2}, -64.0f, -56.0f);
            redraw = {x1 + 2, z1, x2 - 2, z2};
            water = {x1 + 2, z1 + 1, x2 - 2, z2 - 1};
        }
        lake->flag_route_corners(false);
        park_drawing_side().invalidate_area(zoo, redraw, 3, 0);
        zoo.set_water_kind(water, water_pond, 0, 0);
        zoo.set_water_level(water, zoo_default_water_level);
        // Runs after both the dig and the water, so that it works on the finished ground.
        zoo.recal_everything_after_adjust_z(water, true, false);
    }
    const ItemInfo* info = dock->info();
    refund += info ? info->price : 0.0f;
    cost += dock->removal_cost();
    // The lake has to let go of the dock while the object still exists.
    if (lake && tile_found) lake->remove_dock(*dock);
    delete_into_undo(undo, *dock);
    zoo.remove_item(dock, false, false, true);
    // Clears the road along the pier, leaving out two cells at each end: z 20 to 30 clears z 22 to
    // 28 at x1 + 1.
    if (orientation == 0)
        for (int z = z1 + 2; z <= z2 - 2; ++z) zoo.set_road(x1 + 1, z, 0);
    else if (orientation == 2)
        for (int x = x1 + 2; x <= x2 - 2; ++x) zoo.set_road(x, z1 + 1, 0);
}

// Mode 1 hands over to the fence deletion, mode 0 takes everything deletable and mode 3 piers
// only; other modes do nothing.
void ParkEditor::delete_items_in_rect(CellRect area, ItemEditUndo* undo, int mode) {
    if (mode == 1) {
        delete_fences_in_rect(area, undo);
        return;
    }
    if (mode != 0 && mode != 3) return;
    // Ids, not pointers: deleting one item may take others of the collection with it.
    DynArray found;
    found.init(sizeof(Item*), 32, 0);
    zoo.collect_items_in_rect(found, area, 1);
    std::vector<uint32_t> ids;
    for (int32_t k = 1; k <= found.count; ++k) {
        Item* it;
        // The array stores raw bytes, so the pointer is copied out of its entry. A null entry
        // becomes id 0.
        std::memcpy(&it, found.get(k), sizeof it);
        ids.push_back(it ? it->id : 0);
    }
    found.free();

    DeleteMoney money;
    // Lakes wait for the second pass because delete_pier needs the lake to fill its channel. It
    // also puts the lake last in the record, so a backward undo restores it before its piers. Mode
    // 3 takes no lakes and needs one pass.
    const int passes = mode == 3 ? 1 : 2;
    for (int pass = 1; pass <= passes; ++pass)
        for (size_t k = ids.size(); k-- > 0;) {
            // Looked up afresh on each turn, so an item that went together with an earlier one is
            // skipped.
            Item* it = item_array.item(ids[k]);
            const ItemInfo* info = it && it->zoo_id == zoo.zoo_id ? it->info() : nullptr;
            if (!info || !(info->flags & item_player_delete)) continue;
            if (mode == 3 && info->item_type != item_type_pier) continue;
            if (info->item_class == delete_train_class || info->item_class == item_class_fence ||
                info->item_class == delete_tank_side_class)
                continue;
            if ((info->item_type == item_type_boat_lake) != (pass == 2)) continue;
            // Both corners must lie inside: with a rectangle ending at x 20, an item on x 19 to 21
            // stays.
            if (!area.contains(it->x, it->y) || !area.contains(it->x2, it->y2)) continue;
            if (!zoo.can_remove_item(it, false)) continue;
            money.add(*it);
            if (info->item_type == item_type_boat_lake || info->item_type == item_type_pier) {
                // No booking there, because price and cost are already in this method's sums.
                delete_item(it, undo, false);
            } else {
                delete_into_undo(undo, *it);
                zoo.remove_item(it, false, false, true);
            }
            // Going backwards, the erase shifts only entries already visited. What was skipped
            // stays for the second pass.
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
    if (undo) {
        undo->cost.set_asset_move(1, 0, money.refund, delete_undo_colour);
        undo->second_cost.set_expense_refund(9, money.cost, delete_undo_colour);
    }
}
