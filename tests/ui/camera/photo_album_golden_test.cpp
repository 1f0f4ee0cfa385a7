// The photo album over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame, with four
// photos of this game: the page of thumbnails (the second selected) and the second photo large. Each
// frame, halved, is compared with its committed reference image in tests/ui/data/, which is only rewritten
// on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/media/photo_collection.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"
#include "platform/jpeg_encoder.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/camera/photo_album.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A picture of sky over grass with a sun whose place and tint differ by photo.
bool write_picture(const std::string& path, uint32_t w, uint32_t h, int k) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    const uint32_t sun_x = w * uint32_t(2 + k * 2) / 10, sun_y = h / 4, r = h / 7;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            const bool ground = y > h * 6 / 10 + (x * 7 + uint32_t(k) * 13) % (h / 10);
            const int dx = int(x) - int(sun_x), dy = int(y) - int(sun_y);
            if (uint32_t(dx * dx + dy * dy) < r * r) p[0] = 255, p[1] = uint8_t(200 + k * 10), p[2] = 80;
            else if (ground) p[0] = uint8_t(60 + k * 20), p[1] = uint8_t(150 - k * 10), p[2] = 60;
            else p[0] = uint8_t(90 + k * 15), p[1] = uint8_t(170 + y * 60 / h), p[2] = 230;
        }
    platform::JpegEncoder encoder;
    const int handle = platform::fs_create(path.c_str());
    bool ok = handle != -1 && encoder.start(handle, w, h, 90);
    for (uint32_t y = 0; ok && y < h; ++y) ok = encoder.write_row(&rgb[size_t(y) * w * 3]);
    ok = ok && encoder.finish();
    platform::fs_close(handle);
    return ok;
}

struct AlbumFrameCase {
    const char* name;
    bool grid;
};

class AlbumFrames : public test::ParkFrameGl, public ::testing::WithParamInterface<AlbumFrameCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        photoabm_sprites.load("PHOTOABM");
        resource_set_list.close_set();
        install_ui();
        misc.set_seed(2468);
        ASSERT_NE(show_demo_park(), nullptr);
        current_photos.init("PHOTO\\CURRENT\\"); // makes the folder
        for (int k = 0; k < 4; ++k) {
            char name[40];
            std::snprintf(name, sizeof name, "PHOTO/CURRENT/PHOTO%03d.JPG", k);
            ASSERT_TRUE(write_picture(name, 278, 209, k));
            std::snprintf(name, sizeof name, "PHOTO/CURRENT/XHOTO%03d.JPG", k);
            ASSERT_TRUE(write_picture(name, 80, 60, k));
        }
        current_photos.clear();
        current_photos.init("PHOTO\\CURRENT\\");
        ASSERT_EQ(current_photos.count(), 4);
        photo_album.photo_index = 1;
        ASSERT_EQ(photo_album.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        if (photo_album.initialised) {
            photo_album.close();
            photo_album.deinit();
        }
        current_photos.clear();
        uninstall_ui();
        photoabm_sprites.free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(AlbumFrames, MatchesItsReference) {
    const AlbumFrameCase& c = GetParam();
    photo_album.open();
    ASSERT_TRUE(photo_album.is_open);
    photo_album.buttons[PhotoAlbum::thumbnail_button].pressed = c.grid;
    photo_album.scroll_bar.visible = c.grid;
    photo_album.rebuild_thumbnails();
    photo_album.click_thumbnail(2, false);
    photo_album.run_process();

    test::Image image;
    for (int k = 0; k < 6; ++k) ASSERT_TRUE(frame(image)); // the thumbnails come one a frame
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, AlbumFrames,
                         ::testing::Values(AlbumFrameCase{"photo_album_thumbnails", true},
                                           AlbumFrameCase{"photo_album_large", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
