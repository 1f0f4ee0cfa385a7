// The game shell's park-view calls reach the park view: its start-up and shut-down, the shown zoo, the game
// mode, the flags and the terrain drawn a piece at a time; and on Mesa's GL the application's frame with the
// demo park shown.
#include "view/view_shell.h"

#include "render3d/scene/scene.h"
#include "tests/view/park_frame_fixture.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

class ViewShellCalls : public ViewFixture {
protected:
    ZooViewShell shell;
    Installed<ParkViewShell> installed_shell{shell};
};

TEST_F(ViewShellCalls, ReachTheParkView) {
    add_terrains();
    Zoo& zoo = add_zoo(40, 40);
    ParkViewShell& s = park_view_shell();
    s.init();
    ASSERT_NE(zoo_view.view, nullptr);

    s.set_current_zoo(1);
    EXPECT_EQ(s.current_zoo(), &zoo);
    EXPECT_EQ(zoo_view.park_scene(), drawing_of(zoo).scene);
    s.set_current_zoo(2); // names no zoo: nothing is shown
    EXPECT_EQ(s.current_zoo(), nullptr);
    EXPECT_EQ(zoo_view.park_scene(), nullptr);
    s.set_current_zoo(1);

    zoo_view.view_flags = 2;
    EXPECT_EQ(s.view_flags(), 2);

    // Every block is pending after the scene is made; passes run until none is.
    EXPECT_EQ(s.draw_terrain(zoo, 0), 1);
    EXPECT_EQ(s.draw_terrain(zoo, 0), 0);
    drawing_of(zoo).invalidate_all(TERRAIN_DIRTY_REBUILD);
    EXPECT_EQ(s.draw_terrain(zoo, 1), 1);

    s.enter_game_mode();
    EXPECT_EQ(zoo_view.scattering.phase_g, 0.5f);
    zoo_view.mode = 5;
    s.leave_game_mode();
    EXPECT_EQ(zoo_view.mode, 0);
    EXPECT_EQ(zoo_view.prev_mode, 5);

    s.deinit();
    EXPECT_EQ(zoo_view.view, nullptr);
    zoo_view.zoo_id = 0;
}

TEST_F(ViewShellCalls, TerrainOfAZooWithoutScenesIsNeverPending) {
    Zoo zoo;
    EXPECT_EQ(park_view_shell().draw_terrain(zoo, 0), 0);
}

TEST_F(ParkFrameGl, TheApplicationsFrameRunsTheShownParkOnGl) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    ASSERT_EQ(park_view_shell().current_zoo(), zoo);
    Image image;
    ASSERT_TRUE(draw(image));
    ASSERT_TRUE(draw(image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(out);
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    // Both views draw the park's scenes, the weather lit the park and nothing is left to build.
    ZooDrawing* drawing = zoo_drawings.find(zoo);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(zoo_view.view->scene, drawing->scene);
    EXPECT_EQ(zoo_view.back_view->scene, drawing->back_scene);
    EXPECT_GT(drawing->scene->light_count(), 0);
    EXPECT_EQ(park_view_shell().draw_terrain(*zoo, 1), 0);
}

} // namespace
} // namespace test
