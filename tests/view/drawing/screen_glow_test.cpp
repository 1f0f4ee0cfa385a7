// The screen glow: the part of the targets it uses by the viewport's proportions; on Mesa's GL its objects
// made, rebuilt and freed, the composite brightening round a bright patch and leaving a dark area dark,
// nothing at strength 0, and the demo park's frame with the glow on softened a little, with strong
// changes only near bright parts.
#include "game/app/config_record.h"
#include "platform/d3d/d3d9.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "tests/view/park_frame_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

TEST(ScreenGlowSize, TheLongerSideTakesAll256Texels) {
    struct Row {
        int32_t width, height;
        int16_t w, h;
    } rows[] = {{800, 600, 256, 192}, {600, 800, 192, 256}, {512, 512, 256, 256},
                {1024, 100, 256, 25}, {100, 1024, 25, 256}, {0, 0, 256, 256}};
    for (const Row& r : rows) {
        int16_t w = 0, h = 0;
        ScreenGlow::screen_effect_size(r.width, r.height, w, h);
        EXPECT_EQ(w, r.w) << r.width << "x" << r.height;
        EXPECT_EQ(h, r.h) << r.width << "x" << r.height;
    }
}

int glow_brightness(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

class ScreenGlowGl : public ParkFrameGl {
protected:
    void TearDown() override {
        config.bloom = 0;
        config.bloom_strength = 0;
        if (app_started) zoo_view.screen_glow.release();
        ParkFrameGl::TearDown();
    }
    bool all_made() const {
        for (RenderTargetTexture* t : zoo_view.screen_glow.effect_targets)
            if (!t) return false;
        return zoo_view.screen_glow.effect_view && zoo_view.screen_glow.effect_scene &&
               zoo_view.screen_glow.effect_mesh;
    }
    bool all_freed() const {
        for (RenderTargetTexture* t : zoo_view.screen_glow.effect_targets)
            if (t) return false;
        return !zoo_view.screen_glow.effect_view && !zoo_view.screen_glow.effect_scene &&
               !zoo_view.screen_glow.effect_mesh && !zoo_view.screen_glow.effect_stage_target;
    }
    // A black back buffer with a white square in the middle of the main view, glowed at the strength.
    bool glow_over_patch(uint8_t strength, Image& out) {
        d3d::IDirect3DDevice9* device = device_object.device;
        d3d::IDirect3DSurface9* back = nullptr;
        if (!device || d3d::FAILED(device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back))) return false;
        const int32_t cx = (main_view.x0 + main_view.x1) / 2, cy = (main_view.y0 + main_view.y1) / 2;
        const d3d::RECT patch{cx - 40, cy - 40, cx + 40, cy + 40};
        device->ColorFill(back, nullptr, 0xFF000000u);
        device->ColorFill(back, &patch, 0xFFFFFFFFu);
        back->Release();
        config.bloom_strength = strength;
        zoo_view.screen_glow.prepare(zoo_view.view);
        zoo_view.screen_glow.draw();
        overlay_2d.render();
        return read_back(device, out);
    }
};

TEST_F(ScreenGlowGl, TheGlowBrightensRoundABrightPatchAndLeavesTheDarkDark) {
    ASSERT_NE(show_demo_park(), nullptr);
    Image plain, glowed;
    ASSERT_TRUE(glow_over_patch(0, plain));
    ASSERT_TRUE(all_made());
    ASSERT_TRUE(glow_over_patch(255, glowed));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) glowed.save_ppm(out);
    const uint32_t cx = uint32_t(main_view.x0 + main_view.x1) / 2, cy = uint32_t(main_view.y0 + main_view.y1) / 2;
    // Strength 0 leaves the picture as it was.
    EXPECT_EQ(glow_brightness(plain.at(cx + 46, cy)), 0);
    EXPECT_EQ(glow_brightness(plain.at(cx, cy)), 3 * 255);
    // Just outside the patch the glow shows; far from it the screen stays black.
    EXPECT_GT(glow_brightness(glowed.at(cx + 46, cy)), 30);
    EXPECT_GT(glow_brightness(glowed.at(cx, cy - 46)), 30);
    EXPECT_LT(glow_brightness(glowed.at(uint32_t(main_view.x0) + 10, uint32_t(main_view.y0) + 10)), 6);
    EXPECT_GT(glow_brightness(glowed.at(cx, cy)), 3 * 200);
}

TEST_F(ScreenGlowGl, SwitchingOffFreesEverythingAndOnRebuilds) {
    ASSERT_NE(show_demo_park(), nullptr);
    config.bloom = 1;
    config.bloom_strength = 80;
    Image image;
    ASSERT_TRUE(draw(image));
    ASSERT_TRUE(all_made());
    EXPECT_NE(zoo_view.screen_glow.effect_stage_target, nullptr);
    EXPECT_EQ(zoo_view.screen_glow.effect_size, 256u);
    config.bloom = 0;
    ASSERT_TRUE(draw(image));
    EXPECT_TRUE(all_freed());
    config.bloom = 1;
    ASSERT_TRUE(draw(image));
    EXPECT_TRUE(all_made());
    // A change of the view's proportions builds the targets again.
    const int32_t x1 = zoo_view.view->x1, y1 = zoo_view.view->y1;
    zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 299, 399);
    zoo_view.screen_glow.prepare(zoo_view.view);
    EXPECT_EQ(zoo_view.screen_glow.effect_width, 192);
    EXPECT_EQ(zoo_view.screen_glow.effect_height, 256);
    zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, x1, y1);
}

TEST_F(ScreenGlowGl, TheParkWithTheGlowDiffersOnlyWhereItIsBright) {
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    Image plain, glowed;
    ASSERT_TRUE(draw(plain));
    ASSERT_TRUE(draw(plain));
    config.bloom = 1;
    config.bloom_strength = 80;
    ASSERT_TRUE(draw(glowed));
    ASSERT_TRUE(draw(glowed));
    ASSERT_EQ(plain.width, glowed.width);
    // The glow softens the whole picture a little; a strong change needs something bright nearby. It lays a
    // blurred copy of the frame over it, so how much it changes follows how bright the frame is: a little is
    // under an eighteenth of the frame's brightness (the white and orange shop and the paved spur by the
    // entrance brighten the foreground, and the glow round them most).
    int changed = 0, changed_in_dark = 0;
    int64_t total_change = 0, sampled = 0, total_brightness = 0;
    for (uint32_t y = 0; y < plain.height; y += 2)
        for (uint32_t x = 0; x < plain.width; x += 2) {
            const int before = glow_brightness(plain.at(x, y)), after = glow_brightness(glowed.at(x, y));
            total_change += std::abs(after - before);
            total_brightness += before;
            ++sampled;
            if (std::abs(after - before) <= 60) continue;
            ++changed;
            // A changed dark pixel lies next to something bright within the glow's reach.
            bool bright_near = false;
            for (int dy = -24; dy <= 24 && !bright_near; dy += 4)
                for (int dx = -24; dx <= 24 && !bright_near; dx += 4) {
                    const int nx = int(x) + dx, ny = int(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= int(plain.width) || ny >= int(plain.height)) continue;
                    bright_near = glow_brightness(plain.at(uint32_t(nx), uint32_t(ny))) >= 3 * 100;
                }
            if (!bright_near) ++changed_in_dark;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(changed_in_dark, 0) << changed;
    EXPECT_LT(18 * total_change, total_brightness) << sampled;
}

} // namespace
} // namespace test
