// The photo and the video overlays on the null device in a scratch game folder: the opening click takes
// nothing, a left click takes a photo or starts a recording, a right click stops it and leaves the video's
// thumbnails, closing while recording finishes the file, and a recording that cannot start leaves no entry.
// The bottom bar hides while an overlay is open.
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/text/game_text.h"
#include "engine/video_writer.h"
#include "game/app/game_app.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/gx2d/scripted_input.h"
#include "ui/camera/photo_capture_panel.h"
#include "ui/camera/video_capture_panel.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A left or right click as the input reports it, over a drawn frame (a panel not drawn takes no input):
// pressed, then let go 50 ms later.
void click(int32_t button, Panel& panel, int& consumed) {
    panel.run_draw();
    test::press_mouse(button, 400, 300);
    consumed += panel.run_detect(0);
    test::release_mouse(button, 400, 300);
    input.buttons[button].release_time = input.buttons[button].press_time + 50;
    consumed += panel.run_detect(0);
    test::hold_mouse(button, 400, 300, false);
}

class CaptureOverlays : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        fs::copy_file(test::game_data_dir() + "/320x240.prx", dir.path() + "/320x240.prx");
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        saved_media_flag = app_windows_media;
        use_display_preset(0);
        ASSERT_TRUE(device_object.init());
        display_format.init(device_object.device);
        install_ui();
        current_photos.init("PHOTO\\CURRENT\\");
        video_array.init();
        ASSERT_EQ(photo_capture_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        ASSERT_EQ(video_capture_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        bot_menu_bar.is_open = 1;
    }
    void TearDown() override {
        if (video_recording) game_app.stop_video_capture();
        photo_capture_panel.deinit();
        video_capture_panel.deinit();
        bot_menu_bar.is_open = 0;
        zoo_view.modes().set_status_text("");
        current_photos.clear();
        video_array.clear();
        video_writer.deinit();
        capture_surface.deinit();
        uninstall_ui();
        display_format.release();
        gx2d::reset_pixel_format();
        app_windows_media = saved_media_flag;
        DeviceObjectFixture::TearDown();
    }
    // A few frames into the recording, as the main loop writes them.
    static void write_frames(int frames) {
        if (!video_writer.sample_buffer) return;
        std::fill_n(video_writer.sample_buffer, video_writer.width * video_writer.height * video_writer.bytes_per_pixel,
                    uint8_t(0x80));
        for (int n = 0; n < frames; ++n) video_writer.write_frame(nullptr, uint32_t(n * 100 / 3));
    }

    uint8_t saved_media_flag = 0;
};

TEST_F(CaptureOverlays, ThePhotoOverlayTakesAPhotoPerClickButNotTheOpeningOne) {
    photo_capture_panel.open();
    EXPECT_TRUE(photo_capture_panel.is_open);
    EXPECT_FALSE(bot_menu_bar.is_open);
    // The click that opened the overlay is still this frame's event.
    photo_capture_panel.run_draw();
    test::release_mouse(BUTTON_LEFT, 400, 300);
    input.buttons[BUTTON_LEFT].release_time = input.buttons[BUTTON_LEFT].press_time + 50;
    EXPECT_EQ(photo_capture_panel.run_detect(0), 1);
    EXPECT_EQ(current_photos.count(), 0);

    int consumed = 0;
    click(BUTTON_LEFT, photo_capture_panel, consumed);
    EXPECT_EQ(current_photos.count(), 1);
    EXPECT_TRUE(fs::exists(dir.path() + "/PHOTO/CURRENT/PHOTO000.PHF"));
    click(BUTTON_LEFT, photo_capture_panel, consumed);
    EXPECT_EQ(current_photos.count(), 2);

    // A right click passes on to the park.
    consumed = 0;
    click(BUTTON_RIGHT, photo_capture_panel, consumed);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(current_photos.count(), 2);

    photo_capture_panel.close();
    EXPECT_FALSE(photo_capture_panel.is_open);
    EXPECT_TRUE(bot_menu_bar.is_open);
}

TEST_F(CaptureOverlays, ARecordingThatCannotStartLeavesNoEntry) {
    app_windows_media = 0; // no media writer
    video_capture_panel.open();
    int consumed = 0;
    test::hold_mouse(BUTTON_LEFT, 400, 300, false);
    video_capture_panel.run_draw();
    video_capture_panel.run_detect(0); // the opening frame
    click(BUTTON_LEFT, video_capture_panel, consumed);
    EXPECT_EQ(video_recording, 0u);
    EXPECT_EQ(video_array.count(), 0);
    EXPECT_EQ(video_capture_panel.recording_id, 0);
    EXPECT_STREQ(zoo_view.modes().status_text, t_basic.get_in_section("PHOTOALB", 8));
    EXPECT_FALSE(fs::exists(dir.path() + "/VIDEO/TWD00.WMV"));
    // A right click with no recording is not consumed.
    consumed = 0;
    click(BUTTON_RIGHT, video_capture_panel, consumed);
    EXPECT_EQ(consumed, 0);
}

TEST_F(CaptureOverlays, ALeftClickRecordsAndARightClickStopsWithThumbnails) {
    app_windows_media = 1;
    video_capture_panel.open();
    EXPECT_FALSE(bot_menu_bar.is_open);
    test::hold_mouse(BUTTON_LEFT, 400, 300, false);
    video_capture_panel.run_draw();
    video_capture_panel.run_detect(0);
    int consumed = 0;
    click(BUTTON_LEFT, video_capture_panel, consumed);
    ASSERT_EQ(video_recording, 1u);
    ASSERT_EQ(video_array.count(), 1);
    EXPECT_EQ(video_capture_panel.recording_id, 1);
    EXPECT_STREQ(video_array.entry(1)->path, "VIDEO\\TWD00.WMV");
    write_frames(8);
    // Left clicks during a recording change nothing.
    click(BUTTON_LEFT, video_capture_panel, consumed);
    EXPECT_EQ(video_array.count(), 1);

    consumed = 0;
    click(BUTTON_RIGHT, video_capture_panel, consumed);
    EXPECT_GE(consumed, 1);
    EXPECT_EQ(video_recording, 0u);
    EXPECT_TRUE(fs::exists(dir.path() + "/VIDEO/TWD00.WMV"));
    EXPECT_TRUE(fs::exists(dir.path() + "/VIDEO/TWD00.JPG"));
    EXPECT_TRUE(fs::exists(dir.path() + "/VIDEO/TWD00s.JPG"));
    EXPECT_TRUE(video_capture_panel.is_open);
}

TEST_F(CaptureOverlays, ClosingWhileRecordingFinishesTheFile) {
    app_windows_media = 1;
    video_capture_panel.open();
    test::hold_mouse(BUTTON_LEFT, 400, 300, false);
    video_capture_panel.run_draw();
    video_capture_panel.run_detect(0);
    int consumed = 0;
    click(BUTTON_LEFT, video_capture_panel, consumed);
    ASSERT_EQ(video_recording, 1u);
    write_frames(6);
    video_capture_panel.close();
    EXPECT_FALSE(video_capture_panel.is_open);
    EXPECT_TRUE(bot_menu_bar.is_open);
    EXPECT_EQ(video_recording, 0u);
    EXPECT_TRUE(fs::exists(dir.path() + "/VIDEO/TWD00.JPG"));
    EXPECT_TRUE(fs::exists(dir.path() + "/VIDEO/TWD00s.JPG"));
}

} // namespace
