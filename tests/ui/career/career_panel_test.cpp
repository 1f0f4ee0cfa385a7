// The career sheet and its cash page on the null device: the portrait and rank by reputation, the tabs
// opening one page at a time, the tabs shut below level 7, the amount stepped, repeated and sent to its
// bounds, and a transfer that never moves more award money than the profile holds.
#include "data/career/scenario_res.h"
#include "engine/app_globals.h"
#include "engine/text/game_text.h"
#include "game/economy/group.h"
#include "gx2d/game_fonts.h"
#include "tests/ui/career/career_bench.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test::CareerBench;

// Checks the career sheet at two depths. The reputation and rank tests call the static functions
// of CareerPanel without opening a sheet. The CareerBench tests open it and click its buttons;
// each click there draws a frame, then offers a press and a release to the pages before the sheet,
// so its effect can be checked as soon as click() returns. The bench starts with no award money
// and at level 7, so a test that needs other values sets them before it opens the sheet.
struct SheetReputationCase {
    const char* name;
    int completed;
    char gender;
    const char* portrait;
    int32_t rank_text;
};

// Sets the weights so that the number of completed scenarios can be read as a percentage:
// scenarios count fully, awards not at all, out of 100 levels. The globals are copied first and
// put back afterwards, as other tests share them.
class CareerReputation : public ::testing::TestWithParam<SheetReputationCase> {
protected:
    void SetUp() override {
        saved.copy_from(player_profile);
        saved_constants = player_constants;
        saved_levels = scenario_res.level_count_minus_6;
        player_profile.clear();
        player_constants.reputation_scenarios = 1.0f;
        player_constants.reputation_awards = 0.0f;
        scenario_res.level_count_minus_6 = 100;
    }
    void TearDown() override {
        player_profile.copy_from(saved);
        player_constants = saved_constants;
        scenario_res.level_count_minus_6 = saved_levels;
    }
    PlayerProfile saved;
    PlayerConstants saved_constants;
    int saved_levels = 0;
};

TEST_P(CareerReputation, PortraitAndRankFollowTheStars) {
    player_profile.completed_count = int16_t(GetParam().completed);
    player_profile.gender = uint8_t(GetParam().gender);
    // Room for the four letters of the portrait's name and its closing zero; the function writes
    // into the caller's buffer.
    char name[8];
    CareerPanel::portrait_name(name);
    EXPECT_STREQ(name, GetParam().portrait);
    EXPECT_EQ(CareerPanel::rank_text_id(), GetParam().rank_text);
}

// The name ends in the gender and the number of stars, and the rank text is 10 plus the stars: 19
// gives one star and text 11, 20 gives two and 12, 80 gives five and 15. Nothing completed still
// gives one star.
INSTANTIATE_TEST_SUITE_P(Sheet, CareerReputation,
                         ::testing::Values(SheetReputationCase{"Eighty", 80, 'M', "pcM5", 15},
                                           SheetReputationCase{"Nineteen", 19, 'F', "pcF1", 11},
                                           SheetReputationCase{"Twenty", 20, 'F', "pcF2", 12},
                                           SheetReputationCase{"Nothing", 0, 'M', "pcM1", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// A title that fits beside its label ends at 472; a longer one starts after the label (and is clipped at
// 471 when drawn).
TEST(CareerRank, LongTitleStartsAfterItsLabel) {
    // The title is set against the right edge: 100 + 472 - 120 = 452.
    EXPECT_EQ(CareerPanel::rank_x(100, 60, 120), 100 + 472 - 120);
    EXPECT_EQ(CareerPanel::rank_x(100, 60, 142), 100 + 472 - 142) << "203 - 60 = 143 is the first that does not fit";
    // Label and title together reach 60 + 143 = 203, so the title starts behind the label at 100 +
    // 289 + 60 = 449.
    EXPECT_EQ(CareerPanel::rank_x(100, 60, 143), 100 + 289 + 60);
}

TEST_F(CareerBench, TabsOpenOnePageAtATimeAndThePressedTabClosesIt) {
    open_sheet();
    ASSERT_TRUE(sheet().is_open);
    EXPECT_FALSE(sheet().page_open()) << "the sheet opens without a page";
    click(sheet().buttons[CareerPanel::cash_tab]);
    EXPECT_TRUE(sheet().cash_page.is_open);
    EXPECT_EQ(sheet().buttons[CareerPanel::cash_tab].pressed, 1);
    // The same tab now acts as a switch: its page is open, so the click closes it and lets the tab
    // go.
    click(sheet().buttons[CareerPanel::cash_tab]);
    EXPECT_FALSE(sheet().cash_page.is_open);
    EXPECT_FALSE(sheet().page_open());
    EXPECT_EQ(sheet().buttons[CareerPanel::cash_tab].pressed, 0);

    click(sheet().buttons[CareerPanel::cash_tab]);
    ASSERT_TRUE(sheet().cash_page.is_open);
    // Cancel closes the page and lets its tab go; the amount stays.
    sheet().cash_page.transfer_amount = 3000;
    click(sheet().cash_page.buttons[CareerCashPage::cancel_button]);
    EXPECT_FALSE(sheet().cash_page.is_open);
    EXPECT_EQ(sheet().buttons[CareerPanel::cash_tab].pressed, 0);
    EXPECT_EQ(sheet().cash_page.transfer_amount, 3000.0f);

    click(sheet().buttons[CareerPanel::close_button]);
    EXPECT_FALSE(sheet().is_open);
}

TEST_F(CareerBench, TabsBelowLevelSevenAreShut) {
    // Changed before the sheet opens, because the bench sets level 7.
    game.scenario_level = 6;
    open_sheet();
    for (auto id : {CareerPanel::cash_tab, CareerPanel::animals_tab, CareerPanel::awards_tab})
        EXPECT_EQ(sheet().buttons[id].enabled, 0) << int(id);
    EXPECT_EQ(sheet().buttons[CareerPanel::goals_tab].enabled, 1);
    // The click lands on the tab but must do nothing while the tab is disabled.
    click(sheet().buttons[CareerPanel::cash_tab]);
    EXPECT_FALSE(sheet().cash_page.is_open);
    game.scenario_level = 7;
    // Closed and opened again so that the sheet takes up the new level.
    sheet().close();
    open_sheet();
    EXPECT_EQ(sheet().buttons[CareerPanel::cash_tab].enabled, 1);
}

TEST_F(CareerBench, AmountStepsToTheAwardMoneyAndRightClicksGoToTheBounds) {
    // Not a multiple of the step of 1000, so the bound shows: 1000, 2000, then 2500 in place of
    // 3000. One step down gives 1500, not 2000.
    player_profile.cash = 2500;
    open_sheet();
    click(sheet().buttons[CareerPanel::cash_tab]);
    CareerCashPage& page = sheet().cash_page;
    ASSERT_TRUE(page.is_open);
    const Button& more = page.buttons[CareerCashPage::more_button];
    const Button& less = page.buttons[CareerCashPage::less_button];
    click(more);
    EXPECT_EQ(page.transfer_amount, 1000.0f);
    click(more);
    click(more);
    EXPECT_EQ(page.transfer_amount, 2500.0f) << "more stops at the award money";
    click(less);
    EXPECT_EQ(page.transfer_amount, 1500.0f);
    click(less, BUTTON_RIGHT);
    EXPECT_EQ(page.transfer_amount, 0.0f);
    click(less);
    EXPECT_EQ(page.transfer_amount, 0.0f) << "never below nothing";
    click(more, BUTTON_RIGHT);
    EXPECT_EQ(page.transfer_amount, 2500.0f);
}

TEST_F(CareerBench, HeldMoreRepeatsEveryTenthOfASecondAfterTheDelay) {
    // Far above the 7000 reached below, so the award money never cuts a step short.
    player_profile.cash = 20000;
    open_sheet();
    click(sheet().buttons[CareerPanel::cash_tab]);
    CareerCashPage& page = sheet().cash_page;
    const Button& more = page.buttons[CareerCashPage::more_button];
    const int32_t x = (more.x1 + more.x2) / 2, y = (more.y1 + more.y2) / 2;
    // The button is pressed without click_at(), which would release it at once; the frame that
    // click_at() would draw is therefore drawn here.
    draw_sheet();
    test::press_mouse(BUTTON_LEFT, x, y);
    offer_sheet();
    EXPECT_EQ(page.transfer_amount, 0.0f) << "a push button acts at its release or its repeat";
    for (int k = 0; k < 10; ++k) {
        app_real_time_ms += 100;
        // Reports the button as still down without a new press, so each step can only come from
        // the repeat.
        test::hold_mouse(BUTTON_LEFT, x, y, true);
        draw_sheet();
        offer_sheet();
    }
    // 1000 ms held: repeats at 500, 600, ... 1000 ms.
    EXPECT_EQ(page.transfer_amount, 6000.0f);
    test::release_mouse(BUTTON_LEFT, x, y);
    offer_sheet();
    EXPECT_EQ(page.transfer_amount, 7000.0f) << "the release over it is a click of its own";
}

TEST_F(CareerBench, ConfirmMovesNoMoreThanTheAwardMoneyLeft) {
    player_profile.cash = 2500;
    // Read before the transfer, so that the checks measure the change and do not depend on the
    // park's starting money.
    const float park_cash = group->cash();
    open_sheet();
    click(sheet().buttons[CareerPanel::cash_tab]);
    CareerCashPage& page = sheet().cash_page;
    // A right click sends the amount straight to the upper bound, the 2500 in the profile.
    click(page.buttons[CareerCashPage::more_button], BUTTON_RIGHT);
    ASSERT_EQ(page.transfer_amount, 2500.0f);
    // The award money fell while the amount was set (another page of the career spent it).
    player_profile.cash = 1500;
    // The amount still says 2500 but the profile holds 1500, so 1500 is moved: the profile ends at
    // 0 and the park gains exactly that.
    click(page.buttons[CareerCashPage::confirm_button]);
    EXPECT_EQ(player_profile.cash, 0.0f);
    EXPECT_EQ(group->cash(), park_cash + 1500.0f);
    EXPECT_EQ(page.transfer_amount, 0.0f);
    EXPECT_FALSE(page.is_open);
    EXPECT_EQ(sheet().buttons[CareerPanel::cash_tab].pressed, 0);
    // Nothing to move: nothing changes.
    click(sheet().buttons[CareerPanel::cash_tab]);
    // The first transfer set the amount back to 0 and the profile is empty, so a second
    // confirmation has nothing to move.
    click(page.buttons[CareerCashPage::confirm_button]);
    EXPECT_EQ(player_profile.cash, 0.0f);
    EXPECT_EQ(group->cash(), park_cash + 1500.0f);
}

TEST_F(CareerBench, SkillBarsShowNothingWithoutACharacter) {
    EXPECT_EQ(CareerPanel::player_character(), nullptr);
    open_sheet();
    // Without a character to take skills from, the draw must still finish and answer 1.
    EXPECT_EQ(sheet().run_draw(), 1);
}

} // namespace
