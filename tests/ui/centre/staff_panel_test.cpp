// The staff window over the demo park with the interface installed: the list grouped by type and filtered,
// the summary's figures with and without managers, the list following staff hired and dismissed between
// frames and rebuilt after either loader's call; the hire list by type and salary within what the scenario
// allows, the tutorial's refusals, and the hand-over to the park view's placement and back.
#include "data/career/scenario_res.h"
#include "data/living/human_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/panel_steps.h"
#include "game/economy/firm.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "render3d/scene/view3d.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/centre_state.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class StaffWindow : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts(); // the refusals and the summary's words
        firm = StaffPanel::current_firm();
        ASSERT_NE(firm, nullptr);
        ASSERT_TRUE(staff_panel.initialised);
        // The window is set up once per game start; what a test before left in it goes.
        test::forget_staff_choices();
        // Only the staff the test hires (and the player's keeper, when it has one).
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
    }
    void TearDown() override {
        if (staff_panel.is_open) staff_panel.close();
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        input = Input{};
        game.scenario_level = game.scenario_variant = 0;
        set_tutorial(0, 0);
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    // Applicant n of that type hired onto the first cell that takes it.
    UStaff* hire(int type, int n = 1) {
        for (int z = 4; z < 60; z += 2)
            for (int x = 4; x < 60; x += 2)
                if (Unit* u = firm->hire_staff(type, x, z, n)) return as_UStaff(u);
        ADD_FAILURE() << "nowhere to hire type " << type;
        return nullptr;
    }
    // The listed types, one letter per row in list order (digits and letters for 2..13).
    static std::string listed() {
        std::string out;
        for (int t = 2; t <= 13; ++t)
            for (const StaffRow& r : staff_panel.type_groups[size_t(t)].rows)
                if (StaffPanel::row_unit(r)) out += char('a' + t - 2);
        return out;
    }
    static std::vector<int> hire_types() {
        std::vector<int> out;
        for (int t = 2; t <= 11; ++t)
            for (size_t k = 0; k < staff_panel.hire_groups[size_t(t)].rows.size(); ++k) out.push_back(t);
        return out;
    }
    static int candidates_of(int type) {
        const HumanType* h = human_res.get_human_type(type);
        return h ? h->candidate_count : 0;
    }
    // A left click (press and release) on this frame's input.
    static void click(int32_t x, int32_t y) {
        input = Input{};
        input.mouse_x = x, input.mouse_y = y;
        test::press_left(x, y);
    }

    Firm* firm = nullptr;
};

TEST_F(StaffWindow, TheListGroupsByTypeAndTheFilterKeepsOneType) {
    // Hired out of type order: the list runs by type, and each group follows the last.
    for (int t : {7, 3, 2, 4, 3}) ASSERT_NE(hire(t), nullptr);
    staff_panel.type_filter = 0;
    staff_panel.open_docked(StaffPanel::list_tab);
    const bool own_keeper = zoo->player_keeper() != nullptr;
    EXPECT_EQ(listed(), std::string("abbcf") + (own_keeper ? "k" : ""));
    EXPECT_EQ(staff_panel.type_groups[3].first_row, 1);
    EXPECT_EQ(staff_panel.type_groups[4].first_row, 3);
    EXPECT_EQ(staff_panel.type_groups[7].first_row, 4);
    EXPECT_EQ(staff_panel.list_row_count, own_keeper ? 6 : 5);
    EXPECT_EQ(staff_panel.list_scroll.range, own_keeper ? 1 : 0) << "six rows scroll by one";
    EXPECT_EQ(staff_panel.selected_type, 7) << "the curator, chosen when it came first, stays chosen";
    staff_panel.selected_unit = staff_panel.selected_type = staff_panel.selected_index = 0;
    staff_panel.refresh();
    EXPECT_EQ(staff_panel.selected_type, 2) << "with none chosen the first row is";
    EXPECT_EQ(staff_panel.shown_value(), staff_panel.selected_unit);

    staff_panel.type_filter = 3;
    staff_panel.build_type_dropdown();
    staff_panel.refresh();
    EXPECT_EQ(listed(), "bb");
    EXPECT_EQ(staff_panel.selected_type, 3);
    ASSERT_FALSE(staff_panel.type_dropdown_entries.empty());
    EXPECT_EQ(staff_panel.type_dropdown_entries.front().user_value, 0) << "all types first";
    for (const Button& e : staff_panel.type_dropdown_entries) EXPECT_NE(e.user_value, 3);
    EXPECT_EQ(staff_panel.type_dropdown_entries.size(), 10u);
    EXPECT_EQ(staff_panel.dropdown_right(), 807) << "ten entries take a second column";
}

TEST_F(StaffWindow, TheSummaryCountsManagersAndWorkersAndAveragesWithoutDividingByNone) {
    // With nobody to average over (at most the player's own characters) every figure is 0.
    StaffFigures none = StaffPanel::staff_averages(zoo);
    EXPECT_EQ(none.managers + none.workers, 0);
    EXPECT_EQ(none.diligence, 0.0f);
    EXPECT_EQ(none.skill, 0.0f);
    EXPECT_EQ(none.morale, 0.0f);
    EXPECT_FALSE(std::isnan(StaffPanel::staff_overall_rating(none.diligence, none.skill, none.morale)));
    EXPECT_EQ(StaffPanel::staff_averages(nullptr).managers, 0);

    UStaff* keeper = hire(2);
    UStaff* curator = hire(7);
    ASSERT_TRUE(keeper && curator);
    keeper->diligence = 40, keeper->morale = 60;
    curator->diligence = 80, curator->morale = 20;
    const float skills = keeper->get_skill() + curator->get_skill();
    float own_diligence = 0, own_morale = 0, own_skill = 0;
    if (const UStaff* own = static_cast<const UStaff*>(zoo->player_keeper()))
        own_diligence = own->diligence, own_morale = own->morale, own_skill = own->get_skill();
    const StaffFigures f = StaffPanel::staff_averages(zoo);
    EXPECT_EQ(f.managers, 1);
    EXPECT_EQ(f.workers, 1);
    // The player's keeper adds to the sums but counts in neither line.
    EXPECT_FLOAT_EQ(f.diligence, (120 + own_diligence) / 2);
    EXPECT_FLOAT_EQ(f.morale, (80 + own_morale) / 2);
    EXPECT_FLOAT_EQ(f.skill, (skills + own_skill) / 2);
    EXPECT_FLOAT_EQ(StaffPanel::staff_overall_rating(30, 60, 90), 60.0f);
}

TEST_F(StaffWindow, StaffHiredAndDismissedBetweenFramesComeAndGoFromTheOpenList) {
    staff_panel.open_docked(StaffPanel::list_tab);
    const std::string before = listed();
    UStaff* keeper = hire(2);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(listed(), "a" + before) << "the park's news refreshes the list";
    UStaff* groundskeeper = hire(4);
    ASSERT_NE(groundskeeper, nullptr);
    staff_panel.selected_unit = int16_t(groundskeeper->id);
    staff_panel.selected_serial = groundskeeper->serial;
    staff_panel.selected_type = 4;
    staff_panel.refresh();
    zoo_remove_unit(*zoo, *groundskeeper, false, false);
    EXPECT_EQ(listed(), "a" + before);
    EXPECT_EQ(staff_panel.selected_unit, int16_t(keeper->id)) << "the selection moves to the first row";
    // A row kept from before a dismissal reads as gone, even when the id names a new unit.
    StaffRow stale;
    stale.unit_id = int16_t(keeper->id);
    stale.serial = keeper->serial + 1000;
    EXPECT_EQ(StaffPanel::row_unit(stale), nullptr);
}

TEST_F(StaffWindow, EitherLoadersCallRebuildsTheListAtTheNextDraw) {
    struct Loader {
        const char* name;
        void (*call)();
    };
    const Loader loaders[] = {{"saved game", [] { panel_steps().rebuild_staff_lists(); }},
                              {"zoo map", [] { interface_side().rebuild_staff_lists(); }}};
    staff_panel.open_docked(StaffPanel::list_tab);
    for (const Loader& l : loaders) {
        staff_panel.rebuild_pending = 0;
        staff_panel.selected_unit = staff_panel.selected_type = staff_panel.selected_index = 0;
        UStaff* keeper = hire(2);
        ASSERT_NE(keeper, nullptr);
        // As a load does: the list is stale (rows of units the load replaced).
        for (StaffTypeGroup& g : staff_panel.type_groups) g.rows.clear();
        l.call();
        EXPECT_EQ(staff_panel.rebuild_pending, 1) << l.name;
        staff_panel.draw();
        EXPECT_EQ(staff_panel.rebuild_pending, 0) << l.name;
        EXPECT_FALSE(staff_panel.type_groups[2].rows.empty()) << l.name;
        EXPECT_NE(staff_panel.selected_unit, 0) << l.name << ": an empty selection takes the first row";
    }
}

TEST_F(StaffWindow, TheHireListRunsByTypeAndSalaryWithinWhatTheScenarioAllows) {
    staff_panel.type_filter = 0;
    staff_panel.open_docked(StaffPanel::hire_tab);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    std::vector<int> expected;
    for (int t = 2; t <= 11; ++t) expected.insert(expected.end(), size_t(candidates_of(t)), t);
    EXPECT_EQ(hire_types(), expected);
    for (int t = 2; t <= 11; ++t) {
        const HireGroup& g = staff_panel.hire_groups[size_t(t)];
        for (size_t k = 1; k < g.rows.size(); ++k)
            EXPECT_GE(StaffPanel::row_applicant(g.rows[k - 1])->wage, StaffPanel::row_applicant(g.rows[k])->wage)
                << "type " << t << " row " << k;
    }
    EXPECT_EQ(staff_panel.hire_row_count, int16_t(expected.size()));
    EXPECT_EQ(staff_panel.hire_scroll.range, std::max(0, int(expected.size()) - 5));

    // A scenario that allows keepers and marine specialists only (past the first, which opens on the list).
    int level = 0, variant = -1;
    auto keepers_only = [](const ScenarioInfo& s) {
        if (!s.is_staff_available(2) || !s.is_staff_available(3)) return false;
        for (int t = 4; t <= 11; ++t)
            if (s.is_staff_available(t)) return false;
        return true;
    };
    for (int l = 2; l <= 7 && variant < 0; ++l)
        for (int v = 0; v <= 3 && variant < 0; ++v)
            if (const ScenarioInfo* s = scenario_res.get_scenario(l, v); s && keepers_only(*s)) level = l, variant = v;
    ASSERT_GE(variant, 0) << "no demo scenario allowing only some types";
    game.scenario_level = uint16_t(level), game.scenario_variant = uint16_t(variant);
    staff_panel.type_filter = 5;
    staff_panel.open_docked(StaffPanel::hire_tab);
    EXPECT_EQ(staff_panel.type_filter, 0) << "a filter the scenario refuses is let go";
    for (int t : hire_types()) EXPECT_TRUE(t == 2 || t == 3) << t;
    for (const Button& e : staff_panel.type_dropdown_entries)
        EXPECT_TRUE(e.user_value == 2 || e.user_value == 3) << e.user_value;
}

TEST_F(StaffWindow, TheTutorialRefusesHiresOutOfStep) {
    struct Row {
        const char* name;
        int tutorial, step;
        std::vector<int> employed;
        int kind;
        int refusal; // 0 allowed, 44 the missing types, 45 enough of that kind
        const char* missing;
    };
    const std::string keeper = human_res.get_human_type(2)->title;
    const Row rows[] = {
        {"no tutorial", 0, 0, {}, 7, 0, ""},
        {"3.0 a keeper", 3, 0, {}, 2, 0, ""},
        {"3.0 not a vet", 3, 0, {}, 8, 44, "zoo keeper"},
        {"3.1 the first guide", 3, 1, {}, 9, 0, ""},
        {"3.1 a second guide", 3, 1, {9}, 9, 45, ""},
        {"3.1 a keeper: the two still missing", 3, 1, {9}, 2, 44, "maintenance and grounds"},
        {"3.2 anything", 3, 2, {}, 8, 0, ""},
        {"3.4 a second curator", 3, 4, {7}, 7, 45, ""},
        {"6.11 a marine specialist", 6, 11, {}, 3, 0, ""},
        {"6.11 a second one", 6, 11, {3}, 3, 45, ""},
        {"6.11 a keeper, the specialist there", 6, 11, {3}, 2, 44, "empty"},
        {"6.10 anything", 6, 10, {}, 5, 0, ""},
    };
    for (const Row& r : rows) {
        for (int i = int(zoo->list(list_staff).count); i >= 1; --i)
            if (UStaff* s = zoo->staff_member(int16_t(i)); s && !s->is_player_character())
                zoo_remove_unit(*zoo, *s, false, false);
        for (int t : r.employed) ASSERT_NE(hire(t), nullptr) << r.name;
        set_tutorial(r.tutorial, r.step);
        const std::string text = StaffPanel::hire_restriction_text(r.kind);
        if (r.refusal == 0) {
            EXPECT_EQ(text, "") << r.name;
        } else if (r.refusal == 45) {
            EXPECT_EQ(text, t_stafin.get(45)) << r.name;
        } else {
            std::string missing;
            if (std::string(r.missing) == "zoo keeper") missing = keeper;
            else if (std::string(r.missing) == "maintenance and grounds")
                missing = std::string(human_res.get_human_type(5)->title) + " " + t_stafin.get(49) + " " +
                          human_res.get_human_type(4)->title;
            EXPECT_EQ(text, t_stafin.get(44, missing.c_str())) << r.name;
        }
    }
}

TEST_F(StaffWindow, TheRefusalListStaysInsideItsHundredBytes) {
    // Five names of 32 characters and the joining words would need about 170 bytes.
    std::vector<std::string> kept;
    for (int t : {7, 8, 10, 11, 6}) {
        HumanType* h = human_res.get_human_type(t);
        ASSERT_NE(h, nullptr);
        kept.push_back(h->title);
        const std::string name = std::string(1, char('A' + t)) + std::string(31, 'x');
        std::snprintf(h->title, sizeof h->title, "%s", name.c_str());
    }
    set_tutorial(3, 4);
    const std::string text = StaffPanel::hire_restriction_text(2);
    size_t k = 0;
    for (int t : {7, 8, 10, 11, 6}) std::snprintf(human_res.get_human_type(t)->title, 33, "%s", kept[k++].c_str());
    const std::string whole = t_stafin.get(44, "");
    ASSERT_GE(text.size(), whole.size());
    const size_t list_size = text.size() - whole.size();
    EXPECT_LT(list_size, size_t(StaffPanel::restriction_size));
    // Whole names only: the first two fit, the third would not.
    EXPECT_NE(text.find("Hxxx"), std::string::npos) << text;
    EXPECT_NE(text.find("Ixxx"), std::string::npos);
    EXPECT_EQ(text.find("Kxxx"), std::string::npos);
}

TEST_F(StaffWindow, AClickOnAnApplicantHandsItToThePlacementAndTheWindowComesBackOnItsHireTab) {
    staff_panel.type_filter = 0;
    staff_panel.open_docked(StaffPanel::hire_tab);
    staff_panel.draw();
    // The second row of the list.
    const HireRow* second = nullptr;
    for (int t = 2; t <= 11 && !second; ++t)
        for (const HireRow& r : staff_panel.hire_groups[size_t(t)].rows)
            if (r.button.enabled && r.button.y1 == staff_panel.layout_y + 24 + 50 + 11) second = &r;
    ASSERT_NE(second, nullptr);
    const HireRow picked = *second;
    const StaffApplicant* a = StaffPanel::row_applicant(picked);
    ASSERT_NE(a, nullptr);
    const std::string name = a->full_name();
    click(second->button.x1 + 40, second->button.y1 + 5);
    EXPECT_EQ(staff_panel.detect(0), 1);
    const PlaceUnitModes& p = zoo_view.modes().place_unit_modes();
    EXPECT_EQ(p.staff_type, uint16_t(picked.staff_type));
    EXPECT_EQ(p.staff_candidate, uint16_t(picked.applicant_index));
    EXPECT_EQ(p.staff_firm, uint16_t(firm->id));
    EXPECT_EQ(p.staff_model, a->model);
    EXPECT_EQ(p.staff_head_variant, a->variant1);
    EXPECT_EQ(p.staff_body_variant, a->variant2);
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_PLACE_STAFF);
    EXPECT_TRUE(staff_panel.is_open);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    EXPECT_EQ(staff_panel.shown_candidate_index, picked.applicant_index);

    // Hired as the placement does, then the window again: on its hire tab, without that applicant.
    const int before = firm->applicants(picked.staff_type)->count();
    ASSERT_NE(hire(picked.staff_type, picked.applicant_index), nullptr);
    EXPECT_EQ(firm->applicants(picked.staff_type)->count(), before - 1);
    open_staff_panel_again();
    EXPECT_TRUE(staff_panel.is_open);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    // (Names repeat across the types' lists: only the hired type's are compared.)
    for (const HireRow& r : staff_panel.hire_groups[size_t(picked.staff_type)].rows)
        if (const StaffApplicant* left = StaffPanel::row_applicant(r)) {
            EXPECT_NE(left->full_name(), name);
        }
}

TEST_F(StaffWindow, ARightClickInThePlacementReopensTheWindowOnItsHireTab) {
    staff_panel.open_docked(StaffPanel::hire_tab);
    staff_panel.start_staff_placement(2, 1, firm->id);
    ASSERT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_PLACE_STAFF);
    staff_panel.close();
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT) << "closing ends the placement";
    staff_panel.open_docked(StaffPanel::hire_tab);
    staff_panel.start_staff_placement(2, 1, firm->id);
    input = Input{};
    input.mouse_x = 5, input.mouse_y = 5;
    input.buttons[BUTTON_RIGHT] = {5, 5, 5, 5, 1, 1000, 1050};
    input.mouse_event = 1;
    input.event_kind = BUTTON_RIGHT + 5;
    zoo_view.modes().place_unit_modes().process_place_staff();
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
    EXPECT_TRUE(staff_panel.is_open);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
}

TEST_F(StaffWindow, ARefusedHireShowsWhyAndLeavesThePlacementAlone) {
    set_tutorial(3, 0);
    staff_panel.type_filter = 4;
    staff_panel.open_docked(StaffPanel::hire_tab);
    staff_panel.type_filter = 4;
    staff_panel.rebuild_hire_list();
    staff_panel.draw();
    ASSERT_FALSE(staff_panel.hire_groups[4].rows.empty());
    const HireRow& r = staff_panel.hire_groups[4].rows.front();
    click(r.button.x1 + 40, r.button.y1 + 5);
    EXPECT_EQ(staff_panel.detect(0), 1);
    EXPECT_EQ(question.asked, 1);
    EXPECT_EQ(question.text, t_stafin.get(44, human_res.get_human_type(2)->title));
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
}

// A play on the demo park: H opens the hire tab, a click picks a keeper, a press on the park places it; the
// keeper is on the zoo's staff and in the window's list, and the window is back on its hire tab.
TEST_F(StaffWindow, HireAKeeperWithHPickAndPlace) {
    ASSERT_FALSE(staff_panel.is_open);
    input = Input{};
    input.key_code = 35; // the H key
    input.key_value = 'h';
    zoo_view.modes().hot_keys();
    ASSERT_TRUE(staff_panel.is_open);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    staff_panel.run_process();
    staff_panel.run_draw();
    const HireRow* keeper_row = nullptr;
    for (const HireRow& r : staff_panel.hire_groups[size_t(human_zoo_keeper)].rows)
        if (r.button.enabled && !keeper_row) keeper_row = &r;
    ASSERT_NE(keeper_row, nullptr) << "a keeper on the shown page";
    const HireRow picked = *keeper_row;
    // Names repeat among applicants: the hired one is known by name, looks, skills and wage together.
    const StaffApplicant chosen = *StaffPanel::row_applicant(picked);
    auto same = [&](const StaffApplicant& a) {
        return a.full_name() == chosen.full_name() && a.model == chosen.model && a.variant1 == chosen.variant1 &&
               a.variant2 == chosen.variant2 && a.diligence == chosen.diligence && a.wage == chosen.wage;
    };
    click(picked.button.x1 + 40, picked.button.y1 + 5);
    EXPECT_EQ(staff_panel.detect(0), 1);
    ASSERT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_PLACE_STAFF);

    // The cursor over a free cell, then a press on the park above the window.
    PlaceUnitModes& place = zoo_view.modes().place_unit_modes();
    bool free_cell = false;
    for (int16_t z = 4; z < zoo->depth - 4 && !free_cell; ++z)
        for (int16_t x = 4; x < zoo->width - 4 && !free_cell; ++x)
            if (zoo_can_place_human(*zoo, human_zoo_keeper, CellRect::sized(x, z, 1, 1), nullptr))
                place.staff_cursor_x = x, place.staff_cursor_z = z, free_cell = true;
    ASSERT_TRUE(free_cell);
    const int16_t at_x = place.staff_cursor_x, at_z = place.staff_cursor_z;
    // The park view over the whole screen, as the game's display gives it (the test's has no size).
    View3D* view = zoo_view.park_view();
    ASSERT_NE(view, nullptr);
    struct ViewRect {
        View3D& v;
        decltype(View3D::x0) x0 = v.x0, y0 = v.y0, x1 = v.x1, y1 = v.y1;
        ~ViewRect() { v.x0 = x0, v.y0 = y0, v.x1 = x1, v.y1 = y1; }
    } kept{*view};
    view->x0 = view->y0 = 0;
    view->x1 = 1023, view->y1 = 767;
    const int32_t px = (view->x0 + view->x1) / 2, py = view->y0 + 20;
    ASSERT_FALSE(staff_panel.is_open && px >= staff_panel.x1 && px <= staff_panel.x2 && py >= staff_panel.y1 &&
                 py <= staff_panel.y2);
    click(px, py);
    const int staff_before = int(zoo->list(list_staff).count);
    place.process_place_staff();
    ASSERT_EQ(int(zoo->list(list_staff).count), staff_before + 1) << "placed";
    EXPECT_EQ(zoo_view.current_mode(), ZOOVIEW_MODE_DEFAULT);
    const UStaff* hired = nullptr;
    for (int i = 1; i <= int(zoo->list(list_staff).count); ++i)
        if (const UStaff* s = zoo->staff_member(int16_t(i));
            s && s->type == human_zoo_keeper && s->cell_x == at_x && s->cell_z == at_z)
            hired = s;
    ASSERT_NE(hired, nullptr) << "a keeper where the cursor was";

    // The window, reopened on its hire tab, lists the keeper and no longer offers the applicant.
    input = Input{};
    staff_panel.run_process();
    staff_panel.run_draw();
    EXPECT_TRUE(staff_panel.is_open);
    EXPECT_EQ(staff_panel.tab, StaffPanel::hire_tab);
    bool listed_keeper = false;
    for (const StaffRow& r : staff_panel.type_groups[size_t(human_zoo_keeper)].rows)
        listed_keeper = listed_keeper || StaffPanel::row_unit(r) == hired;
    EXPECT_TRUE(listed_keeper);
    for (const HireRow& r : staff_panel.hire_groups[size_t(human_zoo_keeper)].rows)
        if (const StaffApplicant* left = StaffPanel::row_applicant(r)) {
            EXPECT_FALSE(same(*left)) << "still offered: " << left->full_name();
        }
}

} // namespace
