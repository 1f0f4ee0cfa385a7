// The sixth tutorial over its own park: the park and step file it is laid for, each step's advance, what each
// step lets through, the park's tank and placement questions answered from the script's fields, and the
// remembered units and tanks kept by id.
#include "animals/animal.h"
#include "animals/species/amphibious.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "people/human.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "tests/support/engine/installed.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/centre/centre_panels.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial6_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_questions.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

Tutorial6State& s6() { return tutorial6_state(); }

// The sixth tutorial's scenario started as the game starts it: its park, the tutorial running at step 0.
class SixthTutorial : public test::UiGame {
public: // the case tables' set-ups use the helpers
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        GameRequest request;
        request.mode = 1;
        request.level = 6;
        request.variant = 1;
        ASSERT_TRUE(game.start_game(request));
        test::install_running_tutorial_panels();
        use_display_preset(0);
        ASSERT_EQ(tutorial_state.tutorial_number, 6);
        ASSERT_NE(zoo_view.current_zoo(), nullptr);
        park = zoo_view.current_zoo();
        sawfish_tank = park->cell(177, 158)->tank_id();
        lagoon_tank = park->cell(116, 204)->tank_id();
        ASSERT_NE(sawfish_tank, 0);
        ASSERT_NE(lagoon_tank, 0);
    }
    void TearDown() override {
        for (Panel* p : std::initializer_list<Panel*>{&terrain_editor, &adopt_animal_panel, &animal_panel,
                                                      &animal_enrichment_panel, &staff_panel})
            if (p->is_open) p->close();
        if (tutorial_panel.is_open) tutorial_panel.close();
        tutorial_script_ended();
        tutorial_state.init();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        test::hold_key(0);
        UiGame::TearDown();
    }

    static void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = 0;
    }
    static int step() { return tutorial_state.get_step(); }
    static void mouse_at(int x, int y) { test::hold_mouse(BUTTON_LEFT, x, y, false); }
    static void mouse_on(const Button& b) { mouse_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    static bool passes() { return tutorial6_detect() == 0; }
    static Button& bar(const char* key) {
        for (Button& b : bot_menu_bar.buttons)
            if (std::string(b.help_key) == key) return b;
        static Button none;
        return none;
    }
    // The next button clicked (pressed and let go), each event seen by the script's tick.
    static void click_next() {
        tutorial_panel.run_draw();
        const Button& b = tutorial_panel.next_button;
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        tutorial6_process();
        test::release_left(x, y);
        tutorial6_process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // The cells of the rectangle given to a tank (a stand-in for building one).
    void mark_tank(int x1, int z1, int x2, int z2, uint16_t id) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) park->cell(x, z)->set_tank_id(id);
    }
    int16_t sawfish_in(uint16_t tank_id) {
        Tank* t = park->tanks.get(tank_id);
        int16_t n = 0;
        for (int32_t i = 1; t && i <= t->lists[Tank::list_animals].count; ++i)
            if (dynamic_cast<USawfish*>(t->animal(i))) ++n;
        return n;
    }
    UStaff* hire_marine_specialist(int x, int z) {
        const int type = marine_type();
        Unit* u = type ? zoo_add_staff(*park, x, z, type, 'F', nullptr) : nullptr;
        return dynamic_cast<UStaff*>(u);
    }
    // The human type of the park's marine specialist.
    int marine_type() {
        for (int16_t i = 1; i <= int16_t(park->list(list_staff).count); ++i)
            if (UStaff* s = park->staff_member(i); s && s->is_marine_specialist()) return s->human_type();
        return 0;
    }

    Zoo* park = nullptr;
    uint16_t sawfish_tank = 0, lagoon_tank = 0;
};

// ---- The park and the steps ----

TEST_F(SixthTutorial, ItsParkIsLaidForTheSteps) {
    EXPECT_EQ(tutorial_state.step_count, 26);
    EXPECT_EQ(tutorial_state.get_step(), 0);
    EXPECT_EQ(game_app.running, 0);
    // The ground the steps build on is free of tanks and cages.
    const CellRect free_ground[] = {{68, 104, 99, 135}, {68, 64, 100, 100}, {148, 84, 195, 123}};
    for (const CellRect& r : free_ground)
        for (int x = r.x1; x <= r.x2; ++x)
            for (int z = r.z1; z <= r.z2; ++z) {
                const ZooCell* c = park->cell(x, z);
                ASSERT_NE(c, nullptr);
                ASSERT_EQ(c->tank_id(), 0) << x << ", " << z;
                ASSERT_EQ(c->cage_id(), 0) << x << ", " << z;
            }
    // The sawfish to be cured lives in the tank at (177, 158); the lagoon tank has an animal to look at.
    EXPECT_GE(sawfish_in(sawfish_tank), 1);
    EXPECT_GE(park->tanks.get(lagoon_tank)->lists[Tank::list_animals].count, 1);
    EXPECT_NE(marine_type(), 0);
    // Each step's chime is in the tutorial's sound bank.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/SOUND/Wav_tut6.res"));
}

// ---- Advancing ----

struct AdvanceCase {
    const char* name;
    int step;
    std::function<void(SixthTutorial&)> set_up;
    bool advances;
};

TEST_F(SixthTutorial, EachStepAdvancesOnlyWhenItsWorkIsDone) {
    auto fill = [](float percent) {
        return [percent](SixthTutorial& t) {
            Tank* tank = t.park->tanks.get(t.lagoon_tank);
            s6().first_tank = t.lagoon_tank;
            s6().preferences_seen = 1;
            tank->cell_count = 1000;
            tank->tank_water_cells = int32_t(percent * 10.0f + 0.5f);
        };
    };
    const AdvanceCase cases[] = {
        {"step 0 waits for the editor", 0, [](SixthTutorial&) {}, false},
        {"step 0 goes with the editor open", 0, [](SixthTutorial&) { terrain_editor.open(0, 1); }, true},
        {"step 1: all 484 cells in a tank", 1, [](SixthTutorial& t) { t.mark_tank(68, 104, 89, 125, t.lagoon_tank); },
         true},
        {"step 1: one cell short", 1,
         [](SixthTutorial& t) {
             t.mark_tank(68, 104, 89, 125, t.lagoon_tank);
             t.park->cell(89, 125)->set_tank_id(0);
         },
         false},
        {"step 2: one more sawfish", 2,
         [](SixthTutorial& t) { s6().sawfish_base = int16_t(t.sawfish_in(t.sawfish_tank) - 1); }, true},
        {"step 2: none yet", 2, [](SixthTutorial& t) { s6().sawfish_base = t.sawfish_in(t.sawfish_tank); }, false},
        {"step 3: the whole enlarged rectangle without Next", 3,
         [](SixthTutorial& t) { t.mark_tank(68, 104, 99, 135, t.lagoon_tank); }, true},
        {"step 3: grown a little waits for Next", 3,
         [](SixthTutorial& t) { t.mark_tank(68, 104, 90, 125, t.lagoon_tank); }, false},
        {"step 4: the tank is gone", 4, [](SixthTutorial&) {}, true},
        {"step 4: a tank cell is left", 4, [](SixthTutorial& t) { t.park->cell(99, 135)->set_tank_id(1); }, false},
        {"step 14: the tank still holds animals", 14, [](SixthTutorial& t) { s6().first_tank = t.lagoon_tank; }, false},
        {"step 14: a tank that is gone waits", 14, [](SixthTutorial&) { s6().first_tank = 0; }, false},
        {"step 15: one sea lion is not enough", 15, [](SixthTutorial&) { s6().sea_lion_base = -1; }, false},
        {"step 15: two sea lions", 15, [](SixthTutorial&) { s6().sea_lion_base = -2; }, true},
        {"step 16: filled 80.0 %", 16, fill(80.0f), true},
        {"step 16: filled 80.1 %", 16, fill(80.1f), false},
        {"step 16: before the preferences were shown", 16,
         [fill](SixthTutorial& t) {
             fill(50.0f)(t);
             s6().preferences_seen = 0;
         },
         false},
        {"step 19: a new filter anywhere", 19, [](SixthTutorial&) { s6().filter_base = -1; }, true},
        {"step 20: the big rectangle alone is not enough", 20,
         [](SixthTutorial& t) { t.mark_tank(148, 84, 195, 123, 99); }, false},
        {"step 22: the sawfish in the new tank", 22,
         [](SixthTutorial& t) {
             s6().third_tank = t.sawfish_tank;
             s6().sawfish_base = int16_t(t.sawfish_in(t.sawfish_tank) - 1);
         },
         true},
        {"step 22: a new tank that is gone waits", 22,
         [](SixthTutorial&) {
             s6().third_tank = 0;
             s6().sawfish_base = -5;
         },
         false},
        {"step 23: a sawfish that is gone waits", 23,
         [](SixthTutorial&) {
             s6().arrived = 1;
             s6().sawfish = 0;
         },
         false},
        {"step 24: the sawfish back home", 24,
         [](SixthTutorial& t) {
             s6().second_tank = t.sawfish_tank;
             s6().sawfish_base = int16_t(t.sawfish_in(t.sawfish_tank) - 1);
         },
         true},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial6_end();
        at(c.step);
        c.set_up(*this);
        tutorial6_process();
        EXPECT_EQ(step(), c.advances ? c.step + 1 : c.step);
        // Put back what the case changed of the park.
        for (int x = 60; x <= 200; ++x)
            for (int z = 60; z <= 140; ++z) // no tank of the park lies here
                park->cell(x, z)->set_tank_id(0);
        if (terrain_editor.is_open) terrain_editor.close();
    }
}

TEST_F(SixthTutorial, OnlyAClickPressesNext) {
    at(21);
    tutorial_panel.run_draw();
    test::press_key(TutorialPanel::enter_key);
    tutorial6_process();
    test::hold_key(0);
    tutorial6_process();
    EXPECT_EQ(step(), 21);
    click_next();
    EXPECT_EQ(step(), 22);
}

TEST_F(SixthTutorial, NextShowsAtStep3OnceTheTankGrows) {
    at(3);
    tutorial_panel.run_draw();
    tutorial6_draw_before();
    EXPECT_FALSE(tutorial_panel.next_button.visible);
    // The first tank reaches one column past the first rectangle.
    mark_tank(68, 104, 90, 125, lagoon_tank);
    tutorial6_process();
    EXPECT_EQ(s6().tank_extended, 1);
    tutorial_panel.run_draw();
    tutorial6_draw_before();
    EXPECT_TRUE(tutorial_panel.next_button.visible);
    click_next();
    EXPECT_EQ(step(), 4);
}

TEST_F(SixthTutorial, TheFirstStepsLockTheGroundAndSetTheSmallestTank) {
    int w = 0, d = 0;
    EXPECT_FALSE(park_view_side().tutorial_min_tank_extent(w, d));
    terrain_editor.open(0, 1);
    tutorial6_process();
    ASSERT_EQ(step(), 1);
    EXPECT_FALSE(park->corner(80, 110)->is_editable());
    ASSERT_TRUE(park_view_side().tutorial_min_tank_extent(w, d));
    EXPECT_EQ(w, 21);
    EXPECT_EQ(d, 21);
    // The park's tank test: a tank one cell narrower than the smallest is refused, the smallest accepted.
    const ItemInfo* glass = item_res.get_item_info(item_res.find_item_info("GLASS_C"));
    ASSERT_NE(glass, nullptr);
    EXPECT_FALSE(park->can_build_tank_rect(*glass, 68, 104, 88, 125, false, false));
    EXPECT_FALSE(park->can_build_tank_rect(*glass, 68, 104, 89, 124, false, false));
    EXPECT_TRUE(park->can_build_tank_rect(*glass, 68, 104, 89, 125, false, false));
    // After step 19 the big tank's smallest extents hold.
    at(19);
    s6().filter_base = -1;
    tutorial6_process();
    ASSERT_EQ(step(), 20);
    ASSERT_TRUE(park_view_side().tutorial_min_tank_extent(w, d));
    EXPECT_EQ(w, 47);
    EXPECT_EQ(d, 39);
    EXPECT_TRUE(park->corner(80, 110)->is_editable());
    EXPECT_FALSE(park->can_build_tank_rect(*glass, 148, 84, 194, 123, false, false));
    EXPECT_TRUE(park->can_build_tank_rect(*glass, 148, 84, 195, 123, false, false));
}

// The tank box and the enclosure answer the park's placement tests; the second and third tanks the view's.
TEST_F(SixthTutorial, TheParkReadsTheRememberedTanks) {
    at(20);
    s6().flags = 0;
    mark_tank(148, 84, 195, 123, lagoon_tank);
    tutorial6_process();
    EXPECT_EQ(s6().third_tank, lagoon_tank);
    const Tank& lagoon = *park->tanks.get(lagoon_tank);
    CellRect r{};
    ASSERT_TRUE(park_view_side().tutorial_target(1, r));
    EXPECT_EQ(r.x1, lagoon.x1);
    EXPECT_EQ(r.z2, lagoon.z2);
    EXPECT_FALSE(park_view_side().tutorial_target(2, r)); // no enclosure yet
    s6().second_tank = sawfish_tank;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    uint16_t tanks[2] = {};
    tutorial_step_marks(x1, z1, x2, z2, tanks); // what the view's table answers
    EXPECT_EQ(tanks[0], sawfish_tank);
    EXPECT_EQ(tanks[1], lagoon_tank);
    EXPECT_EQ(x2, lagoon.x2);
    EXPECT_EQ(z1, lagoon.z1);
}

// ---- The exhibits new animals must go in ----

// The park view's answers with the pointer held over a chosen cell.
class PointerOver : public ViewParkSide {
public:
    bool pointer_cell(int& x, int& z) override {
        x = cell_x, z = cell_z;
        return true;
    }
    int cell_x = 0, cell_z = 0;
};

TEST_F(SixthTutorial, AtTheAdoptionStepsAnAnimalGoesOnlyIntoTheKeptTank) {
    USawfish* fish = nullptr;
    Tank* own = park->tanks.get(sawfish_tank);
    for (int32_t i = 1; own && !fish && i <= own->lists[Tank::list_animals].count; ++i)
        fish = dynamic_cast<USawfish*>(own->animal(i));
    ASSERT_NE(fish, nullptr);
    PointerOver pointer;
    test::Installed<UnitPanelsSide> pointer_scope{pointer};
    // The sawfish put down again where it swims, the pointer over the cell given.
    auto placeable = [&](int x, int z) {
        pointer.cell_x = x, pointer.cell_z = z;
        return zoo_can_place_animal(*park, fish->subspecies(), 'A',
                                    CellRect::sized(fish->cell_x, fish->cell_z, fish->size, fish->size), false, fish,
                                    -1);
    };
    const int in_x = 177, in_z = 158, out_x = 116, out_z = 204; // the sawfish's tank, the lagoon
    ASSERT_EQ(park->cell(out_x, out_z)->tank_id(), lagoon_tank);
    const uint16_t gone = uint16_t(park->tanks.slot_count() + 1);
    const struct {
        int step;
        uint16_t Tutorial6State::*kept;
    } rows[] = {{2, &Tutorial6State::first_tank},
                {13, &Tutorial6State::first_tank},
                {15, &Tutorial6State::first_tank},
                {22, &Tutorial6State::third_tank},
                {24, &Tutorial6State::second_tank}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        s6() = Tutorial6State();
        s6().*r.kept = sawfish_tank;
        EXPECT_TRUE(placeable(in_x, in_z));
        EXPECT_FALSE(placeable(out_x, out_z));
        s6().*r.kept = lagoon_tank;
        EXPECT_FALSE(placeable(in_x, in_z));
        s6().*r.kept = gone; // a tank that is gone keeps nothing
        EXPECT_FALSE(placeable(in_x, in_z));
        EXPECT_FALSE(placeable(out_x, out_z));
    }
    // The other steps keep no tank: the lagoon kept at every field changes nothing.
    s6() = Tutorial6State();
    s6().first_tank = s6().second_tank = s6().third_tank = lagoon_tank;
    for (int other : {1, 3, 12, 14, 16, 21, 23, 25}) {
        SCOPED_TRACE(other);
        at(other);
        EXPECT_TRUE(placeable(in_x, in_z));
    }
}

// Step 17 keeps the sea lions' new enclosure, while it stands.
TEST_F(SixthTutorial, TheEnclosureStepKeepsTheNewCageWhileItStands) {
    Cage* pen = park->cages.create(park->zoo_id);
    ASSERT_NE(pen, nullptr);
    uint16_t pen_id = 0; // a cage's id is its slot
    for (int32_t id = 1; id <= park->cages.slot_count(); ++id)
        if (park->cages.get(id) == pen) pen_id = uint16_t(id);
    ASSERT_NE(pen_id, 0);
    s6().cage = pen_id;
    s6().first_tank = lagoon_tank;
    const struct {
        int step;
        int cage, tank;
    } rows[] = {{16, 0, 0}, {17, pen_id, 0}, {18, 0, 0}, {15, 0, lagoon_tank}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        int cage = -1, tank = -1;
        unit_panels_side().tutorial_exhibits(cage, tank);
        EXPECT_EQ(cage, r.cage);
        EXPECT_EQ(tank, r.tank);
    }
    at(17);
    park->cages.remove(pen_id);
    int cage = -1, tank = -1;
    unit_panels_side().tutorial_exhibits(cage, tank);
    EXPECT_EQ(cage, 0);
}

// ---- The specialist and the sawfish ----

TEST_F(SixthTutorial, TheCureGoesToTheLastMarineSpecialistKeptByItsId) {
    UStaff* first = hire_marine_specialist(140, 60);
    UStaff* last = hire_marine_specialist(141, 62);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    const uint16_t last_id = uint16_t(last->id);
    at(22);
    s6().third_tank = sawfish_tank;
    s6().sawfish_base = int16_t(sawfish_in(sawfish_tank) - 1);
    tutorial6_process();
    ASSERT_EQ(step(), 23);
    EXPECT_EQ(s6().specialist, last_id);
    EXPECT_EQ(game_app.running, 1);
    // The staff list changes under it: the first hire leaves, the positions move up.
    zoo_remove_unit(*park, *first, false, false);
    ASSERT_NE(unit_array.get(last_id), nullptr);
    tutorial6_process();
    Camera c;
    zoo_view.view->get_camera(c);
    const Unit* u = dynamic_cast<const Unit*>(unit_array.get(last_id));
    ASSERT_NE(u, nullptr);
    const int cx = int((u->x - 16.0f * u->size) / 32.0f), cz = int((u->z - 16.0f * u->size) / 32.0f);
    EXPECT_FLOAT_EQ(c.centre.x, float(cx * 32));
    EXPECT_FLOAT_EQ(c.centre.y, float(cz * 32));
    EXPECT_EQ(s6().arrived, 0); // far from the new tank
    // Gone altogether: the step waits and the camera stays.
    zoo_remove_unit(*park, *last, false, false);
    tutorial6_process();
    EXPECT_EQ(step(), 23);
    EXPECT_EQ(s6().arrived, 0);
}

// ---- The input filter ----

struct FilterCase {
    const char* name;
    int step;
    const char* bar_key; // the bottom bar's button under the mouse
    bool passes;
};

TEST_F(SixthTutorial, EachStepLetsThroughOnlyItsControls) {
    bot_menu_bar.run_draw();
    const FilterCase cases[] = {
        {"step 0: the animal button", 0, "AniPanel", true},
        {"step 0: not the staff button", 0, "BStaff", false},
        {"step 11: the staff button", 11, "BStaff", true},
        {"step 11: not the animal button", 11, "AniPanel", false},
        {"step 21 lets nothing through", 21, "AniPanel", false},
        {"step 21 keeps the options button", 21, "Opmenu", true},
        {"step 24 lets everything through", 24, "BStaff", true},
        {"step 25 lets nothing through", 25, "BStaff", false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.step);
        mouse_on(bar(c.bar_key));
        EXPECT_EQ(passes(), c.passes);
    }
}

struct PanelFilterCase {
    const char* name;
    int step;
    std::function<void()> set_up; // the panels as the player left them
    // The control under the mouse; null: the open park at (700, 300), off the box and the panels.
    std::function<const Button&()> over;
    bool passes;
};

TEST_F(SixthTutorial, WithItsPanelsOpenAStepLetsThroughItsTargetsOnly) {
    auto editor_on = [](int tab) {
        return [tab] {
            terrain_editor.open(0, 0);
            terrain_editor.select_tab(tab);
            terrain_editor.run_draw();
        };
    };
    auto adoption_on = [](int list_tab) {
        return [list_tab] {
            adopt_animal_panel.open(false);
            adopt_animal_panel.list.tab = uint8_t(list_tab);
            adopt_animal_panel.run_draw();
        };
    };
    auto staff_on = [](int tab) {
        return [tab] {
            staff_panel.tab = uint8_t(tab);
            staff_panel.open();
            staff_panel.run_draw();
        };
    };
    auto fence_tab = []() -> const Button& { return terrain_editor.tabs[2]; };
    auto animal_button = []() -> const Button& { return bar("AniPanel"); };
    const PanelFilterCase cases[] = {
        {"step 1, fences up: the fence tab", 1, editor_on(0), fence_tab, true},
        {"step 1, fences up: not the bar", 1, editor_on(0), animal_button, false},
        {"step 1, fences up: the park", 1, editor_on(0), nullptr, true},
        {"step 1, fences down: not the park outside wall building", 1, editor_on(2), nullptr, false},
        {"step 3, fences up: only the fence tab", 3, editor_on(0), nullptr, false},
        {"step 2, second list tab: its first tab", 2, adoption_on(1),
         []() -> const Button& { return adopt_animal_panel.list.tab_buttons[0]; }, true},
        {"step 2, second list tab: not the exhibit tab", 2, adoption_on(1),
         []() -> const Button& { return adopt_animal_panel.side.buttons[SideButtons::exhibit_face]; }, false},
        {"step 0, adoption open: the exhibit tab", 0, adoption_on(0),
         []() -> const Button& { return adopt_animal_panel.side.buttons[SideButtons::exhibit_face]; }, true},
        {"step 0, adoption open: no longer the animal button", 0, adoption_on(0), animal_button, false},
        {"step 11, list page: the hire tab", 11, staff_on(StaffPanel::list_tab),
         []() -> const Button& { return staff_panel.hire_tab_button; }, true},
        {"step 11, list page: not the staff button", 11, staff_on(StaffPanel::list_tab),
         []() -> const Button& { return bar("BStaff"); }, false},
    };
    bot_menu_bar.run_draw();
    for (const PanelFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (Panel* p : std::initializer_list<Panel*>{&terrain_editor, &adopt_animal_panel, &staff_panel})
            if (p->is_open) p->close();
        zoo_view.set_mode(0, 1);
        at(c.step);
        c.set_up();
        bot_menu_bar.run_draw();
        if (c.over) mouse_on(c.over());
        else mouse_at(700, 300);
        EXPECT_EQ(passes(), c.passes);
    }
}

// ---- Played through ----

// A player goes through the tutorial with the game's step file and park. The panels are opened as their
// controls open them, each control first checked to pass the step's filter; the work in the park (tanks,
// animals, items, staff) is done by the park's own calls, each step's tick then seeing it.
class SixthTutorialPlayed : public SixthTutorial {
public:
    static int16_t info(const char* name) { return int16_t(item_res.find_item_info(name)); }
    // The control passes the running step's filter.
    static ::testing::AssertionResult lets_through(const Button& b) {
        mouse_on(b);
        if (passes()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "blocked at step " << step();
    }
    Unit* adopt(uint16_t subspecies, int x, int z) {
        return zoo_add_animal(*park, x, z, subspecies, nullptr, false, 0);
    }
    void build_tank(int x1, int z1, int x2, int z2, bool extend) {
        park->build_tank(uint16_t(info("GLASS_C")), 0, x1, z1, x2, z2, extend);
    }
    void tick() {
        tutorial_panel.run_draw();
        tutorial6_process();
    }
};

TEST_F(SixthTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    ASSERT_EQ(tutorial_state.step_count, 26);
    bot_menu_bar.run_draw();
    tutorial_panel.run_draw();
    auto at_step = [](int k) { return step() == k; };

    // 0: the animal button, then the exhibit tab.
    EXPECT_TRUE(lets_through(bar("AniPanel")));
    adopt_animal_panel.open(false);
    adopt_animal_panel.run_draw();
    EXPECT_TRUE(lets_through(adopt_animal_panel.side.buttons[SideButtons::exhibit_face]));
    adopt_animal_panel.close();
    terrain_editor.open(0, 0);
    tick();
    ASSERT_TRUE(at_step(1));
    EXPECT_FALSE(park->corner(70, 110)->is_editable());

    // 1: the fence tab, then a tank over the red ground.
    terrain_editor.run_draw();
    EXPECT_TRUE(lets_through(terrain_editor.tabs[2]));
    terrain_editor.select_tab(2);
    build_tank(68, 104, 89, 125, false);
    tick();
    ASSERT_TRUE(at_step(2));
    const uint16_t first = park->cell(89, 125)->tank_id();
    EXPECT_EQ(s6().first_tank, first);

    // 2: a sawfish into it.
    terrain_editor.close();
    ASSERT_NE(adopt(54, 78, 114), nullptr);
    tick();
    ASSERT_TRUE(at_step(3));

    // 3: the tank enlarged over the whole rectangle.
    build_tank(68, 104, 99, 135, false); // over the first tank: it grows
    tick();
    ASSERT_TRUE(at_step(4));

    // 4: the tank deleted (its cells leave it).
    for (int x = 68; x <= 99; ++x)
        for (int z = 104; z <= 135; ++z) park->cell(x, z)->set_tank_id(0);
    terrain_editor.open(0, 0);
    tick();
    ASSERT_TRUE(at_step(5));
    EXPECT_FALSE(terrain_editor.is_open);

    // 5: the dolphin's preferences.
    Tank* lagoon = park->tanks.get(lagoon_tank);
    ASSERT_NE(lagoon, nullptr);
    UAnimal* dolphin = lagoon->animal(1);
    ASSERT_NE(dolphin, nullptr);
    animal_panel.show_animal(int16_t(dolphin->id), 0, AnimalPanel::preferences_tab, nullptr);
    tick();
    ASSERT_TRUE(at_step(6));
    EXPECT_EQ(s6().first_tank, lagoon_tank);
    EXPECT_TRUE(park->corner(70, 110)->is_editable());

    // 6: two underwater rocks in the dolphin's tank.
    ASSERT_GT(info("SEA_ROCK"), 0);
    park->add_item(info("SEA_ROCK"), 0, 112, 200, false, false);
    tick();
    EXPECT_TRUE(at_step(6));
    park->add_item(info("SEA_ROCK"), 0, 114, 200, false, false);
    tick();
    ASSERT_TRUE(at_step(7));

    // 7 and 8: the flora and the rock categories.
    animal_panel.close();
    animal_enrichment_panel.open_category(uint16_t(info("SEA_GRASS")));
    animal_enrichment_panel.run_draw();
    EXPECT_EQ(animal_enrichment_panel.tab, AnimalEnrichmentPanel::flora_tab);
    click_next();
    ASSERT_TRUE(at_step(8));
    animal_enrichment_panel.run_draw();
    EXPECT_TRUE(lets_through(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::rock_tab]));
    animal_enrichment_panel.open_category(uint16_t(info("REEF_PIECE"))); // as the tab opens it
    tick();
    ASSERT_TRUE(at_step(9));

    // 9: the reef pieces are in the rock category.
    animal_enrichment_panel.run_draw();
    const int reef = animal_enrichment_panel.strip.find_last(info("REEF_PIECE"));
    ASSERT_GT(reef, 0);
    EXPECT_TRUE(lets_through(animal_enrichment_panel.strip.entry(reef)));
    click_next();
    ASSERT_TRUE(at_step(10));

    // 10: a filter from the humid category into the dolphin's tank.
    animal_enrichment_panel.run_draw();
    EXPECT_TRUE(lets_through(animal_enrichment_panel.tabs[AnimalEnrichmentPanel::enhancement_tab]));
    animal_enrichment_panel.open_category(uint16_t(info("TANK_FILTER")));
    animal_enrichment_panel.run_draw();
    const int filter = animal_enrichment_panel.strip.find_last(info("TANK_FILTER"));
    ASSERT_GT(filter, 0);
    EXPECT_TRUE(lets_through(animal_enrichment_panel.strip.entry(filter)));
    park->add_item(info("TANK_FILTER"), 0, 118, 206, false, false);
    tick();
    ASSERT_TRUE(at_step(11));
    EXPECT_FALSE(animal_enrichment_panel.is_open);

    // 11: a marine specialist hired.
    EXPECT_TRUE(lets_through(bar("BStaff")));
    ASSERT_NE(hire_marine_specialist(140, 196), nullptr);
    tick();
    ASSERT_TRUE(at_step(12));

    // 12: a stair on the dolphin's tank.
    park->add_item(info("TANK_STAIR"), 2, lagoon->x2, 204, false, false);
    tick();
    ASSERT_TRUE(at_step(13));

    // 13: an orca.
    ASSERT_NE(adopt(25, 120, 208), nullptr);
    tick();
    ASSERT_TRUE(at_step(14));

    // 14: the tank emptied.
    for (int32_t k = lagoon->lists[Tank::list_animals].count; k >= 1; --k)
        if (UAnimal* a = lagoon->animal(k)) zoo_remove_unit(*park, *a, false, false);
    tick();
    ASSERT_TRUE(at_step(15));

    // 15: two sea lions.
    ASSERT_NE(adopt(56, 112, 204), nullptr);
    tick();
    EXPECT_TRUE(at_step(15));
    Unit* sea_lion = adopt(56, 120, 204);
    ASSERT_NE(sea_lion, nullptr);
    tick();
    ASSERT_TRUE(at_step(16));
    EXPECT_TRUE(park->corner(lagoon->x1, lagoon->z1)->is_editable());
    EXPECT_FALSE(park->corner(70, 110)->is_editable());

    // 16: the sea lion's preferences, then Next (the tank is still all water).
    animal_panel.show_animal(int16_t(sea_lion->id), 0, AnimalPanel::preferences_tab, nullptr);
    tick();
    EXPECT_EQ(s6().preferences_seen, 1);
    ASSERT_TRUE(at_step(16));
    click_next();
    ASSERT_TRUE(at_step(17));
    animal_panel.close();
    EXPECT_TRUE(park->corner(68, 80)->is_editable());  // the enclosure's border
    EXPECT_FALSE(park->corner(80, 80)->is_editable()); // inside it
    EXPECT_FALSE(park->corner(120, 80)->is_editable());

    // 17: a fenced enclosure (its cells become a cage), then a sea lion in it.
    Cage* cage = park->cages.create(park->zoo_id);
    ASSERT_NE(cage, nullptr);
    cage->x1 = 69, cage->z1 = 65, cage->x2 = 98, cage->z2 = 98;
    for (int x = 69; x <= 98; ++x)
        for (int z = 65; z <= 98; ++z) park->cell(x, z)->set_cage_id(cage->id);
    tick();
    EXPECT_EQ(s6().flags & tutorial6_new_cage, tutorial6_new_cage);
    ASSERT_NE(adopt(56, 80, 80), nullptr);
    tick();
    ASSERT_TRUE(at_step(18));

    // 18: a pond dug: level salt water, then Next.
    tick();
    EXPECT_FALSE(s6().flags & tutorial6_level_water);
    park->cell(80, 80)->set_water_kind(2);
    tick();
    EXPECT_TRUE(s6().flags & tutorial6_level_water);
    click_next();
    ASSERT_TRUE(at_step(19));
    CellRect enclosure{};
    ASSERT_TRUE(park_view_side().tutorial_target(2, enclosure));
    EXPECT_EQ(enclosure.x1, 69);
    EXPECT_EQ(enclosure.z2, 98);

    // 19: Next without a filter.
    click_next();
    ASSERT_TRUE(at_step(20));

    // 20: the big tank, then a stair on its wall.
    build_tank(148, 84, 195, 123, false);
    tick();
    ASSERT_TRUE(at_step(20));
    const uint16_t third = park->cell(195, 123)->tank_id();
    EXPECT_EQ(s6().third_tank, third);
    park->add_item(info("TANK_STAIR"), 6, 148, 100, false, false);
    tick();
    ASSERT_TRUE(at_step(21));
    EXPECT_EQ(s6().second_tank, sawfish_tank);
    ASSERT_NE(s6().sawfish, 0);

    // 21: Next; 22: a sawfish into the big tank sends the specialist.
    click_next();
    ASSERT_TRUE(at_step(22));
    ASSERT_NE(adopt(54, 170, 100), nullptr);
    tick();
    ASSERT_TRUE(at_step(23));
    EXPECT_EQ(game_app.running, 1);
    Unit* specialist = dynamic_cast<Unit*>(unit_array.get(s6().specialist));
    ASSERT_NE(specialist, nullptr);

    // 23: the specialist reaches the big tank, then the sawfish is well.
    UAnimal* sick = dynamic_cast<UAnimal*>(unit_array.get(s6().sawfish));
    ASSERT_NE(sick, nullptr);
    sick->block.health = 4;
    specialist->set_cell_position(170, 100);
    tick();
    EXPECT_EQ(s6().arrived, 1);
    tick();
    ASSERT_TRUE(at_step(23));
    sick->block.health = 2;
    tick();
    ASSERT_TRUE(at_step(24));
    EXPECT_EQ(game_app.running, 0);

    // 24: a sawfish back in its home tank.
    ASSERT_NE(adopt(54, 178, 160), nullptr);
    tick();
    ASSERT_TRUE(at_step(25));
    EXPECT_EQ(tutorial_state.finished, 1);

    // The complete button ends the tutorial and frees the ground.
    tutorial_panel.run_draw();
    const Button& done = tutorial_panel.complete_button;
    const int x = (done.x1 + done.x2) / 2, y = (done.y1 + done.y2) / 2;
    test::press_left(x, y);
    tutorial_panel.run_detect(0);
    test::release_left(x, y);
    tutorial_panel.run_detect(0);
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_TRUE(park->corner(120, 80)->is_editable());
    int w = 0, d = 0;
    EXPECT_FALSE(park_view_side().tutorial_min_tank_extent(w, d)) << "the remembered state was cleared";
}

} // namespace
