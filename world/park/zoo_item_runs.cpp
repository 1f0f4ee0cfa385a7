// The drag tools' tests: whether a run of fence pieces or a tank outline may be built, or a rectangle cut
// out of a walled tank. Refusals go to the park view's message line; shape failures stay silent.
#include "data/park/item_res.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"
#include "world/visitor_side.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Interface texts of the refusals.
namespace msg {
constexpr int occupied = 8;
constexpr int no_cash = 72;
constexpr int tutorial = 100;
constexpr int tank_in_use = 113;
constexpr int too_high = 117;
constexpr int too_small = 144;
constexpr int ground_taken = 146;
constexpr int inside_tanks = 148;
} // namespace msg

// The two marks of wall_shape_ok, kept in the map's own cells: flood_flag says that a cell belongs
// to the tank-to-be, flood_edge that such a cell has a neighbour that does not. They mean
// something only while that function's FloodBits object lives.
constexpr uint16_t flood_flag = 1u << 14;
constexpr uint16_t flood_edge = 1u << 15;
constexpr float wall_height = 150.0f;
constexpr float max_height_range = 511.0f;
constexpr uint16_t region_label = 999;

struct Cell {
    int x, z;
};

bool refuse(int message) {
    show_park_message(message);
    return false;
}

// 0 when the money covers the pieces, -1 to fail without a message, else the message.
int money_refusal(Zoo& zoo, const ItemInfo& info, int count, const std::vector<Cell>& positions) {
    const float cash = economy_side().group_cash(zoo);
    // With two or more pieces and cash for the whole count, no cell is looked at. A single piece
    // goes through the placement check even when the cash is ample, so a piece that cannot stand
    // there yields -1 and the caller fails without a message.
    if (count != 1 && cash >= static_cast<float>(count) * info.price) return 0;
    if (cash <= 0.0f) return msg::no_cash;
    int accepted = 0;
    {
        ParkMessageMute quiet; // the pieces are only counted
        for (const Cell& p : positions)
            if (PlacementCheck(zoo, info, 0, p.x, p.z, false, nullptr).allowed()) ++accepted;
    }
    if (accepted == 0) return -1;
    // Only the cells that accepted a piece are charged. With a price of 50 and cash of 320, ten
    // pieces miss the quick test at 500; if six cells accept, 300 is covered and the answer is 0,
    // while seven need 350 and give no_cash.
    return cash < static_cast<float>(accepted) * info.price ? msg::no_cash : 0;
}

std::vector<Cell> area_cells(const CellRect& r) {
    std::vector<Cell> out;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) out.push_back({x, z});
    return out;
}

// Border cells once each, corners included. For 4 by 3 cells that is 10, the same as 2 * ((4 - 1)
// + (3 - 1)), which is the count can_place_item_run works out for the money test.
std::vector<Cell> outline_cells(const CellRect& r) {
    std::vector<Cell> out;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z)
            if (r.on_border(x, z)) out.push_back({x, z});
    return out;
}

// The L: along x in row za, then along z in column xb.
std::vector<Cell> corner_cells(const CellRect& r, int za, int xb) {
    std::vector<Cell> out;
    for (int x = r.x1; x <= r.x2; ++x) out.push_back({x, za});
    // The cell in row za was already taken by the first loop; taking it again would count the
    // corner piece twice.
    for (int z = r.z1; z <= r.z2; ++z)
        if (z != za) out.push_back({xb, z});
    return out;
}

bool run_tutorial_allows(const CellRect& r) {
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    if (number == 2 && step == 1) return r.x1 >= 73 && r.z1 >= 143 && r.x2 <= 137 && r.z2 <= 143;
    if (number == 2 && step == 8) return r.x1 >= 146 && r.z1 >= 131 && r.x2 <= 146 && r.z2 <= 136;
    if (number == 6 && step == 17)
        return CellRect{68, 64, 99, 99}.contains(r) && (r.x1 == 68 || r.x2 == 99 || r.z1 == 64 || r.z2 == 99);
    return true;
}

bool tank_tutorial_allows(const CellRect& r) {
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    if (number != 6) return true;
    // The first three limits are exclusive and the last is inclusive: step 1 accepts x from 68 to
    // 89 and z from 104 to 125.
    auto within = [&r](int x1, int z1, int x2, int z2) { return r.x1 > x1 && r.z1 > z1 && r.x2 < x2 && r.z2 <= z2; };
    switch (step) {
    case 1: return within(67, 103, 90, 125);
    case 3: return within(67, 103, 100, 135);
    case 20: return within(147, 83, 196, 123);
    default: return true;
    }
}

bool visitor_on(const Zoo& zoo, const CellRect& r, bool (*counts)(const Zoo&, const CellRect&, const CellRect&)) {
    for (int32_t k = zoo.list(list_visitors).count; k >= 1; --k) {
        const UnitBody* v = zoo.unit_at(list_visitors, k);
        int vx, vz, vw, vd;
        if (v && visitor_side().visitor_cells(v, vx, vz, vw, vd) && counts(zoo, r, {vx, vz, vx + vw - 1, vz + vd - 1}))
            return true;
    }
    return false;
}

// A tank that animals live in, or whose stairs are in use, may not change.
bool tank_in_use(const Zoo& zoo, const Tank& tank) {
    if (tank.lists[Tank::list_animals].count != 0) return true;
    for (int32_t k = 1; k <= tank.lists[Tank::list_parts].count; ++k) {
        TankPart p;
        if (!tank.part(k, p) || !p.item_id) continue;
        const Item* stair = item_array.item(p.item_id);
        if (stair && !zoo.can_remove_item(stair, false)) return true;
    }
    return false;
}

// Clears the flood bits over an area when it goes out of scope.
class FloodBits {
public:
    // Clearing at the start drops marks an earlier pass may have left, and clearing in the
    // destructor covers each early return of the check. The area must lie on the map, because the
    // cells are used without a null test.
    FloodBits(Zoo& zoo, const CellRect& area) : zoo(zoo), area(area) { clear(); }
    ~FloodBits() { clear(); }
    FloodBits(const FloodBits&) = delete;
    FloodBits& operator=(const FloodBits&) = delete;

private:
    void clear() {
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z) zoo.cell(x, z)->set_flag(cell_flood_state, false);
    }
    Zoo& zoo;
    CellRect area;
};

// The wall shape of a tank-to-be: the cells `in_tank` accepts within `bounds` are flagged; a flagged cell
// beside an unflagged one is an edge cell. Fails when an edge meets a tank `own` does not accept, when an
// edge cell has more than two edge neighbours in its row and column, and where two inner cells touch only
// at a corner between two edge cells.
template <typename InTank, typename Own>
bool wall_shape_ok(Zoo& zoo, CellRect bounds, InTank in_tank, Own own) {
    bounds = bounds.clipped(zoo.width, zoo.depth);
    if (bounds.x1 > bounds.x2 || bounds.z1 > bounds.z2) return true;
    // One cell more on each side is cleared because the passes below read the neighbours of border
    // cells; a stale mark there would look like part of the tank.
    FloodBits bits(zoo, bounds.grown(1, 1).clipped(zoo.width, zoo.depth));
    for (int x = bounds.x1; x <= bounds.x2; ++x)
        for (int z = bounds.z1; z <= bounds.z2; ++z)
            if (in_tank(x, z, *zoo.cell(x, z))) zoo.cell(x, z)->set_flag(flood_flag, true);

    // A cell off the map has no marks, so tank cells along the map's border become edge cells like
    // those beside plain ground.
    auto has = [&zoo](int x, int z, uint16_t bit) {
        const ZooCell* c = zoo.cell(x, z);
        return c && c->has_flag(bit);
    };
    for (int x = bounds.x1; x <= bounds.x2; ++x)
        for (int z = bounds.z1; z <= bounds.z2; ++z) {
            if (!has(x, z, flood_flag)) continue;
            bool edge = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    if ((dx == 0 && dz == 0) || has(x + dx, z + dz, flood_flag)) continue;
                    // The loop goes on after the first unflagged neighbour, since any of the eight
                    // may belong to a foreign tank, which fails the whole shape.
                    edge = true;
                    const ZooCell* n = zoo.cell(x + dx, z + dz);
                    if (n && !n->has_flag(cell_outside_area) && n->tank_id() && !own(n->tank_id())) return false;
                }
            if (edge) zoo.cell(x, z)->set_flag(flood_edge, true);
        }

    // A separate pass, because the neighbour counts need the edge marks of the whole area in place
    // first.
    for (int x = bounds.x1; x <= bounds.x2; ++x)
        for (int z = bounds.z1; z <= bounds.z2; ++z) {
            if (!has(x, z, flood_flag)) continue;
            if (has(x, z, flood_edge)) {
                int n = has(x - 1, z, flood_edge) + has(x + 1, z, flood_edge) + has(x, z - 1, flood_edge) +
                        has(x, z + 1, flood_edge);
                // In a 3 by 3 tank the eight border cells have two edge neighbours each and pass.
                // In a strip of 2 by 3 every cell is an edge and the two middle ones have three,
                // so it fails: walls would touch with no inner cell between them.
                if (n > 2) return false;
                continue;
            }
            for (int dx : {-1, 1})
                for (int dz : {-1, 1}) {
                    bool inner = has(x + dx, z + dz, flood_flag) && !has(x + dx, z + dz, flood_edge);
                    if (inner && has(x + dx, z, flood_edge) && has(x, z + dz, flood_edge)) return false;
                }
        }
    return true;
}

// Copies the cells the tank would keep into a map-sized grid, floods them from the first one found
// and looks for the tank's id afterwards: a cell that still carries it was not reached, so the cut
// would split the tank. A cut that takes the whole tank leaves nothing to split and passes.
bool cut_keeps_tank_whole(Zoo& zoo, const Tank& tank, const CellRect& cut) {
    std::vector<uint16_t> grid(static_cast<size_t>(zoo.width) * static_cast<size_t>(zoo.depth), 0);
    auto at = [&](int x, int z) -> uint16_t& { return grid[static_cast<size_t>(zoo.width) * z + x]; };
    const CellRect b = CellRect{tank.x1, tank.z1, tank.x2, tank.z2}.clipped(zoo.width, zoo.depth);
    Cell first{-1, -1};
    for (int x = b.x1; x <= b.x2; ++x)
        for (int z = b.z1; z <= b.z2; ++z)
            if (zoo.cell(x, z)->tank_id() == tank.id && !cut.contains(x, z)) {
                at(x, z) = tank.id;
                if (first.x < 0) first = {x, z};
            }
    if (first.x < 0) return true;
    // The label must differ from the tank's id, or the fill would stop at once.
    const uint16_t label = tank.id == region_label ? region_label + 1 : region_label;
    zoo.label_region(grid.data(), first.x, first.z, label);
    return std::find(grid.begin(), grid.end(), tank.id) == grid.end();
}

} // namespace

// Fills through any non-zero value, not just the one at the start, and stops at 0 and at cells
// already labelled; diagonal neighbours do not connect. The grid must hold width * depth entries,
// row by row along x. The start cell is labelled even when it holds 0.
void Zoo::label_region(uint16_t* grid, int x, int z, uint16_t label) const {
    if (!grid || !cell(x, z)) return;
    auto at = [&](int cx, int cz) -> uint16_t& { return grid[static_cast<int64_t>(width) * cz + cx]; };
    std::vector<std::pair<int, int>> stack;
    at(x, z) = label;
    stack.emplace_back(x, z);
    while (!stack.empty()) {
        auto [cx, cz] = stack.back();
        stack.pop_back();
        const int next[4][2] = {{cx, cz - 1}, {cx - 1, cz}, {cx + 1, cz}, {cx, cz + 1}};
        for (const auto& n : next) {
            if (!cell(n[0], n[1])) continue;
            uint16_t& v = at(n[0], n[1]);
            if (v == 0 || v == label) continue;
            // Labelled when pushed rather than when popped, so a cell enters the stack once.
            v = label;
            stack.emplace_back(n[0], n[1]);
        }
    }
}

bool Zoo::can_place_item_run(const ItemInfo& info, int xa, int za, int xb, int zb, int shape, int variant,
                             bool check_money) {
    (void)variant; // the pieces' look does not change the test
    const CellRect r = CellRect::spanning(xa, za, xb, zb);
    if (!run_tutorial_allows(r)) return refuse(msg::tutorial);

    const bool line = xa == xb || za == zb;
    // Shape 0 is the L and 1 the outline; 2 is an outline too, unless the run is a single row or
    // column, where the plain area is the same as the line.
    const bool outline = shape == 1 || (shape == 2 && !line);
    if (check_money) {
        const int spans = (r.x2 - r.x1) + (r.z2 - r.z1);
        const std::vector<Cell> pieces = outline      ? outline_cells(r)
                                         : shape == 0 ? corner_cells(r, za, xb)
                                                      : area_cells(r);
        int m = money_refusal(*this, info, outline ? 2 * spans : spans + 1, pieces);
        if (m < 0) return false;
        if (m > 0) return refuse(m);
    }

    // The other shapes end here with the tutorial and money tests behind them; only the closed
    // outline of shape 1 has its cells and the visitors on it tested.
    if (shape == 1) {
        // At least three cells each way, so that the outline encloses something: 4 to 6 passes, 4
        // to 5 does not.
        if (r.x2 - r.x1 <= 1 || r.z2 - r.z1 <= 1) return false;
        for (const Cell& p : outline_cells(r)) {
            const ZooCell* c = cell(p.x, p.z);
            if (!c || c->tank_id() || c->has_flag(cell_outside_area)) return false;
            if (c->kind() != cell_free && !c->has_flag(cell_fence)) return false;
        }
        auto on_outline = [](const Zoo&, const CellRect& outline_area, const CellRect& v) {
            const CellRect inner = outline_area.grown(-1, -1);
            // For an area from 10 to 14 the inner part is 11 to 13. A visitor on 10 and 11
            // overlaps the area without lying wholly inside, so it counts as standing on the
            // outline; one on 12 does not.
            return v.overlaps(outline_area) && !inner.contains(v);
        };
        if (visitor_on(*this, r, on_outline)) return refuse(msg::occupied);
    }
    return true;
}

bool Zoo::can_build_tank_rect(const ItemInfo& info, int xa, int za, int xb, int zb, bool cut, bool check_money) {
    const CellRect r = CellRect::spanning(xa, za, xb, zb);
    if (!tank_tutorial_allows(r)) return refuse(msg::tutorial);
    if (check_money) {
        int m = money_refusal(*this, info, (r.x2 - r.x1) + (r.z2 - r.z1) + 1, area_cells(r));
        if (m < 0) return false;
        if (m > 0) return refuse(m);
    }
    return cut ? can_cut_tank_rect(r) : can_grow_tank_rect(r);
}

bool Zoo::can_cut_tank_rect(CellRect r) {
    Tank* tank = nullptr;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) {
            const ZooCell* c = cell(x, z);
            if (!c || c->has_flag(cell_outside_area)) continue;
            Tank* t = tanks.get(c->tank_id());
            if (!t || t->kind != tank_walled) continue;
            if (tank && t != tank) return false;
            tank = t;
            if (c->kind() != cell_free && t->find_part_at(x, z)) return false;
        }
    if (!tank) return true;

    if (tank_in_use(*this, *tank)) return refuse(msg::tank_in_use);
    if (animal_side().animals_in_rect(*this, r, 0.0f, tank->id, 0, nullptr)) return false;
    // Needed besides wall_shape_ok, which looks at neighbours only: a cut through the middle can
    // leave two parts that each have an acceptable wall shape.
    if (!cut_keeps_tank_whole(*this, *tank, r)) return false;

    const uint16_t id = tank->id;
    // The shape is that of the cells left over. The cut cells still carry the tank's own id while
    // this runs, so `own` has to accept it or the new edge would fail against them.
    return wall_shape_ok(
        *this, {tank->x1, tank->z1, tank->x2, tank->z2},
        [id, &r](int x, int z, const ZooCell& c) { return c.tank_id() == id && !r.contains(x, z); },
        [id](uint16_t other) { return other == id; });
}

bool Zoo::can_grow_tank_rect(CellRect r) {
    std::vector<uint16_t> met;
    bool all_in_tanks = true;
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) {
            const ZooCell* c = cell(x, z);
            if (!c || cell_top_height(x, z) + wall_height > static_cast<float>(zoo_max_height) ||
                c->has_flag(cell_outside_area))
                return refuse(msg::too_high);
            const uint16_t t = c->tank_id();
            if (c->kind() != cell_free) {
                const Tank* tank = tanks.get(t);
                if (!tank || tank->find_part_at(x, z)) return refuse(msg::ground_taken);
            }
            if (!t) all_in_tanks = false;
            else if (std::find(met.begin(), met.end(), t) == met.end()) met.push_back(t);
        }

    if (all_in_tanks) return refuse(msg::inside_tanks);
    if (met.empty()) {
        // One less than the number of cells, so a minimum of 4 asks for 5 cells each way.
        const int w = r.x2 - r.x1, d = r.z2 - r.z1;
        if (w < zoo_settings.min_tank_width || d < zoo_settings.min_tank_width) return refuse(msg::too_small);
        int tw = 0, td = 0;
        int number = 0, step = 0;
        park_view_side().tutorial_state(number, step);
        if (number == 6 && (step == 1 || step == 20) && park_view_side().tutorial_min_tank_extent(tw, td) &&
            (w < tw || d < td))
            return refuse(msg::too_small);
    }

    std::vector<uint16_t> walled;
    CellRect bounds = r;
    for (uint16_t id : met) {
        const Tank* tank = tanks.get(id);
        if (!tank) continue;
        if (tank_in_use(*this, *tank)) return refuse(msg::tank_in_use);
        const CellRect b{tank->x1, tank->z1, tank->x2, tank->z2};
        if (tank->kind != tank_walled) {
            // A tank of another kind must lie wholly within the rectangle; it is then left out of
            // the bounds and heights, but is_met still accepts its id.
            if (!r.contains(b)) return refuse(msg::inside_tanks);
            continue;
        }
        walled.push_back(id);
        // The shape test has to cover the joined tank: a rectangle from x 10 to 14 meeting a tank
        // from 13 to 20 is judged from 10 to 20.
        bounds = {std::min(bounds.x1, b.x1), std::min(bounds.z1, b.z1), std::max(bounds.x2, b.x2),
                  std::max(bounds.z2, b.z2)};
    }

    auto on_dry_cell = [](const Zoo& zoo, const CellRect& area, const CellRect& v) {
        for (int x = std::max(area.x1, v.x1); x <= std::min(area.x2, v.x2); ++x)
            for (int z = std::max(area.z1, v.z1); z <= std::min(area.z2, v.z2); ++z)
                if (const ZooCell* c = zoo.cell(x, z); c && !c->tank_id()) return true;
        return false;
    };
    if (visitor_on(*this, r, on_dry_cell)) return refuse(msg::ground_taken);

    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    auto take = [&](int ax1, int az1, int ax2, int az2) {
        low = std::min(low, min_corner_height({ax1, az1, ax2, az2}));
        high = std::max(high, max_corner_height({ax1, az1, ax2, az2}));
    };
    // The rectangle contributes its four sides, so a hill or hollow wholly inside does not count,
    // while a walled tank that is joined contributes its whole bounding rectangle. Too great a
    // range fails without a message.
    take(r.x1, r.z1, r.x2, r.z1);
    take(r.x1, r.z2, r.x2, r.z2);
    take(r.x1, r.z1, r.x1, r.z2);
    take(r.x2, r.z1, r.x2, r.z2);
    for (uint16_t id : walled) {
        const Tank* tank = tanks.get(id);
        take(tank->x1, tank->z1, tank->x2, tank->z2);
    }
    if (high - low > max_height_range) return false;

    auto is_walled = [&walled](uint16_t id) { return std::find(walled.begin(), walled.end(), id) != walled.end(); };
    auto is_met = [&met](uint16_t id) { return std::find(met.begin(), met.end(), id) != met.end(); };
    return wall_shape_ok(
        *this, bounds, [&](int x, int z, const ZooCell& c) { return r.contains(x, z) || is_walled(c.tank_id()); },
        is_met);
}
