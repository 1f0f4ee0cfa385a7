// The third tutorial's park and its first step on Mesa's GL at 800 x 600: the park is laid for the lessons
// (a fenced paddock with zebras, no staff), every step has its chime, and the box of the first step over the
// park points at the bottom bar's staff button. The frame, reduced by four, is compared with its committed
// reference in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an
// image (TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/files/resource_pack.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial3_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ThirdTutorialGolden : public test::TutorialBoxFrame {
protected:
    void SetUp() override {
        TutorialBoxFrame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        misc.set_seed(2468);
        park = show_park("TUTOR3");
    }
    Zoo* park = nullptr;
};

TEST_F(ThirdTutorialGolden, TheParkIsLaidForTheLessons) {
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->list(list_staff).count, 0) << "the lessons hire everyone";
    // Inside the paddock's fence an exhibit; the lawn east of the main path free ground.
    struct Cell {
        int x, z;
        bool caged;
    } cells[] = {{8, 12, true}, {15, 23, true}, {11, 17, true}, {40, 20, false}, {20, 30, false}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        const ZooCell* cell = park->cell(c.x, c.z);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->cage_id() != 0, c.caged);
    }
    // A voice sample for every step of the step file.
    tutorial_state.start(3);
    ASSERT_EQ(tutorial_state.step_count, 11);
    LongNamePack voices;
    ASSERT_TRUE(voices.open("SOUND\\Wav_tut3.res"));
    for (int k = 1; k <= tutorial_state.step_count; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "TUT03_%02d", k);
        EXPECT_NE(voices.find(name), 0u) << name;
    }
}

TEST_F(ThirdTutorialGolden, TheFirstStepPointsAtTheStaffButton) {
    ASSERT_NE(park, nullptr);
    ASSERT_EQ(bot_menu_bar.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0), 1);
    // The camera over the paddock and the crossing of the paths.
    Camera camera = zoo_view.view->current_camera;
    camera.centre.x = 20.0f * 32.0f;
    camera.centre.y = 30.0f * 32.0f;
    zoo_view.view->set_camera(camera);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(3);
    tutorial_panel.open();
    test::Image image;
    ASSERT_TRUE(draw_frames(2, image));
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    ASSERT_TRUE(bot_menu_bar.is_drawn) << "the frame drew the bar";
    ASSERT_EQ(tutorial3_pointers().size(), 1u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial3_hire_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial3_hire_800.ppm"));
}

} // namespace
