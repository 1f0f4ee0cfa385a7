// tw_park_run: starts the game without a window and runs its demo park for some game days from a seed, then
// prints the days, the seed and a digest of the game state as a save writes it; --report adds a few lines per
// game day of what happened in the park, --visitors N raises the park's visitor target by N. The same options
// print the same lines on every run, whether or not the game was saved and loaded on the way.
//     tw_park_run --game DIR [--seed S] [--days N] [--speed K] [--reload-at D] [--visitors N] [--report]
#include "app/folder_installs.h"
#include "game/shell/park_run.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: tw_park_run --game DIR [--seed S] [--days N] [--speed K] [--reload-at D] "
                         "[--visitors N] [--report]\n");
    return 2;
}

// A whole decimal number in [low, high], else false.
bool parse_number(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ParkRunOptions options;
    if (const char* dir = std::getenv("TW_GAME_DIR")) options.game_dir = dir;
    for (int i = 1; i < argc; ++i) {
        const char* key = argv[i];
        if (!std::strcmp(key, "--report")) {
            options.report = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        long long n = 0;
        if (!std::strcmp(key, "--game")) options.game_dir = value;
        else if (!std::strcmp(key, "--seed") && parse_number(value, 0, UINT32_MAX, n)) options.seed = uint32_t(n);
        else if (!std::strcmp(key, "--days") && parse_number(value, 0, 100000, n)) options.days = int(n);
        else if (!std::strcmp(key, "--speed") && parse_number(value, 1, 4, n)) options.speed = int(n);
        else if (!std::strcmp(key, "--reload-at") && parse_number(value, 0, 100000, n)) options.reload_at = int(n);
        else if (!std::strcmp(key, "--visitors") && parse_number(value, 0, 127, n)) options.visitors = int(n);
        else return usage();
    }
    if (options.game_dir.empty()) return usage();
    install_folders();
    const ParkRunResult result = run_park(options);
    uninstall_folders();
    if (!result.ok) {
        std::fprintf(stderr, "tw_park_run: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("days %d seed %u digest %016" PRIx64 "\n", options.days, options.seed, result.digest);
    for (const std::string& line : result.report) std::printf("%s\n", line.c_str());
    return 0;
}
