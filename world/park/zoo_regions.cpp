// The cage and tank regions of the map: the fills that write region ids into the cells, and the two
// whole-map recalculations that keep, create or remove the region records after a change.
#include "world/animal_side.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/lists/cell_set.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include "data/park/item_res.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Divides the map into cages and tanks by writing region ids into the cells and rebuilding the
// region records from them. Both recalculations mark the candidate cells with the flood bit, let a
// queue spread an id over connected marked cells, then remove records that hold no cells and
// refresh the rest. Old ids stay in the cells until a fill overwrites them, which is how a region
// finds the record it had before. The cage pass reads tank ids and kinds, so tanks have to be
// recalculated first. The item and road hooks in between adjust the existing records without a new
// fill.
constexpr uint16_t flood_visit = 1u << 14; // to be visited by the running fill
// The start values are crossed over on purpose: the minimum begins at the top and the maximum at
// the bottom, so the first measured cell replaces both. A cage still holding them crossed has
// measured nothing.
constexpr float cage_start_min = static_cast<float>(zoo_max_height);
constexpr float cage_start_max = static_cast<float>(zoo_min_height);

// The neighbours a fill looks at, in this order: x - 1, z - 1, x + 1, z + 1.
constexpr int steps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

bool has_flood(const ZooCell& c) { return (c.flags() & cell_flood_state) != 0; }
void clear_flood(ZooCell& c) { c.set_flag(cell_flood_state, false); }
// The whole field is cleared first, so the visit bit is the one flood bit left set.
void mark_visit(ZooCell& c) {
    clear_flood(c);
    c.set_flag(flood_visit, true);
}

// Lowest and highest of a cell's four corners.
void cell_heights(const Zoo& zoo, int x, int z, float& lo, float& hi) {
    const float h[4] = {zoo.corner(x, z)->height, zoo.corner(x + 1, z)->height, zoo.corner(x, z + 1)->height,
                        zoo.corner(x + 1, z + 1)->height};
    lo = std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
    hi = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
}

} // namespace

// Null for a position off the map, for id 0 and for an id the cage list does not resolve, so
// callers need one test for the three cases.
Cage* ZooGrid::cage_at(int x, int z) const {
    const ZooCell* c = cell(x, z);
    return c && c->cage_id() ? cages.get(c->cage_id()) : nullptr;
}

Tank* ZooGrid::tank_at(int x, int z) const {
    const ZooCell* c = cell(x, z);
    return c && c->tank_id() ? tanks.get(c->tank_id()) : nullptr;
}

// Cages

namespace {

// A cell that can belong to a cage: ground animals may cross that no barrier or arch stands on, or the
// water of a terrain tank; never a walled tank.
bool enclosable(const Zoo& zoo, const ZooCell& c) {
    // The barrier is tested first, so it also separates cages where it stands in water.
    if (c.has_flag(cell_cage_barrier)) return false;
    const Tank* tank = c.tank_id() ? zoo.tanks.get(c.tank_id()) : nullptr;
    // Water of a terrain tank joins whatever its slope or footprint, so a pond does not cut a cage
    // in two.
    if (tank && tank->kind != tank_walled) return true;
    // A tank that gets this far is a walled one, so !tank is what keeps those out. An id without a
    // record counts as no tank.
    return c.has_flag(cell_animal_passable) && !c.has_flag(cell_arch_footprint) && !tank;
}

} // namespace

// Refills the whole map, whatever was changed, since one fence can split or join regions far away
// from it.
void Zoo::recal_all_cages() {
    if (!cells) return;
    CellSet set;
    set.create(*this);
    CellQueue queue;

    // Boat lakes and water attractions never join a cage: their cells start marked as excluded.
    for (ZooIdList which : {list_boat_lakes, list_water_attractions}) {
        const DynArray& l = id_lists[which];
        for (int32_t k = 1; k <= l.count; ++k) {
            const Item* it = item_array.item(l.id_at(k));
            if (!it) continue;
            // Item rectangles may reach past the map, so they are cut to it before the cells are
            // touched.
            for (int x = std::max<int>(it->x, 0); x <= std::min<int>(it->x2, width - 1); ++x)
                for (int z = std::max<int>(it->y, 0); z <= std::min<int>(it->y2, depth - 1); ++z)
                    mark_visit(*cell(x, z));
        }
    }
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            ZooCell& c = *cell(x, z);
            // Up to here the mark meant excluded; from here on it means to be visited. Swapping it
            // cell by cell in one pass keeps the two meanings apart.
            if (c.has_flag(flood_visit)) {
                c.set_cage_id(0);
                clear_flood(c);
            } else if (enclosable(*this, c)) {
                // The cell keeps its old cage id, which the fill reads from its start cell to find
                // the cage to carry on.
                mark_visit(c);
                set.insert(x, z);
            } else {
                c.set_cage_id(0);
            }
        }
    // A cage is up for claiming until a region takes it. Where a new fence splits cage 5, the
    // first part filled keeps 5 and the second finds it claimed and gets a new record.
    for (int32_t id = 1; id <= cages.slot_count(); ++id)
        if (Cage* cage = cages.get(id)) cage->flags |= Cage::flag_unclaimed;

    // One fill per region: the first from the entry corner, then from the head of the set until every
    // enclosable cell has been reached. A region keeps the cage it carries unless another region
    // claimed that cage first.
    queue.clear();
    bool first = true;
    // The first fill runs even with an empty set, so the region at the entry corner is dealt with
    // before the others.
    while (first || set.count() > 0) {
        int sx, sz;
        if (first) {
            // The entry corner may lie off the map, so it is clamped. It is filled from even when
            // it is not enclosable itself.
            sx = std::clamp<int>(entry_rect[0], 0, width - 1);
            sz = std::clamp<int>(entry_rect[1], 0, depth - 1);
        } else {
            set.head(sx, sz);
        }
        ZooCell& start = *cell(sx, sz);
        Cage* cage = cage_at(sx, sz);
        // The first region gets no new cage: without one it stays at id 0, which leaves the open
        // ground around the entry free of cages.
        if (!first && (!cage || !(cage->flags & Cage::flag_unclaimed))) {
            // A region without a cage that starts on an outside cell stays without one. The others
            // get a new record, also when the cage they carried is already claimed.
            cage = !cage && start.has_flag(cell_outside_area) ? nullptr : cages.create(zoo_id);
        }
        first = false;
        uint16_t id = cage ? cage->id : 0;
        if (cage) cage->flags &= static_cast<uint8_t>(~Cage::flag_unclaimed);

        queue.push(sx, sz);
        // Unmarking at the push, not at the pop, keeps a cell from being queued twice. Taking it
        // out of the set as well stops it from starting a region of its own.
        clear_flood(start);
        set.remove(sx, sz);
        int cx, cz;
        while (queue.pop(cx, cz)) {
            cell(cx, cz)->set_cage_id(id);
            for (const auto& s : steps) {
                const int nx = cx + s[0], nz = cz + s[1];
                ZooCell* n = cell(nx, nz);
                // The mark is the whole test for joining: barriers, walled tanks and excluded
                // items were left unmarked above, so the fill stops at them.
                if (!n || !has_flood(*n)) continue;
                queue.push(nx, nz);
                clear_flood(*n);
                set.remove(nx, nz);
            }
        }
    }

    for (int32_t id = 1; id <= cages.slot_count(); ++id)
        if (Cage* cage = cages.get(id)) {
            // The extent starts inside out, so the first cell found sets all four sides.
            cage->x1 = width;
            cage->z1 = depth;
            cage->x2 = cage->z2 = -1;
            cage->min_height = cage_start_min;
            cage->max_height = cage_start_max;
            cage->cell_count = cage->pond_cells = cage->tank_water_cells = 0;
            cage->feeder_count = 0;
        }
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            const ZooCell& c = *cell(x, z);
            Cage* cage = cage_at(x, z);
            if (!cage) continue;
            float lo, hi;
            cell_heights(*this, x, z, lo, hi);
            // Cells under water count towards the heights only when they are levelled, so a pond
            // bed does not lower the cage's minimum.
            if (c.water_kind() == water_none || c.has_flag(cell_levelled)) {
                cage->min_height = std::min(cage->min_height, lo);
                cage->max_height = std::max(cage->max_height, hi);
            }
            cage->x1 = static_cast<int16_t>(std::min<int>(cage->x1, x));
            cage->z1 = static_cast<int16_t>(std::min<int>(cage->z1, z));
            cage->x2 = static_cast<int16_t>(std::max<int>(cage->x2, x));
            cage->z2 = static_cast<int16_t>(std::max<int>(cage->z2, z));
            ++cage->cell_count;
            // A pond cell counts when its lowest corner is below -20: one at -25 does, one at
            // exactly -20 does not.
            if (lo < -20.0f && c.water_kind() == water_pond) ++cage->pond_cells;
            else if (c.water_kind() == water_pool) ++cage->tank_water_cells;
            // A single outside cell is enough to mark the cage, and the loop below then dissolves
            // it.
            if (c.has_flag(cell_outside_area)) cage->flags |= Cage::flag_outside;
        }
    for (int32_t id = cages.slot_count(); id >= 1; --id) {
        Cage* cage = cages.get(id);
        if (!cage) continue;
        // Still crossed means no cell gave a height, as in a cage wholly under water; both become
        // 0 so that the start values do not leak out.
        if (cage->max_height < cage->min_height) cage->min_height = cage->max_height = 0.0f;
        if (cage->cell_count == 0) {
            cages.remove(id);
        } else if (cage->flags & Cage::flag_outside) {
            // The cells let go of the id before the record is removed, so none is left naming a
            // cage that is gone. The other cells in the box may belong to neighbours, hence the id
            // test.
            for (int x = cage->x1; x <= cage->x2; ++x)
                for (int z = cage->z1; z <= cage->z2; ++z)
                    if (cell(x, z)->cage_id() == id) cell(x, z)->set_cage_id(0);
            cages.remove(id);
        } else {
            cage->collect_animals(*this);
            cage->recal_road_views(*this);
            cage->collect_nearby_items(*this);
            cage->count_terrain(*this);
        }
    }

    // Doors learn their sides again; feeders and filled station slots are counted into their cages.
    const DynArray& doors = id_lists[list_fence_doors];
    // Runs after the ids are final, because a door looks up the cages it connects.
    for (int32_t k = 1; k <= doors.count; ++k)
        if (Item* it = item_array.item(doors.id_at(k)))
            if (FenceDoor* door = it->as_fence_door()) door->recompute_cages();
    const DynArray& ground = id_lists[list_ground_items];
    for (int32_t k = 1; k <= ground.count; ++k) {
        Item* it = item_array.item(ground.id_at(k));
        const ItemInfo* info = it ? it->info() : nullptr;
        // The item's first corner cell decides its cage, even when its footprint covers several
        // cells.
        Cage* cage = info ? cage_at(it->x, it->y) : nullptr;
        if (!cage) continue;
        int add = 0;
        // A feeder counts as 1 while it has portions; a feeding station counts once for each
        // filled slot, so three filled slots add 3.
        if (info->item_class == item_class_feeder) add = it->portions > 0 ? 1 : 0;
        else if (info->item_class == item_class_feeding_station)
            if (const FeedingStation* station = it->as_feeding_station())
                for (int slot = 0; slot < FeedingStation::slot_count; ++slot) add += station->food_item(slot) ? 1 : 0;
        // The counter has 8 bits, so it stops at 255 instead of wrapping: 254 + 3 gives 255.
        cage->feeder_count = static_cast<uint8_t>(std::min(cage->feeder_count + add, 255));
    }

    const DynArray& animals = id_lists[list_animals];
    // Animals are told last, when cages, doors and feeder counts are settled and can be read from
    // the handler.
    for (int32_t k = 1; k <= animals.count; ++k)
        if (UnitBody* u = animal_side().animal_body(static_cast<uint16_t>(animals.id_at(k)))) u->region_changed();
    if (ZooFirm* f = firm()) f->state |= ZooFirm::state_cages_changed;
}

void Zoo::cages_after_item_added(const Item& item) {
    const ItemInfo* info = item.info();
    const bool feeder = info && info->item_class == item_class_feeder;
    for (int32_t id = 1; id <= cages.slot_count(); ++id) {
        Cage* cage = cages.get(id);
        // The test is against the cage's bounding box, so an item beside an L-shaped cage but
        // within its box also makes it gather its nearby items again.
        if (!cage || !item.overlaps({cage->x1, cage->z1, cage->x2, cage->z2})) continue;
        if (feeder && cage->feeder_count > 0) --cage->feeder_count;
        cage->collect_nearby_items(*this);
    }
}

void Zoo::cages_after_item_removed(const Item& item) {
    // There is no overlap test here: each cage is asked to drop the item, wherever it lies.
    for (int32_t id = 1; id <= cages.slot_count(); ++id)
        if (Cage* cage = cages.get(id)) cage->remove_nearby_item(item);
}

void Zoo::tanks_after_item_added(const Item& item) {
    const ItemType* type = item.type();
    const ItemInfo* info = item.info();
    // Other items do not change what a tank gathers, so they leave before the tanks are walked.
    const bool viewing = (type && (type->flags & item_type_facility)) || (info && info->tank_flag);
    if (!viewing) return;
    for (int32_t id = 1; id <= tanks.slot_count(); ++id) {
        Tank* tank = tanks.get(static_cast<uint32_t>(id));
        if (tank && item.overlaps({tank->x1, tank->z1, tank->x2, tank->z2})) tank->collect_nearby_items();
    }
}

void Zoo::tanks_after_item_removed(Item& item) {
    // Food leaving open water outside the cages (eaten up or cleared) no longer feeds its tank.
    const ItemInfo* info = item.info();
    // Mirrors the count at the end of recal_all_tanks, which also leaves out food lying in a cage.
    // The test for zero keeps the 8-bit counter from wrapping to 255.
    if (info && info->item_class == item_class_feeder && !cage_at(item.x, item.y))
        if (Tank* tank = tank_at(item.x, item.y); tank && tank->feeding_count > 0) --tank->feeding_count;
    for (int32_t id = 1; id <= tanks.slot_count(); ++id)
        if (Tank* tank = tanks.get(static_cast<uint32_t>(id))) {
            // An item can be listed as nearby, as part of the wall, or both, so the two lists are
            // checked separately.
            if (tank->find_nearby_item(&item)) tank->remove_nearby_item(&item);
            if (tank->find_item(&item)) tank->remove_wall_item(&item);
        }
}

namespace {

void drop_u16(DynArray& list, uint16_t id) {
    // Walking from the end keeps the positions still to come valid after a removal, and repeated
    // entries of the id go too.
    for (int32_t k = list.count; k >= 1; --k)
        if (list.id_at(k) == id) list.remove(k);
}

} // namespace

// Takes the tile out of both road lists of each cage and tank, so that no region goes on naming
// it. The regions are not filled again.
void Zoo::drop_road_from_regions(uint16_t road_tile_id) {
    for (int32_t id = 1; id <= cages.slot_count(); ++id)
        if (Cage* cage = cages.get(id)) {
            drop_u16(cage->roads_v, road_tile_id);
            drop_u16(cage->roads_l, road_tile_id);
        }
    for (int32_t id = 1; id <= tanks.slot_count(); ++id)
        if (Tank* tank = tanks.get(static_cast<uint32_t>(id))) {
            drop_u16(tank->lists[Tank::list_roads_v], road_tile_id);
            drop_u16(tank->lists[Tank::list_roads_l], road_tile_id);
        }
}

// Tanks

namespace {

bool crosses_edge(const Zoo& zoo, int cx, int cz, int step, float water) {
    // The rows follow the order of steps, x - 1, z - 1, x + 1, z + 1, and name the two corners
    // shared with that neighbour. Changing one table means changing the other.
    static constexpr int edge[4][2][2] = {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}};
    const float a = zoo.corner(cx + edge[step][0][0], cz + edge[step][0][1])->height;
    const float b = zoo.corner(cx + edge[step][1][0], cz + edge[step][1][1])->height;
    // Water passes where at least one end of the shared edge lies below it. At a water height of
    // 0, corners at -3 and 4 let it through, while 0 and 4 do not.
    return a < water || b < water;
}

void fill_tank(Zoo& zoo, int x, int z, uint16_t tank_id, bool terrain) {
    ZooCell* seed = zoo.cell(x, z);
    if (!seed) return;
    // With tank_id 0 there is no record to measure, and the fill just wipes the id from the
    // connected water.
    Tank* tank = tank_id ? zoo.tanks.get(tank_id) : nullptr;
    // The seed's water height is used for the whole fill, so cells are compared with one surface.
    const float water = Zoo::level_to_height(seed->water_level());
    CellSet set;
    set.create(zoo);
    CellQueue queue;
    mark_visit(*seed);
    set.insert(x, z);
    int hx, hz;
    while (set.head(hx, hz)) {
        queue.push(hx, hz);
        clear_flood(*zoo.cell(hx, hz));
        set.remove(hx, hz);
        int cx, cz;
        while (queue.pop(cx, cz)) {
            ZooCell& c = *zoo.cell(cx, cz);
            const bool wall = c.has_flag(cell_wall_footprint);
            if (tank) {
                tank->x1 = static_cast<int16_t>(std::min<int>(tank->x1, cx));
                tank->z1 = static_cast<int16_t>(std::min<int>(tank->z1, cz));
                tank->x2 = static_cast<int16_t>(std::max<int>(tank->x2, cx));
                tank->z2 = static_cast<int16_t>(std::max<int>(tank->z2, cz));
                // In a walled tank the wall cells alone set the heights; in a terrain tank each
                // filled cell does.
                if (wall || tank->kind != tank_walled) {
                    float lo, hi;
                    cell_heights(zoo, cx, cz, lo, hi);
                    // Rounding is towards zero, so a corner at -3.7 counts as -3.
                    tank->min_height = std::min(tank->min_height, std::trunc(lo));
                    tank->max_height = std::max(tank->max_height, std::trunc(hi));
                }
            }
            // Has to be written before the neighbours are looked at, since the join test compares
            // their ids with this one.
            c.set_tank_id(tank_id);
            for (int s = 0; s < 4; ++s) {
                const int nx = cx + steps[s][0], nz = cz + steps[s][1];
                ZooCell* n = zoo.cell(nx, nz);
                if (!n || !has_flood(*n) || n->water_kind() != water_pool) continue;
                // Two cells without a wall join whatever ids they hold. Where either is a wall,
                // the neighbour must already carry the id being written, which keeps two tanks
                // standing wall to wall apart.
                bool join = (!wall && !n->has_flag(cell_wall_footprint)) || n->tank_id() == c.tank_id();
                if (join && terrain) join = crosses_edge(zoo, cx, cz, s, water);
                if (!join) continue;
                queue.push(nx, nz);
                clear_flood(*n);
            }
        }
    }
}

// A tank about to be re-filled forgets its extent, which the fill finds again.
void reset_extent(Tank& tank) {
    // Low sides start high and high sides at 0, so a tank whose fill reaches nothing keeps x1
    // above x2, which callers can recognise as empty.
    tank.x1 = tank.z1 = Tank::empty_low;
    tank.x2 = tank.z2 = 0;
    tank.min_height = Tank::unset_min_height;
    tank.max_height = Tank::unset_max_height;
}

// The walls decide a walled tank's heights: only its wall cells count.
void wall_heights(const Zoo& zoo, Tank& tank) {
    // A new tank is filled as terrain, with its floor counted in, so the heights are started over
    // once walls turn up.
    tank.min_height = Tank::unset_min_height;
    tank.max_height = Tank::unset_max_height;
    for (int x = tank.x1; x <= tank.x2; ++x)
        for (int z = tank.z1; z <= tank.z2; ++z) {
            const ZooCell& c = *zoo.cell(x, z);
            // The box can contain cells of other tanks, hence the comparison of ids.
            if (c.tank_id() != tank.id || !c.has_flag(cell_wall_footprint)) continue;
            float lo, hi;
            cell_heights(zoo, x, z, lo, hi);
            tank.min_height = std::min(tank.min_height, std::trunc(lo));
            tank.max_height = std::max(tank.max_height, std::trunc(hi));
        }
}

// A tank re-filled or newly found takes its heights, water and animals from the region.
void tank_refilled(Tank& tank) {
    // Expects the extent and kind to be settled, so a new tank gets here after the search for
    // walls.
    tank.recal_heights();
    tank.rebuild_glass();
    tank.collect_animals();
}

// What a surviving tank derives from the map around it.
void tank_recompute(Tank& tank) {
    // Also runs for surviving tanks that were not refilled, because roads, items or terrain around
    // them may have changed.
    tank.recal_mean_depth();
    tank.recal_road_views();
    tank.collect_nearby_items();
    tank.count_terrain();
}

bool names_terrain_tank(const Zoo& zoo, const ZooCell& c) {
    const Tank* t = c.tank_id() ? zoo.tanks.get(c.tank_id()) : nullptr;
    // An id without a record gives false, as does a walled tank, so callers wiping ids leave the
    // walls alone.
    return t && t->kind != tank_walled;
}

} // namespace

void Zoo::fill_walled_tank(int x, int z, uint16_t tank_id) { fill_tank(*this, x, z, tank_id, false); }
void Zoo::fill_terrain_tank(int x, int z, uint16_t tank_id) { fill_tank(*this, x, z, tank_id, true); }

// Tanks are refilled or created only from water inside the area, but the passes before and after
// cover the map, so a tank that lost its water is removed wherever it lies. The rectangles of
// removed tanks go to out_rects when it is given.
void Zoo::recal_all_tanks(CellRect area, std::vector<CellRect>* out_rects) {
    if (!cells) return;
    area.x1 = std::max(area.x1, 0);
    area.z1 = std::max(area.z1, 0);
    area.x2 = std::min(area.x2, width - 1);
    area.z2 = std::min(area.z2, depth - 1);
    // Indexed by tank id, which starts at 1, hence the extra entry.
    std::vector<uint8_t> seen(static_cast<size_t>(tanks.slot_count()) + 1, 0);
    auto see = [&](uint16_t id) {
        if (id < seen.size()) seen[id] = 1;
    };

    // Pool water is to be visited; an id naming no tank counts as none, and dry cells keep only the ids
    // of walled tanks (their walls).
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            ZooCell& c = *cell(x, z);
            // Later code uses the result of tanks.get without testing it, which holds because ids
            // without a record are wiped here.
            if (c.tank_id() && !tanks.get(c.tank_id())) c.set_tank_id(0);
            if (c.water_kind() == water_pool) mark_visit(c);
            else if (names_terrain_tank(*this, c)) c.set_tank_id(0);
        }

    // Existing tanks re-found from their first cell in the rectangle; a part of a pond that the first
    // fill did not reach loses the id and becomes a pond of its own below.
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell& c = *cell(x, z);
            const uint16_t id = c.tank_id();
            // A cell without the mark was already reached by an earlier fill of this pass.
            if (!id || !has_flood(c) || c.water_kind() != water_pool) continue;
            Tank* tank = tanks.get(id);
            // The first cell met refills the tank over its full reach, beyond the area as well.
            if (!seen[id]) {
                seen[id] = 1;
                reset_extent(*tank);
                if (tank->kind == tank_walled) fill_walled_tank(x, z, id);
                else fill_terrain_tank(x, z, id);
                tank_refilled(*tank);
            } else if (tank->kind != tank_walled) {
                // If a dam splits pond 3, the half met first keeps 3 and the other half drops to 0
                // here, to be picked up as new water below.
                fill_terrain_tank(x, z, 0);
            }
        }

    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            ZooCell& c = *cell(x, z);
            // The fills used up their marks, so pool water is marked again; otherwise the parts
            // just wiped to 0 would be missed.
            if (c.water_kind() == water_pool) mark_visit(c);
            else if (names_terrain_tank(*this, c)) c.set_tank_id(0);
        }

    // New ponds: water of the rectangle without a tank.
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell& c = *cell(x, z);
            if (c.tank_id() || !has_flood(c) || c.water_kind() != water_pool) continue;
            Tank* tank = tanks.create(zoo_id);
            if (!tank) continue;           // no id left that the cells could hold
            tank->kind = tank_terrain_low; // every cell's heights count while the fill finds the extent
            fill_terrain_tank(x, z, tank->id);
            bool walled = false;
            // The kind is found by looking for a wall cell with the new id; one is enough to make
            // the tank walled.
            for (int wx = tank->x1; wx <= tank->x2 && !walled; ++wx)
                for (int wz = tank->z1; wz <= tank->z2 && !walled; ++wz) {
                    const ZooCell& w = *cell(wx, wz);
                    walled = w.tank_id() == tank->id && w.has_flag(cell_wall_footprint);
                }
            if (walled) {
                tank->kind = tank_walled;
                wall_heights(*this, *tank);
            } else {
                // Ground rising above 0 anywhere in the pond makes it the high kind.
                tank->kind = tank->max_height > 0.0f ? tank_terrain_high : tank_terrain_low;
                // Turns the stored level back into a height by taking off the offset that
                // recal_ground_height adds: were the offset 200, level 190 would be -10.
                tank->surface_height = static_cast<float>(c.water_level()) - static_cast<float>(zoo_level_offset);
            }
            tank_refilled(*tank);
            // A new id can lie past the end of seen, which was sized before the tank was created.
            if (seen.size() <= tank->id) seen.resize(static_cast<size_t>(tank->id) + 1, 0);
            seen[tank->id] = 1;
        }

    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z) {
            ZooCell& c = *cell(x, z);
            clear_flood(c);
            // Tanks the area did not touch are kept by this: one pool cell with the id is enough.
            // Dry wall cells alone do not save a tank.
            if (c.water_kind() == water_pool && c.tank_id()) see(c.tank_id());
        }

    for (int32_t id = tanks.slot_count(); id >= 1; --id) {
        Tank* tank = tanks.get(static_cast<uint32_t>(id));
        if (!tank) continue;
        if (static_cast<size_t>(id) >= seen.size() || !seen[static_cast<size_t>(id)]) {
            // The rectangle is copied out before the record goes, as the caller still has to
            // rebuild the water there.
            if (out_rects) out_rects->push_back(CellRect{tank->x1, tank->z1, tank->x2, tank->z2});
            tanks.remove(static_cast<uint32_t>(id));
        } else {
            tank_recompute(*tank);
        }
    }

    // Food put down in open water outside the cages is counted into its tank, as feeders are into cages.
    for (int32_t id = 1; id <= tanks.slot_count(); ++id)
        if (Tank* tank = tanks.get(static_cast<uint32_t>(id))) tank->feeding_count = 0;
    const DynArray& ground = id_lists[list_ground_items];
    for (int32_t k = 1; k <= ground.count; ++k) {
        const Item* it = item_array.item(ground.id_at(k));
        const ItemInfo* info = it ? it->info() : nullptr;
        // Empty food is left out, and food in a cage belongs to that cage's count, so one item is
        // not counted for both.
        if (!info || info->item_class != item_class_feeder || it->portions <= 0 || cage_at(it->x, it->y)) continue;
        if (Tank* tank = tank_at(it->x, it->y))
            tank->feeding_count = static_cast<uint8_t>(std::min(tank->feeding_count + 1, 255));
    }

    const DynArray& stairs = id_lists[list_tank_stairs];
    // Comes last because stairs look up the tanks beside them, and those ids are final only now.
    for (int32_t k = 1; k <= stairs.count; ++k)
        if (Item* it = item_array.item(stairs.id_at(k)))
            if (TankStair* stair = it->as_tank_stair()) stair->recompute_tanks();
}
