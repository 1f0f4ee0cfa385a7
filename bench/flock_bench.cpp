// Flock steering figures: eight butterfly flocks of 45 members in five groups each, stepped once per
// iteration, with members seeing all their mates or only those in sight, and reacting to other groups or not.
#include "data/game_play_res.h"
#include "engine/config_options.h"
#include "platform/fs.h"
#include "world/nature/flock_list.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"
#include <vector>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets up a park and its flocks, times Flock::process over all of them, then clears the global
// lists and restores the file root. The two benchmark arguments go straight into each flock's
// use_truth and react_enemy.
void steering(benchmark::State& state) {
    std::string old_root = platform::fs_root();
    const char* game = std::getenv("TW_GAME_DIR");
    platform::fs_set_root(game ? game : "game");
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    config_flocks_enabled = 0; // steering only: no actors
    Zoo* zoo = zoo_list.add(nullptr, 1, 128, 128);
    std::vector<Flock*> flocks;
    for (int k = 0; k < 8; ++k) {
        // The flocks stand 12 apart, from 16 for the first to 100 for the last, inside the
        // 128-wide park. Each is then stripped of the groups it came with.
        Flock* f = flock_list.flock(flock_list.add(1, 16 + k * 12, 60, 16 + k * 12, 60, 64.0f, "DEFAULT"));
        while (!f->groups.empty()) f->remove_group(1);
        // The count restarts at zero before five groups of nine are added, which makes the 45
        // members.
        f->group_count = 0;
        for (int g = 0; g < 5; ++g) f->add_group(9);
        f->use_truth = static_cast<uint8_t>(state.range(0));
        f->react_enemy = static_cast<uint8_t>(state.range(1));
        flocks.push_back(f);
    }
    int64_t members = 0;
    for (Flock* f : flocks) members += f->member_count;
    for (auto _ : state) {
        for (Flock* f : flocks) f->process();
        benchmark::DoNotOptimize(flocks.front()->members.front()->position);
    }
    state.SetItemsProcessed(state.iterations() * members);
    state.counters["members"] = static_cast<double>(members);
    // The inverted rate turns members per second into seconds per member.
    state.counters["seconds_per_member"] = benchmark::Counter(
        static_cast<double>(state.iterations() * members), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    flock_list.clear();
    (void)zoo;
    zoo_list.clear();
    game_play_res.release();
    config_flocks_enabled = 1;
    platform::fs_set_root(old_root);
}
BENCHMARK(steering)->ArgNames({"usetruth", "reactene"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
