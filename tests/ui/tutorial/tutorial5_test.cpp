// The fifth tutorial in its own park, Meadow Gate Park: what the park holds for the lessons, and per step
// what ends it, what it lets through, where it points, and the rides' exact settings it waits for.
#include "animals/animal.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "render3d/camera_move.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/front/option_menu.h"
#include "ui/guests/visitor_panel.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial5_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The road number lay_path puts down. It has to differ from 0, because set_road with 0 is how
// lay_path takes a tile away again.
constexpr uint16_t road_type = 1;

// Starts the scenario through the game's own request and then drives the script in pieces. Tests
// jump to a step with at(), set up panels and park by hand, and call tutorial5_process,
// tutorial5_detect or tutorial5_pointer directly, so each rule can be checked without playing the
// steps before it.
class FifthTutorial : public test::UiGame {
protected:
    // The ASSERT in here leaves this function alone, not the set-up around it; SetUp therefore has
    // to look for the failure itself.
    void start_park() override {
        GameRequest request;
        request.mode = 1;
        request.level = 5;
        request.variant = 1;
        ASSERT_TRUE(game.start_game(request));
    }
    void SetUp() override {
        UiGame::SetUp();
        // A fatal failure in the base set-up merely returns from it. Without this check the lines
        // below would go on with a park that may not have started.
        if (HasFatalFailure()) return;
        test::install_running_tutorial_panels();
        ASSERT_NE(zoo_view.view, nullptr);
        ASSERT_TRUE(tutorial_panel.is_open) << "the scenario starts its tutorial";
        ASSERT_EQ(tutorial_state.tutorial_number, 5);
    }
    // Panels, tutorial state, report page and mouse are globals, so whatever a test leaves in them
    // would reach the next test. The step, the scenario level and the report page are put back by
    // hand, and the base class clears up last, in the reverse order of SetUp.
    void TearDown() override {
        close_panels();
        if (tutorial_panel.is_open) tutorial_panel.close();
        if (option_menu.is_open) option_menu.close();
        tutorial_script_ended();
        tutorial_state.init();
        game.scenario_level = 0;
        report_panel.current_page = ReportPanel::management_page;
        report_panel.report_firm = 0;
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        UiGame::TearDown();
    }

    // Serves between table rows as well as at the end of a test, so each close is guarded by
    // is_open and the call may be repeated. It also puts the view back in mode 0, which drops a
    // path or placing tool left in hand.
    static void close_panels() {
        if (career_panel.is_open) career_panel.close();
        if (touring_facility_panel.is_open) touring_facility_panel.close();
        if (item_detail_panel.is_open) item_detail_panel.close();
        if (animal_panel.is_open) animal_panel.close();
        if (add_item_visitor_panel.is_open) add_item_visitor_panel.close();
        if (visitor_panel2.is_open) visitor_panel2.close();
        if (zoo_open_panel.is_open) zoo_open_panel.close();
        if (research_panel.is_open) research_panel.close();
        if (report_panel.is_open) report_panel.close();
        zoo_view.set_mode(0, 1);
    }
    // Jumps to a step without ending the one before it. Whatever the script does at a step's end,
    // such as storing the baseline or moving the camera, does not happen here, so tests that need
    // it fill tutorial5_memory() themselves. The finished flag is cleared because an earlier row
    // or press may have set it at the last step.
    void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = 0;
        tutorial_panel.run_draw();
    }
    // Brings the buttons of the open panels up to date before a test reads their rectangles. The
    // tutorial box is drawn last, after the panels it refers to.
    static void draw_all() {
        for (Panel* p : std::initializer_list<Panel*>{&bot_menu_bar, &visitor_panel2, &add_item_visitor_panel,
                                                      &report_panel, &report_management_panel, &zoo_open_panel,
                                                      &item_detail_panel, &touring_facility_panel, &career_panel})
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
    }
    // Draws first and reads the rectangle afterwards, so the point belongs to the present layout.
    // The mouse rests on the middle of the button without pressing: x1 = 10 and x2 = 50 give x =
    // 30.
    static void mouse_on(const Button& b) {
        draw_all();
        test::hold_mouse(BUTTON_LEFT, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, false);
    }
    // A result of 0 from tutorial5_detect means the step lets the mouse through at its present
    // place, so the mouse must be put there first. The call does more than answer: it can also
    // pause the game or close a leftover picker, and some tests rely on that.
    static bool passes() { return tutorial5_detect() == 0; }
    // Press and release each get their own tutorial5_process call, so the script sees both halves
    // of the click. The last hold_mouse leaves the button up, or the next call would start with it
    // still down.
    static void press_next() {
        tutorial_panel.run_draw();
        const Button& b = tutorial_panel.next_button;
        // Worked out once before the press, since the step may change during the click and the box
        // with it; the release must land where the press did.
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        tutorial5_process();
        test::release_left(x, y);
        tutorial5_process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    static int step() { return tutorial_state.get_step(); }

public:
    // Every 4 x 4 road tile of the footpath to lay; with a gap, all but the one holding cell (84, 112).
    void lay_path(bool with_gap) {
        // x takes the 24 values 84, 88 to 176 and z the two values 112 and 116. That makes 48
        // tiles of 16 cells each, the 768 cells the path step asks for.
        for (int x = 84; x <= 179; x += 4)
            for (int z = 112; z <= 119; z += 4) zoo->set_road(x, z, road_type);
        // Clears one tile after laying all of them, which leaves 752 of the 768 cells paved. It
        // also works when the tile was already paved by an earlier call.
        if (with_gap) zoo->set_road(84, 112, 0);
    }
    // Puts an item straight into the world by its name, past the placing tool and its view mode.
    // The result may be null, which most callers check before going on.
    Item* place(const char* name, int x, int z) {
        return zoo->add_item(int16_t(item_res.find_item_info(name)), 0, x, z, false, false);
    }
    // True when the script gives a pointer and its rectangle equals the button's on all four
    // sides; a pointer to another button counts as false. The && keeps the coordinates from being
    // compared when there is no pointer.
    static bool pointer_at(const Button& b) {
        draw_all();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        return tutorial5_pointer(x1, y1, x2, y2) && x1 == b.x1 && y1 == b.y1 && x2 == b.x2 && y2 == b.y2;
    }
    static bool no_pointer() {
        draw_all();
        int32_t x1, y1, x2, y2;
        return !tutorial5_pointer(x1, y1, x2, y2);
    }
    static const Button& bar(BotMenuBar::ButtonId id) { return bot_menu_bar.buttons[id]; }
};

// ---- The park ----

TEST_F(FifthTutorial, TheParkIsLaidForTheLessons) {
    EXPECT_FALSE(tutorial5_path_laid()) << "the footpath waits for the player";
    // This cell and (100, 115) both lie in the strip that lay_path fills, x 84 to 179 and z 112 to
    // 119. One is paved and the other is not, so the path starts partly laid and the player has to
    // close the rest.
    EXPECT_NE(zoo->cell(152, 112)->road_tile_id(), 0) << "its eastern stretch is paved";
    EXPECT_EQ(zoo->cell(100, 115)->road_tile_id(), 0);
    const uint16_t bear = tutorial5_find_bear();
    ASSERT_NE(bear, 0);
    Unit* u = unit_array.get(bear);
    // The cast in the next check is valid only for an animal, so both the null case and the kind
    // of unit are settled here with an ASSERT.
    ASSERT_TRUE(u && u->is_animal());
    EXPECT_NE(static_cast<UAnimal*>(u)->as_UBear(), nullptr);
    EXPECT_TRUE(zoo->open_flag);
    // The places where the lessons build. The first two numbers of the station and the lake are
    // the coordinates the other tests hand to place(), so an item or a road there would get in the
    // way of the buildings.
    struct Site {
        const char* name;
        CellRect area;
    } sites[] = {{"station", {184, 114, 192, 124}}, {"lake", {168, 248, 176, 264}}, {"channel", {64, 184, 175, 311}}};
    for (const Site& s : sites) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(zoo->items_in_rect(s.area, 1).empty());
        EXPECT_TRUE(zoo->items_in_rect(s.area, 0).empty());
        EXPECT_FALSE(zoo->is_road_rect(s.area));
    }
    // The steps count from 0, so 24 of them make 23 the last one, the number the end-of-tutorial
    // checks use.
    EXPECT_EQ(tutorial_state.step_count, 24);
}

// ---- Advancing ----

struct AdvanceRow {
    const char* name;
    int step;
    // Takes the fixture as an argument so that a row can lay the path or place a building. A test
    // body is a class derived from the fixture and may not reach protected members through a base
    // reference, which is why lay_path and place are public.
    std::function<void(FifthTutorial&)> arrange;
    bool advances;
};

// Each row closes the panels, jumps to its step, arranges one situation and runs the script once.
// Panels start afresh, but the park does not: paving, buildings and the open flag carry over to
// later rows. The row with the missing tile clears it itself, and the rows of step 4 set the flag
// themselves.
TEST_F(FifthTutorial, EachStepWaitsForItsCondition) {
    Zoo* z = zoo;
    const AdvanceRow rows[] = {
        {"window closed", 0, [](FifthTutorial&) {}, false},
        {"window open", 0, [](FifthTutorial&) { visitor_panel2.open(); }, true},
        {"one tile missing", 1, [](FifthTutorial& t) { t.lay_path(true); }, false},
        {"all 768 cells paved", 1, [](FifthTutorial& t) { t.lay_path(false); }, true},
        {"zoo closed", 4, [z](FifthTutorial&) { z->open_flag = 0; }, false},
        {"opened, box still up", 4,
         [z](FifthTutorial&) {
             // The zoo already counts as open here, yet the step has to wait because the message
             // box is still up. The next row has the same flag without the box, and that one
             // advances.
             z->open_flag = 1;
             zoo_open_panel.open(ZooOpenPanel::opening, 0, "open", nullptr);
         },
         false},
        {"opened, box gone", 4, [z](FifthTutorial&) { z->open_flag = 1; }, true},
        {"no window", 5, [](FifthTutorial&) {}, false},
        {"window", 5, [](FifthTutorial&) { visitor_panel2.open(); }, true},
        {"list only", 6, [](FifthTutorial&) { visitor_panel2.open(); }, false},
        {"a profile", 6,
         [](FifthTutorial&) {
             // The window opens on its list, and details_shown turns it into a visitor's profile.
             // Step 6 waits for the profile, while step 8 waits for it to be gone again.
             visitor_panel2.open();
             visitor_panel2.details_shown = 1;
         },
         true},
        {"profile, its own tab", 7,
         [](FifthTutorial&) {
             visitor_panel2.open();
             visitor_panel2.details_shown = 1;
             // Set by hand because the tab's state could be left from an earlier opening. Step 7
             // tells the profile's own tab from the complaints by this pressed flag alone.
             visitor_panel2.log_complaints_tab.pressed = 0;
         },
         false},
        {"profile, complaints", 7,
         [](FifthTutorial&) {
             visitor_panel2.open();
             visitor_panel2.details_shown = 1;
             visitor_panel2.log_complaints_tab.pressed = 1;
         },
         true},
        {"still the profile", 8,
         [](FifthTutorial&) {
             visitor_panel2.open();
             visitor_panel2.details_shown = 1;
         },
         false},
        {"back on the list", 8, [](FifthTutorial&) { visitor_panel2.open(); }, true},
        {"catalogue", 9, [](FifthTutorial&) { add_item_visitor_panel.open(); }, true},
        {"detail closed", 11, [](FifthTutorial&) {}, false},
        {"station's detail", 11,
         [](FifthTutorial& t) { item_detail_panel.open(t.place("RAIL_STATION", 184, 114)->id); }, true},
        {"animal panel alone", 19, [](FifthTutorial&) { animal_panel.open(0); }, false},
        {"theatre chooser", 19,
         [](FifthTutorial&) {
             // The theatre chooser is a picker inside the animal panel, so both must be open. The
             // row before shows that the panel by itself does not end step 19.
             animal_panel.open(0);
             animal_panel.picker.open();
         },
         true},
        {"career sheet", 21, [](FifthTutorial&) { career_panel.open(); }, true},
    };
    for (const AdvanceRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << ": " << r.name);
        close_panels();
        at(r.step);
        r.arrange(*this);
        tutorial5_process();
        // Compares the exact step number, so a row fails both when the step does not end and when
        // one call runs through two steps.
        EXPECT_EQ(step(), r.advances ? r.step + 1 : r.step);
    }
}

TEST_F(FifthTutorial, NextStepsAndWhatTheyDo) {
    // Step 2 has no condition in the park. Running the script without a press must leave it where
    // it is, which shows that the Next button is what ends it.
    at(2);
    tutorial5_process();
    EXPECT_EQ(step(), 2) << "Next only";
    press_next();
    ASSERT_EQ(step(), 3);
    // Opened on purpose before the press, so that the check below can tell that ending step 3
    // closes the catalogue.
    add_item_visitor_panel.open();
    press_next();
    ASSERT_EQ(step(), 4);
    EXPECT_FALSE(add_item_visitor_panel.is_open);
    EXPECT_FALSE(zoo->open_flag) << "the park closed for the lesson";

    // Has to stand before step 10 ends, since that is the moment the script counts the stations. A
    // count of 1 then means that this one does not pass for the station the player is asked to
    // build.
    place("RAIL_STATION", 184, 114);
    at(10);
    press_next();
    ASSERT_EQ(step(), 11);
    EXPECT_EQ(tutorial5_memory().baseline, 1) << "the station standing before counts in the baseline";
    // The target is 187 x 32 and 118 x 32, and (187, 118) lies inside the station's site, which
    // starts at (184, 114).
    EXPECT_FLOAT_EQ(zoo_view.camera_move->target.centre.x, 5984.0f);
    EXPECT_FLOAT_EQ(zoo_view.camera_move->target.centre.y, 3776.0f);

    at(22);
    press_next();
    ASSERT_EQ(step(), 23);
    EXPECT_EQ(tutorial_state.finished, 1) << "the complete button takes Next's place";
    career_panel.open();
    // Returns to the same step with finished cleared, so a press of Next can be tried there. Its
    // effect shows in the career sheet, which must close.
    at(23);
    press_next();
    EXPECT_FALSE(career_panel.is_open);
}

TEST_F(FifthTutorial, OnlyATheatreBuiltAfterTheBaselineCounts) {
    Item* first = place("ANIMAL_SHOW", 130, 60);
    ASSERT_NE(first, nullptr);
    // Makes sure the item really is a theatre. Otherwise step 18 would stay put simply because
    // nothing countable was built, and the check below would prove nothing.
    ASSERT_NE(first->as_animal_theater(), nullptr);
    // Stands in for the end of step 17, which at() skips. One theatre against a baseline of 1 is
    // nothing new; the second makes it 2 against 1, and the step ends.
    tutorial5_memory().baseline = 1;
    at(18);
    tutorial5_process();
    EXPECT_EQ(step(), 18) << "the theatre built before step 17 ended";
    ASSERT_NE(place("ANIMAL_SHOW", 140, 60), nullptr);
    add_item_visitor_panel.open();
    tutorial5_process();
    EXPECT_EQ(step(), 19);
    EXPECT_FALSE(add_item_visitor_panel.is_open);
}

TEST_F(FifthTutorial, TheGamePausesAtTenVisitorsFromStep6) {
    // Ten entries of the visitor list (the ids are not asked for their units).
    DynArray& visitors = zoo->list(list_visitors);
    // Rows add their entries on top of those already in the list, and the same number is used at
    // the end to take off just what was added.
    const int32_t before = visitors.count;
    const uint16_t id = 1;
    struct Row {
        int step, visitors;
        bool paused;
    } rows[] = {{5, 10, false}, {6, 9, false}, {6, 10, true}, {12, 30, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << ", " << r.visitors << " visitors");
        while (visitors.count > before) visitors.remove(visitors.count);
        while (visitors.count < before + r.visitors) visitors.add(&id);
        // A pause from the row before would otherwise still hold and make the next row look
        // paused.
        game_app.resume_game();
        at(r.step);
        // The answer is thrown away; what counts is the side effect on game_app.running. Ten
        // visitors at step 5 leave the game running, and so do nine at step 6, while ten at step 6
        // stop it.
        tutorial5_detect();
        EXPECT_EQ(game_app.running, r.paused ? 0 : 1);
    }
    while (visitors.count > before) visitors.remove(visitors.count);
}

// ---- The rides' settings ----

struct RideRow {
    const char* name;
    uint8_t reversed;
    // Counted from train_constants.min_train and not as a plain number, so the rows stay right if
    // the smallest train changes.
    int cars_above_minimum;
    float fee;
    bool ready;
};

TEST_F(FifthTutorial, TheTrainOpensOnlyWithItsExactSettings) {
    Item* item = place("RAIL_STATION", 184, 114);
    ASSERT_NE(item, nullptr);
    TrainStation& s = *item->as_train_station();
    const RideRow rows[] = {
        {"as asked", 1, 0, 13.5f, true},          {"fee a cent low", 1, 0, 13.49f, false},
        {"fee a cent high", 1, 0, 13.51f, false}, {"a car too many", 1, 1, 13.5f, false},
        {"running left", 0, 0, 13.5f, false},
    };
    for (const RideRow& r : rows) {
        SCOPED_TRACE(r.name);
        close_panels();
        // The settings are written straight into the station before the panel opens, so each row
        // tests one exact combination without clicking up to it.
        s.station_flags = uint8_t(r.reversed ? TrainStation::flag_reverse : 0);
        s.vehicle_count = uint8_t(train_constants.min_train + r.cars_above_minimum);
        s.admission = r.fee;
        touring_facility_panel.open(s);
        at(14);
        Button* column = touring_facility_panel.train;
        mouse_on(column[TouringFacilityPanel::open_ride]);
        EXPECT_EQ(passes(), r.ready) << "the open button";
        EXPECT_EQ(pointer_at(column[TouringFacilityPanel::open_ride]), r.ready);
        mouse_on(column[TouringFacilityPanel::fee_up]);
        // The open button and the fee button trade places: one passes exactly when the other does
        // not. In the row with a car too many the fee is already 13.5, yet the fee button still
        // passes, because it is held back only when all settings are right together.
        EXPECT_EQ(passes(), !r.ready) << "the fee stays as it is once all is right";
    }
}

// The same check as for the train with two boat counts, both of which must be exactly 5. Each
// failing row has a single setting off, such as four small boats or a fee of 8.49, so a setting
// the script did not look at would show up as a failed row.
TEST_F(FifthTutorial, TheBoatsOpenOnlyWithTheirExactSettings) {
    Item* item = place("BOAT_LAKE", 168, 248);
    ASSERT_NE(item, nullptr);
    BoatLake& l = *item->as_boat_lake();
    struct BoatRow {
        const char* name;
        uint8_t reversed;
        uint16_t small, large;
        float fee;
        bool ready;
    } rows[] = {
        {"as asked", 1, 5, 5, 8.5f, true},          {"fee a cent low", 1, 5, 5, 8.49f, false},
        {"fee a cent high", 1, 5, 5, 8.51f, false}, {"four small", 1, 4, 5, 8.5f, false},
        {"six large", 1, 5, 6, 8.5f, false},        {"sailing back", 0, 5, 5, 8.5f, false},
    };
    for (const BoatRow& r : rows) {
        SCOPED_TRACE(r.name);
        close_panels();
        l.flags = uint8_t(r.reversed ? BoatLake::flag_reverse : 0);
        l.small_boats = r.small, l.big_boats = r.large, l.admission = r.fee;
        touring_facility_panel.open(l);
        at(17);
        Button* column = touring_facility_panel.boat;
        mouse_on(column[TouringFacilityPanel::open_ride]);
        EXPECT_EQ(passes(), r.ready) << "the open button";
        // Tries the lowering button, where the train's test tried the raising one.
        mouse_on(column[TouringFacilityPanel::fee_down]);
        EXPECT_EQ(passes(), !r.ready) << "the fee";
    }
}

// ---- What passes and where the arrows point ----

struct FilterRow {
    const char* name;
    int step;
    std::function<void()> arrange;
    // Gives the button by reference. The lambdas wrap it in std::cref because a plain return would
    // copy the Button, and the reference handed on would then point to a copy that is already
    // gone.
    std::function<const Button&()> over;
    bool passes;
    bool pointed;
};

// Passing and being pointed at are separate columns because they can differ: the options button
// passes at the last step although no arrow leads to it. Rows come in pairs where they can, with
// the same button at another step or with its window already open.
TEST_F(FifthTutorial, OnlyTheStepsTargetPassesAndIsPointedAt) {
    const FilterRow rows[] = {
        {"visitors button", 0, [] {}, [] { return std::cref(bar(BotMenuBar::visitors_button)); }, true, true},
        {"staff button", 0, [] {}, [] { return std::cref(bar(BotMenuBar::staff_button)); }, false, false},
        {"facilities tab", 0, [] { visitor_panel2.open(); }, [] { return std::cref(visitor_panel2.item_tab); }, true,
         true},
        {"visitors button, window open", 0, [] { visitor_panel2.open(); },
         [] { return std::cref(bar(BotMenuBar::visitors_button)); }, false, false},
        {"paths tab from flora", 1,
         [] {
             // Opens the catalogue on another tab first, as the paths tab is a target only while
             // it still has to be chosen.
             add_item_visitor_panel.open();
             add_item_visitor_panel.set_tab(AddItemVisitorPanel::flora_tab);
         },
         [] { return std::cref(add_item_visitor_panel.tabs[AddItemVisitorPanel::paths_tab]); }, true, true},
        {"fence tab from flora", 1,
         [] {
             add_item_visitor_panel.open();
             add_item_visitor_panel.set_tab(AddItemVisitorPanel::flora_tab);
         },
         [] { return std::cref(add_item_visitor_panel.tabs[AddItemVisitorPanel::fences_tab]); }, false, false},
        {"delete path at step 3", 3,
         [] {
             add_item_visitor_panel.open();
             add_item_visitor_panel.set_tab(AddItemVisitorPanel::paths_tab);
         },
         [] { return std::cref(add_item_visitor_panel.delete_path_button); }, true, true},
        {"delete path at step 1", 1,
         [] {
             add_item_visitor_panel.open();
             add_item_visitor_panel.set_tab(AddItemVisitorPanel::paths_tab);
         },
         [] { return std::cref(add_item_visitor_panel.delete_path_button); }, false, false},
        {"centre closed", 4, [] {}, [] { return std::cref(bar(BotMenuBar::information_button)); }, true, true},
        {"management tab", 4,
         [] {
             // Another page is chosen on purpose, so that the management tab is still left to
             // click.
             report_panel.open();
             report_panel.current_page = ReportPanel::statistics_page;
         },
         [] { return std::cref(report_panel.tabs[ReportPanel::management_page]); }, true, true},
        {"the box's confirm first", 4,
         [] {
             // Both the centre and the message box are open here. The box's confirm button has to
             // be the target, since step 4 cannot end while the box is up.
             report_panel.open();
             zoo_open_panel.open(ZooOpenPanel::opening, 0, "open", nullptr);
         },
         [] { return std::cref(zoo_open_panel.confirm_button); }, true, true},
        {"information at step 5", 5, [] {}, [] { return std::cref(bar(BotMenuBar::information_button)); }, false,
         false},
        {"career button", 22, [] {}, [] { return std::cref(bar(BotMenuBar::career_button)); }, true, true},
        {"career button, sheet open", 22, [] { career_panel.open(); },
         [] { return std::cref(bar(BotMenuBar::career_button)); }, false, false},
        {"nothing at the last step", 23, [] {}, [] { return std::cref(bar(BotMenuBar::career_button)); }, false, false},
        {"the options button always", 23, [] {}, [] { return std::cref(bar(BotMenuBar::options_button)); }, true,
         false},
    };
    for (const FilterRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << ": " << r.name);
        close_panels();
        at(r.step);
        r.arrange();
        // Asked for after arrange has run, so the button is looked up with the row's panels
        // already open; mouse_on then draws them before its rectangle is used.
        const Button& b = r.over();
        mouse_on(b);
        EXPECT_EQ(passes(), r.passes);
        EXPECT_EQ(pointer_at(b), r.pointed);
    }
}

// At the career step the centre may be toured page by page: a research picker left open over another page
// than research is closed, over the research page it stays; only the centre's close button is held back.
TEST_F(FifthTutorial, TheCareerStepClosesAPickerLeftOverAnotherPage) {
    const struct {
        ReportPanel::Page page;
        bool picker_stays;
    } rows[] = {{ReportPanel::research_page, true},
                {ReportPanel::management_page, false},
                {ReportPanel::statistics_page, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "page " << r.page);
        close_panels();
        at(21);
        report_panel.open();
        report_panel.current_page = r.page;
        research_panel.open();
        // Without this the rows that expect a closed picker would also succeed if it had not
        // opened at all.
        ASSERT_TRUE(research_panel.is_open);
        mouse_on(report_panel.tabs[ReportPanel::lists_page]);
        EXPECT_TRUE(passes());
        // Must follow the passes() call, because it is tutorial5_detect that closes the leftover
        // picker.
        EXPECT_EQ(research_panel.is_open, r.picker_stays);
        mouse_on(report_panel.close_button);
        EXPECT_FALSE(passes());
    }
}

TEST_F(FifthTutorial, ThePathToolReachesTheParkOnlyInItsMode) {
    add_item_visitor_panel.open();
    add_item_visitor_panel.set_tab(AddItemVisitorPanel::paths_tab);
    // Mode 9 is the path tool. It reaches the park at steps 1 and 3, but not at step 9, and
    // without the mode even step 1 holds the mouse back.
    struct Row {
        int step;
        int8_t mode;
        bool passes;
    } rows[] = {{1, 9, true}, {1, 0, false}, {3, 9, true}, {9, 9, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << " mode " << int(r.mode));
        at(r.step);
        zoo_view.set_mode(r.mode, 1);
        draw_all();
        test::hold_mouse(BUTTON_LEFT, 400, 150, false); // the park, above the catalogue
        EXPECT_EQ(passes(), r.passes);
        mouse_on(bar(BotMenuBar::staff_button));
        EXPECT_FALSE(passes()) << "never over the bottom bar";
    }
    zoo_view.set_mode(0, 1);
}

// ---- The bear ----

TEST_F(FifthTutorial, TheBearIsKeptByItsWholeIdAndCheckedBeforeTheCamera) {
    // Enough units before it that the bear's id needs more than 8 bits.
    while (unit_array.count() < 300) {
        // Plain units that do nothing but use up ids. Each must be added to the array, since it is
        // the array's count that the loop waits for.
        Unit* filler = create_unit(1, 0);
        ASSERT_NE(filler, nullptr);
        ASSERT_NE(unit_array.add(filler), 0);
    }
    const uint16_t subspecies = species_res.find_subspecies("BEAR");
    Unit* bear = zoo_add_animal(*zoo, 100, 95, subspecies, nullptr, false, -1);
    ASSERT_NE(bear, nullptr);
    // With a smaller id the row with the cut id would remember the right bear after all. An id of
    // 301, for example, becomes 45 when cut to 8 bits, which is another unit.
    ASSERT_GT(bear->id, 255);
    EXPECT_EQ(tutorial5_find_bear(), uint16_t(bear->id)) << "the last bear of the list";

    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(bear->position(x, y, z));
    float tx = 0, tz = 0;
    // The expected target comes from the script's own function, so this test is about which unit
    // is followed; the arithmetic has its own test below.
    tutorial5_bear_target(x, z, bear->size, tx, tz);
    struct Row {
        const char* name;
        uint16_t remembered;
        bool follows;
    } rows[] = {{"the bear", uint16_t(bear->id), true},
                {"its id cut to 8 bits", uint16_t(bear->id & 0xFF), false},
                {"gone", 0, false}};
    // Moves on by 10 for each row, so the theatres go to x 130, 140 and 150 and do not land on one
    // another.
    int show_x = 120;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A marker that shows whether the script moved the camera: if it does not, both values
        // stay at -1.
        zoo_view.camera_move->target.centre.x = zoo_view.camera_move->target.centre.y = -1.0f;
        tutorial5_memory().bear = r.remembered;
        tutorial5_memory().baseline = -1; // every theatre counts
        ASSERT_NE(place("ANIMAL_SHOW", show_x += 10, 60), nullptr);
        at(18);
        tutorial5_process();
        // The step ends in all three rows, also when the remembered bear is wrong or 0. What a bad
        // id prevents is the camera move, not the advance.
        ASSERT_EQ(step(), 19);
        const bool moved = zoo_view.camera_move->target.centre.x == tx && zoo_view.camera_move->target.centre.y == tz;
        EXPECT_EQ(moved, r.follows);
    }
}

// Needs no park, as the function works on its arguments alone. With size 2 it takes 32 off and
// cuts to a multiple of 32: 3300 gives 3268 and then 3264. For z = 10 the result is -22, which
// becomes 0; rounding down would give -32.
TEST(FifthTutorialBear, ItsCameraTargetTruncatesTowardZero) {
    struct Row {
        float x, z;
        int size;
        float tx, tz;
    } rows[] = {{3300.0f, 3000.0f, 2, 3264.0f, 2944.0f}, {40.0f, 10.0f, 2, 0.0f, 0.0f}, {31.0f, 63.0f, 0, 0.0f, 32.0f}};
    for (const Row& r : rows) {
        float tx = 0, tz = 0;
        tutorial5_bear_target(r.x, r.z, r.size, tx, tz);
        EXPECT_FLOAT_EQ(tx, r.tx);
        EXPECT_FLOAT_EQ(tz, r.tz);
    }
}

} // namespace

namespace {

// A player goes through the fifth tutorial with the game's own step file. Presses go first to the box, then
// to the open panels, as the park view offers them, each event followed by a tick. What the player does in
// the park itself (dragging paths, putting down the buildings, laying the track and the channel, clicking a
// building or the bear) is done by the world's own calls the park view would make.
class FifthTutorialPlayed : public FifthTutorial {
public:
    // The order decides who gets a press, because offer() stops at the first panel that takes it.
    // The message box therefore stands before the panels it covers, and the bottom bar comes last.
    static constexpr Panel* panels[] = {
        &zoo_open_panel,         &touring_facility_panel, &item_detail_panel, &animal_show_panel,
        &animal_panel,           &career_panel,           &report_panel,      &report_management_panel,
        &add_item_visitor_panel, &visitor_panel2,         &bot_menu_bar};
    static void draw_open() {
        for (Panel* p : panels)
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
    }
    // The tutorial box is asked first, and a result other than 0 ends the round. This is how a
    // press that the step does not allow is kept from the panels behind.
    static void offer() {
        if (tutorial_panel.run_detect(0)) return;
        for (Panel* p : panels)
            if (p->is_open && p->run_detect(0)) return;
    }
    // The tutorial runs after the panels, so it sees in the same tick what they have just changed,
    // such as a window opened by this click.
    static void tick() {
        for (Panel* p : panels)
            if (p->is_open) p->process();
        tutorial_panel.process();
    }
    // A full click in three rounds: press, release, and a tick with the button up. It draws
    // between them because a press may change the layout. The point is kept from the start, so the
    // release lands where the press did even if the button moves or its panel closes.
    static void click(const Button& b) {
        draw_open();
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        offer();
        tick();
        draw_open();
        test::release_left(x, y);
        offer();
        tick();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        draw_open();
        tick();
    }
    // The press alone, for the toggles that act at it.
    static void press(const Button& b) {
        // No release is offered to the panels here; the button simply counts as up again in the
        // second tick.
        draw_open();
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        offer();
        tick();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        draw_open();
        tick();
    }
    static void next() { click(tutorial_panel.next_button); }
    static const Button& bar_button(BotMenuBar::ButtonId id) { return bot_menu_bar.buttons[id]; }
    static const Button& tab(int t) { return add_item_visitor_panel.tabs[t]; }
    // The catalogue's first shown entry of that item type.
    static const Button* entry_of(int type) {
        const EntryStrip& s = add_item_visitor_panel.strip;
        // Entries count from 1, so the loop includes count() itself. It starts at the strip's
        // first shown entry, not at the start of the list.
        for (int i = s.first; i <= s.count(); ++i) {
            // A path entry has no item record, so it is sorted out before record_of is used; the
            // record itself may also be missing and is checked below.
            const ItemInfo* info =
                EntryStrip::is_path(s.entry(i)) ? nullptr : item_res.get_item_info(EntryStrip::record_of(s.entry(i)));
            if (info && info->item_type == type) return &s.entry(i);
        }
        return nullptr;
    }
    // From the bottom bar to the catalogue's large structures and the entry of that type.
    static void pick_building(int type) {
        // May start from any state of the two windows and clicks just what is still closed. A
        // failed ASSERT ends this helper but not the test, so callers check the view mode
        // afterwards.
        if (!add_item_visitor_panel.is_open) {
            if (!visitor_panel2.is_open) click(bar_button(BotMenuBar::visitors_button));
            ASSERT_TRUE(visitor_panel2.is_open);
            click(visitor_panel2.item_tab);
            // One more tick and drawing, so that the catalogue is open and its tabs have their
            // places before one is clicked.
            tick();
            draw_open();
        }
        ASSERT_TRUE(add_item_visitor_panel.is_open);
        click(tab(AddItemVisitorPanel::large_structures_tab));
        // Looked up after the tab click, because the strip holds the entries of the chosen tab.
        const Button* entry = entry_of(type);
        ASSERT_NE(entry, nullptr) << type;
        click(*entry);
    }
    // Clicks the fee button until the fee is the one asked.
    static void set_fee(Button* column, float& fee, float wanted) {
        // fee refers to the ride's own value, so each click shows up in the loop condition. The
        // limit of 200 ends the loop if the button is held back or the steps jump over the wanted
        // fee, and the ASSERT then reports it.
        for (int k = 0; k < 200 && fee != wanted; ++k)
            click(column[fee < wanted ? TouringFacilityPanel::fee_up : TouringFacilityPanel::fee_down]);
        ASSERT_EQ(fee, wanted);
    }
};

TEST_F(FifthTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    // Hides the fixture's at(), which jumps to a step. In this test each step has to be reached by
    // playing, and this one merely asks where the tutorial is.
    auto at = [](int s) { return tutorial_state.get_step() == s; };
    ASSERT_TRUE(bot_menu_bar.is_open);
    draw_open();

    click(bar_button(BotMenuBar::visitors_button)); // 0
    ASSERT_TRUE(at(1));
    click(visitor_panel2.item_tab);
    tick();
    draw_open();
    ASSERT_TRUE(add_item_visitor_panel.is_open);
    if (add_item_visitor_panel.tab != AddItemVisitorPanel::paths_tab) click(tab(AddItemVisitorPanel::paths_tab));
    click(add_item_visitor_panel.strip.entry(1));
    EXPECT_EQ(zoo_view.mode, 9) << "the path tool";
    lay_path(false);
    // Laying the path changes the park but not the step; the script notices the paving when it is
    // next processed.
    tick();
    ASSERT_TRUE(at(2));
    next();
    ASSERT_TRUE(at(3));
    next();
    ASSERT_TRUE(at(4));
    EXPECT_FALSE(zoo->open_flag);

    click(bar_button(BotMenuBar::information_button)); // 4
    ASSERT_TRUE(report_panel.is_open);
    if (report_panel.current_page != ReportPanel::management_page)
        click(report_panel.tabs[ReportPanel::management_page]);
    tick();
    draw_open();
    if (report_management_panel.section != ReportManagementPanel::policy_section)
        click(report_management_panel.section_tabs[ReportManagementPanel::policy_section]);
    click(report_management_panel.policy_buttons[ReportManagementPanel::open_zoo_button]);
    tick();
    EXPECT_TRUE(zoo->open_flag);
    // The zoo is open by now, but step 4 waits until the message box is gone as well.
    if (zoo_open_panel.is_open) click(zoo_open_panel.confirm_button);
    ASSERT_TRUE(at(5));
    EXPECT_FALSE(report_panel.is_open);
    EXPECT_EQ(game_app.running, 1);

    click(bar_button(BotMenuBar::visitors_button)); // 5
    ASSERT_TRUE(at(6));
    // Step 6 is ended by clicking a visitor in the list, so there has to be one. The tick and the
    // drawing after it fill the rows and give them their places.
    ASSERT_NE(zoo_add_visitor(*zoo, 201, 300, 'F', nullptr, nullptr), nullptr) << "a visitor came in";
    tick();
    draw_open();
    ASSERT_FALSE(visitor_panel.rows.empty());
    click(visitor_panel.rows.front()->button);
    ASSERT_TRUE(at(7));
    click(visitor_panel2.log_complaints_tab);
    ASSERT_TRUE(at(8));
    click(visitor_panel2.list_tab);
    ASSERT_TRUE(at(9));
    click(visitor_panel2.item_tab);
    tick();
    ASSERT_TRUE(at(10));
    next();
    ASSERT_TRUE(at(11));

    pick_building(90); // 11: the station
    ASSERT_EQ(zoo_view.mode, 10) << "placing";
    Item* station_item = place("RAIL_STATION", 184, 114);
    ASSERT_NE(station_item, nullptr);
    draw_open();
    offer(); // the script leads the view back to its default mode
    EXPECT_EQ(zoo_view.mode, 0);
    item_detail_panel.open(station_item->id); // the player clicks the station
    tick();
    ASSERT_TRUE(at(12));
    click(item_detail_panel.buttons[ItemDetailPanel::add_track]);
    EXPECT_EQ(zoo_view.mode, 20);
    next();
    ASSERT_TRUE(at(13));
    TrainStation& station = *station_item->as_train_station();
    // The loop leaves the station at (184, 128), runs back along x = 174 and comes in again at
    // (184, 98). The station at (184, 114) lies between the two ends.
    const int track[][2] = {{184, 128}, {180, 132}, {174, 128}, {174, 98}, {180, 94}, {184, 98}};
    for (const auto& p : track) {
        Item* point = place("RAIL_PILLAR", p[0], p[1]);
        ASSERT_NE(point, nullptr);
        // Read before the insertion. Points count from 1, so the count is also the number of the
        // last point, the one to insert after; 0 means there is none yet, and null is passed.
        const int32_t last = station.track_point_count();
        station.insert_point(*point->as_train_track_point(),
                             last ? static_cast<const Item*>(station.track_point(last)) : nullptr);
    }
    station.build_track();
    ASSERT_TRUE(station.can_open()) << "a closed loop";
    click(item_detail_panel.buttons[ItemDetailPanel::train_detail]);
    ASSERT_TRUE(at(14));
    Button* train = touring_facility_panel.train;
    // Direction and train length are set before the fee, because the script stops the fee buttons
    // as soon as all settings are right. This way that happens on the very click that reaches
    // 13.5.
    click(train[TouringFacilityPanel::direction_on]);
    while (station.vehicle_count > train_constants.min_train) click(train[TouringFacilityPanel::count_down]);
    set_fee(train, station.admission, 13.5f);
    click(train[TouringFacilityPanel::open_ride]);
    EXPECT_TRUE(station.is_open());
    ASSERT_TRUE(at(15));
    EXPECT_FALSE(item_detail_panel.is_open);

    pick_building(93); // 15: the lake
    Item* lake_item = place("BOAT_LAKE", 168, 248);
    ASSERT_NE(lake_item, nullptr);
    item_detail_panel.open(lake_item->id);
    tick();
    ASSERT_TRUE(at(16));
    BoatLake& lake = *lake_item->as_boat_lake();
    // Five tiles, 8 cells apart, lead round from one side of the lake at (168, 248) to the other.
    for (const auto& t : {std::pair{168, 240}, {160, 240}, {160, 248}, {160, 256}, {168, 256}})
        lake.add_route_tile(t.first, t.second);
    // The order matters: the tiles are linked first, then the route is tested and the result
    // stored in the lake, and the route is traced only once it is known to be complete.
    lake.relink_loose_tiles();
    lake.route_complete = lake.route_is_complete();
    ASSERT_TRUE(lake.route_complete);
    lake.trace_route();
    click(item_detail_panel.buttons[ItemDetailPanel::boat_detail]);
    ASSERT_TRUE(at(17));
    Button* boat = touring_facility_panel.boat;
    click(boat[TouringFacilityPanel::direction_on]);
    // Goes up or down depending on the number the lake starts with. The limit of 20 clicks keeps a
    // button that is held back from hanging the test.
    for (int k = 0; k < 20 && lake.small_boats != 5; ++k)
        click(boat[lake.small_boats < 5 ? TouringFacilityPanel::count_up : TouringFacilityPanel::count_down]);
    for (int k = 0; k < 20 && lake.big_boats != 5; ++k)
        click(boat[lake.big_boats < 5 ? TouringFacilityPanel::large_up : TouringFacilityPanel::large_down]);
    set_fee(boat, lake.admission, 8.5f);
    click(boat[TouringFacilityPanel::open_ride]);
    ASSERT_TRUE(at(18));

    pick_building(92); // 18: the show
    Item* show = place("ANIMAL_SHOW", 150, 124);
    ASSERT_NE(show, nullptr);
    tick();
    ASSERT_TRUE(at(19));
    // This test does not set the bear itself, so a value here shows that the script has found and
    // stored it on the way to step 19.
    const uint16_t bear = tutorial5_memory().bear;
    ASSERT_NE(bear, 0);
    animal_panel_show(int16_t(bear), 0, 0, nullptr); // the player clicks the bear
    tick();
    draw_open();
    click(animal_panel.buttons[AnimalPanel::show_button]);
    ASSERT_TRUE(at(20));
    ASSERT_FALSE(animal_panel.picker.rows.empty());
    click(animal_panel.picker.rows.front());
    click(animal_panel.picker.confirm_button);
    // Choosing a row and confirming it leaves the step at 20 but sets the lowest bit of the
    // script's flags.
    EXPECT_TRUE(tutorial5_memory().flags & 1);
    item_detail_panel.open(show->id); // the player clicks the show
    tick();
    press(item_detail_panel.buttons[ItemDetailPanel::show_toggle]); // a toggle acts at the press
    ASSERT_TRUE(animal_show_panel.is_open);
    // A click is needed only if the panel has not already selected an animal by itself.
    if (!animal_show_panel.selected_animal()) click(animal_show_panel.rows[0]);
    ASSERT_NE(animal_show_panel.selected_animal(), nullptr);
    next();
    ASSERT_TRUE(at(21));

    // Opens the centre first, which step 21 allows; the step ends when the career sheet opens.
    click(bar_button(BotMenuBar::information_button)); // 21
    click(bar_button(BotMenuBar::career_button));
    ASSERT_TRUE(at(22));
    next();
    ASSERT_TRUE(at(23));
    EXPECT_EQ(tutorial_state.finished, 1);
    // With finished set, the complete button stands where Next was. Pressing it closes the box and
    // sets the tutorial number back to 0, so no tutorial counts as running.
    click(tutorial_panel.complete_button);
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
}

} // namespace
