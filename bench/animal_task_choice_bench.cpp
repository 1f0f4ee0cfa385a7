// The animals' task choice: 300 idle animals, each choosing from a twelve-entry list whose two highest
// bands refuse by their conditions and whose third offers two entries; against the same choice evaluating
// every entry's frequency and test without skipping the bands below the best (the cost the skip saves).
#include "animals/animal.h"
#include "app/folder_installs.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times two ways of picking a task for a herd that shares one priority list. ChoicePark builds the
// park, the list and the animals in global registries and its destructor clears them, so two alive
// at once would wipe each other's data. The first benchmark calls select_task on each animal; the
// second reads the same parsed list back from task_res and scans it by hand. Both reset an
// animal's task and history before each choice and feed a sum to DoNotOptimize, so the compiler
// cannot drop the work.
constexpr int choice_animal_count = 300;

// The conditions of bands 6 and 5 must stay out of reach of the levels ChoicePark hands out, or
// the best band is no longer 4. In band 4, at sleepy_level 40, the look-around expression gives 20
// + 40 / 4 = 30 against the constant 40 of the walk.
const char* const choice_list_text = "task_code UNIT_TASK_ANIMAL_SLEEP\npriority 6\nfrequency 50\n"
                                     "condition sleepy_level > 90\ncategory INACTIVE\n"
                                     "task_code UNIT_TASK_ANIMAL_EAT\npriority 6\nfrequency hungry_level\n"
                                     "condition hungry_level > 90\n"
                                     "task_code UNIT_TASK_ANIMAL_DRINK\npriority 5\nfrequency thirsty_level\n"
                                     "condition thirsty_level > 90\n"
                                     "task_code UNIT_TASK_ANIMAL_SIT\npriority 5\nfrequency 10\n"
                                     "condition stamina < 10\n"
                                     "task_code UNIT_TASK_ANIMAL_WALK_AROUND\npriority 4\nfrequency 40\n"
                                     "category ACTIVE\n"
                                     "task_code UNIT_TASK_ANIMAL_IDLE_STAND_LOOK_AROUND\npriority 4\n"
                                     "frequency 20 + sleepy_level / 4\n"
                                     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 3\nfrequency 10\n"
                                     "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 3\nfrequency sleepy_level\n"
                                     "task_code UNIT_TASK_ANIMAL_CLEAN\npriority 2\nfrequency 10\n"
                                     "task_code UNIT_TASK_ANIMAL_ROLL\npriority 2\nfrequency 5\ncategory PLAYFUL\n"
                                     "task_code UNIT_TASK_ANIMAL_BREATHE_HEAVILY\npriority 1\nfrequency 5\n"
                                     "condition stamina < 50\n"
                                     "task_code UNIT_TASK_ANIMAL_RUN_AROUND\npriority 1\nfrequency 5\n"
                                     "category ACTIVE&PLAYFUL\n";

struct ChoicePark {
    ChoicePark() : zoo(*grid_of(zoo_list.add("BENCH", 1, 64, 64))) {
        build_task_catalogue();
        install_folders();
        // The fixed seed comes before the draws below, so every ChoicePark gives its animals the
        // same traits and both benchmarks choose for the same herd.
        misc.set_seed(99);
        species_res.subspecies.reset(1);
        species_res.get_subspecies(1)->species = 5;
        model_species_res.init_records(1);
        SpeciesModelInfo& m = *model_species_res.get(1);
        m.subspecies = 1;
        m.gender = 'M';
        m.variant = 'A';
        m.sizes[0] = m.sizes[1] = m.sizes[2] = 1;
        AnimalTaskList list;
        std::string text;
        // The literal has bare line feeds; the parser is given CR LF line ends, so "priority 6"
        // and its line end grow from 11 bytes to 12.
        for (const char* c = choice_list_text; *c; ++c) {
            if (*c == '\n') text += '\r';
            text += *c;
        }
        TaskRes::parse_animal_list(list, reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint32_t>(text.size()));
        // The owner is the same number as the subspecies set on the model and on each animal
        // below.
        list.owner = 1;
        task_res.animal_lists.push_back(std::move(list));
        for (int k = 0; k < choice_animal_count; ++k) {
            auto* a = new UAnimal(species_class(5));
            unit_array.add(a);
            a->serial = ++unit_array.serial;
            a->block.subspecies = 1;
            a->block.model = 1;
            a->block.gender = 'M';
            a->block.health = 1;
            a->block.activeness = static_cast<uint8_t>(misc.random(101));
            a->block.playfulness = static_cast<uint8_t>(misc.random(101));
            // Levels drawn with random(80) stay under the 90 the top conditions ask for, and the
            // 20 added to stamina keeps it above 10. Stamina still falls on both sides of the 50
            // tested in band 1: a draw of 29 gives 49 and passes, a draw of 30 does not.
            a->block.sleepy_level = static_cast<float>(misc.random(80));
            a->block.hungry_level = static_cast<float>(misc.random(80));
            a->block.thirsty_level = static_cast<float>(misc.random(80));
            a->block.stamina = 20.0f + static_cast<float>(misc.random(80));
            a->place(zoo.zoo_id, static_cast<int>(misc.random(64)), static_cast<int>(misc.random(64)), 1, 0);
            animals.push_back(a);
        }
    }
    // Units go before the park and the resources they were built on, and the folders are
    // uninstalled before the catalogue is cleared, the reverse of the constructor's order.
    ~ChoicePark() {
        unit_array.clear();
        zoo_list.clear();
        task_res.clear();
        model_species_res.deinit();
        species_res.deinit();
        uninstall_folders();
        clear_task_catalogue();
    }

    ZooGrid& zoo;
    std::vector<UAnimal*> animals;
};

// The choice as the animals make it.
void choice_with_priority_skip(benchmark::State& state) {
    ChoicePark park;
    uint32_t frame = 0;
    for (auto _ : state) {
        app_frame_counter = ++frame;
        uint32_t sum = 0;
        for (UAnimal* a : park.animals) {
            // Without this reset the choice would start from the task and history left by the
            // previous iteration.
            a->task = TaskRecord();
            a->history_count = 0;
            a->select_task();
            sum += a->task.task;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * choice_animal_count);
}

// Every entry's frequency and test, whatever its band; the best band then draws as before.
void choice_evaluating_every_entry(benchmark::State& state) {
    ChoicePark park;
    const AnimalTaskList& list = task_res.animal_lists.front();
    uint32_t frame = 0;
    for (auto _ : state) {
        app_frame_counter = ++frame;
        uint32_t sum = 0;
        for (UAnimal* a : park.animals) {
            a->task = TaskRecord();
            a->history_count = 0;
            // Lower than any priority in the list, so the first entry that can start always takes
            // over as best.
            int best = -1000;
            double total = 0;
            for (const AnimalTaskEntry& e : list.entries) {
                const double w = e.frequency_for(*a);
                // Written as a negated comparison so that a NaN weight is refused along with zero
                // and negative ones. The start test runs only for entries with a positive weight.
                if (!(w > 0) || !a->can_start_entry(e)) continue;
                // A higher band throws away the weight gathered so far, and the next line then
                // adds the entry's own. With weights 40 and 30 in band 4, total goes to 40, then
                // 70, and the lower bands add nothing.
                if (e.priority > best) best = e.priority, total = 0;
                if (e.priority == best) total += w;
            }
            const double r = misc.random_float(0.0f, static_cast<float>(total));
            // The first entry of the best band ends the loop, and the drawn number goes into the
            // sum so that the draw is paid for too. If nothing could start, best is still -1000
            // and no entry matches.
            for (const AnimalTaskEntry& e : list.entries) {
                if (e.priority != best) continue;
                sum += e.task + static_cast<uint32_t>(r);
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * choice_animal_count);
}

BENCHMARK(choice_with_priority_skip)->Unit(benchmark::kMicrosecond);
BENCHMARK(choice_evaluating_every_entry)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
