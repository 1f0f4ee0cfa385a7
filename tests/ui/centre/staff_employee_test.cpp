// The staff window's employee page over the demo park with the interface installed: stepping round the
// staff list, the salary within its bounds, the task rows by staff type with a task set and stopped, the
// dismissal through the park view's question and its undo, the exhibit rows by exhibit kind, the
// staff-type box following the choice, the facilities grid, and picture names kept to bare names.
#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/message_log.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/small_items.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the one staff_panel object against a loaded park and reads the outcome from the panel,
// the park's lists, the question box and the firm's log. SetUp takes out the hired staff, so a
// test knows whom it added; it then hires by type, opens the employee page with show and clicks
// with press, which draws before it sends the click. The panels, the view mode, the input and the
// tutorial state are shared between tests, so SetUp resets the panel's choice and TearDown closes
// and clears the rest. Two tests need no park and call their function directly.
class EmployeePage : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would run on a park that was not set up.
        if (HasFatalFailure()) return;
        load_game_texts();
        firm = StaffPanel::current_firm();
        ASSERT_NE(firm, nullptr);
        ASSERT_TRUE(staff_panel.initialised);
        staff_panel.type_filter = 0;
        // The panel keeps its choice as a unit id, a staff type and a 1-based place in the staff
        // list; all three go back to 0, which stands for nobody chosen.
        staff_panel.selected_unit = staff_panel.selected_type = staff_panel.selected_index = 0;
        staff_panel.employee_page = StaffPanel::skills_page;
        // Counting down keeps the places still to be visited valid while entries drop out behind
        // the loop. The player character is passed over, so the list is not sure to be empty
        // afterwards, and tests read its count instead of assuming one.
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
    }
    void TearDown() override {
        // The windows close first, while the texts and the park they show still exist; the base
        // TearDown comes last.
        if (staff_info_panel.is_open) staff_info_panel.close();
        if (staff_panel.is_open) staff_panel.close();
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        // A key or press left over here would otherwise be seen by the next test's first detect.
        input = Input{};
        set_tutorial(0, 0);
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }
    // Tries every second cell from 4 to 58 in both directions until the firm accepts one.
    // ADD_FAILURE records the failure but does not end the test, so callers must still assert that
    // the result is not null.
    UStaff* hire(int type) {
        for (int z = 4; z < 60; z += 2)
            for (int x = 4; x < 60; x += 2)
                if (Unit* u = firm->hire_staff(type, x, z, 1)) return as_UStaff(u);
        ADD_FAILURE() << "nowhere to hire type " << type;
        return nullptr;
    }
    // The staff list counts from 1, which leaves 0 free to mean that the employee is not in it.
    int place_of(const UStaff* s) const {
        for (int i = 1; i <= int(zoo->list(list_staff).count); ++i)
            if (zoo->staff_member(int16_t(i)) == s) return i;
        return 0;
    }
    // The employee page on that employee.
    void show(UStaff* s) {
        // The ASSERTs below leave only this helper when they fail; the calling test carries on
        // with its next line.
        staff_panel.show_employee(int16_t(s->id), 0, 0);
        ASSERT_TRUE(staff_panel.is_open);
        ASSERT_EQ(staff_panel.tab, StaffPanel::employee_tab);
    }
    // A left press on a button drawn this frame, and the window's answer.
    int32_t press(Button& b) {
        // The press point is worked out from the button's corners after this draw, so it fits the
        // layout as it now stands. With x1 = 100 and x2 = 140 the click lands at x = 120, two
        // pixels above the lower edge.
        staff_panel.draw();
        input = Input{};
        test::press_left(b.x1 + (b.x2 - b.x1) / 2, b.y2 - 2);
        return staff_panel.detect(0);
    }

    // The player's own keeper, where one may stand.
    UStaff* add_own_keeper() {
        // Goes round the firm's hiring and adds the keeper straight to the park, so the cell has
        // to be tested for room first. If adding still gives null, the search moves on to the next
        // cell.
        for (int z = 4; z < 60; z += 2)
            for (int x = 4; x < 60; x += 2)
                if (zoo_can_place_human(*zoo, human_player_keeper, CellRect::sized(x, z, 1, 1), nullptr))
                    if (Unit* u = zoo_add_staff(*zoo, x, z, human_player_keeper, 'M', nullptr)) return as_UStaff(u);
        ADD_FAILURE() << "nowhere to put the own keeper";
        return nullptr;
    }
    // An area sign on the first free cell of the park that is in a cage (`in_tank` false) or in a tank.
    Item* place_sign(bool in_tank) {
        // The sign's record is looked up by name; 0 would mean that no such record was found.
        const int16_t info = int16_t(item_res.find_item_info("AREA_SIGN"));
        EXPECT_NE(info, 0) << "the area sign";
        for (int z = 1; z < 95; ++z)
            for (int x = 1; x < 95; ++x) {
                const ZooCell* c = zoo->cell(x, z);
                // A cage takes precedence: a cell with both a cage and a tank counts as caged, and
                // a tank cell qualifies only when its cage id is 0. A cell that refuses the sign
                // is passed over, so repeated calls can give signs on different cells.
                if (!c || (in_tank ? c->cage_id() != 0 || c->tank_id() == 0 : c->cage_id() == 0)) continue;
                if (Item* sign = zoo->add_item(info, 0, x, z, false, false)) return sign;
            }
        ADD_FAILURE() << "nowhere to put a sign " << (in_tank ? "in a tank" : "in a cage");
        return nullptr;
    }
    // The exhibit page's row of that sign, brought into view.
    ExhibitRow* row_of(const Item& sign) {
        // The result points into exhibit_rows, so it must be looked up again once the page has
        // rebuilt its rows. Scrolling to the row's index is what lets press hit its button
        // afterwards.
        for (size_t k = 0; k < staff_panel.exhibit_rows.size(); ++k)
            if (staff_panel.exhibit_rows[k].item_id == int16_t(sign.id)) {
                staff_panel.exhibit_scroll.set_position(int32_t(k));
                return &staff_panel.exhibit_rows[k];
            }
        return nullptr;
    }
    // Messages of that type in the firm's log.
    int messages_of_type(int type) const {
        // Messages are numbered from 1 up to and including message_count. Callers compare two
        // counts, so messages already in the log do no harm.
        int n = 0;
        for (int i = 1; i <= firm->message_count(); ++i)
            if (const MessageRecord* m = firm->message(i); m && m->type == type) ++n;
        return n;
    }

    // Borrowed from the panel in SetUp; the fixture never frees it.
    Firm* firm = nullptr;
};

TEST_F(EmployeePage, NextAndPreviousStepRoundTheStaffListAndStop) {
    UStaff* a = hire(2);
    UStaff* b = hire(4);
    UStaff* c = hire(9);
    ASSERT_TRUE(a && b && c);
    // Read from the list because a player character may still be in it beside the three hired
    // here. With a count of 3 the case past the end starts at 6 and must come back to 1.
    const int count = int(zoo->list(list_staff).count);
    const int first = 1, last = count;
    struct Case {
        const char* name;
        int from, step, expected;
    } const cases[] = {{"next on the last shows the first", last, 1, first},
                       {"previous on the first shows the last", first, -1, last},
                       {"next from nothing chosen shows the first", 0, 1, first},
                       {"next from past the end shows the first", count + 3, 1, first},
                       {"a step of 0 stays", 2, 0, 2}};
    for (const Case& k : cases) {
        staff_panel.selected_index = int16_t(k.from);
        // Clearing the unit id shows that step_selection filled it in to match the new place. A
        // step of 0 makes no such promise here, so the id is checked only for real steps.
        staff_panel.selected_unit = 0;
        staff_panel.step_selection(k.step);
        EXPECT_EQ(staff_panel.selected_index, k.expected) << k.name;
        if (k.step != 0) {
            EXPECT_EQ(staff_panel.selected_unit, int16_t(zoo->staff_member(int16_t(k.expected))->id)) << k.name;
        }
    }
}

TEST_F(EmployeePage, AnEmptyStaffListLeavesTheChoiceAndStepsNoFurther) {
    // Unlike SetUp, this also removes the player character, since the case needs a list with
    // nobody in it.
    for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
        if (UStaff* s = zoo->staff_member(int16_t(i))) zoo_remove_unit(*zoo, *s, false, false);
    ASSERT_EQ(zoo->list(list_staff).count, 0);
    // A stale choice: place 2 and unit 7 cannot exist in an empty list. Stepping leaves the place
    // alone, and it is validate_selection that clears both values to 0.
    staff_panel.selected_index = 2, staff_panel.selected_unit = 7;
    staff_panel.step_selection(1);
    EXPECT_EQ(staff_panel.selected_index, 2);
    staff_panel.validate_selection(1);
    EXPECT_EQ(staff_panel.selected_index, 0);
    EXPECT_EQ(staff_panel.selected_unit, 0);
}

TEST_F(EmployeePage, AnEmployeeWhoLeftIsReplacedByTheNextInListOrder) {
    UStaff* a = hire(2);
    UStaff* b = hire(4);
    UStaff* c = hire(5);
    ASSERT_TRUE(a && b && c);
    // Kept as a number so that the choice can be compared by id after the list has changed.
    const int16_t c_id = int16_t(c->id);
    show(b);
    // From here b must not be used any more. With a, b and c at places 1, 2 and 3, c moves up to
    // 2, and validate_selection must bring unit, place and type into line with it.
    zoo_remove_unit(*zoo, *b, false, false);
    staff_panel.validate_selection(1);
    EXPECT_EQ(staff_panel.selected_unit, c_id);
    EXPECT_EQ(staff_panel.selected_index, place_of(c));
    EXPECT_EQ(staff_panel.selected_type, 5);
}

TEST_F(EmployeePage, TheNextButtonStepsAndTheFollowedCameraGoesWithTheChoice) {
    UStaff* a = hire(2);
    UStaff* b = hire(3);
    ASSERT_TRUE(a && b);
    show(a);
    // The camera has to be following the shown employee before the click, because the check below
    // is that it moves from a to whoever is chosen next.
    zoo_view.follow_unit(int16_t(a->id), 800.0f, 0.376f);
    const int before = staff_panel.selected_index;
    EXPECT_EQ(press(staff_panel.next_staff_button), 1);
    EXPECT_NE(staff_panel.selected_index, before);
    EXPECT_EQ(staff_panel.tab, StaffPanel::employee_tab);
    EXPECT_EQ(zoo_view.follow_unit_id, staff_panel.selected_unit) << "the camera follows the new employee";
    EXPECT_EQ(staff_panel.next_staff_button.pressed, 0);
}

TEST(EmployeeSalary, StepsWithinTheBoundsOfManagersAndOfEveryoneElse) {
    // The bounds are globals shared with the rest of the game, so they are saved here and put back
    // at the end. The loop uses EXPECT and not ASSERT, so a failing case cannot skip the restoring
    // line.
    const float w_min = uworker_wminsalc, w_max = uworker_wmaxsalc, m_min = umanager_mminsalc,
                m_max = umanager_mmaxsalc;
    uworker_wminsalc = 50, uworker_wmaxsalc = 800, umanager_mminsalc = 200, umanager_mmaxsalc = 2500;
    // The answer is the button's result: 1 for a click, -1 for a held left button, 2 and -2 for
    // the same with the right one. Left moves the salary by 10 and clamps it, so 795 goes to 805
    // and is cut to 800, and 55 goes to 45 and is raised to 50. Right jumps straight to the bound
    // that the sign points at.
    struct Case {
        const char* name;
        float salary;
        bool manager;
        int sign;
        int32_t answer;
        float expected;
    } const cases[] = {
        {"plus below the top", 300, false, 1, 1, 310},
        {"plus 5 under the top stops at the top", 795, false, 1, 1, 800},
        {"plus held steps like a click", 300, false, 1, -1, 310},
        {"right click on plus sets the top", 300, false, 1, 2, 800},
        {"minus 5 over the floor stops at the floor", 55, false, -1, 1, 50},
        {"right click on minus sets the floor", 300, false, -1, 2, 50},
        {"right button held on minus sets the floor", 300, false, -1, -2, 50},
        {"a manager's plus passes the workers' top", 800, true, 1, 1, 810},
        {"a manager's top", 2495, true, 1, 1, 2500},
        {"a manager's floor", 205, true, -1, 1, 200},
        {"a manager's right click on minus", 900, true, -1, 2, 200},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StaffPanel::stepped_salary(c.salary, c.manager, c.sign, c.answer), c.expected) << c.name;
    uworker_wminsalc = w_min, uworker_wmaxsalc = w_max, umanager_mminsalc = m_min, umanager_mmaxsalc = m_max;
}

TEST_F(EmployeePage, TaskRowsFollowTheStaffType) {
    // The tasks are the codes expected in row order; walk_x and walk_row place the extra walk row
    // that follows them. A negative walk_x marks a type that must get no rows at all.
    struct Case {
        int type;
        std::vector<uint32_t> tasks;
        int32_t walk_x, walk_row;
    } const cases[] = {{2, {529, 530, 531, 532}, 606, 0},
                       {3, {550, 551, 552}, 434, 3},
                       {4, {536, 537}, 434, 2},
                       {5, {534}, 434, 1},
                       {9, {}, 434, 0},
                       {7, {}, -1, 0}};
    for (const Case& c : cases) {
        UStaff* s = hire(c.type);
        ASSERT_NE(s, nullptr);
        show(s);
        staff_panel.build_task_rows();
        if (c.walk_x < 0) {
            EXPECT_TRUE(staff_panel.task_rows.empty()) << "a manager has research, no tasks";
            continue;
        }
        // The one extra row is the walk task, which comes last even for type 9, where it is the
        // only row.
        ASSERT_EQ(staff_panel.task_rows.size(), c.tasks.size() + 1) << c.type;
        for (size_t i = 0; i < c.tasks.size(); ++i) {
            EXPECT_EQ(uint32_t(staff_panel.task_rows[i].user_value), c.tasks[i]) << c.type;
            // Rows lie 25 pixels apart below a fixed offset of 86, so the third one, i = 2, starts
            // at layout_y + 136.
            EXPECT_EQ(staff_panel.task_rows[i].y1, staff_panel.layout_y + 24 + 62 + 25 * int(i)) << c.type;
        }
        // Walk normally sits in the row below the type's own tasks: type 3 has three, so it gets
        // row 3 at layout_y + 161. Type 2 already fills four rows, so its walk button moves to a
        // second column at x = 606, back in row 0.
        const Button& walk = staff_panel.task_rows.back();
        EXPECT_EQ(walk.user_value, 517);
        EXPECT_EQ(walk.x1, c.walk_x) << c.type;
        EXPECT_EQ(walk.y1, staff_panel.layout_y + 24 + 62 + 25 * c.walk_row) << c.type;
    }
}

TEST_F(EmployeePage, ATaskRowSetsTheTaskAndAClickOnItAgainStopsIt) {
    UStaff* s = hire(4);
    ASSERT_NE(s, nullptr);
    show(s);
    staff_panel.employee_page = StaffPanel::task_page;
    staff_panel.build_task_rows();
    ASSERT_GE(staff_panel.task_rows.size(), 2u);
    // This refers to an element of task_rows, so it holds only as long as the vector is not
    // refilled with new storage.
    Button& walk = staff_panel.task_rows.back();
    EXPECT_EQ(press(walk), 1);
    EXPECT_EQ(walk.pressed, 1);
    // The button shows as pressed either way, but the task is expected to be running only if the
    // employee is able to do it.
    if (s->can_do_task(517)) {
        EXPECT_EQ(s->current_task(), 517u);
    }
    EXPECT_EQ(press(walk), 1);
    EXPECT_NE(s->current_task(), 517u) << "the running task was stopped";
}

TEST_F(EmployeePage, TheFireButtonAsksThroughTheParkViewAndTheUndoBringsTheEmployeeBack) {
    UStaff* s = hire(4);
    ASSERT_NE(s, nullptr);
    // A hand-set salary lets the last check tell the restored employee from a newly hired one of
    // the same type.
    s->salary = 321.0f;
    // Taken now because s must not be touched once the question has been answered.
    const int16_t id = int16_t(s->id);
    const int before = int(zoo->list(list_staff).count);
    show(s);
    EXPECT_EQ(press(staff_panel.fire_button), 1);
    // The click only puts the question; the employee leaves when the stored answer function is
    // called with 1, the OK button.
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.layout, 2) << "OK and cancel";
    EXPECT_EQ(question.icon, "i_que");
    EXPECT_NE(question.text.find(s->get_display_name()), std::string::npos) << question.text;
    ASSERT_NE(question.answer, nullptr);
    question.answer(1);
    EXPECT_EQ(int(zoo->list(list_staff).count), before - 1);
    EXPECT_EQ(unit_array.get(id), nullptr);
    // Gives the panel its regular turn, in which it has to drop a choice that no longer exists.
    staff_panel.run_process();
    EXPECT_NE(staff_panel.selected_unit, id);

    zoo_view.modes().undo_step();
    ASSERT_EQ(int(zoo->list(list_staff).count), before) << "the dismissal is undone";
    // The employee comes back at the end of the list, so its place equals the old count, wherever
    // it stood before.
    const UStaff* back = zoo->staff_member(int16_t(before));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, 4);
    EXPECT_FLOAT_EQ(back->salary, 321.0f) << "with the salary it had";
}

TEST_F(EmployeePage, ThePlayersOwnKeeperIsNotDismissed) {
    UStaff* own = add_own_keeper();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(zoo->player_keeper(), own);
    const int before = int(zoo->list(list_staff).count);
    show(own);
    // The click is still taken, hence the 1, but the box carries no answer function, so closing it
    // cannot dismiss anybody.
    EXPECT_EQ(press(staff_panel.fire_button), 1);
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.layout, 1) << "an OK box with the reason";
    EXPECT_EQ(question.answer, nullptr);
    EXPECT_EQ(int(zoo->list(list_staff).count), before);
}

TEST_F(EmployeePage, ExhibitRowsAreOfferedByExhibitKind) {
    UStaff* keeper = hire(2);
    UStaff* specialist = hire(3);
    ASSERT_TRUE(keeper && specialist);
    int cages = 0, tanks = 0;
    // Each marker is counted by the cell it stands on, as a cage first and as a tank only without
    // one, so none counts twice. An item's y is the park's second ground coordinate, which cell
    // takes as z.
    for (int k = 1; k <= zoo->list(list_exhibit_markers).count; ++k)
        if (const Item* m = zoo->item52(k))
            if (const ZooCell* c = zoo->cell(m->x, m->y)) {
                cages += c->cage_id() != 0;
                tanks += c->cage_id() == 0 && c->tank_id() != 0;
            }
    for (UStaff* s : {keeper, specialist}) {
        show(s);
        // This call fills exhibit_rows for the employee shown, so it has to follow show for each
        // of the two.
        staff_panel.assign_exhibit();
        int enabled_cages = 0, enabled_tanks = 0;
        for (const ExhibitRow& r : staff_panel.exhibit_rows) {
            const Item* m = item_array.item(uint32_t(r.item_id));
            ASSERT_NE(m, nullptr);
            const ZooCell* c = zoo->cell(m->x, m->y);
            // Exhibits outside the employee's kind are told apart by a disabled button, so enabled
            // buttons are counted and not rows.
            if (r.assign_button.enabled) (c->cage_id() ? enabled_cages : enabled_tanks) += 1;
        }
        EXPECT_EQ(enabled_cages, cages);
        EXPECT_EQ(enabled_tanks, s == specialist ? tanks : 0) << "tanks are the specialists'";
        const int rows = int(staff_panel.exhibit_rows.size());
        // Five rows fit on the page: with 8 rows the scroll range is 3, and with 5 or fewer it is
        // 0.
        EXPECT_EQ(staff_panel.exhibit_scroll.range, rows < 6 ? 0 : rows - 5);
    }
}

TEST_F(EmployeePage, AssigningAnExhibitPutsItOnTheKeepersListAndUnassigningTakesItOff) {
    UStaff* s = hire(2);
    ASSERT_NE(s, nullptr);
    UZooKeeper* keeper = as_UZooKeeper(s);
    show(s);
    // The sign must stand before assign_exhibit builds the rows, or it would have no row to press.
    const Item* exhibit = place_sign(false);
    ASSERT_NE(exhibit, nullptr);
    staff_panel.employee_page = StaffPanel::exhibit_page;
    staff_panel.assign_exhibit();
    ExhibitRow* row = row_of(*exhibit);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->assign_button.enabled, 1);
    // The item id identifies the exhibit however the rows are rebuilt; the loop below uses it to
    // find the current row for the second press.
    const int16_t item_id = row->item_id;
    EXPECT_EQ(press(row->assign_button), 1);
    // find_work_area gives the exhibit's place in the keeper's list, with 0 for not listed. The
    // help key changes with it, SACageAU while assigned and SACageA when free.
    EXPECT_NE(keeper->find_work_area(*exhibit), 0);
    EXPECT_STREQ(row->assign_button.help_key, "SACageAU");
    for (ExhibitRow& r : staff_panel.exhibit_rows)
        if (r.item_id == item_id) row = &r;
    EXPECT_EQ(press(row->assign_button), 1);
    EXPECT_EQ(keeper->find_work_area(*exhibit), 0);
    EXPECT_STREQ(row->assign_button.help_key, "SACageA");
}

TEST_F(EmployeePage, AnExhibitItsCarerCannotReachIsReportedOnceWhenAssigned) {
    constexpr int unreachable = 61;
    // The cases share one park, and what one case removes stays removed for the next, so each
    // hires its own carer and places its own sign.
    struct Case {
        const char* name;
        bool tank;      // a tank for a marine specialist, else a cage for a keeper
        bool no_access; // the cage's doors or the tank's stairs taken away first
        int reports;
    } const cases[] = {{"a cage with a door", false, false, 0},
                       {"a tank with a stair", true, false, 0},
                       {"a cage without a door", false, true, 1},
                       {"a tank without a stair", true, true, 1}};
    for (const Case& c : cases) {
        UStaff* s = hire(c.tank ? 3 : 2);
        Item* sign = place_sign(c.tank);
        ASSERT_TRUE(s && sign) << c.name;
        const ZooCell* at = zoo->cell(sign->x, sign->y);
        // Copied before anything is removed, so that the later check can compare the cell's cage
        // with what it was.
        const uint16_t cage = at->cage_id(), tank = at->tank_id();
        if (c.no_access) {
            std::vector<Item*> ways;
            // A door joins two sides and either may be the exhibit's cage. The test on cage keeps
            // an id of 0 from matching every door that has an open side. The ways in are gathered
            // first and removed afterwards, because removing them here would change the list being
            // walked.
            for (int32_t k = 1; k <= zoo->list(list_fence_doors).count; ++k)
                if (FenceDoor* d = zoo->fence_door(k);
                    d && cage && (d->side_cages[0] == cage || d->side_cages[1] == cage))
                    ways.push_back(d);
            for (int32_t k = 1; k <= zoo->list(list_tank_stairs).count; ++k)
                if (TankStair* t = zoo->item208(k); t && tank) {
                    // A stair belongs to the tank if any cell of its footprint, both ends
                    // included, carries the tank's id.
                    const CellRect r = t->footprint();
                    bool on_tank = false;
                    for (int z = r.z1; z <= r.z2; ++z)
                        for (int x = r.x1; x <= r.x2; ++x)
                            if (const ZooCell* cell = zoo->cell(x, z)) on_tank |= cell->tank_id() == tank;
                    if (on_tank) ways.push_back(t);
                }
            ASSERT_FALSE(ways.empty()) << c.name << ": the demo park's exhibit had a way in";
            for (Item* w : ways) zoo->remove_item(w, false, false, false);
            // Taking the doors out must not dissolve the cage, or the sign would no longer stand
            // in an exhibit of the kind being tested.
            ASSERT_EQ(zoo->cell(sign->x, sign->y)->cage_id(), cage) << c.name;
        }
        show(s);
        staff_panel.employee_page = StaffPanel::exhibit_page;
        staff_panel.assign_exhibit();
        ExhibitRow* row = row_of(*sign);
        ASSERT_NE(row, nullptr) << c.name;
        // Only the difference counts, since earlier cases have already left reports in the same
        // log.
        const int before = messages_of_type(unreachable);
        EXPECT_EQ(press(row->assign_button), 1) << c.name;
        EXPECT_NE(c.tank ? as_UMarineSpec(s)->find_work_area(*sign) : as_UZooKeeper(s)->find_work_area(*sign), 0)
            << c.name << ": assigned all the same";
        EXPECT_EQ(messages_of_type(unreachable) - before, c.reports) << c.name;
        if (c.reports) {
            // The newest message has the highest number, so it is the report just made, and it
            // must name the carer.
            const MessageRecord* m = firm->message(firm->message_count());
            ASSERT_NE(m, nullptr);
            EXPECT_NE(m->text.find(s->get_display_name()), std::string::npos) << m->text;
        }
    }
}

TEST_F(EmployeePage, ASignTakenAwayLeavesTheCarersListAndTheOpenExhibitPage) {
    UStaff* s = hire(2);
    Item* sign = place_sign(false);
    Item* other = place_sign(false);
    ASSERT_TRUE(s && sign && other);
    UZooKeeper* keeper = as_UZooKeeper(s);
    // Both exhibits go straight onto the keeper's list, without the page, so the rows built below
    // start out as assigned.
    keeper->add_work_area(*sign);
    keeper->add_work_area(*other);
    show(s);
    staff_panel.employee_page = StaffPanel::exhibit_page;
    staff_panel.assign_exhibit();
    const size_t rows = staff_panel.exhibit_rows.size();
    ASSERT_NE(row_of(*sign), nullptr);
    // The id is kept because sign must not be read after the removal.
    const int16_t gone = int16_t(sign->id);
    zoo->remove_item(sign, false, true, false);
    // assign_exhibit is not called again in between, so the missing row shows that removing the
    // item refreshed the open page by itself.
    EXPECT_EQ(staff_panel.exhibit_rows.size(), rows - 1) << "the page was rebuilt at once";
    for (const ExhibitRow& r : staff_panel.exhibit_rows) EXPECT_NE(r.item_id, gone);
    // The remaining exhibit moves up from place 2 to place 1, leaving no gap in the list.
    ASSERT_EQ(keeper->work_areas.count(), 1);
    EXPECT_EQ(keeper->work_areas.id(1), other->id) << "the other exhibit stays listed";
    const ExhibitRow* kept = row_of(*other);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->assign_button.pressed, 1);
}

TEST_F(EmployeePage, AnUndoneDismissalBringsTheKeeperBackWithTheExhibitsStillStanding) {
    struct Case {
        const char* name;
        bool sign_taken_away; // between the dismissal and its undo
        int listed;
    } const cases[] = {{"both signs standing", false, 2}, {"one sign taken away meanwhile", true, 1}};
    for (const Case& c : cases) {
        UStaff* s = hire(2);
        Item* first = place_sign(false);
        Item* second = place_sign(false);
        ASSERT_TRUE(s && first && second) << c.name;
        as_UZooKeeper(s)->add_work_area(*first);
        as_UZooKeeper(s)->add_work_area(*second);
        const uint32_t second_id = second->id;
        // The question box keeps its last values, so without this reset the second case could pass
        // on the first one's answer function.
        question.answer = nullptr, question.asked = 0;
        show(s);
        EXPECT_EQ(press(staff_panel.fire_button), 1) << c.name;
        ASSERT_NE(question.answer, nullptr) << c.name;
        question.answer(1);
        // Counted after the dismissal, so the undo must bring the list to count + 1 with the
        // keeper in that last place.
        const int count = int(zoo->list(list_staff).count);
        if (c.sign_taken_away) zoo->remove_item(first, false, true, false);
        zoo_view.modes().undo_step();
        ASSERT_EQ(int(zoo->list(list_staff).count), count + 1) << c.name;
        UZooKeeper* back = as_UZooKeeper(zoo->staff_member(int16_t(count + 1)));
        ASSERT_NE(back, nullptr) << c.name;
        ASSERT_EQ(back->work_areas.count(), c.listed) << c.name;
        // The second sign is always the last one listed: at place 2 when both stand, and at place
        // 1 when the first was taken away before the undo.
        EXPECT_EQ(back->work_areas.id(c.listed), second_id) << c.name;
        if (!c.sign_taken_away) {
            EXPECT_EQ(back->work_areas.id(1), first->id) << c.name;
        }
        // Every restored id must still lead to an item; one kept for the removed sign would give
        // null here.
        for (int k = 1; k <= back->work_areas.count(); ++k) EXPECT_NE(back->get_work_area(k), nullptr) << c.name;
    }
}

TEST_F(EmployeePage, TheAwaitedTaskIsAnsweredOnlyOnTheOpenTaskPage) {
    UStaff* s = hire(2);
    ASSERT_NE(s, nullptr);
    show(s);
    // The awaited code stays 531 throughout, so each case after the first spoils just one
    // condition: the code, the page, the tab or the open window.
    staff_panel.awaited_task = 531;
    struct Case {
        const char* name;
        bool open;
        uint8_t tab, page;
        uint32_t code;
        bool expected;
    } const cases[] = {{"open on the task page", true, StaffPanel::employee_tab, StaffPanel::task_page, 531, true},
                       {"another code", true, StaffPanel::employee_tab, StaffPanel::task_page, 530, false},
                       {"another sub-page", true, StaffPanel::employee_tab, StaffPanel::salary_page, 531, false},
                       {"another tab", true, StaffPanel::list_tab, StaffPanel::task_page, 531, false},
                       {"closed", false, StaffPanel::employee_tab, StaffPanel::task_page, 531, false}};
    for (const Case& c : cases) {
        // Opening or closing comes before the tab and page are set, so that neither call can
        // overwrite the values the case is about.
        if (c.open && !staff_panel.is_open) staff_panel.open();
        if (!c.open && staff_panel.is_open) staff_panel.close();
        staff_panel.tab = c.tab;
        staff_panel.employee_page = c.page;
        EXPECT_EQ(staff_panel.is_awaiting_task(c.code), c.expected) << c.name;
    }
    // The panel outlives the test, and a code left here would still be awaited in the next one.
    staff_panel.awaited_task = 0;
}

TEST_F(EmployeePage, TheStaffTypeBoxFollowsTheChoice) {
    UStaff* a = hire(2);
    UStaff* b = hire(8);
    ASSERT_TRUE(a && b);
    show(a);
    ASSERT_TRUE(staff_info_panel.initialised);
    EXPECT_EQ(press(staff_panel.info_button), 1);
    ASSERT_TRUE(staff_info_panel.is_open);
    EXPECT_EQ(staff_info_panel.staff_type, 2);
    staff_panel.show_employee(int16_t(b->id), 0, 0);
    // The box is opened for type 2 while the panel shows an employee of type 8, so run_process has
    // to correct it from the panel's choice.
    staff_info_panel.open(2);
    staff_info_panel.run_process();
    EXPECT_EQ(staff_info_panel.staff_type, 8) << "the box follows the shown employee";
    // With the staff window closed there is no choice to follow, and the type set to 0 by hand
    // makes draw return 0.
    staff_panel.close();
    staff_info_panel.staff_type = 0;
    EXPECT_EQ(staff_info_panel.draw(), 0) << "no type, nothing drawn";
}

TEST(StaffPictureNames, OnlyBareNamesAreLookedUp) {
    // Letters, digits, underscore and hyphen pass. An empty name, a null one, and any with a dot,
    // space, colon or slash of either kind are refused, so a name cannot carry a path, a drive or
    // an extension.
    struct Case {
        const char* name;
        bool bare;
    } const cases[] = {{"_OFFICEU", true}, {"_CLIMB-TREEU", true}, {"_a1_b-2U", true}, {"", false},
                       {"../x", false},    {"A\\B", false},        {"A/B", false},     {"C:X", false},
                       {"A B", false},     {"A.DDS", false}};
    for (const Case& c : cases) EXPECT_EQ(bare_picture_name(c.name), c.bare) << c.name;
    EXPECT_FALSE(bare_picture_name(nullptr));
}

TEST_F(EmployeePage, TheFacilitiesGridOffersTheResearchedStaffFacilities) {
    staff_panel.open_docked(StaffPanel::facilities_tab);
    const int count = staff_panel.facility_entries.count();
    // Without entries, 0 means that none is chosen, and there is nothing to step through, so the
    // rest is skipped and not reported as passed.
    if (count == 0) {
        EXPECT_EQ(staff_panel.facility_selected, 0);
        EXPECT_EQ(staff_panel.facility_first_visible, 0);
        GTEST_SKIP() << "no staff facility researched in the demo park";
    }
    EXPECT_EQ(staff_panel.facility_selected, 1);
    const int columns = staff_panel.layout_y == 536 ? 6 : 5;
    // Each column holds two entries, and an odd one out takes a column of its own. With 13 entries
    // there are 7 columns, so the range is 1 when six fit and 2 when five fit.
    EXPECT_EQ(staff_panel.facility_grid_scroll.range, (count + 1) / 2 > columns ? (count + 1) / 2 - columns : 0);
    // "]" steps and hands the new entry to a running placement at once; "[" steps back, kept in the list.
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    input = Input{};
    input.key_code = 0x1B;
    EXPECT_EQ(staff_panel.detect(0), 1);
    // With a single entry the step has nowhere to go, and the choice stays at 1 although the key
    // is still answered.
    EXPECT_EQ(staff_panel.facility_selected, count > 1 ? 2 : 1);
    EXPECT_EQ(zoo_view.modes().place_item_type,
              EntryStrip::record_of(staff_panel.facility_entries.entry(staff_panel.facility_selected)));
    input = Input{};
    input.key_code = 0x1A;
    EXPECT_EQ(staff_panel.detect(0), 1);
    // The key is set again for a second press in case detect has used it up. From entry 1 the step
    // back must neither wrap round nor reach 0.
    input.key_code = 0x1A;
    EXPECT_EQ(staff_panel.detect(0), 1);
    EXPECT_EQ(staff_panel.facility_selected, 1) << "the first entry stays chosen";
    // The same key that stepped forward above must now change nothing. TearDown ends the tutorial
    // state, so it does not reach other tests.
    set_tutorial(3, 0);
    input = Input{};
    input.key_code = 0x1B;
    staff_panel.detect(0);
    EXPECT_EQ(staff_panel.facility_selected, 1) << "no steps during a tutorial";
}

} // namespace
