// The picture of an exhibit design on Mesa's GL: a pen of the demo park captured and saved, and the main
// view drawn into the top 128 × 96 of its 128 × 128 JPEG, decoded by an independent decoder (stb_image).
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstring>
#include <string>

namespace test {
namespace {

TEST_F(ParkFrameGl, ExhibitPictureShowsTheViewInItsTopRows) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    look_low();
    Image frame;
    ASSERT_TRUE(draw(frame));

    CageData design;
    for (uint32_t id = 1; id <= uint32_t(zoo->cages.slot_count()) && design.width == 0; ++id)
        if (const Cage* cage = zoo->cages.get(id)) design.capture_cage(*cage);
    CageFileRecord record;
    std::strcpy(record.path, "EXHIBIT\\EXHI0000.XBT");
    if (design.width > 0) {
        EXPECT_TRUE(record.save(design, "Harbour pen"));
    }
    platform::fs_make_dir("EXHIBIT");
    const int32_t x0 = zoo_view.view->x0, y1 = zoo_view.view->y1;
    EXPECT_TRUE(record.save_thumbnail(*zoo_view.view));
    EXPECT_EQ(zoo_view.view->x0, x0);
    EXPECT_EQ(zoo_view.view->y1, y1);

    const std::string bytes = dir.read("EXHIBIT/EXHI0000.JPG");
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    // Rows 0..95 hold the park (its lawn green at the left, below the horizon; the buildings by the entrance
    // stand in the foreground); rows 96..127 are outside the view.
    auto green_over_red = [&](int top, int bottom, int left = 0, int right = 128) {
        double g = 0, r = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                r += pixels[(y * 128 + x) * 3];
                g += pixels[(y * 128 + x) * 3 + 1];
            }
        return (g - r) / (double(bottom - top) * (right - left));
    };
    EXPECT_GT(green_over_red(44, 68, 0, 32), 15.0) << "grass";
    EXPECT_LT(std::fabs(green_over_red(100, 128)), 5.0) << "no picture below the view";
    stbi_image_free(pixels);
}

} // namespace
} // namespace test
