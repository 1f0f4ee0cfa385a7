// The goals page and the month's report over the demo park on Mesa's GL, drawn by the application's frame:
// the goals, awards and mission tabs of a scenario of the test's own at 800 x 600 and the goals tab at
// 1024 x 768, and the report of a firm's closed month at 800 x 600 and 1024 x 768. Each frame, reduced by
// four, is compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "engine/calendar.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "tests/ui/centre/centre_fixture.h"
#include "tests/ui/centre/goals_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pins the scenario, the firm's figures and the clocks to set values, so that the same frame comes
// out on each run, then opens one panel by the case's Shown and compares the picture. SetUp starts
// the application at the case's size, the test body fills the global tables before it sets up the
// panels, and TearDown puts those globals back for the next test. The first three Shown values are
// cast to the goals page's current_tab as 0, 1 and 2, so their order must stay that of the tabs;
// month_report takes the other branch.
enum Shown { goals, awards, mission, month_report };

// One picture to check. The name serves three times: as the test's suffix, as the reference
// image's file name and as the end of the TW_FRAME_IMAGE file's name.
struct GoalsFrameCase {
    const char* name;
    uint32_t width, height;
    Shown shown;
};

// Walked in this order for init, for each tick and for deinit, so a panel that a case opens has to
// be listed here.
const GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                            GamePanel::report_list_panel,   GamePanel::report_management_panel,
                            GamePanel::report_report_panel, GamePanel::report_research_panel,
                            GamePanel::end_of_month_report, GamePanel::win_lose_screen};

class GoalsFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<GoalsFrameCase> {
protected:
    // The video size is set ahead of the base set-up, which brings the application up at that
    // size. When the base skips the test, nothing of this class is loaded.
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        // The sprite tables are read from the selected resource set, so INTERFAC is selected
        // before the loads and closed after the last one.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, table] : sets) set->load(table);
        resource_set_list.close_set();
        install_ui();
    }
    // googletest calls this after a skipped or failed set-up too, hence the app_started guard.
    // Panels, interface and sprites go before the base takes the application down.
    void TearDown() override {
        if (app_started) {
            // An assertion may have ended the test before each panel was set up, so only the
            // initialised ones are taken down.
            for (GamePanel p : panels)
                if (roster_panel(p)->initialised) roster_panel(p)->deinit();
            test::forget_centre_state();
            uninstall_ui();
            firm_array.clear();
            group_array.clear();
            for (auto [set, table] : sets) set->free();
            std::swap(saved_scenarios, scenario_res.scenarios);
            // Award records that were there before the test are left alone; only those
            // make_scenario filled in are dropped.
            if (filled_awards) award_res.deinit();
            game.scenario_level = game.scenario_variant = 0;
            game.time_limit = 0;
            game_clock.base_year = game_clock.start_year = game_clock.start_day = game_clock.day = 0;
            game_clock.month = game_clock.year = 0;
            game_clock.played_seconds = game_clock.play_start = 0;
        }
        ParkFrameGl::TearDown();
    }
    // Both clocks are set to the same instant on each call, so a second frame shows no time
    // passing. The panels tick before the draw, which shows the state they have just reached.
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // Harbour Park's record: main goals in each format, a side goal, three awards of two types (one grants
    // an animal) and a briefing of several paragraphs.
    void make_scenario() {
        // The member starts empty, so the swap parks the current scenarios there and leaves an
        // empty table to fill. TearDown swaps them back.
        std::swap(saved_scenarios, scenario_res.scenarios);
        scenario_res.scenarios.resize(1);
        ScenarioInfo& s = scenario_res.scenarios[0];
        std::strcpy(s.name, "Harbour Park");
        // The values fall on both sides of their targets, 46 against 40 and 3 against 4, and
        // 12500.7 and 9820.4 carry fractions for the float format to deal with. Inside this
        // function the arrays goals and awards hide the enumerators of the same names.
        const struct {
            uint8_t flags;
            const char* text;
            float target;
            double value;
        } goals[] = {
            {ScenarioGoal::main_goal | (1 << 4), "Reach a zoo rating of 40", 40.0f, 46.0},
            {ScenarioGoal::main_goal | (1 << 4), "Keep at least 4 animals", 4.0f, 3.0},
            {ScenarioGoal::main_goal | ScenarioGoal::float_format | (1 << 4), "Earn 12,500 a month", 12500.7f, 9820.4},
            {ScenarioGoal::main_goal | ScenarioGoal::health_format | (1 << 4), "Keep the animals healthy", 2.0f, 2.6},
            {ScenarioGoal::yes_or_no, "Draw more than 50 visitors to a park with animals", 0.0f, 1.0},
        };
        for (const auto& g : goals) {
            ScenarioGoal& goal = s.goals.emplace_back();
            goal.flags = g.flags;
            std::strcpy(goal.text, g.text);
            goal.target = g.target;
            // FixedValue gives the same number whatever it is asked about, so the demo park's own
            // state can't change the goals page.
            goal.value = std::make_unique<test::FixedValue>(g.value);
        }
        // Filled only when no award records exist, and filled_awards remembers it for TearDown.
        if (award_res.awards.count() == 0) {
            filled_awards = true;
            award_res.types.reset(2);
            std::strcpy(award_res.types.get(1)->title, "Bronze Award");
            std::strcpy(award_res.types.get(2)->title, "Silver Award");
            award_res.awards.reset(3);
            for (int i = 1; i <= 3; ++i) {
                // Records count from 1: the first and second get type 1 (Bronze Award), the third
                // type 2 (Silver Award).
                award_res.awards.get(i)->type = uint16_t(i == 3 ? 2 : 1);
                award_res.awards.get(i)->award_class = uint16_t(i == 3 ? 2 : 1);
            }
        }
        // The award numbers point at records 1 to 3 of award_res, and each award grants cash.
        const struct {
            uint16_t award;
            const char* name;
            float money;
        } awards[] = {{1, "Happy Animals", 500.0f}, {2, "Best Animal Care", 2500.0f}, {3, "Welcome 300", 1000.0f}};
        for (const auto& a : awards) {
            ScenarioAward& award = s.awards.emplace_back();
            award.award = a.award;
            std::strcpy(award.display_name, a.name);
            award.gives_money = 1;
            award.money = a.money;
        }
        // The blank lines split the text into three paragraphs, and its two years agree with the
        // time limit of 24 below.
        s.detail = "The old harbour front has been handed to you: a quay, a row of sheds and a sandy cove where "
                   "seals rest in the sun.\n\nTurn it into a park the town is proud of. Build enclosures that "
                   "suit their animals, keep the keepers busy and the visitors fed, and watch the rating climb."
                   "\n\nThe council gives you two years. Meet the main goals before the deadline; the side goal "
                   "earns you the council's thanks.";
        game.scenario_level = game.scenario_variant = 1;
        game.time_limit = 24;
        game_clock.base_year = 2001;
        game_clock.start_year = 2001;
        // Day numbers for 1 March and 14 November 2001, 258 days apart. The month and year below
        // repeat the second date by hand and must change with it.
        game_clock.start_day = uint32_t(calendar.day_number(2001, 3, 1));
        game_clock.day = uint32_t(calendar.day_number(2001, 11, 14));
        game_clock.month = 11;
        game_clock.year = 2001;
        // Three hours and 25 minutes played before this session began a moment ago.
        game_clock.played_seconds = 3 * 3600 + 25 * 60;
        // Taken from the real clock, not the pinned one, so almost nothing is added to the 12300
        // seconds above. As those make exactly 3:25:00, a slow run has nearly a minute before the
        // minutes change.
        game_clock.play_start = uint32_t(platform::clock_unix_seconds());
    }

    const std::vector<std::pair<SpriteSet*, const char*>> sets = {{&infocen_sprites, "INFOCEN"},
                                                                  {&repogoal_sprites, "REPOGOAL"},
                                                                  {&awardres_sprites, "AWARDRES"},
                                                                  {&monthrpt_sprites, "MONTHRPT"}};
    std::vector<ScenarioInfo> saved_scenarios;
    bool filled_awards = false;
};

TEST_P(GoalsFrame, MatchesItsReference) {
    const GoalsFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    // With both lists emptied, the group and firm added next come first in them. The zoo is then
    // given the new group's id, as its former group is gone.
    firm_array.clear();
    group_array.clear();
    const uint16_t group_id = group_array.add(48250.0f);
    zoo->group_id = group_id;
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    make_scenario();
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    if (c.shown == month_report) {
        // The month's twelve figures lie in one array: income in last_month[0] to [2], expenses in
        // [3] to [11]. Here 14020 comes in and 18440 goes out, a loss of 4420, and one expense is
        // zero.
        const float income[3] = {8450.0f, 5320.0f, 250.0f};
        const float expense[9] = {2410.0f, 6300.0f, 1875.0f, 1200.0f, 1500.0f, 940.0f, 0.0f, 3800.0f, 415.0f};
        for (int k = 0; k < 3; ++k) firm->last_month[k] = income[k];
        for (int k = 0; k < 9; ++k) firm->last_month[3 + k] = expense[k];
        // Opened at the frame clock's time, so that its idle wait starts there.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        end_of_month_report.run_process();
        // frame() sets the clocks to this same time again, so the report has been open for no time
        // at all when it is drawn.
        end_of_month_report.open(0);
        ASSERT_TRUE(end_of_month_report.is_open);
        // The box's art holds the date line and the okay button, and the click area holds the art.
        for (const char* part : {"bgL", "bgC", "bgR"}) {
            const SpriteEntry* e = monthrpt_sprites.find(part);
            ASSERT_NE(e, nullptr) << part;
            EXPECT_GE(int(e->height), EndOfMonthReport::date_dy + 20) << part;
            // y1 and y2 both belong to the box, hence the + 1: rows 100 to 299 make a height of
            // 200.
            EXPECT_LE(int(e->height), int(end_of_month_report.y2 - end_of_month_report.y1 + 1)) << part;
        }
    } else {
        // Tab and page are chosen before the centre opens, because open() brings up the page that
        // is current; the assertion below checks that it was the goals page.
        report_goal_panel.current_tab = int16_t(c.shown);
        report_panel.current_page = ReportPanel::goals_page;
        report_panel.open();
        ASSERT_TRUE(report_goal_panel.is_open);
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The second frame overwrites the first in image, so it is the one that is compared.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    // Written before the comparison, so the full picture is there when the match fails. The prefix
    // is joined as it stands: out_ gives out_goals_tab_800.ppm.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

// googletest takes only letters, digits and underscores in these names, and each must be unique. A
// new case also needs its reference image under tests/ui/data/.
INSTANTIATE_TEST_SUITE_P(Frames, GoalsFrame,
                         ::testing::Values(GoalsFrameCase{"goals_tab_800", 800, 600, goals},
                                           GoalsFrameCase{"awards_tab_800", 800, 600, awards},
                                           GoalsFrameCase{"mission_tab_800", 800, 600, mission},
                                           GoalsFrameCase{"goals_tab_1024", 1024, 768, goals},
                                           GoalsFrameCase{"month_report_800", 800, 600, month_report},
                                           GoalsFrameCase{"month_report_1024", 1024, 768, month_report}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
