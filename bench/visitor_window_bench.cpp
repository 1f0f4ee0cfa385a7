// The visitor window's list on the living demo park with a crowd of 2,000 visitors: one tick of the window
// (its rows rebuilt, the chosen visitor checked, advice asked) and one draw of the list page sorted by name
// (without a device, so the drawing is its layout work), beside a plain sort of the visitors' ids by their
// names, each name read once. The ratio of the two is printed; the window aims to stay within three times
// the plain sort.
#include "bench/cpu_time.h"
#include "bench/crowded_park_run.h"
#include "bench/folder_bench_main.h"
#include "engine/files/resource_set_list.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "ui/guests/visitor_panel.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int crowd = 2000;

// The window open on its list, sorted by name, over the crowded park.
struct ListWindow {
    CrowdedParkRun park{"tidewild-visitor-window-bench", crowd, 3, 20};
    bool ready = false;

    ListWindow() {
        if (!park.error.empty()) return;
        if (!grid_of(zoo_view.current_zoo())) zoo_view.zoo_id = int16_t(park.zoo->zoo_id);
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, table] : {std::pair{&stafhire_sprites, "STAFHIRE"}, std::pair{&commonis_sprites, "COMMONIS"},
                                  std::pair{&vpanel2_sprites, "VPANEL2"}})
            if (!set->loaded) set->load(table);
        resource_set_list.close_set();
        if (!visitor_panel.initialised) visitor_panel.init(-1, -1, 0, 0, 0, 0, 0, 0, 1, 0);
        if (!visitor_panel2.initialised) visitor_panel2.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        visitor_panel2.open();
        visitor_panel2.list_sort = VisitorPanel2::by_name;
        ready = visitor_panel2.is_open;
    }
    ~ListWindow() {
        if (visitor_panel2.is_open) visitor_panel2.close();
    }

    void frame() {
        visitor_panel2.process();
        visitor_panel2.draw();
    }

    // The visitors' ids sorted by name, each name read once.
    size_t name_sort() const {
        std::vector<std::pair<std::string, uint16_t>> named;
        const int count = int(park.zoo->list(list_visitors).count);
        named.reserve(size_t(count));
        for (int k = 1; k <= count; ++k)
            if (const UVisitor* v = park.zoo->visitor(int16_t(k))) named.emplace_back(v->get_display_name(), v->id);
        std::sort(named.begin(), named.end());
        return named.size();
    }
};

void visitor_list_frame(benchmark::State& state) {
    ListWindow window;
    if (!window.ready) {
        state.SkipWithError(window.park.error.empty() ? "the window did not open" : window.park.error.c_str());
        return;
    }
    for (auto _ : state) {
        window.frame();
        benchmark::DoNotOptimize(visitor_panel.rows.data());
    }
    state.counters["rows"] = double(visitor_panel.rows.size());
    const double frame = mean_cpu_us(200, [&] { window.frame(); });
    size_t sorted = 0;
    const double sort = mean_cpu_us(200, [&] { sorted += window.name_sort(); });
    state.counters["frame_us"] = frame;
    state.counters["name_sort_us"] = sort;
    state.counters["ratio"] = sort > 0 ? frame / sort : 0.0;
    std::printf("visitor window: %zu rows, %.1f us CPU a frame, name sort %.1f us, ratio %.2f (target 3)\n",
                visitor_panel.rows.size(), frame, sort, sort > 0 ? frame / sort : 0.0);
}
BENCHMARK(visitor_list_frame)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return run_benchmarks_with_folders(argc, argv); }
