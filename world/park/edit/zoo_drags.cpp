// The road and boat-route drags: an L path of tiles (4 × 4 cells for roads, 8 × 8 for boat routes) from
// the cell where the drag started to the cell under the pointer, each tile tested and the path priced.
#include "data/game_play_res.h"
#include "world/economy_side.h"
#include "world/park/edit/ground_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"

#include <algorithm>

namespace {

constexpr int drag_road_tile = 4;
constexpr int drag_route_tile = BoatRouteTile::size;
constexpr uint16_t road_line_edit_code = 8; // the view's code for a road line's record

constexpr int msg_route_no_cash = 52;
constexpr int msg_road_no_cash = 54;
constexpr int msg_route_unusable = 71;
constexpr int msg_route_on_road = 90;
constexpr int msg_route_outside = 91;
constexpr int msg_route_tutorial = 101;
constexpr int msg_road_tutorial = 103;
constexpr int msg_route_height = 108;

// Shows the message and gives false, which the testers returning int hand on as 0.
bool drag_refuse(int message) {
    show_park_message(message);
    return false;
}

// The step s counts only while the running tutorial is the given one; otherwise 0, which matches
// none of the step ranges tested below.
int drag_tutorial_step(int number) {
    int n = 0, s = 0;
    park_view_side().tutorial_state(n, s);
    return n == number ? s : 0;
}

// Visits the first cell of every tile of the L path once, the corner tile included once. Mode 0 runs along
// z at the start's column, then along x at the end's row; mode 1 along x at the start's row, then along z at
// the end's column.
template <class Visit>
void drag_each_tile(int size, int x1, int z1, int x2, int z2, int mode, Visit visit) {
    // Snaps both ends to the first cell of their tile: with size 4, x = 13 becomes 12. Division
    // rounds towards zero, so -3 becomes 0.
    const int tx1 = x1 / size * size, tz1 = z1 / size * size, tx2 = x2 / size * size, tz2 = z2 / size * size;
    // Size 4, from (1, 2) to (9, 13) in mode 0: the ends snap to (0, 0) and (8, 12) and the corner
    // is (0, 12). Visited are (0, 0), (0, 4), (0, 8), (0, 12), then (4, 12) and (8, 12).
    const int cx = mode ? tx2 : tx1, cz = mode ? tz1 : tz2; // the corner
    // Both legs run upwards whichever way the pointer was dragged, so visits do not follow the
    // drag's direction.
    for (int z = std::min(tz1, tz2); z <= std::max(tz1, tz2); z += size) visit(cx, z);
    for (int x = std::min(tx1, tx2); x <= std::max(tx1, tx2); x += size)
        if (x != cx) visit(x, cz);
}

// Tests for containment, not overlap: a 4 × 4 tile on multiples of 4 is either wholly in or wholly
// out of an 8 × 8 tile on multiples of 8.
bool drag_inside_a_route_tile(const Zoo& zoo, CellRect r) {
    const DynArray& lakes = zoo.list(list_boat_lakes);
    for (int32_t k = 1; k <= lakes.count; ++k) {
        const BoatLake* lake = zoo.boat_lake(k);
        for (int32_t t = 1; lake && t <= lake->route_tile_count(false); ++t) {
            const BoatRouteTile* tile = lake->route_tile(static_cast<uint32_t>(t));
            if (tile && r.x1 >= tile->x && r.z1 >= tile->z && r.x2 < tile->x + drag_route_tile &&
                r.z2 < tile->z + drag_route_tile)
                return true;
        }
    }
    return false;
}

// Asks every lake of the zoo, not just the one whose route is being laid.
bool drag_route_tile_at(const Zoo& zoo, int x, int z) {
    const DynArray& lakes = zoo.list(list_boat_lakes);
    for (int32_t k = 1; k <= lakes.count; ++k)
        if (const BoatLake* lake = zoo.boat_lake(k); lake && lake->route_tile_at(x, z)) return true;
    return false;
}

} // namespace

// Clamps the tile to the map, so one hanging over the edge is judged by the cells left. Only the
// tutorial refusal shows a message; the others return 0 silently.
int ParkEditor::can_lay_road_tile(int x1, int z1, int x2, int z2, uint16_t road_type, int, bool allow) {
    x1 = std::max(x1, 0), z1 = std::max(z1, 0);
    x2 = std::min(x2, zoo.width - 1), z2 = std::min(z2, zoo.depth - 1);
    if (x1 > x2 || z1 > z2) return 0;
    const int step = drag_tutorial_step(5);
    // These steps allow x 84..179 and z 112..119, a strip 24 road tiles long and 2 deep.
    if (step >= 1 && step <= 3 && (x1 < 84 || x2 > 179 || z1 < 112 || z2 > 119)) return drag_refuse(msg_road_tutorial);
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            const ZooCell& c = *zoo.cell(x, z);
            // Outside the area an existing road may change to another type, but none may be newly
            // laid or cleared to type 0.
            if (c.has_flag(cell_outside_area) && (zoo.road_type(c) == 0 || road_type == 0)) return 0;
            if (road_type != 0 && !c.human_passable() && !allow) return 0;
        }
    return drag_inside_a_route_tile(zoo, {x1, z1, x2, z2}) ? 0 : 1;
}

// Tells whether the drag would change at least one tile and can be paid for; it moves no money.
// Tiles already of the type are not counted, matching what set_road_line skips.
bool ParkEditor::road_drag_cost(int x1, int z1, int x2, int z2, uint16_t road_type, int mode, bool allow) {
    int count = 0;
    drag_each_tile(drag_road_tile, x1, z1, x2, z2, mode, [&](int tx, int tz) {
        const ZooCell* c = zoo.cell(tx, tz);
        if (c && can_lay_road_tile(tx, tz, tx + drag_road_tile - 1, tz + drag_road_tile - 1, road_type, 0, allow) &&
            zoo.road_type(*c) != road_type)
            ++count;
    });
    // Cash equal to the price is enough. The count test keeps a zoo in debt from getting the
    // message when nothing would change.
    if (count > 0 && economy_side().group_cash(zoo) < count * game_play_res.get_float("ECONCOST", "ADDPATH"))
        return drag_refuse(msg_road_no_cash);
    return count > 0;
}

// Unlike a road tile this one is not clamped: a tile partly off the map is refused. The order of
// the tests decides which message a tile with several obstacles shows.
int ParkEditor::can_lay_route_tile(uint16_t, int x1, int z1, int x2, int z2) {
    if (x1 < 0 || z1 < 0 || x2 >= zoo.width || z2 >= zoo.depth || x1 > x2 || z1 > z2) return 0;
    const int step = drag_tutorial_step(5);
    // Step 16 leaves a ring one route tile wide: x 64..175, z 184..311 without the inner x
    // 72..167, z 192..303.
    if (step == 16 &&
        (x1 < 64 || x2 > 175 || z1 < 184 || z2 > 311 || (x1 >= 72 && x2 <= 167 && z1 >= 192 && z2 <= 303)))
        return drag_refuse(msg_route_tutorial);
    // Eight cells have nine corners along a side, hence the + 1.
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z)
            if (!zoo.corner(x, z)->is_editable()) return drag_refuse(msg_route_unusable);
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            const ZooCell& c = *zoo.cell(x, z);
            if (zoo.road_type(c) != 0) return drag_refuse(msg_route_on_road);
            if (c.has_flag(cell_outside_area)) return drag_refuse(msg_route_outside);
        }
    // A tile already on a route is refused without a message, and before the cell kinds are
    // tested, since that test would show one.
    if (drag_route_tile_at(zoo, x1, z1)) return 0;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (zoo.cell(x, z)->kind() != cell_free) return drag_refuse(msg_route_unusable);
    const CellRect r{x1, z1, x2, z2};
    if (zoo.max_corner_height(r) > game_play_res.get_float("ITEM", "BTMaxZ") ||
        zoo.min_corner_height(r) < game_play_res.get_float("ITEM", "BTMinZ"))
        return drag_refuse(msg_route_height);
    return 1;
}

// Counts the tiles that can be laid; refused ones are skipped and do not end the path. With charge
// the cash is only compared with the price, and 0 is returned if it falls short.
int ParkEditor::route_drag_cost(uint16_t lake_id, int x1, int z1, int x2, int z2, int mode, bool charge) {
    int count = 0;
    drag_each_tile(drag_route_tile, x1, z1, x2, z2, mode, [&](int tx, int tz) {
        if (can_lay_route_tile(lake_id, tx, tz, tx + drag_route_tile - 1, tz + drag_route_tile - 1)) ++count;
    });
    if (charge && economy_side().group_cash(zoo) < count * game_play_res.get_float("ECONCOST", "BOATTRAC")) {
        show_park_message(msg_route_no_cash);
        return 0;
    }
    return count;
}

// Lays the tiles that pass the same test as in road_drag_cost, but does not check the cash, so a
// caller who cares must ask that first.
int ParkEditor::set_road_line(int x1, int z1, int x2, int z2, bool no_undo, int a, uint16_t road_type, int mode,
                              bool allow) {
    RoadEditUndo* record = no_undo ? nullptr : new RoadEditUndo(zoo.zoo_id);
    int count = 0;
    drag_each_tile(drag_road_tile, x1, z1, x2, z2, mode, [&](int tx, int tz) {
        if (!can_lay_road_tile(tx, tz, tx + drag_road_tile - 1, tz + drag_road_tile - 1, road_type, a, allow)) return;
        // The first cell set lays the whole tile; a tile already of the type is left alone.
        const ZooCell* c = zoo.cell(tx, tz);
        if (!c || zoo.road_type(*c) == road_type) return;
        // The old type has to be recorded before set_road overwrites it.
        if (record) record->add_tile(tx, tz, zoo.road_type(*c));
        zoo.set_road(tx, tz, road_type);
        ++count;
    });
    if (count > 0) {
        // The tiles of both legs and their neighbours show the new road edges.
        const int s = drag_road_tile;
        const int tx1 = x1 / s * s, tz1 = z1 / s * s, tx2 = x2 / s * s, tz2 = z2 / s * s;
        // One tile is added on each side of the path's bounding box, kept to the map. Tiles 8 to
        // 16 along x give 4..23: the last tile ends at 19 and its neighbour at 23.
        const CellRect shown{std::max(std::min(tx1, tx2) - s, 0), std::max(std::min(tz1, tz2) - s, 0),
                             std::min(std::max(tx1, tx2) + 2 * s - 1, zoo.width - 1),
                             std::min(std::max(tz1, tz2) + 2 * s - 1, zoo.depth - 1)};
        park_drawing_side().invalidate_area(zoo, shown, 2, 0);
    }
    // The record belongs to the view once set_undo accepts it; if nothing changed or the view
    // declines, it is deleted here.
    if (record && (count == 0 || !park_view_side().set_undo(record, road_line_edit_code))) delete record;
    return count;
}
