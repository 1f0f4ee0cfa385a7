// The management page's zoo policy and loans over a zoo with its firm in the first group, driven by clicks
// and keys as the player gives them: renaming by Enter and by a click elsewhere, stepping through the
// ready-made names, the fee's steps, bounds, repeat and dirty bit, a report firm that names no firm; the
// loan amounts' steps, bounds, repeat and confirms, the figures, and the months the loan graph shows.
#include "engine/calendar.h"
#include "engine/misc.h"
#include "game/zoomap/zoo_name_res.h"
#include "tests/ui/centre/centre_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Policy = ReportManagementPanel::PolicyButton;
using Loan = ReportManagementPanel::LoanButton;

class ManagementPage : public test::CentreBench {
protected:
    void SetUp() override {
        CentreBench::SetUp();
        report_panel.open();
        ASSERT_TRUE(report_management_panel.is_open);
        tick();
    }
    void TearDown() override {
        zoo_name_res.deinit();
        CentreBench::TearDown();
    }
    static ReportManagementPanel& page() { return report_management_panel; }
    static Button& policy(Policy b) { return page().policy_buttons[b]; }
    static Button& loan(Loan b) { return page().loan_buttons[b]; }
    void section(uint16_t s) {
        click(page().section_tabs[s]);
        tick();
        ASSERT_EQ(page().section, s);
    }
    static void type_text(const char* text) {
        for (const char* c = text; *c; ++c) type(uint16_t(uint8_t(*c)));
    }
    static void names(std::initializer_list<const char*> list) {
        zoo_name_res.deinit();
        zoo_name_res.entries = new ZooName[list.size()];
        int16_t i = 0;
        for (const char* n : list) {
            zoo_name_res.entries[i].number = uint16_t(i + 1);
            std::strcpy(zoo_name_res.entries[i].text, n);
            ++i;
        }
        zoo_name_res.count = i;
    }
};

// The field takes the page's name of the firm; rename selects it all, typing replaces it, Enter stores it.
TEST_F(ManagementPage, RenamesByEnter) {
    EXPECT_STREQ(page().name_field.text(), "Harbour Zoo");
    click(policy(Policy::rename_button));
    EXPECT_TRUE(page().name_field.focused);
    type_text("Otter Bay");
    EXPECT_STREQ(firm->name, "Harbour Zoo") << "nothing stored while typing";
    type(13);
    EXPECT_STREQ(firm->name, "Otter Bay");
    EXPECT_FALSE(page().name_field.focused);
    EXPECT_STREQ(other_firm->name, "Bayside Zoo");
}

// A left click anywhere while typing stores the name; the player's text stays text, never a format.
TEST_F(ManagementPage, RenamesByAClickElsewhereKeepingTheTextAsTyped) {
    click(policy(Policy::rename_button));
    type_text("100% %s%n Zoo");
    test::click_panel_at(report_panel, page().x1 + 500, page().y1 + 300);
    EXPECT_STREQ(firm->name, "100% %s%n Zoo");
    EXPECT_FALSE(page().name_field.focused);
    tick();
    EXPECT_STREQ(page().name_field.text(), "100% %s%n Zoo");
}

// Next offers the first record first, previous the last; both wrap round; each stores the name.
TEST_F(ManagementPage, StepsThroughEveryReadyMadeName) {
    names({"Coral Cove", "Kelp Park", "Tide Gardens"});
    struct Step {
        Policy button;
        uint16_t cursor;
        const char* name;
    } steps[] = {
        {Policy::previous_name_button, 3, "Tide Gardens"}, {Policy::next_name_button, 1, "Coral Cove"},
        {Policy::next_name_button, 2, "Kelp Park"},        {Policy::previous_name_button, 1, "Coral Cove"},
        {Policy::previous_name_button, 3, "Tide Gardens"},
    };
    for (const Step& s : steps) {
        click(policy(s.button));
        EXPECT_EQ(zoo_name_cursor, s.cursor);
        EXPECT_STREQ(firm->name, s.name);
        EXPECT_STREQ(page().name_field.text(), s.name);
    }
}

TEST_F(ManagementPage, AnEmptyNameTableOffersNothing) {
    click(policy(Policy::next_name_button));
    click(policy(Policy::previous_name_button));
    EXPECT_EQ(zoo_name_cursor, 0);
    EXPECT_STREQ(firm->name, "Harbour Zoo");
}

struct FeeCase {
    const char* name;
    float before;
    Policy button;
    int32_t mouse;
    float after;
};

class ManagementFee : public ManagementPage, public ::testing::WithParamInterface<FeeCase> {};

// Plus clamps to 0 .. MAXFEE (60) and minus to MINFEE (10) .. MAXFEE; a right click goes to the bound. Each
// change stores the fee, marks the firm's fee position dirty and stores the name field too.
TEST_P(ManagementFee, StepsAndClampsTheFee) {
    const FeeCase& c = GetParam();
    firm->fee = c.before;
    report_panel.report_firm = 0; // read the firm again
    tick();
    report_panel.report_firm = firm->id;
    tick();
    page().name_field.set_text("Fee Zoo");
    firm->dirty_b = 0;
    click(policy(c.button), c.mouse);
    EXPECT_FLOAT_EQ(page().fee_shown, c.after);
    EXPECT_FLOAT_EQ(firm->fee, c.after);
    EXPECT_EQ(firm->dirty_b & Firm::dirty_fee, Firm::dirty_fee);
    EXPECT_STREQ(firm->name, "Fee Zoo");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagementFee,
    ::testing::Values(FeeCase{"PlusAddsFive", 20, Policy::fee_plus_button, BUTTON_LEFT, 25},
                      FeeCase{"PlusAtTheTopStays", 60, Policy::fee_plus_button, BUTTON_LEFT, 60},
                      FeeCase{"PlusBelowTheFloorRisesByFive", 2, Policy::fee_plus_button, BUTTON_LEFT, 7},
                      FeeCase{"MinusBelowTheFloorJumpsToIt", 2, Policy::fee_minus_button, BUTTON_LEFT, 10},
                      FeeCase{"MinusStopsAtTheFloor", 12, Policy::fee_minus_button, BUTTON_LEFT, 10},
                      FeeCase{"RightPlusGoesToTheTop", 20, Policy::fee_plus_button, BUTTON_RIGHT, 60},
                      FeeCase{"RightMinusGoesToTheFloor", 45, Policy::fee_minus_button, BUTTON_RIGHT, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Held, the button steps after half a second and each tenth after, storing each step; letting go over it
// is one more click.
TEST_F(ManagementPage, AHeldFeeButtonRepeatsAndStoresEachStep) {
    const Button& b = policy(Policy::fee_plus_button);
    const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    struct Frame {
        uint32_t ms;
        bool release;
        float fee;
    } frames[] = {{1499, false, 20}, {1500, false, 25}, {1550, false, 25}, {1600, false, 30}, {1650, true, 35}};
    app_real_time_ms = 1000;
    frame();
    test::press_left(x, y);
    offer();
    for (const Frame& f : frames) {
        app_real_time_ms = f.ms;
        frame();
        if (f.release) test::release_left(x, y);
        else test::hold_left_at(x, y);
        offer();
        EXPECT_FLOAT_EQ(firm->fee, f.fee) << f.ms;
    }
}

// A report firm that names no firm of the group: the no-firm name, no fee, and the buttons change nothing.
TEST_F(ManagementPage, AReportFirmNamingNoFirmShowsAndChangesNothing) {
    report_panel.report_firm = 9;
    tick();
    EXPECT_STREQ(page().name_field.text(), t_report.get(22));
    EXPECT_FLOAT_EQ(page().fee_shown, -1.0f);
    click(policy(Policy::fee_plus_button));
    click(policy(Policy::close_zoo_button));
    EXPECT_FLOAT_EQ(firm->fee, 20.0f);
    EXPECT_FLOAT_EQ(other_firm->fee, firm_constants.standard_fee);
    EXPECT_EQ(zoo->open_flag, 1);
    EXPECT_FALSE(zoo_open_panel.is_open);
}

// The loans: cash 20,000 and a base of 50,000 doubled give a credit of 140,000.
class Loans : public ManagementPage {
protected:
    void SetUp() override {
        ManagementPage::SetUp();
        section(ReportManagementPanel::loans_section);
    }
};

TEST_F(Loans, StepTheAmountsWithinTheirLimits) {
    struct Step {
        Loan button;
        int32_t mouse;
        float borrow, repay;
    } steps[] = {
        {Loan::borrow_plus_button, BUTTON_LEFT, 5000, 0},   {Loan::borrow_plus_button, BUTTON_LEFT, 10000, 0},
        {Loan::borrow_minus_button, BUTTON_LEFT, 5000, 0},  {Loan::borrow_minus_button, BUTTON_LEFT, 0, 0},
        {Loan::borrow_minus_button, BUTTON_LEFT, 0, 0},     {Loan::borrow_plus_button, BUTTON_RIGHT, 140000, 0},
        {Loan::borrow_plus_button, BUTTON_LEFT, 140000, 0}, {Loan::borrow_minus_button, BUTTON_RIGHT, 0, 0},
        {Loan::repay_plus_button, BUTTON_LEFT, 0, 0},       {Loan::repay_plus_button, BUTTON_RIGHT, 0, 0},
    };
    for (const Step& s : steps) {
        click(loan(s.button), s.mouse);
        EXPECT_FLOAT_EQ(page().borrow_amount, s.borrow);
        EXPECT_FLOAT_EQ(page().repay_amount, s.repay) << "nothing to repay without a loan";
    }
}

TEST_F(Loans, BorrowAndRepayOnConfirm) {
    click(loan(Loan::borrow_confirm_button));
    EXPECT_FLOAT_EQ(group->loan(), 0.0f) << "confirming 0 does nothing";
    EXPECT_FLOAT_EQ(group->cash(), 20000.0f);
    click(loan(Loan::borrow_plus_button));
    click(loan(Loan::borrow_plus_button));
    click(loan(Loan::borrow_plus_button));
    click(loan(Loan::borrow_confirm_button));
    EXPECT_FLOAT_EQ(group->loan(), 15000.0f);
    EXPECT_FLOAT_EQ(group->cash(), 35000.0f);
    EXPECT_FLOAT_EQ(group->loan_history.current(), 15000.0f);
    EXPECT_FLOAT_EQ(page().borrow_amount, 0.0f);
    // Repaying stops at the loan: 5,000, 10,000, then the 15,000 owed.
    for (float want : {5000.0f, 10000.0f, 15000.0f, 15000.0f}) {
        click(loan(Loan::repay_plus_button));
        EXPECT_FLOAT_EQ(page().repay_amount, want);
    }
    click(loan(Loan::repay_minus_button));
    click(loan(Loan::repay_confirm_button));
    EXPECT_FLOAT_EQ(group->loan(), 5000.0f);
    EXPECT_FLOAT_EQ(group->cash(), 25000.0f);
    EXPECT_FLOAT_EQ(page().repay_amount, 0.0f);
}

TEST_F(Loans, ACreditBelowOneStepIsOfferedWhole) {
    group_constants.credit_asset_base = -18500.0f; // (20,000 - 18,500) x 2
    ASSERT_FLOAT_EQ(group->credit_available(), 3000.0f);
    click(loan(Loan::borrow_plus_button));
    EXPECT_FLOAT_EQ(page().borrow_amount, 3000.0f);
}

TEST_F(Loans, NegativeCashLeavesNothingToRepay) {
    group->accounts[2] = 30000.0f;
    group->accounts[0] = -500.0f;
    click(loan(Loan::repay_plus_button));
    EXPECT_FLOAT_EQ(page().repay_amount, 0.0f);
    EXPECT_FLOAT_EQ(ReportManagementPanel::repay_limit(*group), 0.0f);
}

// A loan of 100,000 at 6 % a year costs 500.00 a month, shown as money with two decimals.
TEST_F(Loans, ShowsTheMonthsInterest) {
    group->accounts[2] = 100000.0f;
    EXPECT_FLOAT_EQ(group->monthly_interest(), 500.0f);
    EXPECT_STREQ(Misc::float_text(group->monthly_interest(), 2), "$500.00");
    EXPECT_STREQ(Misc::float_text(game_clock.loan_rate, 3), "6.00%");
}

TEST_F(Loans, AHeldPlusRepeats) {
    const Button& b = loan(Loan::borrow_plus_button);
    const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    app_real_time_ms = 1000;
    frame();
    test::press_left(x, y);
    offer();
    for (uint32_t ms : {1500u, 1600u, 1700u}) {
        app_real_time_ms = ms;
        frame();
        test::hold_left_at(x, y);
        offer();
    }
    EXPECT_FLOAT_EQ(page().borrow_amount, 15000.0f);
}

struct RangeCase {
    const char* name;
    uint32_t year, start_year, month, start_month;
    int32_t first;
};

class LoanGraphRange : public ::testing::TestWithParam<RangeCase> {
protected:
    void TearDown() override { game_clock.year = game_clock.start_year = game_clock.month = game_clock.start_day = 0; }
};

// From January of a later year, or from the month the game began in its first year, to the running month.
TEST_P(LoanGraphRange, RunsToTheRunningMonth) {
    const RangeCase& c = GetParam();
    game_clock.year = c.year;
    game_clock.start_year = c.start_year;
    game_clock.month = c.month;
    game_clock.start_day = uint32_t(calendar.day_number(int32_t(c.start_year), int32_t(c.start_month), 1));
    int32_t first = -1, last = -1;
    ReportManagementPanel::loan_graph_range(first, last);
    EXPECT_EQ(last, 119);
    EXPECT_EQ(first, c.first);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoanGraphRange,
                         ::testing::Values(RangeCase{"LaterYearFromJanuary", 2003, 2001, 5, 3, 115},
                                           RangeCase{"JanuaryOfALaterYearIsOneMonth", 2003, 2001, 1, 3, 119},
                                           RangeCase{"FirstYearFromTheStart", 2001, 2001, 7, 3, 115},
                                           RangeCase{"TheStartMonthIsOneMonth", 2001, 2001, 3, 3, 119}),
                         [](const auto& info) { return std::string(info.param.name); });

// More than nine rows scroll: nine give no range, ten one; rows outside the nine take no input.
TEST_F(ManagementPage, TheSharedListShowsNineRows) {
    EXPECT_EQ(ReportManagementPanel::list_scroll_range(9), 0);
    EXPECT_EQ(ReportManagementPanel::list_scroll_range(10), 1);
    ManagementRows rows;
    for (int i = 0; i < 12; ++i) {
        rows.push_back(std::make_unique<Button>());
        rows.back()->init_plain(0, 0, 254, 23, ReportManagementPanel::draw_management_row, 1, 0, 0, 1, 1);
    }
    page().list_bar.set_range(ReportManagementPanel::list_scroll_range(12));
    page().list_bar.set_position(2);
    page().lay_out_rows(rows, 4);
    EXPECT_EQ(rows[1]->enabled, 0) << "above the window";
    EXPECT_EQ(rows[2]->enabled, 1);
    EXPECT_EQ(rows[2]->y1, page().y1 + 85);
    EXPECT_EQ(rows[10]->enabled, 1);
    EXPECT_EQ(rows[10]->y1, page().y1 + 85 + 24 * 8);
    EXPECT_EQ(rows[11]->enabled, 0) << "below the window";
    EXPECT_EQ(rows[3]->pressed, 1);
    ReportManagementPanel::clear_rows(rows);
    EXPECT_TRUE(rows.empty());
}

} // namespace
