// The loading screen drawn by the interface: the bar's filling by mode and steps, one presented frame per
// step with the cursor hidden and the music pumped, nothing in mode 0 or while the device cannot render,
// and the end's two full frames with the cursor back; the park view's next frame gives the cursor back
// after a mode nobody ends.
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/sound/music_player.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/null_adapter.h"
#include "platform/native_window.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/window3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/render3d/cursor_fixtures.h"
#include "ui/front/progress_frame.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test;

TEST(LoadingScreenBar, FillsByStepsAndStaysFullBeyondThem) {
    struct Case {
        uint8_t mode;
        uint32_t steps;
        int layout;
        int32_t columns; // -1: no bar
    } cases[] = {
        {1, 0, 0, 0},    {1, 1, 0, 1},    {1, 105, 0, 209}, {1, 211, 0, 421}, {1, 400, 0, 421},
        {2, 13, 0, 210}, {3, 20, 0, 171}, {4, 13, 1, 269},  {5, 50, 1, 528},  {5, 52, 1, 539},
        {6, 0, 0, -1},   {6, 500, 1, -1}, {7, 3, 0, -1},    {0, 10, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress_bar_columns(c.mode, c.steps, c.layout), c.columns)
            << "mode " << int(c.mode) << ", " << c.steps << " steps, layout " << c.layout;
}

// The application's window on the null device with the loading screen's sprites and pictures as plain
// squares, the interface installed; frames are counted as the device presents them.
class LoadingScreenFrames : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
        copy_game_cursor_files(dir);
        std::string rows;
        for (const char* name : {"t01", "t02", "t03", "t04", "TLoQx", "TLoGa", "TStGa", "TLeQx", "TLeGa"})
            for (const char* suffix : {"8x6", "1x7"})
                rows += std::string(name) + suffix + " | Progress | 0 | 0 | 15 | 15 | 0 | 16 | 16\n";
        write_sprite_tables(dir, {{"PROGRESS", rows}});
        for (const char* picture :
             {"Progress", "QQx8x6", "QQx1x7", "load8x6", "load1x7", "exit8x6", "exit1x7", "exitg8x6", "exitg1x7"})
            write_plain_texture(dir, picture, 16, 16);
        load_sprite_sets({{&progress_sprites, "PROGRESS"}});
        ASSERT_TRUE(app.create(nullptr, "Tidewild"));
        install_ui();
        progress_screen.init();
        input.show_cursor();
    }
    void TearDown() override {
        progress_screen.deinit();
        progress_screen.set_mode(ProgressScreen::mode_off);
        progress_screen.cursor_hidden = 0;
        uninstall_ui();
        app.deinit();
        progress_sprites.free();
        DeviceObjectFixture::TearDown();
    }
    uint32_t presents() const { return d3d::null_device_knobs().presents; }
    bool cursor_hidden() const { return mouse_cursor.is_hidden(); }

    Window3D app;
};

TEST_F(LoadingScreenFrames, ModeZeroDrawsNothing) {
    progress_screen.set_mode(ProgressScreen::mode_off);
    const uint32_t before = presents();
    progress_screen.step("");
    EXPECT_EQ(presents(), before);
    EXPECT_EQ(progress_screen.steps, 0u);
    EXPECT_FALSE(cursor_hidden());
    EXPECT_EQ(progress_screen.textures[0], nullptr) << "nothing loaded";
}

TEST_F(LoadingScreenFrames, EachStepPresentsAFrameHidesTheCursorAndPumpsTheMusic) {
    // The player counts as started; each pump stamps the game time.
    music_player.initialised = 1;
    for (uint8_t mode = 1; mode <= 7; ++mode) {
        progress_screen.set_mode(mode);
        for (int k = 0; k < 2; ++k) {
            app_game_time_ms = 1000u * mode + uint32_t(k);
            music_player.last_update = 0;
            const uint32_t before = presents();
            progress_screen.step("");
            EXPECT_EQ(presents(), before + 1) << "mode " << int(mode);
            EXPECT_EQ(music_player.last_update, app_game_time_ms) << "mode " << int(mode);
            EXPECT_TRUE(cursor_hidden()) << "mode " << int(mode);
            EXPECT_EQ(overlay_2d.batch()->get_vertex_count(), 0) << "the frame's batch went out";
        }
        EXPECT_EQ(progress_screen.steps, 2u);
    }
    music_player.initialised = 0;
    music_player.last_update = 0;
    app_game_time_ms = 0;
    // The bar atlas and the four pictures, each loaded once.
    for (Texture* t : progress_screen.textures) EXPECT_NE(t, nullptr);
}

TEST_F(LoadingScreenFrames, AStepPresentsNothingWhileTheDeviceCannotRender) {
    progress_screen.set_mode(ProgressScreen::mode_load_free);
    d3d::null_device_knobs().cooperative_level = d3d::D3DERR_DEVICELOST;
    const uint32_t before = presents();
    progress_screen.step("");
    EXPECT_EQ(presents(), before);
    EXPECT_EQ(overlay_2d.batch()->get_vertex_count(), 0) << "the batch is emptied";
    EXPECT_EQ(progress_screen.steps, 1u);
    d3d::null_device_knobs().cooperative_level = d3d::D3D_OK;
}

TEST_F(LoadingScreenFrames, TheEndShowsTwoFullFramesAndTheCursorThenTurnsItOff) {
    for (uint8_t mode : {ProgressScreen::mode_start, ProgressScreen::mode_load_scenario, ProgressScreen::mode_exit}) {
        progress_screen.set_mode(mode);
        progress_screen.step("");
        ASSERT_TRUE(cursor_hidden());
        std::vector<int32_t> columns;
        progress_screen.on_step_context = &columns;
        progress_screen.on_step = [](void* context, const char*) {
            // Recorded after the frame: the steps it was drawn with are one fewer.
            static_cast<std::vector<int32_t>*>(context)->push_back(
                int32_t(progress_screen.steps - 1 - progress_steps_expected(progress_screen.mode)));
        };
        const uint32_t before = presents();
        progress_screen.finish();
        progress_screen.on_step = nullptr;
        progress_screen.on_step_context = nullptr;
        EXPECT_EQ(presents(), before + 2) << "mode " << int(mode);
        EXPECT_EQ(columns, (std::vector<int32_t>{0, 1})) << "both frames at or past the full count";
        EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off);
        EXPECT_FALSE(cursor_hidden()) << "mode " << int(mode);
        EXPECT_EQ(progress_screen.cursor_hidden, 0);
    }
}

TEST_F(LoadingScreenFrames, TheTexturesGoWithTheScreen) {
    progress_screen.set_mode(ProgressScreen::mode_exit);
    progress_screen.step("");
    Texture* picture = progress_screen.textures[3];
    ASSERT_NE(picture, nullptr);
    const int32_t refs = picture->reference_count;
    progress_screen.deinit();
    for (Texture* t : progress_screen.textures) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(texture_manager.find("exit8x6"), refs > 1 ? picture : nullptr);
}

} // namespace
