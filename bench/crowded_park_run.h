// The living demo park as tw_park_run starts it, in the benchmarks' own copy of the game folder, with a crowd
// of visitors strolling its paths and a few passes run so that every group is under way.
#pragma once

#include "bench/game_folder_copy.h"
#include "bench/path_crowd.h"
#include "data/media/model_res.h"
#include "game/shell/park_run.h"
#include "world/zoo_list.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

struct CrowdedParkRun {
    std::filesystem::path copy;
    ParkRun run;
    Zoo* zoo = nullptr;
    std::string error; // set when the park could not be started or crowded

    CrowdedParkRun(const char* copy_name, int visitors, int group_size, int warm_passes) {
        copy = copy_bench_game_folder(copy_name, error);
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
        add_path_crowd(*zoo, visitors, group_size, error);
        if (!error.empty()) return;
        for (int k = 0; k < warm_passes; ++k) park_run_step(4);
        load_traffic_looks();
    }
    ~CrowdedParkRun() {
        run.finish();
        std::error_code ec;
        if (!copy.empty()) std::filesystem::remove_all(copy, ec);
    }
    // The game keeps a car's model once a car of that look has driven by; a few passes do not see every
    // look, so the rest would load from disk inside the measured passes.
    static void load_traffic_looks() {
        char name[16];
        for (int body = 1; body <= 5; ++body)
            for (char paint = 'a'; paint <= 'e'; ++paint) {
                std::snprintf(name, sizeof name, "Car-00%d%c", body, paint);
                if (ModelInfo* m = model_res.get(model_res.find_model(name, 0))) m->get_model();
            }
        if (ModelInfo* bus = model_res.get(model_res.find_model("Bus", 0))) bus->get_model();
    }
    CrowdedParkRun(const CrowdedParkRun&) = delete;
    CrowdedParkRun& operator=(const CrowdedParkRun&) = delete;
};
