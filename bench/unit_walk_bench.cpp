// Walking on a 256 × 256 park: 1,000 units walking random routes (land animals in sixteen cages, swimmers in
// four tanks, people on a grid of roads), ticked together; and a person's plan along the roads against a
// bare road-finder query between the same cells.
#include "data/living/model_species_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"
#include "world/routes/road_finder.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

constexpr int park_side = 256;
constexpr int block = 64;       // a cage or a tank inside each block, roads along the blocks' edges
constexpr int road_offset = 60; // the road strip of a block: its last four cells
constexpr int land_count = 600, swimmer_count = 200, person_count = 200;
constexpr uint16_t marine_row = 1;

class WalkingUnit : public Unit {
public:
    WalkingUnit(UnitClass cls, bool marine) : Unit(cls), marine(marine) {}
    uint16_t species_model() const override { return marine ? marine_row : 0; }
    bool marine;
};

// True in the last four cells of a block along either axis: (62, 10) is road because 62 >= 60,
// while (59, 59) is not.
bool on_road(int x, int z) { return x % block >= road_offset || z % block >= road_offset; }

struct WalkPark {
    WalkPark() : zoo(*zoo_list.add("WALK", 1, park_side, park_side)) {
        install_unit_side(&answers);
        path_finder.init();
        // These unit constants are globals set by hand for the benchmark; the destructor clears
        // them again.
        unit_walkmult = 48.0f;
        unit_turnspee = 256.0f;
        unit_pfindmax = 8000;
        model_species_res.init_records(1);
        model_species_res.get(marine_row)->marine = 1;
        misc.set_seed(4242);
        for (int x = 0; x < park_side; ++x)
            for (int z = 0; z < park_side; ++z) {
                ZooCell* c = zoo.cell(x, z);
                c->set_flag(cell_animal_passable, true);
                c->set_human_passable(true);
            }
        // Roads are laid in steps of four cells. Since 60 is a multiple of 4, the four-cell strip
        // of a block is exactly one step wide.
        for (int x = 0; x < park_side; x += 4)
            for (int z = 0; z < park_side; z += 4)
                if (on_road(x, z)) zoo.set_road(x, z, 1);
        for (int bx = 0; bx < park_side / block; ++bx)
            for (int bz = 0; bz < park_side / block; ++bz) {
                const bool water = bx == bz; // the blocks on the diagonal hold tanks
                // In block 0 the area runs from 2 to 57 inclusive, 56 cells a side, and in block 1
                // from 66 to 121. Two free cells are left between an area and the road strip that
                // starts at 60.
                const int x1 = bx * block + 2, z1 = bz * block + 2, x2 = x1 + road_offset - 5,
                          z2 = z1 + road_offset - 5;
                // Tank blocks get a cage as well, so a swimmer's cells carry both a cage id and a
                // tank id.
                Cage* cage = zoo.cages.create(zoo.zoo_id);
                Tank* tank = water ? Tank::create(zoo.zoo_id) : nullptr;
                if (tank) tank->kind = tank_terrain_low;
                for (int x = x1; x <= x2; ++x)
                    for (int z = z1; z <= z2; ++z) {
                        ZooCell* c = zoo.cell(x, z);
                        c->set_cage_id(cage->id);
                        if (!tank) continue;
                        c->set_tank_id(tank->id);
                        c->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(-100)));
                        c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0)));
                        c->set_water_kind(water_pool);
                    }
                // The two lists below hold indices into areas, not pointers, so they stay valid
                // while the vector grows.
                areas.push_back({x1, z1, x2, z2});
                if (tank) tank_areas.push_back(areas.size() - 1);
                else cage_areas.push_back(areas.size() - 1);
            }
        // Of the 4,096 cells in a block 60 * 60 are off the road, which leaves 496 road cells a
        // block and 7,936 in the park.
        for (int x = 0; x < park_side; ++x)
            for (int z = 0; z < park_side; ++z)
                if (on_road(x, z)) road_cells.emplace_back(x, z);
        // Twelve cages share 600 land animals and four tanks share 200 swimmers, so each area
        // holds 50. Both kinds use the same class and differ only in the marine flag.
        for (int k = 0; k < land_count; ++k) add(species_class(49), cage_areas[k % cage_areas.size()], false);
        for (int k = 0; k < swimmer_count; ++k) add(species_class(49), tank_areas[k % tank_areas.size()], true);
        // People are added last, and road_plans relies on this when it takes the last walker as
        // its person. An area of -1 stands for the roads.
        for (int k = 0; k < person_count; ++k) add(UnitClass::visitor, -1, false);
    }
    // The units are cleared before the zoo and the finder they walk with, and the unit side, a
    // member of this object, is uninstalled last.
    ~WalkPark() {
        unit_array.clear();
        zoo_list.clear();
        model_species_res.deinit();
        path_finder.deinit();
        clear_unit_constants();
        install_unit_side(nullptr);
    }

    struct Area {
        int x1, z1, x2, z2;
    };

    // A random free cell of the unit's area (a road cell for people).
    std::pair<int, int> destination(int area) {
        if (area < 0) return road_cells[misc.random(static_cast<uint32_t>(road_cells.size()))];
        const Area& a = areas[static_cast<size_t>(area)];
        // Both ends belong to the area, hence the + 1: 57 - 2 + 1 = 56 choices give cells 2 to 57.
        // The braces also fix the order of the draws, x before z, which keeps a seeded run
        // repeatable.
        return {a.x1 + static_cast<int>(misc.random(static_cast<uint32_t>(a.x2 - a.x1 + 1))),
                a.z1 + static_cast<int>(misc.random(static_cast<uint32_t>(a.z2 - a.z1 + 1)))};
    }

    // Takes the indices from the area lists. The literal -1 matches the int overload exactly, so
    // people go straight to the one below.
    void add(UnitClass cls, size_t area, bool marine) { add(cls, static_cast<int>(area), marine); }
    void add(UnitClass cls, int area, bool marine) {
        auto* u = new WalkingUnit(cls, marine);
        unit_array.add(u);
        u->serial = ++unit_array.serial;
        auto [x, z] = destination(area);
        u->place(zoo.zoo_id, x, z, 1, 0);
        u->collision_box.set_extents(8, 6, 4);
        if (marine) {
            u->clear_occupancy();
            u->in_water = 1;
            // Halfway between the water surface at 0 and the tank's ground at -100.
            u->height = -50;
            if (Tank* t = u->get_tank(-1, -1)) t->add_animal(static_cast<uint16_t>(u->id));
        }
        walkers.push_back({u, area});
    }

    // One tick of every walker: a step of its walk, a new destination once it has answered.
    int64_t tick() {
        int64_t plans = 0;
        app_game_time_ms += world_frame_game_ms;
        for (Walker& w : walkers) {
            Unit& u = *w.unit;
            // The route and the action kind are read before step_action, which can change both. A
            // route that was empty before the call and is filled after it counts as one plan.
            const bool planning = u.walk.route.is_empty();
            const uint16_t kind = u.action.kind;
            const int r = u.step_action();
            plans += planning && !u.walk.route.is_empty();
            const bool inside =
                kind == action_kind::turn_left || kind == action_kind::turn_right || kind == action_kind::wait;
            // An answer of 0 means the walk is still going on, so the unit keeps its destination.
            if (r == 0) continue;
            // When a turn or a wait ends with 1 while goals remain, the walk is sent on to the
            // action's own cell. Without this case the unit would drop its remaining goals for a
            // random destination after such a step.
            if (r == 1 && inside && u.walk.goal_count > 0) {
                u.walk.move_to(u.action.x, u.action.z, 0, -999);
                continue;
            }
            auto [x, z] = destination(w.area);
            u.walk.move_to(x, z, 1, -999);
        }
        return plans;
    }

    // The unit is borrowed from unit_array; area is an index into areas, or -1 for a person on the
    // roads.
    struct Walker {
        Unit* unit;
        int area;
    };

    UnitAnswers answers;
    Zoo& zoo;
    std::vector<Area> areas;
    std::vector<size_t> cage_areas, tank_areas;
    std::vector<std::pair<int, int>> road_cells;
    std::vector<Walker> walkers;
};

void walking_units_tick(benchmark::State& state) {
    WalkPark park;
    world_frame_game_ms = 33;
    // The frame time has to be set before these ticks, since each adds it to the game clock: 30 *
    // 33 = 990 ms pass before timing starts. Plans made here are left out of the count.
    for (int k = 0; k < 30; ++k) park.tick(); // every unit under way
    int64_t plans = 0;
    for (auto _ : state) plans += park.tick();
    state.counters["plans/s"] = benchmark::Counter(static_cast<double>(plans), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * (land_count + swimmer_count + person_count));
    world_frame_game_ms = 0;
}
BENCHMARK(walking_units_tick)->Unit(benchmark::kMillisecond);

// A person's plan between two road cells, and the road finder's own query between the same cells.
void road_plans(benchmark::State& state, bool whole_plan) {
    WalkPark park;
    Unit& person = *park.walkers.back().unit;
    // One buffer serves all queries: retrieve gets the addresses of the pointer and its capacity,
    // and the buffer is freed once after the loop. It stays null when whole plans are measured.
    RouteEntry* entries = nullptr;
    int16_t capacity = 0;
    // Seeded again after the park is built, so both benchmarks begin with the same draws of cells.
    // The draws are inside the timed loop and add to both figures.
    misc.set_seed(99);
    for (auto _ : state) {
        auto [fx, fz] = park.destination(-1);
        auto [tx, tz] = park.destination(-1);
        if (whole_plan) {
            // The person is put on the start cell first, because plan_path is given only the
            // target.
            person.set_cell_position(fx, fz);
            benchmark::DoNotOptimize(
                person.walk.plan_path(static_cast<int16_t>(tx), static_cast<int16_t>(tz), false, false, -999));
        } else {
            int32_t count = 0, length = 0;
            // The route is fetched only after a successful search; otherwise count stays 0.
            if (road_finder.find_path(park.zoo, fx, fz, tx, tz, path_mode::inside_only))
                road_finder.retrieve(&count, &length, &entries, &capacity);
            benchmark::DoNotOptimize(count);
        }
    }
    engine_free(entries);
    state.SetItemsProcessed(state.iterations());
}
void person_road_plan(benchmark::State& state) { road_plans(state, true); }
void bare_road_query(benchmark::State& state) { road_plans(state, false); }
BENCHMARK(person_road_plan)->Unit(benchmark::kMicrosecond);
BENCHMARK(bare_road_query)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
