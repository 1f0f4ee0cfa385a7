#pragma once
// The application on Mesa's GL with the park view installed and the demo park "HARBOUR" loaded and shown
// from the default camera, its terrain built: one frame is drawn through the application's frame step and
// read back. Pixels of the main view's viewport, row 0 at the top.
#include "animals/animals_install.h"
#include "data/data_install.h"
#include "data/game_side.h"
#include "data/park/environment_sys_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/app/park_view_shell.h"
#include "game/economy/economy_install.h"
#include "people/people_install.h"
#include "platform/d3d/d3d9.h"
#include "platform/native_window.h"
#include "render3d/camera.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/render3d_install.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/test_env.h"
#include "units/units_install.h"
#include "view/view_install.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/world_install.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace test {

// The park's clock at a fixed minute, noon unless a test sets another, so the weather lights the park by day.
class FixedClock : public GameSide {
public:
    float minute_of_day() override { return minute; }
    float minute = 720.0f;
};

class ParkFrameGl : public ::testing::Test {
protected:
    static constexpr uint32_t fixed_time_ms = 100000;

    void SetUp() override {
        old_backend = d3d::current_backend();
        if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
        std::filesystem::copy(game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(dir.path() + "/CONFIG.DAT");
        dir.write("VIDEO.DAT", video_record(video_width, video_height, 60));
        d3d::set_backend(d3d::Backend::gl);
        // No pointer over a button and nothing held from an earlier test: a hovered button draws another look.
        input = Input{};
        // The folders' answers without the game shell's: the view draws the park at the neutral time of day.
        install_render3d();
        install_data();
        install_world();
        install_units();
        install_people();
        install_animals();
        install_economy();
        install_view();
        if (!game_app.init(nullptr)) GTEST_SKIP() << "no OpenGL 3.3 here";
        app_started = true;

        load_demo_map_data(false);
        // The game reads the items after the models, so that each item finds its model by name.
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        resource_set_list.close_set();
        environment_constants_init();
        environment_sys_res.init();
    }

    void TearDown() override {
        if (app_started) {
            dynamic_grass.deinit(); // the tick planted the shown park's grass
            park_view_shell().set_current_zoo(0);
            zoo_list.clear();
            park_view_shell().deinit();
            environment_sys_res.deinit();
            environment_constants = EnvironmentConstants();
            free_demo_map_data();
            bone_name_res.deinit(); // the park's models named their bones
            game_app.deinit();
        }
        uninstall_view();
        uninstall_economy();
        uninstall_animals();
        uninstall_people();
        uninstall_units();
        uninstall_world();
        uninstall_data();
        uninstall_render3d();
        d3d::set_backend(old_backend);
        app_real_time_ms = 0;
    }

    // The demo park as the start path shows it: loaded, made the shown zoo, its terrain built, the game
    // mode entered.
    Zoo* show_demo_park() { return show_park("HARBOUR"); }
    // The park of that map file, shown the same way.
    Zoo* show_park(const char* map) {
        ZooFileRecord* record = zoo_file_array.find(map);
        if (!record) return nullptr;
        Zoo* zoo = add_map_zoo(record, 1, record->width, record->depth, true);
        if (!zoo) return nullptr;
        ParkViewShell& shell = park_view_shell();
        shell.init();
        shell.set_current_zoo(1);
        while (shell.draw_terrain(*zoo, 0)) {}
        game_app.set_mode(1);
        return zoo;
    }

    // The default camera's place and heading, lowered so the horizon shows.
    void look_low() {
        Camera camera = zoo_view.view->current_camera;
        camera.pitch = 0.3f;
        camera.distance = 500.0f;
        zoo_view.view->set_camera(camera);
        zoo_view.back_view->set_camera(camera);
    }

    // One frame at the fixed game time, read back from the main view's viewport.
    bool draw(Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        Image whole;
        if (!read_back(device_object.device, whole)) return false;
        out = cropped(whole, uint32_t(main_view.x0), uint32_t(main_view.y0), uint32_t(main_view.x1 - main_view.x0 + 1),
                      uint32_t(main_view.y1 - main_view.y0 + 1));
        return true;
    }

    // The first item of the park made from that ITEM record, or null.
    static Item* first_item(const char* record, int16_t zoo_id) {
        for (int64_t id = 1; id <= item_array.slot_count(); ++id) {
            Item* it = item_array.item(uint32_t(id));
            const ItemInfo* info = it ? it->info() : nullptr;
            if (info && it->zoo_id == zoo_id && std::strcmp(info->name, record) == 0) return it;
        }
        return nullptr;
    }

    // The display the application opens; a test sets another before SetUp.
    uint32_t video_width = 800, video_height = 600;
    TempGameDir dir;
    ScriptedDialogs boxes;
    FixedClock time;
    Installed<GameSide> clock{time};
    d3d::Backend old_backend = d3d::Backend::null;
    bool app_started = false;
};

} // namespace test
