// Taking items away in the park editor: whether an item may be removed or moved, and its deletion with the
// clean-up of its kind, the refund and the undo record.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/items/feeding_station.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank_stair.h"
#include "world/park/item_edit_undo.h"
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
constexpr int outside_cages = 168;
} // namespace remove_msg

constexpr int remove_train_class = 21;
constexpr int remove_tank_side_class = 41;
constexpr int remove_touch_limit = 4; // touching pieces tested before a post is accepted
constexpr uint32_t remove_undo_colour = 0xFF0000FF;
constexpr CostColour remove_income_colour{0, 255, 0, 255};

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
    CellRect r = item.footprint();
    if (r.x2 > r.x1) --r.x1, ++r.x2;
    if (r.z2 > r.z1) --r.z1, ++r.z2;
    return r;
}

// Rules 11 and 12: every touching piece of the list (from the last) must be removable itself; after the
// fourth that passes the test stops.
template <class Get>
bool remove_touching_pieces_pass(const Zoo& zoo, const Item& item, int32_t count, Get get, bool for_move) {
    int passed = 0;
    for (int32_t k = count; k >= 1; --k) {
        const Item* piece = get(k);
        if (!piece || piece == &item || !remove_widened(*piece).overlaps(item.footprint())) continue;
        if (!zoo.can_remove_item(piece, for_move)) return remove_refuse(remove_msg::touching_piece);
        if (++passed >= remove_touch_limit) return true;
    }
    return true;
}

TrainStation* remove_station_of(Item& item) {
    if (TrainStation* s = item.as_train_station()) return s;
    if (TrainTrackPoint* p = item.as_train_track_point()) return p->train_station();
    return nullptr;
}

struct RemoveMoney {
    float refund = 0.0f;
    float cost = 0.0f;
    void add(const Item& item) {
        const ItemInfo* info = item.info();
        refund += info ? info->price : 0.0f;
        cost += item.removal_cost();
    }
};

void remove_into_undo(ItemEditUndo* undo, const Item& item) {
    if (undo) undo->add_removed_item(item);
}

} // namespace

bool Zoo::can_remove_item(const Item* item, bool for_move) const {
    if (!item) return false;
    const ItemInfo* info = item->info();
    const int type = info ? info->item_type : 0;
    const int item_class = info ? info->item_class : 0;
    Item& it = const_cast<Item&>(*item);

    if (item->occupant(0) != 0) return remove_refuse(remove_msg::in_use);
    if (item->inside_count > 0 && !(for_move && type == item_type_water_free))
        return remove_refuse(remove_msg::units_inside);
    if (park_view_side().scenario_level() == 15 && it.as_boat_lake())
        return remove_refuse(remove_msg::lake_in_scenario);

    int tutorial = 0, step = 0;
    park_view_side().tutorial_state(tutorial, step);
    if (tutorial == 4 && step == 10 && !(item->x >= 66 && item->x2 <= 131 && item->y >= 66 && item->y2 <= 97))
        return remove_refuse(remove_msg::tutorial_area);
    if (tutorial == 6 && step == 4) {
        // Only a piece of the tank under (86, 114) may go; any other item is refused as well.
        const ZooCell* c = cell(86, 114);
        const uint16_t own = tanks.find_by_wall_item(item);
        if (!is_tank_piece_type(type) || !c || own == 0 || own != c->tank_id())
            return remove_refuse(remove_msg::tutorial_tank);
    }

    for (int x = item->x; x <= item->x2; ++x)
        for (int z = item->y; z <= item->y2; ++z)
            if (const ZooCell* c = cell(x, z); c && c->has_flag(cell_outside_area))
                return remove_refuse(remove_msg::outside_area);

    if (item_class == remove_train_class) {
        if (TrainStation* station = remove_station_of(it)) {
            if (station->is_open()) return remove_refuse(remove_msg::station_open);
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

bool Zoo::can_move_item(const Item& item, int orientation, int x, int z) {
    if (orientation == item.orientation && x == item.x && z == item.y) return true;
    const ItemInfo* info = item.info();
    if (!info) return false;
    const int type = info->item_type;

    if (type == item_type_water_level_piece || type == item_type_water_level_piece2 || type == item_type_tank_wall2) {
        const ZooCell* c = cell(item.x, item.y);
        if (const Tank* tank = c ? tanks.get(c->tank_id()) : nullptr) {
            TankPart part;
            for (int32_t k = 1; tank->part(k, part); ++k)
                if (const Item* piece = item_array.item(part.item_id); piece && piece->occupant(0) != 0) return false;
        }
    }
    if (!can_remove_item(&item, true)) return false;
    if (!(orientation < 0 && x < 0 && z < 0) && !can_place_item(*info, orientation, x, z, false, &item)) return false;

    if (type == item_type_water_free && item.inside_count > 0) {
        const uint16_t first = item.inside_unit(1);
        UnitBody* u = unit_side().get(first);
        UnitBody* animal = u && u->unit_kind() == UnitKind::animal ? animal_side().animal_body(first) : nullptr;
        if (animal) {
            const bool aquatic = animal->swims();
            const int w = info->get_width(orientation), d = info->get_height(orientation);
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
        if (old_cage && to && to->cage_id() != old_cage) {
            if (const FeedingStation* feeder = const_cast<Item&>(item).as_feeding_station())
                for (int s = 0; s < FeedingStation::slot_count; ++s)
                    if (feeder->food_item(s)) return remove_refuse(remove_msg::feeder_food);
        }
    }
    return true;
}

void Zoo::delete_item(Item* item, ItemEditUndo* undo, bool show_costs) {
    if (!item) return;
    const ItemInfo* info = item->info();
    const int type = info ? info->item_type : 0;
    const CellRect area = item->footprint();
    RemoveMoney money;

    if (type == item_type_fence_door || type == item_type_fence || type == item_type_fence_post) {
        delete_fence_piece(item, undo);
    } else if (type == item_type_tank_stair) {
        remove_into_undo(undo, *item);
        for (int x = item->x; x <= item->x2; ++x)
            for (int z = item->y; z <= item->y2; ++z) {
                const ZooCell* c = cell(x, z);
                if (!c || !c->tank_id()) continue;
                if (Tank* tank = tanks.get(c->tank_id())) tank->remove_wall_item(item);
                x = item->x2, z = item->y2; // the first cell with a tank id decides
            }
        remove_item(item, false, false, true);
    } else if (is_tank_piece_type(type) && tanks.get(tanks.find_by_wall_item(item))) {
        Tank* tank = tanks.get(tanks.find_by_wall_item(item));
        const uint16_t tank_id = tank->id;
        while (tank->lists[Tank::list_wall_items].count > 0) {
            Item* piece = tank->item(tank->lists[Tank::list_wall_items].count);
            if (!piece) {
                tank->lists[Tank::list_wall_items].remove(tank->lists[Tank::list_wall_items].count);
                continue;
            }
            remove_into_undo(undo, *piece);
            tank->remove_wall_item(piece);
            remove_item(piece, false, false, true);
        }
        const CellRect box{tank->x1, tank->z1, tank->x2, tank->z2};
        for (int x = box.x1; x <= box.x2; ++x)
            for (int z = box.z1; z <= box.z2; ++z) {
                ZooCell* c = cell(x, z);
                if (!c || c->tank_id() != tank_id) continue;
                c->set_tank_id(0);
                set_water_kind({x, z, x, z}, water_none, 0, 0);
            }
        tank->dissolved = 1;
        park_drawing_side().invalidate_area(*this, box, 7, 1);
        recal_all_tanks(box, nullptr);
    } else if (TrainStation* station = item->as_train_station()) {
        if (undo) undo->set_linked_ids(station->id, 0);
        for (int32_t k = station->track_point_count(); k >= 1; --k) {
            TrainTrackPoint* point = station->track_point(k);
            if (!point) continue;
            money.add(*point);
            remove_into_undo(undo, *point);
            remove_item(point, false, false, true);
        }
        money.add(*station);
        remove_into_undo(undo, *station);
        remove_item(station, false, false, true);
        park_drawing_side().reset_track_mesh(*this);
    } else if (TrainTrackPoint* point = item->as_train_track_point()) {
        TrainStation* owner = point->train_station();
        if (owner && undo) {
            int32_t k = owner->track_point_count();
            while (k >= 1 && owner->track_point_id(k) != point->id) --k;
            const uint32_t before = k <= 1 ? owner->id : owner->track_point_id(k - 1);
            undo->set_linked_ids(owner->id, before);
        }
        money.add(*point);
        remove_into_undo(undo, *point);
        remove_item(point, false, false, true);
        park_drawing_side().reset_track_mesh(*this);
        if (owner) owner->build_track();
    } else if (item->as_boat_lake()) {
        const CellRect grown{area.x1 - 1, area.z1 - 1, area.x2 + 1, area.z2 + 1};
        set_water_kind(area, water_none, 0, 0);
        set_water_level(area, zoo_no_water_level);
        park_drawing_side().edit_terrain_rect(*this, area, 0, 0, 0);
        park_drawing_side().invalidate_area(*this, grown, 3, 0);
        money.add(*item);
        // The lake object goes with remove_item, so it keeps no reference to the record.
        remove_into_undo(undo, *item);
        remove_item(item, false, true, true);
        recal_everything_after_adjust_z(grown, true, false);
    } else if (type == item_type_pier) {
        delete_pier(item, undo, money.refund, money.cost);
    } else {
        money.add(*item);
        remove_into_undo(undo, *item);
        remove_item(item, false, true, true);
    }
    item = nullptr;

    if (!show_costs) return;
    if (ZooFirm* f = firm()) {
        f->move_asset(1, 0, money.refund);
        f->add_expense(9, money.cost);
        if (ZooAccounts* g = f->group()) {
            g->move_asset(1, 0, money.refund);
            g->add_expense(9, money.cost);
        }
    }
    park_view_side().show_cost(area, money.refund - money.cost, remove_income_colour);
    // Undone, the sale goes back: its price from cash into the items' value, its deduction refunded.
    if (undo) {
        undo->cost.add_asset_move(1, 0, money.refund, remove_undo_colour);
        undo->second_cost.add_expense_refund(9, money.cost, remove_undo_colour);
    }
}

void Zoo::delete_pier(Item* dock, ItemEditUndo* undo, float& refund, float& cost) {
    const int x1 = dock->x, z1 = dock->y, x2 = dock->x2, z2 = dock->y2;
    const int orientation = dock->orientation;
    BoatLake* lake = nullptr;
    bool tile_found = false;
    for (int64_t id = item_array.slot_count(); id >= 1 && !lake; --id) {
        Item* candidate = item_array.item(static_cast<uint32_t>(id));
        BoatLake* l = candidate ? candidate->as_boat_lake() : nullptr;
        if (!l || l->zoo_id != zoo_id) continue;
        for (int32_t k = 1; k <= l->route_tile_count(false); ++k) {
            const BoatRouteTile* t = l->route_tile(static_cast<uint32_t>(k));
            if (t && BoatLake::is_dock_place(*t, x1, z1)) {
                lake = l;
                tile_found = true;
                break;
            }
        }
    }
    if (lake && tile_found && (orientation == 0 || orientation == 2)) {
        lake->flag_route_corners(true);
        CellRect water, redraw;
        // Corner ranges a..b are the cells a..b-1 of a dig.
        if (orientation == 0) {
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
        park_drawing_side().invalidate_area(*this, redraw, 3, 0);
        set_water_kind(water, water_pond, 0, 0);
        set_water_level(water, zoo_default_water_level);
        recal_everything_after_adjust_z(water, true, false);
    }
    const ItemInfo* info = dock->info();
    refund += info ? info->price : 0.0f;
    cost += dock->removal_cost();
    if (lake && tile_found) lake->remove_dock(*dock);
    remove_into_undo(undo, *dock);
    remove_item(dock, false, false, true);
    if (orientation == 0)
        for (int z = z1 + 2; z <= z2 - 2; ++z) set_road(x1 + 1, z, 0);
    else if (orientation == 2)
        for (int x = x1 + 2; x <= x2 - 2; ++x) set_road(x, z1 + 1, 0);
}

void Zoo::delete_items_in_rect(CellRect area, ItemEditUndo* undo, int mode) {
    if (mode == 1) {
        delete_fences_in_rect(area, undo);
        return;
    }
    if (mode != 0 && mode != 3) return;
    // Ids, not pointers: deleting one item may take others of the collection with it.
    DynArray found;
    found.init(sizeof(Item*), 32, 0);
    collect_items_in_rect(found, area, 1);
    std::vector<uint32_t> ids;
    for (int32_t k = 1; k <= found.count; ++k) {
        Item* it;
        std::memcpy(&it, found.get(k), sizeof it);
        ids.push_back(it ? it->id : 0);
    }
    found.free();

    RemoveMoney money;
    const int passes = mode == 3 ? 1 : 2;
    for (int pass = 1; pass <= passes; ++pass)
        for (size_t k = ids.size(); k-- > 0;) {
            Item* it = item_array.item(ids[k]);
            const ItemInfo* info = it && it->zoo_id == zoo_id ? it->info() : nullptr;
            if (!info || !(info->flags & item_player_delete)) continue;
            if (mode == 3 && info->item_type != item_type_pier) continue;
            if (info->item_class == remove_train_class || info->item_class == item_class_fence ||
                info->item_class == remove_tank_side_class)
                continue;
            if ((info->item_type == item_type_boat_lake) != (pass == 2)) continue;
            if (!area.contains(it->x, it->y) || !area.contains(it->x2, it->y2)) continue;
            if (!can_remove_item(it, false)) continue;
            money.add(*it);
            if (info->item_type == item_type_boat_lake || info->item_type == item_type_pier) {
                delete_item(it, undo, false);
            } else {
                remove_into_undo(undo, *it);
                remove_item(it, false, false, true);
            }
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
    if (undo) {
        undo->cost.set_asset_move(1, 0, money.refund, remove_undo_colour);
        undo->second_cost.set_expense_refund(9, money.cost, remove_undo_colour);
    }
}
