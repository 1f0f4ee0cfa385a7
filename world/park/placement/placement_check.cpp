// Whether an item, a fence door, a tank stair or a person may be put down at a place, with the reason on the park
// view's message line when not.
#include "world/park/placement/placement_check.h"
#include "data/park/item_res.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"
#include "world/visitor_side.h"

#include <algorithm>
#include <cstring>

namespace {

// Interface texts of the refusals.
namespace msg {
constexpr int off_map = 2;
constexpr int too_steep = 3;
constexpr int too_low = 4;
constexpr int too_high = 5;
constexpr int door_space = 6;
constexpr int not_editable = 7;
constexpr int occupied = 8;
constexpr int own_points_blocked = 9;
constexpr int blocks_points = 10;
constexpr int boat_route = 11;
constexpr int door_off_map = 12;
constexpr int door_space_off_map = 13;
constexpr int door_space_blocked = 14;
constexpr int door_not_on_fence = 15;
constexpr int door_other_style = 17;
constexpr int own_points_off_map = 19;
constexpr int no_cash = 43;
constexpr int door_no_cash = 45;
constexpr int tutorial = 100;
constexpr int tutorial_here = 102;
constexpr int stair_space = 118;
constexpr int person_off_map = 39;
constexpr int person_not_on_ground = 40;
constexpr int person_blocked = 41;
constexpr int person_in_water = 170;
constexpr int not_in_water = 152;
constexpr int needs_water = 153;
constexpr int stair_not_on_tank = 154;
} // namespace msg

// Least water depth of each cell under an item of type item_type_deep_water.
constexpr float deep_water = 256.0f;
// Least water depth over the footprint of an item of the water item class.
constexpr float water_item_depth = 100.0f;
// Side, in cells, of the square kept free at either end of a boat route.
constexpr int boat_route_tile = 8;

// Returns false so that a test can show its message and refuse in one statement.
bool refuse(int message) {
    show_park_message(message);
    return false;
}

// Whether a visitor of the zoo stands on a cell of the rectangle (the last visitor first).
bool visitor_stands_on(const Zoo& zoo, CellRect area) {
    // visitor_cells yields a corner and a size, while CellRect has inclusive edges, hence the - 1:
    // a visitor at x 10 with width 2 covers 10..11. Visitors for whom it returns false are passed
    // over.
    for (int32_t k = zoo.list(list_visitors).count; k >= 1; --k) {
        UnitBody* v = zoo.unit_at(list_visitors, k);
        int vx, vz, vw, vd;
        if (v && visitor_side().visitor_cells(v, vx, vz, vw, vd) &&
            CellRect{vx, vz, vx + vw - 1, vz + vd - 1}.overlaps(area))
            return true;
    }
    return false;
}

// May be null for an unknown item type; type_flags then reports no flags at all, which sends the
// item down the non-ground branch of occupied_ground.
const ItemType* type_of(const ItemInfo& info) { return item_res.get_item_type(info.item_type); }
uint8_t type_flags(const ItemInfo& info) {
    const ItemType* t = type_of(info);
    return t ? t->flags : 0;
}

// The list stores item ids rather than pointers, and k is 1-based. The id stays 0 when the list
// has no such entry, and callers have to expect a null item.
Item* listed_item(const Zoo& zoo, ZooIdList which, int32_t k) {
    uint32_t id = 0;
    if (const void* e = zoo.list(which).get(k)) std::memcpy(&id, e, sizeof id);
    return item_array.item(id);
}

// Tests that use the unchecked result of zoo.cell rely on this having passed for their rectangle.
bool on_map(const Zoo& zoo, const CellRect& r) {
    return r.x1 >= 0 && r.z1 >= 0 && r.x2 < zoo.width && r.z2 < zoo.depth;
}

// Lets a test disregard the cells of the item that is to be ignored, so that a place overlapping
// that item's own footprint is not refused because of it.
bool covered_by(const Item* ignore, int x, int z) { return ignore && ignore->footprint().contains(x, z); }

// Water height over the cell's highest corner, at least 0; 0 without water.
float pool_water_depth(const Zoo& zoo, int x, int z) {
    const ZooCell* c = zoo.cell(x, z);
    if (!c || c->water_kind() == water_none) return 0.0f;
    return zoo.water_depth(x, z);
}

// Arches are recognised by the first six letters of the name here, whereas occupied_ground also
// asks for the item class when the placement switch is on.
bool is_arch(const ItemInfo& info) { return std::strncmp(info.name, "ARCHES", 6) == 0; }

bool is_long_arch(const ItemInfo& info) {
    for (const char* n : {"ARCHES1_2X16", "ARCHES2_2X16", "ARCHES3_2X16", "ARCHES4_2X16"})
        if (std::strcmp(info.name, n) == 0) return true;
    return false;
}

// The cells of an arch that block: the two end rows at each end of a long arch, the two opposite corners of
// the others.
bool is_pillar(const ItemInfo& info, int orientation, const CellRect& r, int x, int z) {
    // A long arch standing along z over z 10..25 blocks at z 10, 11, 24 and 25, across its whole
    // width; the cells between stay open to whatever is there.
    if (is_long_arch(info)) {
        bool along_z = orientation == 0 || orientation == 4;
        int v = along_z ? z : x, lo = along_z ? r.z1 : r.x1, hi = along_z ? r.z2 : r.x2;
        return v <= lo + 1 || v >= hi - 1;
    }
    return (x == r.x1 && z == r.z1) || (x == r.x2 && z == r.z2);
}

// A price equal to the cash is still covered.
bool cash_covers(const Zoo& zoo, float price) { return price <= economy_side().group_cash(zoo); }

// The rectangle grown across the fence line of a door: one cell wide in x grows in x, otherwise in z.
CellRect across_fence(const CellRect& r, int by) { return r.x1 == r.x2 ? r.grown(by, 0) : r.grown(0, by); }

// The style is the part of the name before the first underscore, or the whole name without one:
// "A_1" and "A_2" match, "A_1" and "AB_1" do not because the lengths differ.
bool same_style(const char* a, const char* b) {
    size_t la = std::strcspn(a, "_"), lb = std::strcspn(b, "_");
    return la == lb && std::strncmp(a, b, la) == 0;
}

bool animals_in(const Zoo& zoo, const CellRect& r, float depth, uint16_t tank, uint16_t cage) {
    return animal_side().animals_in_rect(zoo, r, depth, tank, cage, nullptr);
}

// Tutorial areas; 0 when the place is allowed, else the message.
int tutorial_refusal(const Zoo& zoo, const ItemInfo& info, const CellRect& f) {
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    auto within = [&f](int x1, int z1, int x2, int z2) { return f.x1 > x1 && f.z1 > z1 && f.x2 < x2 && f.z2 <= z2; };
    // Without a target rectangle this is false, so the steps that ask for one refuse every place.
    auto in_target = [&f](int which) {
        CellRect t{};
        return park_view_side().tutorial_target(which, t) && t.contains(f);
    };
    // Tutorial number and step are packed into one case label: tutorial 3 at step 7 is 307.
    // Combinations not listed put no limit on the place.
    switch (number * 100 + step) {
    case 307:
        // At this step only exhibit markers are limited: each of their cells has to belong to a
        // cage. The null test is needed because this runs before the footprint is known to be on
        // the map.
        if (info.item_type != item_type_exhibit_marker) return 0;
        for (int z = f.z1; z <= f.z2; ++z)
            for (int x = f.x1; x <= f.x2; ++x)
                if (const ZooCell* c = zoo.cell(x, z); c && c->cage_id() == 0) return msg::tutorial;
        return 0;
    case 407:
    case 409:
    case 411: return within(64, 64, 133, 98) ? 0 : msg::tutorial;
    case 511: return within(183, 113, 192, 123) ? 0 : msg::tutorial;
    case 512:
    case 513:
        // Refuses the band between two nested rectangles, including places that straddle the inner
        // edge. A footprint wholly within the inner one, or not wholly within the outer one,
        // passes.
        if (CellRect{62, 182, 179, 313}.contains(f) && !CellRect{74, 194, 165, 301}.contains(f)) return msg::tutorial;
        return 0;
    case 515: return within(167, 247, 176, 263) ? 0 : msg::tutorial;
    case 606: return in_target(1) ? 0 : msg::tutorial_here;
    case 607:
        if (CellRect{141, 77, 202, 130}.contains(f) || CellRect{61, 57, 106, 106}.contains(f))
            return msg::tutorial_here;
        return 0;
    case 609:
    case 610: return in_target(1) ? 0 : msg::tutorial;
    case 617: return within(67, 63, 100, 99) ? 0 : msg::tutorial;
    case 619: return in_target(2) ? 0 : msg::tutorial;
    default: return 0;
    }
}

// The interaction points of an item at a place: counts the groups with a bad point (a point's square off the
// map, on a blocked cell outside ignore, or, with `footprint`, over it) and stops at the limit.
struct PointCheck {
    bool reached = false;
    bool off_map = false;        // the point that reached the limit lay off the map
    bool over_footprint = false; // ... or over the new footprint
};

// How many interaction groups must be unusable before a place is refused. For the kinds listed it
// takes all of them, so a feeder with three groups may lose two; for other items the first lost
// group is enough. The lower bound of 1 keeps an item without groups from getting a limit of 0.
int group_limit(const ItemInfo& info, bool water_items_too) {
    bool all = info.item_class == item_class_feeder || (water_items_too && info.item_class == item_class_water_item) ||
               info.item_type == item_type_feeding_station || info.item_type == item_type_group_use_a ||
               info.item_type == item_type_browse_plant || info.item_type == item_type_group_use_b;
    return all ? std::max<int>(info.group_count, 1) : 1;
}

// The items of a list collected by collect_items_in_rect, freed when it goes.
struct FoundItems {
    // The list needs an explicit free, which the destructor supplies on each of the early returns
    // of the tests that use it.
    FoundItems() { list.init(sizeof(Item*), 8, 0); }
    ~FoundItems() { list.free(); }
    FoundItems(const FoundItems&) = delete;
    FoundItems& operator=(const FoundItems&) = delete;
    Item* at(int32_t k) const {
        // Elements are item pointers stored as raw bytes, so they are copied out; k runs from 1 to
        // list.count.
        Item* it;
        std::memcpy(&it, list.get(k), sizeof it);
        return it;
    }
    DynArray list;
};

} // namespace

// Works out once what the tests share: the footprint f for this orientation, the type's flags, the
// state of the park view's placement switch and the item's walking and water flags. The verdict
// holds only as long as the zoo and these inputs stay as they were.
PlacementCheck::PlacementCheck(Zoo& zoo, const ItemInfo& info, int orientation, int x, int z, bool charge,
                               const Item* ignore_item)
    : zoo(zoo), info(info), orientation(orientation), x(x), z(z), charge(charge), ignore_item(ignore_item),
      f(CellRect::sized(x, z, info.get_width(orientation), info.get_height(orientation))),
      flags_of_type(type_flags(info)), switch_on(park_view_side().placement_switch()),
      walk_on((info.flags & item_walk_on) != 0), add_in_water((info.more_flags & item_add_in_water) != 0),
      only_in_water((info.more_flags & item_only_in_water) != 0) {}

// Runs the tests in table order and stops at the first that returns an outcome. An empty outcome
// means "no objection, go on", while true or false is final, so a test that returns true skips all
// later ones.
bool PlacementCheck::allowed() {
    using Refusal = Outcome (PlacementCheck::*)();
    // The order is part of the rules. off_map stands before the tests that read cells without a
    // null check, and the earliest objection decides which message the player sees.
    static constexpr Refusal refusals[] = {
        &PlacementCheck::tutorial_area,
        &PlacementCheck::off_map,
        &PlacementCheck::cash,
        &PlacementCheck::dock,
        &PlacementCheck::tank_piece_on_wall,
        &PlacementCheck::slope_and_height,
        &PlacementCheck::door_space,
        &PlacementCheck::stair_space,
        &PlacementCheck::corners_editable,
        &PlacementCheck::kind_of_its_own,
        &PlacementCheck::occupied_ground,
        &PlacementCheck::water_show_over_marker,
        &PlacementCheck::visitors_standing,
        &PlacementCheck::animals_there,
        &PlacementCheck::own_points,
        &PlacementCheck::others_points,
        &PlacementCheck::boat_route_ends,
        &PlacementCheck::water_for_water_item,
    };
    for (Refusal refusal : refusals)
        if (Outcome outcome = (this->*refusal)()) return *outcome;
    return true;
}

// Comes before the map test, so a tutorial message wins over the off-map one.
PlacementCheck::Outcome PlacementCheck::tutorial_area() {
    if (int m = tutorial_refusal(zoo, info, f)) return refuse(m);
    return {};
}

// On the map, out of the outside area.
PlacementCheck::Outcome PlacementCheck::off_map() {
    if (!on_map(zoo, f)) return refuse(msg::off_map);
    // The switch lifts only the ban on the outside area; the map's edge holds in either case.
    if (!switch_on)
        for (int cz = f.z1; cz <= f.z2; ++cz)
            for (int cx = f.x1; cx <= f.x2; ++cx)
                if (zoo.cell(cx, cz)->has_flag(cell_outside_area)) return refuse(msg::off_map);
    return {};
}

PlacementCheck::Outcome PlacementCheck::cash() {
    // Skipped when nothing is charged or the item has no positive price.
    if (charge && info.price > 0 && !cash_covers(zoo, info.price)) return refuse(msg::no_cash);
    return {};
}

// Docks have their own test.
PlacementCheck::Outcome PlacementCheck::dock() {
    // The dock test's answer is final either way, so a pier that passes it skips the slope,
    // occupancy and animal tests below.
    if (info.item_type == item_type_pier) return zoo.can_place_dock(info, orientation, x, z, charge);
    return {};
}

// Tank pieces on something other than free ground: only on a tank wall's footprint.
PlacementCheck::Outcome PlacementCheck::tank_piece_on_wall() {
    // The first cell of the footprint alone decides. If it is not free, its wall flag is the final
    // answer: true accepts the piece without the later tests, false refuses without a message. If
    // it is free, the piece goes through the remaining tests like other items.
    if (info.item_class == item_class_tank && info.item_type != item_type_tank_stair &&
        zoo.cell(f.x1, f.z1)->kind() != cell_free)
        return zoo.cell(f.x1, f.z1)->has_flag(cell_wall_footprint);
    return {};
}

PlacementCheck::Outcome PlacementCheck::slope_and_height() {
    float low = zoo.min_corner_height(f), high = zoo.max_corner_height(f);
    // All three limits are inclusive: ground rising by exactly slope_limit, or lying exactly at a
    // height bound, still passes.
    if (high - low > info.slope_limit) return refuse(msg::too_steep);
    if (low < info.min_ground_height) return refuse(msg::too_low);
    if (high > info.max_ground_height) return refuse(msg::too_high);
    return {};
}

// The space kept free beside fence doors.
PlacementCheck::Outcome PlacementCheck::door_space() {
    for (int32_t k = 1; k <= zoo.id_lists[list_fence_doors].count; ++k) {
        Item* door = listed_item(zoo, list_fence_doors, k);
        // The reserved strip includes the door's own cells and reaches fdf_space cells to either
        // side of the fence line. The ignored door reserves nothing.
        if (door && door != ignore_item && across_fence(door->footprint(), item_constants.fdf_space).overlaps(f))
            return refuse(msg::door_space);
    }
    return {};
}

// The space kept free in front of tank stairs.
PlacementCheck::Outcome PlacementCheck::stair_space() {
    for (int32_t k = 1; k <= zoo.id_lists[list_tank_stairs].count; ++k) {
        Item* stair = listed_item(zoo, list_tank_stairs, k);
        if (!stair || stair == ignore_item) continue;
        // The reserved area is the stair's footprint moved by two cells: at orientation 0, z
        // 20..21 becomes z 18..19.
        CellRect r = stair->footprint();
        int dx = stair->orientation == 2 ? 2 : stair->orientation == 6 ? -2 : 0;
        int dz = stair->orientation == 0 ? -2 : stair->orientation == 4 ? 2 : 0;
        if (CellRect{r.x1 + dx, r.z1 + dz, r.x2 + dx, r.z2 + dz}.overlaps(f)) return refuse(msg::stair_space);
    }
    return {};
}

PlacementCheck::Outcome PlacementCheck::corners_editable() {
    // Runs one past the footprint because n cells in a row have n + 1 corners: a 2 × 2 item
    // touches 9 corners.
    for (int cz = f.z1; cz <= f.z2 + 1; ++cz)
        for (int cx = f.x1; cx <= f.x2 + 1; ++cx)
            if (!zoo.corner(cx, cz)->is_editable()) return refuse(msg::not_editable);
    return {};
}

// Kinds with a test of their own.
PlacementCheck::Outcome PlacementCheck::kind_of_its_own() {
    // For fence doors and tank stairs the answer is final. A boat lake is only turned down here;
    // one that passes still has to meet the remaining tests.
    if (info.item_type == item_type_fence_door)
        return zoo.can_place_fence_door(info, orientation, x, z, charge, ignore_item);
    if (info.item_type == item_type_tank_stair)
        return zoo.can_place_tank_stair(info, orientation, x, z, charge, ignore_item);
    if (info.item_type == item_type_boat_lake && !zoo.can_place_boat_lake(info, orientation, x, z, charge, ignore_item))
        return false;
    return {};
}

PlacementCheck::Outcome PlacementCheck::occupied_ground() {
    // Gives the message for a cell whose water does not suit the item, or 0. Items without
    // add_in_water need dry cells, and items with only_in_water need wet ones.
    auto water_refusal = [&](const ZooCell& c) {
        bool wet = c.water_kind() != water_none;
        if (wet && !add_in_water) return msg::not_in_water;
        if (!wet && only_in_water) return msg::needs_water;
        return 0;
    };
    // Without the ground flag the item is checked against other items instead of cell by cell:
    // each item found may stand there as long as its own cells are free.
    if (!(flags_of_type & item_type_ground)) {
        FoundItems found;
        zoo.collect_items_in_rect(found.list, f, 0);
        for (int32_t k = 1; k <= found.list.count; ++k) {
            Item* other = found.at(k);
            if (other == ignore_item) continue;
            const CellRect r = other->footprint();
            // Covers the other item's whole footprint, not just the part shared with f, hence the
            // null check on cells that f does not guarantee.
            for (int cz = r.z1; cz <= r.z2; ++cz)
                for (int cx = r.x1; cx <= r.x2; ++cx)
                    if (const ZooCell* c = zoo.cell(cx, cz); c && c->kind() != cell_free) return refuse(msg::occupied);
            const ItemInfo* oi = other->info();
            // Two lake plants may not overlap even though their cells are free; this refusal shows
            // no message.
            if (info.item_type == item_type_lake_plant && oi && oi->item_type == item_type_lake_plant) return false;
        }
        for (int cz = f.z1; cz <= f.z2; ++cz)
            for (int cx = f.x1; cx <= f.x2; ++cx)
                if (int m = water_refusal(*zoo.cell(cx, cz))) return refuse(m);
    } else if (!(switch_on && info.item_class == item_class_arch)) {
        const bool arch = is_arch(info);
        for (int cz = f.z1; cz <= f.z2; ++cz)
            for (int cx = f.x1; cx <= f.x2; ++cx) {
                if (covered_by(ignore_item, cx, cz)) continue;
                const ZooCell& c = *zoo.cell(cx, cz);
                const uint8_t kind = c.kind();
                if (arch) {
                    // Only pillar cells need ground, either free or walkable. The cells under the
                    // span pass whatever they hold, and no arch cell is tested for water.
                    if (is_pillar(info, orientation, f, cx, cz) && kind != cell_free && kind != cell_walkable)
                        return refuse(msg::occupied);
                    continue;
                }
                // Water shows may also stand on walkable cells, and their cells are not tested for
                // water.
                if (info.item_type == item_type_water_show) {
                    if (kind != cell_free && kind != cell_walkable) return refuse(msg::occupied);
                    continue;
                }
                // This type is exempt from the water rule but still needs fitting ground below.
                if (info.item_type != item_type_water_free)
                    if (int m = water_refusal(c)) return refuse(m);
                // A walk-on item accepts one more kind of cell, cell_free_unit; other items need a
                // completely free cell.
                bool fits = walk_on ? kind == cell_free || kind == cell_free_unit : kind == cell_free;
                if (!fits) return refuse(msg::occupied);
            }
    }
    return {};
}

// A water show does not go over an exhibit marker.
PlacementCheck::Outcome PlacementCheck::water_show_over_marker() {
    if (info.item_type != item_type_water_show) return {};
    FoundItems found;
    zoo.collect_items_in_rect(found.list, f, 1);
    for (int32_t k = 1; k <= found.list.count; ++k) {
        const ItemInfo* oi = found.at(k)->info();
        // Refuses without a message.
        if (oi && oi->item_type == item_type_exhibit_marker) return false;
    }
    return {};
}

PlacementCheck::Outcome PlacementCheck::visitors_standing() {
    if (visitor_stands_on(zoo, f)) return refuse(msg::occupied);
    return {};
}

// Animals in the cage or tank the footprint lies in.
PlacementCheck::Outcome PlacementCheck::animals_there() {
    // The last cell with a cage or tank supplies the id used below, while dry_cell notes whether
    // at least one cell lies outside a tank. A footprint half in a tank thus has both a tank id
    // and dry_cell set.
    uint16_t cage = 0, tank = 0;
    bool dry_cell = false;
    for (int cz = f.z1; cz <= f.z2; ++cz)
        for (int cx = f.x1; cx <= f.x2; ++cx) {
            const ZooCell& c = *zoo.cell(cx, cz);
            if (c.cage_id()) cage = c.cage_id();
            if (c.tank_id()) tank = c.tank_id();
            else dry_cell = true;
        }
    // Outside tanks only animals matter, looked up with the cage id, or with 0 when the footprint
    // touches no cage. The depth rules below apply to tanks alone.
    if (!tank) {
        if (animals_in(zoo, f, 0.0f, 0, cage)) return refuse(msg::occupied);
        return {};
    }
    // Items with the tank flag hand their minimum water depth to the animal lookup; others hand
    // over 0.
    if (animals_in(zoo, f, info.tank_flag ? info.min_water_depth : 0.0f, tank, 0)) return refuse(msg::occupied);
    bool needs_depth = only_in_water && info.tank_flag && info.min_water_depth > 0;
    for (int cz = f.z1; cz <= f.z2; ++cz)
        for (int cx = f.x1; cx <= f.x2; ++cx) {
            // Depth counts as 0 on a cell without water, so a dry cell under an item that needs
            // depth is refused as too shallow.
            float d = pool_water_depth(zoo, cx, cz);
            if (needs_depth && d < info.min_water_depth) return refuse(msg::occupied);
            if (info.item_type == item_type_deep_water && d < deep_water) return refuse(msg::occupied);
        }
    // The lookup above was limited to the tank; a footprint that also has cells outside it is
    // searched again with neither tank nor cage.
    if (dry_cell && animals_in(zoo, f, 0.0f, 0, 0)) return refuse(msg::occupied);
    return {};
}

// The new item's own interaction points.
PlacementCheck::Outcome PlacementCheck::own_points() {
    if (info.item_type == item_type_water_show) return {};
    // Water items are judged leniently for their own points, by the number of all their groups;
    // others_points does not extend that to them.
    const int limit = group_limit(info, true);
    const bool cage_only = (flags_of_type & item_type_cell_flag2) != 0;
    const bool first_in_cage = zoo.cell(f.x1, f.z1)->cage_id() != 0;
    int blocked_groups = 0;
    for (int g = 1; g <= info.group_count && g <= ItemInfo::max_groups; ++g)
        for (int p = 1; p <= info.groups[g - 1].count; ++p) {
            InteractPoint pt{};
            if (!info.get_interact_point(&pt, g, p, x, z, orientation) || pt.free_for_overlap) continue;
            // Types with this flag have their points checked only when the first footprint cell
            // lies in a cage.
            if (cage_only && !first_in_cage) continue;
            // A point stands for a square with its origin at the lowest x and z: size 2 at (10,
            // 20) covers x 10..11, z 20..21.
            CellRect sq{pt.x, pt.z, pt.x + pt.size - 1, pt.z + pt.size - 1};
            // An off-map square is bad from the start, which also keeps the loops from reading
            // cells that do not exist.
            bool off = !on_map(zoo, sq), bad = off;
            for (int cz = sq.z1; !bad && cz <= sq.z2; ++cz)
                for (int cx = sq.x1; !bad && cx <= sq.x2; ++cx)
                    bad = zoo.cell(cx, cz)->kind() == cell_blocked && !covered_by(ignore_item, cx, cz);
            if (!bad) continue;
            // The message follows the point that reached the limit, not earlier ones: a group lost
            // at the map's edge followed by a deciding one on blocked ground reports blocked
            // points.
            if (++blocked_groups >= limit) return refuse(off ? msg::own_points_off_map : msg::own_points_blocked);
            break; // the group counts once
        }
    return {};
}

// The interaction points of the animal-use items already there.
PlacementCheck::Outcome PlacementCheck::others_points() {
    // Walk-on items and water shows may cover the points of other items.
    if (info.item_type == item_type_water_show || walk_on) return {};
    const bool arch = is_arch(info);
    for (int32_t k = 1; k <= zoo.id_lists[list_animal_use_items].count; ++k) {
        Item* other = listed_item(zoo, list_animal_use_items, k);
        const ItemInfo* oi = other ? other->info() : nullptr;
        // The ignored item's points do not count, as it is treated as absent from its present
        // place.
        if (!oi || other == ignore_item) continue;
        // The limit comes from the item already there, not from the new one: an existing feeder
        // with two groups tolerates the loss of one.
        const int limit = group_limit(*oi, false);
        int blocked_groups = 0;
        bool done = false;
        for (int g = 1; !done && g <= oi->group_count && g <= ItemInfo::max_groups; ++g)
            for (int p = 1; p <= oi->groups[g - 1].count; ++p) {
                InteractPoint pt{};
                // The item's y field is handed over as the z cell.
                if (!oi->get_interact_point(&pt, g, p, other->x, other->y, other->orientation) || pt.free_for_overlap)
                    continue;
                CellRect sq{pt.x, pt.z, pt.x + pt.size - 1, pt.z + pt.size - 1};
                bool bad = !on_map(zoo, sq), ours = false;
                for (int cz = sq.z1; !bad && cz <= sq.z2; ++cz)
                    for (int cx = sq.x1; !bad && cx <= sq.x2; ++cx) {
                        // Under an arch only the pillar cells take a point away, so points beneath
                        // the span stay usable. ours records that the new item is what covers the
                        // square.
                        if (f.contains(cx, cz) && (!arch || is_pillar(info, orientation, f, cx, cz))) bad = ours = true;
                        else if (zoo.cell(cx, cz)->kind() == cell_blocked && !covered_by(ignore_item, cx, cz))
                            bad = true;
                    }
                if (!bad) continue;
                if (++blocked_groups >= limit) {
                    if (ours) return refuse(msg::blocks_points);
                    done = true; // blocked before the new item came
                }
                // One bad point settles the group, so the search goes on with the next group.
                break;
            }
    }
    return {};
}

// Boat routes' start and end tiles.
PlacementCheck::Outcome PlacementCheck::boat_route_ends() {
    for (int32_t k = 1; k <= zoo.id_lists[list_boat_lakes].count; ++k) {
        Item* it = listed_item(zoo, list_boat_lakes, k);
        const BoatLake* lake = it && it != ignore_item ? it->as_boat_lake() : nullptr;
        if (!lake) continue;
        // Both ends are given by their lowest cell: a start at (40, 60) keeps x 40..47, z 60..67
        // free.
        const int sx = lake->start_x, sz = lake->start_z, ex = lake->end_x, ez = lake->end_z;
        if (CellRect{sx, sz, sx + boat_route_tile - 1, sz + boat_route_tile - 1}.overlaps(f) ||
            CellRect{ex, ez, ex + boat_route_tile - 1, ez + boat_route_tile - 1}.overlaps(f))
            return refuse(msg::boat_route);
    }
    return {};
}

// Water items need water.
PlacementCheck::Outcome PlacementCheck::water_for_water_item() {
    // The shallowest cell of the footprint decides, and a refusal shows no message.
    if (info.item_class == item_class_water_item && zoo.min_water_depth(f) < water_item_depth) return false;
    return {};
}

// Decides on a fence door both for new fence and for a fence already standing. The tests go from
// the map's edge and the tutorial through cash and the free space beside the door to the cells and
// items on the fence line.
bool Zoo::can_place_fence_door(const ItemInfo& info, int orientation, int x, int z, bool charge,
                               const Item* ignore_item) {
    const CellRect f = CellRect::sized(x, z, info.get_width(orientation), info.get_height(orientation));
    // The door's length runs along the fence: across a one-cell width in x the fence runs along z.
    const CellRect t =
        f.x1 == f.x2 ? CellRect{f.x1, f.z1 - 1, f.x2, f.z2 + 1} : CellRect{f.x1 - 1, f.z1, f.x2 + 1, f.z2};
    if (!on_map(*this, t)) return refuse(msg::door_off_map);

    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    if (number == 2 && step == 2) {
        if (!CellRect{60, 108, 91, 143}.contains(t)) return refuse(msg::tutorial);
        // Inside the tutorial's rectangle the door must also lie on its edge: at orientation 0 it
        // has to reach z 108 or 143, at orientation 2 x 60 or 91.
        if ((orientation == 0 && t.z1 > 108 && t.z2 < 143) || (orientation == 2 && t.x1 > 60 && t.x2 < 91))
            return refuse(msg::tutorial);
    }
    // At this step the door and its end cells have to fit in the one column x 146, z 131..136.
    if (number == 2 && step == 8 && !CellRect{146, 131, 146, 136}.contains(t)) return refuse(msg::tutorial);

    if (charge && !cash_covers(*this, info.price)) return refuse(msg::door_no_cash);

    const CellRect space = across_fence(f, item_constants.fdf_space);
    if (!on_map(*this, space)) return refuse(msg::door_space_off_map);
    for (int cz = space.z1; cz <= space.z2; ++cz)
        for (int cx = space.x1; cx <= space.x2; ++cx)
            if (!f.contains(cx, cz) && !covered_by(ignore_item, cx, cz) && cell(cx, cz)->kind() == cell_blocked)
                return refuse(msg::door_space_blocked);

    // The first cell tells the two cases apart: a door put into a standing fence, or one put on
    // open ground.
    const bool in_fence = cell(f.x1, f.z1)->has_flag(cell_fence);
    for (int cz = t.z1; cz <= t.z2; ++cz)
        for (int cx = t.x1; cx <= t.x2; ++cx) {
            const ZooCell& c = *cell(cx, cz);
            // In a standing fence the door and both end cells must all be fence. On open ground
            // the door's cells must be free, while the end cells may be free or already fence, so
            // that a door can adjoin one.
            bool ok = in_fence             ? c.has_flag(cell_fence)
                      : f.contains(cx, cz) ? c.kind() == cell_free
                                           : c.kind() == cell_free || c.has_flag(cell_fence);
            if (!ok) return refuse(msg::door_not_on_fence);
        }

    DynArray found;
    found.init(sizeof(Item*), 8, 0);
    collect_items_in_rect(found, t, 1);
    // The verdict is kept in result instead of being returned at once, because found has to be
    // freed first.
    int result = 0;
    for (int32_t k = 1; k <= found.count && !result; ++k) {
        Item* other;
        std::memcpy(&other, found.get(k), sizeof other);
        const ItemInfo* oi = other->info();
        if (other == ignore_item || !oi) continue;
        // On open ground fence posts are the only items allowed under the door and its ends. In a
        // standing fence another door is not allowed. Past those two rules, fence items must share
        // the door's style.
        if (!in_fence && oi->item_type != item_type_fence_post) result = msg::door_not_on_fence;
        else if (in_fence && oi->item_type == item_type_fence_door) result = msg::door_not_on_fence;
        else if (oi->item_class == item_class_fence && !same_style(oi->name, info.name)) result = msg::door_other_style;
    }
    found.free();
    return result ? refuse(result) : true;
}

// Decides on a stair at a tank wall. It needs tank cells under the stair and one cell to either
// side, a passable approach outside the tank, and free cells or wall footprint over its reach.
bool Zoo::can_place_tank_stair(const ItemInfo& info, int orientation, int x, int z, bool charge,
                               const Item* ignore_item) {
    const CellRect f = CellRect::sized(x, z, info.get_width(orientation), info.get_height(orientation));
    const bool across_x = orientation == 0 || orientation == 4;
    // Adds one cell at either side of the stair: at orientation 0 or 4, x 10..11 becomes x 9..12.
    const CellRect t = across_x ? CellRect{f.x1 - 1, f.z1, f.x2 + 1, f.z2} : CellRect{f.x1, f.z1 - 1, f.x2, f.z2 + 1};
    if (!on_map(*this, t)) return refuse(msg::door_off_map);
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    if (number == 6 && (step == 12 || step == 20)) {
        CellRect target{};
        // The target is grown by one cell because t already includes the extra cell at either side
        // of the stair.
        if (!park_view_side().tutorial_target(1, target) || !target.grown(1, 1).contains(t))
            return refuse(msg::tutorial);
    }

    if (charge && !cash_covers(*this, info.price)) return refuse(msg::door_no_cash);

    // The approach in front of the stair, and the stair's reach into the tank behind it.
    const int depth_ahead = item_constants.fdf_space + 2;
    auto ahead = [](const CellRect& r, int o, int n) {
        switch (o) {
        case 0: return CellRect{r.x1, r.z1 - n, r.x2, r.z1 - 1};
        case 2: return CellRect{r.x1 - n, r.z1, r.x1 - 1, r.z2};
        case 4: return CellRect{r.x1, r.z2 + 1, r.x2, r.z2 + n};
        default: return CellRect{r.x2 + 1, r.z1, r.x2 + n, r.z2};
        }
    };
    // Extends the footprint by three cells in one direction: at orientation 0, z 20..21 becomes z
    // 20..24. Also applied to the ignored stair, with its own orientation.
    auto reach = [](const CellRect& r, int o) {
        switch (o) {
        case 0: return CellRect{r.x1, r.z1, r.x2, r.z2 + 3};
        case 2: return CellRect{r.x1 - 3, r.z1, r.x2, r.z2};
        case 4: return CellRect{r.x1, r.z1 - 3, r.x2, r.z2};
        default: return CellRect{r.x1, r.z1, r.x2 + 3, r.z2};
        }
    };
    const CellRect approach = ahead(f, orientation, depth_ahead);
    if (!on_map(*this, approach)) return refuse(msg::door_space_off_map);

    auto border = [](const CellRect& r, int cx, int cz) {
        return cx == r.x1 || cx == r.x2 || cz == r.z1 || cz == r.z2;
    };
    uint16_t tank = 0;
    for (int cz = t.z1; cz <= t.z2; ++cz)
        for (int cx = t.x1; cx <= t.x2; ++cx) {
            // In a rectangle one or two cells thick every cell is border, so the test skips cells
            // only when t is at least three cells both ways.
            if (!border(t, cx, cz)) continue;
            uint16_t id = cell(cx, cz)->tank_id();
            if (!id) return refuse(msg::stair_not_on_tank);
            // The last id read is the one used in the animal lookup at the end.
            tank = id;
        }
    // Without an ignored item this is an empty rectangle, its first edges lying beyond its last.
    const CellRect ignored =
        ignore_item ? reach(ignore_item->footprint(), ignore_item->orientation) : CellRect{1, 1, 0, 0};
    for (int cz = approach.z1; cz <= approach.z2; ++cz)
        for (int cx = approach.x1; cx <= approach.x2; ++cx) {
            // Only the rim of the approach is tested, and cells within the reach of the ignored
            // stair are left out.
            if (!border(approach, cx, cz) || (ignore_item && ignored.contains(cx, cz))) continue;
            const ZooCell& c = *cell(cx, cz);
            if (c.tank_id()) return refuse(msg::stair_not_on_tank);
            if (!c.human_passable()) return refuse(msg::door_space);
            if (c.kind() == cell_blocked) return refuse(msg::occupied);
        }

    const CellRect covered = reach(f, orientation);
    // Clipped to the map because the three extra cells may lie beyond its edge; the earlier map
    // tests covered only t and the approach.
    for (int cz = std::max(covered.z1, 0); cz <= std::min(covered.z2, depth - 1); ++cz)
        for (int cx = std::max(covered.x1, 0); cx <= std::min(covered.x2, width - 1); ++cx) {
            const ZooCell& c = *cell(cx, cz);
            // Wall footprint is accepted under the reach, since the stair stands against the
            // tank's wall; cells held by the ignored stair are accepted too.
            if ((ignore_item && ignored.contains(cx, cz)) || c.has_flag(cell_wall_footprint)) continue;
            if (c.kind() != cell_free) return refuse(msg::occupied);
        }

    if (animals_in(*this, f, 0.0f, tank, 0)) return refuse(msg::occupied);
    return true;
}

namespace {

constexpr int human_visitor = 1;
constexpr int tutorial_keep_clear = 6;
constexpr int tutorial_keep_clear_step = 11;
// The two stretches tutorial 6 keeps free of staff at its step 11.
constexpr CellRect tutorial_clear_areas[] = {{148, 84, 195, 123}, {68, 64, 99, 99}};

// These types are tested against the animals' passable flag in can_place_human; the others need
// cells passable for humans.
bool walks_animal_ways(int human_type) {
    return human_type == 2 || human_type == 3 || human_type == 12 || human_type == 13;
}

// Inclusive on all sides, so a rectangle holds itself. A single cell is tested by passing it as a
// 1 × 1 rectangle.
bool holds(const CellRect& outer, const CellRect& inner) {
    return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.z1 >= outer.z1 && inner.z2 <= outer.z2;
}

} // namespace

// Tests each cell of the area for zone, ground, water and passability, then looks for visitors
// standing there. Cells inside standing_on skip the per-cell tests but not the visitor test.
bool Zoo::can_place_human(int human_type, CellRect area, const CellRect* standing_on) const {
    // An area with its edges reversed is refused like one off the map, since the loops below would
    // find nothing to object to in it.
    if (area.x1 < 0 || area.z1 < 0 || area.x2 >= width || area.z2 >= depth || area.x1 > area.x2 || area.z1 > area.z2)
        return refuse(msg::person_off_map);
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    if (number == tutorial_keep_clear && step == tutorial_keep_clear_step)
        for (const CellRect& kept : tutorial_clear_areas)
            if (holds(kept, area)) return refuse(msg::tutorial_here);
    for (int cz = area.z1; cz <= area.z2; ++cz)
        for (int cx = area.x1; cx <= area.x2; ++cx) {
            if (standing_on && holds(*standing_on, CellRect{cx, cz, cx, cz})) continue;
            const ZooCell& c = *cell(cx, cz);
            // Visitors may be put in the outside area, other people may not.
            if (human_type != human_visitor && (c.flags() & cell_outside_area)) return refuse(msg::person_off_map);
            if (c.kind() != 0 && c.kind() != 3) return refuse(msg::person_not_on_ground);
            // Presence of a water level is enough to refuse, however shallow the water.
            if (c.water_level() != zoo_no_water_level) return refuse(msg::person_in_water);
            const bool passable =
                walks_animal_ways(human_type) ? (c.flags() & cell_animal_passable) != 0 : c.human_passable();
            if (!passable) return refuse(msg::person_blocked);
        }
    // Visitors may be placed on top of one another; other people may not be placed on a visitor.
    if (human_type != human_visitor && visitor_stands_on(*this, area)) return refuse(msg::person_blocked);
    return true;
}
