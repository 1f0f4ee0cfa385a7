// One tick of the demo park from the game folder (TW_GAME_DIR) at speed 1 and at speed 4, a pass of 33 ms
// of real time: the game clock's step and the park's step; and the clock's step alone, its share of the tick.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/fs.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include "bench/park_catalogues.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr uint32_t pass_ms = 33;

// The demo park with the catalogue it needs, the clock at the start of a free game; loaded once.
Zoo* demo_park() {
    static Zoo* zoo = []() -> Zoo* {
        const char* dir = std::getenv("TW_GAME_DIR");
        if (!dir) return nullptr;
        load_park_catalogues(dir);
        ZooFileRecord* harbour = zoo_file_array.find("HARBOUR");
        if (!harbour) return nullptr;
        game_clock.init(2004, 4, 1);
        create_company_groups(100000.0f, 100000.0f);
        return add_map_zoo(harbour, harbour->group_id, harbour->width, harbour->depth, true);
    }();
    return zoo;
}

// The main loop's clocks for one pass at that speed.
void start_pass(int speed) {
    game_app.speed = static_cast<float>(speed);
    game_app.game_elapsed = pass_ms * static_cast<uint32_t>(speed);
    app_game_time_ms += game_app.game_elapsed;
    app_real_time_ms += pass_ms;
    world_frame_game_ms = game_app.game_elapsed;
}

void park_tick(benchmark::State& state) {
    Zoo* zoo = demo_park();
    if (!zoo) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    const int speed = static_cast<int>(state.range(0));
    for (auto _ : state) {
        start_pass(speed);
        game_clock.process();
        world_game_minute = static_cast<uint32_t>(game_clock.minutes);
        zoo->process();
    }
    state.counters["game_minutes"] = game_clock.minutes;
}
BENCHMARK(park_tick)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void clock_step(benchmark::State& state) {
    if (!demo_park()) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    const int speed = static_cast<int>(state.range(0));
    for (auto _ : state) {
        start_pass(speed);
        game_clock.process();
    }
}
BENCHMARK(clock_step)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    zoo_list.clear();
    firm_array.clear();
    group_array.clear();
    item_array.clear();
    benchmark::Shutdown();
    return 0;
}
