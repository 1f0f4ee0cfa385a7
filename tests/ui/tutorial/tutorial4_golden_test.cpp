// The fourth tutorial's box over its park, Kangaroo Downs, on Mesa's GL at 800 x 600, drawn by the park view's
// frame from the game's own step file, sprites, fonts and texts: the first step, the camera where the
// tutorial puts it over the kangaroo exhibit, the arrows on the bottom bar's animal button. The frame,
// reduced by four, is compared with its committed reference in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/message_log.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/panel_roster.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class FourthTutorialGolden : public test::TutorialBoxFrame {
protected:
    void TearDown() override {
        firm_array.clear();
        group_array.clear();
        message_log.clear();
        TutorialBoxFrame::TearDown();
    }
};

TEST_F(FourthTutorialGolden, TheFirstStepOverKangarooDowns) {
    misc.set_seed(2468);
    Zoo* zoo = show_park("TUTOR4");
    ASSERT_NE(zoo, nullptr);
    group_array.add(50000.0f);
    Firm* firm = firm_array.add(0, "Kangaroo Downs");
    ASSERT_NE(firm, nullptr);
    zoo->firm_id = firm->id;
    ASSERT_EQ(bot_menu_bar.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0), 1);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(4);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 18);
    test::Image image;
    ASSERT_TRUE(draw_frames(2, image));
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial4_box_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial4_box_800.ppm"));
}

} // namespace
