// The bottom bar over the game's own sprites on the null device: speeds and pauses by its buttons, the
// pressed states it takes from the panels each tick, the cash and the rating stars of the status strip, and
// the news ticker's states over a firm's messages.
#include "data/media/tips_res.h"
#include "engine/display_preset.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/front/front_calls.h"
#include "ui/front/scenario_path_panel.h"
#include "ui/panel_roster.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Id = BotMenuBar::ButtonId;

// The panels the bar opens and watches, set up closed as the start-up sets them up.
const GamePanel watched[] = {
    GamePanel::terrain_editor,
    GamePanel::adopt_animal_panel,
    GamePanel::animal_panel,
    GamePanel::animal_enrichment_panel,
    GamePanel::staff_panel,
    GamePanel::visitor_panel2,
    GamePanel::add_item_visitor_panel,
    GamePanel::report_panel,
    GamePanel::video_capture_panel,
    GamePanel::photo_capture_panel,
    GamePanel::photo_album,
    GamePanel::mini_map,
    GamePanel::tips_panel,
    GamePanel::career_panel,
    GamePanel::message_panel,
    GamePanel::option_menu,
    GamePanel::game_option_menu,
};

class BottomBar : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path game_dir = test::game_data_dir();
        for (const char* f :
             {"RESOURCE/INTERFAC.SET", "RESOURCE/T_FREEG.TXR", "buttonbg.txt", "TEXTURE/INTERFACE/BOTBAR.DDS"}) {
            fs::create_directories((fs::path(dir.path()) / f).parent_path());
            fs::copy_file(game_dir / f, fs::path(dir.path()) / f);
        }
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(1);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        test::load_sprite_sets({{&botbar_sprites, "BOTBAR"}});
        install_ui();
        for (GamePanel p : watched) roster_panel(p)->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        game_app.running = 1;
        game_app.speed = 1;
        game_app.real_time = 5000; // the fast mode counts from it
        ASSERT_EQ(bot_menu_bar.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0), 1);
        tick();
    }
    void TearDown() override {
        zoo_view.modes().remove_mode().remove_kind = 0;
        zoo_view.mode = 0;
        game_app.running = 0;
        game_app.speed = game_app.kept_speed = 0;
        game_app.fast_since = game_app.kept_fast_since = 0;
        game_app.real_time = 0;
        game.scenario_level = 0;
        bot_menu_bar.deinit();
        for (GamePanel p : watched)
            if (roster_panel(p)->initialised) roster_panel(p)->deinit();
        uninstall_ui();
        botbar_sprites.free();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        use_display_preset(1);
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    // One tick and one frame without input.
    void tick() {
        test::hold_mouse(BUTTON_LEFT, 1000, 10, false);
        bot_menu_bar.run_process();
        bot_menu_bar.run_draw();
    }
    // A click on the button: pressed in one frame, let go in the next, with a tick after each.
    void click(Id id) {
        const Button& b = bot_menu_bar.buttons[id];
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        bot_menu_bar.run_detect(0);
        bot_menu_bar.run_process();
        bot_menu_bar.run_draw();
        test::release_left(x, y);
        bot_menu_bar.run_detect(0);
        tick();
    }
    std::array<int, 4> speed_marks() const {
        std::array<int, 4> m{};
        for (int k = 0; k < 4; ++k) m[size_t(k)] = bot_menu_bar.buttons[Id::speed1_button + k].pressed;
        return m;
    }

    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
};

struct SpeedCase {
    const char* name;
    bool running;
    int speed; // the speed running, or kept while paused
    Id button;
    int speed_after;
    bool running_after;
    std::array<int, 4> marks_after;
    bool fast_after;
};

class BottomBarSpeed : public BottomBar, public ::testing::WithParamInterface<SpeedCase> {};

// Play (shown while time runs) pauses and Pause (shown while it stands) lets it run at the kept speed; a
// speed button runs at its speed and marks the buttons up to it; the fourth enters the fast mode; pausing
// keeps the marks.
TEST_P(BottomBarSpeed, SetsTheSpeedAndMarksTheButtons) {
    const SpeedCase& c = GetParam();
    game_app.change_speed(c.speed, false);
    if (!c.running) game_app.change_speed(0, false);
    tick();
    ASSERT_EQ(game_app.running, c.running ? 1 : 0);
    click(c.button);
    EXPECT_EQ(int(game_app.speed), c.speed_after);
    EXPECT_EQ(game_app.running, c.running_after ? 1 : 0);
    EXPECT_EQ(speed_marks(), c.marks_after);
    EXPECT_EQ(game_app.fast_mode_active(), c.fast_after);
    // The button in Play's place shows the state now.
    EXPECT_EQ(bot_menu_bar.buttons[Id::play_button].enabled, c.running_after ? 1 : 0);
    EXPECT_EQ(bot_menu_bar.buttons[Id::pause_button].enabled, c.running_after ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BottomBarSpeed,
    ::testing::Values(SpeedCase{"PlayPauses", true, 2, Id::play_button, 0, false, {1, 1, 0, 0}, false},
                      SpeedCase{"PauseRunsAgain", false, 2, Id::pause_button, 2, true, {1, 1, 0, 0}, false},
                      SpeedCase{"SpeedThreeMarksOneToThree", true, 1, Id::speed3_button, 3, true, {1, 1, 1, 0}, false},
                      SpeedCase{"SpeedFourIsTheFastMode", true, 1, Id::speed4_button, 4, true, {1, 1, 1, 1}, true},
                      SpeedCase{
                          "MarksKeptWhilePausedFromThree", true, 3, Id::play_button, 0, false, {1, 1, 1, 0}, false},
                      SpeedCase{"ASpeedButtonEndsThePause", false, 3, Id::speed1_button, 1, true, {1, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PressedCase {
    const char* name;
    GamePanel open;
    Id pressed;
};

class BottomBarPressed : public BottomBar, public ::testing::WithParamInterface<PressedCase> {};

// Each toggle shows whether a panel behind it is open, whoever opened it; the others stay released.
TEST_P(BottomBarPressed, FollowsThePanelsBehindIt) {
    const PressedCase& c = GetParam();
    roster_panel(c.open)->open();
    tick();
    for (int i = 0; i < BotMenuBar::button_count; ++i) {
        if (i >= Id::play_button && i <= Id::speed4_button) continue;
        EXPECT_EQ(bot_menu_bar.buttons[i].pressed, i == c.pressed ? 1 : 0) << i;
    }
    roster_panel(c.open)->close();
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[c.pressed].pressed, 0) << "released at the next tick";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BottomBarPressed,
    ::testing::Values(PressedCase{"TerrainEditor", GamePanel::terrain_editor, Id::animals_button},
                      PressedCase{"AnimalPanel", GamePanel::animal_panel, Id::animals_button},
                      PressedCase{"Enrichment", GamePanel::animal_enrichment_panel, Id::animals_button},
                      PressedCase{"Staff", GamePanel::staff_panel, Id::staff_button},
                      PressedCase{"VisitorItems", GamePanel::add_item_visitor_panel, Id::visitors_button},
                      PressedCase{"Report", GamePanel::report_panel, Id::information_button},
                      PressedCase{"Video", GamePanel::video_capture_panel, Id::video_button},
                      PressedCase{"Photo", GamePanel::photo_capture_panel, Id::photo_button},
                      PressedCase{"Album", GamePanel::photo_album, Id::album_button},
                      PressedCase{"MiniMap", GamePanel::mini_map, Id::mini_map_button},
                      PressedCase{"Tips", GamePanel::tips_panel, Id::tips_button},
                      PressedCase{"Career", GamePanel::career_panel, Id::career_button},
                      PressedCase{"Messages", GamePanel::message_panel, Id::messages_button},
                      PressedCase{"GameOptions", GamePanel::game_option_menu, Id::options_button}),
    [](const auto& info) { return std::string(info.param.name); });

// The animals button opens the adoption list; the animal panel closed by its own button releases it at the
// next tick, and pressing it again opens the adoption list, not the animal panel.
TEST_F(BottomBar, TheAnimalsButtonOpensTheAdoptionListAgainAfterItsPanelClosed) {
    Panel& adopt = *roster_panel(GamePanel::adopt_animal_panel);
    Panel& animal = *roster_panel(GamePanel::animal_panel);
    click(Id::animals_button);
    EXPECT_TRUE(adopt.is_open);
    adopt.close();
    animal.open();
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::animals_button].pressed, 1);
    animal.close();
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::animals_button].pressed, 0);
    click(Id::animals_button);
    EXPECT_TRUE(adopt.is_open);
    EXPECT_FALSE(animal.is_open);
    click(Id::animals_button);
    EXPECT_FALSE(adopt.is_open);
}

// The removal started from the bar shows the button pressed; the editor's own tool, which chooses what it
// removes, does not; pressing it again leaves the removal.
TEST_F(BottomBar, RemoveIsPressedOnlyForTheBarsOwnRemoval) {
    click(Id::remove_button);
    EXPECT_EQ(zoo_view.mode, 11);
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_kind, -1);
    EXPECT_EQ(bot_menu_bar.buttons[Id::remove_button].pressed, 1);
    zoo_view.modes().remove_mode().remove_kind = 1;
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::remove_button].pressed, 0);
    zoo_view.modes().remove_mode().remove_kind = -1;
    tick();
    click(Id::remove_button);
    EXPECT_EQ(zoo_view.mode, 0);
    EXPECT_EQ(zoo_view.modes().remove_mode().remove_kind, 0);
}

// Career only in a scenario, Undo only with a record, Video only with the video library, Tips only while the
// tips window can show tips; a disabled button does not fire.
TEST_F(BottomBar, ButtonsWithoutTheirSubjectAreDisabled) {
    EXPECT_EQ(bot_menu_bar.buttons[Id::career_button].enabled, 0);
    click(Id::career_button);
    EXPECT_FALSE(roster_panel(GamePanel::career_panel)->is_open);
    // A scenario game: the career sheet shows the goals page of its scenario.
    game.scenario_level = 3;
    game.scenario_variant = 1;
    game.game_kind = 1;
    CareerGoalsPage& goals = career_goals_page();
    ASSERT_EQ(goals.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::career_button].enabled, 1);
    click(Id::career_button);
    EXPECT_TRUE(roster_panel(GamePanel::career_panel)->is_open);
    roster_panel(GamePanel::career_panel)->close();
    goals.deinit();
    game.game_kind = 0;
    game.scenario_variant = 0;

    EXPECT_EQ(bot_menu_bar.buttons[Id::undo_button].enabled, 0);
    EXPECT_EQ(bot_menu_bar.buttons[Id::video_button].enabled, 0);
    EXPECT_STREQ(bot_menu_bar.buttons[Id::video_button].disabled_help_key, "TVidDNoL");

    reset_tips_window();
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::tips_button].enabled, 0);
    tip_queue.add(1);
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::tips_button].enabled, 1);
    roster_panel(GamePanel::tips_panel)->deinit();
    tick();
    EXPECT_EQ(bot_menu_bar.buttons[Id::tips_button].enabled, 0);
    tip_queue.deinit();
}

// The bar's shape takes the mouse on its plate, not in the corners the rounding leaves out.
TEST_F(BottomBar, OnlyThePlateTakesTheMouse) {
    ASSERT_TRUE(bot_menu_bar.has_shape_mask);
    EXPECT_FALSE(bot_menu_bar.shape_hit(bot_menu_bar.x2, bot_menu_bar.y1));
    EXPECT_TRUE(bot_menu_bar.shape_hit(bot_menu_bar.x1 + 89, bot_menu_bar.y1 + 92));
}

struct CashCase {
    const char* name;
    float cash;
    bool unlimited;
    const char* text;
};

class BottomBarCash : public BottomBar, public ::testing::WithParamInterface<CashCase> {};

TEST_P(BottomBarCash, ShowsTheGroupsCash) {
    const CashCase& c = GetParam();
    ASSERT_NE(t_freeg.load("RESOURCE\\T_FREEG.TXR"), 0);
    Group group;
    group.init(c.cash, c.unlimited ? 1 : 0);
    EXPECT_EQ(std::string(BotMenuBar::cash_text(group)), c.text);
    t_freeg.free();
}

INSTANTIATE_TEST_SUITE_P(Cases, BottomBarCash,
                         ::testing::Values(CashCase{"Thousands", 1234567.9f, false, "1,234,567"},
                                           CashCase{"NegativeInParentheses", -45210.0f, false, "(45,210)"},
                                           CashCase{"Unlimited", 1000000.0f, true, "Unlimited"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StarCase {
    float rating;
    int whole;
    bool half;
};

class BottomBarStars : public BottomBar, public ::testing::WithParamInterface<StarCase> {};

// Whole stars 18 pixels apart from the row's start, a half star after them.
TEST_P(BottomBarStars, DrawsTheRatingAsStars) {
    const StarCase& c = GetParam();
    Texture* atlas = bot_menu_bar.background_texture;
    ASSERT_NE(atlas, nullptr);
    overlay_2d.reset_batch();
    bot_menu_bar.draw_rating_stars(c.rating);
    const std::vector<test::BatchQuad> quads = test::batch_quads(atlas);
    ASSERT_EQ(quads.size(), size_t(c.whole + (c.half ? 1 : 0)));
    const BotMenuBar::Layout& l = bot_menu_bar.layout();
    const SpriteEntry* whole = botbar_sprites.find("starW");
    const SpriteEntry* half = botbar_sprites.find("starH");
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].x1, l.stars_x + 18 * int(i));
        EXPECT_EQ(quads[i].y1, l.stars_y);
        const bool is_half = c.half && i + 1 == quads.size();
        EXPECT_EQ(quads[i].tx[0], is_half ? half->left : whole->left) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratings, BottomBarStars,
                         ::testing::Values(StarCase{100, 5, false}, StarCase{95, 4, true}, StarCase{19, 0, true},
                                           StarCase{9, 0, false}));

// The ticker over a firm's messages, one message a frame, each shown once.
class BottomBarTicker : public BottomBar {
protected:
    void SetUp() override {
        BottomBar::SetUp();
        firm_constants.max_messages = 20;
        firm = firm_array.add(0, "Ticker Zoo");
        ASSERT_NE(firm, nullptr);
        game_clock.minutes = 600;
    }
    void TearDown() override {
        firm_array.clear();
        message_log.clear();
        game_clock.minutes = 0;
        BottomBar::TearDown();
    }
    MessageRecord& post(const char* text, int minutes_ago = 0, uint16_t unit = 0) {
        game_clock.minutes = float(600 - minutes_ago);
        firm->post_message(1, unit, text);
        game_clock.minutes = 600;
        return *firm->message(firm->message_count());
    }
    // Ticks and frames until the ticker rests (or the limit).
    int scroll_out(int limit = 1000) {
        int frames = 0;
        do {
            bot_menu_bar.process();
            bot_menu_bar.draw_ticker(firm);
            ++frames;
        } while (bot_menu_bar.ticker_active && frames < limit);
        return frames;
    }
    Firm* firm = nullptr;
};

// New (0) → shown (255) with a copy of its text → done (1) once it has left the window; the next message
// waits its turn.
TEST_F(BottomBarTicker, ShowsEachNewMessageOnceInTurn) {
    MessageRecord& first = post("First news");
    MessageRecord& second = post("Second news");
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(first.ticker_state, 255);
    EXPECT_EQ(second.ticker_state, 0) << "one message a frame";
    EXPECT_EQ(bot_menu_bar.ticker_position, 1);
    EXPECT_EQ(bot_menu_bar.ticker_text, "First news");
    EXPECT_EQ(bot_menu_bar.ticker_x, float(bot_menu_bar.ticker_right()));
    scroll_out();
    EXPECT_EQ(first.ticker_state, 1);
    EXPECT_EQ(bot_menu_bar.ticker_position, -1);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(second.ticker_state, 255);
    EXPECT_EQ(bot_menu_bar.ticker_position, 2);
    scroll_out();
    EXPECT_EQ(second.ticker_state, 1);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(bot_menu_bar.ticker_active, 0) << "nothing left to show";
}

struct RetireCase {
    const char* name;
    int minutes_ago;
    uint16_t unit;
    uint8_t state_after;
};

class BottomBarRetired : public BottomBarTicker, public ::testing::WithParamInterface<RetireCase> {};

// A message older than an hour of game time, or about a unit that is gone, is never scrolled.
TEST_P(BottomBarRetired, RetiresStaleMessages) {
    const RetireCase& c = GetParam();
    MessageRecord& m = post("Old news", c.minutes_ago, c.unit);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(m.ticker_state, c.state_after);
    EXPECT_EQ(bot_menu_bar.ticker_active, c.state_after == 255 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BottomBarRetired,
                         ::testing::Values(RetireCase{"AnHourOld", 60, 0, 255},
                                           RetireCase{"SixtyOneMinutesOld", 61, 0, 1},
                                           RetireCase{"AboutAUnitGone", 0, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text changed while it scrolls is scrolled again with the new text.
TEST_F(BottomBarTicker, AChangedTextScrollsAgain) {
    MessageRecord& m = post("Before");
    bot_menu_bar.draw_ticker(firm);
    m.text = "After the change";
    scroll_out();
    EXPECT_EQ(m.ticker_state, 255);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(bot_menu_bar.ticker_text, "After the change");
    EXPECT_EQ(bot_menu_bar.ticker_active, 1);
    scroll_out();
    EXPECT_EQ(m.ticker_state, 1);
}

// A message removed while it scrolls ends the scroll; the ticker goes on with what the list holds now.
TEST_F(BottomBarTicker, AMessageRemovedWhileItScrollsEndsTheScroll) {
    post("Going");
    MessageRecord& stays = post("Staying");
    bot_menu_bar.draw_ticker(firm);
    bot_menu_bar.process();
    firm->remove_message(1);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(stays.ticker_state, 255);
    EXPECT_EQ(bot_menu_bar.ticker_position, 1);
    EXPECT_EQ(bot_menu_bar.ticker_text, "Staying");
    EXPECT_EQ(bot_menu_bar.ticker_x, float(bot_menu_bar.ticker_right())) << "from the start";
    firm->remove_message(1);
    bot_menu_bar.draw_ticker(firm);
    EXPECT_EQ(bot_menu_bar.ticker_position, -1);
    EXPECT_EQ(bot_menu_bar.ticker_active, 0);
}

} // namespace
