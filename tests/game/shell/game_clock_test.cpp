// The game clock: which ticks a pass fires and in what order, the month and year roll-over, the seasons,
// the loan rate's walk, the minutes across midnight, the playing time and the clock's constants.
#include "game/shell/game_clock.h"

#include "data/game_play_res.h"
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test {
namespace {

// Records the clock's steps as one text: "g" goals, "d1".."d5" message periods, "x" extra due, "h" half-
// hourly, "H" hourly, "e" stored animals aged, "D" deadline, "m" monthly, "y" yearly, "E" month end.
class RecordedSteps : public ClockSteps {
public:
    void check_goals() override { log += "g "; }
    void set_due(int period) override { log += "d" + std::to_string(period) + " "; }
    void set_extra_due(int) override { log += "x "; }
    void half_hourly() override { log += "h "; }
    void hourly() override { log += "H "; }
    void expire_old() override { log += "e "; }
    void check_deadline() override { log += "D "; }
    void monthly() override { log += "m "; }
    void yearly() override { log += "y "; }
    void month_end() override { log += "E "; }

    std::string log;
};

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        const int32_t seasons[4] = {3, 6, 9, 12};
        for (int i = 0; i < 4; ++i) {
            clock_constants.season_start[i] = seasons[i];
            clock_constants.season_read[i] = 1;
        }
        clock_constants.default_loan_rate = 8.0f;
        clock_constants.loan_rate_swing = 3.0f;
        clock_constants.minutes_per_ms = 1.0f; // one game minute per millisecond
        game_clock.steps = &steps;
        game_clock.set_date(2004, 4, 1);
        game_app.speed = 1.0f;
    }

    // One pass of the per-tick update with that much game time.
    void pass(uint32_t elapsed_ms) {
        game_app.game_elapsed = elapsed_ms;
        game_clock.process();
    }

    RecordedSteps steps;
};

struct TickCase {
    const char* name;
    float from;
    uint32_t elapsed;
    float speed;
    const char* log;
    float to;
};

class ClockTicks : public Clock, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ClockTicks, FireOncePerCrossedPeriod) {
    const TickCase& c = GetParam();
    game_clock.minutes = c.from;
    game_app.speed = c.speed;
    pass(c.elapsed);
    EXPECT_EQ(steps.log, c.log);
    EXPECT_FLOAT_EQ(game_clock.minutes, c.to);
}

const TickCase tick_cases[] = {
    // Every period at once; the goal test gives way to the month's deadline test.
    {"AcrossMidnight", 1435, 10, 1, "d1 h d2 H d3 d4 d5 x e D m E ", 5},
    {"HundredMinuteJump", 0, 100, 1, "g d1 h d2 H ", 100},
    {"WithinTenMinutes", 601, 8, 1, "", 609},
    {"OnlyTheTenMinuteTick", 615, 10, 1, "g ", 625},
    {"TwoHours", 119, 2, 1, "g d1 h d2 H d3 ", 121},
    {"Paused", 1435, 10, 0, "", 1435},
};

INSTANTIATE_TEST_SUITE_P(Passes, ClockTicks, ::testing::ValuesIn(tick_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clock, MidnightRollsTheMonthOver) {
    game_clock.minutes = 1435;
    pass(10);
    EXPECT_EQ(game_clock.month, 5u);
    EXPECT_EQ(game_clock.day_of_month, 1u);
    EXPECT_EQ(game_clock.year, 2004u);
    EXPECT_EQ(game_clock.day, 2453127u); // 1 May 2004
    EXPECT_EQ(world_game_minute, 5u);    // what the park's items read
}

TEST_F(Clock, DecemberRollsIntoJanuaryWithTheYearlyStepsLast) {
    game_clock.set_date(2004, 12, 1);
    game_clock.next_month(false);
    EXPECT_EQ(game_clock.year, 2005u);
    EXPECT_EQ(game_clock.month, 1u);
    EXPECT_EQ(game_clock.day_of_month, 1u);
    EXPECT_EQ(game_clock.season, 3u);
    EXPECT_EQ(steps.log, "d5 x e D m y E ");
}

TEST_F(Clock, SilentRollOverPostsAgesAndSavesNothing) {
    game_clock.set_date(2004, 12, 1);
    game_clock.next_month(true);
    EXPECT_EQ(game_clock.year, 2005u);
    EXPECT_EQ(steps.log, "d5 x D m y ");
}

TEST_F(Clock, SeasonsStartAtTheirMonths) {
    // Months 1..12: winter before spring and from winter's first month on.
    const uint32_t expected[12] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int m = 1; m <= 12; ++m) {
        game_clock.set_date(2004, m, 1);
        EXPECT_EQ(game_clock.season, expected[m - 1]) << "month " << m;
    }
}

TEST_F(Clock, LoanRateWalkStaysInItsBand) {
    misc.set_seed(12345);
    game_clock.loan_rate = 8.0f;
    float lowest = 8.0f, highest = 8.0f;
    for (int i = 0; i < 5000; ++i) {
        game_clock.update_loan_rate();
        lowest = std::min(lowest, game_clock.loan_rate);
        highest = std::max(highest, game_clock.loan_rate);
    }
    EXPECT_GE(lowest, 5.0f);
    EXPECT_LE(highest, 11.0f);
    EXPECT_LT(lowest, 7.0f); // it does walk
    EXPECT_GT(highest, 9.0f);
}

TEST_F(Clock, LoanRateAtTheTopOfItsBandNeverRises) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        misc.set_seed(seed);
        game_clock.loan_rate = 11.0f;
        game_clock.update_loan_rate();
        ASSERT_LE(game_clock.loan_rate, 11.0f) << "seed " << seed;
    }
}

TEST_F(Clock, LoanRateWithoutABandStaysAtTheDefault) {
    clock_constants.loan_rate_swing = 0;
    misc.set_seed(7);
    game_clock.loan_rate = 8.0f;
    for (int i = 0; i < 50; ++i) game_clock.update_loan_rate();
    EXPECT_EQ(game_clock.loan_rate, 8.0f);
}

TEST_F(Clock, InitStartsAtEightOClockWithOneLoanStep) {
    misc.set_seed(99);
    game_clock.minutes = 700;
    game_clock.played_seconds = 50;
    game_clock.init(2004, 4, 1);
    EXPECT_EQ(game_clock.minutes, 480.0f);
    EXPECT_EQ(game_clock.day, 2453097u);
    EXPECT_EQ(game_clock.start_day, game_clock.day);
    EXPECT_EQ(game_clock.history_day, game_clock.day);
    EXPECT_EQ(game_clock.base_year, 2004u);
    EXPECT_EQ(game_clock.season, 0u);
    EXPECT_EQ(game_clock.played_seconds, 0u);
    EXPECT_NE(game_clock.loan_rate, 8.0f);
    EXPECT_NEAR(game_clock.loan_rate, 8.0f, 1.0f);
    EXPECT_EQ(game_clock.steps, &steps); // the steps stay
}

TEST_F(Clock, MinutesSinceCrossesMidnight) {
    game_clock.minutes = 10;
    EXPECT_FLOAT_EQ(game_clock.minutes_since(1430), 20);
    EXPECT_FLOAT_EQ(game_clock.minutes_since(4), 6);
    EXPECT_FLOAT_EQ(game_clock.minutes_since(10), 0);
}

TEST_F(Clock, PlayTimeLeavesOutTheTimeBetweenSaveAndLoad) {
    game_clock.play_start = 1000;
    game_clock.played_seconds = 0;
    game_clock.bank_play_time(1100); // saved after 100 s
    EXPECT_EQ(game_clock.played_seconds, 100u);
    game_clock.play_start = 9000; // loaded much later
    EXPECT_EQ(game_clock.play_time(9030), 130u);
}

class ClockConstantsFile : public ::testing::Test {
protected:
    void TearDown() override { game_play_res.release(); }
    void load(const char* info) {
        dir.write("RESOURCE/GAMEPLAY.RES", pack_image({{"INFO", crlf(info)}}, tools::PackKind::short_names));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }
    TempGameDir dir;
};

TEST_F(ClockConstantsFile, InfoValuesAreRead) {
    load("{INFO}\n[DefLoan%] 7.5\n[MadLoan%] 2\n[RT/GT] 0.01\n[GM/GD] 30\n");
    read_info_constants();
    EXPECT_FLOAT_EQ(clock_constants.default_loan_rate, 7.5f);
    EXPECT_FLOAT_EQ(clock_constants.loan_rate_swing, 2.0f);
    EXPECT_FLOAT_EQ(clock_constants.minutes_per_ms, 0.01f);
    EXPECT_EQ(clock_constants.days_per_month, 30);
}

TEST_F(ClockConstantsFile, NoGameDaysAMonthIsADataError) {
    ::setenv("TW_HEADLESS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    load("{INFO}\n[DefLoan%] 7.5\n[MadLoan%] 2\n[RT/GT] 0.01\n[GM/GD] 0\n");
    EXPECT_EXIT(read_info_constants(), ::testing::ExitedWithCode(254), "GM/GD");
}

TEST_F(ClockConstantsFile, AMissingKeyNamesSectionAndKey) {
    ::setenv("TW_HEADLESS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    load("{INFO}\n[DefLoan%] 7.5\n[RT/GT] 0.01\n[GM/GD] 30\n");
    EXPECT_EXIT(read_info_constants(), ::testing::ExitedWithCode(254), "MadLoan%.*INFO");
}

// The clock's hour wears every item in the air: without it nothing in a park is ever damaged and the
// maintenance workers never repair.
TEST(ClockItemSteps, TheHourWearsTheItems) {
    test::build_item_catalogue({{"PARK_BENCH", 2, 3, 2, 1}});
    item_constants.broke_air = 0.02f;
    Zoo* zoo = zoo_list.add(nullptr, 1, 20, 20);
    ASSERT_NE(zoo, nullptr);
    Item* bench = zoo->add_item(1, 0, 2, 2, false, false);
    ASSERT_NE(bench, nullptr);
    ClockSteps steps;
    steps.hourly();
    EXPECT_GT(bench->damage, 0.5f); // 100 x 0.02 x 30 a game hour, spread by the item's id
    const float after_one = bench->damage;
    steps.hourly();
    EXPECT_GT(bench->damage, after_one);
    zoo_list.clear();
    item_array.clear();
    clear_item_map_parts();
    item_res.deinit();
    item_constants = ItemConstants();
}

// The game's own constants: a game day (a month) lasts a few real minutes at speed 1, the seasons as set.
TEST(ClockContent, GameDayLastsAFewRealMinutesAndSeasonsAreSet) {
    GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    read_info_constants();
    const float real_ms_per_day = GameClock::minutes_per_day / clock_constants.minutes_per_ms;
    EXPECT_GE(real_ms_per_day, 60000.0f);
    EXPECT_LE(real_ms_per_day, 600000.0f);
    EXPECT_GT(clock_constants.loan_rate_swing, 0.0f);
    EXPECT_GE(clock_constants.default_loan_rate, clock_constants.loan_rate_swing);
    EXPECT_EQ(clock_constants.days_per_month, 30);
    game_clock.set_date(2004, 2, 1);
    EXPECT_EQ(game_clock.season, 3u);
    game_clock.set_date(2004, 6, 1);
    EXPECT_EQ(game_clock.season, 1u);
    game_play_res.release();
}

} // namespace
} // namespace test
