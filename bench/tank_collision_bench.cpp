// A tank's share of a tick: 60 animals swimming in one 40 × 40-cell tank, each stepping forward and
// testing the step (the cells and tank mates under its box, the units ahead, its pitch in the water
// column), turning away when blocked; and the same animals stepping with the tests off.
#include "data/living/model_species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "units/unit_array.h"
#include "world/animal_side.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int park_side = 64;
constexpr int tank_first = 12, tank_last = 51;
constexpr int swimmer_count = 60;
constexpr float step_length = 6.0f;
constexpr float ground = -200.0f;

class TankSwimmer : public Unit {
public:
    TankSwimmer() : Unit(species_class(9)) {}
    // Has to match the record that TankPark creates and marks as marine, which is record 1.
    uint16_t species_model() const override { return 1; }
};

// The swimmers as the tank's animals.
struct TankAnimals : AnimalSide {
    UAnimal* animal(uint16_t id) override {
        Unit* u = unit_array.get(id);
        return u && u->is_animal() ? reinterpret_cast<UAnimal*>(u) : nullptr;
    }
    // The body is the unit itself, passed out as its base class. An id without a unit, or a unit
    // that is no animal, gives null.
    UnitBody* animal_body(uint16_t id) override {
        Unit* u = unit_array.get(id);
        return u && u->is_animal() ? u : nullptr;
    }
};

struct TankPark {
    // The grid belongs to zoo_list and the member is only a reference to it, so it is good until
    // the destructor clears the list.
    TankPark() : zoo(*grid_of(zoo_list.add("TANKBENCH", 1, park_side, park_side))) {
        install_unit_side(&answers);
        install_animal_side(&animals);
        model_species_res.init_records(1);
        model_species_res.get(1)->marine = 1;
        const uint16_t level = static_cast<uint16_t>(ZooGrid::height_to_level(ground));
        // Corners outnumber cells by one each way: 64 cells have corners 0 to 64, hence the
        // inclusive bound.
        for (int x = 0; x <= park_side; ++x)
            for (int z = 0; z <= park_side; ++z) zoo.corner(x, z)->height = ground;
        Tank* tank = zoo.tanks.create(zoo.zoo_id);
        tank->x1 = tank->z1 = tank_first;
        tank->x2 = tank->z2 = tank_last;
        for (int x = tank_first; x <= tank_last; ++x)
            for (int z = tank_first; z <= tank_last; ++z) {
                ZooCell* c = zoo.cell(x, z);
                c->set_ground_level(level);
                c->set_water_level(static_cast<uint16_t>(ZooGrid::height_to_level(0)));
                c->set_water_kind(water_pool);
                c->set_tank_id(tank->id);
            }
        // The fixed seed gives the runs with and without tests the same starting places, depths
        // and headings.
        misc.set_seed(4321);
        for (int k = 0; k < swimmer_count; ++k) {
            auto* u = new TankSwimmer;
            unit_array.add(u);
            u->serial = ++unit_array.serial;
            // The span is 51 - 12 - 2 = 37, so draws of 0 to 36 put a swimmer in cells 13 to 49,
            // clear of the tank's outer ring and inside the bounds that step() keeps.
            const int span = tank_last - tank_first - 2;
            u->place(zoo.zoo_id, tank_first + 1 + static_cast<int>(misc.random(span)),
                     tank_first + 1 + static_cast<int>(misc.random(span)), 1, 0);
            u->clear_occupancy();
            u->in_water = 1;
            // Depths run from -20 down to -179, between the surface at 0 and the ground at -200.
            u->height = -20.0f - static_cast<float>(misc.random(160));
            u->heading.set_heading(static_cast<uint8_t>(misc.random(256)));
            u->collision_box.set_extents(24, 10, 8);
            // The id is read after unit_array.add. The same 16-bit id goes into the zoo's unit
            // list, its animal list and the tank.
            const auto id = static_cast<uint16_t>(u->id);
            zoo.list(list_units).add(&id);
            zoo.list(list_animals).add(&id);
            tank->add_animal(id);
            swimmers[k] = u;
        }
    }
    // Both installed sides are members of this object, so the global pointers to them are reset
    // here, before the members are destroyed.
    ~TankPark() {
        unit_array.clear();
        zoo_list.clear();
        model_species_res.deinit();
        install_animal_side(nullptr);
        install_unit_side(nullptr);
    }

    // One step of every swimmer; a step the tests refuse (or that leaves the tank) turns it instead.
    void step(bool tests) {
        // World units are 32 to a cell: low is 13 * 32 = 416 and high is 51 * 32 = 1632. This
        // bound holds with the tests off too, so both runs keep their swimmers in the tank.
        const float low = (tank_first + 1) * 32.0f, high = tank_last * 32.0f;
        for (TankSwimmer* u : swimmers) {
            Vec3 front, copy, side, up;
            u->heading.get_frame(front, copy, side, up);
            const Vec3 axes[3] = {front, side, up};
            // The box axes follow the heading, which a refused step changes, so they are set
            // afresh before the tests use the box.
            u->collision_box.set_axes(axes);
            // In this vector y carries the map's z and z carries the height. The height stays as
            // it was, so swimmers move only across the map.
            const Vec3 next{u->x + front.x * step_length, u->z + front.y * step_length, u->height};
            bool free = next.x > low && next.x < high && next.y > low && next.y < high;
            if (free && tests) {
                // The collision test is asked only when the position test answers 1, so a step
                // refused by the first costs less.
                free = u->check_position(next.x, next.y, next.z, u->heading) == 1 &&
                       !u->check_unit_collision(next, u->heading, 0);
                // The pitch is limited and stored back even when the step has just been refused;
                // only a step out of bounds skips it.
                float pitch = u->heading.pitch;
                u->limit_pitch(next, pitch, 0.0f, ground);
                u->heading.pitch = pitch;
            }
            if (!free) {
                // Adds 96 to 159 to the heading, and the cast wraps it at 256: heading 200 with a
                // draw of 10 gives 306, stored as 50.
                u->heading.set_heading(static_cast<uint8_t>(u->heading.get_heading() + 96 + misc.random(64)));
                continue;
            }
            u->moved_distance = step_length;
            u->x = next.x;
            u->z = next.y;
            // Truncation finds the right cell because positions inside the bounds are positive. At
            // 6 units a step a 32-unit cell takes several steps to cross, so set_cell is skipped
            // on most of them.
            const int cx = static_cast<int>(u->x / 32), cz = static_cast<int>(u->z / 32);
            if (cx != u->cell_x || cz != u->cell_z) u->set_cell(cx, cz);
        }
    }

    UnitAnswers answers;
    TankAnimals animals;
    ZooGrid& zoo;
    TankSwimmer* swimmers[swimmer_count] = {};
};

void swim(benchmark::State& state, bool tests) {
    TankPark park;
    world_frame_game_ms = 33;
    for (auto _ : state) park.step(tests);
    world_frame_game_ms = 0;
    state.SetItemsProcessed(state.iterations() * swimmer_count);
}

void tank_tick_with_collision_tests(benchmark::State& state) { swim(state, true); }
void tank_tick_without_collision_tests(benchmark::State& state) { swim(state, false); }
BENCHMARK(tank_tick_with_collision_tests)->Unit(benchmark::kMicrosecond);
BENCHMARK(tank_tick_without_collision_tests)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
