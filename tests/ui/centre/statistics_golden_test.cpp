// The information centre's statistics page over the demo park on Mesa's GL, drawn by the application's
// frame: each report at 800 x 600 over two years of a firm's figures (the chart with several lines, its
// axes, grid, dates, legend and scale), and the chart at 1024 x 768. Each frame, reduced by four, is
// compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/game_side.h"
#include "data/living/opinion_res.h"
#include "data/park/goods_res.h"
#include "engine/calendar.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "gx2d/sprite_set.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/game/opinion_guest.h"
#include "tests/support/ui/centre_state.h"
#include "tests/support/units/expression_fixtures.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Renders the statistics page from figures set by hand and holds the pixels against stored images,
// one test run per case. A case's size goes into the video mode before the base fixture builds the
// device, and its name picks the reference file. The test fills the global firm, clock, goods and
// opinion tables, opens the page, then has the fixture run and draw frames at a fixed time. Those
// tables are shared by the whole program, so what a run sets is put back by TearDown and by the
// test's last lines.
struct StatisticsFrameCase {
    const char* name;
    uint32_t width, height;
    int16_t report;
};

const GamePanel panels[] = {GamePanel::report_panel,        GamePanel::report_goal_panel,
                            GamePanel::report_list_panel,   GamePanel::report_management_panel,
                            GamePanel::report_report_panel, GamePanel::report_research_panel};

class StatisticsFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<StatisticsFrameCase> {
protected:
    // The size must be in place before the base SetUp. A skip raised inside that call returns from
    // the base method alone, so IsSkipped has to be asked here before sheets are loaded without a
    // device.
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        infocen_sprites.load("INFOCEN");
        reporepo_sprites.load("REPOREPO");
        resource_set_list.close_set();
        install_ui();
    }
    // Runs after a skipped SetUp too, hence the app_started guard. A failed assertion can end the
    // test before every panel is initialised, so deinit is asked of the initialised ones alone.
    // Panels go before the sheets their widgets are made from.
    void TearDown() override {
        if (app_started) {
            for (GamePanel p : panels)
                if (roster_panel(p)->initialised) roster_panel(p)->deinit();
            test::forget_centre_state();
            uninstall_ui();
            opinion_list.clear();
            firm_array.clear();
            group_array.clear();
            for (SpriteSet* s : {&infocen_sprites, &reporepo_sprites}) s->free();
            game_clock.month = game_clock.year = game_clock.start_year = game_clock.start_day = 0;
            firm_constants = FirmConstants{};
        }
        ParkFrameGl::TearDown();
    }
    // Both clocks get the same constant, so the picture does not depend on how fast the test runs.
    // The shell ticks and the panels process first, because the draw shows the state they leave.
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        for (GamePanel p : panels) roster_panel(p)->run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }

    // Two years of a growing park: takings with the summer, steady costs and a building month, visitors
    // and staff rising, the rating climbing.
    static void fill_history(Firm& f) {
        // Slot 119 is the running month, April 2003 by the test's clock, and 118 the last
        // completed one. That makes m = 0 April 2001 and m = 24 the present.
        for (int k = 95; k < 120; ++k) {
            const int m = k - 95;
            // The sine peaks at m % 12 = 3, which is July, and bottoms at 9, January. Income at m
            // = 3 is 9000 + 1200 + 4000 = 14200.
            const double season = std::sin((m % 12) * 3.14159 / 6.0);
            f.income_history.values[k] = float(9000 + 400 * m + 4000 * season);
            // The building month m = 14 costs 8500 + 3500 + 9000 = 21000 against an income of
            // about 18064, so the profit line has a stretch below zero.
            f.expense_history.values[k] = float(8500 + 250 * m + (m == 14 ? 9000 : 0));
            f.admitted.values[k] = uint16_t(300 + 25 * m + 150 * season);
            f.staff_counts.values[k] = uint16_t(6 + m / 4);
            f.animal_counts.values[k] = uint16_t(10 + m / 2);
            // Steps of 7 modulo 15 visit every value from 0 to 14, so the counts jump about
            // between 20 and 34 with no trend.
            f.opinion_counts.values[k] = uint16_t(20 + (m * 7) % 15);
            f.ratings[rating_overall].values[k] = float(35 + m * 1.6);
            f.ratings[rating_satisfaction].values[k] = float(55 + 10 * season);
            f.ratings[rating_happiness].values[k] = float(60 + m);
        }
        // The income report's ledger figures are set apart from the chart's series and need not
        // agree with them. Each period takes its own multiple, so a mixed-up period shows: entry 4
        // reads 4320, 7200, 18720 and 79200.
        const float month[12] = {12000, 0, 1500, 800, 7200, 6100, 900, 1200, 0, 400, 2500, 600};
        for (int c = 0; c < 12; ++c) {
            f.this_month[c] = month[c] * 0.6f;
            f.last_month[c] = month[c];
            f.this_year[c] = month[c] * 2.6f;
            f.last_year[c] = month[c] * 11.0f;
        }
        f.this_month[ledger_written_off] = 0;
        // Goods are numbered from 1, so entry 0 stays empty. Every fourth kind sells nothing,
        // which leaves it out of its section; goods 1 in slot 118 sells 5 + (7 + 118) % 30 = 10.
        for (size_t g = 1; g < f.goods_sold.size(); ++g)
            for (int k = 110; k < 120; ++k) f.goods_sold[g].values[k] = uint16_t(g % 4 == 0 ? 0 : 5 + (g * 7 + k) % 30);
    }
};

TEST_P(StatisticsFrame, MatchesItsReference) {
    const StatisticsFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    firm_array.clear();
    group_array.clear();
    const uint16_t group_id = group_array.add(48250.0f);
    zoo->group_id = group_id;
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    for (GamePanel p : panels) ASSERT_EQ(roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);

    // From March 2001 to April 2003 is 25 months, so a chart since the start is dated March 2001
    // to March 2003, the running month left out.
    game_clock.start_year = 2001;
    game_clock.start_day = uint32_t(calendar.day_number(2001, 3, 1));
    game_clock.year = 2003, game_clock.month = 4;
    game_clock.base_year = 2001;
    // The sub-ratings as the firm last worked them out.
    firm->state = 0;
    // With state at 0 no dirty bit, such as dirty_happiness, is set, so these values are drawn as
    // they stand. A happiness of 73 gives three whole stars.
    firm->happiness_cache = 73.0f;
    firm->variety_cache = 48.0f;
    firm->reputation_cache = 61.0f;
    firm->decor_cache = 35.0f;
    firm->facility_variety_cache = 52.0f;
    firm->hygiene_cache = 88.0f;
    firm->smoothed_satisfaction = firm->departed_satisfaction = 66.0f;
    // Goods of each kind when the park's catalogue has none.
    const bool own_goods = goods_res.count() == 0;
    // Remembered before the table is filled, since the count is no longer 0 afterwards; the end of
    // the test frees the goods by this flag.
    if (own_goods) {
        const struct {
            uint8_t kind;
            const char* title;
            float price;
        } goods[] = {{goods_food, "Fish burger", 6}, {goods_food, "Chips", 3},    {goods_food, "Ice lolly", 2},
                     {goods_food, "Hot dog", 4},     {goods_drink, "Cola", 2},    {goods_drink, "Lemonade", 2},
                     {goods_gift, "Toy otter", 12},  {goods_gift, "Postcard", 1}, {goods_gift, "Sun hat", 8}};
        goods_res.goods.reset(9);
        for (int g = 1; g <= 9; ++g) {
            GoodsInfo* info = goods_res.get_goods(g);
            info->kind = goods[g - 1].kind;
            std::snprintf(info->title, sizeof info->title, "%s", goods[g - 1].title);
            info->base_price = goods[g - 1].price;
        }
        // Ten entries for nine goods, because the goods number is the index.
        firm->goods_sold.assign(10, MonthCountHistory{});
    }
    firm_constants.animal_weight = 3.0f;
    firm_constants.variety_weight = 2.0f;
    firm_constants.reputation_weight = 1.5f;
    firm_constants.decor_weight = 1.0f;
    firm_constants.facility_variety_weight = 1.0f;
    firm_constants.hygiene_weight = 2.0f;
    firm_constants.satisfaction_weight = 3.0f;
    firm_constants.rating_scale = 1.0f;
    // Profit is count times price times this share: 10 fish burgers at 6 give 10 x 6 x 0.35 = 21.
    uvisitor_bgoods_money_pct = 0.35f;
    // Must come before fill_history, which fills as many goods as the vector has entries.
    if (firm->goods_sold.empty()) firm->goods_sold.assign(size_t(goods_res.count()) + 1, MonthCountHistory{});
    fill_history(*firm);

    // Visitors' complaints of three kinds, some said many times.
    UnitScriptsInstalled expressions;
    // CLASS decides the section a complaint is listed in, so the two FACILITY kinds share one.
    // SERIOUS times the number of complaints, held between 10 and 100, is a group's severity.
    opinion_res.load_kinds({
        {"UNHAPPYA", test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR The animals look bored and restless.\nSERIOUS 20\n"
                                "CRITICISM 3\nCOND 1\n")},
        {"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The admission fee is far too high.\nSERIOUS 15\n"
                           "CRITICISM 3\nCOND 1\n")},
        {"NORESTRM", test::crlf("CLASS FACILITY\nREQ_FREQ 1\nSTR I could not find a restroom anywhere.\nSERIOUS 30\n"
                                "CRITICISM 3\nCOND 1\n")},
        {"NO_SEAT", test::crlf("CLASS FACILITY\nREQ_FREQ 1\nSTR There is nowhere to sit down.\nSERIOUS 12\n"
                               "CRITICISM 3\nCOND 1\n")},
    });
    std::vector<test::OpinionGuest> guests(40);
    const int kinds[] = {opinion_kind_id("UNHAPPYA"), opinion_kind_id("FEE"), opinion_kind_id("NORESTRM"),
                         opinion_kind_id("NO_SEAT")};
    // Of 40 guests, 18 complain of the animals, 12 of restrooms, 5 of the fee and 5 of seats. The
    // first two reach the limit of 100, the fee has 15 x 5 = 75 and the seats 12 x 5 = 60.
    for (size_t i = 0; i < guests.size(); ++i) {
        guests[i].id = uint16_t(100 + i);
        guests[i].zoo_firm = firm;
        const int kind = kinds[i % 7 < 3 ? 0 : i % 7 < 5 ? 2 : i % 7 == 5 ? 1 : 3];
        // These texts name no animal, so no subject is needed, and equal texts fall into one
        // group.
        opinion_list.record_opinion(kind, guests[i], nullptr);
    }

    // Chosen before open, so that the panel opens on this page.
    report_panel.current_page = ReportPanel::statistics_page;
    report_panel.open();
    ASSERT_TRUE(report_report_panel.is_open);
    report_report_panel.select_report(c.report);
    // Sales and income show last month, a completed one; this month's income figures would be a
    // thirtieth of what is booked.
    if (c.report != ReportReportPanel::graph_report && c.report != ReportReportPanel::zoo_rating_report &&
        c.report != ReportReportPanel::complaints_report)
        report_report_panel.period = ReportReportPanel::last_month;

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The second frame overwrites the first in image and is the one compared.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    // Written before the comparison, so a mismatch still leaves the full frame to look at. The
    // prefix is joined as it is, so a folder needs its closing slash.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    // Reduced by four, 800 x 600 becomes 200 x 150. A mismatch does not stop the test, so the
    // resets below still run.
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
    opinion_res.deinit();
    if (own_goods) goods_res.deinit();
    uvisitor_bgoods_money_pct = 0;
    game_clock.base_year = 0;
}

// The name serves as test name and file name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, StatisticsFrame,
    ::testing::Values(StatisticsFrameCase{"statistics_rating_800", 800, 600, ReportReportPanel::zoo_rating_report},
                      StatisticsFrameCase{"statistics_sales_800", 800, 600, ReportReportPanel::sales_report},
                      StatisticsFrameCase{"statistics_income_800", 800, 600, ReportReportPanel::income_report},
                      StatisticsFrameCase{"statistics_graph_800", 800, 600, ReportReportPanel::graph_report},
                      StatisticsFrameCase{"statistics_complaints_800", 800, 600, ReportReportPanel::complaints_report},
                      StatisticsFrameCase{"statistics_graph_1024", 1024, 768, ReportReportPanel::graph_report}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
