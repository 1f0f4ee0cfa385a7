// The demo game's park-view settings: the starting camera and its tuning, the clip planes and the fog the view
// reads.
#include "data/game_play_res.h"
#include "data/item_res.h"
#include "engine/misc.h"
#include "render3d/view3d.h"
#include "tests/support/null_drawing.h"
#include "tests/support/test_env.h"
#include "view/camera.h"
#include "view/park_meshes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ViewContent, TheViewStartsFromTheDemoCamera) {
    test::GameDataRoot root;
    test::NullDrawing drawing;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    zoo_view.init();
    // About 35 degrees down onto the entrance, from the south-east (the eye at larger x and z).
    EXPECT_NEAR(zoo_view.def_cam->pitch, 35.0f * 3.14159265f / 180.0f, 0.02f);
    CameraEye eye = Camera::from_orbit(*zoo_view.def_cam);
    EXPECT_GT(eye.eye.x, eye.look_at.x);
    EXPECT_GT(eye.eye.y, eye.look_at.y);
    EXPECT_GT(zoo_view.view->perspective_far, zoo_view.view->near_plane);
    EXPECT_EQ(game_play_res.get_int("VIEW3D", "FOGENABL"), 1);
    EXPECT_GT(zoo_view.first_person_draw_dist, 0.0f);
    zoo_view.deinit();
    game_play_res.release();
}

TEST(ViewContent, TheCameraScrollsAboutAScreenASecondWithinItsLimits) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    const CameraMouseTuning& mouse = mouse_tuning();
    const CameraLimitTuning& limits = limit_tuning();
    const float distance = game_play_res.get_float("DEF_CAM", "cam_dist");
    // Edge scrolling held for a second at the starting distance: 49 steps of 0.000017 per ms and speed unit.
    const float speed =
        std::pow(distance, mouse.edge_distance) * mouse.edge_factor * std::pow(1000.0f, mouse.edge_accel) +
        mouse.edge_term;
    const float per_second = 49.0f * 1000.0f * speed * 0.000017f;
    const float screen_width = 2.0f * distance * limits.fov_tangent;
    EXPECT_GT(per_second, 0.5f * screen_width);
    EXPECT_LT(per_second, 2.0f * screen_width);
    // It starts gently: the first frame moves less than a tenth of that second's way.
    EXPECT_LT(49.0f * 30.0f * (std::pow(distance, mouse.edge_distance) * mouse.edge_factor + mouse.edge_term) *
                  0.000017f,
              0.1f * per_second);
    EXPECT_NEAR(limits.min_pitch, 15.0f * 0.01745329f, 1e-4f);
    EXPECT_NEAR(limits.max_pitch, 80.0f * 0.01745329f, 1e-4f);
    EXPECT_LT(limits.min_distance, distance);
    EXPECT_GT(limits.max_distance, distance);
    camera_mouse_tuning = CameraMouseTuning();
    camera_limit_tuning = CameraLimitTuning();
    game_play_res.release();
}

TEST(ViewContent, TheFenceTrackAndWaterReflectionHaveTheirPictures) {
    test::GameDataRoot root;
    char fence[park_mesh_name_size], track[park_mesh_name_size];
    ItemInfo wood{};
    std::strcpy(wood.name, "WOOD_1"); // the demo's fence section
    fence_texture_name(wood, 0, fence);
    track_texture_name("RAIL_STATION", track); // the station's model
    for (std::string f : {std::string("ITEMS\\") + fence, std::string("ITEMS\\") + track, std::string("ITEMS\\GLASS_I"),
                          std::string("WATER\\spheremap")})
        EXPECT_TRUE(Misc::file_exists(("TEXTURE\\" + f + ".DDS").c_str())) << f;
}

TEST(ViewContent, TheGroundPathsCausticsAndSunHaveTheirPictures) {
    test::GameDataRoot root;
    std::vector<std::string> files = {"TERRAIN\\RoadAll", "TERRAIN\\DirtRoad", "TERRAIN\\Dirty", "SKY\\sun01"};
    for (int k = 1; k <= 4; ++k) files.push_back("TERRAIN\\MASK" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) files.push_back("TERRAIN\\Dirty" + std::to_string(k));
    for (int k = 0; k < 32; ++k) files.push_back((k < 10 ? "WATER\\caustf0" : "WATER\\caustf") + std::to_string(k));
    for (const std::string& f : files) EXPECT_TRUE(Misc::file_exists(("TEXTURE\\" + f + ".DDS").c_str())) << f;
}

} // namespace
