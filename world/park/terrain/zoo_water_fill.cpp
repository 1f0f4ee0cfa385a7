// The water tool: a flood from the clicked cell finds the basin that water up to a height would cover, the
// test explains a refusal and the fill turns the covered cells into pool water.
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

// Floods outward from a clicked cell to find the basin that water of a given height would fill,
// then either tests the result or turns it into pool water. flood_water does the search and leaves
// its result as flood bits on the map's cells plus a bounding rectangle. can_fill_water reads
// those bits to see who or what would be drowned, and fill_water reads them to place the water.
// The bits are shared map state, so both callers clear them after a flood that succeeded. A flood
// that fails sets none.
constexpr int msg_fill_drowns = 122;
constexpr int msg_fill_basin = 124;
constexpr int msg_fill_already_deep = 159;
constexpr int msg_fill_runs_away = 161;
constexpr int msg_fill_outside = 173;
// Passed as the floor of the flood: a start cell whose lowest corner lies below it is refused.
constexpr float fill_floor = -960.0f;

// Outside area, fences, wall footprints, cage barriers and arch footprints keep water out.
constexpr uint16_t fill_blocking_flags = cell_outside_area | 0xF0u;
constexpr uint16_t fill_covered_state = 1u << 14;

// Two bits a cell: the lower marks a covered cell, the upper a dry one.
class FillBitmap {
public:
    // Four cells share a byte and the + 3 rounds up, so 25 cells take 7 bytes. Coordinates are not
    // checked against the map; callers look the cell up first.
    explicit FillBitmap(const Zoo& zoo)
        : width(zoo.width), bits((static_cast<size_t>(zoo.width) * zoo.depth + 3) / 4) {}
    bool marked(int x, int z) const { return (bits[index(x, z) / 4] & pair_mask(x, z)) != 0; }
    bool covered(int x, int z) const { return (bits[index(x, z) / 4] & pair_mask(x, z) & 0x55) != 0; }
    void mark(int x, int z, bool covered) {
        // Marks are only ever added. The mask picks one bit of the cell's pair: 0x55 the lower,
        // 0xAA the upper.
        bits[index(x, z) / 4] |= static_cast<uint8_t>(pair_mask(x, z) & (covered ? 0x55 : 0xAA));
    }

private:
    size_t index(int x, int z) const { return static_cast<size_t>(z) * width + x; }
    // The first cell of a byte uses its top two bits. Index 5 gives 5 % 4 = 1 and the mask 0x30,
    // where 0x10 means covered and 0x20 dry.
    uint8_t pair_mask(int x, int z) const { return static_cast<uint8_t>(0xC0 >> (2 * (index(x, z) % 4))); }
    int width;
    std::vector<uint8_t> bits;
};

struct FillCorners {
    float c00, c10, c01, c11;
    float lowest() const { return std::min(std::min(c00, c10), std::min(c01, c11)); }
    // One diagonal pair above the water and the other below it.
    bool saddle(float h) const {
        // The comparisons are strict, so a corner exactly at the water's height never makes a
        // saddle. At h = 0, corners c00 = c11 = 5 and c10 = c01 = -5 do.
        return (c00 > h && c11 > h && c10 < h && c01 < h) || (c10 > h && c01 > h && c00 < h && c11 < h);
    }
};

// (x, z) must be a cell on the map; then its four corners exist, because the corner grid is one
// larger each way.
FillCorners fill_corners(const Zoo& zoo, int x, int z) {
    return {zoo.corner(x, z)->height, zoo.corner(x + 1, z)->height, zoo.corner(x, z + 1)->height,
            zoo.corner(x + 1, z + 1)->height};
}

// The area is clipped to the map, so footprints that stick out past the edge may be passed in.
bool fill_flooded_in(const Zoo& zoo, CellRect area) {
    for (int cz = std::max(area.z1, 0); cz <= std::min(area.z2, zoo.depth - 1); ++cz)
        for (int cx = std::max(area.x1, 0); cx <= std::min(area.x2, zoo.width - 1); ++cx)
            if (zoo.cell(cx, cz)->has_flag(cell_flood_state)) return true;
    return false;
}

// Whether the flooded cells (flood bits set over `area`) would cover an item that may not stand in water,
// a visitor, a member of staff or an animal that cannot live in water.
bool fill_drowns_something(const Zoo& zoo, CellRect area) {
    DynArray found;
    found.init(sizeof(Item*), 8, 0);
    // Frees the list on each way out, including the early returns.
    struct FoundFree {
        DynArray& list;
        ~FoundFree() { list.free(); }
    } found_free{found};
    zoo.collect_items_in_rect(found, area, 0);
    zoo.collect_items_in_rect(found, area, 1);
    for (int32_t k = 1; k <= found.count; ++k) {
        Item* it;
        std::memcpy(&it, found.get(k), sizeof it);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && (info->more_flags & item_add_in_water)) continue;
        // The item's own footprint is tested, not just its overlap with the area: the area is a
        // bounding box and may hold dry cells, where an item can stay.
        if (it && fill_flooded_in(zoo, it->footprint())) return true;
    }
    const DynArray& visitors = zoo.list(list_visitors);
    for (int32_t k = visitors.count; k >= 1; --k) {
        UnitBody* v = zoo.unit_at(list_visitors, k);
        int vx, vz, vw, vd;
        if (v && visitor_side().visitor_cells(v, vx, vz, vw, vd) &&
            fill_flooded_in(zoo, {vx, vz, vx + vw - 1, vz + vd - 1}))
            return true;
    }
    const DynArray& staff = zoo.list(list_staff);
    for (int32_t k = staff.count; k >= 1; --k) {
        UnitBody* s = zoo.unit_at(list_staff, k);
        float x = 0.0f, z = 0.0f, height = 0.0f;
        if (!s || !s->position(x, z, height)) continue;
        // Rounds down, not toward zero; otherwise a position just left of the map would count as
        // cell 0.
        const int cx = static_cast<int>(std::floor(x / zoo_cell_size));
        const int cz = static_cast<int>(std::floor(z / zoo_cell_size));
        if (area.contains(cx, cz) && fill_flooded_in(zoo, {cx, cz, cx, cz})) return true;
    }
    const DynArray& animals = zoo.list(list_animals);
    for (int32_t k = animals.count; k >= 1; --k) {
        UnitBody* u = zoo.unit_at(list_animals, k);
        const bool animal = u && animal_side().animal(static_cast<uint16_t>(animals.id_at(k)));
        if (!animal) continue;
        const SpeciesModelInfo* model = u->species_model_info();
        if (model && model->amphibious) continue;
        // Starts as an empty rectangle, which the test on x2 and z2 below rejects.
        int x1 = 0, z1 = 0, x2 = -1, z2 = -1;
        u->footprint_rect(x1, z1, x2, z2);
        const CellRect f{x1, z1, x2, z2};
        if (x2 >= x1 && z2 >= z1 && f.overlaps(area) && fill_flooded_in(zoo, f)) return true;
    }
    return false;
}

} // namespace

// Breadth-first search over the four side neighbours. It returns 1 with the covered cells flagged,
// or 0 with no flag set. A code of 1 means the start cell does not lie between floor and height or
// the water met something that blocks it; other failures leave code as it was, and can_fill_water
// picks its message by that. The rectangle is written once the start cell counts as covered, even
// if the flood then fails.
int TerrainEditor::flood_water(int x, int z, float floor, float height, int& x1, int& z1, int& x2, int& z2, int& code) {
    const ZooCell* start = zoo.cell(x, z);
    if (!start) return 0;
    const FillCorners first = fill_corners(zoo, x, z);
    if (first.saddle(height)) return 0;
    FillBitmap seen(zoo);
    std::deque<std::pair<int16_t, int16_t>> queue;
    int ok = 1;
    const float low = first.lowest();
    float deepest = low;
    int rx1 = x, rz1 = z, rx2 = x, rz2 = z;
    if (floor <= low && low < height) {
        const uint8_t kind = start->water_kind();
        const bool in_tank = start->tank_id() != 0; // tanks are filled through their own tools
        // Compares in levels, which are heights plus zoo_level_offset. A pool already higher than
        // the wanted water is refused, while one at the same height passes here and is caught in
        // can_fill_water.
        if (start->has_flag(fill_blocking_flags) || zoo.road_type(*start) != 0 || in_tank || kind == water_pond ||
            (kind == water_pool && start->water_level() > zoo_level_offset + height))
            return 0;
        seen.mark(x, z, true);
        queue.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(z));
    } else {
        code = 1;
        ok = 0;
        seen.mark(x, z, false);
    }

    static constexpr int dx[4] = {-1, 0, 1, 0}, dz[4] = {0, -1, 0, 1};
    while (!queue.empty() && ok) {
        const auto [cx, cz] = queue.front();
        queue.pop_front();
        const FillCorners here = fill_corners(zoo, cx, cz);
        for (int k = 0; k < 4 && ok; ++k) {
            const int nx = cx + dx[k], nz = cz + dz[k];
            const ZooCell* n = zoo.cell(nx, nz);
            // Cells off the map are passed over, so the map's edge holds water like a wall. The
            // lookup must come first, as the bitmap has no bounds check.
            if (!n || seen.marked(nx, nz)) continue;
            // The shared edge's two corners: west, north, east, south.
            const float e1 = k == 0 ? here.c00 : k == 1 ? here.c00 : k == 2 ? here.c10 : here.c01;
            const float e2 = k == 0 ? here.c01 : k == 1 ? here.c10 : k == 2 ? here.c11 : here.c11;
            // With both corners of the shared edge at or above the water, nothing flows across. If
            // one is lower the water gets through, and the neighbour must be able to hold it.
            if (e1 >= height && e2 >= height) {
                seen.mark(nx, nz, false);
                continue;
            }
            const FillCorners there = fill_corners(zoo, nx, nz);
            if (there.saddle(height)) {
                ok = 0;
                break;
            }
            // A single blocked cell spoils the whole fill, because the water would run against it
            // and the basin cannot be closed there.
            if (n->has_flag(fill_blocking_flags) || zoo.road_type(*n) != 0 || n->water_kind() == water_pond) {
                ok = 0;
                code = 1;
                break;
            }
            seen.mark(nx, nz, true);
            queue.emplace_back(static_cast<int16_t>(nx), static_cast<int16_t>(nz));
            rx1 = std::min(rx1, nx), rz1 = std::min(rz1, nz), rx2 = std::max(rx2, nx), rz2 = std::max(rz2, nz);
            deepest = std::min(deepest, there.lowest());
        }
    }
    // Keeps the caller's rectangle when the start cell was never covered.
    if (seen.covered(x, z)) x1 = rx1, z1 = rz1, x2 = rx2, z2 = rz2;
    // Depth counts from the lowest corner found: height 100 over a deepest corner at 40 gives 60.
    // This return comes before any cell is flagged, so a failed flood needs no clearing.
    if (!ok || height - deepest < zoo_settings.min_tank_depth) return 0;
    // Goes through the bounding box, which may also contain dry cells, and flags the covered ones
    // for the caller.
    for (int cx = rx1; cx <= rx2; ++cx)
        for (int cz = rz1; cz <= rz2; ++cz)
            if (seen.covered(cx, cz)) {
                ZooCell* c = zoo.cell(cx, cz);
                c->set_flag(cell_flood_state, false);
                c->set_flag(fill_covered_state, true);
            }
    return 1;
}

void TerrainEditor::clear_flood_state(CellRect area) {
    for (int cx = std::max(area.x1, 0); cx <= std::min(area.x2, zoo.width - 1); ++cx)
        for (int cz = std::max(area.z1, 0); cz <= std::min(area.z2, zoo.depth - 1); ++cz)
            zoo.cell(cx, cz)->set_flag(cell_flood_state, false);
}

// Returns 1 if the fill may go ahead; apart from a click off the map, a refusal shows a message.
// The flood bits it sets on the way are gone again when it returns.
int TerrainEditor::can_fill_water(int x, int z, float height) {
    const ZooCell* c = zoo.cell(x, z);
    if (!c) return 0;
    if (c->has_flag(cell_outside_area)) {
        show_park_message(msg_fill_outside);
        return 0;
    }
    // The level is checked for the no-water value first, because level_to_height turns that value
    // into height 0, which would pass for a real surface.
    if (c->water_kind() == water_pool && c->water_level() < zoo_no_water_level &&
        zoo.level_to_height(c->water_level()) >= height) {
        show_park_message(msg_fill_already_deep);
        return 0;
    }
    int x1 = x, z1 = z, x2 = x, z2 = z, code = 0;
    if (!flood_water(x, z, fill_floor, height, x1, z1, x2, z2, code)) {
        show_park_message(code == 1 ? msg_fill_runs_away : msg_fill_basin);
        return 0;
    }
    // The answer is stored so that the bits are cleared on both outcomes before the return.
    const bool drowns = fill_drowns_something(zoo, {x1, z1, x2, z2});
    clear_flood_state({x1, z1, x2, z2});
    if (drowns) {
        show_park_message(msg_fill_drowns);
        return 0;
    }
    return 1;
}

// Runs the flood again on its own and does not look for animals, people or items in the way; that
// check belongs to can_fill_water, which should be asked first.
void TerrainEditor::fill_water(int x, int z, float height, TankEditUndo* undo) {
    int x1 = x, z1 = z, x2 = x, z2 = z, code = 0;
    // Nothing is filled when the basin does not hold.
    if (!flood_water(x, z, fill_floor, height, x1, z1, x2, z2, code)) return;
    // The undo step takes the rectangle before the loop below writes water into it.
    if (undo) undo->save_rect({x1, z1, x2, z2});
    // Fractions are lost here: a height of 10.7 gives the level of height 10.
    const uint16_t level = static_cast<uint16_t>(zoo.height_to_level(height));
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz)
            if (ZooCell* c = zoo.cell(cx, cz); c->has_flag(cell_flood_state)) {
                // With make_surface at 0 the level argument goes unused, so the level is written
                // to the cell separately.
                zoo.set_water_kind({cx, cz, cx, cz}, water_pool, 0, level);
                c->set_water_level(level);
            }
    // The fence tool reads the flood bits: none stay behind.
    clear_flood_state({x1, z1, x2, z2});
    // Two cells of margin, kept on the map: x1 = 1 gives 0, not -1. The recalculation comes before
    // the redraw, so the redraw sees the new state.
    const CellRect grown{std::max(x1 - 2, 0), std::max(z1 - 2, 0), std::min(x2 + 2, zoo.width - 1),
                         std::min(z2 + 2, zoo.depth - 1)};
    zoo.recal_everything_after_adjust_z(grown, true, false);
    park_drawing_side().invalidate_area(zoo, grown, 2, 1);
}
