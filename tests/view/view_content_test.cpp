// The demo game's park-view settings: the starting camera, the clip planes and the fog the view reads.
#include "data/game_play_res.h"
#include "engine/misc.h"
#include "render3d/view3d.h"
#include "tests/support/null_drawing.h"
#include "tests/support/test_env.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(ViewContent, TheGroundPathsCausticsAndSunHaveTheirPictures) {
    test::GameDataRoot root;
    std::vector<std::string> files = {"TERRAIN\\RoadAll", "TERRAIN\\DirtRoad", "TERRAIN\\Dirty", "SKY\\sun01"};
    for (int k = 1; k <= 4; ++k) files.push_back("TERRAIN\\MASK" + std::to_string(k));
    for (int k = 1; k <= 3; ++k) files.push_back("TERRAIN\\Dirty" + std::to_string(k));
    for (int k = 0; k < 32; ++k) files.push_back((k < 10 ? "WATER\\caustf0" : "WATER\\caustf") + std::to_string(k));
    for (const std::string& f : files) EXPECT_TRUE(Misc::file_exists(("TEXTURE\\" + f + ".DDS").c_str())) << f;
}

} // namespace
