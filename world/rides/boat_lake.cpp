/*
 * Runs a boat lake: square route tiles are joined into a channel from a start cell to an end cell
 * beside the lake's footprint, and boats follow it. Adding or removing a run of tiles relinks
 * neighbours, tests whether the chain reaches the end tile and, if it does, traces a short path
 * through the tiles on it. Opening turns those paths into waypoints and creates the fleet, which
 * reads them through the lake's interface. Editing needs a closed lake, and a closed lake keeps
 * its fleet until nobody is inside. Tile ids start at 1, so 0 stands for no tile or for the dock.
 */
#include "world/rides/boat_lake.h"

#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/rides/boat.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"
#include "world/zoo_list.h"

#include <algorithm>

namespace {

constexpr int tile_size = BoatRouteTile::size;
// Bytes of the lake's own block: 1+2+2+1+4+4 up to the admission, six 16-bit route values (12),
// then 1+2+4+4+2. A field added in write needs the same change in read and here.
constexpr int block_size = 39;
constexpr uint32_t cost_colour = 0xFF0000FF;

// Sides are the even codes: 0 towards +z, 2 towards +x, 4 towards -z, 6 towards -x. The mask wraps
// the sum, so 6 becomes 10 and then 2.
int opposite(int side) { return (side + 4) & 7; }

// The odd code between two adjacent sides.
int corner_between(int a, int b) {
    // With the lower side first, sides 4 and 2 give 3. Sides 0 and 6 meet across the wrap, where
    // adding 1 would wrongly name the corner between 0 and 2, hence the 7.
    if (a > b) std::swap(a, b);
    if (a == 0 && b == 6) return 7;
    return a + 1;
}

} // namespace

// Elements of 4 bytes match the uint32_t ids that add_dock stores, and read refuses a saved list
// with another element size.
BoatLake::BoatLake() { docks.init(4, 10, 0); }

BoatLake::~BoatLake() {
    // Must run before docks.free(), since release still clears that list.
    BoatLake::release();
    docks.free();
}

// The side of the lake on which the start tile lies, in step with route_ends: at orientation 2 the
// start cell is at x2 + 1, so the side is 2. A change to one needs the same change in the other.
int BoatLake::start_link_side(int orientation) {
    switch (orientation) {
    case 2: return 2;
    case 4: return 0;
    case 6: return 6;
    default: return 4;
    }
}

int BoatLake::end_link_side(int orientation) { return opposite(start_link_side(orientation)); }

// Accepts two places along the low-x edge and two along the low-z edge, each two cells outside the
// tile. With a tile size of 8 the offset is 3, so a tile at (20, 40) accepts (18, 43), (18, 39),
// (19, 38) and (23, 38).
bool BoatLake::is_dock_place(const BoatRouteTile& t, int px, int pz) {
    constexpr int offset = tile_size / 2 - 1;
    return (px == t.x - 2 && (pz == t.z + offset || pz == t.z - 1)) ||
           (pz == t.z - 2 && (px == t.x - 1 || px == t.x + offset));
}

// Gives the low cells of the two end tiles, which touch opposite edges of the footprint. A tile on
// the low side starts a whole tile_size before the edge, one on the high side just one cell past
// it.
void BoatLake::route_ends(int orientation, int x, int z, int x2, int z2, int& sx, int& sz, int& ex, int& ez) {
    switch (orientation) {
    case 2: sx = x2 + 1, sz = z, ex = x - tile_size, ez = z; break;
    case 4: sx = x, sz = z2 + 1, ex = x, ez = z - tile_size; break;
    case 6: sx = x - tile_size, sz = z, ex = x2 + 1, ez = z; break;
    default: sx = x, sz = z - tile_size, ex = x, ez = z2 + 1; break;
    }
}

int BoatLake::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    admission = boat_settings.def_admission;
    int r = Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    int sx, sz, ex, ez;
    // Uses the orientation and footprint of the item, so it follows the base set_up. The item's y
    // is the route's z.
    route_ends(orientation, x, y, x2, y2, sx, sz, ex, ez);
    // A cell off the low edge of the map wraps here, -8 becoming 65528; add_route_tile casts back
    // to int16_t before comparing, which restores the -8.
    start_x = static_cast<uint16_t>(sx), start_z = static_cast<uint16_t>(sz);
    end_x = static_cast<uint16_t>(ex), end_z = static_cast<uint16_t>(ez);
    start_tile = end_tile = 0;
    edit_record = nullptr;
    variant = 1;
    // The new number is one above the highest in use among the zoo's other lakes, so gaps are not
    // filled: lakes 1 and 3 lead to 4, and the first lake gets 1.
    int16_t highest = 0;
    if (Zoo* zz = zoo()) {
        const DynArray& lakes = zz->list(list_boat_lakes);
        for (int32_t k = 1; k <= lakes.count; ++k) {
            Item* other = item_array.item(lakes.id_at(k));
            BoatLake* lake = other && other != this ? other->as_boat_lake() : nullptr;
            if (lake && lake->number > highest) highest = lake->number;
        }
    }
    number = static_cast<int16_t>(highest + 1);
    return r;
}

void BoatLake::free_lake() {
    // The fleet goes before the waypoints, because its boats read them through the lake.
    delete_fleet();
    waypoints.clear();
    waypoint_count = 0;
}

void BoatLake::release() {
    free_lake();
    if (tiles.slot_count() > 0) {
        flags &= static_cast<uint8_t>(~flag_open); // tiles only go from a closed lake
        for (int32_t k = tiles.slot_count(); k >= 1; --k)
            if (tiles.tile(static_cast<uint32_t>(k))) remove_route_tile(static_cast<uint32_t>(k), nullptr, false);
    }
    tiles.clear();
    start_tile = end_tile = 0;
    docks.clear(0);
    // The base part goes last: remove_route_tile above does nothing without a zoo.
    Item::release();
}

const char* BoatLake::name() const {
    // The text is rebuilt in one shared buffer, so a returned pointer holds only until the next
    // call of name().
    shown_name.clear();
    if (has_name()) {
        shown_name.append(display_name());
        return shown_name.c_str();
    }
    const ItemInfo* record = info();
    shown_name.append(record ? record->display_name : empty_text);
    shown_name.append_plain(" ");
    shown_name.append_plain(std::to_string(number).c_str());
    return shown_name.c_str();
}

// Route tiles

uint16_t BoatLake::add_route_tile(int tx, int tz) {
    auto* t = new BoatRouteTile;
    t->lake = static_cast<uint16_t>(id);
    // The new tile has no links yet and link_tile does not accept this kind as a neighbour;
    // relink_loose_tiles has to run before the tile is part of a chain.
    t->kind = BoatRouteTile::kind_new;
    t->dir = -1;
    t->x = static_cast<int16_t>(tx);
    t->z = static_cast<int16_t>(tz);
    uint16_t tid = tiles.add(t);
    if (!tid) return 0;
    // Ids are noted here so that the chain walk knows its ends; 0 in either means that no tile
    // lies on that cell and the route cannot be complete.
    if (tx == static_cast<int16_t>(start_x) && tz == static_cast<int16_t>(start_z)) start_tile = tid;
    if (tx == static_cast<int16_t>(end_x) && tz == static_cast<int16_t>(end_z)) end_tile = tid;
    return tid;
}

BoatRouteTile* BoatLake::route_tile_at(int cx, int cz) const {
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (t && t->holds(cx, cz)) return t;
    }
    return nullptr;
}

int32_t BoatLake::route_tile_count(bool on_route_only) const {
    // This is the number of slots, and a slot can be empty, as the null tests in the loops over
    // tiles show.
    if (!on_route_only) return tiles.slot_count();
    int32_t n = 0;
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        const BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (t && t->on_route) ++n;
    }
    return n;
}

namespace {

// The cells of an L from (x1, z1) to (x2, z2) in steps of one tile: along z at one x, then along x at one z.
template <class Visit>
void walk_run(CellRect area, bool corner_first, Visit visit) {
    // The L from (0, 0) to (16, 8) with tiles of 8 visits (0, 0), (0, 8), (8, 8), (16, 8); with
    // corner_first it visits (16, 0), (16, 8), (0, 0), (8, 0). The second leg skips leg_x so that
    // the corner is not visited twice, which relies on spans that are multiples of tile_size.
    const int leg_x = corner_first ? area.x2 : area.x1;
    const int leg_z = corner_first ? area.z1 : area.z2;
    const int zs = std::min(area.z1, area.z2), ze = std::max(area.z1, area.z2);
    for (int z = zs; z <= ze; z += tile_size) visit(leg_x, z);
    const int xs = std::min(area.x1, area.x2), xe = std::max(area.x1, area.x2);
    for (int x = xs; x <= xe; x += tile_size)
        if (x != leg_x) visit(x, leg_z);
}

} // namespace

int BoatLake::add_route_run(CellRect area, bool corner_first) {
    Zoo* zz = zoo();
    if (!zz || is_open()) return 0;
    int added = 0;
    // A tile that cannot be placed is passed over and the rest of the run still goes down, so a
    // run may leave gaps.
    walk_run(area, corner_first, [&](int tx, int tz) {
        if (zz->can_place_route_tile(static_cast<uint16_t>(id), {tx, tz, tx + tile_size - 1, tz + tile_size - 1}) &&
            add_route_tile(tx, tz))
            ++added;
    });
    if (added) {
        // Linking waits until the whole run is placed, and tracing waits for the links, since a
        // tile's path depends on its final kind and direction.
        relink_loose_tiles();
        route_complete = route_is_complete();
        if (route_complete) trace_route();
    }
    return added;
}

bool BoatLake::remove_route_run(CellRect area, bool corner_first, ItemPartsUndo* undo) {
    Zoo* zz = zoo();
    if (!zz || is_open()) return false;
    bool removed = false;
    walk_run(area, corner_first, [&](int tx, int tz) {
        // Looks up the tile that holds the cell, so a cell inside a tile removes the whole tile.
        if (BoatRouteTile* t = route_tile_at(tx, tz)) {
            remove_route_tile(t->id, undo, false);
            removed = true;
        }
    });
    // The area names the low cells of tiles, so the high edges are widened by tile_size - 1 to
    // cover the last tiles in full.
    zz->recal_everything_after_adjust_z({std::min(area.x1, area.x2), std::min(area.z1, area.z2),
                                         std::max(area.x1, area.x2) + tile_size - 1,
                                         std::max(area.z1, area.z2) + tile_size - 1},
                                        true, false);
    if (removed) {
        relink_loose_tiles();
        route_complete = route_is_complete();
        if (route_complete) trace_route();
        else clear_route_flags();
    }
    return removed;
}

void BoatLake::remove_docks_over(const BoatRouteTile& tile, ItemPartsUndo* record, bool flag, float& prices,
                                 float& refunds) {
    Zoo* zz = zoo();
    if (!zz) return;
    // A record passed by the caller wins over the lake's own editing record; with neither, the
    // piers go without being noted.
    ItemPartsUndo* into = record ? record : edit_record;
    // Piers are gathered first and deleted afterwards, because deleting changes the item lists
    // being walked.
    std::vector<Item*> found;
    for (int which = 0; which <= 1; ++which)
        for (int32_t k = zz->item_count(which); k >= 1; --k) {
            Item* it = zz->item(k, which);
            const ItemInfo* record_info = it ? it->info() : nullptr;
            if (record_info && record_info->item_type == item_type_pier &&
                it->overlaps({tile.x, tile.z, tile.x + tile_size - 1, tile.z + tile_size - 1}))
                found.push_back(it);
        }
    if (found.empty()) return;
    for (Item* dock_item : found) {
        // The record, price and removal cost are taken while the pier still exists. The sums are
        // added to the caller's totals, so one removal can collect several calls.
        if (into) into->add_removed_dock(*dock_item);
        prices += dock_item->info()->price;
        refunds += dock_item->removal_cost();
        zz->delete_item(dock_item, flag);
    }
    flag_route_corners(true);
}

void BoatLake::remove_route_tile(uint32_t k, ItemPartsUndo* undo, bool flag) {
    Zoo* zz = zoo();
    BoatRouteTile* t = tiles.tile(k);
    if (!zz || is_open() || !t) return;
    float prices = 0, refunds = 0;
    remove_docks_over(*t, undo, flag, prices, refunds);

    // The neighbours are relinked while this tile is still in the list; passing its id as excluded
    // keeps them from choosing it again. A straight neighbour then falls back to an end that faces
    // its other link.
    const uint16_t links[2] = {t->link_a, t->link_b};
    for (uint16_t l : links)
        if (BoatRouteTile* n = l != k ? tiles.tile(l) : nullptr) link_tile(*n, static_cast<uint16_t>(k));

    // Needs the tile's data, so it comes before tiles.remove.
    restore_terrain(*t);
    if (start_tile == k) start_tile = 0;
    if (end_tile == k) end_tile = 0;
    tiles.remove(k);

    // Piers stand only beside straight tiles.
    for (int32_t j = 1; j <= tiles.slot_count(); ++j) {
        const BoatRouteTile* other = tiles.tile(static_cast<uint32_t>(j));
        if (other && other->kind != BoatRouteTile::straight) remove_docks_over(*other, undo, flag, prices, refunds);
    }

    ItemPartsUndo* record = undo ? undo : edit_record;
    // The piers went as sales (their price into cash, the price less their removal cost as a loss);
    // undone, the same goes back.
    if (record) {
        // Piers with prices of 300 and removal costs of 120 in total are noted as 300 here and 180
        // below.
        record->cost.add_asset_move(1, 0, prices, cost_colour);
        record->second_cost.add_expense_refund(9, prices - refunds, cost_colour);
    }
}

// Returns whether a complete route still stands, so false is the normal result after a removal; an
// open lake or a missing zoo leaves everything as it was.
bool BoatLake::remove_all_route_tiles(bool without_undo) {
    Zoo* zz = zoo();
    if (!zz || is_open()) return route_complete;
    flag_route_corners(true);
    ItemPartsUndo* record = nullptr;
    if (!without_undo) record = new ItemPartsUndo(*this);
    // The bounds start inside out, so a lake without tiles leaves x2 below x1 and the terrain
    // update is skipped.
    int x1 = zz->width, z1 = zz->depth, x2 = -1, z2 = -1;
    for (int32_t k = tiles.slot_count(); k >= 1; --k) {
        const BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (!t) continue;
        x1 = std::min<int>(x1, t->x), z1 = std::min<int>(z1, t->z);
        x2 = std::max<int>(x2, t->x + tile_size - 1), z2 = std::max<int>(z2, t->z + tile_size - 1);
        remove_route_tile(static_cast<uint32_t>(k), record, false);
    }
    // An accepted record belongs to the park view's undo from here on; a refused one is still ours
    // to delete.
    if (record && !park_view_side().set_undo(record, 13)) delete record;
    if (x2 >= x1 && z2 >= z1) zz->recal_everything_after_adjust_z({x1, z1, x2, z2}, true, false);
    route_complete = route_is_complete();
    return route_complete;
}

// Linking

void BoatLake::relink_loose_tiles() {
    // Tiles are linked in slot order and the chain grows as it goes. For a straight run of new
    // tiles 1, 2, 3: tile 1 becomes isolated, tile 2 finds it and both become ends, tile 3 finds
    // tile 2, which becomes straight.
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (t && t->link_count() == 0) link_tile(*t, 0);
    }
}

// Chooses up to two neighbours for a tile, derives its kind and direction from their sides, and
// tells newly chosen neighbours through add_link. Called with 0 for a loose tile, or with the id
// of a neighbour about to be removed.
void BoatLake::link_tile(BoatRouteTile& t, uint16_t excluded) {
    // 1. The excluded link goes; the one left (if any) is kept.
    if (excluded && t.link_a == excluded) t.link_a = 0;
    if (excluded && t.link_b == excluded) t.link_b = 0;
    const uint16_t kept = t.link_a ? t.link_a : t.link_b;

    // 2. Candidates by side: loose neighbours and the kept link, never the excluded tile.
    static constexpr int sides[4] = {0, 2, 4, 6};
    static constexpr int dx[8] = {0, 0, tile_size, 0, 0, 0, -tile_size, 0};
    static constexpr int dz[8] = {tile_size, 0, 0, 0, -tile_size, 0, 0, 0};
    BoatRouteTile* at[8] = {};
    int kept_side = -1;
    for (int s : sides) {
        BoatRouteTile* n = route_tile_at(t.x + dx[s], t.z + dz[s]);
        if (!n || n == &t || n->id == excluded) continue;
        // Only ends and isolated tiles have room for another link. Straight tiles and corners are
        // full, so they count only when they are the kept link.
        const bool loose = n->kind == BoatRouteTile::end || n->kind == BoatRouteTile::isolated;
        if (!loose && n->id != kept) continue;
        at[s] = n;
        if (kept && n->id == kept) kept_side = s;
    }
    auto present = [&](int s) { return at[s] != nullptr; };
    auto count = [&] { return present(0) + present(2) + present(4) + present(6); };

    // 3. Too many candidates: the drop rules, then the first two in the order 0, 4, 2, 6 (the kept first).
    if (count() >= 3) {
        auto drop_first = [&](std::initializer_list<int> order) {
            for (int s : order)
                if (present(s)) {
                    at[s] = nullptr;
                    return;
                }
        };
        // With nothing kept, four candidates leave 0 and 4, a straight. Sides 0, 2 and 4 lose 4
        // and leave a corner; sides 2, 4 and 6 lose 2 and leave 4 and 6.
        if (kept_side < 0) {
            if (count() == 4) at[2] = at[6] = nullptr;
            else if (present(0) && present(4)) at[4] = nullptr;
            else at[2] = nullptr;
        } else if (kept_side == 0) {
            drop_first({4, 2, 6});
        } else if (kept_side == 4) {
            drop_first({0, 2, 6});
        } else if (kept_side == 2) {
            drop_first({0, 4, 6});
        }
        if (count() >= 3) {
            // Reached when one drop was not enough, or when side 6 is kept, which has no drop
            // rule. Kept 6 with 0, 2 and 4 also present ends as 6 and 0, a corner of direction 7.
            BoatRouteTile* keep[8] = {};
            int kept_n = 0;
            if (kept_side >= 0) keep[kept_side] = at[kept_side], ++kept_n;
            for (int s : {0, 4, 2, 6})
                if (kept_n < 2 && present(s) && !keep[s]) keep[s] = at[s], ++kept_n;
            std::copy(std::begin(keep), std::end(keep), std::begin(at));
        }
    }

    // 4. The neighbours left decide the tile.
    int chosen[2], n = 0;
    for (int s : sides)
        if (present(s)) chosen[n++] = s;
    const int16_t old_kind = t.kind;
    const int8_t old_dir = t.dir;
    // Read before the kind changes: an end tile whose only neighbour is the dock has no
    // candidates, yet must stay an end instead of becoming isolated.
    const bool dock_end = (t.id == start_tile || t.id == end_tile) && t.kind == BoatRouteTile::end;
    if (n == 1) {
        t.kind = BoatRouteTile::end;
        t.dir = static_cast<int8_t>(chosen[0]);
    } else if (n == 2 && chosen[1] - chosen[0] == 4) {
        t.kind = BoatRouteTile::straight;
        t.dir = static_cast<int8_t>(chosen[0] == 0 ? 0 : 2);
    } else if (n == 2) {
        t.kind = BoatRouteTile::corner;
        t.dir = static_cast<int8_t>(corner_between(chosen[0], chosen[1]));
    } else if (!dock_end) {
        t.kind = BoatRouteTile::isolated;
    }
    if (n > 0 || !dock_end) {
        uint16_t ids[2] = {n > 0 ? at[chosen[0]]->id : uint16_t(0), n > 1 ? at[chosen[1]]->id : uint16_t(0)};
        auto chosen_id = [&](uint16_t v) { return v && (v == ids[0] || v == ids[1]); };
        // Links to tiles not chosen are dropped first, which frees a slot for the new ones; a link
        // that stays keeps its slot.
        if (!chosen_id(t.link_a)) t.link_a = 0;
        if (!chosen_id(t.link_b)) t.link_b = 0;
        for (uint16_t v : ids) {
            if (!v || t.has_link(v)) continue;
            if (!t.link_a) t.link_a = v;
            else if (!t.link_b) t.link_b = v;
        }
        t.needs_carve = 1;
        for (int i = 0; i < n; ++i)
            if (at[chosen[i]]->id != kept) add_link(*at[chosen[i]], t.id, chosen[i]);
    }
    if (t.kind != old_kind || t.dir != old_dir) t.needs_carve = 1;

    // 5. The dock is one more neighbour of the start and end tiles.
    const int o = orientation;
    // The dock has no tile id, so 0 is passed. Running this on every call is harmless to the
    // shape: a full tile returns early, and an end already facing the dock keeps its direction. A
    // start tile that lost its only neighbour is isolated at this point and becomes an end again
    // here.
    if (BoatRouteTile* s = tiles.tile(start_tile)) add_link(*s, 0, start_link_side(o));
    if (BoatRouteTile* e = tiles.tile(end_tile)) add_link(*e, 0, end_link_side(o));
}

// Joins one more neighbour to a tile that has room; d is the side of that neighbour on which the
// tile lies, so from the tile the neighbour is on opposite(d).
void BoatLake::add_link(BoatRouteTile& t, uint16_t from, int d) {
    if (t.kind == BoatRouteTile::isolated) {
        t.kind = BoatRouteTile::end;
        t.link_a = from;
        t.dir = static_cast<int8_t>(opposite(d));
        t.needs_carve = 1;
        return;
    }
    if (t.kind != BoatRouteTile::end) return;
    if (from && !t.has_link(from)) {
        if (!t.link_a) t.link_a = from;
        else if (!t.link_b) t.link_b = from;
    }
    t.needs_carve = 1;
    const int old_side = t.dir, new_side = opposite(d);
    // An end's dir is the side of its present neighbour. If that equals d, old and new neighbours
    // face each other: dir 4 with the dock passed as d 4 puts the dock on side 0 and gives a
    // straight of direction 0. With dir 2 the same dock gives corner 1.
    if (d == old_side) {
        t.kind = BoatRouteTile::straight;
        t.dir = static_cast<int8_t>(d == 0 || d == 4 ? 0 : 2);
    } else if (new_side != old_side && old_side >= 0) {
        t.kind = BoatRouteTile::corner;
        t.dir = static_cast<int8_t>(corner_between(new_side, old_side));
    }
}

// Walking the chain

namespace {

// Calls visit(tile) for each tile from the start tile to the end tile; false when the walk leaves the
// chain, finds a dead link or takes more steps than there are tiles (a cycle).
template <class Visit>
bool walk_chain(const BoatRouteList& tiles, uint16_t start, uint16_t end, Visit visit) {
    BoatRouteTile* t = tiles.tile(start);
    if (!t || !tiles.tile(end)) return false;
    uint16_t came_from = 0;
    for (int32_t steps = 0; steps < tiles.slot_count(); ++steps) {
        visit(*t);
        if (t->id == end) return true;
        // Takes whichever link does not lead back. At the first tile came_from is 0, and a dock
        // link, stored as 0, is passed over as no link.
        uint16_t next = t->link_a && t->link_a != came_from ? t->link_a : 0;
        if (!next) next = t->link_b && t->link_b != came_from ? t->link_b : 0;
        if (!next) return false;
        came_from = t->id;
        t = tiles.tile(next);
        if (!t) return false;
    }
    return false;
}

} // namespace

bool BoatLake::route_is_complete() const {
    for (uint16_t id_end : {start_tile, end_tile}) {
        const BoatRouteTile* t = tiles.tile(id_end);
        if (!t) return false;
        // The walk alone stops at the end tile without looking at its other link, so dead links at
        // both ends are tested here.
        if ((t->link_a && !tiles.tile(t->link_a)) || (t->link_b && !tiles.tile(t->link_b))) return false;
    }
    return walk_chain(tiles, start_tile, end_tile, [](BoatRouteTile&) {});
}

void BoatLake::clear_route_flags() {
    for (int32_t k = 1; k <= tiles.slot_count(); ++k)
        if (BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k))) t->on_route = 0;
}

void BoatLake::trace_route() {
    clear_route_flags();
    // Each path runs between the middles of two tile edges, a corner's also through the centre. A
    // tile at (16, 24) with direction 1 gets (24, 28), (20, 28), (20, 32). The point order follows
    // the direction code and not the way of travel; build_waypoints sorts that out.
    walk_chain(tiles, start_tile, end_tile, [](BoatRouteTile& t) {
        t.on_route = 1;
        const int X = t.x, Z = t.z;
        auto set = [&](std::initializer_list<int> p) {
            int i = 0;
            for (int v : p) t.path[i++] = static_cast<int16_t>(v);
        };
        if (t.kind == BoatRouteTile::straight) {
            t.path_count = 2;
            if (t.dir == 0) set({X + 4, Z, X + 4, Z + 8});
            else if (t.dir == 2) set({X + 8, Z + 4, X, Z + 4});
        } else if (t.kind == BoatRouteTile::corner) {
            t.path_count = 3;
            switch (t.dir) {
            case 1: set({X + 8, Z + 4, X + 4, Z + 4, X + 4, Z + 8}); break;
            case 3: set({X + 4, Z, X + 4, Z + 4, X + 8, Z + 4}); break;
            case 5: set({X, Z + 4, X + 4, Z + 4, X + 4, Z}); break;
            case 7: set({X + 4, Z + 8, X + 4, Z + 4, X, Z + 4}); break;
            default: break;
            }
        }
    });
}

void BoatLake::build_waypoints() {
    int32_t on_route = 0, corners = 0;
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        const BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (t && t->on_route) {
            ++on_route;
            if (t->kind == BoatRouteTile::corner) ++corners;
        }
    }
    // Neighbouring tiles share an edge point, so a straight adds one waypoint and a corner two,
    // plus one for the dock: three straights and a corner need 1 + 4 + 1 = 6. The cap keeps the
    // count within int16_t.
    const int32_t n = std::min<int32_t>(1 + on_route + corners, 0x7FFF);
    waypoints.assign(static_cast<size_t>(n), BoatWaypoint{});
    waypoint_count = static_cast<int16_t>(n);
    // This is the point where the start tile's path meets the footprint; it must match that path
    // exactly, or the direction test below picks the wrong way round for the first tile.
    BoatWaypoint& dock_point = waypoints[0];
    switch (orientation) {
    case 2: dock_point = {static_cast<int16_t>(x2 + 1), static_cast<int16_t>(y + 4)}; break;
    case 4: dock_point = {static_cast<int16_t>(x + 4), static_cast<int16_t>(y2 + 1)}; break;
    case 6: dock_point = {x, static_cast<int16_t>(y + 4)}; break;
    default: dock_point = {static_cast<int16_t>(x + 4), y}; break;
    }
    int32_t used = 1;
    walk_chain(tiles, start_tile, end_tile, [&](BoatRouteTile& t) {
        const int count = std::clamp<int>(t.path_count, 0, 3);
        if (count < 1) return;
        const BoatWaypoint& last = waypoints[static_cast<size_t>(used - 1)];
        // With the dock point at (44, 40) and a first path (44, 32), (44, 40), the path is
        // reversed, so p becomes 0 and (44, 32) is added. The loop starts at 1 because the shared
        // point is already in the list.
        const bool forward = t.path[0] == last.x && t.path[1] == last.z;
        for (int i = 1; i < count && used < n; ++i) {
            const int p = forward ? i : count - 1 - i;
            waypoints[static_cast<size_t>(used++)] = {t.path[2 * p], t.path[2 * p + 1]};
        }
    });
}

void BoatLake::flag_route_corners(bool on) {
    Zoo* zz = zoo();
    if (!zz) return;
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        const BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (!t) continue;
        // Corners run one past the last cell, hence the <=. Adjacent tiles share a row of corners.
        for (int cx = t->x; cx <= t->x + tile_size; ++cx)
            for (int cz = t->z; cz <= t->z + tile_size; ++cz)
                if (ZooCorner* c = zz->corner(cx, cz))
                    c->flags =
                        static_cast<uint8_t>(on ? c->flags | ZooCorner::editable : c->flags & ~ZooCorner::editable);
    }
}

// Opening and the lake step

bool BoatLake::can_open() const { return route_complete && !is_open() && !fleet; }

Item* BoatLake::dock(int32_t k) const { return item_array.item(docks.id_at(k)); }

void BoatLake::add_dock(const Item& item) {
    uint32_t v = item.id;
    docks.add_unique(&v);
}

void BoatLake::remove_dock(const Item& item) {
    // Walks down so that a removal does not disturb the positions still to be checked.
    for (int32_t k = docks.count; k >= 1; --k)
        if (docks.id_at(k) == item.id) docks.remove(k);
}

const char* BoatLake::boat_lake_name() const { return name(); }

void BoatLake::boat_lake_footprint(int& rotation, int& fx, int& fz, int& fx2, int& fz2) const {
    rotation = orientation;
    fx = x, fz = y, fx2 = x2, fz2 = y2;
}

void BoatLake::delete_fleet() {
    delete fleet;
    fleet = nullptr;
}

namespace {

UnitBody* unit_of(uint16_t id) { return id ? unit_side().get(id) : nullptr; }

} // namespace

void BoatLake::tell_docked_riders() {
    if (!fleet) return;
    for (int b = 0; b < fleet->boat_count(); ++b) {
        Boat* boat = fleet->boat(b);
        // Riders on the water are left alone; close runs again every tick while the lake is shut,
        // so they are told once their boat is docked.
        if (!boat || boat->under_way()) continue;
        for (int k = 1; k <= static_cast<int>(boat->seats.size()); ++k)
            if (UnitBody* rider = boat->seat_unit(k)) rider->notify_task(0);
    }
}

void BoatLake::open() {
    // The waypoints come before the fleet, whose boats read them from the lake.
    build_waypoints();
    delete_fleet();
    if (small_boats == 0 && big_boats == 0) small_boats = 1;
    fleet = new BoatFleet;
    fleet->init(this, (flags & flag_reverse) != 0, small_boats, big_boats, variant);
    flags |= flag_open;
    Zoo* zz = zoo();
    if (docks.count == 0 && zz) game_side().post_message(message_no_dock, 0, zz->firm_id, nullptr);
}

void BoatLake::close() {
    flags &= static_cast<uint8_t>(~flag_open);
    // With units still inside, the fleet and waypoints stay so that boats can finish their trip.
    // process calls this again each tick until the count reaches 0 and the lake is freed.
    if (inside_count == 0) {
        free_lake();
        return;
    }
    for (int32_t k = 1; k <= inside_count; ++k) {
        UnitBody* u = unit_of(inside_unit(k));
        if (u && u->waiting_boat_lake() == id) u->notify_task(0);
    }
    tell_docked_riders();
}

void BoatLake::process() {
    Item::process();
    // May delete the fleet, hence the test that follows.
    if (!is_open()) close();
    if (!fleet) return;
    fleet->process();
    const auto waiting_here = [this](const UnitBody* u) { return u && u->waiting_boat_lake() == id; };
    for (int32_t k = 1; k <= inside_count && fleet; ++k) {
        const uint16_t uid = inside_unit(k);
        UnitBody* u = unit_of(uid);
        if (!u) continue;
        const bool visitor = u->unit_kind() == UnitKind::visitor;
        if (!visitor) {
            if (waiting_here(u)) fleet->board(u);
            continue;
        }
        UnitBody* members[64];
        int n = visitor_side().group_members(u, members, 64);
        n = std::clamp(n, 0, 64);
        if (n == 0) {
            members[0] = u;
            n = 1;
        }
        // Each member of a group comes up in this loop, but only the first one listed acts, so a
        // group boards as one. It waits until all its listed members are waiting at this lake.
        if (members[0] != u) continue; // the leader boards for the group
        bool all = true;
        for (int i = 0; i < n && all; ++i) all = waiting_here(members[i]);
        if (all) fleet->board(u);
    }
}

// Save record

int BoatLake::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[block_size];
    ByteWriter w(block, sizeof block);
    w.u8(flags);
    w.u16(small_boats);
    w.u16(big_boats);
    w.u8(variant);
    // Only the presence of the fleet is stored; read uses it to know whether a fleet record
    // follows the waypoints.
    w.u32(fleet ? 1 : 0);
    w.f32(admission);
    for (uint16_t v : {start_tile, start_x, start_z, end_tile, end_x, end_z}) w.u16(v);
    w.u8(route_complete);
    w.i16(number);
    w.u32(0); // the editor's record is never saved
    const bool has_waypoints = waypoint_count > 0 && static_cast<size_t>(waypoint_count) <= waypoints.size();
    w.u32(has_waypoints ? 1 : 0);
    w.u16(static_cast<uint16_t>(has_waypoints ? waypoint_count : 0));
    if (!file.write(block, sizeof block)) return 0;
    if (has_waypoints) {
        ByteWriter t;
        for (int i = 0; i < waypoint_count; ++i) {
            t.i16(waypoints[static_cast<size_t>(i)].x);
            t.i16(waypoints[static_cast<size_t>(i)].z);
        }
        if (!file.write(t.buffer().data(), static_cast<uint32_t>(t.position()))) return 0;
    }
    if (fleet && !fleet->write(file)) return 0;
    if (!tiles.write(file)) return 0;
    return docks.write(file);
}

int BoatLake::read(File& file) {
    if (!Item::read(file)) return 0;
    // Frees what the lake held before the block overwrites its fields, so reading into a used lake
    // leaves no old fleet or tiles.
    free_lake();
    tiles.clear();
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    flags = r.u8();
    small_boats = r.u16();
    big_boats = r.u16();
    variant = r.u8();
    const uint32_t fleet_ref = r.u32();
    admission = r.f32();
    for (uint16_t* v : {&start_tile, &start_x, &start_z, &end_tile, &end_x, &end_z}) *v = r.u16();
    route_complete = r.u8();
    number = r.i16();
    r.u32(); // the editor's record: not kept
    edit_record = nullptr;
    const uint32_t waypoint_ref = r.u32();
    const uint16_t count = r.u16();
    if (!r.ok() || count > 0x7FFF) return 0;
    if (waypoint_ref) {
        const uint32_t size = file.size(), pos = file.tell();
        // Checked before the buffer is allocated, so a false count cannot ask for more than the
        // file still holds. Each waypoint takes 4 bytes.
        if (static_cast<uint64_t>(count) * 4 > (size > pos ? size - pos : 0u)) return 0;
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
        if (count && !file.read(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
        ByteReader t(bytes.data(), bytes.size());
        waypoints.resize(count);
        for (BoatWaypoint& p : waypoints) p.x = t.i16(), p.z = t.i16();
        waypoint_count = static_cast<int16_t>(count);
    }
    if (fleet_ref) {
        fleet = new BoatFleet;
        if (!fleet->read(file, this)) return 0;
    }
    if (!tiles.read(file, static_cast<uint16_t>(id))) return 0;
    // A 0 passes, meaning that the end has no tile yet; an id beyond the slots is refused.
    if (start_tile > tiles.slot_count() || end_tile > tiles.slot_count()) return 0;
    return docks.read(file) && docks.element_size == 4 ? 1 : 0;
}
