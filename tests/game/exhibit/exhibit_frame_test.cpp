// A design of 3 × 5 cells put at (10, 20) in each of the four turns.
#include "game/exhibit/cage_data.h"
#include "game/exhibit/exhibit_frame.h"
#include "tests/support/data/item_catalogue.h"

#include <gtest/gtest.h>

namespace {

// Each row gives one turn of the same 3 × 5 design and the map positions expected from it, worked
// out by hand. Rotations count in twos, so a quarter turn is 2 and swaps the site to 5 × 3. There
// cell (0, 0) lands at x 10 + 5 - 1 = 14, while corner (3, 5) lands at x 10 + 5 - 5 = 10: cells
// lose one in a mirrored direction, corners do not.
struct Turn {
    const char* name;
    int r;
    int site_w, site_d;
    int cell_x, cell_z;     // design cell (0, 0)
    int corner_x, corner_z; // design corner (3, 5), the far one
    int item_x, item_z;     // a 2 × 1 item at (1, 0), orientation 0
    uint8_t orientation;
};

class Turned : public ::testing::TestWithParam<Turn> {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"BENCH", 10, 100, 2, 1}});
        d.width = 3;
        d.depth = 5;
    }
    void TearDown() override {
        d.width = d.depth = 0;
        item_res.deinit();
    }
    CageData d;
};

TEST_P(Turned, CellsCornersAndItemsLandInTheSite) {
    const Turn& t = GetParam();
    ExhibitFrame f(d, 10, 20, t.r);
    EXPECT_EQ(f.site_width(), t.site_w);
    EXPECT_EQ(f.site_depth(), t.site_d);
    int x = 0, z = 0;
    f.cell(0, 0, x, z);
    EXPECT_EQ(x, t.cell_x);
    EXPECT_EQ(z, t.cell_z);
    f.corner(3, 5, x, z);
    EXPECT_EQ(x, t.corner_x);
    EXPECT_EQ(z, t.corner_z);

    // Every design cell lands inside the site, each on its own map cell.
    bool seen[5][5] = {};
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 5; ++v) {
            f.cell(u, v, x, z);
            // Asserted, not just expected, because the offsets index the 5 × 5 array next.
            ASSERT_TRUE(x >= 10 && x < 10 + t.site_w && z >= 20 && z < 20 + t.site_d) << u << "," << v;
            EXPECT_FALSE(seen[x - 10][z - 20]);
            seen[x - 10][z - 20] = true;
        }

    ExhibitItemEntry e;
    e.info_index = 1;
    e.x = 1;
    // No turn yields 9, so a match shows that the call wrote the orientation.
    uint8_t o = 9;
    ASSERT_TRUE(f.item(e, x, z, o));
    EXPECT_EQ(o, t.orientation);
    // The position is the lowest cell the turned item covers: after a half turn the bench covers x
    // 10 and 11, so 10 is expected.
    EXPECT_EQ(x, t.item_x);
    EXPECT_EQ(z, t.item_z);
}

INSTANTIATE_TEST_SUITE_P(Rotations, Turned,
                         ::testing::Values(Turn{"None", 0, 3, 5, 10, 20, 13, 25, 11, 20, 0},
                                           Turn{"Quarter", 2, 5, 3, 14, 20, 10, 23, 14, 21, 2},
                                           Turn{"Half", 4, 3, 5, 12, 24, 10, 20, 10, 24, 4},
                                           Turn{"ThreeQuarters", 6, 5, 3, 10, 22, 15, 20, 10, 20, 6}),
                         [](const ::testing::TestParamInfo<Turn>& info) { return info.param.name; });

TEST(ExhibitRotation, OnlyQuarterTurnsAreValid) {
    // From -1 to 8 only 0, 2, 4 and 6 pass, so both ends and the odd values between are covered.
    for (int r = -1; r <= 8; ++r) EXPECT_EQ(ExhibitFrame::valid_rotation(r), r >= 0 && r <= 6 && r % 2 == 0) << r;
}

} // namespace
