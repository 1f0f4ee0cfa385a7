// Throughput and peak memory of the save-game codec on a 20 MB mixed input, in memory and file to file,
// and the cost of software skinning per vertex.
//
// Besides the benchmarks the program has three plain modes, used by bench/compare_compress.sh to run the
// codec as a process of its own beside the system's compress:
//   bench_lzw_bench --lzw-make-input PATH   writes the mixed input to PATH
//   bench_lzw_bench --lzw-run compress PATH  compresses PATH to PATH.lzw
//   bench_lzw_bench --lzw-run expand PATH    expands PATH (X.lzw) to X
//   bench_lzw_bench --lzw-run idle           does nothing (the program's own footprint)
// A run prints "<seconds> <peak kB>": the codec's wall time and the process's peak resident set.
#include "engine/files/lzw.h"
#include "engine/math3d.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t mixed_size = 20u << 20;

// What a large save holds: fixed-size records with names, counters, flags and padding; a grid of small
// cell values with long calm stretches; text; and packed numbers that do not compress at all.
std::vector<uint8_t> make_mixed(size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size + 4096);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 22695477u + 1u;
        return seed >> 16;
    };
    static const char* const names[] = {"Zebra", "Penguin", "Keeper",   "Visitor",  "FoodStand",
                                        "Fence", "Giraffe", "Aquarium", "Restroom", "Path"};
    static const char* const words[] = {"the",    "keeper", "feeds", "penguins", "at",     "noon",  "visitors",
                                        "gather", "by",     "glass", "happy",    "hungry", "zebra", "tank"};
    while (out.size() < size) {
        uint32_t kind = next() % 10;
        if (kind < 4) {
            for (int r = 0; r < 64; ++r) {
                const char* name = names[next() % 10];
                out.push_back(static_cast<uint8_t>(0x10 + next() % 4));
                for (const char* p = name; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
                out.resize(out.size() + 8, 0);
                for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(next() % 16));
                out.resize(out.size() + 12, 0xFF);
            }
        } else if (kind < 6) {
            uint8_t value = 1;
            for (int i = 0; i < 8192; ++i) {
                if (next() % 32 == 0) value = static_cast<uint8_t>(next() % 8);
                out.push_back(value);
            }
        } else if (kind < 8) {
            for (int i = 0; i < 400; ++i) {
                const char* w = words[next() % 14];
                for (const char* p = w; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
                out.push_back(next() % 9 == 0 ? '\n' : ' ');
            }
        } else {
            for (int i = 0; i < 3000; ++i) out.push_back(static_cast<uint8_t>(next()));
        }
    }
    out.resize(size);
    return out;
}

const std::vector<uint8_t>& mixed_buffer() {
    static const std::vector<uint8_t> data = make_mixed(mixed_size);
    return data;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// The peak resident set of this process image (not counting the image it was started from).
long peak_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int run_mode(const char* op, const char* path) {
    auto start = std::chrono::steady_clock::now();
    int ok = 1;
    if (std::strcmp(op, "compress") == 0 && path) {
        LzwFile lzw;
        ok = lzw.compress_file(path);
    } else if (std::strcmp(op, "expand") == 0 && path) {
        LzwFile lzw;
        ok = lzw.expand_file(path);
    } else if (std::strcmp(op, "idle") != 0) {
        std::fprintf(stderr, "unknown run: %s\n", op);
        return 2;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld\n", seconds, peak_kb());
    return ok == 1 ? 0 : 1;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long peak_kb = 0;
};

// Runs one file operation in a fresh process, so its peak memory is the codec's alone.
ChildRun run_child(const char* op, const std::string& path) {
    ChildRun result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "bench_lzw_bench", "--lzw-run", op, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                std::sscanf(text.c_str(), "%lf %ld", &result.seconds, &result.peak_kb) == 2;
    return result;
}

// A scratch folder holding the mixed input as "mixed.dat" and its stream as "packed/mixed.dat.lzw".
struct FileSet {
    std::string dir;
    std::string input;
    std::string packed;

    FileSet() {
        char pattern[] = "/tmp/tw_lzw_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        input = dir + "/mixed.dat";
        std::filesystem::create_directory(dir + "/packed");
        packed = dir + "/packed/mixed.dat.lzw";
        LzwFile lzw;
        if (!write_file(input, mixed_buffer()) || lzw.compress_file(input.c_str()) != 1) {
            dir.clear();
            return;
        }
        std::filesystem::rename(input + ".lzw", packed);
    }
    ~FileSet() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

void report_memory(benchmark::State& state, const char* op, const std::string& path) {
    ChildRun idle = run_child("idle", path);
    ChildRun run = run_child(op, path);
    if (!idle.ok || !run.ok) {
        state.SkipWithError("the codec run in a child process failed");
        return;
    }
    state.counters["peak_kB"] = static_cast<double>(run.peak_kb);
    state.counters["above_idle_kB"] = static_cast<double>(run.peak_kb - idle.peak_kb);
}

void set_rate(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}

// One encoding pass over memory (the writing pass; compress_file also runs the counting pass).
void lzw_compress(benchmark::State& state) {
    const auto& in = mixed_buffer();
    LzwTable table;
    uint32_t bits = table.compressed_bits(in.data(), static_cast<uint32_t>(in.size()));
    std::vector<uint8_t> out((bits + 7) / 8 + 7);
    for (auto _ : state) {
        uint32_t b =
            table.compress(in.data(), static_cast<uint32_t>(in.size()), out.data(), static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(b);
    }
    set_rate(state, in.size());
    state.counters["ratio"] = static_cast<double>(bits) / 8.0 / static_cast<double>(in.size());
}
BENCHMARK(lzw_compress)->Unit(benchmark::kMillisecond);

// One decoding pass into memory.
void lzw_expand(benchmark::State& state) {
    const auto& in = mixed_buffer();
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
    set_rate(state, in.size());
}
BENCHMARK(lzw_expand)->Unit(benchmark::kMillisecond);

// compress_file: both passes, reading the file and writing the .lzw beside it.
void lzw_compress_file(benchmark::State& state) {
    FileSet files;
    if (files.dir.empty()) {
        state.SkipWithError("could not make the input file");
        return;
    }
    LzwFile lzw;
    for (auto _ : state)
        if (lzw.compress_file(files.input.c_str()) != 1) state.SkipWithError("compress_file failed");
    set_rate(state, mixed_size);
    report_memory(state, "compress", files.input);
}
BENCHMARK(lzw_compress_file)->Unit(benchmark::kMillisecond)->UseRealTime();

// expand_file: the counting pass and the writing pass, from the .lzw to the expanded file.
void lzw_expand_file(benchmark::State& state) {
    FileSet files;
    if (files.dir.empty()) {
        state.SkipWithError("could not make the input file");
        return;
    }
    LzwFile lzw;
    for (auto _ : state)
        if (lzw.expand_file(files.packed.c_str()) != 1) state.SkipWithError("expand_file failed");
    set_rate(state, mixed_size);
    report_memory(state, "expand", files.packed);
}
BENCHMARK(lzw_expand_file)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    state.counters["seconds_per_vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * vertices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(skin_deform_per_vertex)->Arg(1)->Arg(2)->Arg(4);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--lzw-make-input") == 0)
        return write_file(argv[2], make_mixed(mixed_size)) ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "--lzw-run") == 0) return run_mode(argv[2], argc >= 4 ? argv[3] : nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
