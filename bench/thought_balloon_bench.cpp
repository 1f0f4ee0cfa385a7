// The lists page's thought-balloon count on the living demo park with a crowd of 2,000 visitors: one count
// step (one need per side asked of every unit's advice) beside a plain pass that reads one need field of
// every unit. The counter ratio is the count step's time over the plain pass's (aim: within 3).
#include "app/folder_installs.h"
#include "bench/game_folder_copy.h"
#include "bench/path_crowd.h"
#include "game/shell/park_run.h"
#include "people/visitors/visitor.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct BalloonRun {
    std::filesystem::path copy;
    ParkRun run;
    Zoo* zoo = nullptr;
    std::string error;

    BalloonRun() {
        copy = copy_bench_game_folder("tidewild-balloon-bench", error);
        if (copy.empty()) return;
        ParkRunOptions options;
        options.game_dir = copy.string();
        options.seed = 5;
        if (!run.start(options, error)) return;
        zoo = zoo_list.count() >= 1 ? zoo_list.zoo(1) : nullptr;
        if (!zoo) {
            error = "no demo park";
            return;
        }
        add_path_crowd(*zoo, 2000, 3, error);
        for (int k = 0; k < 20 && error.empty(); ++k) park_run_step(4);
    }
    ~BalloonRun() {
        run.finish();
        std::error_code ec;
        if (!copy.empty()) std::filesystem::remove_all(copy, ec);
    }
};

// One plain pass: every unit's hunger read once.
float plain_pass() {
    float sum = 0.0f;
    for (int32_t id = unit_array.count(); id >= 1; --id)
        if (Unit* u = unit_array.get(id))
            if (UVisitor* v = as_UVisitor(u)) sum += v->hungry_level;
    return sum;
}

void thought_balloon_count(benchmark::State& state) {
    BalloonRun park;
    if (!park.error.empty()) {
        state.SkipWithError(park.error.c_str());
        return;
    }
    ReportListPanel& page = report_list_panel;
    page.list_kind = ReportListPanel::balloon_kind;
    page.count_needs(); // the need codes, once
    using clock = std::chrono::steady_clock;
    double count_us = 0.0, plain_us = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        page.count_needs();
        const auto t1 = clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(plain_pass());
        const auto t2 = clock::now();
        count_us += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain_us += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++runs;
        state.ResumeTiming();
    }
    state.counters["units"] = double(unit_array.live_count());
    state.counters["count_us"] = runs ? count_us / runs : 0.0;
    state.counters["plain_us"] = runs ? plain_us / runs : 0.0;
    state.counters["ratio"] = plain_us > 0.0 ? count_us / plain_us : 0.0;
}
BENCHMARK(thought_balloon_count)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    install_folders();
    benchmark::RunSpecifiedBenchmarks();
    uninstall_folders();
    return 0;
}
