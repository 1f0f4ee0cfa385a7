// The park view's answers to the park world: a refusal's text on the status line, the move tool's
// highlight of an item that goes, the view's one undo record and the first-person view of a unit that goes.
#include "view/view_park_side.h"

#include "engine/text/game_text.h"
#include "tests/view/view_fixture.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "view/park_panel_news.h"
#include "view/tutorial_side.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/park/edit/zoo_undo.h"
#include "world/unit_panels_side.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Base fixture for the tests of the view's answers, with the view up and one text table loaded.
// The base SetUp runs first because it loads the game-play keys the view reads; TearDown undoes
// the steps in reverse. The answers are installed as a member, so they stand from before SetUp
// until after TearDown, and a test may reach the same object through park_view_side() or directly
// as answers.
class ViewParkAnswers : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The second line of the table gives its number of rows. Row 9 carries a %s on purpose, to
        // tell plain copying from formatting.
        dir.write("RESOURCE/T_INTER.TXR", "Park texts\r\n2\r\n# id|section|number|text\r\n"
                                          "4|TXT|0|The ground is too low here.\r\n"
                                          "9|TXT|0|%s cannot go there.\r\n");
        t_inter.load("RESOURCE\\T_INTER.TXR");
        zoo_view.init();
    }
    void TearDown() override {
        // The view goes down before the base clears the zoo list and releases the game-play keys.
        zoo_view.deinit();
        t_inter.free();
        ViewFixture::TearDown();
    }
    // Must stay declared before installed_answers: members are destroyed in reverse order, so the
    // installation ends before the object it refers to.
    ViewParkSide answers;
    test::Installed<ParkViewSide> installed_answers{answers};
};

TEST_F(ViewParkAnswers, ARefusalShowsItsTextOnlyWhileAToolRuns) {
    // No tool step is running yet, so the refusal is dropped and the status line stays empty.
    show_park_message(4);
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    zoo_view.modes().in_mode_step = 1;
    show_park_message(4);
    EXPECT_STREQ(zoo_view.modes().status_text, "The ground is too low here.");
    // The text is shown as it is, never read as a format.
    show_park_message(9);
    EXPECT_STREQ(zoo_view.modes().status_text, "%s cannot go there.");
    {
        // The mute lasts for this block. Text 4 would otherwise replace text 9; the check after
        // the block shows that the old text is neither replaced nor cleared.
        ParkMessageMute mute;
        show_park_message(4);
    }
    EXPECT_STREQ(zoo_view.modes().status_text, "%s cannot go there.");
    // zoo_view is shared by the tests, so a flag set by hand is also put back by hand.
    zoo_view.modes().in_mode_step = 0;
}

TEST_F(ViewParkAnswers, ABasicTextShowsOnTheStatusLineToo) {
    dir.write("RESOURCE/T_BASIC.TXR", "Basic texts\r\n1\r\n# id|section|number|text\r\n"
                                      "51|TXT|0|You cannot dismiss your own keeper.\r\n");
    // These texts live in a table of their own, which the fixture's TearDown does not free; the
    // test frees it at its end.
    t_basic.load("RESOURCE\\T_BASIC.TXR");
    zoo_view.modes().in_mode_step = 1;
    show_basic_park_message(51);
    EXPECT_STREQ(zoo_view.modes().status_text, "You cannot dismiss your own keeper.");
    zoo_view.modes().in_mode_step = 0;
    t_basic.free();
}

TEST_F(ViewParkAnswers, AUnitThatLeavesIsNoLongerSeenThroughItsEyes) {
    zoo_view.first_person_unit_id = 7;
    // Unit 5 is not the one looked through, so 7 stays; only the matching id sets the field back
    // to 0.
    answers.leave_first_person(5);
    EXPECT_EQ(zoo_view.first_person_unit_id, 7);
    answers.leave_first_person(7);
    EXPECT_EQ(zoo_view.first_person_unit_id, 0);
}

TEST_F(ViewParkAnswers, TheParkLearnsTheRunningTutorialFromTheTutorialPanel) {
    // The tutorial at its step with a target rectangle 2 only, a smallest tank and a wanted cage and tank.
    class TutorialTwo : public TutorialSide {
        void tutorial_state(int& n, int& s) override {
            n = 2;
            s = 5;
        }
        bool tutorial_target(int which, CellRect& area) override {
            // For another rectangle the area is left as it was, and false tells the caller not to
            // use it.
            if (which != 2) return false;
            area = {3, 4, 9, 11};
            return true;
        }
        bool tutorial_min_tank_extent(int& width, int& depth) override {
            width = 6, depth = 7;
            return true;
        }
        void tutorial_exhibits(int& cage, int& tank) override { cage = 12, tank = 31; }
    } tutorial;
    // Starting at -1 makes the zeros below prove that the call wrote them, even with no tutorial
    // to ask.
    int number = -1, step = -1, width = -1, depth = -1, cage = -1, tank = -1;
    CellRect area{1, 1, 1, 1};
    park_view_side().tutorial_state(number, step);
    EXPECT_EQ(number, 0) << "no tutorial installed, no tutorial";
    EXPECT_EQ(step, 0);
    EXPECT_FALSE(park_view_side().tutorial_target(2, area));
    EXPECT_FALSE(park_view_side().tutorial_min_tank_extent(width, depth));
    answers.tutorial_exhibits(cage, tank);
    EXPECT_EQ(cage, 0);
    EXPECT_EQ(tank, 0);

    // Hides the fixture's member of the same name within this test. Declared after the tutorial,
    // it ends before the tutorial does.
    test::Installed<TutorialSide> installed{tutorial};
    park_view_side().tutorial_state(number, step);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(step, 5);
    EXPECT_FALSE(park_view_side().tutorial_target(1, area));
    ASSERT_TRUE(park_view_side().tutorial_target(2, area));
    EXPECT_EQ(area.x1, 3);
    EXPECT_EQ(area.z2, 11);
    ASSERT_TRUE(park_view_side().tutorial_min_tank_extent(width, depth));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(depth, 7);
    answers.tutorial_exhibits(cage, tank);
    EXPECT_EQ(cage, 12) << "the units ask the same tutorial";
    EXPECT_EQ(tank, 31);
}

TEST_F(ViewParkAnswers, TheViewHoldsTheRecordItIsHandedUntilAnotherComes) {
    int deleted = 0;
    // The view takes ownership, so the test never deletes the record; the pointer may be read only
    // until the next record arrives.
    auto* first = new test::CountedUndo(deleted);
    EXPECT_TRUE(park_view_side().set_undo(first, 13));
    EXPECT_EQ(zoo_view.modes().undo, first);
    EXPECT_EQ(first->tag, 13);
    // Handing over the second record destroys the first, which takes the count from 0 to 1.
    EXPECT_TRUE(park_view_side().set_undo(new test::CountedUndo(deleted), 19));
    EXPECT_EQ(deleted, 1);
    // Leaving drops the held record too. It has to go before the test returns, since its
    // destructor counts into the local variable.
    zoo_view.leave();
    EXPECT_EQ(deleted, 2);
}

// A terrain refund lowers the running total of the record the view holds for the terrain tools.
TEST_F(ViewParkAnswers, TheParkSeesTheViewsRunningTerrainRecord) {
    int deleted = 0;
    EXPECT_EQ(park_view_side().terrain_undo(), nullptr);
    auto* running = new test::CountedUndo(deleted);
    zoo_view.modes().set_terrain_undo(running);
    EXPECT_EQ(park_view_side().terrain_undo(), running);
    // Setting null destroys the held record, so running must not be used after this line.
    zoo_view.modes().set_terrain_undo(nullptr);
    EXPECT_EQ(park_view_side().terrain_undo(), nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST_F(ViewParkAnswers, AnItemThatGoesLosesTheHighlightOnlyWhenItIsTheOnePickedUp) {
    Item item;
    item.id = 5;
    zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    // The picked-up id is set directly; nothing is really picked up. With 6 here and item 5 going,
    // the highlight must stay.
    zoo_view.modes().move_mode().move_item_id = 6;
    park_view_side().clear_highlight_of(item);
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 6u);
    zoo_view.modes().move_mode().move_item_id = 5;
    park_view_side().clear_highlight_of(item);
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 0u);
}

// Units joining and leaving a zoo reach the park panels through the view, with their id, kind and manager flag.
TEST_F(ViewParkAnswers, UnitsThatComeAndGoArePassedOnToTheParkPanels) {
    struct Recorder : ParkPanelNews {
        std::vector<std::string> log;
        // Kinds are logged as numbers, so the expected strings depend on the values of UnitKind.
        void unit_added(UnitKind kind) override { log.push_back("added " + std::to_string(int(kind))); }
        void unit_removed(uint16_t id, UnitKind kind, bool manager) override {
            log.push_back("removed " + std::to_string(id) + " " + std::to_string(int(kind)) + (manager ? " m" : ""));
        }
    } news;
    // The same object serves a second interface here: the units report through UnitPanelsSide, and
    // it hands the news on to ParkPanelNews.
    test::Installed<UnitPanelsSide> installed_side{answers};
    unit_panels_side().unit_added(UnitKind::staff);
    // With no panels installed the news is dropped, not kept for later: the final log holds only
    // one "added 1".
    EXPECT_TRUE(news.log.empty());
    {
        test::Installed<ParkPanelNews> installed_news{news};
        unit_panels_side().unit_added(UnitKind::staff);
        unit_panels_side().unit_removed(12, UnitKind::staff, false);
        unit_panels_side().unit_removed(3, UnitKind::other, true);
        unit_panels_side().unit_added(UnitKind::visitor);
    }
    unit_panels_side().unit_removed(4, UnitKind::animal, false);
    // "removed 3 0 m" reads as id 3, kind 0, manager. The animal's removal is absent because the
    // panels were uninstalled at the end of the block.
    EXPECT_EQ(news.log, (std::vector<std::string>{"added 1", "removed 12 1", "removed 3 0 m", "added 3"}));
}

} // namespace
