// The title screen on the null device with its own sprites: the eight settings it forces while open and puts
// back when it closes or the program ends, the world's apply steps run only for what changed (the water
// always on opening), the camera's turn in real time whatever the game speed, Escape with another screen
// over the menu, and the buttons that lead nowhere yet, blocked clicks and the exit.
#include "ui/front/main_menu.h"

#include "data/game_play_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "render3d/camera.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/support/engine/installed.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/world/flock_fixtures.h"
#include "ui/front/front_screens.h"
#include "view/zoo_view.h"
#include "world/cell_rect.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The water rebuilt and the settings applied again, zoo by zoo in the order asked.
class DrawingLog : public ParkDrawingSide {
public:
    void update_water(Zoo& zoo, CellRect area, int force) override {
        water.push_back({zoo.zoo_id, area.x1, area.z1, area.x2, area.z2, force});
    }
    void apply_scene_detail(Scene& scene) override {
        for (int32_t k = 1; k <= zoo_list.count(); ++k)
            if (zoo_list.zoo(k) && zoo_list.zoo(k)->scene == &scene) shadows.push_back(k);
    }
    void clear() { water.clear(), shadows.clear(); }

    struct Water {
        int zoo, x1, z1, x2, z2, force;
        bool operator==(const Water&) const = default;
    };
    std::vector<Water> water;
    std::vector<int> shadows;
};

// grass, flocks, particles, water, marble items, small fish, waves, shadows
using Settings = std::vector<uint8_t>;

Settings record_settings() {
    return {config.dynamic_grass,     config.flocks,          config.particle_effects, config.water_mode,
            config.show_marble_items, config.show_small_fish, config.water_waves,      config.shadow_detail};
}

void set_record(const Settings& s) {
    config.dynamic_grass = s[0], config.flocks = s[1], config.particle_effects = s[2], config.water_mode = s[3];
    config.show_marble_items = s[4], config.show_small_fish = s[5], config.water_waves = s[6];
    config.shadow_detail = s[7];
}

const Settings forced = {1, 1, 1, 0, 1, 1, 1, 3};

// The menu set up at 800 x 600 from the game's own MENU sprites, over two zoos of different sizes, each with a
// scene, and two flocks; the park view's two cameras.
class TitleScreen : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::create_directories(fs::path(dir.path()) / "TEXTURE/INTERFACE");
        for (const char* file : {"RESOURCE/INTERFAC.SET", "TEXTURE/INTERFACE/MENU.DDS"})
            fs::copy_file(fs::path(test::game_data_dir()) / file, fs::path(dir.path()) / file);
        test::load_sprite_sets({{&menu_sprites, "MENU"}});
        test::write_flock_scripts(
            dir, {{"DEFAULT", "TYPE BUTTERFLY\r\nWIDTH 4\r\nHEIGHT 4\r\nNUMFLOCK 1\r\nNUMENTITY 2\r\n"}});
        test::load_flock_gameplay(dir, 4, {});
        menu_zoo = zoo_list.add(nullptr, 1, 100, 100);
        other_zoo = zoo_list.add(nullptr, 1, 40, 60);
        ASSERT_TRUE(menu_zoo && other_zoo);
        menu_zoo->scene = &scenes[0];
        other_zoo->scene = &scenes[1];
        flock_list.add(1, 10, 10, 13, 13, 10.0f, "DEFAULT");
        flock_list.add(1, 50, 50, 53, 53, 10.0f, "DEFAULT");
        zoo_view.view = &views[0];
        zoo_view.back_view = &views[1];
        ASSERT_EQ(main_menu.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        main_menu.deinit();
        zoo_view.view = zoo_view.back_view = nullptr;
        flock_list.clear();
        for (Zoo* z : {menu_zoo, other_zoo})
            if (z) z->scene = nullptr;
        zoo_list.clear();
        game_play_res.release();
        dynamic_grass.deinit();
        menu_sprites.free();
        for (Panel* p : {static_cast<Panel*>(&save_load_panel), static_cast<Panel*>(&option_menu),
                         static_cast<Panel*>(&game_option_menu)})
            p->is_open = 0;
        app_quit_requested = 0;
        progress_screen.set_mode(ProgressScreen::mode_off);
        input = Input();
        game_app.speed = 0;
        game_app.elapsed = game_app.game_elapsed = 0;
        OverlayBench::TearDown();
    }

    // Flocks touched by an apply step show 0 or 1; an untouched one keeps this.
    static constexpr uint8_t untouched = 2;
    void mark_flocks() {
        for (int id = 1; id <= 2; ++id) flock_list.flock(id)->shown = untouched;
    }
    // Both flocks showing v, or both untouched.
    static std::vector<int> both_flocks(int v) { return {v, v}; }
    std::vector<int> flocks_shown() const { return {flock_list.flock(1)->shown, flock_list.flock(2)->shown}; }

    // A left click on the button: pressed in one frame, released in the next, each frame drawn first; the
    // menu's input step may be blocked by an earlier panel in either frame.
    int32_t click(int button, bool press_blocked = false, bool release_blocked = false) {
        const Button& b = main_menu.buttons[button];
        main_menu.run_draw();
        test::press_left(b.x1 + 8, b.y1 + 8);
        int32_t took = main_menu.run_detect(press_blocked ? 1 : 0);
        main_menu.run_draw();
        test::release_left(b.x1 + 8, b.y1 + 8);
        took |= main_menu.run_detect(release_blocked ? 1 : 0);
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        return took;
    }
    int32_t escape() {
        main_menu.run_draw();
        test::press_key(27);
        const int32_t took = main_menu.run_detect(0);
        test::hold_key(0);
        return took;
    }

    DrawingLog drawing;
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
    Scene scenes[2];
    View3D views[2];
    Zoo* menu_zoo = nullptr;
    Zoo* other_zoo = nullptr;
};

TEST_F(TitleScreen, SetUpHiddenAtItsLayoutWithTheTutorialPath) {
    EXPECT_EQ(main_menu.hidden, 1);
    EXPECT_EQ(main_menu.tutorial_path, 1);
    EXPECT_FALSE(main_menu.is_open);
    // The buttons stand in one column, each its sprite's size.
    const int y[] = {339, 369, 399, 429, 459, 519};
    for (int k = 0; k < MainMenu::button_count; ++k) {
        EXPECT_EQ(main_menu.buttons[k].x1, 300) << k;
        EXPECT_EQ(main_menu.buttons[k].y1, y[k]) << k;
        EXPECT_GT(main_menu.buttons[k].x2, 300 + 100) << k;
    }
    // Hidden, it draws nothing and no button reacts.
    main_menu.is_open = 1;
    click(MainMenu::exit_button);
    EXPECT_EQ(app_quit_requested, 0);
    EXPECT_TRUE(test::batch_quads().empty());
    // Opened, the notice, the logo and the six buttons.
    main_menu.open();
    main_menu.run_draw();
    EXPECT_EQ(test::batch_quads().size(), 8u);
}

struct SettingsCase {
    const char* name;
    Settings player;
    // After opening, then after closing: whether the grass, the flocks and the shadows were applied (the
    // water's rebuilds are counted per zoo).
    bool open_grass, open_flocks, open_shadows;
    bool close_grass, close_flocks, close_water, close_shadows;
};

class ForcedSettings : public TitleScreen, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ForcedSettings, OpeningForcesClosingRestoresAndOnlyChangesAreApplied) {
    const SettingsCase& c = GetParam();
    set_record(c.player);
    dynamic_grass.enabled = 7; // untouched unless applied
    dynamic_grass.rescan = 0;
    mark_flocks();

    main_menu.open();
    EXPECT_TRUE(main_menu.is_open);
    EXPECT_EQ(main_menu.hidden, 0);
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(record_settings(), forced);
    EXPECT_EQ(main_menu.settings_saved, 1);
    EXPECT_EQ(Settings(main_menu.saved_settings, main_menu.saved_settings + 8), c.player);
    EXPECT_EQ(dynamic_grass.enabled, c.open_grass ? 1 : 7);
    EXPECT_EQ(dynamic_grass.rescan, c.open_grass ? 1 : 0);
    EXPECT_EQ(flocks_shown(), both_flocks(c.open_flocks ? 1 : untouched));
    // The water of every zoo, the last first, whether or not its setting changed.
    const std::vector<DrawingLog::Water> both{{2, 0, 0, 39, 59, 1}, {1, 0, 0, 99, 99, 1}};
    const std::vector<int> last_first{2, 1}, none;
    EXPECT_EQ(drawing.water, both);
    EXPECT_EQ(drawing.shadows, c.open_shadows ? last_first : none);

    // Opened again while open, the player's values stay kept.
    drawing.clear();
    main_menu.open();
    EXPECT_EQ(Settings(main_menu.saved_settings, main_menu.saved_settings + 8), c.player);
    EXPECT_TRUE(drawing.shadows.empty());

    drawing.clear();
    dynamic_grass.enabled = 7;
    dynamic_grass.rescan = 0;
    mark_flocks();
    main_menu.close();
    EXPECT_FALSE(main_menu.is_open);
    EXPECT_EQ(record_settings(), c.player);
    EXPECT_EQ(main_menu.settings_saved, 0);
    EXPECT_EQ(dynamic_grass.enabled, c.close_grass ? c.player[0] : 7);
    EXPECT_EQ(dynamic_grass.rescan, 0);
    EXPECT_EQ(flocks_shown(), both_flocks(c.close_flocks ? c.player[1] : untouched));
    EXPECT_EQ(drawing.water, c.close_water ? both : std::vector<DrawingLog::Water>{});
    EXPECT_EQ(drawing.shadows, c.close_shadows ? last_first : none);

    // A second close changes nothing.
    drawing.clear();
    config.shadow_detail = 9;
    main_menu.close();
    EXPECT_EQ(config.shadow_detail, 9);
    EXPECT_TRUE(drawing.water.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Players, ForcedSettings,
    ::testing::Values(
        SettingsCase{"EverythingOff", {0, 0, 0, 2, 0, 0, 0, 0}, true, true, true, true, true, true, true},
        SettingsCase{"AlreadyAsForced", {1, 1, 1, 0, 1, 1, 1, 3}, false, false, false, false, false, false, false},
        SettingsCase{"FlocksAndShadowsOnly", {1, 0, 0, 0, 1, 0, 1, 2}, false, true, true, false, true, false, true},
        SettingsCase{"GrassAndWaterOnly", {0, 1, 1, 1, 0, 1, 0, 3}, true, false, false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreen, TheProgramsEndWithTheMenuOpenLeavesThePlayersValuesInTheRecord) {
    const Settings player{0, 0, 1, 2, 0, 1, 0, 1};
    set_record(player);
    main_menu.open();
    drawing.clear();
    main_menu.deinit();
    EXPECT_EQ(record_settings(), player);
    EXPECT_EQ(main_menu.settings_saved, 0);
    EXPECT_TRUE(drawing.water.empty() && drawing.shadows.empty()) << "nothing is applied on the way out";
    uint8_t bytes[ConfigRecord::file_size];
    config.write(bytes);
    ConfigRecord read;
    ASSERT_TRUE(read.read(bytes, ConfigRecord::file_size));
    EXPECT_EQ(read.dynamic_grass, 0);
    EXPECT_EQ(read.water_mode, 2);
    EXPECT_EQ(read.shadow_detail, 1);
}

struct TurnCase {
    const char* name;
    float speed;
    float start_yaw;
    std::vector<uint32_t> real_ms; // the passes' real times
    float yaw;
};

class CameraTurn : public TitleScreen, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CameraTurn, TheCameraCirclesInRealTimeWithinOneTurnFromPi) {
    const TurnCase& c = GetParam();
    Camera start;
    start.yaw = c.start_yaw;
    start.roll = 0.25f;
    start.fov_tangent = 0.7f;
    views[0].set_camera(start);
    main_menu.open();
    game_app.speed = c.speed;
    for (uint32_t ms : c.real_ms) {
        game_app.elapsed = ms;
        game_app.game_elapsed = uint32_t(float(ms) * c.speed);
        main_menu.run_process();
    }
    for (const View3D& v : views) {
        const Camera& cam = v.current_camera;
        EXPECT_NEAR(cam.yaw, c.yaw, 1e-4f);
        EXPECT_GE(cam.yaw, pi);
        EXPECT_LT(cam.yaw, 3.0f * pi);
        EXPECT_EQ(cam.centre.x, 4050.0f);
        EXPECT_EQ(cam.centre.y, 4544.0f);
        EXPECT_EQ(cam.centre.z, 700.0f);
        EXPECT_EQ(cam.pitch, 0.35f);
        EXPECT_EQ(cam.distance, 1700.0f);
        EXPECT_EQ(cam.roll, 0.25f);
        EXPECT_EQ(cam.fov_tangent, 0.7f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, CameraTurn,
    ::testing::Values(TurnCase{"TenSecondsAtSpeedOne", 1.0f, 5.0f, std::vector<uint32_t>(10, 1000), 4.5f},
                      TurnCase{"TenSecondsPaused", 0.0f, 5.0f, std::vector<uint32_t>(10, 1000), 4.5f},
                      TurnCase{"TenSecondsAtTheFastSpeed", 4.0f, 5.0f, std::vector<uint32_t>(20, 500), 4.5f},
                      TurnCase{"PastPiWrapsOnce", 4.0f, 3.2f, {1000, 1000}, 3.1f + 2.0f * pi},
                      TurnCase{"FromNoHeadingIntoTheCircle", 1.0f, 0.0f, {20}, 2.0f * pi - 0.001f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreen, TheClosedMenuLeavesTheCameraAlone) {
    Camera start;
    start.yaw = 5.0f;
    views[0].set_camera(start);
    game_app.elapsed = 1000;
    main_menu.run_process();
    EXPECT_EQ(views[0].current_camera.yaw, 5.0f);
    EXPECT_EQ(views[0].current_camera.distance, 0.0f);
}

TEST_F(TitleScreen, EscapeClosesOnlyTheScreenOverTheMenuAndItsButtonsWaitBeneath) {
    struct Case {
        const char* name;
        Panel& over;
    } cases[] = {{"save and load", save_load_panel}, {"pause menu", option_menu}, {"settings", game_option_menu}};
    main_menu.open();
    for (const Case& c : cases) {
        c.over.is_open = 1;
        click(MainMenu::exit_button);
        EXPECT_EQ(app_quit_requested, 0) << c.name;
        EXPECT_EQ(escape(), 1) << c.name;
        EXPECT_FALSE(c.over.is_open) << c.name;
        EXPECT_TRUE(main_menu.is_open) << c.name;
    }
    // With nothing over it, Escape leaves the menu itself open.
    EXPECT_EQ(escape(), 0);
    EXPECT_TRUE(main_menu.is_open);
}

struct ButtonCase {
    const char* name;
    int button;
    bool press_blocked, release_blocked;
    bool quits;
    const Panel* opens; // the screen the click opens over the menu; null none
};

class TitleButtons : public TitleScreen, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TitleButtons, OnlyAnOfferedClickOnAButtonWithAScreenActs) {
    const ButtonCase& c = GetParam();
    const Settings player{0, 0, 0, 2, 0, 0, 0, 0};
    set_record(player);
    main_menu.open();
    click(c.button, c.press_blocked, c.release_blocked);
    EXPECT_EQ(app_quit_requested, c.quits ? 1 : 0);
    EXPECT_EQ(progress_screen.mode, c.quits ? ProgressScreen::mode_exit : ProgressScreen::mode_off);
    // The menu stays open with its settings forced; the exit leaves them to the shut-down.
    EXPECT_TRUE(main_menu.is_open);
    EXPECT_EQ(record_settings(), forced);
    EXPECT_EQ(main_menu.tutorial_path, 1);
    for (const Panel* p : {static_cast<const Panel*>(&save_load_panel), static_cast<const Panel*>(&option_menu),
                           static_cast<const Panel*>(&game_option_menu)})
        EXPECT_EQ(bool(p->is_open), p == c.opens);
    // The load button lists every save but the career's, and carries no leaving step.
    if (c.opens == &save_load_panel) {
        EXPECT_EQ(save_load_panel.mode, SaveLoadPanel::load_mode);
        EXPECT_EQ(save_load_panel.career_only, 0);
        EXPECT_EQ(save_load_panel.close_action, SaveLoadPanel::no_action);
    }
    if (save_load_panel.is_open) save_load_panel.close();
    if (option_menu.is_open) option_menu.close();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, TitleButtons,
    ::testing::Values(ButtonCase{"Exit", MainMenu::exit_button, false, false, true, nullptr},
                      ButtonCase{"ExitTakenByAnEarlierPanel", MainMenu::exit_button, true, true, false, nullptr},
                      ButtonCase{"ExitPressTakenByAnEarlierPanel", MainMenu::exit_button, true, false, false, nullptr},
                      ButtonCase{"Load", MainMenu::load_button, false, false, false, &save_load_panel},
                      ButtonCase{"LoadTakenByAnEarlierPanel", MainMenu::load_button, true, true, false, nullptr},
                      ButtonCase{"Options", MainMenu::options_button, false, false, false, &option_menu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreen, ButtonsWithoutTheirScreenShowGreyed) {
    main_menu.open();
    main_menu.run_draw();
    for (int k = 0; k < MainMenu::button_count; ++k) {
        const Button& b = main_menu.buttons[k];
        EXPECT_EQ(b.enabled, MainMenu::leads_somewhere(k) ? 1 : 0) << k;
        EXPECT_EQ(b.is_drawn, 1) << k;
        EXPECT_STREQ(b.states[Button::disabled_state].sprite, b.states[Button::normal_state].sprite) << k;
    }
    for (int k : {MainMenu::free_game_button, MainMenu::load_button, MainMenu::options_button, MainMenu::exit_button})
        EXPECT_TRUE(MainMenu::leads_somewhere(k)) << k;
}

} // namespace
