// The mini map over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame: the whole
// park with its compass, and the park zoomed in on the water layer. Each frame, halved, is compared with its
// committed reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and
// reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames). A click on the map glides the
// camera to the cell under it.
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "gx2d/sprite_set.h"
#include "render3d/camera_move.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/camera/mini_map.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct MapFrameCase {
    const char* name;
    uint16_t zoom;
    uint8_t layer;
};

class MiniMapFrame : public test::ParkFrameGl {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        minmap_sprites.load("MINMAP");
        resource_set_list.close_set();
        install_ui();
        misc.set_seed(2468);
        zoo = show_demo_park();
        ASSERT_NE(zoo, nullptr);
        ASSERT_EQ(mini_map.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        if (mini_map.initialised) mini_map.deinit();
        mini_map.zoom_level = 1;
        mini_map.layer = 0;
        mini_map.pan_x = mini_map.pan_y = 0;
        uninstall_ui();
        minmap_sprites.free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }

    Zoo* zoo = nullptr;
};

class MiniMapFrames : public MiniMapFrame, public ::testing::WithParamInterface<MapFrameCase> {};

TEST_P(MiniMapFrames, MatchesItsReference) {
    const MapFrameCase& c = GetParam();
    mini_map.open();
    ASSERT_TRUE(mini_map.is_open);
    mini_map.layer = c.layer;
    mini_map.zoom_level = c.zoom;
    mini_map.setup_buttons();
    mini_map.clamp_pan();
    mini_map.run_process();

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, MiniMapFrames,
                         ::testing::Values(MapFrameCase{"mini_map_park", 1, MiniMap::layer_normal},
                                           MapFrameCase{"mini_map_water_zoomed", 2, MiniMap::layer_water}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniMapFrame, AClickGlidesTheCameraToTheCell) {
    mini_map.open();
    mini_map.run_process();
    test::Image image;
    ASSERT_TRUE(frame(image));
    int32_t cx = 0, cy = 0;
    ASSERT_TRUE(mini_map.click_cell(108, 60, cx, cy));
    test::press_left(108, 60);
    mini_map.run_detect(0);
    test::release_left(108, 60);
    input.buttons[BUTTON_LEFT].release_time = input.buttons[BUTTON_LEFT].press_time + 50;
    EXPECT_EQ(mini_map.run_detect(0), 1);
    test::hold_mouse(BUTTON_LEFT, 108, 60, false);
    ASSERT_NE(zoo_view.camera_move, nullptr);
    EXPECT_EQ(zoo_view.camera_move->duration, MiniMap::click_glide_ms);
    EXPECT_NEAR(zoo_view.camera_move->target.centre.x, float(cx) * 32.0f, 32.0f);
    EXPECT_NEAR(zoo_view.camera_move->target.centre.y, float(cy) * 32.0f, 32.0f);
}

} // namespace
