// Saving and loading a game: the demo park from the game folder (TW_GAME_DIR) and a 256 × 256 park with an
// item on every fourth cell of every fourth row, each through the whole save (records, compression, trailer)
// and the plain record stream alone, and back. The baseline writes and reads the same bytes with one plain
// file write and one read. Bytes per second count the record stream; the "file" counter is the bytes on disk.
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/save/game_file_record.h"
#include "game/save/save_pieces.h"
#include "game/shell/message_log.h"
#include "platform/fs.h"
#include "world/items/item_array.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_grid.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"
#include <vector>

#include "bench/park_catalogues.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int big_side = 256;

// The game's catalogues from the game folder; the saves go to its SAVE\ folder and are removed at the end.
bool load_catalogues() {
    static const bool loaded = [] {
        const char* dir = std::getenv("TW_GAME_DIR");
        if (!dir) return false;
        load_park_catalogues(dir);
        platform::fs_make_dir("SAVE");
        game_clock.init(2004, 4, 1);
        return true;
    }();
    return loaded;
}

// Everything a park brings into the game's lists.
void clear_parks() {
    zoo_list.clear();
    item_array.clear();
    decor_array.clear();
    firm_array.clear();
    group_array.clear();
    goods_array.clear();
    message_log.clear();
}

// 0: the demo park; 1: the big park. Each replaces the other.
bool make_park(int which) {
    static int current = -1;
    if (!load_catalogues()) return false;
    if (current == which) return true;
    clear_parks();
    create_company_groups(100000.0f, 100000.0f);
    current = which;
    if (which == 0) {
        ZooFileRecord* harbour = zoo_file_array.find("HARBOUR");
        return harbour && add_map_zoo(harbour, harbour->group_id, harbour->width, harbour->depth, true);
    }
    Zoo* zoo = zoo_list.add(nullptr, 1, big_side, big_side);
    if (!zoo) return false;
    int16_t info = 0;
    for (int i = 1; i <= item_res.items.count() && !info; ++i)
        if (const ItemInfo* it = item_res.get_item_info(i); it && it->width == 1 && it->height == 1)
            info = static_cast<int16_t>(i);
    for (int z = 2; z < big_side - 2; z += 4)
        for (int x = 2; x < big_side - 2; x += 4) zoo->add_item(info, 0, x, z, false, false);
    return true;
}

uint64_t file_size(const char* name) {
    const int h = platform::fs_open_read(name);
    const int64_t size = h < 0 ? 0 : platform::fs_size(h);
    if (h >= 0) platform::fs_close(h);
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

void set_counters(benchmark::State& state, uint64_t stream_bytes, uint64_t file_bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream_bytes));
    state.counters["file"] = static_cast<double>(file_bytes);
}

uint64_t write_plain_stream(const char* name) {
    GameFileRecord record;
    File f;
    if (!open_save_file(f, name, SaveOpen::create, 1) || !record.write_records(f)) return 0;
    f.close();
    return file_size(name);
}

void BM_SaveWhole(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    GameFileRecord slot;
    slot.set_file("SAVE\\BENCH.SAV", 0);
    for (auto _ : state)
        if (!slot.save("bench", save_kind_player)) return state.SkipWithError("save failed");
    set_counters(state, write_plain_stream("SAVE\\STREAM.BIN"), file_size("SAVE\\BENCH.SAV"));
}

void BM_SavePlainStream(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    uint64_t bytes = 0;
    for (auto _ : state) bytes = write_plain_stream("SAVE\\STREAM.BIN");
    set_counters(state, bytes, bytes);
}

void BM_LoadWhole(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    GameFileRecord slot;
    slot.set_file("SAVE\\BENCH.SAV", 0);
    if (!slot.save("bench", save_kind_player) || !slot.set_file("SAVE\\BENCH.SAV", 1))
        return state.SkipWithError("save failed");
    for (auto _ : state)
        if (!slot.load()) return state.SkipWithError("load failed");
    set_counters(state, write_plain_stream("SAVE\\STREAM.BIN"), file_size("SAVE\\BENCH.SAV"));
}

void BM_LoadPlainStream(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    const uint64_t bytes = write_plain_stream("SAVE\\STREAM.BIN");
    for (auto _ : state) {
        GameFileRecord record;
        File f;
        if (!open_save_file(f, "SAVE\\STREAM.BIN", SaveOpen::read, 1) || !record.read_records(f))
            return state.SkipWithError("read failed");
    }
    set_counters(state, bytes, bytes);
}

// The same number of bytes as the record stream, written with one replacing write and read with one read.
void BM_BaselineWrite(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    const std::vector<uint8_t> bytes(write_plain_stream("SAVE\\STREAM.BIN"), 0x5A);
    for (auto _ : state)
        if (!platform::fs_write_replacing("SAVE\\BASE.BIN", bytes.data(), static_cast<uint32_t>(bytes.size())))
            return state.SkipWithError("write failed");
    set_counters(state, bytes.size(), bytes.size());
}

void BM_BaselineRead(benchmark::State& state) {
    if (!make_park(static_cast<int>(state.range(0)))) return state.SkipWithError("no game folder");
    std::vector<uint8_t> bytes(write_plain_stream("SAVE\\STREAM.BIN"), 0x5A);
    platform::fs_write_replacing("SAVE\\BASE.BIN", bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (auto _ : state) {
        const int h = platform::fs_open_read("SAVE\\BASE.BIN");
        uint32_t got = 0;
        platform::fs_read(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
        platform::fs_close(h);
        benchmark::DoNotOptimize(got);
    }
    set_counters(state, bytes.size(), bytes.size());
}

// Arg 0: the demo park; arg 1: the big park (each made anew when the other was last).
BENCHMARK(BM_SaveWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlainStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlainStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The parks go before the program's statics do: their release still asks the services below.
int main(int argc, char** argv) {
    // No park view: its drawing answers nothing.
    ParkDrawingSide no_drawing;
    install_park_drawing_side(&no_drawing);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    clear_parks();
    install_park_drawing_side(nullptr);
    for (const char* name : {"SAVE\\BENCH.SAV", "SAVE\\STREAM.BIN", "SAVE\\BASE.BIN"}) platform::fs_remove(name);
    return 0;
}
