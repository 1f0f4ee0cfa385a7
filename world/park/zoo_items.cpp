// Items joining and leaving a park: their cell kinds, footprint flags, dug ground, own water, show props,
// lists and blocks, the firm's entrance and gates, and the money. Also the zoo's water-surface records and
// its road tiles.
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"
#include "world/items/item_location_flags.h"
#include "world/items/small_items.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

// Puts items on the map, moves them and takes them off, keeping ground, water, cell kinds, id
// lists, blocks, cages, tanks and the firm's books in step. add_item creates the record, then
// applies terrain, marks and registration; remove_item takes these back while the item still
// exists and frees it afterwards. move_item redoes the traces on the map but leaves the item's id
// lists and money alone. A table keyed by item id remembers props, ball and water surfaces, so
// removal can find them. Water surfaces have a 1-based id list, and roads are tiles of 4 by 4
// cells.
uint8_t zoo_items_changed = 0;
uint8_t zoo_lake_dressing_switch = 0;

// Item parts

namespace {

// Built on first use, so it does not depend on the order in which globals are set up.
// unordered_map keeps its elements in place, so a pointer from item_map_parts stays good while
// other records are added and ends when its own is erased.
std::unordered_map<uint32_t, ItemMapParts>& parts_table() {
    static std::unordered_map<uint32_t, ItemMapParts> table;
    return table;
}

constexpr CostColour cost_red{255, 0, 0, 255};
constexpr CostColour cost_green{0, 255, 0, 255};

struct ShowPart {
    const char* name;
    uint16_t item_type;
    int variants;
};

constexpr ShowPart show_props[] = {{"DOLPHIN", 297, 4}, {"SEAL", 298, 8}, {"WALRUS", 299, 5}};
constexpr ShowPart show_balls[] = {{"DOLPHIN_DANCE_BALL", 306, 0}, {"FEEDING_SEAL_BALL", 307, 0}};

// An area point of the footprint frame as a map cell, by orientation (odd turns count as the even one below).
std::pair<int, int> area_cell(int x, int z, int orientation, int w, int d, const ItemCell& p) {
    // w and d are the turned footprint's extents less one, so x + w is its last column. At (10,
    // 20) with w 3 and orientation 2, the point (1, 2) lands on (10 + 3 - 2, 20 + 1), which is
    // cell (11, 21).
    float px = p.x, pz = p.z;
    float cx, cz;
    switch (orientation & 6) {
    case 2:
        cx = static_cast<float>(x + w) - pz;
        cz = static_cast<float>(z) + px;
        break;
    case 4:
        cx = static_cast<float>(x + w) - px;
        cz = static_cast<float>(z + d) - pz;
        break;
    case 6:
        cx = static_cast<float>(x) + pz;
        cz = static_cast<float>(z + d) - px;
        break;
    default:
        cx = static_cast<float>(x) + px;
        cz = static_cast<float>(z) + pz;
        break;
    }
    return {static_cast<int>(cx), static_cast<int>(cz)};
}

// The kind a cell takes from its present one: a mode above 0 blocks, below 0 makes walkable, 0
// frees. A cell blocked already becomes blocked_second, and the unit variants survive being freed
// or made walkable but not being blocked. Freeing takes both blocked kinds straight to free.
uint8_t general_kind(uint8_t kind, int mode) {
    bool unit = kind == cell_free_unit || kind == cell_walkable_unit;
    if (mode > 0) return kind == cell_blocked || kind == cell_blocked_second ? cell_blocked_second : cell_blocked;
    if (mode < 0) return unit ? cell_walkable_unit : cell_walkable;
    return unit ? cell_free_unit : cell_free;
}

bool is_long_arch(const char* name) {
    static const char* const names[] = {"ARCHES1_2X16", "ARCHES2_2X16", "ARCHES3_2X16", "ARCHES4_2X16"};
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

// The firm's state bits an item change sets.
void mark_firm_state(ZooFirm* firm, const ItemType* type, int item_type) {
    if (!firm) return;
    if (type && (type->flags & item_type_facility)) firm->state |= ZooFirm::state_items_changed;
    if (item_type == item_type_droppings || item_type == item_type_rubbish) firm->state |= ZooFirm::state_gates_changed;
}

// Searches from the end and takes out one match; an id that is not listed changes nothing.
// Elements are raw bytes, here 4 wide, so this suits the item lists and not the 2-byte lists of
// units and water surfaces.
void remove_id(DynArray& list, uint32_t id) {
    for (int32_t k = list.count; k >= 1; --k) {
        uint32_t v;
        std::memcpy(&v, list.get(k), 4);
        if (v == id) {
            list.remove(k);
            return;
        }
    }
}

} // namespace

ItemMapParts* item_map_parts(uint32_t item_id, bool create) {
    auto& table = parts_table();
    auto it = table.find(item_id);
    if (it != table.end()) return &it->second;
    return create ? &table[item_id] : nullptr;
}

void forget_item_map_parts(uint32_t item_id) { parts_table().erase(item_id); }
void clear_item_map_parts() { parts_table().clear(); }
bool item_map_parts_empty() { return parts_table().empty(); }

// Firm

ZooFirm* ZooGrid::firm() const { return economy_side().firm(firm_id); }

Item* ZooGrid::entrance_item() const {
    ZooFirm* f = firm();
    return f && f->entrance_item ? item_array.item(f->entrance_item) : nullptr;
}

// Placing and removing

namespace {

// Called with 1 when an item is put down and 0 when it is taken up. The flags are chosen from the
// item's type and info both times, so the item must still exist, with the position it was marked
// at, when they are cleared.
void set_footprint_flags(Zoo& zoo, const Item& item, const ItemInfo& info, int value) {
    const ItemType* type = item.type();
    int x1 = item.x, z1 = item.y, x2 = item.x2, z2 = item.y2;
    if (type && (type->flags & item_type_facility)) zoo.set_type_flag1({x1, z1, x2, z2}, value);
    if (type && (type->flags & item_type_cell_flag2)) zoo.set_type_flag2({x1, z1, x2, z2}, value);
    if (info.item_class == item_class_fence) zoo.set_fence_flag({x1, z1, x2, z2}, value);
    if (info.item_class == item_class_tank && info.item_type != item_type_tank_stair)
        zoo.set_wall_footprint_flag({x1, z1, x2, z2}, value);
    if (info.flags & item_cage_barrier) zoo.set_cage_barrier_flag({x1, z1, x2, z2}, value);
    if (info.item_class == item_class_arch) zoo.set_class37_flag({x1, z1, x2, z2}, value);
}

// Every footprint cell on the map carries the same non-zero tank id.
bool footprint_in_one_tank(const Zoo& zoo, const Item& item) {
    uint16_t tank = 0;
    for (int x = item.x; x <= item.x2; ++x)
        for (int z = item.y; z <= item.y2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c || c->tank_id() == 0 || (tank && c->tank_id() != tank)) return false;
            tank = c->tank_id();
        }
    return true;
}

bool footprint_all_blocked_or_walkable(const Zoo& zoo, const Item& item) {
    for (int x = item.x; x <= item.x2; ++x)
        for (int z = item.y; z <= item.y2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (c && c->kind() != cell_blocked && c->kind() != cell_walkable) return false;
        }
    return true;
}

// The cell kinds of a ground item's footprint: set when it is put down, cleared when it is taken up.
void mark_ground_cells(Zoo& zoo, const Item& item, const ItemInfo& info, bool set) {
    if (!item.is_ground_item()) return;
    const CellRect area = item.footprint();
    // A true result means that the location flags have settled this footprint, and the general
    // marking below must not run on top of it.
    if (apply_location_flags(info, area, item.orientation, zoo, set ? 1 : 0)) return;
    if (set) {
        // An item for tanks that stands wholly in one tank leaves the cell kinds as they are.
        // Taking such an item up clears kinds only where the footprint's cells on the map are all
        // blocked or walkable.
        if (info.tank_flag && footprint_in_one_tank(zoo, item)) return;
        if (info.flags & item_walk_on) zoo.set_item_cell_kind(area, -1, nullptr);
        else zoo.set_item_cell_kind(area, 1, &item);
    } else if (!info.tank_flag) {
        zoo.set_item_cell_kind(area, 0, &item);
    } else if (footprint_all_blocked_or_walkable(zoo, item)) {
        zoo.set_item_cell_kind(area, 0, nullptr);
    }
}

// A show stage's props and ball made at its place (w and d: the footprint's width and depth less one).
void add_show_parts(Zoo& zoo, uint32_t id, const ItemInfo& info, int x, int z, int orientation, int w, int d) {
    if (info.show_animals_given) {
        // A stage keeps five props; names past them make none (they could never be taken away again).
        int n = std::min<int>({info.show_animal_count, ItemInfo::max_show_animals, ItemMapParts::max_props});
        // Slot k belongs to name k: a name that makes no prop leaves its slot 0, and a record is
        // created only once there is an id to keep.
        for (int k = 0; k < n; ++k)
            if (uint32_t prop = zoo.add_show_prop(x, z, orientation, w, d, info.show_animals[k]))
                item_map_parts(id, true)->props[k] = static_cast<uint16_t>(prop);
    }
    if (info.show_ball_given) {
        uint32_t ball = zoo.add_show_ball(x, z, orientation, w, d, info.show_ball);
        if (ball) item_map_parts(id, true)->ball = static_cast<uint16_t>(ball);
    }
}

void remove_show_parts(Zoo& zoo, uint32_t id, bool fade);

void tell_animals(const Zoo& zoo) {
    const DynArray& animals = zoo.list(list_animals);
    for (int32_t k = 1; k <= animals.count; ++k) {
        uint16_t unit;
        std::memcpy(&unit, animals.get(k), 2);
        if (UnitBody* u = animal_side().animal_body(unit)) u->region_changed();
    }
}

void show_cost(const Item& item, float amount, CostColour colour) {
    park_view_side().show_cost({item.x, item.y, item.x2, item.y2}, amount, colour);
}

// A new boat lake's basin: banks and a deep bed across the footprint, filled with water (w and d are the
// footprint's width and depth less one).
void dig_boat_lake_basin(Zoo& zoo, const BoatLake& lake, int w, int d) {
    const int x = lake.x, z = lake.y;
    if (lake.orientation == 2 || lake.orientation == 6) {
        lake.dig_corners({x + 1, z + 1, x + w - 1, z + 2}, -16.0f, 0.0f);
        lake.dig_corners({x + 1, z + d - 2, x + w - 1, z + d - 1}, -16.0f, 0.0f);
        lake.dig_corners({x + 1, z + 2, x + w - 1, z + d - 2}, -64.0f, -56.0f);
    } else {
        lake.dig_corners({x + 1, z + 1, x + 2, z + d - 1}, -16.0f, 0.0f);
        lake.dig_corners({x + w - 2, z + 1, x + w - 1, z + d - 1}, -16.0f, 0.0f);
        lake.dig_corners({x + 2, z + 1, x + w - 2, z + d - 1}, -64.0f, -56.0f);
    }
    zoo.set_water_kind({x, z, lake.x2, lake.y2}, water_pond, 0, 0);
    zoo.set_water_level({x, z, lake.x2, lake.y2}, zoo_default_water_level);
    park_drawing_side().invalidate_area(zoo,
                                        {std::max(x - 2, 0), std::max(z - 2, 0),
                                         std::min<int>(x + w + 2, zoo.width - 1),
                                         std::min<int>(z + d + 2, zoo.depth - 1)},
                                        3, 0);
    zoo.recal_everything_after_adjust_z({std::max(x - 1, 0), std::max(z - 1, 0),
                                         std::min<int>(x + w + 1, zoo.width - 1),
                                         std::min<int>(z + d + 1, zoo.depth - 1)},
                                        true, false);
}

} // namespace

Item* Zoo::add_item(int16_t info_index, uint8_t orientation, int x, int z, bool pay, bool recal_cages) {
    const ItemInfo* info = item_res.get_item_info(info_index);
    if (!info || !cells) return nullptr;
    // Extents less one, for the footprint as turned: x + w is the last column, and a width of 0 or
    // 1 gives w 0. The area helpers and remove_item use the same convention.
    int w = std::max<int>(info->get_width(orientation), 1) - 1;
    int d = std::max<int>(info->get_height(orientation), 1) - 1;
    uint32_t id = item_array.add(zoo_id, info_index, orientation, static_cast<int16_t>(x), static_cast<int16_t>(z));
    Item* item = item_array.item(id);

    // The ground is dug before the water is added, because the water's height is measured from the
    // corners the digging leaves.
    if (info->dig_list.given)
        dig_item_area(x, z, orientation, w, d, info->dig_list.count, info->dig_list.cells, info->dig_list.level, false);
    if (info->water_list.given)
        add_item_water(x, z, orientation, w, d, info->water_list.count, info->water_list.cells, info->water_list.level,
                       id, false);

    add_show_parts(*this, id, *info, x, z, orientation, w, d);

    if (BoatLake* lake = item->as_boat_lake()) dig_boat_lake_basin(*this, *lake, w, d);

    if (info->item_type == item_type_tank_filter) {
        const ZooCell* c = cell(x, z);
        if (c && c->tank_id()) item->set_damage(0.0f);
    }
    item172_take_over_ground(*this, item);

    mark_ground_cells(*this, *item, *info, true);

    set_footprint_flags(*this, *item, *info, 1);
    register_item(item);
    // Has to follow mark_ground_cells: passable points turn blocked cells walkable, and before the
    // marking there would be none of this item's to turn.
    if (info->passable_list.given)
        set_item_passable_points(x, z, orientation, w, d, info->passable_list.count, info->passable_list.cells, false);

    // A fence can change the cages as a whole, so they are worked out afresh once it is
    // registered; with recal_cages false, or for other items, just this item's effect is applied.
    if (recal_cages && info->item_class == item_class_fence) {
        recal_all_cages();
    } else {
        cages_after_item_added(*item);
        tanks_after_item_added(*item);
    }

    zoo_items_changed = 1;
    if (pay) {
        // The price goes from cash (0) to assets (1) for the firm, and for its group if it has
        // one. Without a firm nothing is booked, yet the cost is still shown over the item.
        if (ZooFirm* f = firm()) {
            f->move_asset(0, 1, info->price);
            if (ZooAccounts* g = f->group()) g->move_asset(0, 1, info->price);
        }
        show_cost(*item, info->price, cost_red);
    }
    mark_firm_state(firm(), item->type(), info->item_type);
    tell_animals(*this);
    return item;
}

namespace {

// A show prop or ball leaves with its stage; an id that no longer resolves is skipped.
void remove_show_part(Zoo& zoo, uint16_t id, bool fade) {
    Item* part = item_array.item(id);
    if (!part) return;
    // The part must stay in item_array until unregister_item has read its info and footprint to
    // find its lists and blocks; freeing comes last.
    part->release_model(fade);
    zoo.unregister_item(part);
    forget_item_map_parts(id);
    item_array.remove(id);
}

void remove_show_parts(Zoo& zoo, uint32_t id, bool fade) {
    ItemMapParts* parts = item_map_parts(id, false);
    if (!parts) return;
    for (uint16_t& prop : parts->props) {
        // The slot is emptied before its prop is removed, so a second call finds nothing. The
        // record itself stays, as it may also hold the item's water surfaces and move_item fills
        // the slots again.
        uint16_t prop_id = std::exchange(prop, uint16_t{0});
        if (prop_id) remove_show_part(zoo, prop_id, fade);
    }
    uint16_t ball = std::exchange(parts->ball, uint16_t{0});
    if (ball) remove_show_part(zoo, ball, fade);
}

} // namespace

void Zoo::remove_item(Item* item, bool refund, bool recal_cages, bool fade) {
    if (!item) return;
    const ItemInfo* info = item->info();
    const uint32_t id = item->id;
    // Kept as values because the item is freed before the last recalculations, which still need
    // its place.
    const int x = item->x, z = item->y, w = item->x2 - item->x, d = item->y2 - item->y;
    const int orientation = item->orientation;

    if (info && info->dig_list.given)
        dig_item_area(x, z, orientation, w, d, info->dig_list.count, info->dig_list.cells, -info->dig_list.level, true);
    if (info && info->water_list.given)
        add_item_water(x, z, orientation, w, d, info->water_list.count, info->water_list.cells, info->water_list.level,
                       id, true);

    remove_show_parts(*this, id, fade);
    // The show parts go first because a true result ends the removal here, and nothing below would
    // take them away.
    if (item172_remove(*this, item, refund, recal_cages, fade)) return;

    if (info) {
        int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
        for (int g = 1; g <= groups; ++g) {
            uint16_t user = item->occupant(g);
            if (user) unit_side().release_interact_point(user, *item);
        }
    }
    // The units inside, last in first.
    std::vector<std::pair<int32_t, uint16_t>> inside;
    const DynArray& units = list(list_units);
    // The park's unit list is gathered into pairs of place and id, stopping when the item's
    // inside_count is reached, before the first unit leaves. Sorting by place and walking back
    // lets places 1, 2, 3 go as 3, 2, 1. A place of 0 means the unit is not inside.
    for (int32_t k = 1; k <= units.count && static_cast<int32_t>(inside.size()) < item->inside_count; ++k) {
        uint16_t unit;
        std::memcpy(&unit, units.get(k), 2);
        if (int32_t at = item->inside_index(unit)) inside.emplace_back(at, unit);
    }
    std::sort(inside.begin(), inside.end());
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        item->remove_inside(it->second);
        unit_side().leave_item(it->second, *item);
    }

    // A station lets go of its points, last first; a point leaves its station's track.
    if (TrainStation* station = item->as_train_station()) {
        // Runs downward because entries drop out of the list on the way; a place whose point no
        // longer resolves is removed directly.
        for (int32_t k = station->track_point_count(); k >= 1; --k) {
            if (TrainTrackPoint* point = station->track_point(k)) station->remove_point(*point);
            else station->track_points.remove(k);
        }
    } else if (TrainTrackPoint* point = item->as_train_track_point()) {
        if (TrainStation* station = point->train_station()) station->remove_point(*point);
    }
    if (info && info->item_type == item_type_exhibit_marker) human_side().drop_work_area(*this, *item);
    park_view_side().clear_highlight_of(*item);

    // Marks are taken off while the item still has its info and position, in the same way as
    // add_item set them. Human passability comes after, so that it sees the freed cells.
    if (info) mark_ground_cells(*this, *item, *info, false);
    if (info && item_kind_for(*info) == ItemKind::water_attraction) recal_is_human_passable({x, z, x + w, z + d});
    if (info) set_footprint_flags(*this, *item, *info, 0);

    if (refund && info) {
        // The refund is the removal cost the item reports. At a price of 1000 and a removal_cost
        // of 600, 1000 moves from assets back to cash, a loss of 400 is booked as expense category
        // 9, and 1000 - 400 = 600 is shown in green.
        float loss = info->price - item->removal_cost();
        if (ZooFirm* f = firm()) {
            f->move_asset(1, 0, info->price);
            f->add_expense(9, loss);
            if (ZooAccounts* g = f->group()) {
                g->move_asset(1, 0, info->price);
                g->add_expense(9, loss);
            }
        }
        show_cost(*item, info->price - loss, cost_green);
    }

    const bool fence = info && info->item_class == item_class_fence;
    // These updates are given the item, so they come before it is freed. The full cage rebuild for
    // a fence waits until the fence has left the lists, so that it starts from lists without it.
    if (!recal_cages || !fence) {
        cages_after_item_removed(*item);
        tanks_after_item_removed(*item);
    }

    const ItemType* type = item->type();
    const int item_type = info ? info->item_type : 0;
    const bool tank_flag = info && info->tank_flag;
    item->release_model(fade);
    unregister_item(item);
    forget_item_map_parts(id);
    item_array.remove(id);
    item = nullptr;

    if (recal_cages && fence) recal_all_cages();
    if (tank_flag) recal_is_animal_passable({x, z, x + w, z + d});

    zoo_items_changed = 1;
    mark_firm_state(firm(), type, item_type);
    tell_animals(*this);
    // Told once the sign has left the park's lists, so that a page rebuilt at once no longer lists it.
    if (item_type == item_type_exhibit_marker) park_view_side().assign_exhibit();
    park_view_side().item_removed_panels(id, static_cast<uint16_t>(item_type));
}

// Lists and blocks

namespace {

// The id lists an item belongs to besides item list 0 or 1, in their order.
std::vector<ZooIdList> kind_lists(const ItemInfo& info) {
    // register_item and unregister_item both call this, so an item leaves exactly the lists it
    // joined as long as its info is the same. The tests are independent, and one item can be in
    // several lists.
    std::vector<ZooIdList> out;
    ItemKind kind = item_kind_for(info);
    int type = info.item_type;
    if (type == 66) out.push_back(list_items_66);
    if (kind == ItemKind::boat_lake) out.push_back(list_boat_lakes);
    if (kind == ItemKind::water_attraction) out.push_back(list_water_attractions);
    if (type == item_type_exhibit_marker) out.push_back(list_exhibit_markers);
    if (kind == ItemKind::fence_door) out.push_back(list_fence_doors);
    if (kind == ItemKind::tank_stair) out.push_back(list_tank_stairs);
    if (info.group_count > 0) out.push_back(list_animal_use_items);
    if (type == 117) out.push_back(list_items_117);
    if (type == 61) out.push_back(list_items_61);
    if (kind == ItemKind::shop) out.push_back(list_shops);
    if (type == 108) out.push_back(list_items_108);
    if (kind == ItemKind::train_station) out.push_back(list_train_stations);
    if (info.item_class == item_class_fence) out.push_back(list_fences);
    if (info.item_class == item_class_tank) out.push_back(list_tank_pieces);
    if (kind == ItemKind::walkable_item) out.push_back(list_walkable_items);
    return out;
}

// Calls f with every block the item's footprint touches on the map.
template <class F>
void for_each_block(const Zoo& zoo, const Item& item, F f) {
    // Clamping comes first, so a footprint wholly off the map ends up empty and visits nothing.
    // Blocks are 8 by 8 cells and & ~7 rounds down to a block's first cell: an item on x 6 to 9
    // visits the blocks at 0 and 8.
    int x1 = std::max<int>(item.x, 0), z1 = std::max<int>(item.y, 0);
    int x2 = std::min<int>(item.x2, zoo.width - 1), z2 = std::min<int>(item.y2, zoo.depth - 1);
    if (!zoo.blocks || x1 > x2 || z1 > z2) return;
    for (int bz = z1 & ~7; bz <= z2; bz += 8)
        for (int bx = x1 & ~7; bx <= x2; bx += 8) f(*zoo.block_at(bx, bz));
}

} // namespace

void Zoo::register_item(Item* item) {
    if (!item) return;
    forget_kept_counts(*item);
    uint32_t id = item->id;
    list(item->is_ground_item() ? list_ground_items : list_other_items).add(&id);
    const ItemInfo* info = item->info();
    if (info)
        for (ZooIdList l : kind_lists(*info)) list(l).add(&id);
    for_each_block(*this, *item, [item](ZooBlock& b) { b.add(item); });
    if (!info) return;
    ZooFirm* f = firm();
    if (!f) return;
    if (info->item_type == item_type_entrance) f->entrance_item = id;
    // The firm keeps four gates; a fifth is not listed.
    if (info->item_type == item_type_entrance_gate && f->gate_count < ZooFirm::max_gates)
        f->gate_items[f->gate_count++] = id;
}

void Zoo::unregister_item(Item* item) {
    if (!item) return;
    forget_kept_counts(*item);
    uint32_t id = item->id;
    remove_id(list(item->is_ground_item() ? list_ground_items : list_other_items), id);
    const ItemInfo* info = item->info();
    if (info)
        for (ZooIdList l : kind_lists(*info)) remove_id(list(l), id);
    for_each_block(*this, *item, [item](ZooBlock& b) { b.remove(item); });
    if (!info) return;
    ZooFirm* f = firm();
    if (!f) return;
    // Only the recorded entrance is cleared; removing one that was replaced by a later one leaves
    // the newer id standing.
    if (info->item_type == item_type_entrance && f->entrance_item == id) f->entrance_item = 0;
    if (info->item_type == item_type_entrance_gate) {
        int n = std::min<int>(f->gate_count, ZooFirm::max_gates);
        for (int k = 0; k < n; ++k)
            if (f->gate_items[k] == id) {
                // Closes the gap so that the used gates stay at the front: 5, 7, 9 with 7 removed
                // becomes 5, 9, 0 and the count 2.
                for (int j = k + 1; j < n; ++j) f->gate_items[j - 1] = f->gate_items[j];
                f->gate_items[n - 1] = 0;
                f->gate_count = static_cast<uint8_t>(n - 1);
                break;
            }
    }
}

// Moving

void Zoo::move_item(Item* item, int orientation, int x, int z, bool fade) {
    const ItemInfo* info = item ? item->info() : nullptr;
    if (!info) return;
    if (info->item_type == item_type_fence_door) {
        ParkEditor(*this).move_fence_door(item, static_cast<uint8_t>(orientation), x, z, nullptr);
        return;
    }
    // The same place: the park view makes the models again on its next frame.
    if (orientation == item->orientation && x == item->x && z == item->y) {
        item->release_models(false);
        return;
    }
    if (info->item_class == item_class_tank) update_tank_part_record(*item, static_cast<uint8_t>(orientation), x, z);

    const uint32_t id = item->id;
    const CellRect old_area = item->footprint();
    const int old_orientation = item->orientation;
    const int ow = old_area.x2 - old_area.x1, od = old_area.z2 - old_area.z1;
    const int w = std::max<int>(info->get_width(orientation), 1) - 1;
    const int d = std::max<int>(info->get_height(orientation), 1) - 1;
    item->release_models(fade);

    // Marks at the old place, then the terrain effects moved together.
    mark_ground_cells(*this, *item, *info, false);
    set_footprint_flags(*this, *item, *info, 0);
    if (info->dig_list.given) {
        // The old place is undone first. If old and new footprints overlap, the other order would
        // fill in or dry out cells the item needs at its new place.
        dig_item_area(old_area.x1, old_area.z1, old_orientation, ow, od, info->dig_list.count, info->dig_list.cells,
                      -info->dig_list.level, true);
        dig_item_area(x, z, orientation, w, d, info->dig_list.count, info->dig_list.cells, info->dig_list.level, false);
    }
    if (info->water_list.given) {
        add_item_water(old_area.x1, old_area.z1, old_orientation, ow, od, info->water_list.count,
                       info->water_list.cells, info->water_list.level, id, true);
        add_item_water(x, z, orientation, w, d, info->water_list.count, info->water_list.cells, info->water_list.level,
                       id, false);
    }
    remove_show_parts(*this, id, fade);
    add_show_parts(*this, id, *info, x, z, orientation, w, d);

    // for_each_block reads the item's own corners, so the item has to leave the blocks before they
    // change and join them after. The id lists need nothing, since the id stays the same.
    for_each_block(*this, *item, [item](ZooBlock& b) { b.remove(item); });
    item->x = static_cast<int16_t>(x);
    item->y = static_cast<int16_t>(z);
    item->x2 = static_cast<int16_t>(x + w);
    item->y2 = static_cast<int16_t>(z + d);
    item->orientation = static_cast<uint8_t>(orientation);
    item->reseat();

    mark_ground_cells(*this, *item, *info, true);
    set_footprint_flags(*this, *item, *info, 1);
    if (info->passable_list.given)
        set_item_passable_points(x, z, orientation, w, d, info->passable_list.count, info->passable_list.cells, false);
    for_each_block(*this, *item, [item](ZooBlock& b) { b.add(item); });

    // The units inside come along; an animal changes cage and tank.
    for (int32_t k = 1; k <= item->inside_count; ++k) {
        const uint16_t unit_id = item->inside_unit(k);
        UnitBody* unit = unit_side().get(unit_id);
        if (!unit) continue;
        UnitBody* animal = animal_side().animal_body(unit_id);
        // The old cage and tank are looked up from the animal's own cell before
        // place_in_moved_item shifts it; afterwards the item's first cell (x, z) decides the new
        // ones.
        if (animal) {
            int ax = -1, az = -1;
            animal->current_cell(ax, az);
            if (const ZooCell* c = cell(ax, az)) {
                if (Cage* cage = cage_at(ax, az)) cage->remove_animal(unit_id);
                if (Tank* tank = tanks.get(c->tank_id())) tank->remove_animal(unit_id);
            }
        }
        unit->place_in_moved_item(x, z, orientation);
        if (animal) {
            if (const ZooCell* c = cell(x, z)) {
                if (Cage* cage = cage_at(x, z)) {
                    uint16_t u = unit_id;
                    cage->animals.add(&u);
                }
                if (Tank* tank = tanks.get(c->tank_id())) tank->add_animal(unit_id);
            }
        }
    }

    if (info->tank_flag) recal_is_animal_passable(old_area);
    if (info->item_class == item_class_fence) {
        recal_all_cages();
    } else {
        // Other items do not trigger the full rebuild; instead each cage and tank gathers its
        // nearby items again, as the moved one may have come near or gone.
        for (int32_t k = cages.slot_count(); k >= 1; --k)
            if (Cage* cage = cages.get(k)) cage->collect_nearby_items(*this);
        for (int32_t k = tanks.slot_count(); k >= 1; --k)
            if (Tank* tank = tanks.get(static_cast<uint32_t>(k))) tank->collect_nearby_items();
    }
    tell_animals(*this);
}

// Area traces

void Zoo::dig_item_area(int x, int z, int orientation, int w, int d, int count, const ItemCell* points, float depth,
                        bool remove) {
    if (!cells) return;
    // Digging measures from the highest corner, filling from the lowest, so that the two match. On
    // flat ground at 100 with level 16, digging gives 100 - 16 = 84; removal passes -16 and gets
    // 84 + 16 = 100. Uneven ground does not get its old shape back: the listed cells end level.
    float base = depth >= 0 ? max_corner_height({x, z, x + w, z + d}) : min_corner_height({x, z, x + w, z + d});
    float target = base - depth;
    for (int k = 0; points && k < count; ++k) {
        auto [cx, cz] = area_cell(x, z, orientation, w, d, points[k]);
        ZooCell* c = cell(cx, cz);
        if (!c) continue;
        c->set_flag(cell_levelled, !remove);
        // All four corners get one height, which makes the cell level; corners are shared, so the
        // cells beside it slope towards it.
        corner(cx, cz)->height = target;
        corner(cx + 1, cz)->height = target;
        corner(cx, cz + 1)->height = target;
        corner(cx + 1, cz + 1)->height = target;
    }
    park_drawing_side().invalidate_area(*this, {x, z, x + w, z + d}, 1, 0);
    recal_everything_after_adjust_z({x, z, x + w, z + d}, true, true);
}

void Zoo::add_item_water(int x, int z, int orientation, int w, int d, int count, const ItemCell* points, float height,
                         uint32_t item_id, bool remove) {
    if (!cells) return;
    // The water stands `height` above the highest corner, held to the allowed range, then turned
    // into a level by adding the offset and capped once more.
    float h = std::clamp(max_corner_height({x, z, x + w, z + d}) + height, static_cast<float>(zoo_min_height),
                         static_cast<float>(zoo_max_level));
    int level = std::min(static_cast<int>(static_cast<float>(zoo_level_offset) + h), zoo_max_level);
    for (int k = 0; points && k < count; ++k) {
        auto [cx, cz] = area_cell(x, z, orientation, w, d, points[k]);
        ZooCell* c = cell(cx, cz);
        if (!c) continue;
        c->set_flag(cell_item_water, !remove);
        c->set_water_kind(remove ? water_none : water_pool);
        c->set_water_level(static_cast<uint16_t>(remove ? zoo_no_water_level : level));
    }
    if (!remove) {
        // One surface covers the whole footprint even if only some cells are listed. Its id is
        // noted in the item's record, from which the removal finds it.
        if (WaterSurface* s = add_water_surface({x, z, x + w, z + d}, water_pool, level, 0, 0))
            item_map_parts(item_id, true)->water_surfaces.push_back(s->id);
        int gx1 = std::clamp(x - 5, 0, width - 1), gz1 = std::clamp(z - 5, 0, depth - 1);
        int gx2 = std::clamp(x + w + 5, 0, width - 1), gz2 = std::clamp(z + d + 5, 0, depth - 1);
        recal_everything_after_adjust_z({gx1, gz1, gx2, gz2}, true, true);
        park_drawing_side().update_water(*this, {gx1, gz1, gx2, gz2}, 0);
        park_drawing_side().invalidate_area(*this, {gx1, gz1, gx2, gz2}, 7, 0);
        return;
    }
    if (ItemMapParts* parts = item_map_parts(item_id, false)) {
        while (!parts->water_surfaces.empty()) {
            uint16_t sid = parts->water_surfaces.back();
            // Popped before the surface is removed. An index of 0 means that the surface is
            // already gone from the park's list, so one removed elsewhere is just passed over.
            parts->water_surfaces.pop_back();
            if (int32_t k = water_surface_index(sid)) remove_water_surface(k);
        }
    }
    recal_everything_after_adjust_z({x, z, x + w, z + d}, true, true);
    park_drawing_side().invalidate_area(*this, {x, z, x + w, z + d}, 7, 0);
}

void Zoo::restore_item_ground(const Item& item) {
    const ItemInfo* info = item.info();
    if (!info || !cells) return;
    const int x = item.x, z = item.y, w = item.x2 - item.x, d = item.y2 - item.y;
    if (info->dig_list.given && info->dig_list.count > 0 && info->dig_list.cells) {
        // Digging marks every dug cell levelled; a cell without the mark was lifted.
        bool dug = true;
        // A listed cell off the map counts as dug, since it can carry no mark and would otherwise
        // cause a new dig on each call. One unmarked cell is enough to dig the whole list again.
        for (int k = 0; k < info->dig_list.count && dug; ++k) {
            auto [cx, cz] = area_cell(x, z, item.orientation, w, d, info->dig_list.cells[k]);
            const ZooCell* c = cell(cx, cz);
            dug = !c || c->has_flag(cell_levelled);
        }
        if (!dug)
            dig_item_area(x, z, item.orientation, w, d, info->dig_list.count, info->dig_list.cells,
                          info->dig_list.level, false);
    }
    if (info->water_list.given) {
        const ItemMapParts* parts = item_map_parts(item.id, false);
        // With a surface still on record the water is in place; adding it again would give the
        // item a second one.
        if (!parts || parts->water_surfaces.empty())
            add_item_water(x, z, item.orientation, w, d, info->water_list.count, info->water_list.cells,
                           info->water_list.level, item.id, false);
    }
}

void Zoo::set_item_passable_points(int x, int z, int orientation, int w, int d, int count, const ItemCell* points,
                                   bool remove) {
    if (!cells) return;
    for (int k = 0; points && k < count; ++k) {
        auto [cx, cz] = area_cell(x, z, orientation, w, d, points[k]);
        ZooCell* c = cell(cx, cz);
        if (!c) continue;
        if (remove) {
            if (c->kind() == cell_walkable) c->set_kind(cell_free);
        } else if (c->kind() == cell_blocked) {
            c->set_kind(cell_walkable);
            c->set_human_passable(true);
        } else if (c->kind() == cell_blocked_second) {
            // A cell blocked twice gives up one layer only and goes back to blocked, so whatever
            // blocked it first still counts.
            c->set_kind(cell_blocked);
        }
    }
    recal_everything_after_adjust_z({x, z, x + w, z + d}, false, false);
}

namespace {

uint32_t add_show_part(Zoo& zoo, int x, int z, int orientation, int w, int d, const char* name, const ShowPart* table,
                       size_t table_size) {
    if (!name) return 0;
    const ShowPart* part = nullptr;
    // The first entry with exactly this name ends the search. A null name, an unknown one, or a
    // type without an item info gives 0, which callers take as no part made.
    for (size_t k = 0; k < table_size && !part; ++k)
        if (std::strcmp(name, table[k].name) == 0) part = &table[k];
    if (!part) return 0;
    const ItemInfo* info = item_res.random_item_info(part->item_type);
    if (!info) return 0;
    // Placed at the middle of the stage: x 10 with w 7 gives 10 + 3 = 13. The part is registered
    // in lists and blocks, but it marks no cells and books no money.
    uint32_t id = item_array.add(zoo.zoo_id, static_cast<int16_t>(info->index), static_cast<uint8_t>(orientation),
                                 static_cast<int16_t>(x + w / 2), static_cast<int16_t>(z + d / 2));
    zoo.register_item(item_array.item(id));
    return id;
}

} // namespace

uint32_t Zoo::add_show_prop(int x, int z, int orientation, int w, int d, const char* name) {
    return add_show_part(*this, x, z, orientation, w, d, name, show_props, std::size(show_props));
}

uint32_t Zoo::add_show_ball(int x, int z, int orientation, int w, int d, const char* name) {
    return add_show_part(*this, x, z, orientation, w, d, name, show_balls, std::size(show_balls));
}

// Cell kinds

void Zoo::set_item_cell_kind(CellRect area, int mode, const Item* item) {
    // The mode is 1 to block, -1 to make walkable and 0 to free, as in general_kind. Without an
    // item the special stair and arch shapes below are skipped.
    const ItemInfo* info = item ? item->info() : nullptr;
    auto each = [this](int ax1, int az1, int ax2, int az2, auto f) {
        for (int x = ax1; x <= ax2; ++x)
            for (int z = az1; z <= az2; ++z)
                if (ZooCell* c = cell(x, z)) f(*c, x, z);
    };

    if (info && info->item_type == item_type_tank_stair) {
        // A stair also claims three cells beyond its footprint on the side its orientation points
        // to; for orientation 0 a z2 of 12 becomes 15.
        switch (item->orientation & 6) {
        case 0: area.z2 += 3; break;
        case 2: area.x1 -= 3; break;
        case 4: area.z1 -= 3; break;
        default: area.x2 += 3; break;
        }
        // When a stair is cleared, unit cells become free unit cells, and cells flagged as wall
        // footprint keep their kind, since the wall still stands there.
        each(area.x1, area.z1, area.x2, area.z2, [mode](ZooCell& c, int, int) {
            if (mode > 0) c.set_kind(cell_blocked);
            else if (mode < 0) c.set_kind(general_kind(c.kind(), mode));
            else if (c.kind() == cell_free_unit || c.kind() == cell_walkable_unit) c.set_kind(cell_free_unit);
            else if (!c.has_flag(cell_wall_footprint)) c.set_kind(cell_free);
        });
        return;
    }

    if (info && mode != -1 && std::strncmp(info->name, "ARCHES", 6) == 0) {
        if (is_long_arch(info->name)) {
            bool along_z = (item->orientation & 2) == 0;
            int first = along_z ? area.z1 : area.x1, last = along_z ? area.z2 : area.x2;
            each(area.x1, area.z1, area.x2, area.z2, [&](ZooCell& c, int x, int z) {
                int row = along_z ? z : x;
                // The first two and last two rows are the feet: for z 10 to 25 these are 10, 11,
                // 24 and 25. The rows between stay open to pass, and a cell that something else
                // has blocked there is left blocked, both when the arch is put down and when it is
                // taken up.
                bool end_row = row <= first + 1 || row >= last - 1;
                if (mode > 0) {
                    if (end_row) c.set_kind(cell_blocked);
                    else if (c.kind() != cell_blocked) c.set_kind(cell_free);
                } else if (end_row || c.kind() != cell_blocked) {
                    c.set_kind(cell_free);
                }
            });
        } else {
            each(area.x1, area.z1, area.x2, area.z2, [&](ZooCell& c, int x, int z) {
                // Other arches stand on two opposite corners of the footprint; the remaining cells
                // are freed unless already blocked.
                bool pillar = (x == area.x1 && z == area.z1) || (x == area.x2 && z == area.z2);
                if (pillar) c.set_kind(mode > 0 ? cell_blocked : cell_free);
                else if (c.kind() != cell_blocked) c.set_kind(cell_free);
            });
        }
        return;
    }

    each(area.x1, area.z1, area.x2, area.z2,
         [mode](ZooCell& c, int, int) { c.set_kind(general_kind(c.kind(), mode)); });
}

// Water surfaces

WaterSurface* Zoo::add_water_surface(CellRect area, uint8_t kind, int level, int16_t tank, uint8_t flag) {
    // Only the park's list is filled here; a surface that belongs to a tank has to be added to the
    // tank by the caller, as rebuild_water_surfaces does.
    int16_t height = static_cast<int16_t>(level_to_height(level));
    uint16_t id = water_surface_list.add(area, height, kind, tank, flag, static_cast<uint16_t>(level));
    if (!id) return nullptr;
    list(list_water_surfaces).add(&id);
    return water_surface_list.get(id);
}

WaterSurface* Zoo::water_surface(int64_t k) const {
    const void* e = list(list_water_surfaces).get(k);
    if (!e) return nullptr;
    uint16_t id;
    std::memcpy(&id, e, 2);
    return water_surface_list.get(id);
}

// Takes a place in the list, not an id. Loops that call it run from the last place down to 1, so
// the entries that move up were already visited.
void Zoo::remove_water_surface(int64_t k) {
    DynArray& l = list(list_water_surfaces);
    const void* e = l.get(k);
    if (!e) return;
    uint16_t id;
    std::memcpy(&id, e, 2);
    // The tank is told while the surface still resolves, because its tank id is read from the
    // surface.
    if (const WaterSurface* s = water_surface_list.get(id))
        if (Tank* tank = s->tank > 0 ? tanks.get(static_cast<uint32_t>(s->tank)) : nullptr)
            tank->remove_water_surface(id);
    water_surface_list.remove(id);
    l.remove(k);
}

int32_t Zoo::water_surface_index(uint32_t id) const {
    const DynArray& l = list(list_water_surfaces);
    for (int32_t k = l.count; k >= 1; --k) {
        uint16_t v;
        std::memcpy(&v, l.get(k), 2);
        if (v == id) return k;
    }
    return 0;
}

int32_t Zoo::find_water_surface(CellRect area, uint8_t kind, int level, int16_t tank) const {
    // Compared by the whole-number height the surface was stored with, so the level is converted
    // the same way as in add_water_surface.
    int16_t height = static_cast<int16_t>(level_to_height(level));
    for (int32_t k = list(list_water_surfaces).count; k >= 1; --k) {
        const WaterSurface* s = water_surface(k);
        if (s && s->kind == kind && s->flag == 0 && s->overlaps(area) && s->height == height && s->tank == tank)
            return k;
    }
    return 0;
}

void Zoo::remove_water_surfaces(CellRect area, uint8_t kind, int level) {
    int16_t height = static_cast<int16_t>(level_to_height(level));
    for (int32_t k = list(list_water_surfaces).count; k >= 1; --k) {
        const WaterSurface* s = water_surface(k);
        if (s && s->kind == kind && s->flag == 0 && s->overlaps(area) && s->height == height) remove_water_surface(k);
    }
}

int32_t Zoo::collect_water_levels(CellRect area, std::vector<uint16_t>& out) const {
    if (clip(area))
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z) {
                const uint16_t level = cell(x, z)->water_level();
                if (level != zoo_no_water_level && std::find(out.begin(), out.end(), level) == out.end())
                    out.push_back(level);
            }
    return static_cast<int32_t>(out.size());
}

void Zoo::rebuild_water_surfaces(CellRect area) {
    (void)area.z1; // every block row from the top is rebuilt
    if (!cells) return;
    constexpr int block = 50;
    // Blocks are 50 cells wide and start at multiples of 50: an area from x 73 begins at 50. The
    // whole block is scanned, even the part outside the area.
    for (int bx = std::max(area.x1, 0) / block * block; bx <= area.x2 && bx < width; bx += block)
        for (int bz = 0; bz <= area.z2 && bz < depth; bz += block) {
            int ex = std::min(bx + block - 1, width - 1), ez = std::min(bz + block - 1, depth - 1);
            std::vector<std::pair<uint16_t, uint16_t>> pairs; // tank id, water level
            bool any_water = false;
            for (int x = bx; x <= ex; ++x)
                for (int z = bz; z <= ez; ++z) {
                    const ZooCell* c = cell(x, z);
                    any_water = any_water || c->water_level() != zoo_no_water_level;
                    uint16_t tank = c->tank_id();
                    // Cells without a tank count only if they hold pond water, and share id 0.
                    // Just the first level met for each id is kept, so a tank or pond has one
                    // level per block.
                    if (!tank && c->water_kind() != water_pond) continue;
                    bool seen = std::any_of(pairs.begin(), pairs.end(), [tank](auto& p) { return p.first == tank; });
                    if (!seen) pairs.emplace_back(tank, c->water_level());
                }
            for (auto [tank, level] : pairs) {
                if (level == zoo_no_water_level) continue;
                if (find_water_surface({bx, bz, ex, ez}, water_surface_flat, level, static_cast<int16_t>(tank)))
                    continue;
                WaterSurface* s =
                    add_water_surface({bx, bz, ex, ez}, water_surface_flat, level, static_cast<int16_t>(tank), 0);
                if (Tank* t = s && tank ? tanks.get(tank) : nullptr) t->add_water_surface(s->id);
            }
            // True when the block's only water lies in cells without a tank and of a kind other
            // than pond.
            if (pairs.empty() && any_water) {
                // Every kind-0 surface at any water height over the block goes.
                for (int32_t k = list(list_water_surfaces).count; k >= 1; --k) {
                    const WaterSurface* s = water_surface(k);
                    if (s && s->kind == 0 && s->flag == 0 && s->overlaps({bx, bz, ex, ez}) &&
                        s->height >= zoo_min_height && s->height <= zoo_max_height)
                        remove_water_surface(k);
                }
            }
        }
}

void Zoo::release_water_surfaces() {
    DynArray& l = list(list_water_surfaces);
    if (!l.storage) return;
    for (int32_t k = l.count; k >= 1; --k) remove_water_surface(k);
}

// Roads

uint16_t Zoo::set_road(int x, int z, uint16_t type) {
    ZooCell* c = cell(x, z);
    if (!c) return 0;
    type &= RoadTile::type_mask;
    // Tiles lie on a fixed grid of 4 by 4 cells: x 13 belongs to the tile from 12 to 15.
    int tx = x & ~3, tz = z & ~3;
    uint16_t id = c->road_tile_id();
    RoadTile* tile = road_tiles.tile(id);
    if (!tile) id = 0;
    // Also settles the case of no tile and type 0, so the removal below can rely on `tile` being
    // set.
    if ((tile ? tile->road_type() : 0) == type) return id;
    auto each_cell = [&](uint16_t value) {
        for (int cx = tx; cx <= tx + 3; ++cx)
            for (int cz = tz; cz <= tz + 3; ++cz)
                if (ZooCell* t = cell(cx, cz)) t->set_road_tile_id(value);
    };
    if (tile && type != 0) {
        // A retype changes the type bits only: the dirt, the area and the edges stay as they are.
        tile->type = static_cast<uint16_t>((tile->type & ~RoadTile::type_mask) | type);
        return id;
    }
    if (type == 0) {
        // The road network drops the tile while its record still exists; cells and regions then
        // let go of the id before it is freed.
        road_network.remove_tile(*tile);
        each_cell(0);
        drop_road_from_regions(id);
        road_tiles.remove(id);
        id = 0;
    } else if (!tile) {
        id = road_tiles.create(zoo_id, static_cast<int16_t>(tx), static_cast<int16_t>(tz), type);
        if (!id) return 0;
        each_cell(id);
        // The cells already carry the new id when the network is asked. If it refuses, they are
        // cleared and the tile is freed, so no cell keeps the id of a dead tile, and the result is
        // 0.
        if (!road_network.add_tile(*road_tiles.tile(id))) {
            each_cell(0);
            road_tiles.remove(id);
            return 0;
        }
        road_views_after_tile_laid(*this);
    }
    recal_is_road_edge({tx, tz, tx + 3, tz + 3});
    return id;
}

bool Zoo::can_place_road(CellRect area, uint16_t type, int charge, int quiet) const {
    (void)type;
    (void)charge;
    (void)quiet;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = cell(x, z);
            if (!c || !c->human_passable()) return false;
            if (c->kind() != cell_free && c->kind() != cell_free_unit) return false;
        }
    // The loops test nothing when the corners are the wrong way round, so such an empty area is
    // refused here.
    return area.x1 <= area.x2 && area.z1 <= area.z2;
}
