// The loading screen on Mesa's GL from the game's own pictures and sprites: the game loading half-way at
// 800 x 600 and the program's exit at 1024 x 768. Each frame, reduced by four, is compared with its
// committed reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and
// reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/display_preset.h"
#include "engine/files/resource_set_list.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "ui/front/progress_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One frame to draw. The name serves twice, as the test's suffix and as the stem of the reference
// image, so renaming a case also means renaming its .ppm file.
struct GoldenCase {
    const char* name;
    int preset;
    uint8_t mode;
    uint32_t steps;
};

// Builds a bare renderer for each case, without the game or the park, and takes it down again. The
// objects it sets up are globals shared with the other tests of the program, so whatever SetUp or
// the test body changes has to be put back in TearDown.
class LoadingScreenGolden : public test::DeviceObjectFixture, public ::testing::WithParamInterface<GoldenCase> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        const GoldenCase& c = GetParam();
        // The preset goes first because the video record below takes its width and height from
        // current_display.
        use_display_preset(c.preset);
        dir.write("VIDEO.DAT",
                  test::video_record(uint32_t(current_display.width), uint32_t(current_display.height), 60));
        namespace fs = std::filesystem;
        const fs::path game = test::game_data_dir();
        // copy_file makes no missing parent folders, so both are created before the copies. A
        // missing source file throws, which fails the test.
        fs::create_directories(fs::path(dir.path()) / "RESOURCE");
        fs::create_directories(fs::path(dir.path()) / "TEXTURE/INTERFACE");
        fs::copy_file(game / "RESOURCE/INTERFAC.SET", fs::path(dir.path()) / "RESOURCE/INTERFAC.SET");
        for (const char* picture : {"Progress", "load8x6", "exit1x7"})
            fs::copy_file(game / "TEXTURE/INTERFACE" / (std::string(picture) + ".DDS"),
                          fs::path(dir.path()) / "TEXTURE/INTERFACE" / (std::string(picture) + ".DDS"));
        d3d::set_backend(d3d::Backend::gl);
        // The skip returns from SetUp at once and the test body is not run, but TearDown still is,
        // so the calls there also meet objects that were never initialised.
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
        resource_set_list.init();
        // The sprite table is loaded while its set is selected, and the set is closed straight
        // after.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        progress_sprites.load("PROGRESS");
        resource_set_list.close_set();
    }
    void TearDown() override {
        progress_screen.deinit();
        progress_screen.set_mode(ProgressScreen::mode_off);
        progress_screen.cursor_hidden = 0;
        progress_sprites.free();
        resource_set_list.deinit();
        overlay_2d.deinit();
        texture_manager.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        // Preset 1 is left in force, so the 800 x 600 case does not leak its size into later
        // tests.
        use_display_preset(1);
        DeviceObjectFixture::TearDown();
    }
};

TEST_P(LoadingScreenGolden, MatchesItsReference) {
    const GoldenCase& c = GetParam();
    progress_screen.set_mode(c.mode);
    progress_screen.steps = c.steps;
    // Opaque black and the farthest depth, so pixels the screen leaves undrawn compare the same on
    // each run.
    device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    draw_progress_frame();
    test::Image image;
    ASSERT_TRUE(test::read_back(device_object.device, image));
    ASSERT_EQ(image.width, uint32_t(current_display.width));
    // Written before the comparison, so the full picture is there to look at when the match fails.
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

// The last argument names each test after its case, as in
// Frames/LoadingScreenGolden.MatchesItsReference/loading_half. Names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, LoadingScreenGolden,
                         ::testing::Values(GoldenCase{"loading_half", 0, ProgressScreen::mode_load_free, 13},
                                           GoldenCase{"exit_screen", 1, ProgressScreen::mode_exit, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
