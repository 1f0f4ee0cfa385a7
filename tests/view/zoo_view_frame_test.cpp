// The park view's frame steps against a recording panel table: who sees the input and in which order,
// and the order in which the panels draw.
#include "view/view_panels.h"
#include "view/zoo_view.h"

#include "data/game_side.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/media/photo_collection.h"
#include "game/shell/game.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/engine/installed.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/view/view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    void draw(ViewPanel panel) override {
        // What the overlay holds when the first panel draws: what was drawn before every panel.
        if (drawn.empty()) before_panels = test::batch_quads();
        drawn.push_back(panel);
        // Each panel offers help over its own corner of the screen.
        help_text.hover_text(int32_t(panel), 0, int32_t(panel), 0, "panel", nullptr);
        help_seen_when_drawn.push_back(help_text.areas.size());
    }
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
    std::vector<size_t> help_seen_when_drawn;
    std::vector<test::BatchQuad> before_panels;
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

// A photo is taken from the park as the views drew it, before any panel, box or cost text draws over it.
class PhotoFrame : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        zoo_view.init();
    }
    void TearDown() override {
        zoo_view.deinit();
        ViewFixture::TearDown();
    }
};

TEST_F(PhotoFrame, AWaitingPhotoIsTakenBeforeAnyPanelDraws) {
    class PhotoWatch : public ViewPanels {
    public:
        void draw(ViewPanel) override {
            if (waiting_at_first_draw < 0) waiting_at_first_draw = current_photos.waiting;
        }
        int64_t waiting_at_first_draw = -1;
    } panels;
    test::Installed<ViewPanels> installed{panels};
    ASSERT_NE(zoo_view.view, nullptr);
    current_photos.waiting = 3; // names no photo: nothing is written
    zoo_view.render();
    EXPECT_EQ(panels.waiting_at_first_draw, 0);
    EXPECT_EQ(current_photos.waiting, 0u);
}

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

TEST_F(FrameSteps, TheFirstFrameAfterTheLoadingScreenShowsTheCursorAgain) {
    // A mode nobody ends (leaving a game, starting one) left the cursor hidden by its steps.
    class Pointer : public InputCursor {
    public:
        bool is_hidden() const override { return hidden; }
        void set_hidden(bool h) override { hidden = h; }
        void move(int32_t, int32_t) override {}
        bool hidden = true;
    } pointer;
    InputCursor* old = input.cursor;
    input.cursor = &pointer;
    for (bool hidden_by_steps : {true, false}) {
        pointer.hidden = true;
        progress_screen.cursor_hidden = hidden_by_steps ? 1 : 0;
        zoo_view.render();
        EXPECT_EQ(pointer.hidden, !hidden_by_steps) << "a cursor hidden by something else stays hidden";
        EXPECT_EQ(progress_screen.cursor_hidden, 0);
    }
    input.cursor = old;
}

TEST_F(FrameSteps, PanelsDrawBackToFrontWithTheFrontEndScreensOverThePark) {
    zoo_view.render();
    ASSERT_FALSE(panels.drawn.empty());
    EXPECT_EQ(panels.drawn.front(), action_cost_display);
    EXPECT_EQ(panels.drawn[1], tips_panel);
    EXPECT_EQ(panels.drawn.back(), demo_screen);
    // The hover help draws after the last panel and forgets the frame's areas: the next frame starts
    // without them.
    EXPECT_EQ(panels.help_seen_when_drawn.back(), panels.drawn.size());
    EXPECT_TRUE(help_text.areas.empty());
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
    panels.help_seen_when_drawn.clear();
    panels.open.insert(main_menu);
    zoo_view.render();
    EXPECT_EQ(panels.help_seen_when_drawn.front(), 1u) << "the last frame's areas are gone";
    EXPECT_EQ(at(tips_panel), -1);
    EXPECT_EQ(at(visitor_preview), -1);
    EXPECT_EQ(panels.drawn[1], main_menu); // after the cost texts
}

// The fast mode's notice framed by the common sprites "PreBg0".."PreBg8" (corners 10 x 10), on the null
// device's overlay.
class FastModeNotice : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_plain_texture(dir, "COMMONIN", 32, 32);
        common = texture_manager.load("COMMONIN", 1);
        std::string rows;
        for (int k = 0; k < 9; ++k) rows += "PreBg" + std::to_string(k) + " | COMMONIN | 0 | 0 | 9 | 9 | 0 | 10 | 10\n";
        test::write_sprite_tables(dir, {{"COMMONIN", rows}});
        test::load_sprite_sets({{&commonin_sprites, "COMMONIN"}});
    }
    void TearDown() override {
        commonin_sprites.free();
        if (common) texture_manager.release(common);
        OverlayBench::TearDown();
    }
    Texture* common = nullptr;
    RecordingPanels panels;
    test::Installed<ViewPanels> installed{panels};
};

TEST_F(FastModeNotice, TheFastModeShowsItsNoticeOverTheParkBeforeTheCostTexts) {
    struct Case {
        const char* name;
        float speed;
        uint32_t fast_since;
        bool notice;
    } cases[] = {{"normal speed", 1.0f, 0, false}, {"fast", 1.0f, 5000, true}, {"fast but paused", 0.0f, 5000, false}};
    const int32_t width = overlay_2d.width, height = overlay_2d.height;
    overlay_2d.width = 800;
    overlay_2d.height = 600;
    for (const Case& c : cases) {
        panels.drawn.clear();
        panels.before_panels.clear();
        overlay_2d.reset_batch();
        game_app.speed = c.speed;
        game_app.fast_since = c.fast_since;
        zoo_view.render();
        // The cost texts float over the park, under every panel.
        ASSERT_FALSE(panels.drawn.empty()) << c.name;
        EXPECT_EQ(panels.drawn.front(), action_cost_display) << c.name;
        if (!c.notice) {
            EXPECT_TRUE(panels.before_panels.empty()) << c.name;
            continue;
        }
        // Nine pieces in white over (280, 520)-(591, 560), drawn before the cost texts and every panel.
        ASSERT_EQ(panels.before_panels.size(), 9u) << c.name;
        Rect2D box{9999, 9999, -1, -1};
        for (const test::BatchQuad& q : panels.before_panels) {
            box = {std::min(box.x1, q.x1), std::min(box.y1, q.y1), std::max(box.x2, q.x2), std::max(box.y2, q.y2)};
            EXPECT_EQ(q.colour, 0xFFFFFFFFu) << c.name;
        }
        EXPECT_EQ(box.x1, 280) << c.name;
        EXPECT_EQ(box.y1, 520) << c.name;
        EXPECT_EQ(box.x2, 591) << c.name;
        EXPECT_EQ(box.y2, 560) << c.name;
    }
    game_app.speed = 0.0f;
    game_app.fast_since = 0;
    overlay_2d.width = width;
    overlay_2d.height = height;
}

} // namespace
