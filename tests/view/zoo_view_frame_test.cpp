// The park view's frame steps against a recording panel table: who sees the input and in which order,
// and the order in which the panels draw.
#include "view/view_panels.h"
#include "view/zoo_view.h"

#include "data/game_side.h"
#include "tests/support/installed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecordingPanels : public ViewPanels {
public:
    bool detect(ViewPanel panel, bool blocked) override {
        offered.push_back({panel, blocked});
        return takes.count(panel) != 0;
    }
    void draw(ViewPanel panel) override { drawn.push_back(panel); }
    bool is_open(ViewPanel panel) override { return open.count(panel) != 0; }
    bool drag(ViewPanel panel, bool) override { return dragging.count(panel) != 0; }
    bool drag_active(ViewPanel panel) override { return dragging.count(panel) != 0; }

    bool was_offered(ViewPanel panel) const {
        for (auto& o : offered)
            if (o.first == panel) return true;
        return false;
    }

    std::set<ViewPanel> takes, open, dragging;
    std::vector<std::pair<ViewPanel, bool>> offered;
    std::vector<ViewPanel> drawn;
};

class ScenarioGame : public GameSide {
public:
    uint16_t scenario_level() override { return 1; }
};

class FrameSteps : public ::testing::Test {
protected:
    RecordingPanels panels;
    test::Installed<ViewPanels> installed{panels};
};

TEST_F(FrameSteps, AnOpenPopupKeepsTheInputFromEveryoneElse) {
    panels.open.insert(popup_box);
    zoo_view.process();
    ASSERT_EQ(panels.offered.size(), 1u);
    EXPECT_EQ(panels.offered[0].first, popup_box);
    zoo_view.render(); // the park and the panels still draw
    EXPECT_FALSE(panels.drawn.empty());
}

TEST_F(FrameSteps, ABoxThatTakesTheInputBlocksThePanelsAfterIt) {
    panels.takes.insert(input_box);
    zoo_view.process();
    ASSERT_GE(panels.offered.size(), 3u);
    EXPECT_FALSE(panels.offered[0].second); // the popup box sees it unblocked
    EXPECT_TRUE(panels.offered[2].second);  // the fade box after the input box sees it blocked
}

TEST_F(FrameSteps, AnActiveDragOfAnOpenPanelEndsThePass) {
    panels.open.insert(goods_panel);
    panels.dragging.insert(goods_panel);
    zoo_view.process();
    EXPECT_FALSE(panels.was_offered(demo_screen));
}

TEST_F(FrameSteps, ATutorialThatTakesTheInputKeepsItFromThePanels) {
    ScenarioGame game;
    test::Installed<GameSide> scenario(game);
    panels.takes.insert(tutorial_panel);
    zoo_view.process();
    EXPECT_TRUE(panels.was_offered(tutorial_panel));
    EXPECT_FALSE(panels.was_offered(demo_screen));
}

TEST_F(FrameSteps, TheTransferPanelIsOfferedTheInputTwice) {
    panels.takes.insert(transfer_animal_panel);
    EXPECT_TRUE(zoo_view.process_panels());
    std::vector<bool> seen;
    for (auto& [panel, blocked] : panels.offered)
        if (panel == transfer_animal_panel) seen.push_back(blocked);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_EQ(panels.offered.front().first, demo_screen);
    EXPECT_EQ(panels.offered.back().first, edu_center_panel);
    EXPECT_EQ(panels.offered.size(), 46u);
}

TEST_F(FrameSteps, PanelsDrawBackToFrontWithTheFrontEndScreensOverThePark) {
    zoo_view.render();
    ASSERT_FALSE(panels.drawn.empty());
    EXPECT_EQ(panels.drawn.front(), tips_panel);
    EXPECT_EQ(panels.drawn.back(), help_text);
    auto at = [&](ViewPanel p) {
        for (size_t i = 0; i < panels.drawn.size(); ++i)
            if (panels.drawn[i] == p) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at(transfer_animal_panel), at(main_menu));
    EXPECT_LT(at(main_menu), at(rename_panel));
    EXPECT_LT(at(rename_panel), at(visitor_preview));
    EXPECT_LT(at(animal_show_panel), at(popup_box));

    // With the main menu open the in-game panels and their previews stay hidden.
    panels.drawn.clear();
    panels.open.insert(main_menu);
    zoo_view.render();
    EXPECT_EQ(at(tips_panel), -1);
    EXPECT_EQ(at(visitor_preview), -1);
    EXPECT_EQ(panels.drawn.front(), main_menu);
}

} // namespace
