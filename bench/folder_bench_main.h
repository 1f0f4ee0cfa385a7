// The main() of the benchmarks that run the game as tw_park_run starts it: every folder's install around the
// benchmarks.
#pragma once

#include "app/folder_installs.h"

#include <benchmark/benchmark.h>

inline int run_benchmarks_with_folders(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    install_folders();
    benchmark::RunSpecifiedBenchmarks();
    uninstall_folders();
    benchmark::Shutdown();
    return 0;
}
