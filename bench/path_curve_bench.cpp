// Travelling by distance along track pieces: inverse_arc_length on a set of Bézier curves of a typical
// train loop, at distances spread over each curve, as the train and units ask every tick.
#include "world/path_curve.h"

#include <benchmark/benchmark.h>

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
        c.init(at, {at.x + coord(rng) * 0.3f, at.y + coord(rng) * 0.3f, at.z},
               {next.x + coord(rng) * 0.3f, next.y + coord(rng) * 0.3f, next.z}, next);
        at = next;
    }
    return pieces;
}

void bezier_inverse_arc_length(benchmark::State& state) {
    std::vector<BezierCurve> pieces = loop_pieces(64);
    std::vector<float> fractions;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int k = 0; k < 1024; ++k) fractions.push_back(share(rng));
    size_t i = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        const BezierCurve& c = pieces[i % pieces.size()];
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

} // namespace
BENCHMARK_MAIN();
