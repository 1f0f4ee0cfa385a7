// A walled tank's rim: corner pieces of the tank's look around the outer ring and around every island,
// straight pieces named after the look between the corners, top pieces, and the stairs.
#include "world/regions/tank.h"

#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Bits 14-15 of the flags word during a rebuild: 0 never walled, 1 walled before, 2 walled by this rebuild.
constexpr int flood_shift = 14;
constexpr uint16_t flood_walled_before = 1;
constexpr uint16_t flood_walled_now = 2;

// A cell off the map reads as 0, the same as one that was never walled.
uint16_t flood(const Zoo& z, int x, int cz) {
    const ZooCell* c = z.cell(x, cz);
    return c ? static_cast<uint16_t>((c->flags() >> flood_shift) & 3) : 0;
}

// Both bits are cleared before the new state is put in, so raising a cell from 1 to 2 gives 2 and
// not 3. Cells off the map are skipped.
void set_flood(Zoo& z, int x, int cz, uint16_t state) {
    if (ZooCell* c = z.cell(x, cz))
        c->words[6] = static_cast<uint16_t>((c->words[6] & ~cell_flood_state) | (state << flood_shift));
}

float info_price(uint16_t info) {
    const ItemInfo* i = item_res.get_item_info(info);
    return i ? i->price : 0.0f;
}

struct Corner {
    int x, z;
};

} // namespace

// Puts one piece on the map and enters it in the wall list, which change_type later walks to take
// the old walls away. Returns 0 when the item could not be added, and callers then charge nothing
// for it.
uint32_t Tank::place_piece(Zoo& z, uint16_t info, uint8_t orientation, int x, int cell_z) {
    Item* it = z.add_item(static_cast<int16_t>(info), orientation, x, cell_z, false, false);
    if (!it) return 0;
    add_wall_item(it->id);
    it->texture_variant = variant;
    return it->id;
}

// Cells beyond the map count as outside the tank, so a walk towards the border ends on the last tank
// cell; every walk is bounded by the map's side.
void Tank::find_edge(int x, int z, int direction, int& out_x, int& out_z, int& code) const {
    auto in = [this](int cx, int cz) { return in_tank(cx, cz); };
    // The outside lies on a fixed side of each heading: +z when walking +x, -x when walking +z, -z
    // when walking -x and +x when walking -z. Each case relies on this to tell which neighbours
    // mark a corner.
    for (int steps = 0; steps <= Zoo::max_side + 1; ++steps) {
        switch (direction) {
        case 0:
            // The walk has stepped out of the tank, so the corner is the cell before. With x 0 to
            // 3 in the tank, it stops at x = 4 and reports 3.
            if (!in(x, z)) return void((out_x = x - 1, out_z = z, code = 6));
            // The tank widens on the outside: the neighbour at +z is in the tank while the one
            // diagonally behind it is not. The corner is this cell itself, and the ring turns
            // towards +z.
            if (in(x + 1, z) && !in(x - 1, z + 1) && in(x, z + 1)) return void((out_x = x, out_z = z, code = 4));
            ++x;
            break;
        case 2:
            if (!in(x, z)) return void((out_x = x, out_z = z - 1, code = 0));
            if (in(x, z + 1) && !in(x - 1, z - 1) && in(x - 1, z)) return void((out_x = x, out_z = z, code = 6));
            ++z;
            break;
        case 4:
            if (!in(x, z)) return void((out_x = x + 1, out_z = z, code = 2));
            if (in(x - 1, z) && !in(x + 1, z - 1) && in(x, z - 1)) return void((out_x = x, out_z = z, code = 0));
            --x;
            break;
        default:
            if (!in(x, z)) return void((out_x = x, out_z = z + 1, code = 4));
            if (in(x, z - 1) && !in(x + 1, z + 1) && in(x + 1, z)) return void((out_x = x, out_z = z, code = 2));
            --z;
            break;
        }
    }
    // Reached only when the step limit runs out. The code then equals the direction, a pair that
    // build_walls has no turn for, so it keeps its heading.
    out_x = x;
    out_z = z;
    code = direction;
}

float Tank::build_walls(int x, int z, bool inner) {
    Zoo* zo = zoo();
    if (!zo || !zo->cells) return 0.0f;
    const ItemInfo* look_info = item_res.get_item_info(look);
    const float corner_price = info_price(look);
    // List positions count from 1, so this is where the ring's first piece will land. The top
    // pieces below start from it and leave earlier rings alone.
    const int32_t first_new = lists[list_wall_items].count + 1;
    float cost = 0.0f;

    // Corners.
    std::vector<Corner> corners;
    // The state is read before it is overwritten, because only a cell in state 0 is charged. The
    // cell is marked even when no piece could be placed, which lets the island search in
    // change_type move on.
    auto put_corner = [&](int cx, int cz, uint8_t orientation) {
        const uint32_t placed = look_info ? place_piece(*zo, look, orientation, cx, cz) : 0;
        if (placed && flood(*zo, cx, cz) == 0) cost += corner_price;
        set_flood(*zo, cx, cz, flood_walled_now);
        corners.push_back({cx, cz});
    };
    put_corner(x, z, 2);
    // An outer ring must start at a cell with the outside at -x and -z. A tank of x 0 to 3 and z 0
    // to 2 started at (0,0) gets corners (0,0), (0,2), (3,2) and (3,0). An inner ring starts
    // diagonally before its island: for a hole at (5,5) it runs (4,4), (6,4), (6,6), (4,6).
    int direction = inner ? 0 : 2;
    int cx = x, cz = z;
    std::set<std::tuple<int, int, int>> walked; // a walk that comes back to a corner it left stops there
    while (walked.insert({cx, cz, direction}).second) {
        int px, pz, code;
        find_edge(cx, cz, direction, px, pz, code);
        // Back at the start, where a corner piece already stands, so the ring closes without a
        // second one.
        if (px == x && pz == z) break;
        put_corner(px, pz, static_cast<uint8_t>(code));
        // Heading and corner code together choose the next heading: heading 2 with code 0 gives
        // 20, a turn to +x.
        switch (direction * 10 + code) {
        case 4: direction = 2; break;
        case 6: direction = 6; break;
        case 20: direction = 0; break;
        case 26: direction = 4; break;
        case 40: direction = 6; break;
        case 42: direction = 2; break;
        case 62: direction = 0; break;
        case 64: direction = 4; break;
        default: break;
        }
        cx = px;
        cz = pz;
    }

    // Straight edges between corners, named by the look's name up to its last '_' and the length.
    const char* bar = look_info ? std::strrchr(look_info->name, '_') : nullptr;
    // At least 1, or the loop along an edge would never advance.
    const int widest = std::max<int>(item_res.widest_tank_wall, 1);
    for (size_t i = 0; bar && corners.size() > 1 && i < corners.size(); ++i) {
        // The modulo joins the last corner to the first, which closes the ring.
        const Corner a = corners[i], b = corners[(i + 1) % corners.size()];
        const bool along_x = a.x != b.x;
        const uint8_t orientation = along_x ? (a.x > b.x ? 4 : 0) : (a.z > b.z ? 2 : 6);
        const int low = along_x ? std::min(a.x, b.x) : std::min(a.z, b.z);
        const int high = along_x ? std::max(a.x, b.x) : std::max(a.z, b.z);
        const int fixed = along_x ? (a.x < b.x ? a.z : b.z) : (a.z < b.z ? a.x : b.x);
        // Fills only the cells strictly between the two corners. With corners at 2 and 9 and a
        // widest piece of 4, a piece of 4 covers 3 to 6 and one of 2 covers 7 and 8.
        for (int pos = low + 1; pos < high;) {
            const int length = std::min(widest, high - pos);
            char name[48];
            std::snprintf(name, sizeof name, "%.*s%d", static_cast<int>(bar - look_info->name + 1), look_info->name,
                          length);
            // A name cut off by the buffer is still longer than 32 characters, so it is never
            // looked up.
            const uint16_t info = std::strlen(name) <= 32 ? item_res.find_item_info(name) : 0;
            const int sx = along_x ? pos : fixed, sz = along_x ? fixed : pos;
            if (const ItemInfo* piece = item_res.get_item_info(info)) {
                const uint32_t placed = place_piece(*zo, info, orientation, sx, sz);
                const int w = piece->get_width(orientation), h = piece->get_height(orientation);
                int fresh = 0;
                for (int fx = sx; fx < sx + w; ++fx)
                    for (int fz = sz; fz < sz + h; ++fz) {
                        if (flood(*zo, fx, fz) == 0) ++fresh;
                        set_flood(*zo, fx, fz, flood_walled_now);
                    }
                // Charges the share of the piece that stands on newly walled cells: a piece of 4
                // cells priced 100 with 1 new cell costs 25.
                if (placed && w * h > 0) cost += piece->price * static_cast<float>(fresh) / static_cast<float>(w * h);
            }
            pos += length;
        }
    }

    // Top pieces over this ring's pieces: the piece's name followed by "t".
    for (int32_t k = lists[list_wall_items].count; k >= first_new; --k) {
        // The count was read once at the start and k runs downwards, so top pieces appended here
        // are not visited themselves. Their price is not added to the cost.
        const Item* it = item(k);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info || info->item_class != item_class_tank || info->item_type == item_type_water_level_piece ||
            info->item_type == item_type_water_level_piece2)
            continue;
        char name[48];
        std::snprintf(name, sizeof name, "%st", info->name);
        const uint16_t top = std::strlen(name) <= 32 ? item_res.find_item_info(name) : 0;
        if (top) place_piece(*zo, top, it->orientation, it->x, it->y);
    }
    return cost;
}

float Tank::change_type(uint16_t new_look, uint16_t new_variant) {
    if (new_look) look = new_look;
    if (new_variant) variant = new_variant;
    Zoo* zo = zoo();
    if (!zo || !zo->cells) return 0.0f;

    // Take the old walls and stairs away; their cells remember they were walled.
    int rx1 = x1, rz1 = z1, rx2 = x2, rz2 = z2;
    std::set<uint32_t> removed;
    // Runs from the end so that dropping an entry does not disturb those still to be visited.
    for (int32_t k = lists[list_wall_items].count; k >= 1; --k) {
        Item* it = item(k);
        if (!it) {
            lists[list_wall_items].remove(k);
            continue;
        }
        for (int fx = it->x; fx <= it->x2; ++fx)
            for (int fz = it->y; fz <= it->y2; ++fz) set_flood(*zo, fx, fz, flood_walled_before);
        // Old walls may stand outside the tank's present box, so the area grows to hold them and
        // their marks can be cleared at the end.
        rx1 = std::min<int>(rx1, it->x);
        rz1 = std::min<int>(rz1, it->y);
        rx2 = std::max<int>(rx2, it->x2);
        rz2 = std::max<int>(rz2, it->y2);
        removed.insert(it->id);
        remove_wall_item(it);
        zo->remove_item(it, false, false, false);
    }
    for (int32_t k = 1; k <= lists[list_parts].count; ++k) {
        TankPart p;
        part(k, p);
        // A stair that already went with the wall items must not be looked up and removed a second
        // time.
        Item* it = removed.count(p.item_id) ? nullptr : item_array.item(p.item_id);
        if (it) zo->remove_item(it, false, false, false);
        p.item_id = 0;
        set_part(k, p);
    }

    if (!in_tank(anchor_x, anchor_z)) {
        bool found = false;
        // Searching x first and then z finds the lowest z in the lowest column, a cell with no
        // tank cell of the box at -x or -z, as the outer ring's start requires. An empty box finds
        // nothing, and no outer ring is built.
        for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, zo->width - 1) && !found; ++x)
            for (int z = std::max<int>(z1, 0); z <= std::min<int>(z2, zo->depth - 1) && !found; ++z)
                if (in_tank(x, z)) {
                    anchor_x = static_cast<int16_t>(x);
                    anchor_z = static_cast<int16_t>(z);
                    found = true;
                }
    }

    // Stairs; a catalogue without the stair places none.
    const uint16_t stair = item_res.find_item_info("TANK_STAIR");
    for (int32_t k = 1; stair && k <= lists[list_parts].count; ++k) {
        TankPart p;
        part(k, p);
        Item* it = zo->add_item(static_cast<int16_t>(stair), p.orientation, p.x, p.z, false, false);
        // The part keeps item id 0 when its stair could not be placed. Stairs are not included in
        // the returned cost.
        if (!it) continue;
        it->texture_variant = variant;
        p.item_id = it->id;
        set_part(k, p);
    }

    // The outer ring, then a ring around every island.
    float cost = in_tank(anchor_x, anchor_z) ? build_walls(anchor_x, anchor_z, false) : 0.0f;
    auto outside_every_tank = [zo](int x, int z) {
        const ZooCell* c = zo->cell(x, z);
        return !c || c->tank_id() == 0;
    };
    for (bool again = true; again;) {
        again = false;
        for (int z = z1 + 1; z <= z2 - 1 && !again; ++z)
            for (int x = x1 + 1; x <= x2 - 1 && !again; ++x) {
                // Rings already built are marked as walled now, so each pass finds only an island
                // still without one. Every ring marks its own start cell, so the search ends.
                if (!in_tank(x, z) || flood(*zo, x, z) == flood_walled_now) continue;
                int out = outside_every_tank(x - 1, z - 1) + outside_every_tank(x + 1, z - 1) +
                          outside_every_tank(x - 1, z + 1) + outside_every_tank(x + 1, z + 1);
                // An odd number of outside diagonals marks a corner, while a cell along the middle
                // of a straight side has two. The row by row search meets an island first at the
                // cell diagonally before it, where an inner ring must start.
                if (out % 2 == 1) {
                    cost += build_walls(x, z, true);
                    again = true;
                }
            }
    }

    const int cx1 = std::min<int>(rx1, x1), cz1 = std::min<int>(rz1, z1);
    const int cx2 = std::max<int>(rx2, x2), cz2 = std::max<int>(rz2, z2);
    // The marks serve one rebuild only. Left behind, they would make the next one skip islands or
    // leave new walls uncharged.
    for (int x = std::max(cx1, 0); x <= std::min(cx2, zo->width - 1); ++x)
        for (int z = std::max(cz1, 0); z <= std::min(cz2, zo->depth - 1); ++z) set_flood(*zo, x, z, 0);
    reserved[2] &= static_cast<uint8_t>(~1u);

    recal_heights();
    rebuild_glass();
    // The recalculation removes a tank that holds no pool water: what follows must not touch it then.
    const int ex1 = x1, ez1 = z1, ex2 = x2 + 1, ez2 = z2 + 1;
    const uint16_t own_id = id;
    zo->recal_everything_after_adjust_z({ex1, ez1, ex2, ez2}, true, false);
    park_drawing_side().update_water(*zo, {ex1, ez1, ex2, ez2}, 0);
    park_drawing_side().invalidate_area(*zo, {ex1, ez1, ex2, ez2}, 7, 1);
    // Compares the pointer without reading the tank, which may be gone by now. The slot could also
    // hold a different tank.
    if (zo->tanks.get(own_id) == this) recal_mean_depth();
    return cost;
}
