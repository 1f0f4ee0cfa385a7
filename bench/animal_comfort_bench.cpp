// The animals' comfort and hourly step: 300 animals of three subspecies in 20 enclosures of a 128 × 128
// park, asked for their comfort with nothing dirty (the cached total) and with every component to
// recompute; and one hourly step of them all while a third carry a contagious disease.
#include "animals/animal.h"
#include "app/folder_installs.h"
#include "data/living/disease_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int park_side = 128;
// 20 enclosures of 15 make the 300 animals.
constexpr int cage_count = 20, cage_side = 20, per_cage = 15;
constexpr int subspecies_count = 3;

// Builds the whole park in global tables and empties them again in its destructor. Google
// Benchmark may call a benchmark function several times while it settles the iteration count, and
// each call makes a new park, so nothing may be left over from the last one.
struct AnimalPark {
    AnimalPark() : zoo(*grid_of(zoo_list.add("BENCH", 1, park_side, park_side))) {
        install_folders();
        // A fixed seed keeps the animals' random places the same from run to run of one build.
        misc.set_seed(4242);
        species_res.subspecies.reset(subspecies_count);
        species_res.relations.assign(subspecies_count * subspecies_count, relation_ok);
        model_species_res.init_records(subspecies_count);
        for (int s = 1; s <= subspecies_count; ++s) {
            SubspeciesInfo& info = *species_res.get_subspecies(s);
            info.species = 5;
            info.best_space = 30;
            info.best_companion = 4;
            info.shyness = 40;
            info.liked_terrains[0] = {1, 0.5f};
            info.liked_terrains[1] = {2, 0.5f};
            info.liked_terrain_count = 2;
            for (int k = 0; k < 4; ++k) info.liked_items[k] = {static_cast<uint16_t>((10 + k) * 2), 25.0f, 50.0f};
            info.liked_item_count = 4;
            SpeciesModelInfo& m = *model_species_res.get(s);
            m.subspecies = static_cast<int16_t>(s);
            m.gender = 'M';
            m.variant = 'A';
            m.sizes[0] = m.sizes[1] = m.sizes[2] = 1;
        }
        // One entry of the nine changes. Entry 3, the same pair the other way round, stays
        // relation_ok, so the dislike is one-sided.
        species_res.relations[1] = relation_dont_like;
        disease_res.table.reset(1);
        Disease& flu = *disease_res.table.get(1);
        flu.index = 1;
        std::strcpy(flu.name, "FLU");
        flu.flags = disease_contagious;
        flu.subspecies = {1, 2, 3};
        // The list holds addresses so that the loop writes to the global weights themselves and
        // not to copies.
        for (float* w : {&uanimal_comforta, &uanimal_comfortb, &uanimal_comfortc, &uanimal_comfortd, &uanimal_comforte,
                         &uanimal_comfortf, &uanimal_comfortg, &uanimal_comforth})
            *w = 1.0f;
        uanimal_cfcpwei1 = uanimal_cfcpwei2 = uanimal_cfcpwei3 = 1.0f;
        uanimal_cdisdist = 5.0f;
        uanimal_cdissifa = 10.0f;

        for (int c = 0; c < cage_count; ++c) {
            // Five enclosures to a row with 4 free cells between them: c = 7 starts at x 48, z 24.
            // The last, c = 19, ends at x 115, z 91, inside the 128 cells.
            const int x1 = (c % 5) * (cage_side + 4), z1 = (c / 5) * (cage_side + 4);
            Cage* cage = zoo.cages.create(zoo.zoo_id);
            cage->x1 = static_cast<int16_t>(x1);
            cage->z1 = static_cast<int16_t>(z1);
            cage->x2 = static_cast<int16_t>(x1 + cage_side - 1);
            cage->z2 = static_cast<int16_t>(z1 + cage_side - 1);
            cage->cell_count = cage_side * cage_side;
            for (int x = x1; x <= cage->x2; ++x)
                for (int z = z1; z <= cage->z2; ++z) zoo.cell(x, z)->set_cage_id(cage->id);
            for (int k = 0; k < per_cage; ++k) {
                auto* a = new UAnimal(species_class(5));
                unit_array.add(a);
                a->serial = ++unit_array.serial;
                // Subspecies go round 1, 2, 3, five animals of each to an enclosure.
                const int s = 1 + (k % subspecies_count);
                a->block.subspecies = static_cast<int16_t>(s);
                a->block.model = static_cast<int16_t>(s);
                a->block.gender = 'M';
                a->block.health = 1;
                // The same k % 3 chose the subspecies, so the carriers are exactly the animals of
                // subspecies 1: five in each enclosure, 100 in all.
                if (k % 3 == 0) a->block.disease = 1, a->block.health = 3;
                a->place(zoo.zoo_id, x1 + static_cast<int>(misc.random(cage_side)),
                         z1 + static_cast<int>(misc.random(cage_side)), 1, 0);
                const auto id = static_cast<uint16_t>(a->id);
                zoo.list(list_units).add(&id);
                zoo.list(list_animals).add(&id);
                animals.push_back(a);
            }
        }
        // Done once every animal is placed and in the zoo's lists, so that none is missed. Cage
        // numbers start at 1, unlike c above.
        for (int c = 1; c <= cage_count; ++c) zoo.cages.get(c)->collect_animals(zoo);
    }
    // The units go before the zoo and the resource tables, and the folders are uninstalled last,
    // so their answers are still in place during the clearing.
    ~AnimalPark() {
        unit_array.clear();
        zoo_list.clear();
        disease_res.deinit();
        model_species_res.deinit();
        species_res.deinit();
        clear_unit_constants();
        uninstall_folders();
    }

    ZooGrid& zoo;
    // Plain pointers for the loops below; the animals were handed to unit_array, and this vector
    // deletes nothing.
    std::vector<UAnimal*> animals;
};

void comfort_requests(benchmark::State& state, bool dirty) {
    AnimalPark park;
    // An untimed first pass works out each total, so the clean case times only cached answers.
    for (UAnimal* a : park.animals) a->get_comfort();
    for (auto _ : state) {
        float sum = 0;
        for (UAnimal* a : park.animals) {
            // Raises all eight bits before each request; set only once, they would cover just the
            // first iteration.
            if (dirty) a->block.comfort_dirty = 0xFF;
            sum += a->get_comfort();
        }
        // Keeps the compiler from dropping the sum, and the calls with it, as unused.
        benchmark::DoNotOptimize(sum);
    }
    // Counts animals, so the reported rate is per animal and not per pass over the 300.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(park.animals.size()));
}

void comfort_nothing_dirty(benchmark::State& state) { comfort_requests(state, false); }
void comfort_all_dirty(benchmark::State& state) { comfort_requests(state, true); }
BENCHMARK(comfort_nothing_dirty)->Unit(benchmark::kMicrosecond);
BENCHMARK(comfort_all_dirty)->Unit(benchmark::kMicrosecond);

// One game hour of every animal, the last first; the infected are made sick again after each hour.
void hourly_with_contagion(benchmark::State& state) {
    AnimalPark park;
    for (auto _ : state) {
        for (size_t k = park.animals.size(); k-- > 0;) park.animals[k]->hourly();
        // Making the carriers sick again is kept out of the measured time.
        state.PauseTiming();
        for (size_t k = 0; k < park.animals.size(); ++k) {
            UAnimal& a = *park.animals[k];
            // Animals were stored enclosure by enclosure, so k % per_cage gives back the
            // constructor's k: animal 18 is number 3 of the second enclosure and a carrier. Only
            // disease and health are restored; other changes made by hourly carry over.
            const bool carrier = k % per_cage % 3 == 0;
            a.block.disease = carrier ? 1 : 0;
            a.block.health = carrier ? 3 : 1;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(park.animals.size()));
}
BENCHMARK(hourly_with_contagion)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
