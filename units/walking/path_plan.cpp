// Planning a unit's route: the grid search for animals and swimmers, and for people the way onto the road
// net, along it and off it again.
#include "units/unit.h"

#include "data/living/model_species_res.h"
#include "engine/error_reporter.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"
#include "world/routes/path_finder.h"
#include "world/routes/road_finder.h"

namespace {

constexpr int16_t koala_subspecies = 19;

// The finders' route entries are copied out through one buffer kept from plan to plan, so that planning does
// not allocate once the buffer has grown to the longest route; the finders grow it, it is freed at exit.
struct EntryBuffer {
    EntryBuffer() = default;
    ~EntryBuffer() { engine_free(entries); }
    // A copy would hold the same pointer, and both destructors would free it.
    EntryBuffer(const EntryBuffer&) = delete;
    EntryBuffer& operator=(const EntryBuffer&) = delete;

    // The finders get the addresses of both fields, so pointer and capacity change together;
    // setting one alone would misstate the room there is.
    RouteEntry* entries = nullptr;
    int16_t capacity = 0;
};
EntryBuffer entry_buffer;

// The entries of the last search, copied into a route.
class RetrievedEntries {
public:
    // False when the search left nothing to follow (the route is then left as it was).
    bool from_grid(UnitRoute& route) {
        return copy(path_finder.retrieve(&count, &length, &entry_buffer.entries, &entry_buffer.capacity), route);
    }
    bool from_roads(UnitRoute& route) {
        return copy(road_finder.retrieve(&count, &length, &entry_buffer.entries, &entry_buffer.capacity), route);
    }

private:
    // A null result leaves the route untouched, so callers that reuse a route clear it first. The
    // count is the index of the last entry, hence the + 1: a count of 3 copies four entries.
    bool copy(const RouteEntry* entries, UnitRoute& route) {
        if (!entries) return false;
        route.assign(entries, count + 1);
        return true;
    }

    int32_t count = 0;
    int32_t length = 0;
};

// Lifts a person's marks off the map for a plan and puts them back however the plan ends.
class LiftedMarks {
public:
    // The flag is read before the marks go, so the destructor puts back only what was there: an
    // unmarked person stays unmarked.
    explicit LiftedMarks(Unit& unit) : unit(unit), marked((unit.flags & Unit::flag_footprint_marked) != 0) {
        if (marked) unit.clear_occupancy();
    }
    // Runs on every return once the object is built, so the many exits of the land part of
    // plan_path need no code of their own for the marks.
    ~LiftedMarks() {
        if (marked) unit.set_cell(unit.cell_x, unit.cell_z);
    }
    LiftedMarks(const LiftedMarks&) = delete;
    LiftedMarks& operator=(const LiftedMarks&) = delete;

private:
    Unit& unit;
    bool marked;
};

// A cell the grid does not have counts as not outside.
bool outside_cell(const Zoo& zoo, int x, int z) {
    const ZooCell* c = grid_of(&zoo)->cell(x, z);
    return c && c->has_flag(cell_outside_area);
}

bool marked_kind(uint8_t kind) { return kind == cell_free_unit || kind == cell_walkable_unit; }

} // namespace

// With both ends on one side a visitor's search is held to that side. With one end on each, as
// when walking in from outside (from true, to false), the mode is 0, since either limit would cut
// off one end.
int32_t UnitWalk::base_path_mode(int16_t tx, int16_t tz) const {
    if (!unit.is_visitor()) return path_mode::inside_only;
    const Zoo* park = unit.zoo();
    const bool from = park && outside_cell(*park, unit.cell_x, unit.cell_z);
    const bool to = park && outside_cell(*park, tx, tz);
    if (from == to) return from ? path_mode::outside_only : path_mode::inside_only;
    return 0;
}

// Marine is tested first and wins over amphibious. A species without model info falls back to
// class_animal.
int32_t UnitWalk::animal_path_mode() const {
    if (unit.is_marine()) return path_mode::class_marine;
    if (unit.is_amphibious()) return path_mode::class_amphibious;
    const SpeciesModelInfo* info = model_species_res.get(unit.species_model());
    return info && info->first_flag ? path_mode::class_animal2 : path_mode::class_animal;
}

// A marine specialist changes class with diving, so the mode is asked anew for each plan and must
// not be kept.
int32_t UnitWalk::person_path_mode() const {
    if (unit.is_zoo_keeper()) return path_mode::class_animal;
    if (unit.is_marine_specialist()) return unit.is_diving() ? path_mode::class_amphibious : path_mode::class_animal;
    return path_mode::class_human;
}

// Goes column by column and reseats once for each column holding a cell whose kind is neither of
// the two unit kinds. A carried child is reseated in place of the unit. Cells off the grid are
// skipped.
void UnitWalk::reseat_koala_footprint() {
    Zoo* park = unit.zoo();
    if (!park || unit.subspecies() != koala_subspecies) return;
    for (int cx = unit.cell_x; cx < unit.cell_x + unit.size; ++cx) {
        bool unmarked = false;
        for (int cz = unit.cell_z; cz < unit.cell_z + unit.size; ++cz)
            if (const ZooCell* c = grid_of(park)->cell(cx, cz); c && !marked_kind(c->kind())) unmarked = true;
        if (!unmarked) continue;
        if (Unit* child = unit.carried_child()) child->reseat();
        else unit.reseat();
    }
}

// Returns 1 when the search succeeded, 2 when the route stops short or a strict search failed, -1
// when there is nothing to follow. Points run from the far end back: points[0] is the goal end and
// points[count] the start, which is why later legs are prepended.
int32_t UnitWalk::plan_path(int16_t tx, int16_t tz, bool strict, bool near, int16_t target_height) {
    route.clear();
    Zoo* park = unit.zoo();
    if (!park) return -1;

    if (tx == unit.cell_x && tz == unit.cell_z) {
        // The right cell is not enough in water: at another height the plan gives -1 with an empty
        // route.
        if (unit.in_water && target_height != static_cast<int16_t>(unit.height)) return -1;
        route.points.push_back(RouteWaypoint{unit.cell_x, unit.cell_z, 0});
        route.count = 0;
        route.current = 1;
        return 1;
    }

    const int32_t base = base_path_mode(tx, tz);
    const int32_t reach_cells = near ? unit.reach() : 0;
    const uint16_t side = static_cast<uint16_t>(unit.size);
    // Last cells of the footprint at the target: size 2 sent to x 10 covers 10 and 11.
    const int32_t last_x = tx + unit.size - 1, last_z = tz + unit.size - 1;

    if (unit.is_animal()) {
        path_finder.set_filter(side, side, base | animal_path_mode(), 0, static_cast<int16_t>(unit.cell_cage_id()),
                               nullptr);
        reseat_koala_footprint();
        const bool found =
            path_finder.find_path(*park, unit.cell_x, unit.cell_z, tx, tz, tx, tz, last_x, last_z,
                                  unit.is_free() ? 1 : 0, 1, unit_pfindmax, reach_cells, &unit.heading, &unit);
        // A failure adds one to the counter and a success takes one off while it is above 0. A
        // strict plan stops here with an empty route; otherwise the partial route is still fetched
        // and reported as 2.
        if (!found) {
            ++failed_searches;
            if (strict) return 2;
        } else if (failed_searches > 0) {
            --failed_searches;
        }
        RetrievedEntries entries;
        if (!entries.from_grid(route)) return -1;
        // Heights come first because split_legs interpolates them for the points it adds; curves
        // come last because they are built from the final points.
        if (unit.is_marine() || (unit.is_amphibious() && unit.in_water)) {
            if (target_height == order_no_height) set_swim_heights();
            else set_asked_heights(target_height);
            route.split_legs();
            build_route_curves();
        }
        return found ? 1 : 2;
    }

    // People in water are searched with the marine class, whatever person_path_mode would say, and
    // their long legs are not split.
    if (unit.is_human() && unit.in_water) {
        path_finder.set_filter(side, side, base | path_mode::class_marine, 0, static_cast<int16_t>(unit.cell_cage_id()),
                               nullptr);
        const bool found =
            path_finder.find_path(*park, unit.cell_x, unit.cell_z, tx, tz, tx, tz, last_x, last_z,
                                  unit.is_free() ? 1 : 0, 1, unit_pfindmax, reach_cells, &unit.heading, &unit);
        if (!found && strict) return 2;
        RetrievedEntries entries;
        if (!entries.from_grid(route)) return -1;
        if (target_height == order_no_height) set_wading_heights();
        else set_asked_heights(target_height);
        build_route_curves();
        return found ? 1 : 2;
    }

    // People on land.
    LiftedMarks lifted(unit);
    const int32_t movement = person_path_mode();
    const CellRect footprint = CellRect::sized(unit.cell_x, unit.cell_z, unit.size, unit.size);
    // Counts the footprint cells on road and keeps the first tile's position as anchor. A size 2
    // unit with three cells on road gets 3, less than 4, and still has to seek the road.
    int road_cells = 0;
    int16_t anchor_x = 0, anchor_z = 0;
    for (int cz = footprint.z1; cz <= footprint.z2; ++cz)
        for (int cx = footprint.x1; cx <= footprint.x2; ++cx) {
            const ZooCell* c = grid_of(park)->cell(cx, cz);
            const RoadTile* tile = c ? grid_of(park)->road_tiles.tile(c->road_tile_id()) : nullptr;
            if (!tile) continue;
            if (road_cells++ == 0) {
                anchor_x = tile->x;
                anchor_z = tile->z;
            }
        }

    // The start of the road leg: the unit's cell, or the first footprint wholly on road on the way to the
    // road anchor (partly on road) or to the target (off road).
    int16_t start_x = unit.cell_x, start_z = unit.cell_z;
    if (road_cells < unit.size * unit.size) {
        const int16_t to_x = road_cells ? anchor_x : tx, to_z = road_cells ? anchor_z : tz;
        path_finder.set_filter(side, side, base | movement, 0, static_cast<int16_t>(unit.cell_cage_id()),
                               road_goal_test);
        // The result is not tested: whatever place the search got to, points[0], becomes the start
        // of the road leg, and the is_road_rect test below decides whether it will do.
        path_finder.find_path(*park, unit.cell_x, unit.cell_z, to_x, to_z, to_x, to_z, to_x + unit.size - 1,
                              to_z + unit.size - 1, 0, 1, unit_pfindmax / 4, 0, &unit.heading, &unit);
        RetrievedEntries entries;
        if (!entries.from_grid(route)) return -1;
        start_x = route.points[0].x;
        start_z = route.points[0].z;
    }
    if (start_x == tx && start_z == tz) return 1;
    if (!grid_of(park)->is_road_rect(CellRect::sized(start_x, start_z, unit.size, unit.size)))
        return route.is_empty() ? -1 : 2;

    // This route is shared through unit_array and serves as scratch for both later legs, so
    // nothing in it may be relied on after the plan.
    UnitRoute& leg = unit_array.route_a;
    leg.clear();
    {
        RetrievedEntries entries;
        // The road net is used while retries is not above 0; after that, or with
        // movement_no_retry, the grid finder looks for a way with the road modes instead, without
        // being given the unit or its heading.
        if (retries <= 0 && !(movement_options & movement_no_retry)) {
            if (road_finder.find_path(*park, start_x, start_z, tx, tz, base)) entries.from_roads(leg);
        } else {
            path_finder.set_filter(side, side, base | path_mode::no_road_edge | path_mode::test_road, 1, 0, nullptr);
            path_finder.find_path(*park, start_x, start_z, tx, tz, tx, tz, last_x, last_z, 0, 1, unit_pfindmax, 0,
                                  nullptr, nullptr);
            entries.from_grid(leg);
        }
    }
    // The leg starts where the route so far ends, so it goes in front. An empty leg is no failure:
    // the last search then covers the whole way from the start.
    route.prepend(leg);
    if (!route.is_empty() && route.points[0].x == tx && route.points[0].z == tz) return 1;

    // The last leg, off the road.
    const int16_t from_x = route.is_empty() ? start_x : route.points[0].x;
    const int16_t from_z = route.is_empty() ? start_z : route.points[0].z;
    // The filter is set again because the road leg may have left its own modes in the finder.
    path_finder.set_filter(side, side, base | movement, 0, static_cast<int16_t>(unit.cell_cage_id()), nullptr);
    const bool found = path_finder.find_path(*park, from_x, from_z, tx, tz, tx, tz, last_x, last_z, 0, 1,
                                             unit_pfindmax * 8, reach_cells, &unit.heading, &unit);
    // A strict plan keeps the way found up to here, so the unit can still go as far as the road
    // took it.
    if (!found && strict) return route.is_empty() ? -1 : 2;
    // Without this, a last leg that could not be fetched would put the road leg into the route a
    // second time.
    leg.clear();
    {
        RetrievedEntries entries;
        entries.from_grid(leg);
    }
    route.prepend(leg);
    if (route.is_empty()) return -1;
    return found ? 1 : 2;
}
