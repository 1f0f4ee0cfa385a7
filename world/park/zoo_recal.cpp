// The recalculation after a change of terrain, water or footprints: passability, ground levels, the
// outside area, road edges and roads that became too steep, and the removal of condemned items.
#include "world/park/zoo.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park_drawing_side.h"
#include "world/unit_side.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Brings what the grid derives from heights, water and footprints back in line after a change.
// recal_everything_after_adjust_z drives the main path: items hear of the change and condemned
// ones go, then passability and ground levels are set, units are told, and tanks, cages and water
// surfaces follow. That order matters, because the cage pass reads the animal passability and the
// tank ids. The outside area, road edges and steep roads are separate entry points. The
// passability methods compare against these limits, so zoo_slope_limits_init has to run first.
ZooSlopeLimits zoo_slope_limits;

// Needs game_play_res to be loaded already, since both limits are read from it once and kept.
void zoo_slope_limits_init() {
    zoo_slope_limits.human = game_play_res.get_float("UHUMAN", "SLOPLIM");
    zoo_slope_limits.animal = game_play_res.get_float("UANIMAL", "SLOPLIM");
}

namespace {

// Marks a cell the outside spread has not settled yet. The region fills in zoo_regions.cpp use the
// same bit, so the two must not overlap in time and each has to leave the field cleared.
constexpr uint16_t flood_unreached = 1u << 14;
constexpr uint16_t flood_bits = cell_flood_state;

// Cuts the rectangle to the map in place and tells whether anything is left. On a map 100 wide, x
// from -3 to 2 becomes 0 to 2, while 105 to 110 becomes 105 to 99 and gives false.
bool clamp_rect(const Zoo& zoo, int& x1, int& z1, int& x2, int& z2) {
    x1 = std::max(x1, 0);
    z1 = std::max(z1, 0);
    x2 = std::min(x2, zoo.width - 1);
    z2 = std::min(z2, zoo.depth - 1);
    return zoo.cells && x1 <= x2 && z1 <= z2;
}

// Highest minus lowest of the cell's four corners (the cell lies on the map).
float cell_slope(const Zoo& zoo, int x, int z) {
    // The corner grid is one larger than the cell grid in both directions, so x + 1 and z + 1
    // exist even for the last cell.
    float a = zoo.corner(x, z)->height, b = zoo.corner(x + 1, z)->height;
    float c = zoo.corner(x, z + 1)->height, d = zoo.corner(x + 1, z + 1)->height;
    // Corners at 3, 5, 4 and 9 give 6: a plain height difference, which is what the slope limits
    // are compared with.
    return std::max(std::max(a, b), std::max(c, d)) - std::min(std::min(a, b), std::min(c, d));
}

} // namespace

// With terrain_only the items are left alone. With repopulate the shore plants are spared and
// dress_lakes runs; without it, those overlapping the area are condemned.
void Zoo::recal_everything_after_adjust_z(CellRect area, bool repopulate, bool terrain_only) {
    if (!clamp_rect(*this, area.x1, area.z1, area.x2, area.z2)) return;
    const RecalcZArgs args{area.x1, area.z1, area.x2, area.z2};

    if (!terrain_only) {
        for (int which : {0, 1})
            for (int32_t k = item_count(which); k >= 1; --k) {
                k = std::min(k, item_count(which)); // an event may have taken items away
                if (k < 1) break;
                Item* it = item(k, which);
                if (!it) continue;
                // Items outside the area get the event too; the clamped rectangle travels in args
                // so that they can tell whether it concerns them.
                it->send_event(go_event_recalc_z, &args);
                const ItemInfo* info = it->info();
                if (!repopulate && info &&
                    (info->item_type == item_type_shore_plant || info->item_type == item_type_shore_plant2) &&
                    it->overlaps(area))
                    it->item_flags |= Item::flag_condemned;
            }
        // Condemned items are taken out after the walk, so flagging does not shift the list being
        // walked.
        remove_flagged_items();
        remove_flagged_decor();
    }
    if (repopulate) dress_lakes(area);
    // Has to come before recal_all_cages, which decides by the animal passable flag whether dry
    // ground can belong to a cage.
    recal_is_unit_passable(area);

    const DynArray& units = list(list_units);
    for (int32_t k = units.count; k >= 1; --k) {
        // A handler may shorten the list, so a position that no longer exists is skipped.
        if (k > units.count) continue;
        uint16_t id;
        std::memcpy(&id, units.get(k), 2);
        if (UnitBody* unit = unit_side().get(id))
            if (WorldObject* object = unit) object->handle_event(go_event_recalc_z, &args);
    }

    std::vector<CellRect> removed;
    // Tanks come before cages because a cage may take in a terrain tank's water but not a walled
    // tank, and that is read from the tank ids and kinds.
    recal_all_tanks(area, &removed);
    recal_all_cages();

    // The water of a removed tank goes with it, wherever it lay.
    rebuild_water_surfaces(area);
    // The drawing is updated once, over the box around the area and the removed tanks: an area of
    // x 10 to 20 and a tank of 18 to 30 give 10 to 30.
    int ux1 = area.x1, uz1 = area.z1, ux2 = area.x2, uz2 = area.z2;
    for (const CellRect& r : removed) {
        if (r.x1 > r.x2 || r.z1 > r.z2) continue; // a tank that never held a cell
        rebuild_water_surfaces(r);
        ux1 = std::min<int>(ux1, r.x1);
        uz1 = std::min<int>(uz1, r.z1);
        ux2 = std::max<int>(ux2, r.x2);
        uz2 = std::max<int>(uz2, r.z2);
    }
    park_drawing_side().update_water(*this, {ux1, uz1, ux2, uz2}, 0);
}

void Zoo::recal_is_unit_passable(CellRect area) {
    recal_is_human_passable(area);
    recal_is_animal_passable(area);
    recal_ground_height(area);
}

// The tests run in order: a walkable surface wins over water and slope, a dry cell is judged by
// its slope, and remaining water cells are closed. A slope equal to the limit still passes.
void Zoo::recal_is_human_passable(CellRect area) {
    if (!clamp_rect(*this, area.x1, area.z1, area.x2, area.z2)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell* c = cell(x, z);
            // A walkable surface stays passable while a unit stands on it.
            if (c->kind() == cell_walkable || c->kind() == cell_walkable_unit) c->set_human_passable(true);
            else if (c->water_level() == zoo_no_water_level)
                c->set_human_passable(cell_slope(*this, x, z) <= zoo_slope_limits.human);
            else c->set_human_passable(false);
        }
}

void Zoo::recal_is_animal_passable(CellRect area) {
    if (!clamp_rect(*this, area.x1, area.z1, area.x2, area.z2)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell* c = cell(x, z);
            // Inside a tank animals manage twice the slope: with a limit of 10, a cell rising 15
            // is passable there and closed on land. Water itself does not close a cell to animals
            // here.
            float limit = c->tank_id() ? 2.0f * zoo_slope_limits.animal : zoo_slope_limits.animal;
            c->set_flag(cell_animal_passable | cell_animal_passable2, cell_slope(*this, x, z) <= limit);
        }
}

void Zoo::recal_ground_height(CellRect area) {
    if (!clamp_rect(*this, area.x1, area.z1, area.x2, area.z2)) return;
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            // The offset lets heights below zero fit an unsigned level. The cast drops the
            // fraction, and the clamp keeps the result within 15 bits.
            int level = static_cast<int>(cell_top_height(x, z) + static_cast<float>(zoo_level_offset));
            cell(x, z)->set_ground_level(static_cast<uint16_t>(std::clamp(level, 0, 0x7FFF)));
        }
}

// Settles some cells by hand, spreads outside from them over walkable ground and takes what is
// left as inside. It reads human_passable, so that has to be up to date.
void Zoo::recal_is_outside_area() {
    if (!cells) return;
    const Item* entrance = entrance_item();
    const int64_t n = static_cast<int64_t>(width) * depth;
    // Without an entrance there is nothing to tell the sides apart, so no cell counts as outside.
    if (!entrance) {
        for (int64_t i = 0; i < n; ++i) cells[i].set_flag(cell_outside_area, false);
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        cells[i].words[6] = static_cast<uint16_t>((cells[i].words[6] & ~flood_bits) | flood_unreached);

    // Gives the rectangle its answer and takes it out of the spread; a later mark overrides an
    // earlier one where they overlap.
    auto mark = [this](int x1, int z1, int x2, int z2, bool outside) {
        if (!clamp_rect(*this, x1, z1, x2, z2)) return;
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) {
                ZooCell* c = cell(x, z);
                c->set_flag(cell_outside_area, outside);
                c->set_flag(flood_bits, false);
            }
    };
    mark(entry_rect[0], entry_rect[1], entry_rect[2], entry_rect[3], true);
    for (int which : {0, 1})
        for (int32_t k = 1; k <= item_count(which); ++k) {
            const Item* it = item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (info && info->item_class == item_class_arch) mark(it->x, it->y, it->x2, it->y2, false);
        }
    // The entrance counts as inside during the spread, or outside would run through the gate into
    // the park. The last line turns it back to outside.
    mark(entrance->x, entrance->y, entrance->x2, entrance->y2, false);

    // The spread: a cell not yet reached turns outside next to a reached outside cell that people walk
    // on, and spreads on when people walk on it too. One walk from every such cell reaches the same cells
    // as repeated passes over the map until nothing changes, in one pass.
    std::vector<int32_t> open;
    for (int64_t i = 0; i < n; ++i)
        if (!cells[i].has_flag(flood_bits) && cells[i].has_flag(cell_outside_area) && cells[i].human_passable())
            open.push_back(static_cast<int32_t>(i));
    static constexpr int dx[4] = {-1, 0, 1, 0};
    static constexpr int dz[4] = {0, -1, 0, 1};
    while (!open.empty()) {
        int32_t i = open.back();
        open.pop_back();
        // Cells are stored row by row: on a map 100 wide, index 205 is x 5, z 2.
        int x = i % width, z = i / width;
        for (int k = 0; k < 4; ++k) {
            ZooCell* o = cell(x + dx[k], z + dz[k]);
            if (!o || !o->has_flag(flood_bits)) continue;
            o->set_flag(cell_outside_area, true);
            // The mark goes before the push, so a cell enters the stack at most once and the walk
            // ends.
            o->set_flag(flood_bits, false);
            // A cell people cannot walk on turns outside itself but stops the spread, which makes
            // it the border.
            if (o->human_passable()) open.push_back(static_cast<int32_t>(o - cells));
        }
    }
    for (int64_t i = 0; i < n; ++i)
        if (cells[i].has_flag(flood_bits)) {
            cells[i].set_flag(cell_outside_area, false);
            cells[i].set_flag(flood_bits, false);
        }
    mark(entrance->x, entrance->y, entrance->x2, entrance->y2, true);
}

void Zoo::recal_is_road_edge(CellRect area) {
    if (!cells) return;
    // The area grows by one cell on each side, because an edge depends on the eight neighbours and
    // a change also affects the cells just beyond it.
    for (int x = std::max(area.x1 - 1, 0); x <= std::min(area.x2 + 1, width - 1); ++x)
        for (int z = std::max(area.z1 - 1, 0); z <= std::min(area.z2 + 1, depth - 1); ++z) {
            ZooCell* c = cell(x, z);
            if (road_type(*c) == 0) {
                c->set_flag(cell_road_edge, false);
                continue;
            }
            bool edge = false;
            for (int nx = x - 1; nx <= x + 1 && !edge; ++nx)
                for (int nz = z - 1; nz <= z + 1 && !edge; ++nz) {
                    if (nx == x && nz == z) continue;
                    const ZooCell* o = cell(nx, nz);
                    // A neighbour off the map counts as no road, so road along the map border is
                    // an edge.
                    edge = !o || road_type(*o) == 0;
                }
            c->set_flag(cell_road_edge, edge);
        }
}

bool Zoo::recal_path(CellRect area) {
    if (!cells || area.x1 > width || area.z1 > depth || area.x2 < 0 || area.z2 < 0 || area.x1 > area.x2 ||
        area.z1 > area.z2)
        return false;
    bool changed = false;
    // Roads are checked in 4 by 4 tiles, so the bounds are rounded down to multiples of 4: x from
    // 6 to 9 covers the tiles at 4 and 8.
    for (int tx = std::max(area.x1, 0) & ~3; tx <= (std::min(area.x2, width - 1) & ~3); tx += 4)
        for (int tz = std::max(area.z1, 0) & ~3; tz <= (std::min(area.z2, depth - 1) & ~3); tz += 4) {
            // The first cell's road type stands for the tile. If that road could not be placed
            // here now, the whole tile loses its road.
            uint16_t type = road_type(*cell(tx, tz));
            if (can_place_road({tx, tz, tx + 3, tz + 3}, type, 0, 1)) continue;
            for (int x = tx; x <= tx + 3; ++x)
                for (int z = tz; z <= tz + 3; ++z) {
                    const ZooCell* c = cell(x, z);
                    if (!c || road_type(*c) == 0) continue;
                    set_road(x, z, 0);
                    changed = true;
                }
        }
    return changed;
}

void Zoo::remove_flagged_items() {
    for (int which : {0, 1})
        for (int32_t k = item_count(which); k >= 1; --k) {
            // A removal may take other items (show props) with it.
            k = std::min(k, item_count(which));
            if (k < 1) break;
            Item* it = item(k, which);
            // A condemned item that cannot be removed yet keeps its flag and is tried again on a
            // later call.
            if (!it || !it->condemned() || !can_remove_item(it, false)) continue;
            const ItemInfo* info = it->info();
            remove_item(it, false, info && info->item_class == item_class_fence, true);
        }
}

// Gives condemned items that earlier calls had to leave another chance, in each zoo of the list.
void hourly_item_step() {
    if (!item_array.hourly()) return;
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* zoo = zoo_list.zoo(k)) zoo->remove_flagged_items();
}
