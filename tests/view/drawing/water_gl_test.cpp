// The demo park's water on Mesa's GL under each water setting: the "NormalWater" recipe's rippled lake
// frames, the lake frames bending a sphere-mapped sky, and no water at all.
#include "data/media/texture_effect_loader.h"
#include "game/app/config_record.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/drawing/water_drawing.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test {
namespace {

struct WaterShade {
    int red = 0, green = 0, blue = 0;
    int spread = 0; // the largest difference of a pixel's green from the patch's mean
};

// The mean colour of a 9 × 9 patch round a screen point, and how much it varies.
WaterShade water_patch(const Image& image, int32_t x, int32_t y) {
    WaterShade s;
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const uint32_t c = image.at(uint32_t(x + dx), uint32_t(y + dy));
            s.red += int(c >> 16 & 0xFF), s.green += int(c >> 8 & 0xFF), s.blue += int(c & 0xFF);
            ++n;
        }
    s.red /= n, s.green /= n, s.blue /= n;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int g = int(image.at(uint32_t(x + dx), uint32_t(y + dy)) >> 8 & 0xFF);
            s.spread = std::max(s.spread, std::abs(g - s.green));
        }
    return s;
}

TEST_F(ParkFrameGl, EachWaterSettingDrawsThePondsItsOwnWay) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    texture_effect_loader.init();
    // A cell well inside open water (wet two cells round at one level), the one nearest the screen's middle.
    const View3D& view = *zoo_view.view;
    auto wet_at = [zoo](int x, int z, uint16_t level) {
        const ZooCell* c = zoo->cell(x, z);
        return c && c->water_level() == level && c->tank_id() == 0;
    };
    int32_t sx = -1, sy = -1;
    int64_t best = -1;
    for (int x = 2; x < zoo->width - 2; ++x)
        for (int z = 2; z < zoo->depth - 2; ++z) {
            const uint16_t level = zoo->cell(x, z)->water_level();
            if (level == zoo_no_water_level) continue;
            bool inside = true;
            for (int dx = -2; dx <= 2 && inside; ++dx)
                for (int dz = -2; dz <= 2 && inside; ++dz) inside = wet_at(x + dx, z + dz, level);
            int32_t px = 0, py = 0;
            const Vec3 middle{32.0f * float(x) + 16.0f, 32.0f * float(z) + 16.0f, Zoo::level_to_height(level)};
            if (!inside || !zoo_view.view->project(middle, px, py, nullptr)) continue;
            if (px < 10 || py < 10 || px >= view.width - 10 || py >= view.height - 10) continue;
            const int64_t d = int64_t(px - view.width / 2) * (px - view.width / 2) +
                              int64_t(py - view.height / 2) * (py - view.height / 2);
            if (best < 0 || d < best) best = d, sx = px, sy = py;
        }
    ASSERT_GE(best, 0) << "open water on screen";

    WaterShade shades[3];
    for (uint8_t setting : {2, 0, 1}) {
        SCOPED_TRACE(int(setting));
        config.water_mode = setting;
        update_water(*zoo, {0, 0, int16_t(zoo->width - 1), int16_t(zoo->depth - 1)}, false);
        Image image;
        ASSERT_TRUE(draw(image));
        ASSERT_TRUE(draw(image));
        if (const char* out = std::getenv("TW_FRAME_IMAGE"))
            image.save_ppm(std::string(out) + "." + std::to_string(setting) + ".ppm");
        shades[setting] = water_patch(image, sx, sy);
    }
    const WaterShade &shaded = shades[0], &mirrored = shades[1], &dry = shades[2];
    auto brightness = [](const WaterShade& w) { return w.red + w.green + w.blue; };
    // The recipe: blue water whose ripples vary across the patch.
    EXPECT_GE(shaded.blue, shaded.red + 40);
    EXPECT_GE(shaded.spread, 3) << "rippled lake frames";
    // The sky's pale reflection, its blue picked out of the sphere map by the generated coordinates and
    // bent by the ripples (the reflection vector's own coordinates give an even paler, flatter white).
    EXPECT_GE(brightness(mirrored), brightness(shaded) + 150);
    EXPECT_GE(mirrored.blue, mirrored.red + 15);
    EXPECT_GE(mirrored.spread, 18) << "the reflection bent by the lake frames";
    // No water: the pond's bed.
    EXPECT_LT(dry.blue, dry.red + 40);
    config.water_mode = 0;
    texture_effect_loader.deinit();
}

} // namespace
} // namespace test
