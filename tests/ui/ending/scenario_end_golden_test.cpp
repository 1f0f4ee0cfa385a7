// The end of a scenario over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame: the
// result screen over the running game, the career flow's goals and awards pages, the animal transfer screen
// and the ending's first page rising over its picture. Each frame, reduced by four, is compared with its
// committed reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and
// reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "engine/calendar.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "tests/ui/centre/centre_fixture.h"
#include "tests/ui/centre/goals_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/front/front_screens.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Picks the screen the test body opens in its switch; reputation_page also turns on the title
// contrast check.
enum Shown { win_screen, goals_page, awards_page, transfer_screen, ending_page, reputation_page };

struct EndFrameCase {
    // Serves as the gtest parameter name, the reference image's file name and the tail of the full
    // frame's file name, so it has to be unique and made of letters, digits and underscores.
    const char* name;
    Shown shown;
};

// These panels are initialised before a case, run in each frame and closed afterwards. A screen
// opened by the switch has to be listed here, or frame() would never run its process.
const GamePanel panels[] = {GamePanel::win_lose_screen, GamePanel::scenario_panel, GamePanel::transfer_animal_panel,
                            GamePanel::ending_screen};

// Moved by hand, so time on this clock passes only when a test writes a new value. It lives
// outside the fixture because the clock's lambdas capture nothing.
uint32_t end_clock_ms = 0;
const platform::ClockSource end_clock{[] { return end_clock_ms; }, [] { return int64_t(1700000000); }};

class EndFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<EndFrameCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        // A skipped base fixture leaves nothing to draw with, so no sprites, panels or clock are
        // set up; TearDown guards the matching clean-up with app_started.
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        // The tables are looked up by name in the set selected just above, so loading has to
        // happen between select and close_set.
        for (auto [set, table] : sets) set->load(table);
        resource_set_list.close_set();
        install_ui();
        platform::set_clock_source(&end_clock);
        end_clock_ms = 500000;
    }
    // Puts back the global state the case changed, since panels, arrays, profile and clock outlive
    // the fixture and would leak into later tests in the same process.
    void TearDown() override {
        if (app_started) {
            for (GamePanel p : panels) {
                Panel* panel = roster_panel(p);
                // Both flags are tested because a failed ASSERT can end the body before a panel
                // was opened or even initialised.
                if (panel->is_open) panel->close();
                if (panel->initialised) panel->deinit();
            }
            test::forget_centre_state();
            uninstall_ui();
            firm_array.clear();
            group_array.clear();
            for (auto [set, table] : sets) set->free();
            std::swap(saved_scenarios, scenario_res.scenarios);
            award_res.deinit();
            player_profile.init();
            game.scenario_level = game.scenario_variant = 0;
            game.scenario_result = 0;
            game.time_limit = 0;
            game_clock.base_year = game_clock.start_year = game_clock.start_day = game_clock.day = 0;
            game_clock.month = game_clock.year = 0;
            game_clock.played_seconds = game_clock.play_start = 0;
        }
        platform::set_clock_source(nullptr);
        ParkFrameGl::TearDown();
    }
    // Draws one frame through the application and reads it back; false means the read-back failed.
    // The application times are pinned to the same value on each call, so repeated frames differ
    // in time only if end_clock_ms was moved between them.
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // Harbour Park's record: three main goals, a side goal and three awards of two types.
    void make_scenario() {
        // The fixture's vector starts empty, so the swap parks the loaded scenarios there and
        // leaves an empty list to fill; TearDown swaps them back.
        std::swap(saved_scenarios, scenario_res.scenarios);
        scenario_res.scenarios.resize(1);
        ScenarioInfo& s = scenario_res.scenarios[0];
        std::strcpy(s.name, "Harbour Park");
        const struct {
            uint8_t flags;
            const char* text;
            float target;
            double value;
        } goals[] = {
            {ScenarioGoal::main_goal | (1 << 4), "Reach a zoo rating of 40", 40.0f, 46.0},
            {ScenarioGoal::main_goal | (1 << 4), "Keep at least 4 animals", 4.0f, 6.0},
            {ScenarioGoal::main_goal | ScenarioGoal::health_format | (1 << 4), "Keep the animals healthy", 2.0f, 2.6},
            {ScenarioGoal::yes_or_no, "Draw more than 50 visitors", 0.0f, 0.0},
        };
        for (const auto& g : goals) {
            ScenarioGoal& goal = s.goals.emplace_back();
            goal.flags = g.flags;
            std::strcpy(goal.text, g.text);
            goal.target = g.target;
            // The goal's current figure comes from the table rather than from the demo park, so
            // each main goal stays above its target, for example 46 against 40.
            goal.value = std::make_unique<test::FixedValue>(g.value);
        }
        award_res.types.reset(2);
        std::strcpy(award_res.types.get(1)->title, "Animal Care");
        std::strcpy(award_res.types.get(2)->title, "Visitors");
        award_res.awards.reset(3);
        for (int i = 1; i <= 3; ++i) {
            // Ids count from 1. Awards 1 and 2 share type 1 with classes 1 and 3, while award 3 is
            // alone in type 2 with class 2.
            award_res.awards.get(i)->type = uint16_t(i == 3 ? 2 : 1);
            award_res.awards.get(i)->award_class = uint16_t(i == 3 ? 2 : i == 2 ? 3 : 1);
        }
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
        game.scenario_level = game.scenario_variant = 1;
        game.scenario_result = 1;
        game.time_limit = 24;
        game_clock.base_year = game_clock.start_year = 2001;
        game_clock.start_day = uint32_t(calendar.day_number(2001, 3, 1));
        // Month and year below are stored separately from the day number, so all three have to be
        // changed together.
        game_clock.day = uint32_t(calendar.day_number(2002, 9, 14));
        game_clock.month = 9;
        game_clock.year = 2002;
        game_clock.played_seconds = 5 * 3600 + 12 * 60;
        // Read from the fixed clock, so SetUp must have installed it first; the value is then the
        // same on every run.
        game_clock.play_start = uint32_t(platform::clock_unix_seconds());
        // The tier won: Best Animal Care.
        player_profile.awards.push_back({1, 2, 0, 0, 0.0f, 0, 0});
    }

    const std::vector<std::pair<SpriteSet*, const char*>> sets = {
        {&monrpt_sprites, "MONRPT"},     {&scenwl_sprites, "SCENWL"},     {&awardres_sprites, "AWARDRES"},
        {&trananim_sprites, "TRANANIM"}, {&animgood_sprites, "ANIMGOOD"}, {&endingin_sprites, "ENDINGIN"},
        {&scenbg1_sprites, "SCENBG1"},   {&scenbg2_sprites, "SCENBG2"},   {&scenario_sprites, "SCENARIO"},
        {&commonis_sprites, "COMMONIS"}};
    std::vector<ScenarioInfo> saved_scenarios;
};

// The sRGB relative luminance, from 0 for black to 1 for white. Each channel is made linear before
// weighting: 128 becomes about 0.216, not 0.5. The mask in the lambda drops the higher bits, so
// alpha plays no part.
double relative_luminance(uint32_t argb) {
    auto channel = [](uint32_t v) {
        const double c = double(v & 0xFFu) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

// The contrast of a result page's centred title with its pane: the two commonest colours of the title's
// band are the pane and the ink.
double title_contrast(const test::Image& frame) {
    // The band is placed relative to an 800 x 600 layout centred in the frame: at 800 x 600 it
    // starts at (240, 152), at 1024 x 768 at (352, 236). The subtraction is unsigned, so the frame
    // must be at least 800 x 600.
    const uint32_t x0 = (frame.width - 800) / 2 + 240, y0 = (frame.height - 600) / 2 + 152;
    std::map<uint32_t, int> counts;
    for (uint32_t y = y0; y < y0 + 18; ++y)
        for (uint32_t x = x0; x < x0 + 280; ++x) ++counts[frame.at(x, y) & 0xFFFFFFu];
    std::vector<std::pair<int, uint32_t>> common;
    for (const auto& [colour, n] : counts) common.push_back({n, colour});
    // Sorting through reverse iterators puts the highest count first.
    std::sort(common.rbegin(), common.rend());
    // A band of one colour has no visible title; 1.0 is the lowest possible ratio and fails the
    // caller's threshold.
    if (common.size() < 2) return 1.0;
    const double a = relative_luminance(common[0].second), b = relative_luminance(common[1].second);
    // Taking the larger luminance on top makes it irrelevant which colour is the ink. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_P(EndFrame, MatchesItsReference) {
    const EndFrameCase& c = GetParam();
    // Seeded before the park is built, so that random draws made from here on repeat from run to
    // run.
    misc.set_seed(2468);
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    firm_array.clear();
    group_array.clear();
    const uint16_t group_id = group_array.add(48250.0f);
    zoo->group_id = group_id;
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    zoo->firm_id = firm->id;
    make_scenario();
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    app_game_time_ms = app_real_time_ms = fixed_time_ms; // the screens' idle waits start at the frames' time
    switch (c.shown) {
    case win_screen: win_lose_screen.open(2, 1); break;
    case goals_page: scenario_panel.open(ScenarioPanel::goals_page_step); break;
    case awards_page: scenario_panel.open(ScenarioPanel::awards_page_step); break;
    case reputation_page: scenario_panel.open(ScenarioPanel::reputation_page_step); break;
    case transfer_screen: transfer_animal_panel.open(); break;
    case ending_page:
        ending_screen.open(false);
        // Twelve seconds into the first page.
        for (uint32_t at : {0u, 1600u, 3200u, 15200u}) {
            // The clock visits 500000, 501600, 503200 and 515200, with a frame drawn at each, so
            // the screen is run at the intermediate times instead of jumping to the end. The last
            // step is the 12000 ms spent on the page, and the compared frames below keep that
            // final time.
            end_clock_ms = 500000 + at;
            test::Image skipped;
            ASSERT_TRUE(frame(skipped));
        }
        break;
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The second frame overwrites the first, so the comparison sees the screen after it has
    // already been run and drawn once.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    // Written before the checks below, so the full picture is there even when they fail. The
    // prefix is joined as it stands, so a directory needs its trailing slash.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    if (c.shown == reputation_page) {
        // EXPECT rather than ASSERT lets the reference comparison still run and report.
        EXPECT_GE(title_contrast(image), 3.0) << "the page's title does not read on its pane";
    }
    // The reduced image is 200 x 150.
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

// A new case needs a reference image under its own name.
INSTANTIATE_TEST_SUITE_P(Frames, EndFrame,
                         ::testing::Values(EndFrameCase{"end_win_screen_800", win_screen},
                                           EndFrameCase{"end_goals_page_800", goals_page},
                                           EndFrameCase{"end_awards_page_800", awards_page},
                                           EndFrameCase{"end_transfer_800", transfer_screen},
                                           EndFrameCase{"end_ending_page_800", ending_page},
                                           EndFrameCase{"end_reputation_page_800", reputation_page}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
