// The units' share of a zoo tick: 2,000 units (visitors and animals) spread over a 128 × 128 park whose
// response rules pair units standing within two cells of each other, ticked with the response scan and
// with the scan switched off.
#include "data/living/respond_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/script/math_expression.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int park_side = 128;
constexpr int unit_count = 2000;
constexpr uint32_t greet_task = 5;

class BenchUnit : public Unit {
public:
    explicit BenchUnit(UnitClass cls) : Unit(cls) {}
    // An animal answers subspecies 1 and human type 0, a visitor the reverse. These pairs are the
    // keys of the two rule lists that Park adds, so a change here needs the same change there.
    uint16_t subspecies() const override { return is_animal() ? 1 : 0; }
    uint16_t human_type() const override { return is_visitor() ? 1 : 0; }
    // A pair that reacted goes back to doing nothing in its next task step.
    void select_task() override {
        if (task.task) end_task(0);
    }
};

RespondList rules_for(uint16_t subspecies, uint16_t human_type) {
    RespondList list;
    list.subspecies = subspecies;
    list.human_type = human_type;
    RespondGroup group;
    group.event = go_event_unit_process;
    RespondRule rule;
    rule.distance = 2;
    // The condition is the constant 1, so it holds for whichever pair is asked and leaves the
    // choice to the rule's other fields.
    rule.condition = create_condition(ExpressionProvider::unit_pair, "1");
    rule.this_task = greet_task;
    rule.other_task = greet_task;
    rule.frequency = 1;
    // The rule is moved into its group and the group into the list, so neither local may be used
    // afterwards.
    group.rules.push_back(std::move(rule));
    list.groups.push_back(std::move(group));
    return list;
}

struct Park {
    Park() : zoo(*zoo_list.add("BENCH", 1, park_side, park_side)) {
        install_unit_side(&answers);
        respond_res.lists.push_back(rules_for(1, 0));
        respond_res.lists.push_back(rules_for(0, 1));
        // Seeded before the units are placed, so both benchmarks start from the same layout.
        misc.set_seed(12345);
        for (int k = 0; k < unit_count; ++k) {
            // Odd k makes a visitor and even k an animal, 1,000 of each.
            auto* u = new BenchUnit(k % 2 ? UnitClass::visitor : species_class(49));
            unit_array.add(u);
            u->serial = ++unit_array.serial;
            u->place(zoo.zoo_id, misc.random(park_side), misc.random(park_side), 1, 0);
            const auto id = static_cast<uint16_t>(u->id);
            zoo.list(list_units).add(&id);
            // Each unit is in the list of all units and in exactly one of the two lists by class.
            zoo.list(u->is_animal() ? list_animals : list_visitors).add(&id);
        }
    }
    // Units go before the zoo they stand in, and the unit side is uninstalled last because it
    // points at a member of this object.
    ~Park() {
        unit_array.clear();
        respond_res.lists.clear();
        zoo_list.clear();
        install_unit_side(nullptr);
    }

    UnitAnswers answers;
    Zoo& zoo;
};

void tick_units(benchmark::State& state, bool scan) {
    Park park;
    // The flag is global, so it is set for this run alone and put back to 0 after the loop.
    unit_control_flags = scan ? 0 : unit_control_no_scan;
    world_frame_game_ms = 33;
    for (auto _ : state) {
        // The frame counter moves on before each pass, so every iteration counts as a new frame.
        ++app_frame_counter;
        park.zoo.process();
    }
    unit_control_flags = 0;
    state.SetItemsProcessed(state.iterations() * unit_count);
}

void zoo_tick_with_scan(benchmark::State& state) { tick_units(state, true); }
void zoo_tick_without_scan(benchmark::State& state) { tick_units(state, false); }
BENCHMARK(zoo_tick_with_scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(zoo_tick_without_scan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
