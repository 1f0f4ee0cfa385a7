// Throughput of the save-game codec on a 16 MB save-like buffer, and the cost of software skinning per
// vertex.
#include "engine/lzw.h"
#include "engine/math3d.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t save_size = 16u << 20;

// Repetitive records (names, counters, flags) mixed with noise, the way a save file looks.
const std::vector<uint8_t>& save_buffer() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> out;
        out.reserve(save_size);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 22695477u + 1u;
            return seed >> 16;
        };
        static const char* const names[] = {"Zebra", "Penguin", "Keeper", "Visitor", "FoodStand", "Fence"};
        while (out.size() < save_size) {
            uint32_t kind = next() % 4;
            if (kind < 3) {
                // A record: a tag, a name, a few small numbers and padding.
                const char* name = names[next() % 6];
                out.push_back(0x10 + static_cast<uint8_t>(kind));
                for (const char* p = name; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
                out.resize(out.size() + 8, 0);
                for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(next() % 16));
                out.resize(out.size() + 12, 0xFF);
            } else {
                for (int i = 0; i < 48; ++i) out.push_back(static_cast<uint8_t>(next()));
            }
        }
        out.resize(save_size);
        return out;
    }();
    return data;
}

void lzw_compress(benchmark::State& state) {
    const auto& in = save_buffer();
    LzwTable table;
    uint32_t bits = table.compressed_bits(in.data(), static_cast<uint32_t>(in.size()));
    std::vector<uint8_t> out((bits + 7) / 8 + 7);
    for (auto _ : state) {
        uint32_t b = table.compress(in.data(), static_cast<uint32_t>(in.size()), out.data(),
                                    static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    state.counters["ratio"] = static_cast<double>(bits) / 8.0 / static_cast<double>(in.size());
}
BENCHMARK(lzw_compress)->Unit(benchmark::kMillisecond);

void lzw_expand(benchmark::State& state) {
    const auto& in = save_buffer();
    LzwTable table;
    uint32_t bits = table.compressed_bits(in.data(), static_cast<uint32_t>(in.size()));
    std::vector<uint8_t> packed((bits + 7) / 8 + 7);
    table.compress(in.data(), static_cast<uint32_t>(in.size()), packed.data(), static_cast<uint32_t>(packed.size()));
    uint32_t packed_size = (bits + 7) / 8;
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        int64_t n = table.expand(packed.data(), packed_size, out.data(), out.size());
        if (n != static_cast<int64_t>(in.size())) state.SkipWithError("expanded size differs");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(lzw_expand)->Unit(benchmark::kMillisecond);

// Bone matrices 160 bytes apart, as in the transform frames.
struct Frame {
    Matrix44 world;
    uint8_t rest[160 - sizeof(Matrix44)];
};

void skin_deform_per_vertex(benchmark::State& state) {
    const int influences = static_cast<int>(state.range(0));
    constexpr int vertices = 4096;
    constexpr int bones = 24;
    std::vector<Frame> frames(bones);
    for (int i = 0; i < bones; ++i) {
        frames[i].world = Matrix44::identity();
        frames[i].world.m[3][0] = static_cast<float>(i);
        frames[i].world.m[0][1] = 0.1f * static_cast<float>(i);
    }
    std::vector<SkinVertex> skin(vertices);
    for (int v = 0; v < vertices; ++v) {
        skin[v].init();
        for (int k = 0; k < influences; ++k)
            skin[v].add_bone((v + k * 7) % bones, Vec3{1.0f * static_cast<float>(v), 2, 3}, Vec3{0, 0, 1}, 1.0f);
        skin[v].normalize();
    }
    struct Vertex {
        float position[3], normal[3], uv[2];
    };
    std::vector<Vertex> out(vertices);
    for (auto _ : state) {
        skin_deform(vertices, out[0].position, sizeof(Vertex), out[0].normal, sizeof(Vertex), skin.data(),
                    sizeof(SkinVertex), &frames[0].world, sizeof(Frame));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * vertices);
    state.counters["seconds_per_vertex"] = benchmark::Counter(static_cast<double>(state.iterations()) * vertices,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(skin_deform_per_vertex)->Arg(1)->Arg(2)->Arg(4);

} // namespace

BENCHMARK_MAIN();
