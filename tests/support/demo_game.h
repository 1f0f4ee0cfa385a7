#pragma once
// The demo park as ./run starts it: the game's start-up over a copy of the built game folder on the null
// device, every folder's answers installed, the virtual clock, and the main loop's passes of 33 ms at
// speed 4 (about a game minute each).
#include "animals/animals_install.h"
#include "engine/misc.h"
#include "engine/resource_set_list.h"
#include "game/economy/economy_install.h"
#include "game/exhibit/cage_file_array.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_run.h"
#include "people/people_install.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/device_object.h"
#include "render3d/texture_manager.h"
#include "tests/support/test_env.h"
#include "units/units_install.h"
#include "world/world_install.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <filesystem>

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
        install_world();
        install_units();
        install_people();
        install_animals();
        install_economy();
        install_exhibit();
        install_game_shell();
        game.init();
        park_run_virtual_clock(true);
        game_clock.real_seconds = nullptr;
        misc.set_seed(1357);
        game.start_demo_park();
        ASSERT_EQ(zoo_list.count(), 1);
        zoo = zoo_list.zoo(1);
    }
    void TearDown() override {
        park_run_virtual_clock(false);
        game.clear_world();
        game.deinit();
        game.end();
        uninstall_game_shell();
        uninstall_exhibit();
        uninstall_economy();
        uninstall_animals();
        uninstall_people();
        uninstall_units();
        uninstall_world();
        resource_set_list.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    void run(int passes) {
        for (int k = 0; k < passes; ++k) park_run_step(4);
    }

    TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
    Zoo* zoo = nullptr;
};

} // namespace test
