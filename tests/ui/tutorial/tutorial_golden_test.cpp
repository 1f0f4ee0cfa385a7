// The tutorial box over the first tutorial's park on Mesa's GL at 800 x 600, drawn by the park view's frame
// from the game's own step file, sprites, fonts and texts: open at the first step with its arrows, and
// folded to its bar at the second. Each frame, reduced by four, is compared with its committed reference in
// tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image
// (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct BoxCase {
    const char* name;
    int step;
    bool folded;
};

class TutorialGolden : public test::TutorialBoxFrame, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TutorialGolden, OverTheTutorialPark) {
    const BoxCase& c = GetParam();
    misc.set_seed(2468);
    ASSERT_NE(show_park("TUTOR1"), nullptr);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(1);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 18);
    for (int k = 0; k < c.step; ++k) tutorial_state.next_step();
    if (c.folded) tutorial_panel.minimise();
    test::Image image;
    ASSERT_TRUE(draw_frames(2, image));
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

void load(const std::string& bytes) { tutorial_state.load_text(bytes.data(), uint32_t(bytes.size())); }

// The box's height comes from its text in the game's font, whatever the file says.
TEST_F(TutorialGolden, TheHeightComesFromTheTextNotTheFile) {
    ASSERT_TRUE(font_verdana_12.loaded);
    const int line = font_verdana_12.line_height(1.0f) + 2;
    load("[MESSAGE]Hi\r\n[POSITION]1,2\r\n[DIMENSION]300,999\r\n");
    EXPECT_EQ(tutorial_state.current_step_record()->height, line + 80);
    std::string longer = "[MESSAGE]";
    for (int k = 0; k < 60; ++k) longer += "word ";
    load(longer + "\r\n[POSITION]1,2\r\n[DIMENSION]300,1\r\n");
    const int h = tutorial_state.current_step_record()->height;
    EXPECT_GT(h, 3 * line + 80);
    EXPECT_EQ((h - 80) % line, 0);
}

INSTANTIATE_TEST_SUITE_P(Box, TutorialGolden,
                         ::testing::Values(BoxCase{"tutorial_box_800", 0, false}, BoxCase{"tutorial_bar_800", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
