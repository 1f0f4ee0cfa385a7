// The visitor window over the demo park with the interface installed: the rows rebuilt from the park's
// visitors, the four sort orders, the summary against figures worked out apart, the visit hours across a
// day's and a month's end and equal to the zoo's average, the tabs, drop-downs, consult button and level 1,
// the choice surviving the list and cleared by open, a chosen visitor leaving, the cameras, previous/next,
// the details' sub-pages, the complaints by class with the filter, and the terrain undo kept on close.
#include "data/game_side.h"
#include "data/living/opinion_res.h"
#include "data/media/advice_res.h"
#include "engine/calendar.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "people/visitors/visitor.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/guests/visitor_panel.h"
#include "ui/park/build/facility_catalogue.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the visitor window through process, draw and scripted clicks, then reads its widgets back.
// The fixture empties the park and loads four small opinion kinds, so a case sees just the
// visitors and complaints it adds itself. A typical case adds visitors, opens the window, runs
// frame so that rows and buttons are up to date, clicks at a widget's coordinates and calls detect
// to have the click handled. The park, the panels, the input and the opinion store are globals
// shared by the cases, so TearDown has to put back what a case changed.
constexpr uint32_t see_animal = 470;

class VisitorWindow : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A fatal failure in the base SetUp leaves that function but not this one, so it is tested
        // here before the park is touched.
        if (HasFatalFailure()) return;
        load_game_texts();
        // The cases call open at once and rely on both panels having been initialised by the
        // interface's installation; a failure here keeps the test body from running.
        ASSERT_TRUE(visitor_panel2.initialised);
        ASSERT_TRUE(visitor_panel.initialised);
        // Goes from the last position down to 1, because removing a visitor moves the later ones
        // up one place; counting upwards would skip some.
        for (int i = int(zoo->list(list_visitors).count); i >= 1; --i)
            if (UVisitor* v = zoo->visitor(int16_t(i))) zoo_remove_unit(*zoo, *v, false, false);
        // A level picks a record within its kind: UNHAPPYA has two, so level 1 weighs 3 and level
        // 2 weighs 7. FEE has one record, so level 9 finds none, which the complaints case relies
        // on.
        opinion_res.load_kinds({
            {"UNHAPPYA", test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR The animals look bored.\nSERIOUS 3\nCRITICISM 3\n"
                                    "COND 1\nSTR The animals look miserable.\nSERIOUS 7\nCRITICISM 3\nCOND 1\n")},
            {"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The fee is too high.\nSERIOUS 9\nCRITICISM 3\nCOND 1\n")},
            {"NORESTRM", test::crlf("CLASS FACILITY\nREQ_FREQ 1\nSTR No restroom anywhere.\nSERIOUS 5\nCRITICISM 3\n"
                                    "COND 1\n")},
            // Only recorded through, then given the kind a case wants.
            {"NO_SEAT",
             test::crlf("CLASS FACILITY\nREQ_FREQ 1\nSTR Nowhere to sit.\nSERIOUS 1\nCRITICISM 3\nCOND 1\n")},
        });
    }
    void TearDown() override {
        // Closed first, while the park and the texts the window draws from still exist.
        if (visitor_panel2.is_open) visitor_panel2.close();
        // The camera case can end early on a failure with the view still following a visitor, so
        // the default mode is set again here.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        input = Input{};
        // The consult case raises this to 1, which would leave buttons disabled in later cases.
        game.scenario_level = 0;
        opinion_list.clear();
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    // Adds a visitor who arrived today at the given minute of the day, 600 being 10:00.
    // Satisfaction is a percentage. Returns null after a recorded failure, so callers that go on
    // to use the pointer depend on the visitor having been made.
    UVisitor* add(const char* name, float satisfaction, float minute = 600.0f) {
        // The second coordinate grows with the number of visitors, so that visitors added in a row
        // start at different places.
        Unit* u = zoo_add_visitor(*zoo, 45, 55 + int(zoo->list(list_visitors).count), 'M', nullptr, nullptr);
        UVisitor* v = as_UVisitor(u);
        EXPECT_NE(v, nullptr);
        if (!v) return nullptr;
        v->set_name(name);
        // Turns the percentage into experience points: 50 gives half of uvisitor_maxexp.
        v->exp_point = satisfaction * 0.01f * uvisitor_maxexp;
        v->created_day = game_side().clock_date();
        v->created_minute = minute;
        return v;
    }
    // A complaint of that kind and level in the visitor's complaint list.
    static Opinion* complain(UVisitor& v, const char* kind, int level) {
        // A scratch opinion that carries the kind and level to add_complaint, which copies them
        // into the stored one. The scratch is freed afterwards; the pointer returned is the
        // store's.
        auto o = std::make_unique<Opinion>();
        o->kind = uint16_t(opinion_kind_id(kind));
        o->level = uint8_t(level);
        o->visitor = v.id;
        return add_complaint(v, std::move(o));
    }
    static Opinion* add_complaint(UVisitor& v, std::unique_ptr<Opinion> o) {
        VisitorOpinions answers(v);
        // Recorded through the store, then set to the kind and level the case wants.
        Opinion* stored = opinion_list.record_opinion(opinion_kind_id("NO_SEAT"), answers, nullptr);
        EXPECT_NE(stored, nullptr);
        if (!stored) return nullptr;
        // The stored opinion is changed in place and keeps its id, so the visitor's lists, which
        // hold ids, still lead to it.
        stored->kind = o->kind;
        stored->level = o->level;
        // List 1 holds the complaints and list 0 the other opinions. If the store did not file the
        // id as a complaint, it is taken out of list 0 and added to list 1; if it did, nothing is
        // added, so the complaint is not counted twice.
        auto& ids = v.opinion_ids(1);
        if (std::find(ids.begin(), ids.end(), stored->id) == ids.end()) {
            auto& felt = v.opinion_ids(0);
            felt.erase(std::remove(felt.begin(), felt.end(), stored->id), felt.end());
            ids.push_back(stored->id);
        }
        return stored;
    }
    // The process step alone, enough to rebuild the rows and to notice a visitor who has left.
    void tick() { visitor_panel2.run_process(); }
    // Process before draw, so that what is drawn and clicked next matches the park as it is now.
    void frame() {
        tick();
        visitor_panel2.run_draw();
    }
    // The names in row order, as the player reads them from the top. A row whose visitor can no
    // longer be found is passed over.
    static std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const auto& r : visitor_panel.rows)
            if (const UVisitor* v = VisitorPanel::row_visitor(*r)) out.push_back(v->get_display_name());
        return out;
    }
    static void click(int32_t x, int32_t y) {
        // Input is a global, so a key or button left from an earlier step is cleared before the
        // press. The click takes effect when the caller runs detect.
        input = Input{};
        input.mouse_x = x, input.mouse_y = y;
        test::press_left(x, y);
    }
    // The y coordinates written out in the cases are for an offset of 0; this is added to reach
    // the same spot in the current layout.
    static int32_t dy() { return visitor_panel2.layout_dy; }
    // A push button pressed and released over it, each on a frame of its own.
    static void push(Button& button) {
        const int32_t x = button.x1 + 5, y = button.y1 + 5;
        click(x, y);
        visitor_panel2.detect(0);
        // Input is built afresh between the two detects, so that the second sees a release at the
        // same spot and not the press again.
        input = Input{};
        input.mouse_x = x, input.mouse_y = y;
        test::release_left(x, y);
        visitor_panel2.detect(0);
        input = Input{};
    }
};

TEST_F(VisitorWindow, RowsFollowThePark) {
    visitor_panel2.open();
    frame();
    EXPECT_TRUE(visitor_panel.rows.empty()) << "a park without visitors lists none";
    UVisitor* a = add("Ann", 50);
    add("Bob", 50);
    UVisitor* c = add("Cid", 50);
    // The index counts from 1, so 2 stands for Bob in rows[1]. It is set before the tick because
    // the rows take their pressed state when they are rebuilt.
    visitor_panel2.selected_index = 2;
    tick();
    ASSERT_EQ(visitor_panel.rows.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(visitor_panel.rows[k]->visitor_position, k + 1);
        EXPECT_EQ(visitor_panel.rows[k]->button.pressed, k == 1) << "the chosen row starts pressed";
        // Rows are 25 pixels apart, so the three start at 428, 453 and 478 plus the layout's
        // offset.
        EXPECT_EQ(visitor_panel.rows[k]->button.y1, 428 + dy() + 25 * int(k));
        // x2 is the last pixel inside the button, hence the added 1 for its width.
        EXPECT_EQ(visitor_panel.rows[k]->button.x2 - visitor_panel.rows[k]->button.x1 + 1,
                  visitor_panel2.wide(328, 538));
    }
    // An index past the three rows must press none of them.
    visitor_panel2.selected_index = 9;
    tick();
    for (const auto& r : visitor_panel.rows) EXPECT_FALSE(r->button.pressed);
    // With Ann gone, Bob moves to position 1 and Cid to 2, so rows[1] must now be Cid.
    zoo_remove_unit(*zoo, *a, false, false);
    tick();
    ASSERT_EQ(visitor_panel.rows.size(), 2u);
    EXPECT_EQ(VisitorPanel::row_visitor(*visitor_panel.rows[1]), c) << "the positions close up";
}

// One sort order with the names it should give, from the top row down.
struct SortCase {
    const char* name;
    uint8_t order;
    std::vector<std::string> expected;
};

class VisitorSort : public VisitorWindow, public ::testing::WithParamInterface<SortCase> {};

TEST_P(VisitorSort, OrdersTheRows) {
    // Satisfaction 100, 50 and 0; complaints weigh 9, 0 and 3; arrived at 10:00, 8:00 and 23:00 yesterday.
    UVisitor* a = add("bea Mole", 100, 600);
    UVisitor* b = add("Al Zed", 50, 480);
    UVisitor* c = add("Cy Ant", 0, 1380);
    ASSERT_TRUE(a && b && c);
    // One step back in this calendar is one day of the visit clock, which makes 23:00 a time
    // yesterday.
    c->created_day = uint32_t(calendar.add_months(int32_t(game_side().clock_date()), -1));
    complain(*a, "FEE", 1);
    complain(*c, "UNHAPPYA", 1);
    visitor_panel2.open();
    // Set after open, since open puts the order back to 0.
    visitor_panel2.list_sort = GetParam().order;
    frame();
    EXPECT_EQ(listed(), GetParam().expected);
    for (const UVisitor* x : {a, b, c})
        EXPECT_EQ(VisitorPanel2::compare_visitors(*x, *x, GetParam().order), 0) << "equal keys compare equal";
}

// Names ignore case: by plain character codes "bea" would come after "Cy". Satisfaction runs 100,
// 50, 0 and complaints 9, 3, 0, highest first. Time runs by the minute of the day, 480, 600, 1380,
// so Cy comes last although he arrived a day earlier.
INSTANTIATE_TEST_SUITE_P(
    Orders, VisitorSort,
    ::testing::Values(SortCase{"Name", VisitorPanel2::by_name, {"Al Zed", "bea Mole", "Cy Ant"}},
                      SortCase{"Satisfaction", VisitorPanel2::by_satisfaction, {"bea Mole", "Al Zed", "Cy Ant"}},
                      SortCase{"Complaints", VisitorPanel2::by_complaints, {"bea Mole", "Cy Ant", "Al Zed"}},
                      SortCase{"Time", VisitorPanel2::by_time, {"Al Zed", "bea Mole", "Cy Ant"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitorWindow, SummaryMatchesFiguresWorkedOutApart) {
    UVisitor* a = add("Ann", 100);
    UVisitor* b = add("Bob", 50);
    UVisitor* c = add("Cid", 0);
    // Each sum loses its fraction before adding: 12 + 30 + 0 is 42, and a third of that gives the
    // $14 checked below.
    a->money_spent = 12.7f, b->money_spent = 30.2f, c->money_spent = 0.0f;
    complain(*b, "FEE", 1);
    complain(*b, "NORESTRM", 1);
    // The hours shown come from the zoo's stored average and not from the three visitors present,
    // so a value is planted here.
    zoo->average_visit_hours = 5;
    visitor_panel2.open();
    frame();
    const VisitorFigures f = visitor_panel2.visitor_figures();
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.complaints, 2);
    // Bob's figure is read back and cut to a whole number, since 50 percent converted to points
    // and back may not return exactly 50.
    const float expected = (100.0f + float(int(b->get_satisfaction())) + 0.0f) / 3.0f;
    EXPECT_FLOAT_EQ(f.satisfaction, expected);
    EXPECT_EQ(f.spending, (12 + 30 + 0) / 3);
    EXPECT_STREQ(visitor_panel2.summary_texts[0], "3");
    EXPECT_STREQ(visitor_panel2.summary_texts[1], "2");
    EXPECT_STREQ(visitor_panel2.summary_texts[2], t_visin.get(23, 5));
    EXPECT_STREQ(visitor_panel2.summary_texts[3], "$14");
}

// An arrival and a departure, the arrival lying months_before calendar steps earlier; each step
// counts as 24 hours.
struct HoursCase {
    const char* name;
    int months_before;
    float from_minute, to_minute;
    int32_t hours;
};

class VisitHours : public ::testing::TestWithParam<HoursCase> {};

TEST_P(VisitHours, CountTheMinutesOnce) {
    const HoursCase& c = GetParam();
    const uint32_t now = calendar.day_number(2024, 3, 1);
    const uint32_t then = uint32_t(calendar.add_months(int32_t(now), -c.months_before));
    EXPECT_EQ(visit_hours_between(then, c.from_minute, now, c.to_minute), c.hours);
}

// SameDay is 190 minutes, so 3 whole hours, and 50 minutes give 0. AcrossMidnight has 60 minutes
// left of the first day and 60 of the next, so 2. AcrossTheYear goes three steps back from March
// 2024 into December 2023: 3 times 24 is 72.
INSTANTIATE_TEST_SUITE_P(Clock, VisitHours,
                         ::testing::Values(HoursCase{"SameDay", 0, 600, 790, 3},
                                           HoursCase{"UnderAnHour", 0, 600, 650, 0},
                                           HoursCase{"AcrossMidnight", 1, 1380, 60, 2},
                                           HoursCase{"AcrossTheYear", 3, 0, 0, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitorWindow, OneDepartedVisitorSetsTheAverageToItsHours) {
    // 200 minutes before the present time of day; with the arrival moved back one day below, the
    // stay is 1440 + 200 = 1640 minutes, or 27 whole hours.
    UVisitor* v = add("Ann", 50, game_side().minute_of_day() - 200.0f);
    ASSERT_NE(v, nullptr);
    v->created_day = uint32_t(calendar.add_months(int32_t(game_side().clock_date()), -1));
    const int32_t hours = v->visit_hours();
    EXPECT_EQ(hours, 24 + 3);
    // Both counters start at zero, so the average is this one visit's hours divided by one.
    zoo->departed_visitors = zoo->total_visit_hours = 0;
    v->record_visit();
    EXPECT_EQ(zoo->average_visit_hours, hours);
}

TEST_F(VisitorWindow, OpenClearsTheChoiceAndTheTabsSwitchPages) {
    add("Ann", 50);
    add("Bob", 50);
    visitor_panel2.open();
    tick();
    // Values that differ from the defaults, so that the second open, made while the window is
    // already open, has something to clear.
    visitor_panel2.selected_index = 1;
    visitor_panel2.selected_unit = int16_t(zoo->visitor(1)->id);
    visitor_panel2.list_sort = 2;
    visitor_panel2.complaint_filter = 3;
    visitor_panel2.open();
    EXPECT_EQ(visitor_panel2.selected_unit, 0);
    EXPECT_EQ(visitor_panel2.list_sort, 0);
    EXPECT_EQ(visitor_panel2.complaint_filter, 0);
    frame();

    // A tab acts on the press itself, so one detect is enough; the push buttons need the release
    // as well.
    click(visitor_panel2.complaints_tab.x1 + 20, visitor_panel2.complaints_tab.y1 + 20);
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_EQ(visitor_panel2.page, VisitorPanel2::complaints_page);
    EXPECT_TRUE(visitor_panel2.complaints_tab.pressed);
    EXPECT_FALSE(visitor_panel2.list_tab.pressed);
    frame();
    click(visitor_panel2.complaints_tab.x1 + 20, visitor_panel2.complaints_tab.y1 + 20);
    visitor_panel2.detect(0);
    EXPECT_TRUE(visitor_panel2.complaints_tab.pressed) << "the current page's tab stays pressed";
    EXPECT_EQ(visitor_panel2.page, VisitorPanel2::complaints_page);
}

TEST_F(VisitorWindow, TheSortDropDownOpensChoosesAndCloses) {
    add("Ann", 50);
    visitor_panel2.open();
    frame();
    click(500, 405 + dy());
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_TRUE(visitor_panel2.sort_dropdown_open);
    frame();
    // The entries count from 1 and list_sort from 0, so the third entry stores 2.
    click(500, 454 + dy()); // entry 3
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_EQ(visitor_panel2.list_sort, 2);
    EXPECT_FALSE(visitor_panel2.sort_dropdown_open);
    frame();
    click(500, 405 + dy());
    visitor_panel2.detect(0);
    frame();
    // The click that closes the list is still taken by the window, as the 1 shows, and leaves the
    // order as it was.
    click(700, 530 + dy()); // outside the list
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_FALSE(visitor_panel2.sort_dropdown_open);
    EXPECT_EQ(visitor_panel2.list_sort, 2);
}

TEST_F(VisitorWindow, ARowClickChoosesAndAClickOnTheChosenRowLetsGo) {
    add("Ann", 50);
    UVisitor* b = add("Bob", 50);
    visitor_panel2.open();
    frame();
    // Ten pixels into the second row, which starts 25 below the first.
    click(500, 428 + dy() + 25 + 10);
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(b->id));
    EXPECT_EQ(visitor_panel2.selected_index, 2);
    EXPECT_TRUE(visitor_panel2.details_shown);
    EXPECT_TRUE(visitor_panel2.profile_tab.pressed);
    frame();
    // Back to the list: the choice stays, its row pressed.
    push(visitor_panel2.back_button);
    EXPECT_FALSE(visitor_panel2.details_shown);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(b->id));
    frame();
    EXPECT_TRUE(visitor_panel.rows[1]->button.pressed);
    click(500, 428 + dy() + 25 + 10);
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_EQ(visitor_panel2.selected_unit, 0) << "the chosen row again lets the visitor go";
    EXPECT_FALSE(visitor_panel2.details_shown);
}

TEST_F(VisitorWindow, AChosenVisitorWhoLeavesIsReplacedOrDropped) {
    UVisitor* a = add("Ann", 50);
    UVisitor* b = add("Bob", 50);
    visitor_panel2.show_visitor(int16_t(a->id), 0, 0);
    EXPECT_EQ(visitor_panel2.selected_index, 1);
    // Bob moves up to position 1, the index that was chosen, so the next tick finds him there.
    zoo_remove_unit(*zoo, *a, false, false);
    tick();
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(b->id)) << "the next visitor stands in";
    // With nobody left to stand in, the window must drop the choice and leave the details.
    zoo_remove_unit(*zoo, *b, false, false);
    tick();
    EXPECT_EQ(visitor_panel2.selected_unit, 0);
    EXPECT_FALSE(visitor_panel2.details_shown);
    frame();
}

TEST_F(VisitorWindow, StepVisitorWrapsAndKeepsALoneVisitor) {
    // Called on an empty park, before any visitor has been chosen.
    visitor_panel2.step_visitor(1);
    EXPECT_EQ(visitor_panel2.selected_unit, 0) << "no visitors: nothing happens";
    UVisitor* a = add("Ann", 50);
    visitor_panel2.show_visitor(int16_t(a->id), 0, 0);
    // With one visitor, the step wraps round to the same one.
    visitor_panel2.step_visitor(1);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(a->id));
    UVisitor* b = add("Bob", 50);
    UVisitor* c = add("Cid", 50);
    // Ann is the first of three, so -1 goes to Cid at the end, +1 comes back round to Ann, and
    // another +1 reaches Bob.
    visitor_panel2.step_visitor(-1);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(c->id)) << "before the first comes the last";
    visitor_panel2.step_visitor(1);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(a->id));
    visitor_panel2.step_visitor(1);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(b->id));
}

TEST_F(VisitorWindow, CamerasEndEachOtherAndFollowAcrossNext) {
    UVisitor* a = add("Ann", 50);
    UVisitor* b = add("Bob", 50);
    visitor_panel2.show_visitor(int16_t(a->id), 0, 0);
    frame();
    // Presses a button in the way it needs: a push button gets a press and a release, another one
    // just the press. The frame afterwards lets the window act on it before the next check.
    auto press = [&](Button& button) {
        if (button.push_button) {
            push(button);
        } else {
            click(button.x1 + 5, button.y1 + 5);
            visitor_panel2.detect(0);
        }
        frame();
    };
    press(visitor_panel2.third_person_button);
    EXPECT_EQ(zoo_view.follow_unit_id, int16_t(a->id));
    // The two cameras exclude each other: starting first person must release the third person
    // button and clear the followed unit.
    press(visitor_panel2.first_person_button);
    EXPECT_FALSE(visitor_panel2.third_person_button.pressed);
    EXPECT_EQ(zoo_view.first_person_unit_id, int16_t(a->id));
    EXPECT_EQ(zoo_view.follow_unit_id, 0);
    // Back to the following camera, so that the step to Bob has a camera to carry over.
    press(visitor_panel2.third_person_button);
    press(visitor_panel2.next_button);
    EXPECT_EQ(visitor_panel2.selected_unit, int16_t(b->id));
    EXPECT_EQ(zoo_view.follow_unit_id, int16_t(b->id)) << "the camera follows the next visitor";
    // Closing must end whichever camera is running, or the view would stay tied to a visitor with
    // no window to release it.
    visitor_panel2.close();
    EXPECT_EQ(zoo_view.follow_unit_id, 0);
    EXPECT_EQ(zoo_view.first_person_unit_id, 0);
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
}

TEST_F(VisitorWindow, ConsultNeedsAdviceAndLevelOneDisablesIt) {
    UVisitor* a = add("Ann", 50);
    visitor_panel2.show_visitor(int16_t(a->id), 0, 0);
    frame();
    std::vector<AdviceLine> lines;
    // Asks the advice collector directly, so the case holds whether or not the park gives any
    // advice about Ann.
    collect_unit_advice(a->id, lines);
    EXPECT_EQ(bool(visitor_panel2.consult_button.enabled), !lines.empty());
    if (!lines.empty()) {
        click(visitor_panel2.consult_button.x1 + 5, visitor_panel2.consult_button.y1 + 5);
        EXPECT_EQ(visitor_panel2.detect(0), 1);
        EXPECT_TRUE(visitor_panel2.advice_box.is_open);
    } else {
        EXPECT_STREQ(visitor_panel2.consult_button.disabled_help_key, "AConsulN");
    }
    // Level 1 must disable the button even when there is advice. The frame is needed because the
    // enabled state is worked out again there.
    game.scenario_level = 1;
    frame();
    EXPECT_FALSE(visitor_panel2.consult_button.enabled);
    EXPECT_FALSE(visitor_panel2.item_tab.enabled);
}

TEST_F(VisitorWindow, DetailsCountDistinctSubspeciesAndShowTheLogNewestFirst) {
    UVisitor* a = add("Ann", 50);
    // Subspecies 4 is seen twice and 7 once, and record kind 301 is no sighting, so the count is
    // 2.
    a->add_log_record(see_animal, 4, "Stripes", 0, 80);
    a->add_log_record(see_animal, 4, "Stripes", 0, 60);
    a->add_log_record(301, 0, "", 0, 10);
    a->add_log_record(see_animal, 7, "Tao", 0, 90);
    EXPECT_EQ(VisitorPanel2::count_distinct_subspecies(*a), 2);
    visitor_panel2.show_visitor(int16_t(a->id), 0, 0);
    // The profile tab is pressed when the details open, so it comes last; that way each click
    // moves to a different sub-page.
    for (Button* sub : {&visitor_panel2.log_tab, &visitor_panel2.log_complaints_tab, &visitor_panel2.profile_tab}) {
        frame();
        click(sub->x1 + 20, sub->y1 + 8);
        EXPECT_EQ(visitor_panel2.detect(0), 1);
        EXPECT_TRUE(sub->pressed);
        int pressed = 0;
        for (Button* b : {&visitor_panel2.log_tab, &visitor_panel2.log_complaints_tab, &visitor_panel2.profile_tab})
            pressed += b->pressed;
        EXPECT_EQ(pressed, 1);
    }
    // Four more records join the four above: eight, with five visible, leave three steps to
    // scroll.
    for (int k = 0; k < 4; ++k) a->add_log_record(301, 0, "", 0, 10);
    // The sub-page is chosen through the flags without a click. Both are set, since exactly one
    // tab may be pressed.
    visitor_panel2.log_tab.pressed = 1, visitor_panel2.profile_tab.pressed = 0;
    frame();
    EXPECT_EQ(visitor_panel2.details_log_bar.range, 3) << "eight records five at a time";
}

TEST_F(VisitorWindow, ComplaintsCountByClassAverageTheWorstAndFilter) {
    UVisitor* a = add("Ann", 50);
    UVisitor* b = add("Bob", 50);
    add("Cid", 50);
    complain(*a, "UNHAPPYA", 1); // class 3, seriousness 3
    complain(*a, "UNHAPPYA", 2); // class 3, seriousness 7
    complain(*b, "FEE", 1);      // class 4, seriousness 9
    complain(*b, "NORESTRM", 1); // class 5, seriousness 5
    complain(*b, "FEE", 9);      // a level without a record: seriousness 0, no text
    visitor_panel2.open_complaints();
    // What each filter should list: 0 is class 3, 1 is class 4, 2 is classes 1, 2 and 5, and 3 is
    // everything with the most serious first.
    struct Row {
        uint8_t filter;
        std::vector<int> seriousness;
    } rows[] = {{0, {3, 7}}, {1, {9, 0}}, {2, {5}}, {3, {9, 7, 5, 3, 0}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.filter));
        visitor_panel2.complaint_filter = r.filter;
        frame();
        const ComplaintFigures& f = visitor_panel2.complaint_figures;
        // The figures cover the whole park, so they must stay the same whichever filter is set.
        EXPECT_EQ(f.total, 5);
        EXPECT_EQ(f.class3, 2);
        EXPECT_EQ(f.class4, 2);
        EXPECT_EQ(f.class125, 1);
        // The worst complaint of each visitor is averaged over all three: Ann 7, Bob 9, and Cid,
        // who has none, 0. That is 16 / 3, about 5.33.
        EXPECT_FLOAT_EQ(f.average_worst, (7.0f + 9.0f + 0.0f) / 3.0f);
        std::vector<int> got;
        for (const auto& e : visitor_panel2.complaint_entries) got.push_back(e->seriousness);
        EXPECT_EQ(got, r.seriousness);
    }
    // The entries are still those of the last filter, which shows everything, so the one without a
    // record is among them.
    for (const auto& e : visitor_panel2.complaint_entries) {
        if (e->seriousness == 0) {
            EXPECT_STREQ(e->text, "");
        }
    }
}

TEST_F(VisitorWindow, TheCatalogueTabHandsOverAfterTheDraw) {
    visitor_panel2.open();
    frame();
    click(visitor_panel2.item_tab.x1 + 20, visitor_panel2.item_tab.y1 + 20);
    // The click just notes the wanted page; the change of panel waits for the process step after
    // the draw.
    EXPECT_EQ(visitor_panel2.detect(0), 1);
    EXPECT_EQ(visitor_panel2.page, VisitorPanel2::add_item_page);
    visitor_panel2.run_draw();
    EXPECT_TRUE(visitor_panel2.is_open) << "no panel closes during the draw pass";
    tick();
    EXPECT_FALSE(visitor_panel2.is_open);
    EXPECT_TRUE(add_item_visitor_panel.is_open);
}

TEST_F(VisitorWindow, ClosingKeepsTheTerrainUndo) {
    struct TerrainEdit : ZooUndo {
        TerrainEdit() : ZooUndo(1) {}
        void undo() override {}
    };
    auto* undo = new TerrainEdit();
    zoo_view.modes().set_terrain_undo(undo);
    visitor_panel2.open();
    visitor_panel2.close();
    EXPECT_EQ(zoo_view.modes().terrain_undo, static_cast<ZooUndo*>(undo))
        << "the player's last terrain edit can still be undone";
    // Empties the slot in the global view modes, so that later cases do not find this edit there.
    zoo_view.modes().set_terrain_undo(nullptr);
}

} // namespace
