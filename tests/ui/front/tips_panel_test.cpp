// The tips window over a small catalogue of its own: the topics with a queued tip sorted by name, the
// shown topic's tips, the counter, previous and next round the ends, the drop-down's rows without the shown
// topic; and on the demo park, the new tips of a game forgotten when its world is closed.
#include "data/media/tips_res.h"
#include "engine/files/resource_set_list.h"
#include "game/shell/game.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/ui_game.h"
#include "ui/front/tips_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::vector<uint16_t> list_of(const DynArray& list) {
    std::vector<uint16_t> out;
    for (int k = 1; k <= list.count; ++k) out.push_back(uint16_t(list.id_at(k)));
    return out;
}

class TipsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::copy_file(test::game_data_dir() + "/RESOURCE/INTERFAC.SET", fs::path(dir.path()) / "RESOURCE/INTERFAC.SET");
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        tipsin_sprites.load("TIPSIN");
        resource_set_list.close_set();

        // Topics 1 "Water", 2 "animals", 3 "Money" and 4 "Unused"; tips 1 to 5 queued in order, tip 6 not.
        const char* topics[] = {"Water", "animals", "Money", "Unused"};
        tips_res.types.reset(4);
        for (int k = 1; k <= 4; ++k) std::strcpy(tips_res.types.get(k)->name, topics[k - 1]);
        const int16_t tip_topics[] = {1, 2, 3, 2, 1, 4};
        tips_res.tips.reset(6);
        for (int k = 1; k <= 6; ++k) {
            tips_res.tips.get(k)->type = tip_topics[k - 1];
            std::snprintf(tips_res.tips.get(k)->text, 201, "Tip %d.", k);
        }
        tips_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        for (uint16_t t = 1; t <= 5; ++t) tip_queue.add(t);
    }
    void TearDown() override {
        tips_panel.deinit();
        tips_panel.topic = tips_panel.tip = 0;
        tip_queue.deinit();
        tips_res.deinit();
        tipsin_sprites.free();
        resource_set_list.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        help_text.clear_areas();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
    }

    static void click_at(int32_t x, int32_t y) { test::click_panel_at(tips_panel, x, y); }
    static void click(const Button& b) { test::click_button(tips_panel, b); }
    // The drop-down's row (0 the first under the header).
    static void click_row(int row) {
        click_at(tips_panel.x1 + 250, tips_panel.y1 + 35 + TipsPanel::row_height * row + 7);
    }
    static void open_list() { click_at(tips_panel.x1 + 250, tips_panel.y1 + 20); }

    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_F(TipsWindow, TopicsSortedByNameAndTheFirstShown) {
    EXPECT_TRUE(tips_panel.has_tips()) << "the tips queued are new";
    tips_panel.open();
    tips_panel.run_draw();
    EXPECT_FALSE(tips_panel.new_tips);
    EXPECT_TRUE(tips_panel.has_tips()) << "the topics are there";
    // animals, Money, Water without regard to case; the unused topic has no tip queued.
    EXPECT_EQ(list_of(tips_panel.topics), (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_EQ(tips_panel.topic, 1);
    EXPECT_EQ(list_of(tips_panel.tips), (std::vector<uint16_t>{2, 4}));
    EXPECT_EQ(tips_panel.tip, 1);
    EXPECT_EQ(tips_panel.shown_tip(), 2);
}

TEST_F(TipsWindow, TheDropDownPicksATopic) {
    struct Case {
        const char* name;
        int row;        // the row clicked; -1 a click outside the list, -2 on the header
        uint16_t topic; // afterwards
        std::vector<uint16_t> tips;
    } cases[] = {
        // The shown topic (animals) has no row: all topics, Money, Water.
        {"all topics, grouped in the topics' order", 0, 0, {2, 4, 3, 1, 5}},
        {"the second row is the second topic", 1, 2, {3}},
        {"the last row", 2, 3, {1, 5}},
        {"outside the list", -1, 1, {2, 4}},
        {"on the header", -2, 1, {2, 4}},
    };
    tips_panel.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tips_panel.topic = 1;
        tips_panel.rebuild_tips();
        open_list();
        ASSERT_TRUE(tips_panel.list_open);
        if (c.row >= 0) click_row(c.row);
        else if (c.row == -1) click_at(tips_panel.x1 + 60, tips_panel.y1 + 120);
        else click_at(tips_panel.x1 + 250, tips_panel.y1 + 20);
        EXPECT_FALSE(tips_panel.list_open);
        EXPECT_EQ(tips_panel.topic, c.topic);
        EXPECT_EQ(list_of(tips_panel.tips), c.tips);
    }
}

TEST_F(TipsWindow, PreviousAndNextGoRoundTheEnds) {
    struct Case {
        const char* name;
        uint16_t topic, tip;
        bool next;
        uint16_t shown; // the tip's place afterwards
    } cases[] = {
        {"next on the last", 0, 5, true, 1},
        {"previous on the first", 0, 1, false, 5},
        {"next in between", 0, 3, true, 4},
        {"previous in between", 0, 3, false, 2},
        {"one tip: next does nothing", 2, 1, true, 1},
    };
    tips_panel.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tips_panel.topic = c.topic;
        tips_panel.rebuild_tips();
        tips_panel.tip = c.tip;
        tips_panel.run_process();
        EXPECT_EQ(bool(tips_panel.next_button.enabled), tips_panel.tip_count() >= 2);
        click(c.next ? tips_panel.next_button : tips_panel.previous_button);
        EXPECT_EQ(tips_panel.tip, c.shown);
    }
}

TEST_F(TipsWindow, WithoutTipsNothingIsShown) {
    tip_queue.clear();
    tips_panel.topics_dirty = 1;
    tips_panel.open();
    tips_panel.run_draw();
    tips_panel.run_process();
    EXPECT_EQ(tips_panel.topic, 0);
    EXPECT_EQ(tips_panel.tip, 0);
    EXPECT_EQ(tips_panel.tip_count(), 0);
    EXPECT_EQ(tips_panel.shown_tip(), 0);
    EXPECT_FALSE(tips_panel.previous_button.enabled);
    EXPECT_FALSE(tips_panel.next_button.enabled);
    // The list cannot stay open without topics.
    open_list();
    tips_panel.run_draw();
    EXPECT_FALSE(tips_panel.list_open);
}

using TipsGame = test::UiGame;

// The demo park's game queued its tips; closing its world leaves the bottom bar nothing to offer.
TEST_F(TipsGame, ClosingTheWorldForgetsTheTips) {
    tips_panel.run_process();
    ASSERT_GT(tip_queue.pending_count(), 0);
    tips_panel.open();
    tips_panel.run_draw();
    ASSERT_GT(tips_panel.topic_count(), 0);
    tips_panel.close();
    game.clear_world();
    EXPECT_FALSE(tips_panel.has_tips());
    EXPECT_EQ(tips_panel.topic_count(), 0);
}

} // namespace
