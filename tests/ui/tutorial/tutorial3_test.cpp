// The third tutorial over the demo park with the interface installed: what ends each step (and what
// does not), what each step lets through and points at, the hire refusals counted from the step's
// baseline, the panels' flags, and a player going from the first step to the complete button.
#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/economy/firm.h"
#include "game/shell/flow_screens.h"
#include "game/shell/game.h"
#include "people/staff/staff.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial3_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the third tutorial's script against a live park and checks how its current step moves. Most
// tests set a step, then change the park, a panel or the script's flag byte, call the script once
// as a tick would, and read the step again. Others put the mouse somewhere and ask whether the
// script lets it through and which rectangles it points at. Panels, tutorial state, input and view
// mode are globals, so the fixture resets them before and after each test. The played-through
// class at the end replaces the direct script calls with clicks offered to the box and the open
// panels.
class ThirdTutorial : public test::UiGame {
protected:
    // Texts are loaded before the tutorial starts, and the leftovers of an earlier run are cleared
    // first: the state, the script block with its flags, and whatever tutorial3_end drops. The
    // test then begins at the first step with the box open and drawn once.
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        test::install_running_tutorial_panels();
        load_game_texts();
        firm = StaffPanel::current_firm();
        ASSERT_NE(firm, nullptr);
        tutorial_state.init();
        tutorial_panel.script = TutorialScriptBlock();
        tutorial3_end();
        // Only the staff a test hires (and the player's keeper, when the park has one).
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
        staff_panel.type_filter = 0;
        staff_panel.selected_unit = staff_panel.selected_type = staff_panel.selected_index = 0;
        staff_panel.hire_selected_type = staff_panel.hire_selected_row = 0;
        tutorial_state.start(3);
        // Several tests use step numbers up to 10 and expect 10 to be the last, so a step file of
        // another length must stop the test here.
        ASSERT_EQ(tutorial_state.step_count, 11) << "the game's own step file";
        tutorial_panel.open();
        tutorial_panel.run_draw();
    }
    // Panels close while the park and the texts still exist, and the base fixture goes last. The
    // view mode, mouse, input and scenario level are put back because the next test uses the same
    // globals.
    void TearDown() override {
        for (Panel* p : std::initializer_list<Panel*>{&staff_panel, &report_panel, &animal_enrichment_panel,
                                                      &adopt_animal_panel, &item_detail_panel, &research_panel})
            if (p->is_open) p->close();
        // Destroys the rows that research_row added; references to them end here.
        report_research_panel.entries.clear();
        report_panel.current_page = ReportPanel::management_page;
        report_panel.report_firm = 0;
        if (popup_box.is_open) popup_box.close();
        if (tutorial_panel.is_open) tutorial_panel.close();
        tutorial_script_ended();
        tutorial_state.init();
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        input = Input{};
        game.scenario_level = 0;
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    // Jumps to a step without running the script, so nothing the script records when the step
    // before ends is recorded. Tests that depend on such counts enter through the previous step
    // instead. The finished flag follows the step: with 11 steps, step 10 gives 10 + 1 >= 11 and
    // sets it, step 9 leaves it 0.
    void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = step + 1 >= tutorial_state.step_count ? 1 : 0;
        tutorial_panel.run_draw();
    }
    static int step() { return tutorial_state.get_step(); }

    // Applicant n of that type hired onto the first cell that takes it.
    UStaff* hire(int type, int n = 1) {
        // Tries every second cell from 4 to 88 in both directions, row by row, and returns the
        // first success. A type that is refused everywhere runs through the whole grid, records a
        // failure and gives null, so callers wrap the call in ASSERT_NE.
        for (int z = 4; z < 90; z += 2)
            for (int x = 4; x < 90; x += 2)
                if (Unit* u = firm->hire_staff(type, x, z, n)) return as_UStaff(u);
        ADD_FAILURE() << "nowhere to hire type " << type;
        return nullptr;
    }
    // An item of that ITEM record placed on the first free place.
    Item* place(const char* name) {
        // An info number of 0 means that the name was not found. The grid is coarser than for
        // staff, every third cell from 4 to 88. Repeated calls with one name start again from the
        // first cell, so they rely on add_item refusing a place that is already taken.
        const uint16_t info = item_res.find_item_info(name);
        EXPECT_NE(info, 0) << name;
        for (int z = 4; z < 90; z += 3)
            for (int x = 4; x < 90; x += 3)
                if (Item* item = zoo->add_item(int16_t(info), 0, x, z, false, false)) return item;
        ADD_FAILURE() << "nowhere to place " << name;
        return nullptr;
    }
    static void mouse_at(int x, int y) { test::hold_mouse(BUTTON_LEFT, x, y, false); }
    static void mouse_on(const Button& b) { mouse_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // A result of 0 from the script means that it leaves the mouse to the panels and the park;
    // anything else keeps the input from them.
    static bool passes() { return tutorial3_detect() == 0; }
    // Draws first so that the button's rectangle belongs to the current step, then gives the
    // script one call with the button down and one with it released. It does not ask whether the
    // button is visible, which lets a test show that pressing there on the last step changes
    // nothing.
    static void press_next() {
        tutorial_panel.run_draw();
        const Button& b = tutorial_panel.next_button;
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        tutorial3_process();
        test::release_left(x, y);
        tutorial3_process();
        mouse_at(x, y);
    }
    // The employee tab is not passed to open_docked: the window opens on the list and the tab is
    // written afterwards. The draw then brings the window in line with the tab before its buttons
    // are used.
    static void open_staff(uint8_t tab) {
        staff_panel.open_docked(tab == StaffPanel::employee_tab ? int32_t(StaffPanel::list_tab) : int32_t(tab));
        staff_panel.tab = tab;
        staff_panel.run_draw();
    }
    // All four edges must be equal. An arrow rectangle that merely overlaps or surrounds the
    // button does not count.
    static bool points_at(const Button& b) {
        for (const Rect2D& r : tutorial3_pointers())
            if (r.x1 == b.x1 && r.y1 == b.y1 && r.x2 == b.x2 && r.y2 == b.y2) return true;
        return false;
    }
    // One research row with its two funding buttons drawn at (x, y).
    static ResearchQueueEntry& research_row(int32_t x, int32_t y) {
        // The panel owns the entry through a unique_ptr, so a returned reference survives the
        // adding of further rows and ends when the list is cleared. The buttons are 20 wide and 30
        // apart: for x = 600 the increase button covers 600 to 620 and the decrease button 630 to
        // 650.
        auto& e = report_research_panel.entries.emplace_back(std::make_unique<ResearchQueueEntry>());
        for (Button* b : {&e->increase_button, &e->decrease_button}) {
            b->x1 = int16_t(x), b->y1 = int16_t(y), b->x2 = int16_t(x + 20), b->y2 = int16_t(y + 20);
            b->visible = 1;
            x += 30;
        }
        return *e;
    }
    // A reference to the script's own flag byte, so tests can both read the bits and set them as
    // the panels would.
    static uint8_t& flags() { return tutorial_panel.script.progress; }

    Firm* firm = nullptr;
};

// ---- What ends each step ----

TEST_F(ThirdTutorial, HiringStepsEndWhenEveryKindHasGrown) {
    // Each row splits its hires so that the step is seen to hold until the last missing kind
    // arrives. In the third row one type 5 is there when the counts are taken; hiring 4 and 9
    // leaves step 1 standing, and a second 5 ends it, because growth counts and not presence.
    struct Row {
        const char* name;
        int step;
        std::vector<int> before; // hired before the step's counts are taken
        std::vector<int> not_enough, enough;
    } rows[] = {
        {"a keeper", 0, {}, {4, 5, 9}, {2}},
        {"three workers in any order", 1, {}, {9, 4}, {5}},
        {"a worker already there: one more of it", 1, {5}, {4, 9}, {5}},
        {"five managers", 4, {}, {7, 8, 10, 11}, {6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears the hires of the row before, sparing the player's own keeper. Indices run from
        // the count down to 1, so those still to be visited lie below the one just removed.
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
        for (int t : r.before) ASSERT_NE(hire(t), nullptr);
        // The counts come from the step before: step 0 for the workers, next at step 3 for the managers.
        if (r.step == 1) {
            // Step 0 has to end through the script, because that is when the workers are counted.
            // Setting step 1 directly would leave the counts of an earlier row in force.
            at(0);
            ASSERT_NE(hire(2), nullptr);
            tutorial3_process();
            ASSERT_EQ(step(), 1);
        } else if (r.step == 4) {
            at(3);
            press_next();
            ASSERT_EQ(step(), 4);
        } else {
            at(r.step);
        }
        for (int t : r.not_enough) ASSERT_NE(hire(t), nullptr);
        tutorial3_process();
        EXPECT_EQ(step(), r.step);
        for (int t : r.enough) ASSERT_NE(hire(t), nullptr);
        tutorial3_process();
        EXPECT_EQ(step(), r.step + 1);
    }
}

// The player's own keeper is on the staff list as well but must not be taken for a hire. The same
// step then ends with an ordinary keeper, which shows that it was waiting for the right thing.
TEST_F(ThirdTutorial, ThePlayersOwnKeeperNeverEndsTheFirstStep) {
    // Does nothing when the park already has a player keeper; otherwise it tries cells down column
    // 20 until one takes him.
    for (int z = 20; !zoo->player_keeper() && z < 80; z += 2)
        zoo_add_staff(*zoo, 20, z, human_player_keeper, 'M', nullptr);
    ASSERT_NE(zoo->player_keeper(), nullptr);
    at(0);
    tutorial3_process();
    EXPECT_EQ(step(), 0);
    ASSERT_NE(hire(human_zoo_keeper), nullptr);
    tutorial3_process();
    EXPECT_EQ(step(), 1);
}

// A tick alone must not end steps 2 and 3. On step 10 the same press is made where the next button
// lies, and the step must stay, since ending the tutorial belongs to the complete button.
TEST_F(ThirdTutorial, TheNextStepsWaitForNext) {
    for (int s : {2, 3}) {
        SCOPED_TRACE(s);
        at(s);
        tutorial3_process();
        EXPECT_EQ(step(), s);
        EXPECT_TRUE(tutorial_panel.next_button.visible);
        press_next();
        EXPECT_EQ(step(), s + 1);
    }
    // The last step leaves the box's own complete button to end it.
    at(10);
    EXPECT_TRUE(tutorial_panel.complete_button.visible);
    press_next();
    EXPECT_EQ(step(), 10);
}

TEST_F(ThirdTutorial, ItemStepsEndOnANewItemOfTheirType) {
    struct Row {
        // Each row uses the other row's item as its wrong type, so a step that accepted any new
        // item would be caught.
        const char* name;
        int step;
        const char* other;
        const char* wanted;
        Panel* closed;
    } rows[] = {
        {"an office", 5, "AREA_SIGN", "OFFICE", &staff_panel},
        {"an area sign", 7, "OFFICE", "AREA_SIGN", &animal_enrichment_panel},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The count is taken as the step before ends: one there already does not count.
        ASSERT_NE(place(r.wanted), nullptr);
        // Enters through the step before, with one wanted item already standing, so the script
        // records a count of one. The step must then wait for the second item.
        at(r.step - 1);
        if (r.step == 5) {
            for (int t : {7, 8, 10, 11, 6}) ASSERT_NE(hire(t), nullptr);
        } else {
            // A funding bit is enough to end step 6 here, as there is no research row whose button
            // could still be held.
            flags() = tutorial3_raised;
        }
        tutorial3_process();
        ASSERT_EQ(step(), r.step);
        // The window is opened so that its closing at the end of the step can be seen.
        if (r.step == 5) open_staff(StaffPanel::facilities_tab);
        else animal_enrichment_panel.open();
        ASSERT_NE(place(r.other), nullptr);
        tutorial3_process();
        EXPECT_EQ(step(), r.step);
        ASSERT_NE(place(r.wanted), nullptr);
        tutorial3_process();
        EXPECT_EQ(step(), r.step + 1);
        EXPECT_FALSE(r.closed->is_open);
    }
}

TEST_F(ThirdTutorial, FundingEndsTheResearchStepWhenTheButtonIsLetGo) {
    struct Row {
        const char* name;
        // Both directions of funding count. The bit alone is not enough, though: while the row's
        // button is still pressed the step stays at 6, and the first call after it is let go moves
        // to 7 and closes the report window.
        uint8_t flag;
        bool raise;
    } rows[] = {{"raised", tutorial3_raised, true}, {"lowered", tutorial3_lowered, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        report_research_panel.entries.clear();
        ResearchQueueEntry& e = research_row(600, 200);
        report_panel.open();
        at(6);
        flags() = 0;
        tutorial3_process();
        EXPECT_EQ(step(), 6);
        (r.raise ? e.increase_button : e.decrease_button).pressed = 1; // held down
        flags() = r.flag;
        tutorial3_process();
        EXPECT_EQ(step(), 6);
        (r.raise ? e.increase_button : e.decrease_button).pressed = 0;
        tutorial3_process();
        EXPECT_EQ(step(), 7);
        EXPECT_FALSE(report_panel.is_open);
    }
}

TEST_F(ThirdTutorial, FlagStepsEndOnTheirBitAndClearTheNext) {
    struct Row {
        // A waits_for of 0 marks a step that ends on a new item instead of a bit. The cleared bits
        // are those the following step waits for. If step 8 ended with the work-area bit still
        // set, step 9 would be over at its first tick, before the player had done anything.
        int step;
        uint8_t waits_for, cleared;
        Panel* closed;
    } rows[] = {
        {5, 0, tutorial3_raised | tutorial3_lowered, &staff_panel},
        {7, 0, tutorial3_renamed, &animal_enrichment_panel},
        {8, tutorial3_renamed, tutorial3_work_area, &item_detail_panel},
        {9, tutorial3_work_area, 0, &staff_panel},
    };
    Item* sign = place("AREA_SIGN");
    ASSERT_NE(sign, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        if (r.closed == &item_detail_panel) item_detail_panel.open(sign->id);
        else if (r.closed == &staff_panel) open_staff(StaffPanel::list_tab);
        else animal_enrichment_panel.open();
        ASSERT_TRUE(r.closed->is_open);
        // Sets every bit except the awaited one, so the step must hold however many other flags
        // are up.
        flags() = uint8_t(0xFF & ~r.waits_for);
        if (r.waits_for) {
            tutorial3_process();
            EXPECT_EQ(step(), r.step) << "the bit not set";
        }
        flags() = 0xFF;
        if (!r.waits_for) place(r.step == 5 ? "OFFICE" : "AREA_SIGN");
        tutorial3_process();
        EXPECT_EQ(step(), r.step + 1);
        EXPECT_EQ(flags() & r.cleared, 0);
        EXPECT_FALSE(r.closed->is_open);
    }
}

// ---- What passes and what the arrows point at ----

TEST_F(ThirdTutorial, TheHireChainLetsThroughOnlyWhatItPointsAt) {
    bot_menu_bar.run_draw();
    const Button& staff = bot_menu_bar.buttons[BotMenuBar::staff_button];
    const Button& info = bot_menu_bar.buttons[BotMenuBar::information_button];
    // The arrow moves inwards as the player gets closer: the bar's staff button while the window
    // is shut, the hire tab while another tab shows, then the applicant rows. Each stage calls
    // at(0) again to redraw the box for the new window state.
    at(0);
    EXPECT_TRUE(points_at(staff));
    mouse_on(staff);
    EXPECT_TRUE(passes());
    mouse_on(info);
    EXPECT_FALSE(passes());
    mouse_on(bot_menu_bar.buttons[BotMenuBar::options_button]);
    EXPECT_TRUE(passes()) << "the options button stays usable";

    open_staff(StaffPanel::list_tab);
    at(0);
    EXPECT_TRUE(points_at(staff_panel.hire_tab_button));
    EXPECT_FALSE(points_at(staff));
    mouse_on(staff_panel.hire_tab_button);
    EXPECT_TRUE(passes());
    mouse_on(staff_panel.facilities_tab_button);
    EXPECT_FALSE(passes());

    open_staff(StaffPanel::hire_tab);
    at(0);
    const ScrollBar& rows = staff_panel.hire_scroll;
    ASSERT_EQ(tutorial3_pointers().size(), 1u);
    EXPECT_EQ(tutorial3_pointers()[0].x1, 423);
    // The arrow's rectangle reaches down to the end of the scroll bar. The mouse is then put at x
    // = 430, seven pixels inside the left edge of 423, at half the bar's height.
    EXPECT_EQ(tutorial3_pointers()[0].y2, rows.y2);
    mouse_at(430, (rows.y1 + rows.y2) / 2);
    EXPECT_TRUE(passes());
    mouse_at(760, 300); // the park above the window
    EXPECT_FALSE(passes()) << "no hire being placed";
    // The mouse has not moved since the refusal above, so the view mode alone makes the
    // difference. The window's own corner stays blocked even while a hire is being placed.
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_STAFF, 1);
    EXPECT_TRUE(passes()) << "the hire is placed in the park";
    mouse_at(staff_panel.x1 + 5, staff_panel.y2 - 5);
    EXPECT_FALSE(passes()) << "the window's other controls";
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

TEST_F(ThirdTutorial, EachStepsFilterAndArrows) {
    Item* sign = place("AREA_SIGN");
    ASSERT_NE(sign, nullptr);
    // Gives the work-area row an employee whose page can be opened.
    ASSERT_NE(hire(human_zoo_keeper), nullptr);
    bot_menu_bar.run_draw();
    auto bar = [](BotMenuBar::ButtonId id) -> const Button& { return bot_menu_bar.buttons[id]; };
    struct Row {
        const char* name;
        int step;
        // The set-up runs before the step is entered, and target and other are looked up after
        // that, when the windows they belong to are open and drawn.
        std::function<void()> set_up;
        std::function<const Button&()> target; // pointed at and let through
        std::function<const Button&()> other;  // blocked (null: the park above the windows)
    };
    const Row rows[] = {
        {"3: the list tab from the hire tab", 3, [] { open_staff(StaffPanel::hire_tab); },
         []() -> const Button& { return staff_panel.list_tab_button; },
         []() -> const Button& { return staff_panel.facilities_tab_button; }},
        {"5: the facilities tab", 5, [] { open_staff(StaffPanel::list_tab); },
         []() -> const Button& { return staff_panel.facilities_tab_button; },
         []() -> const Button& { return staff_panel.hire_tab_button; }},
        {"6: the information centre", 6, [] {}, [&]() -> const Button& { return bar(BotMenuBar::information_button); },
         [&]() -> const Button& { return bar(BotMenuBar::staff_button); }},
        {"6: its research tab", 6,
         [] {
             report_panel.open();
             report_panel.run_draw();
         },
         []() -> const Button& { return report_panel.tabs[ReportPanel::research_page]; },
         []() -> const Button& { return report_panel.tabs[ReportPanel::goals_page]; }},
        {"7: the animal button", 7, [] {}, [&]() -> const Button& { return bar(BotMenuBar::animals_button); },
         [&]() -> const Button& { return bar(BotMenuBar::staff_button); }},
        {"7: the shop's third tab", 7,
         [] {
             animal_enrichment_panel.open();
             // Starts on a different tab, so that the third one still has to be pressed and gets
             // the arrow.
             animal_enrichment_panel.select_tab(AnimalEnrichmentPanel::toy_tab);
             animal_enrichment_panel.run_draw();
         },
         []() -> const Button& { return animal_enrichment_panel.tabs[AnimalEnrichmentPanel::enhancement_tab]; },
         []() -> const Button& { return animal_enrichment_panel.tabs[AnimalEnrichmentPanel::rock_tab]; }},
        {"8: the rename button", 8,
         [sign] {
             item_detail_panel.open(sign->id);
             item_detail_panel.run_draw();
         },
         []() -> const Button& { return item_detail_panel.buttons[ItemDetailPanel::rename_toggle]; }, nullptr},
        {"9: the work-area button", 9,
         [] {
             // Shows the first employee of the first group that has any, then turns to the skills
             // page so that the work-area button is still to be pressed.
             open_staff(StaffPanel::list_tab);
             for (const StaffTypeGroup& g : staff_panel.type_groups)
                 if (!g.rows.empty()) {
                     staff_panel.show_employee(g.rows.front().unit_id, 0, 0);
                     break;
                 }
             staff_panel.employee_page = StaffPanel::skills_page;
             staff_panel.run_draw();
         },
         []() -> const Button& { return staff_panel.exhibit_page_button; },
         []() -> const Button& { return staff_panel.salary_page_button; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.set_up();
        at(r.step);
        EXPECT_TRUE(points_at(r.target()));
        EXPECT_EQ(tutorial_panel.next_button.visible, r.step == 3 ? 1 : 0);
        mouse_on(r.target());
        EXPECT_TRUE(passes());
        // The one row without a blocked button is the rename step. With the sign's detail open a
        // point in the park is refused, whereas the same step lets the park through when no window
        // is open.
        if (r.other) mouse_on(r.other());
        else mouse_at(760, 100);
        EXPECT_FALSE(passes());
        // Each row must begin with the windows shut, because the script picks its target from what
        // is open.
        for (Panel* p :
             std::initializer_list<Panel*>{&staff_panel, &report_panel, &animal_enrichment_panel, &item_detail_panel})
            if (p->is_open) p->close();
    }
}

TEST_F(ThirdTutorial, TheResearchStepPointsAtEveryFundingButtonUntilBothActed) {
    report_panel.open();
    report_panel.current_page = ReportPanel::research_page;
    report_research_panel.open();
    report_research_panel.run_draw();
    at(6);
    // No research yet: the add button.
    EXPECT_TRUE(points_at(report_research_panel.add_button));
    // With rows in the list the arrows go to the funding buttons of every row, not just the first,
    // and leave the add button. That button still passes, so the player can add more research.
    ResearchQueueEntry& first = research_row(600, 200);
    ResearchQueueEntry& second = research_row(600, 300);
    at(6);
    for (const ResearchQueueEntry* e : {&first, &second}) {
        EXPECT_TRUE(points_at(e->increase_button));
        EXPECT_TRUE(points_at(e->decrease_button));
    }
    EXPECT_FALSE(points_at(report_research_panel.add_button));
    mouse_on(second.decrease_button);
    EXPECT_TRUE(passes());
    mouse_on(report_research_panel.add_button);
    EXPECT_TRUE(passes()) << "the add button passes, unpointed";
    // With both bits up there is nothing left to point at, and the funding buttons are blocked
    // too. Nothing is drawn in between, so the script works from the flags as they are at the time
    // of the call.
    flags() = tutorial3_raised | tutorial3_lowered;
    EXPECT_TRUE(tutorial3_pointers().empty());
    mouse_on(second.decrease_button);
    EXPECT_FALSE(passes());
}

TEST_F(ThirdTutorial, EmptyListsLeaveNothingToPointAt) {
    // The facilities tab and the work-area page without an entry: no arrow, nothing taken from the list.
    open_staff(StaffPanel::facilities_tab);
    // Emptied after open_staff has drawn the window, so that the script meets a tab without
    // entries. The work-area page below is set by hand for the same reason, with no employee
    // chosen.
    staff_panel.facility_entries.clear();
    at(5);
    EXPECT_TRUE(tutorial3_pointers().empty());
    staff_panel.tab = StaffPanel::employee_tab;
    staff_panel.employee_page = StaffPanel::exhibit_page;
    staff_panel.clear_exhibit_rows();
    at(9);
    EXPECT_TRUE(tutorial3_pointers().empty());
    mouse_at(400, 100);
    EXPECT_FALSE(passes());
}

TEST_F(ThirdTutorial, TheRenameStepLetsTheParkThroughOnlyInItsDefaultMode) {
    bot_menu_bar.run_draw();
    at(8);
    // The sign stands in the park and not in a window, so there is no rectangle to point at.
    EXPECT_TRUE(tutorial3_pointers().empty());
    mouse_at(400, 100);
    EXPECT_TRUE(passes()) << "a double click on the sign";
    mouse_on(bot_menu_bar.buttons[BotMenuBar::staff_button]);
    EXPECT_FALSE(passes());
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    mouse_at(400, 100);
    EXPECT_FALSE(passes());
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    // The last step: only the box's own buttons.
    at(10);
    // The mouse is still over the park in the default mode, which step 8 let through; the last
    // step does not.
    EXPECT_FALSE(passes());
}

// ---- The hire refusals ----

TEST_F(ThirdTutorial, RefusalsCountFromTheStepsBaseline) {
    const std::string refused = t_stafin.get(45);
    struct Row {
        const char* name;
        // A further hire is refused once a kind stands above the number counted when step 0 ended.
        // With one type 5 counted, none left or one left still allows another, and two refuse it.
        // With no type 9 counted, a single one already refuses the next.
        std::vector<int> at_step_end; // employed when step 0 ends
        std::vector<int> fired;       // of those, gone again during step 1
        std::vector<int> hired;       // hired during step 1
        int asked;
        bool allowed;
    } rows[] = {
        {"below the baseline", {5}, {5}, {}, 5, true},
        {"at the baseline", {5}, {}, {}, 5, true},
        {"above the baseline", {5}, {}, {5}, 5, false},
        {"none at the start, one hired", {}, {}, {9}, 9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
        std::vector<UStaff*> early;
        for (int t : r.at_step_end) early.push_back(hire(t));
        // The early hires are made before this, so the call that ends step 0 includes them in the
        // baseline. The extra keeper is what lets that step end.
        at(0);
        ASSERT_NE(hire(human_zoo_keeper), nullptr);
        tutorial3_process();
        ASSERT_EQ(step(), 1);
        // The early pointers pick out exactly the staff that was counted. Entries can be null when
        // a hire failed.
        for (int t : r.fired)
            for (UStaff* s : early)
                if (s && s->type == t) zoo_remove_unit(*zoo, *s, false, false);
        for (int t : r.hired) ASSERT_NE(hire(t), nullptr);
        const std::string text = StaffPanel::hire_restriction_text(r.asked);
        if (r.allowed) EXPECT_EQ(text, "");
        else EXPECT_EQ(text, refused);
    }
    // The missing kinds named are those not yet above their baselines.
    const std::string missing = StaffPanel::hire_restriction_text(human_zoo_keeper);
    // Rests on what the last row left behind: step 1, nothing counted at its start and one type 9
    // hired since.
    EXPECT_NE(missing.find(human_res.get_human_type(human_maintenance)->title), std::string::npos);
    EXPECT_EQ(missing.find(human_res.get_human_type(human_tour_guide)->title), std::string::npos);
}

TEST_F(ThirdTutorial, RenamingAnItemTellsTheTutorial) {
    Item* sign = place("AREA_SIGN");
    ASSERT_NE(sign, nullptr);
    at(8);
    item_detail_panel.open(sign->id);
    item_detail_panel.run_draw();
    // Cleared so that the bit can come from nowhere but the panel's handling of the press and
    // release below.
    flags() = 0;
    const Button& rename = item_detail_panel.buttons[ItemDetailPanel::rename_toggle];
    const int x = (rename.x1 + rename.x2) / 2, y = (rename.y1 + rename.y2) / 2;
    test::press_left(x, y);
    item_detail_panel.run_detect(0);
    test::release_left(x, y);
    item_detail_panel.run_detect(0);
    EXPECT_EQ(flags() & tutorial3_renamed, tutorial3_renamed);
    tutorial3_process();
    EXPECT_EQ(step(), 9);
    EXPECT_FALSE(item_detail_panel.is_open);
}

// ---- Played through ----

// A player goes through the third tutorial with the game's own step file, each press offered first to the
// box and then to the open panels, as the park view offers it, and each event followed by a tick. What
// happens in the park itself (a hire placed, an item placed, a double click on the sign) is done as the
// park view would do it.
class ThirdTutorialPlayed : public ThirdTutorial {
protected:
    // The panels the player uses, topmost first.
    static const std::vector<Panel*>& panels() {
        // The order matters, because a press goes to the first open panel that takes it. The
        // bottom bar comes last, so a window lying over it wins.
        static const std::vector<Panel*> all = {&staff_panel,       &research_panel,          &report_panel,
                                                &item_detail_panel, &animal_enrichment_panel, &adopt_animal_panel,
                                                &bot_menu_bar};
        return all;
    }
    // The box has the first say, and a nonzero answer ends the offer. This is how a step keeps a
    // press from the panels behind it.
    static void offer() {
        if (tutorial_panel.run_detect(0)) return;
        for (Panel* p : panels())
            if (p->is_open && p->run_detect(0)) return;
    }
    // The panels run before the box, so a flag raised while they process is seen by the script in
    // the same tick.
    static void tick() {
        for (Panel* p : panels())
            if (p->is_open) p->process();
        tutorial_panel.process();
    }
    static void draw() {
        for (Panel* p : panels())
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
    }
    // A whole click: press and release are each offered and followed by a tick, and a last tick
    // runs with the button idle for anything that waits until it is let go. The final draw leaves
    // the button rectangles ready for the next click.
    static void click_at(int x, int y) {
        draw();
        test::press_left(x, y);
        offer();
        tick();
        test::release_left(x, y);
        offer();
        tick();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        tick();
        draw();
    }
    // The centre is worked out before click_at draws, so the button must already have its place
    // from an earlier draw.
    static void click_on(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    static void next() { click_on(tutorial_panel.next_button); }
    // Hires straight through the firm and ticks once for the whole batch. A failed hire leaves
    // this helper before the tick, and the caller's step assertion then fails as well.
    void hire_all(std::initializer_list<int> types) {
        for (int t : types) ASSERT_NE(hire(t), nullptr);
        tick();
    }
    // An item on the first place inside an exhibit that takes it.
    Item* place_in_cage(const char* name) {
        // A cage number other than 0 marks a cell inside an exhibit. The outermost ring of cells
        // is left out: x runs from 1 to width - 2, and z likewise with the depth.
        const auto info = int16_t(item_res.find_item_info(name));
        for (int z = 1; z + 1 < zoo->depth; ++z)
            for (int x = 1; x + 1 < zoo->width; ++x)
                if (const ZooCell* c = zoo->cell(x, z); c && c->cage_id() != 0)
                    if (Item* item = zoo->add_item(info, 0, x, z, false, false)) return item;
        ADD_FAILURE() << "no exhibit takes " << name;
        return nullptr;
    }
};

TEST_F(ThirdTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    // The fixture has already started the tutorial, so it is shut and reset here to let the game's
    // own start do all of the work.
    tutorial_panel.close();
    tutorial_state.init();
    flow_screens().start_tutorial(3);
    ASSERT_TRUE(tutorial_panel.is_open);
    ASSERT_EQ(tutorial_state.step_count, 11);
    bot_menu_bar.run_draw();
    auto bar = [](BotMenuBar::ButtonId id) -> const Button& { return bot_menu_bar.buttons[id]; };

    // 0: the staff window's hire tab, then a keeper (the information centre stays shut).
    click_on(bar(BotMenuBar::information_button));
    EXPECT_FALSE(report_panel.is_open);
    click_on(bar(BotMenuBar::staff_button));
    ASSERT_TRUE(staff_panel.is_open);
    // The window may open on a tab of its own choosing, so the tab is clicked when it is not
    // showing yet. The later steps treat the list tab, the research page and the shop's tab in the
    // same way.
    if (staff_panel.tab != StaffPanel::hire_tab) click_on(staff_panel.hire_tab_button);
    ASSERT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    hire_all({human_zoo_keeper});
    ASSERT_EQ(step(), 1);
    // 1: one worker of each kind.
    hire_all({human_groundskeeper, human_tour_guide});
    ASSERT_EQ(step(), 1);
    hire_all({human_maintenance});
    ASSERT_EQ(step(), 2);
    next();
    ASSERT_EQ(step(), 3);
    // 3: the staff list, then next.
    click_on(staff_panel.list_tab_button);
    ASSERT_EQ(staff_panel.tab, StaffPanel::list_tab);
    next();
    ASSERT_EQ(step(), 4);
    // 4: the five managers.
    click_on(staff_panel.hire_tab_button);
    // Four of the five kinds leave the step standing; the facility manager completes the set.
    hire_all({human_curator, human_veterinarian, human_visitor_service_manager, human_education_director});
    ASSERT_EQ(step(), 4);
    hire_all({human_facility_manager});
    ASSERT_EQ(step(), 5);
    // 5: an office from the facilities tab.
    click_on(staff_panel.facilities_tab_button);
    ASSERT_EQ(staff_panel.tab, StaffPanel::facilities_tab);
    ASSERT_NE(place("OFFICE"), nullptr);
    tick();
    ASSERT_EQ(step(), 6);
    EXPECT_FALSE(staff_panel.is_open);
    // 6: the research page; a topic's funding raised and let go.
    click_on(bar(BotMenuBar::information_button));
    ASSERT_TRUE(report_panel.is_open);
    if (report_panel.current_page != ReportPanel::research_page)
        click_on(report_panel.tabs[ReportPanel::research_page]);
    ASSERT_EQ(report_panel.current_page, ReportPanel::research_page);
    set_tutorial_progress(ReportResearchPanel::tutorial_raised); // as the raise button does
    tick();
    ASSERT_EQ(step(), 7);
    EXPECT_FALSE(report_panel.is_open);
    // 7: the enrichment shop's third tab and an area sign inside an exhibit.
    click_on(bar(BotMenuBar::animals_button));
    ASSERT_TRUE(adopt_animal_panel.is_open);
    click_on(adopt_animal_panel.side.buttons[SideButtons::enrichment_face]);
    ASSERT_TRUE(animal_enrichment_panel.is_open);
    if (!animal_enrichment_panel.tabs[AnimalEnrichmentPanel::enhancement_tab].pressed)
        click_on(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::enhancement_tab]);
    ASSERT_TRUE(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::enhancement_tab].pressed);
    Item* sign = place_in_cage("AREA_SIGN");
    ASSERT_NE(sign, nullptr);
    tick();
    ASSERT_EQ(step(), 8);
    EXPECT_FALSE(animal_enrichment_panel.is_open);
    // 8: the sign's detail (a double click on it) and its rename button.
    item_detail_panel.open(sign->id);
    // No separate tick is needed, since the click's own ticks carry the raised flag to the script.
    click_on(item_detail_panel.buttons[ItemDetailPanel::rename_toggle]);
    ASSERT_EQ(step(), 9);
    EXPECT_FALSE(item_detail_panel.is_open);
    // 9: the keeper's page, its work-area page and the sign's exhibit assigned.
    click_on(bar(BotMenuBar::staff_button));
    ASSERT_TRUE(staff_panel.is_open);
    if (staff_panel.tab != StaffPanel::list_tab) click_on(staff_panel.list_tab_button);
    ASSERT_EQ(staff_panel.tab, StaffPanel::list_tab);
    // The script's single arrow gives the position of the first staff row. The click lands five
    // pixels in from its left edge at half its height.
    const std::vector<Rect2D> first_row = tutorial3_pointers();
    ASSERT_EQ(first_row.size(), 1u);
    click_at(first_row[0].x1 + 5, (first_row[0].y1 + first_row[0].y2) / 2);
    ASSERT_EQ(staff_panel.tab, StaffPanel::employee_tab);
    ASSERT_EQ(staff_panel.selected_type, human_zoo_keeper) << "the keeper comes first in the list";
    click_on(staff_panel.exhibit_page_button);
    ASSERT_EQ(staff_panel.employee_page, StaffPanel::exhibit_page);
    ASSERT_FALSE(staff_panel.exhibit_rows.empty());
    click_on(staff_panel.exhibit_rows.front().assign_button);
    ASSERT_EQ(step(), 10);
    EXPECT_FALSE(staff_panel.is_open);
    // 10: only the box's own buttons; complete ends it.
    EXPECT_EQ(tutorial_state.finished, 1);
    // The bit must still be up here, or its absence after the complete button would prove nothing.
    ASSERT_NE(flags() & tutorial3_work_area, 0);
    click_on(tutorial_panel.complete_button);
    EXPECT_EQ(flags() & tutorial3_work_area, 0) << "the tutorial's flags go with it";
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(game_app.running, 1);
}

} // namespace
