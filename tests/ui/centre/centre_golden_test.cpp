// The information centre over the demo park on Mesa's GL, drawn by the application's frame: the management
// page's zoo policy and its loans with a year of borrowing (the chart's axes, months and scale) at 800 x 600,
// the frame at 1024 x 768, and the zoo-open box's question over the centre. Each frame, reduced by four, is
// compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "gx2d/sprite_set.h"
#include "tests/ui/centre/centre_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/park/news/zoo_open_panel.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

enum Shown { show_policy, show_loans, show_question };

struct CentreFrameCase {
    const char* name;
    uint32_t width, height;
    Shown shown;
};

const GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                            GamePanel::report_list_panel,   GamePanel::report_management_panel,
                            GamePanel::report_report_panel, GamePanel::report_research_panel,
                            GamePanel::zoo_open_panel};

class CentreFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<CentreFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        infocen_sprites.load("INFOCEN");
        repomana_sprites.load("REPOMANA");
        zoopenin_sprites.load("ZOOPENIN");
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (app_started) {
            for (GamePanel p : panels)
                if (roster_panel(p)->initialised) roster_panel(p)->deinit();
            test::forget_centre_state();
            uninstall_ui();
            firm_array.clear();
            group_array.clear();
            for (SpriteSet* s : {&infocen_sprites, &repomana_sprites, &zoopenin_sprites}) s->free();
            game_clock.month = game_clock.year = game_clock.start_year = game_clock.start_day = 0;
            game_clock.loan_rate = 0;
            firm_constants = FirmConstants{};
        }
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(CentreFrame, MatchesItsReference) {
    const CentreFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    // The park's group and firm are the first of their lists, as in a game.
    firm_array.clear();
    group_array.clear();
    const uint16_t group_id = group_array.add(48250.0f);
    zoo->group_id = group_id;
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    firm->fee = 25.0f;
    zoo->open_flag = 1;
    zoo->visitor_count = 12;
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    // A year of borrowing in the second year of the game, paid back in part towards its end.
    Group& group = *group_array.get(group_id);
    const float year[12] = {0, 0, 20000, 20000, 35000, 50000, 50000, 45000, 40000, 60000, 55000, 50000};
    for (int k = 0; k < 12; ++k) group.loan_history.values[108 + k] = year[k];
    group.accounts[2] = 50000.0f;
    game_clock.year = 2002, game_clock.start_year = 2001, game_clock.month = 12;
    game_clock.loan_rate = 6.5f;

    report_panel.open();
    ASSERT_TRUE(report_management_panel.is_open);
    if (c.shown == show_loans) report_management_panel.section = ReportManagementPanel::loans_section;
    if (c.shown == show_loans) report_management_panel.borrow_amount = 15000.0f;
    if (c.shown == show_question)
        zoo_open_panel.open(ZooOpenPanel::closing, 1, t_botbar.get(1), confirm_close_zoo, int16_t(zoo->zoo_id));

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, CentreFrame,
                         ::testing::Values(CentreFrameCase{"centre_policy_800", 800, 600, show_policy},
                                           CentreFrameCase{"centre_loans_800", 800, 600, show_loans},
                                           CentreFrameCase{"centre_frame_1024", 1024, 768, show_policy},
                                           CentreFrameCase{"zoo_open_question_800", 800, 600, show_question}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
