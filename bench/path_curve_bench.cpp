// Travelling by distance along track pieces: inverse_arc_length on a set of Bézier curves of a typical
// train loop, at distances spread over each curve, as the train and units ask every tick; and the station's
// tick with a full train of six vehicles running a six-pillar loop, riders boarding again after each lap.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"
#include "world/routes/path_curve.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/zoo_list.h"
#include <vector>

#include <cstring>
#include <utility>

#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <vector>

namespace {

std::vector<BezierCurve> loop_pieces(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-400.0f, 400.0f), height(0.0f, 48.0f);
    std::vector<BezierCurve> pieces(static_cast<size_t>(count));
    Vec3 at{0, 0, 0};
    for (BezierCurve& c : pieces) {
        Vec3 next{coord(rng), coord(rng), height(rng)};
        // The inner control points lie up to 120 units from their ends in x and y (400 × 0.3) but
        // at the same height as them, so each piece leaves and arrives level.
        c.init(at, {at.x + coord(rng) * 0.3f, at.y + coord(rng) * 0.3f, at.z},
               {next.x + coord(rng) * 0.3f, next.y + coord(rng) * 0.3f, next.z}, next);
        // The next piece starts where this one ends, so the pieces form one unbroken chain, though
        // their directions at the joints differ.
        at = next;
    }
    return pieces;
}

void bezier_inverse_arc_length(benchmark::State& state) {
    std::vector<BezierCurve> pieces = loop_pieces(64);
    std::vector<float> fractions;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    // Drawn beforehand to keep the random generator out of the timing. As 1,024 is a multiple of
    // 64, each curve meets the same 16 fractions over and over.
    for (int k = 0; k < 1024; ++k) fractions.push_back(share(rng));
    size_t i = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        const BezierCurve& c = pieces[i % pieces.size()];
        // The fraction is scaled by the curve's own length, so the distance asked for stays on the
        // curve. Summing the results keeps the calls from being optimised away.
        sum += c.inverse_arc_length(c.length * fractions[i % fractions.size()]);
        ++i;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bezier_inverse_arc_length);

void bezier_build(benchmark::State& state) {
    const Vec3 p0{0, 0, 0}, p1{80, 0, 0}, p2{160, 120, 24}, p3{240, 120, 24};
    for (auto _ : state) {
        BezierCurve c;
        c.init(p0, p1, p2, p3);
        benchmark::DoNotOptimize(c.length);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(bezier_build);

// Riders that wait for the station again as soon as they are set down.
struct BenchRider : UnitBody {
    // Holds the station's id while the rider queues and 0 otherwise; `riding` is its counterpart,
    // and the two trade values at each boarding and alighting.
    uint32_t waiting = 0;
    uint32_t riding = 0;

    // Defined below the array, because the id is the rider's index in it.
    uint16_t rider_id() const;
    bool identify(uint16_t& id, uint32_t& serial) const override {
        id = rider_id();
        serial = 1;
        return true;
    }
    UnitKind unit_kind() const override { return UnitKind::staff; }
    uint32_t waiting_train_station() const override { return waiting; }
    std::optional<uint32_t> riding_train_station() const override { return riding; }
    void notify_task(int result) override {
        // With station id 5, waiting/riding goes from 5/0 to 0/5 when seated and back to 5/0 when
        // set down, so the same riders fill lap after lap. Any other result clears both and takes
        // the rider out of the cycle.
        if (result == 1) std::swap(waiting, riding); // seated, or set down and queueing again
        else waiting = riding = 0;
    }
    std::optional<uint32_t> ride_start_time() const override { return 0u; }
};
BenchRider riders[40];

uint16_t BenchRider::rider_id() const { return static_cast<uint16_t>(this - riders); }

struct BenchRiders : UnitSide {
    // Id 0 is refused, so the first element of the array is never handed out.
    UnitBody* get(uint16_t id) override { return id >= 1 && id < 40 ? &riders[id] : nullptr; }
    // The serial can be ignored, as each rider reports 1 and no slot is ever reused.
    UnitBody* find(uint16_t id, uint32_t) override { return get(id); }
};

void station_tick_full_train(benchmark::State& state) {
    TrainConstants& c = train_constants;
    c.default_train = 6;
    c.max_train = 6;
    c.speed = 64;
    c.accel = 20;
    c.car_spacing = 30;
    c.max_seated_wait = 60000;
    c.station_offset[0] = 56;
    c.station_offset[1] = 32;
    c.station_offset[2] = 6;
    c.pillar_height = 24;
    c.curve_tangent = 0.4f;
    c.min_valid_turn = 16;
    c.max_valid_turn = 1200;
    c.max_valid_rise = 0.75f;
    c.max_valid_stretch = 80;
    item_res.types.reset(100);
    item_res.items.reset(2);
    ItemInfo& station_info = item_res.items.begin()[0];
    std::strcpy(station_info.name, "RAIL_STATION");
    station_info.item_class = 21;
    station_info.item_type = 90;
    station_info.width = 3;
    station_info.height = 4;
    station_info.max_inside_count = 40;
    ItemInfo& pillar_info = item_res.items.begin()[1];
    std::strcpy(pillar_info.name, "RAIL_PILLAR");
    pillar_info.item_class = 21;
    pillar_info.item_type = 91;
    pillar_info.width = 1;
    pillar_info.height = 1;
    ZooGrid* zoo = grid_of(zoo_list.add(nullptr, 1, 48, 48));
    zoo->zoo_id = 1;
    BenchRiders units;
    // Installed before riders are added, so that the station can look them up by id. `units` is
    // local, so it must be uninstalled before the function returns.
    install_unit_side(&units);

    TrainStation& station = *item_array.item(item_array.add(1, 1, 0, 20, 20))->as_train_station();
    const Item* after = &station;
    for (auto [x, z] : {std::pair{20, 27}, {16, 30}, {12, 27}, {12, 16}, {16, 13}, {20, 16}}) {
        TrainTrackPoint& p =
            *item_array.item(item_array.add(1, 2, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)))
                 ->as_train_track_point();
        // Each pillar goes in behind the one before it, the first behind the station, so the order
        // of this list is the order of the loop.
        station.insert_point(p, after);
        after = &p;
    }
    station.build_track();
    station.open();
    for (uint16_t id = 1; id <= 30; ++id) {
        // The riders are global and keep their state between runs of this function, so both fields
        // are set anew.
        riders[id].waiting = station.id;
        riders[id].riding = 0;
        station.add_inside(id);
    }
    world_frame_game_ms = 33;
    int laps = 0;
    if (!station.train) state.SkipWithError("the loop did not open");
    for (auto _ : state) {
        app_game_time_ms += 33;
        const float before = station.train->distance;
        station.process();
        // Distance grows along a lap and drops when a new one starts: 900 to 12 counts one, 12 to
        // 14 or a standing train counts none.
        laps += station.train->distance < before; // the lap ended and the next began at once
    }
    state.counters["curves"] = station.curve_count();
    state.counters["riders"] = station.train->occupied_count();
    state.counters["laps"] = laps;
    state.SetItemsProcessed(state.iterations());

    item_array.clear();
    // The grid belongs to the zoo list, so its id lists are emptied while the pointer is still
    // valid.
    for (DynArray& l : zoo->id_lists) l.clear(0);
    zoo_list.clear();
    item_res.deinit();
    install_unit_side(nullptr);
    train_constants = TrainConstants();
    world_frame_game_ms = 0;
    app_game_time_ms = 0;
}
BENCHMARK(station_tick_full_train);

} // namespace
BENCHMARK_MAIN();
