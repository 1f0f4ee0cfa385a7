// An item's cell-flag map: built from a picture read mirrored, written into and cleared from the map's cell
// kinds for the four orientations.
#include "tests/support/data/item_catalogue.h"
#include "world/items/item_location_flags.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns small pixel pictures into an item's byte map, stamps that map onto zoo cells and checks
// which cells changed. The fixture supplies one 3 × 2 item and a 12 × 12 zoo. A test first calls
// set_location_flags, which fills info->location_flags, then apply_location_flags with a last
// argument of 1 to block cells or 0 to free them. Results are read back from the kinds of the
// cells.
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t ink = 0xFF202020u;

class LocationFlags : public ::testing::Test {
protected:
    void SetUp() override {
        test::make_catalogue({{1, item_type_ground}}, {{1, 1, 3, 2}});
        info = item_res.get_item_info(1);
        ASSERT_TRUE(zoo.init(nullptr, 1, 12, 12));
    }
    void TearDown() override { item_res.deinit(); }

    // Cells of kind `kind` as "x,z" strings in z-major order.
    std::vector<std::string> cells_of_kind(uint8_t kind) {
        std::vector<std::string> v;
        // z is the outer loop, so a lower row comes first whatever its x: (3,3) is listed before
        // (2,5). The expected lists rely on this.
        for (int z = 0; z < zoo.depth; ++z)
            for (int x = 0; x < zoo.width; ++x)
                if (zoo.cell(x, z)->kind() == kind) v.push_back(std::to_string(x) + "," + std::to_string(z));
        return v;
    }

    ItemInfo* info = nullptr;
    Zoo zoo;
};

TEST_F(LocationFlags, PictureIsReadFromTheRightHandEdge) {
    // 4 × 3 picture, wider and taller than the 3 × 2 item: only the right 3 columns of the top 2 rows count.
    const uint32_t picture[3][4] = {
        {ink, white, white, ink},
        {white, ink, white, white},
        {ink, ink, ink, ink},
    };
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 4, 3, 4));
    // Row 0 read from the right is ink, white, white, giving 1, 0, 0; row 1 is white, white, ink,
    // giving 0, 0, 1. The third row and the left column are dropped.
    const uint8_t expected[6] = {1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(info->location_flags[k], expected[k]) << k;
    // Alpha is ignored: a transparent white pixel still reads as white.
    const uint32_t clear[2][3] = {{0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}, {white, white, 0x00000000u}};
    ASSERT_TRUE(info->set_location_flags(&clear[0][0], 3, 2, 3));
    // Byte 3 starts the second row, whose rightmost pixel is black with zero alpha and so counts
    // as ink. The new map replaces the old one: byte 0 was 1 and is now 0.
    EXPECT_EQ(info->location_flags[3], 1);
    EXPECT_EQ(info->location_flags[0] + info->location_flags[1] + info->location_flags[2], 0);
}

TEST_F(LocationFlags, PictureSmallerThanTheItemGivesNoMap) {
    const uint32_t picture[2][2] = {{ink, ink}, {ink, ink}};
    EXPECT_FALSE(info->set_location_flags(&picture[0][0], 2, 2, 2));
    EXPECT_EQ(info->location_flags, nullptr);
    // Without a map the answer is whether the item has a walkable model.
    EXPECT_FALSE(apply_location_flags(*info, {0, 0, 2, 1}, 0, zoo, 1));
    info->walkable_model = 4;
    EXPECT_TRUE(apply_location_flags(*info, {0, 0, 2, 1}, 0, zoo, 1));
    EXPECT_TRUE(cells_of_kind(cell_blocked).empty());
}

struct OrientationCase {
    int orientation;
    // The end is inclusive: 0 and 4 cover x 2..4 and z 3..4, while 2 and 6 swap the sides to x
    // 2..3 and z 3..5.
    int x2, z2; // footprint end for the corner (2, 3)
    std::vector<std::string> marked;
};

class LocationFlagsRotated : public LocationFlags, public ::testing::WithParamInterface<OrientationCase> {};

// Byte 0 lands on the first cell visited and byte 5 on the last. For 2 and 6 the walk begins at
// (3,3) and ends at (2,5). The clearing call must retrace the same cells to leave none blocked.
TEST_P(LocationFlagsRotated, MarksTheCellsOfTheMapInVisitOrder) {
    // Map bytes 1, 0, 0 / 0, 0, 1 (the first and the last byte).
    const uint32_t picture[2][3] = {{white, white, ink}, {ink, white, white}};
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 3, 2, 3));
    const OrientationCase& c = GetParam();
    ASSERT_TRUE(apply_location_flags(*info, {2, 3, c.x2, c.z2}, c.orientation, zoo, 1));
    EXPECT_EQ(cells_of_kind(cell_blocked), c.marked);
    ASSERT_TRUE(apply_location_flags(*info, {2, 3, c.x2, c.z2}, c.orientation, zoo, 0));
    EXPECT_TRUE(cells_of_kind(cell_blocked).empty());
}

INSTANTIATE_TEST_SUITE_P(Orientations, LocationFlagsRotated,
                         ::testing::Values(OrientationCase{0, 4, 4, {"2,3", "4,4"}},
                                           OrientationCase{2, 3, 5, {"3,3", "2,5"}},
                                           OrientationCase{4, 4, 4, {"2,3", "4,4"}},
                                           OrientationCase{6, 3, 5, {"3,3", "2,5"}}));

TEST_F(LocationFlags, OtherOrientationsVisitNothing) {
    const uint32_t picture[2][3] = {{ink, ink, ink}, {ink, ink, ink}};
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 3, 2, 3));
    EXPECT_TRUE(apply_location_flags(*info, {2, 3, 4, 4}, 1, zoo, 1));
    EXPECT_TRUE(cells_of_kind(cell_blocked).empty());
}

TEST_F(LocationFlags, SetOnlyOnFreeCellsClearOnlyMatchingKinds) {
    const uint32_t picture[2][3] = {{ink, ink, ink}, {ink, ink, ink}};
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 3, 2, 3));
    zoo.set_cell_kind({2, 3, 2, 3}, cell_walkable);
    // Bits 5 to 15 are filled beforehand, so a kind written over the whole word would show up in
    // the check below.
    zoo.cell(3, 3)->words[1] |= 0xFFE0; // unused bits survive
    apply_location_flags(*info, {2, 3, 4, 4}, 0, zoo, 1);
    EXPECT_EQ(zoo.cell(2, 3)->kind(), cell_walkable);
    EXPECT_EQ(zoo.cell(3, 3)->kind(), cell_blocked);
    EXPECT_EQ(zoo.cell(3, 3)->words[1] & 0xFFE0, 0xFFE0);
    apply_location_flags(*info, {2, 3, 4, 4}, 0, zoo, 0);
    // The clearing pass takes back blocked cells alone; (2,3) lies under a 1 byte too but keeps
    // its walkable kind.
    EXPECT_EQ(zoo.cell(2, 3)->kind(), cell_walkable);
    EXPECT_EQ(zoo.cell(3, 3)->kind(), cell_free);
}

TEST_F(LocationFlags, WhiteMapChangesNothing) {
    const uint32_t picture[2][3] = {{white, white, white}, {white, white, white}};
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 3, 2, 3));
    // These two cells are blocked without the map's help; a 0 byte has to skip them in the
    // clearing pass as well, although their kind matches.
    zoo.set_cell_kind({2, 3, 3, 3}, cell_blocked);
    apply_location_flags(*info, {2, 3, 4, 4}, 0, zoo, 1);
    apply_location_flags(*info, {2, 3, 4, 4}, 0, zoo, 0);
    EXPECT_EQ(cells_of_kind(cell_blocked), (std::vector<std::string>{"2,3", "3,3"}));
}

TEST_F(LocationFlags, FootprintLargerThanTheMapOrOffTheGridIsSafe) {
    const uint32_t picture[2][3] = {{ink, ink, ink}, {ink, ink, ink}};
    ASSERT_TRUE(info->set_location_flags(&picture[0][0], 3, 2, 3));
    // A 10 × 10 rectangle takes only the six map bytes.
    apply_location_flags(*info, {0, 0, 9, 9}, 0, zoo, 1);
    EXPECT_EQ(cells_of_kind(cell_blocked).size(), 6u);
    Zoo other;
    ASSERT_TRUE(other.init(nullptr, 1, 12, 12));
    apply_location_flags(*info, {10, 11, 12, 12}, 0, other, 1); // only (10, 11) and (11, 11) are on the map
    int blocked = 0;
    // Valid indices run from 0 to 11, so x = 12 and z = 12 fall outside and row 11 is the one row
    // to count.
    for (int x = 0; x < 12; ++x) blocked += other.cell(x, 11)->kind() == cell_blocked;
    EXPECT_EQ(blocked, 2);
}

} // namespace
