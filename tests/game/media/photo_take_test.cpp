// Taking a photo on the null device and on Mesa's GL: the frame just drawn, scaled whole to the picture
// and the thumbnail, decodes back to the frame's colours; the next frame gets the white flash.
#include "engine/display_preset.h"
#include "game/media/jpeg_reader.h"
#include "game/media/photo.h"
#include "game/media/photo_collection.h"
#include "platform/d3d/d3d9.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace d3d;

namespace {

constexpr int32_t frame_width = 800, frame_height = 600;
// The frame's quadrants: top left, top right, bottom left, bottom right.
constexpr D3DCOLOR quadrants[4] = {0xFFE02010, 0xFF20C040, 0xFF1030D0, 0xFFF0F0F0};

class PhotoTaking : public test::DeviceObjectFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(frame_width, frame_height, 60));
        use_display_preset(0);
        set_backend(GetParam());
        if (!device_object.init()) GTEST_SKIP() << "no device of this kind here";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, frame_width - 1, frame_height - 1);
        D3DGAMMARAMP ramp;
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 257);
        device_object.device->SetGammaRamp(0, 0, &ramp);
    }
    void TearDown() override {
        view.deinit();
        overlay_2d.deinit();
        texture_manager.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    // The frame "just drawn": four coloured quadrants on the current render target.
    void draw_frame() {
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(device_object.device->GetRenderTarget(0, &target), D3D_OK);
        for (int q = 0; q < 4; ++q) {
            const RECT r{(q % 2) * frame_width / 2, (q / 2) * frame_height / 2, (q % 2 + 1) * frame_width / 2,
                         (q / 2 + 1) * frame_height / 2};
            EXPECT_EQ(device_object.device->ColorFill(target, &r, quadrants[q]), D3D_OK);
        }
        target->Release();
    }
    // Every pixel away from the quadrants' borders has its quadrant's colour (within JPEG's loss).
    static void expect_quadrants(const char* path, uint32_t width, uint32_t height) {
        JpegReader picture;
        ASSERT_TRUE(picture.load(path)) << path;
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        int worst = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t dx = x < width / 2 ? width / 2 - x : x - width / 2;
                const uint32_t dy = y < height / 2 ? height / 2 - y : y - height / 2;
                if (dx < 6 || dy < 6) continue; // JPEG blurs colour edges over its blocks
                const D3DCOLOR c = quadrants[(y >= height / 2) * 2 + (x >= width / 2)];
                const uint8_t* p = picture.pixels + (size_t(y) * width + x) * 3;
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(int(p[k]) - int((c >> (16 - 8 * k)) & 0xFF)));
            }
        EXPECT_LE(worst, 24) << path;
    }

    View3D view;
};

TEST_P(PhotoTaking, ThePicturesShowTheWholeFrameScaledDown) {
    draw_frame();
    Photo photo;
    std::snprintf(photo.photo_path, sizeof photo.photo_path, "PHOTO000.JPG");
    std::snprintf(photo.thumbnail_path, sizeof photo.thumbnail_path, "XHOTO000.JPG");
    photo.take(view);
    expect_quadrants("PHOTO000.JPG", Photo::photo_width, Photo::photo_height);
    expect_quadrants("XHOTO000.JPG", Photo::thumbnail_width, Photo::thumbnail_height);
}

TEST_P(PhotoTaking, TheWaitingPhotoIsTakenOnceAndTheNextFrameFlashes) {
    draw_frame();
    current_photos.init("PHOTO\\CURRENT\\");
    ASSERT_EQ(current_photos.add_new_photo(), 1);
    ASSERT_EQ(overlay_2d.batch()->get_vertex_count(), 0);
    current_photos.take_waiting(view);
    EXPECT_EQ(current_photos.waiting, 0u);
    expect_quadrants("PHOTO\\CURRENT\\PHOTO000.JPG", Photo::photo_width, Photo::photo_height);
    expect_quadrants("PHOTO\\CURRENT\\XHOTO000.JPG", Photo::thumbnail_width, Photo::thumbnail_height);
    // One white quad over the whole screen at alpha 0x99, drawn with the next overlay.
    ASSERT_EQ(overlay_2d.batch()->get_vertex_count(), 4);
    struct Vertex {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    const auto* v = static_cast<const Vertex*>(overlay_2d.batch()->get_vertices());
    EXPECT_EQ(v[0].diffuse, 0x99FFFFFFu);
    float x1 = v[0].x, x2 = v[0].x, y1 = v[0].y, y2 = v[0].y;
    for (int i = 1; i < 4; ++i) {
        x1 = std::min(x1, v[i].x), x2 = std::max(x2, v[i].x);
        y1 = std::min(y1, v[i].y), y2 = std::max(y2, v[i].y);
    }
    // The overlay's vertices are pixel edges about the screen's centre: (0, 0)–(799, 599) covers it all.
    EXPECT_FLOAT_EQ(x1, -0.5f - frame_width / 2);
    EXPECT_FLOAT_EQ(x2, frame_width - 0.5f - frame_width / 2);
    EXPECT_FLOAT_EQ(y1, -0.5f - frame_height / 2);
    EXPECT_FLOAT_EQ(y2, frame_height - 0.5f - frame_height / 2);
    current_photos.take_waiting(view); // nothing waits: no second flash
    EXPECT_EQ(overlay_2d.batch()->get_vertex_count(), 4);
    current_photos.clear();
}

INSTANTIATE_TEST_SUITE_P(Devices, PhotoTaking, ::testing::Values(Backend::null, Backend::gl),
                         [](const auto& info) { return std::string(info.param == Backend::null ? "null" : "gl"); });

} // namespace
