// install_ui answers every slot the interface owns and uninstall_ui gives each back to its neutral
// answer; the installed answers read the roster's panels.
#include "engine/service.h"
#include "game/app/panel_steps.h"
#include "game/interface_side.h"
#include "game/shell/flow_screens.h"
#include "gx2d/panel.h"
#include "gx2d/panel_settings.h"
#include "render3d/screen_side.h"
#include "tests/support/ui/cost_timing.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "view/adoption_side.h"
#include "view/park_panel_news.h"
#include "view/view_panels.h"

#include <gtest/gtest.h>

namespace {

// Checks that installing the interface fills eight global service slots, that uninstalling empties
// them, and that the answers given through those slots follow the panels' real state. The slots
// outlive a single test, so each test ends with uninstall_ui and the first one can demand empty
// slots at its start. Calls such as init_panels are themselves reached through a slot, so
// install_ui comes first and deinit_panels runs before uninstall_ui.
bool all_installed() {
    return ServiceSlot<PanelSettings>::current() && ServiceSlot<PanelSteps>::current() &&
           ServiceSlot<InterfaceSide>::current() && ServiceSlot<ScreenSide>::current() &&
           ServiceSlot<ViewPanels>::current() && ServiceSlot<FlowScreens>::current() &&
           ServiceSlot<ParkPanelNews>::current() && ServiceSlot<AdoptionSide>::current();
}

// Not the negation of all_installed: with only some slots filled both answer false, so a forgotten
// slot shows in either direction.
bool none_installed() {
    return !ServiceSlot<PanelSettings>::current() && !ServiceSlot<PanelSteps>::current() &&
           !ServiceSlot<InterfaceSide>::current() && !ServiceSlot<ScreenSide>::current() &&
           !ServiceSlot<ViewPanels>::current() && !ServiceSlot<FlowScreens>::current() &&
           !ServiceSlot<ParkPanelNews>::current() && !ServiceSlot<AdoptionSide>::current();
}

TEST(InterfaceInstall, FillsItsSlotsAndEmptiesThemAgain) {
    ASSERT_TRUE(none_installed());
    install_ui();
    EXPECT_TRUE(all_installed());
    uninstall_ui();
    EXPECT_TRUE(none_installed());
}

TEST(InterfaceInstall, TheAnswersReadTheRostersPanels) {
    test::CostTiming timing;
    install_ui();
    interface_side().init_panels();
    // The bottom bar alone is open after the start-up.
    EXPECT_TRUE(panel_steps().is_open(GamePanel::bot_menu_bar));
    EXPECT_TRUE(view_panels().is_open(bot_menu_bar));
    EXPECT_FALSE(panel_steps().is_open(GamePanel::main_menu));
    EXPECT_FALSE(screen_side().menu_scene_open());
    EXPECT_FALSE(interface_side().front_end_open());
    // Pairs the view's name for a panel with the game's name for the same panel, so that opening
    // by one and asking by the other proves the two mappings agree. The menu_scene flag also
    // serves as the expected answer for the front end.
    struct Case {
        ViewPanel view;
        GamePanel game;
        bool menu_scene;
    } cases[] = {
        {main_menu, GamePanel::main_menu, true},
        {demo_screen, GamePanel::demo_screen, true},
        {free_game_panel, GamePanel::free_game_panel, true},
        {scenario_panel, GamePanel::scenario_panel, true},
        {message_panel, GamePanel::message_panel, false},
        {tips_panel, GamePanel::tips_panel, false},
    };
    // Each panel is closed before the next opens. A menu left open would keep menu_scene_open true
    // and spoil the message and tips cases.
    for (const Case& c : cases) {
        view_panels().open(c.view, 0);
        EXPECT_TRUE(panel_steps().is_open(c.game)) << int(c.view);
        EXPECT_EQ(screen_side().menu_scene_open(), c.menu_scene) << int(c.view);
        EXPECT_EQ(interface_side().front_end_open(), c.menu_scene) << int(c.view);
        EXPECT_EQ(interface_side().message_panel_open(), c.game == GamePanel::message_panel) << int(c.view);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_TRUE(view_panels().panel_rect(c.view, x1, y1, x2, y2));
        // One corner value from each end, left and bottom, is compared with the roster's own
        // panel.
        EXPECT_EQ(x1, roster_panel(c.game)->x1);
        EXPECT_EQ(y2, roster_panel(c.game)->y2);
        view_panels().close(c.view);
        EXPECT_FALSE(panel_steps().is_open(c.game)) << int(c.view);
    }
    // A layer without a panel has no place.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_FALSE(view_panels().panel_rect(report_list_overlay, x1, y1, x2, y2));
    interface_side().deinit_panels();
    uninstall_ui();
}

TEST(InterfaceInstall, TheGameFlowClosesTheOpenParkPanelsButNotTheBottomBar) {
    test::CostTiming timing;
    install_ui();
    interface_side().init_panels();
    for (ViewPanel p : {staff_panel, option_menu, mini_map, note_goal_panel}) view_panels().open(p, 0);
    flow_screens().close_panels();
    // The notes panel was opened with the others but is left out of this loop, because
    // close_panels must spare it. The bottom bar was opened by init_panels.
    for (ViewPanel p : {staff_panel, option_menu, mini_map}) EXPECT_FALSE(view_panels().is_open(p)) << int(p);
    EXPECT_TRUE(view_panels().is_open(note_goal_panel)) << "the notes stay";
    EXPECT_TRUE(view_panels().is_open(bot_menu_bar));
    interface_side().deinit_panels();
    uninstall_ui();
}

} // namespace
