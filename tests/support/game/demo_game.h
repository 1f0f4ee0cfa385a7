#pragma once
// The demo park as ./run starts it: the game's start-up over a copy of the built game folder on the null
// device, every folder's answers installed, the virtual clock, and the main loop's passes of 33 ms at
// speed 4 (about a game minute each), each the game clock's step and the park's.
//
// DemoDay: the same without the traffic, and after the park is placed from the one seed, each test draws
// from a seed of its own (from its name), so that what it sees does not hang on the draws the park's
// start-up or the residents placed before took.
#include "animals/animals_install.h"
#include "data/data_install.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/economy_install.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_run.h"
#include "people/people_install.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/platform/test_env.h"
#include "units/units_install.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"
#include "world/world_install.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Start-up writes into its game folder (the rare animals' models).
        std::filesystem::copy(game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        resource_set_list.init();
        install_data();
        install_world();
        install_units();
        install_people();
        install_animals();
        install_economy();
        install_game_shell();
        game.init();
        park_run_virtual_clock(true);
        game_clock.real_seconds = nullptr;
        misc.set_seed(1357);
        start_park();
        ASSERT_EQ(zoo_list.count(), 1);
        zoo = zoo_list.zoo(1);
    }
    void TearDown() override {
        park_run_virtual_clock(false);
        game.clear_world();
        game.deinit();
        game.end();
        uninstall_game_shell();
        uninstall_economy();
        uninstall_animals();
        uninstall_people();
        uninstall_units();
        uninstall_world();
        uninstall_data();
        resource_set_list.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    // The park the game starts on: the demo park, or a test's own.
    virtual void start_park() { game.start_demo_park(); }

    void run(int passes) {
        for (int k = 0; k < passes; ++k) park_run_step(4);
    }

    // Without a park view nothing draws the traffic, so no bus would ever stop: the park goes without it.
    void drop_traffic() {
        delete zoo->car_system;
        zoo->car_system = nullptr;
    }

    // Passes of the main loop until done() holds; the passes that took (0 when it held at once). When
    // max_passes go by first the test fails, naming what was awaited, and -1 is returned.
    template <class Done>
    int run_until(int max_passes, Done&& done, const char* what = "the awaited event") {
        for (int passes = 0;; ++passes) {
            if (done()) return passes;
            if (passes == max_passes) break;
            park_run_step(4);
        }
        ADD_FAILURE() << what << " did not come within " << max_passes << " passes (seed " << test_seed() << ")";
        return -1;
    }

    // The running test's own seed: FNV-1a over its suite and name.
    static uint32_t test_seed() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return test_seed_of(info ? std::string(info->test_suite_name()) + "." + info->name() : "");
    }
    static uint32_t test_seed_of(const std::string& name) {
        uint32_t h = 2166136261u;
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        return h;
    }

    // Passes of the main loop in a game hour and a game day, near enough (a pass is about a game minute).
    static constexpr int passes_per_hour = 57;
    static constexpr int passes_per_day = 24 * passes_per_hour;

    TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
    Zoo* zoo = nullptr;
};

class DemoDay : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        if (HasFatalFailure()) return;
        drop_traffic();
        misc.set_seed(test_seed());
    }
};

} // namespace test
