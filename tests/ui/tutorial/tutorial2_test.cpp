// The second tutorial on its own park, started as the game starts it: the park laid for the lessons, what
// ends each step and what it leaves behind, which controls each step lets through, where its arrows point,
// the terrain it lets the player change, the cage it keeps for new animals, and a player going through it.
#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/display_preset.h"
#include "game/shell/game.h"
#include "render3d/camera_move.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial2_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "units/zoo_units.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/items/fence.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"
#include "world/unit_panels_side.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Editor = TerrainEditorPanel;
constexpr uint16_t giraffe = 14, elephant = 12;
constexpr int fence_tab = 2, terrain_tab = 0, save_tab = 3;

class SecondTutorial : public test::UiGame {
protected:
    // The second tutorial's first scenario, as the scenario list starts it: its park, then the tutorial.
    void start_park() override {
        GameRequest request;
        request.mode = 1;
        request.level = 2;
        request.variant = 1;
        game.start_game(request);
    }
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        test::install_running_tutorial_panels();
        use_display_preset(0);
        ASSERT_NE(zoo_view.view, nullptr);
        ASSERT_EQ(zoo_view.current_zoo(), zoo);
        ASSERT_TRUE(tutorial_panel.is_open);
        ASSERT_EQ(tutorial_state.tutorial_number, 2);
        tutorial_panel.run_draw();
        bot_menu_bar.run_draw();
    }
    void TearDown() override {
        for (Panel* p : {static_cast<Panel*>(&save_load_exhibit_panel), static_cast<Panel*>(&input_box)})
            if (p->is_open) p->close();
        if (terrain_editor.is_open) terrain_editor.close();
        if (adopt_animal_panel.is_open) adopt_animal_panel.close();
        adopt_animal_panel.list.first_row = 1; // the steps scroll the candidates to the giraffe
        if (animal_panel.is_open) animal_panel.close();
        if (popup_box.is_open) popup_box.close();
        if (tutorial_panel.is_open) tutorial_panel.close();
        tutorial_script_ended();
        tutorial_state.init();
        tutorial_panel.script = TutorialScriptBlock();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        game.scenario_level = 0;
        UiGame::TearDown();
    }

    static void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = step == tutorial_state.step_count - 1;
        tutorial_panel.run_draw();
    }
    static int step() { return tutorial_state.get_step(); }
    static void mouse_over(const Button& b) {
        test::hold_mouse(BUTTON_LEFT, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, false);
    }
    static bool passes() { return tutorial2_detect() == 0; }
    static Tutorial2Memory& memory() { return tutorial2_memory(); }

    static void open_editor(int tab) {
        // As the panel header's editor button opens it: on the tab last shown, no tool chosen.
        if (!terrain_editor.is_open) terrain_editor.open(0, 0);
        terrain_editor.select_tab(tab);
        terrain_editor.run_draw();
    }
    static Button& tool(Editor::ButtonId id) { return terrain_editor.buttons[id]; }
    static Button* bar_animal_button() {
        for (Button& b : bot_menu_bar.buttons)
            if (std::string(b.help_key) == "AniPanel") return &b;
        return nullptr;
    }

    // The arrows' rectangle, or all -1 when they point at nothing.
    static CellRect arrows() {
        int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        if (!tutorial2_arrow_target(x1, y1, x2, y2)) return {-1, -1, -1, -1};
        return {x1, y1, x2, y2};
    }
    static CellRect rect_of(const Button& b) { return {b.x1, b.y1, b.x2, b.y2}; }

    int cages() const {
        int n = 0;
        for (int32_t id = 1; id <= zoo->cages.slot_count(); ++id)
            if (zoo->cages.get(id)) ++n;
        return n;
    }
    uint16_t cage_at(int x, int z) const { return zoo->cell(x, z)->cage_id(); }
    bool editable(int x, int z) const { return zoo->corner(x, z)->is_editable(); }
    // The player's fence along a row, from post to post.
    void fence_row(int x1, int x2, int z) {
        ItemEditUndo undo(zoo->zoo_id);
        ParkEditor(*zoo).build_fence(int16_t(item_res.find_item_info("WOOD_P")), 0, x1, z, x2, z, 0, 0, &undo, true);
    }
    // The ground raised along a row of corners, as the raise tool leaves it: the cells beside it too steep.
    void raise_corners(int x1, int x2, int z, float height) {
        for (int x = x1; x <= x2; ++x) zoo->corner(x, z)->height = height;
        const CellRect area{x1 - 1, z - 1, x2, z};
        zoo->recal_is_animal_passable(area);
        zoo->recal_is_human_passable(area);
        zoo->recal_all_cages();
    }
    Item* door(int x, int z, uint8_t orientation) {
        ItemEditUndo undo(zoo->zoo_id);
        return ParkEditor(*zoo).place_fence_door(int16_t(item_res.find_item_info("WOOD_D")), 0, orientation, x, z,
                                                 &undo, true);
    }
    UAnimal* adopt(uint16_t subspecies, char gender, int x, int z) {
        auto* a = static_cast<UAnimal*>(zoo_add_animal(*zoo, x, z, subspecies, nullptr, false, -1));
        if (a) a->block.gender = uint8_t(gender);
        return a;
    }
};

// ---- The park ----

TEST_F(SecondTutorial, TheParkIsLaidForTheLessons) {
    EXPECT_EQ(tutorial_state.step_count, 16);
    EXPECT_EQ(zoo->width, 160);
    EXPECT_EQ(zoo->depth, 160);
    EXPECT_EQ(zoo->list(list_fence_doors).count, 0);
    // Both enclosures are open, so neither is a cage yet.
    EXPECT_EQ(cage_at(75, 130), 0);
    EXPECT_EQ(cage_at(135, 126), 0);
    EXPECT_EQ(cage_at(132, 132), 0);
    // The bump by the yard's east fence: too steep for people, not for animals.
    for (int z = 132; z <= 135; ++z) {
        SCOPED_TRACE(z);
        EXPECT_FALSE(zoo->cell(145, z)->human_passable());
        EXPECT_TRUE(zoo->cell(145, z)->has_flag(cell_animal_passable));
    }
    // The paddock's gap closed along its row makes a new cage of the paddock.
    const int before = cages();
    fence_row(73, 80, 143);
    EXPECT_EQ(cages(), before + 1);
    EXPECT_NE(cage_at(75, 130), 0);
    EXPECT_EQ(cage_at(135, 126), 0);
}

// ---- What ends each step ----

struct AdvanceRow {
    const char* name;
    int step;
    std::function<void()> make;
    int expected; // the step after a tick
};

TEST_F(SecondTutorial, EachStepEndsOnlyWhenItsTaskIsDone) {
    const AdvanceRow rows[] = {
        {"editor closed", 0, [] {}, 0},
        {"editor on the terrain tab", 0, [] { open_editor(terrain_tab); }, 0},
        {"editor on the fence tab", 0, [] { open_editor(fence_tab); }, 1},
        {"no new cage", 1, [] {}, 1},
        {"a fence that closes nothing", 1, [this] { fence_row(100, 110, 150); }, 1},
        {"the gap closed", 1, [this] { fence_row(73, 80, 143); }, 2},
        {"no door yet", 2, [] {}, 2},
        {"a door in the open yard's fence", 2, [this] { door(120, 118, 0); }, 2},
        {"a door in the paddock", 2, [this] { door(65, 108, 0); }, 3},
        {"grid off", 4, [] { open_editor(terrain_tab); }, 4},
        {"animal grid chosen", 4,
         [] {
             open_editor(terrain_tab);
             tool(Editor::grid_a).pressed = 1;
         },
         5},
        {"raise chosen with the editor closed", 5, [] { zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1); }, 5},
        {"raising", 5,
         [] {
             open_editor(terrain_tab);
             terrain_editor.select_tool(Editor::raise_tool);
         },
         6},
        {"yard still open", 7, [] {}, 7},
        {"yard closed by a bank", 7, [this] { raise_corners(128, 136, 147, 96.0f); }, 8},
        {"no door by the yard", 8, [] {}, 8},
        {"the rough cells", 10, [] {}, 10},
        {"three of the four cells smooth", 10,
         [this] {
             for (int z = 132; z <= 134; ++z) zoo->cell(145, z)->set_human_passable(true);
         },
         10},
        {"all four cells smooth", 10,
         [this] {
             for (int z = 132; z <= 135; ++z) zoo->cell(145, z)->set_human_passable(true);
         },
         11},
        {"no exhibit saved", 11, [] {}, 11},
        {"an exhibit saved", 11, [] { add_tutorial_progress(0x80); }, 12},
    };
    for (const AdvanceRow& r : rows) {
        SCOPED_TRACE(r.name);
        memory() = Tutorial2Memory();
        // The counts the step before took: cages before the fence step, doors before the door steps.
        memory().count_a = int16_t(r.step == 1 ? cages() : zoo->list(list_fence_doors).count);
        memory().cage = cage_at(75, 130);
        at(r.step);
        r.make();
        tutorial2_process();
        EXPECT_EQ(step(), r.expected);
        if (terrain_editor.is_open) terrain_editor.close();
        for (Button& b : terrain_editor.buttons) b.pressed = 0;
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    }
}

TEST_F(SecondTutorial, AdoptionStepsCountFromTheirBaselines) {
    struct Row {
        int step;
        uint16_t subspecies;
        const char* adopted; // genders added in turn
        bool ends;
    } rows[] = {
        {3, giraffe, "", false},    {3, giraffe, "MM", false},  {3, giraffe, "MF", false},  {3, giraffe, "FFM", true},
        {12, elephant, "M", false}, {12, elephant, "F", false}, {12, elephant, "MF", true},
    };
    int x = 64;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.step << " " << r.adopted);
        // A pair already in the park: the counts start from them.
        int males = 0, females = 0;
        for (int k = 1; k <= AdoptListPage::zoo_animal_count(); ++k)
            if (const UAnimal* a = AdoptListPage::animal_at(k);
                a && a->unit_class() == species_class(species_res.get_subspecies(r.subspecies)->species))
                (a->get_gender() == 'M' ? males : females)++;
        memory().count_a = int16_t(males);
        memory().count_b = int16_t(females);
        at(r.step);
        for (const char* g = r.adopted; *g; ++g) ASSERT_NE(adopt(r.subspecies, *g, x++, 120), nullptr);
        tutorial2_process();
        EXPECT_EQ(step(), r.ends ? r.step + 1 : r.step);
    }
}

TEST_F(SecondTutorial, StepEndsWriteWhatTheNextStepReads) {
    // Step 1 keeps the paddock and the door count.
    at(1);
    memory().count_a = int16_t(cages());
    fence_row(73, 80, 143);
    tutorial2_process();
    ASSERT_EQ(step(), 2);
    EXPECT_EQ(memory().cage, cage_at(75, 130));
    EXPECT_NE(memory().cage, 0);
    EXPECT_EQ(memory().count_a, 0);
    // Step 2 counts the giraffes for step 3.
    ASSERT_NE(adopt(giraffe, 'M', 70, 120), nullptr);
    ASSERT_NE(door(65, 108, 0), nullptr);
    tutorial2_process();
    ASSERT_EQ(step(), 3);
    EXPECT_EQ(memory().count_a, 1);
    EXPECT_EQ(memory().count_b, 0);
    // Step 7 keeps the yard and the door count for step 8, step 11 the yard and the elephants for step 12.
    at(7);
    raise_corners(128, 136, 147, 96.0f);
    tutorial2_process();
    ASSERT_EQ(step(), 8);
    EXPECT_EQ(memory().cage, cage_at(135, 126));
    EXPECT_EQ(memory().count_a, 1);
    at(11);
    add_tutorial_progress(0x80);
    tutorial2_process();
    ASSERT_EQ(step(), 12);
    EXPECT_EQ(memory().cage, cage_at(132, 132));
    EXPECT_EQ(memory().cage, cage_at(135, 126));
}

TEST_F(SecondTutorial, ARememberedCageThatIsGoneMakesTheDoorStepWait) {
    at(2);
    memory().cage = 0;
    memory().count_a = 0;
    fence_row(73, 80, 143);
    ASSERT_NE(door(65, 108, 0), nullptr);
    tutorial2_process();
    EXPECT_EQ(step(), 2);
    // A count past the list reads nothing.
    memory().cage = cage_at(75, 130);
    memory().count_a = 5;
    tutorial2_process();
    EXPECT_EQ(step(), 2);
    memory().count_a = 0;
    tutorial2_process();
    EXPECT_EQ(step(), 3);
}

// ---- The terrain each step lets the player change ----

TEST_F(SecondTutorial, TheCornersAreLockedAndUnlockedLessonByLesson) {
    // Step 0 locks everything every tick, before the editor is even open.
    at(0);
    zoo->corner(10, 10)->flags |= ZooCorner::editable;
    tutorial2_process();
    EXPECT_FALSE(editable(10, 10));
    EXPECT_FALSE(editable(130, 144));
    // Once the fence tab shows, the park is free again and the camera glides to the paddock.
    open_editor(fence_tab);
    tutorial2_process();
    ASSERT_EQ(step(), 1);
    EXPECT_TRUE(editable(10, 10));
    EXPECT_TRUE(editable(130, 144));
    // Raising chosen at step 5: only the bank's corners stay editable.
    at(5);
    terrain_editor.select_tool(Editor::raise_tool);
    tutorial2_process();
    ASSERT_EQ(step(), 6);
    struct Corner {
        int x, z;
        bool editable;
    } corners[] = {{116, 141, true},  {143, 147, true},  {130, 144, true},  {115, 141, false},
                   {116, 140, false}, {144, 147, false}, {143, 148, false}, {10, 10, false}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        EXPECT_EQ(editable(c.x, c.z), c.editable);
    }
}

TEST_F(SecondTutorial, TheCameraGlidesToEachLessonAsItsStepEnds) {
    ASSERT_NE(zoo_view.camera_move, nullptr);
    struct Row {
        int step;
        std::function<void()> finish;
        float x, z;
        bool turned; // the yard's view from its own side
    } rows[] = {
        {0, [] { open_editor(fence_tab); }, 2464.0f, 4576.0f, false},
        {5,
         [] {
             open_editor(terrain_tab);
             terrain_editor.select_tool(Editor::raise_tool);
         },
         4096.0f, 4672.0f, false},
        {7, [this] { raise_corners(128, 136, 147, 96.0f); }, 4672.0f, 4288.0f, true},
        {12,
         [this] {
             memory().count_a = memory().count_b = 0;
             adopt(elephant, 'M', 130, 128);
             adopt(elephant, 'F', 132, 130);
         },
         4096.0f, 2272.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        r.finish();
        tutorial2_process();
        ASSERT_EQ(step(), r.step + 1);
        const Camera& to = zoo_view.camera_move->target;
        EXPECT_FLOAT_EQ(to.centre.x, r.x);
        EXPECT_FLOAT_EQ(to.centre.y, r.z);
        EXPECT_FLOAT_EQ(to.distance, 2000.0f);
        if (r.turned) {
            EXPECT_FLOAT_EQ(to.yaw, 0.65f);
        }
        if (terrain_editor.is_open) terrain_editor.close();
    }
}

// ---- What each step lets through and where its arrows point ----

TEST_F(SecondTutorial, OnlyTheWayToTheStepsControlGetsThrough) {
    struct Row {
        const char* name;
        int step;
        std::function<const Button*()> setup; // the control under the mouse
        bool passes;
    } rows[] = {
        {"0: the bar's animal button", 0, [] { return bar_animal_button(); }, true},
        {"0: the bar's staff button", 0, [] { return &bot_menu_bar.buttons[BotMenuBar::staff_button]; }, false},
        {"0: the fence tab", 0,
         [] {
             open_editor(terrain_tab);
             return &terrain_editor.tabs[fence_tab];
         },
         true},
        {"0: the save tab", 0,
         [] {
             open_editor(terrain_tab);
             return &terrain_editor.tabs[save_tab];
         },
         false},
        {"2: the door button", 2,
         [] {
             open_editor(fence_tab);
             return &tool(Editor::gate_button);
         },
         true},
        {"2: the fence tab's delete button", 2,
         [] {
             open_editor(fence_tab);
             return &tool(Editor::removal_button);
         },
         false},
        {"5: the raise tool", 5,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::raise_tool);
         },
         true},
        {"5: the lower tool", 5,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::lower_tool);
         },
         false},
        {"7: the level tool", 7,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::snap_tool);
         },
         true},
        {"7: the raise tool", 7,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::raise_tool);
         },
         false},
        {"10: the smooth tool", 10,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::smooth_tool);
         },
         true},
        {"11: the save tab", 11,
         [] {
             open_editor(terrain_tab);
             return &terrain_editor.tabs[save_tab];
         },
         true},
        {"11: the load tab", 11,
         [] {
             open_editor(terrain_tab);
             return &terrain_editor.tabs[4];
         },
         false},
        {"14: the fresh water tool", 14,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::fresh_tool);
         },
         true},
        {"14: the salt water tool", 14,
         [] {
             open_editor(terrain_tab);
             return &tool(Editor::salt_tool);
         },
         false},
        {"15: anything", 15, [] { return &bot_menu_bar.buttons[BotMenuBar::staff_button]; }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        at(r.step);
        const Button* over = r.setup();
        ASSERT_NE(over, nullptr);
        mouse_over(*over);
        EXPECT_EQ(passes(), r.passes);
        if (terrain_editor.is_open) terrain_editor.close();
        for (Button& b : terrain_editor.buttons) b.pressed = 0;
    }
}

TEST_F(SecondTutorial, ThePlaceModesLetThePlayerWorkInThePark) {
    struct Row {
        int step;
        int tab;
        int8_t mode;
        bool passes; // over the park
    } rows[] = {
        {1, fence_tab, ZOOVIEW_MODE_DEFAULT, false},           {1, fence_tab, ZOOVIEW_MODE_FENCE, true},
        {2, fence_tab, ZOOVIEW_MODE_DEFAULT, false},           {2, fence_tab, ZOOVIEW_MODE_PLACE_ITEM, true},
        {6, terrain_tab, ZOOVIEW_MODE_DEFAULT, false},         {6, terrain_tab, ZOOVIEW_MODE_TERRAIN_HEIGHT, true},
        {7, terrain_tab, ZOOVIEW_MODE_FLATTEN, true},          {6, terrain_tab, ZOOVIEW_MODE_FLATTEN, false},
        {10, terrain_tab, ZOOVIEW_MODE_TERRAIN_SMOOTH, true},  {13, terrain_tab, ZOOVIEW_MODE_TERRAIN_SMOOTH, true},
        {14, terrain_tab, ZOOVIEW_MODE_TERRAIN_SMOOTH, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << " mode " << int(r.mode));
        at(r.step);
        open_editor(r.tab);
        zoo_view.mode = r.mode;
        test::hold_mouse(BUTTON_LEFT, 400, 200, false);
        EXPECT_EQ(passes(), r.passes);
        zoo_view.mode = ZOOVIEW_MODE_DEFAULT;
        terrain_editor.close();
    }
}

TEST_F(SecondTutorial, TheArrowsFollowThePath) {
    // Closed editor, no animal panel: the bar's animal button.
    at(0);
    ASSERT_NE(bar_animal_button(), nullptr);
    EXPECT_EQ(arrows(), rect_of(*bar_animal_button()));
    // An animal panel open: its header's editor button.
    adopt_animal_panel.open(false);
    adopt_animal_panel.run_draw();
    EXPECT_EQ(arrows(), rect_of(adopt_animal_panel.side.buttons[SideButtons::exhibit_face]));
    adopt_animal_panel.close();
    // In the editor: the tab the step teaches, then its tool.
    struct Row {
        int step;
        int tab;
        std::function<const Button*()> target;
    } rows[] = {
        {0, terrain_tab, [] { return &terrain_editor.tabs[fence_tab]; }},
        {2, terrain_tab, [] { return &terrain_editor.tabs[fence_tab]; }},
        {2, fence_tab, [] { return &tool(Editor::gate_button); }},
        {5, fence_tab, [] { return &terrain_editor.tabs[terrain_tab]; }},
        {5, terrain_tab, [] { return &tool(Editor::raise_tool); }},
        {7, terrain_tab, [] { return &tool(Editor::snap_tool); }},
        {8, terrain_tab, [] { return &terrain_editor.tabs[fence_tab]; }},
        {10, terrain_tab, [] { return &tool(Editor::smooth_tool); }},
        {11, terrain_tab, [] { return &terrain_editor.tabs[save_tab]; }},
        {13, terrain_tab, [] { return &tool(Editor::raise_tool); }},
        {14, terrain_tab, [] { return &tool(Editor::fresh_tool); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        open_editor(r.tab);
        EXPECT_EQ(arrows(), rect_of(*r.target()));
        terrain_editor.close();
    }
    // While raising at step 5 nothing more is pointed at.
    at(5);
    open_editor(terrain_tab);
    terrain_editor.select_tool(Editor::raise_tool);
    EXPECT_EQ(arrows(), (CellRect{-1, -1, -1, -1}));
}

TEST_F(SecondTutorial, TheGridLessonsPointAtGridOnThenTheirGrid) {
    for (int s : {4, 9}) {
        SCOPED_TRACE(s);
        at(s);
        open_editor(terrain_tab);
        zoo_view.view_flags = uint8_t(zoo_view.view_flags & ~0x02);
        tool(Editor::grid_on).visible = 1;
        EXPECT_EQ(arrows(), rect_of(tool(Editor::grid_on)));
        mouse_over(tool(Editor::grid_h));
        EXPECT_FALSE(passes()) << "only the pointed button";
        zoo_view.view_flags |= 0x02;
        tool(Editor::grid_on).visible = 0;
        const Button& grid = tool(s == 4 ? Editor::grid_a : Editor::grid_h);
        EXPECT_EQ(arrows(), rect_of(grid));
        mouse_over(grid);
        EXPECT_TRUE(passes());
        terrain_editor.close();
        zoo_view.view_flags = uint8_t(zoo_view.view_flags & ~0x02);
    }
}

TEST_F(SecondTutorial, NextShowsOnlyWhereTheStepWaitsForIt) {
    struct Row {
        int step;
        bool visitor_grid;
        bool shown;
    } rows[] = {{0, false, false},  {6, false, true},  {9, false, false}, {9, true, true},
                {10, false, false}, {13, false, true}, {14, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.step << " " << r.visitor_grid);
        at(r.step);
        tool(Editor::grid_h).pressed = r.visitor_grid;
        tutorial_panel.run_draw();
        EXPECT_EQ(tutorial_panel.next_button.visible != 0, r.shown);
    }
    // At step 9 next does nothing while the visitor grid is not chosen.
    at(9);
    tool(Editor::grid_h).pressed = 0;
    const Button& next = tutorial_panel.next_button;
    test::press_left((next.x1 + next.x2) / 2, (next.y1 + next.y2) / 2);
    tutorial2_process();
    EXPECT_EQ(step(), 9);
}

TEST_F(SecondTutorial, TheAdoptionStepsPointAtTheSexSwitchOnceTheListedSexIsDone) {
    at(3);
    memory().count_a = memory().count_b = 0;
    adopt_animal_panel.open(false);
    adopt_animal_panel.switch_gender(false);
    adopt_animal_panel.run_draw();
    AdoptListPage& list = adopt_animal_panel.list;
    // The giraffe's portrait on the first page.
    int row = 0;
    for (int i = 1; i <= int(list.candidates.size()) && !row; ++i)
        if (const SpeciesModelInfo* m = model_species_res.get(AdoptListPage::row_model(list.candidates[size_t(i - 1)]));
            m && m->subspecies == giraffe)
            row = i;
    ASSERT_GT(row, 0) << "the giraffe can be adopted";
    list.first_row = (row - 1) / 2 * 2 + 1;
    list.place_rows();
    adopt_animal_panel.run_draw();
    const Button& portrait = list.candidates[size_t(row - 1)];
    EXPECT_EQ(arrows(), rect_of(portrait));
    mouse_over(portrait);
    EXPECT_TRUE(passes());
    // A male in the park: the males listed are done, the arrows move to the switch and the portrait closes.
    ASSERT_NE(adopt(giraffe, 'M', 70, 120), nullptr);
    const Button& male_switch = adopt_animal_panel.buttons[AdoptAnimalPanel::male_button];
    EXPECT_EQ(arrows(), rect_of(male_switch));
    EXPECT_FALSE(passes());
    // Two males and no female do not end the step.
    ASSERT_NE(adopt(giraffe, 'M', 71, 120), nullptr);
    tutorial2_process();
    EXPECT_EQ(step(), 3);
}

// ---- The cage new animals must go in ----

TEST_F(SecondTutorial, TheAdoptionStepsKeepNewAnimalsInTheRememberedCage) {
    memory().cage = 7;
    struct Row {
        int step;
        int cage;
    } rows[] = {{2, 0}, {3, 7}, {4, 0}, {11, 0}, {12, 7}, {13, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        at(r.step);
        int cage = -1, tank = -1;
        unit_panels_side().tutorial_exhibits(cage, tank);
        EXPECT_EQ(cage, r.cage);
        EXPECT_EQ(tank, 0);
    }
}

TEST_F(SecondTutorial, EndingForgetsWhatTheStepsRemembered) {
    memory().cage = 3;
    memory().count_a = 4;
    tutorial_panel.end_tutorial(false);
    EXPECT_EQ(memory().cage, 0);
    EXPECT_EQ(memory().count_a, 0);
    int cage = -1, tank = -1;
    unit_panels_side().tutorial_exhibits(cage, tank);
    EXPECT_EQ(cage, 0);
}

// ---- A player from the first step to the complete button ----

// Each press offered first to the box and then to the open panels, as the park view offers it, and each
// event followed by a tick; what the player does in the park itself (fences, doors, animals, the ground)
// is done to the park as the park view's tools do it.
class SecondTutorialPlayed : public SecondTutorial {
protected:
    static void draw_all() {
        for (Panel* p : panels())
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
    }
    static std::array<Panel*, 5> panels() {
        return {&bot_menu_bar, &terrain_editor, &adopt_animal_panel, &animal_panel, &save_load_exhibit_panel};
    }
    static void offer() {
        if (tutorial_panel.run_detect(0)) return;
        for (Panel* p : panels())
            if (p->is_open && p->run_detect(0)) return;
    }
    static void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The editor's round header buttons reach down over the bottom bar, which takes the clicks there first:
    // they are clicked near their top.
    static void click_top(const Button& b) { click_at((b.x1 + b.x2) / 2, b.y1 + 3); }
    static void click_at(int x, int y) {
        draw_all();
        test::press_left(x, y);
        offer();
        tutorial_panel.process();
        test::release_left(x, y);
        offer();
        tutorial_panel.process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        tutorial_panel.process();
        draw_all();
    }
    static void tick() {
        draw_all();
        tutorial_panel.process();
    }
    Button* giraffe_or_elephant(uint16_t subspecies) {
        AdoptListPage& list = adopt_animal_panel.list;
        for (int i = 1; i <= int(list.candidates.size()); ++i)
            if (const SpeciesModelInfo* m =
                    model_species_res.get(AdoptListPage::row_model(list.candidates[size_t(i - 1)]));
                m && m->subspecies == subspecies) {
                list.first_row = (i - 1) / 2 * 2 + 1;
                list.place_rows();
                return &list.candidates[size_t(i - 1)];
            }
        return nullptr;
    }
};

TEST_F(SecondTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    Button& side_editor = adopt_animal_panel.side.buttons[SideButtons::exhibit_face];
    // Step 0: the bar's animal button opens the adoption panel, its header the editor, then the fence tab.
    click(*bar_animal_button());
    ASSERT_TRUE(adopt_animal_panel.is_open);
    click(side_editor);
    ASSERT_TRUE(terrain_editor.is_open);
    click(terrain_editor.tabs[fence_tab]);
    ASSERT_EQ(step(), 1);
    // Step 1: the first fence, then the gap fenced.
    ASSERT_NE(terrain_editor.strip_entry(1), nullptr);
    click(*terrain_editor.strip_entry(1));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_FENCE);
    fence_row(73, 80, 143);
    tick();
    ASSERT_EQ(step(), 2);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    // Step 2: the door tool, a door into the paddock.
    click(tool(Editor::gate_button));
    ASSERT_NE(door(65, 108, 0), nullptr);
    tick();
    ASSERT_EQ(step(), 3);
    // Step 3: the header's adoption button, a male giraffe, the switch, two females.
    click_top(terrain_editor.side.buttons[SideButtons::adoption_face]);
    ASSERT_TRUE(adopt_animal_panel.is_open);
    Button* row = giraffe_or_elephant(giraffe);
    ASSERT_NE(row, nullptr) << "giraffes can be adopted here";
    click(*row);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    ASSERT_NE(adopt(giraffe, 'M', 70, 120), nullptr);
    tick();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT) << "enough males";
    click(adopt_animal_panel.buttons[AdoptAnimalPanel::male_button]);
    EXPECT_EQ(adopt_animal_panel.list.gender_filter, 1);
    row = giraffe_or_elephant(giraffe);
    ASSERT_NE(row, nullptr);
    click(*row);
    ASSERT_NE(adopt(giraffe, 'F', 72, 122), nullptr);
    ASSERT_NE(adopt(giraffe, 'F', 74, 124), nullptr);
    tick();
    ASSERT_EQ(step(), 4);
    // Step 4: the editor's terrain tab, the grid on, the animal grid.
    click(adopt_animal_panel.side.buttons[SideButtons::exhibit_face]);
    ASSERT_TRUE(terrain_editor.is_open);
    click(terrain_editor.tabs[terrain_tab]);
    if (tool(Editor::grid_on).visible) click(tool(Editor::grid_on));
    click(tool(Editor::grid_a));
    ASSERT_EQ(step(), 5);
    // Steps 5 to 7: raising, next, and the yard closed by a bank.
    click(tool(Editor::raise_tool));
    ASSERT_EQ(step(), 6);
    EXPECT_TRUE(editable(130, 147));
    EXPECT_FALSE(editable(130, 140));
    click(tutorial_panel.next_button);
    ASSERT_EQ(step(), 7);
    raise_corners(128, 136, 147, 96.0f);
    tick();
    ASSERT_EQ(step(), 8);
    // Step 8: the fence tab, the door tool, a door in the yard's east side.
    click(terrain_editor.tabs[fence_tab]);
    click(tool(Editor::gate_button));
    ASSERT_NE(door(146, 133, 2), nullptr);
    tick();
    ASSERT_EQ(step(), 9);
    // Step 9: the visitor grid, then next.
    click(terrain_editor.tabs[terrain_tab]);
    if (tool(Editor::grid_on).visible) click(tool(Editor::grid_on));
    click(tool(Editor::grid_h));
    click(tutorial_panel.next_button);
    ASSERT_EQ(step(), 10);
    // Step 10: smoothing the bump.
    click(tool(Editor::smooth_tool));
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TERRAIN_SMOOTH);
    for (int z = 132; z <= 136; ++z) zoo->corner(145, z)->height = 0.0f;
    zoo->recal_is_human_passable({144, 131, 146, 136});
    tick();
    ASSERT_EQ(step(), 11);
    // Step 11: the save tab; the park view's saving sets the flag.
    click(terrain_editor.tabs[save_tab]);
    EXPECT_TRUE(save_load_exhibit_panel.is_open);
    add_tutorial_progress(0x80);
    tick();
    ASSERT_EQ(step(), 12);
    // Step 12: a pair of elephants in the yard.
    click_top(terrain_editor.side.buttons[SideButtons::adoption_face]);
    ASSERT_TRUE(adopt_animal_panel.is_open);
    ASSERT_NE(adopt(elephant, 'M', 130, 128), nullptr);
    ASSERT_NE(adopt(elephant, 'F', 132, 130), nullptr);
    tick();
    ASSERT_EQ(step(), 13);
    EXPECT_TRUE(editable(120, 60));
    EXPECT_FALSE(editable(60, 120));
    // Steps 13 and 14: next twice; the editor closes and the whole park is free again.
    click(tutorial_panel.next_button);
    ASSERT_EQ(step(), 14);
    if (!terrain_editor.is_open) terrain_editor.open(0, 0);
    click(tutorial_panel.next_button);
    ASSERT_EQ(step(), 15);
    EXPECT_FALSE(terrain_editor.is_open);
    EXPECT_TRUE(editable(60, 120));
    EXPECT_EQ(tutorial_state.finished, 1);
    click(tutorial_panel.complete_button);
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
}

} // namespace
