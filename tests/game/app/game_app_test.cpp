// The application's life on the null device: started on a copy of the built game folder and shut down once,
// whether the window is closed first or the application's deinit runs first.
#include "engine/app_globals.h"
#include "game/app/game_app.h"
#include "platform/d3d/d3d9.h"
#include "platform/native_window.h"
#include "tests/game/app/app_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace test {
namespace {

struct ClosePath {
    const char* name;
    bool window_first; // the player closes the window, else the program calls deinit
};

class GameAppLife : public ::testing::TestWithParam<ClosePath> {
protected:
    void SetUp() override {
        std::filesystem::copy(game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(dir.path() + "/CONFIG.DAT");
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
    }
    void TearDown() override { d3d::set_backend(old_backend); }

    TempGameDir dir;
    ScriptedDialogs boxes;
    CallLog log;
    RecordingGame game{log};
    Installed<GameShellSide> game_scope{game};
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_P(GameAppLife, ShutsDownOnceWhicheverPathComesFirst) {
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    ASSERT_EQ(game_app.init(nullptr), 1);
    EXPECT_EQ(app_initialised, 1);
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(game_app.running, 1);
    if (GetParam().window_first) platform::default_window_proc(game_app.window_handle, platform::WM_CLOSE, 0, 0);
    else game_app.deinit();
    const CallLog once = {"game clear world", "game deinit", "game end"};
    EXPECT_EQ(log, once);
    EXPECT_EQ(app_initialised, 0);
    EXPECT_EQ(game_app.window_handle, nullptr);
    // The settings went back to the game folder with the resources.
    EXPECT_EQ(dir.read("CONFIG.DAT").size(), 95u);

    game_app.deinit();
    EXPECT_EQ(log, once) << "the second path finds nothing left to do";
    EXPECT_EQ(game_app.initialised, 0u);
}

const ClosePath close_paths[] = {
    {"WindowClosedFirst", true},
    {"DeinitFirst", false},
};

INSTANTIATE_TEST_SUITE_P(Paths, GameAppLife, ::testing::ValuesIn(close_paths),
                         [](const ::testing::TestParamInfo<ClosePath>& info) { return info.param.name; });

} // namespace
} // namespace test
