// The fence tool: lines, L shapes, closed and enclosing rectangles; doors cut in, moved and deleted; the
// repairs when a post or segment is deleted.
#include "tests/world/zoo_map_fixture.h"

#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"

#include <string>
#include <vector>

namespace {

using test::ZooMap;

// Draws fences on a small zoo map through ParkEditor and reads them back as a string of piece
// names, so each expectation shows the row of cells as it stands. The numbers here are places in
// the catalogue that SetUp builds, counted from 1, so the two lists must keep the same order. Each
// test lays pieces with line or add_item, edits them, and compares rows with along. One
// ItemEditUndo collects what is placed and removed during a test. After every test the whole map
// is searched for flood marks left behind and for fence marks that do not match the pieces.
enum Entry : int16_t {
    wood_post = 1,
    wood_1,
    wood_2,
    wood_3,
    wood_4,
    wood_gate,
    iron_post,
    iron_1,
    bench,
};

class FenceEdit : public ZooMap {
protected:
    void SetUp() override {
        // The fourth value is the length in cells and the last one the price, which the totals
        // below add up. WOOD_1 to WOOD_4 cost 10 a cell, a wooden post 5.
        test::build_item_catalogue({
            {"WOOD_P", item_class_fence, item_type_fence_post, 1, 1, 0, 0, 5.0f},
            {"WOOD_1", item_class_fence, item_type_fence, 1, 1, 0, 0, 10.0f},
            {"WOOD_2", item_class_fence, item_type_fence, 2, 1, 0, 0, 20.0f},
            {"WOOD_3", item_class_fence, item_type_fence, 3, 1, 0, 0, 30.0f},
            {"WOOD_4", item_class_fence, item_type_fence, 4, 1, 0, 0, 40.0f},
            {"WOOD_GATE", item_class_fence, item_type_fence_door, 3, 1, 0, 0, 50.0f},
            {"IRON_P", item_class_fence, item_type_fence_post, 1, 1, 0, 0, 7.0f},
            {"IRON_1", item_class_fence, item_type_fence, 1, 1, 0, 0, 14.0f},
            {"PARK_BENCH", 2, 3, 1, 1},
        });
        item_res.widest_fence = 4;
        ZooMap::SetUp();
    }
    void TearDown() override {
        // Has to come before the base TearDown, because it reads the zoo's cells and fences.
        expect_no_marks();
        ZooMap::TearDown();
    }

    // The pieces met walking the cells from a to b, a name each time a new piece starts ("." for none).
    std::string along(int xa, int za, int xb, int zb) const {
        std::string out;
        const Item* last = nullptr;
        // Walks one axis only: x if xb is greater than xa, otherwise z. The ends must be given in
        // rising order, or the loop stops before the first cell and the result is empty.
        const int dx = xb > xa ? 1 : 0, dz = dx ? 0 : 1;
        for (int x = xa, z = za; x <= xb && z <= zb; x += dx, z += dz) {
            const Item* here = piece_at(x, z);
            // Pieces are compared by address and not by name, so two posts side by side give
            // "WOOD_P WOOD_P", while a long segment or a run of empty cells gives one entry. The
            // test for an empty string lets a first empty cell through, since last is null then
            // too.
            if (!out.empty() && here == last) continue;
            last = here;
            if (!out.empty()) out += ' ';
            out += here ? here->info()->name : ".";
        }
        return out;
    }
    const Item* piece_at(int x, int z) const {
        // Searches both item lists from the end, numbered from 1, and skips empty places. A piece
        // counts for each cell of its footprint, not just the one it was placed on.
        for (int which = 0; which <= 1; ++which)
            for (int32_t k = zoo.item_count(which); k >= 1; --k)
                if (const Item* it = zoo.item(k, which); it && it->footprint().contains(x, z)) return it;
        return nullptr;
    }
    // No flood mark survives a call, and the fence mark lies exactly under the fence pieces.
    void expect_no_marks() const {
        for (int x = 0; x < zoo.width; ++x)
            for (int z = 0; z < zoo.depth; ++z) {
                const ZooCell& c = *zoo.cell(x, z);
                ASSERT_FALSE(c.has_flag(cell_flood_state)) << x << "," << z;
                bool fenced = false;
                for (int32_t k = 1; k <= zoo.list(list_fences).count && !fenced; ++k)
                    fenced = zoo.fence(k) && zoo.fence(k)->footprint().contains(x, z);
                // Compared both ways: a piece without its mark fails, and so does a mark left
                // where a piece was removed.
                ASSERT_EQ(c.has_flag(cell_fence), fenced) << x << "," << z;
            }
    }
    // Returns the price of what was built. Mode 0 draws a line or an L, 1 encloses an area and 2
    // closes a rectangle; flag picks the corner of an L. The 2 passed on is the texture variant
    // the pieces get.
    float line(int xa, int za, int xb, int zb, int mode = 0, int16_t flag = 0, int16_t post = wood_post) {
        return ParkEditor(zoo).build_fence(post, 2, xa, za, xb, zb, mode, flag, &undo, false);
    }

    ItemEditUndo undo{1, false};
};

struct LineRow {
    const char* name;
    int longest;
    int xa, za, xb, zb;
    const char* pieces;
    float total;
};

class FenceLines : public FenceEdit, public ::testing::WithParamInterface<LineRow> {};

TEST_P(FenceLines, PostsAndTheLongestSegments) {
    const LineRow& row = GetParam();
    // Lowering the longest allowed segment forces a post in sooner, even though the catalogue
    // still has WOOD_4.
    item_res.widest_fence = static_cast<int16_t>(row.longest);
    EXPECT_FLOAT_EQ(line(row.xa, row.za, row.xb, row.zb), row.total);
    // The row may be dragged backwards, but along needs rising coordinates.
    const int xa = std::min(row.xa, row.xb), za = std::min(row.za, row.zb);
    EXPECT_EQ(along(xa, za, std::max(row.xa, row.xb), std::max(row.za, row.zb)), row.pieces);
    for (int32_t k = 1; k <= zoo.list(list_fences).count; ++k) EXPECT_EQ(zoo.fence(k)->texture_variant, 2);
    // Every piece built must be known to the undo, or it could not be taken back.
    EXPECT_EQ(undo.placed_count(), zoo.list(list_fences).count);
}

// A post stands at both ends and after each segment, and each segment is as long as allowed. Cells
// 2 to 7 with a limit of 4 give a post, 3 to 6, and a post: 5 + 40 + 5 = 50. With a limit of 3 the
// segment ends at 5, and cells 6 and 7 both become posts: 5 + 30 + 5 + 5 = 45.
INSTANTIATE_TEST_SUITE_P(Lines, FenceLines,
                         ::testing::Values(LineRow{"six_cells", 4, 2, 4, 7, 4, "WOOD_P WOOD_4 WOOD_P", 50},
                                           LineRow{"six_cells_dragged_back", 4, 7, 4, 2, 4, "WOOD_P WOOD_4 WOOD_P", 50},
                                           LineRow{"six_cells_short_segments", 3, 2, 4, 7, 4,
                                                   "WOOD_P WOOD_3 WOOD_P WOOD_P", 45},
                                           LineRow{"along_z", 4, 3, 1, 3, 10, "WOOD_P WOOD_4 WOOD_P WOOD_3 WOOD_P", 85},
                                           LineRow{"one_cell", 4, 5, 5, 5, 5, "WOOD_P", 5},
                                           LineRow{"two_cells", 4, 5, 5, 6, 5, "WOOD_P WOOD_P", 10},
                                           LineRow{"three_cells", 4, 5, 5, 7, 5, "WOOD_P WOOD_1 WOOD_P", 20}),
                         [](const ::testing::TestParamInfo<LineRow>& p) { return std::string(p.param.name); });

struct StopRow {
    const char* name;
    int16_t blocker;
};

class FenceStops : public FenceEdit, public ::testing::WithParamInterface<StopRow> {};

TEST_P(FenceStops, ALineSkipsWhatItCannotJoin) {
    zoo.add_item(GetParam().blocker, 0, 5, 4, false, false);
    const std::string blocker = item_res.get_item_info(GetParam().blocker)->name;
    line(2, 4, 8, 4);
    // The blocker on cell 5 splits the line into 2 to 4 and 6 to 8, each with its own end posts. A
    // post of another family stops the line just as a bench does.
    EXPECT_EQ(along(2, 4, 8, 4), "WOOD_P WOOD_1 WOOD_P " + blocker + " WOOD_P WOOD_1 WOOD_P");
}

INSTANTIATE_TEST_SUITE_P(Stops, FenceStops,
                         ::testing::Values(StopRow{"other_family", iron_post}, StopRow{"obstacle", bench}),
                         [](const ::testing::TestParamInfo<StopRow>& p) { return std::string(p.param.name); });

TEST_F(FenceEdit, AFamilyWithoutASegmentOfTheLengthLeavesAGap) {
    // The iron family has only one-cell segments: the three-cell run between the posts stays open.
    EXPECT_FLOAT_EQ(line(2, 4, 6, 4, 0, 0, iron_post), 14.0f);
    EXPECT_EQ(along(2, 4, 6, 4), "IRON_P . IRON_P");
    // Three cells leave one between the posts, which IRON_1 fits: 7 + 14 + 7 = 28.
    EXPECT_FLOAT_EQ(line(2, 8, 4, 8, 0, 0, iron_post), 28.0f);
    EXPECT_EQ(along(2, 8, 4, 8), "IRON_P IRON_1 IRON_P");
}

TEST_F(FenceEdit, CrossingASegmentCutsItAroundAPost) {
    zoo.add_item(wood_4, 2, 5, 3, false, false); // along z over rows 3..6
    const float total = line(2, 4, 8, 4);
    EXPECT_EQ(along(2, 4, 8, 4), "WOOD_P WOOD_2 WOOD_P WOOD_2 WOOD_P");
    // The crossing post takes row 4 of the old segment's rows 3 to 6, which leaves one cell above
    // it and two below.
    EXPECT_EQ(along(5, 3, 5, 6), "WOOD_1 WOOD_P WOOD_2");
    EXPECT_FLOAT_EQ(total, 5 + 20 + 20 + 5); // the cut's own pieces are not bought
    // The old segment counts as removed as a whole, because the parts left of it are new pieces.
    EXPECT_EQ(undo.removed_count(), 1);
}

TEST_F(FenceEdit, ASegmentAlongTheLineIsNotJoined) {
    zoo.add_item(wood_2, 0, 5, 4, false, false);
    line(2, 4, 8, 4);
    // The segment on cells 5 and 6 stays as it is, unlike one that crosses. The line ends with a
    // post on each side of it, at 4 and 7, and the last two cells, 7 and 8, have room for posts
    // only.
    EXPECT_EQ(along(2, 4, 8, 4), "WOOD_P WOOD_1 WOOD_P WOOD_2 WOOD_P WOOD_P");
}

struct LRow {
    const char* name;
    int16_t flag;
    const char* fenced; // the corner cells (2, 2), (6, 2), (2, 5), (6, 5): 1 fenced
};

class FenceLShapes : public FenceEdit, public ::testing::WithParamInterface<LRow> {};

TEST_P(FenceLShapes, TheFlagPicksTheCorner) {
    // Both coordinates differ, so mode 0 draws two legs. With the flag set they meet at (6, 2),
    // with it clear at (2, 5), and the fourth corner stays open.
    line(2, 2, 6, 5, 0, GetParam().flag);
    std::string got;
    for (auto [x, z] : {std::pair{2, 2}, {6, 2}, {2, 5}, {6, 5}}) got += piece_at(x, z) ? '1' : '0';
    EXPECT_EQ(got, GetParam().fenced);
}

INSTANTIATE_TEST_SUITE_P(LShapes, FenceLShapes,
                         ::testing::Values(LRow{"flag_set", 1, "1101"}, LRow{"flag_clear", 0, "1011"}),
                         [](const ::testing::TestParamInfo<LRow>& p) { return std::string(p.param.name); });

TEST_F(FenceEdit, ClosedRectangleFencesFourSides) {
    line(2, 2, 7, 6, 2);
    // Cells 2 to 7 leave four between the corner posts, and rows 2 to 6 leave three. Each corner
    // post serves two sides.
    EXPECT_EQ(along(2, 2, 7, 2), "WOOD_P WOOD_4 WOOD_P");
    EXPECT_EQ(along(2, 6, 7, 6), "WOOD_P WOOD_4 WOOD_P");
    EXPECT_EQ(along(2, 2, 2, 6), "WOOD_P WOOD_3 WOOD_P");
    EXPECT_EQ(along(7, 2, 7, 6), "WOOD_P WOOD_3 WOOD_P");
    EXPECT_EQ(along(3, 3, 6, 5), ".");
}

TEST_F(FenceEdit, EnclosingBesideAnExhibitLeavesTheSharedSide) {
    // Columns 0 to 4 belong to an exhibit, so the new area, which starts at column 5, touches it
    // along its whole left side.
    for (int x = 0; x <= 4; ++x)
        for (int z = 0; z < zoo.depth; ++z) zoo.cell(x, z)->set_cage_id(1);
    const float total = line(5, 5, 10, 10, 1);
    EXPECT_EQ(along(5, 5, 5, 10), ".");
    // Column 5 gets no fence at all, not even corner posts, so the top and bottom sides start with
    // a post at 6.
    EXPECT_EQ(along(6, 5, 10, 5), "WOOD_P WOOD_3 WOOD_P");
    EXPECT_EQ(along(6, 10, 10, 10), "WOOD_P WOOD_3 WOOD_P");
    EXPECT_EQ(along(10, 5, 10, 10), "WOOD_P WOOD_4 WOOD_P");
    EXPECT_GT(total, 0.0f);
}

TEST_F(FenceEdit, EnclosingCutsAFenceThroughTheAreaAndKeepsItsOutsideParts) {
    zoo.add_item(wood_4, 0, 6, 7, false, false);    // cells 6..9 of row 7, inside the area
    zoo.add_item(wood_post, 0, 3, 8, false, false); // outside, untouched
    // It passes both sides of the area, at columns 5 and 10, and has its ends outside, so it must
    // be cut at each side and not removed whole.
    line(1, 8, 14, 8, 0, 0, wood_post);             // a long fence crossing the area
    line(5, 5, 10, 10, 1);
    EXPECT_EQ(along(6, 7, 9, 7), ".");
    EXPECT_EQ(along(6, 8, 9, 8), ".");
    EXPECT_NE(piece_at(1, 8), nullptr);
    EXPECT_NE(piece_at(14, 8), nullptr);
    EXPECT_NE(piece_at(5, 8), nullptr); // the area's own side
}

struct DoorFixture : FenceEdit {
    // The line puts WOOD_4 on cells 3 to 6 and the gate takes 4 to 6. The one cell left over, 3,
    // becomes the gate's post on that side, and the post already at 7 serves the other. That is
    // why two posts stand side by side at 2 and 3.
    Item* gate_in_line() {
        line(2, 4, 7, 4); // WOOD_P WOOD_4 WOOD_P
        return ParkEditor(zoo).place_fence_door(wood_gate, 3, 0, 4, 4, &undo, false);
    }
};

TEST_F(DoorFixture, ADoorIsCutIntoTheFenceWithPostsAtItsEnds) {
    Item* door = gate_in_line();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(along(2, 4, 7, 4), "WOOD_P WOOD_P WOOD_GATE WOOD_P");
    EXPECT_EQ(door->texture_variant, 3);
}

TEST_F(DoorFixture, ADoorInTheMiddleOfALongSegmentKeepsBothRemains) {
    item_res.widest_fence = 4;
    zoo.add_item(wood_post, 0, 0, 4, false, false);
    zoo.add_item(wood_4, 0, 1, 4, false, false);
    zoo.add_item(wood_4, 0, 5, 4, false, false);
    zoo.add_item(wood_post, 0, 9, 4, false, false);
    ParkEditor(zoo).place_fence_door(wood_gate, 3, 0, 3, 4, &undo, false); // over 3..5: 1..8 is cut
    // The gate covers the end of one segment and the start of the next, so both are cut. Cells 1
    // and 2 become a segment and a post, and cells 6 to 8 a post and a two-cell segment.
    EXPECT_EQ(along(0, 4, 9, 4), "WOOD_P WOOD_1 WOOD_P WOOD_GATE WOOD_P WOOD_2 WOOD_P");
}

TEST_F(DoorFixture, DeletingADoorLeavesASegmentOfItsLength) {
    ParkEditor(zoo).delete_item(gate_in_line(), &undo, true);
    // The gate's cells 4 to 6 are filled by WOOD_3, and the post that was put at 3 for the gate
    // stays.
    EXPECT_EQ(along(2, 4, 7, 4), "WOOD_P WOOD_P WOOD_3 WOOD_P");
    // Swapping a gate for a segment must not move money: either nothing is booked or the amount is
    // 0.
    EXPECT_TRUE(bookings.empty() || bookings[0].amount == 0.0f);
}

TEST_F(DoorFixture, ADoorMovedOffTheLineStandsFreeAndTheGapCloses) {
    Item* door = gate_in_line();
    ParkEditor(zoo).move_fence_door(door, 2, 20, 20, &undo);
    EXPECT_EQ(along(2, 4, 7, 4), "WOOD_P WOOD_P WOOD_3 WOOD_P");
    // Turned to 2 the gate runs along z from (20, 20), so (20, 21) is its middle cell.
    const Item* moved = piece_at(20, 21);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved->info()->name, "WOOD_GATE");
    EXPECT_EQ(moved->texture_variant, 3);
}

TEST_F(DoorFixture, ADoorMovedAlongTheFenceCutsItThere) {
    line(7, 4, 14, 4); // joins the post at 7
    Item* door = gate_in_line();
    ParkEditor(zoo).move_fence_door(door, 0, 10, 4, &undo);
    // The second line had WOOD_4 on 8 to 11, a post at 12 and WOOD_1 at 13. The gate now takes 10
    // to 12, the post included, so 8 and 9 become a segment and a post, and 13 turns into the post
    // at the gate's far end.
    EXPECT_EQ(along(2, 4, 14, 4), "WOOD_P WOOD_P WOOD_3 WOOD_P WOOD_1 WOOD_P WOOD_GATE WOOD_P WOOD_P");
}

struct RepairRow {
    const char* name;
    int x, z;      // the piece deleted
    bool t_branch; // a segment along z joins the post at (2, 4)
    const char* left;
};

class FenceRepairs : public FenceEdit, public ::testing::WithParamInterface<RepairRow> {};

TEST_P(FenceRepairs, PiecesOnlyTheDeletedOneHeldGoWithIt) {
    const RepairRow& row = GetParam();
    line(2, 4, 7, 4); // WOOD_P WOOD_4 WOOD_P
    // The branch gives the post at (2, 4) a second piece to hold, which should keep it when the
    // first line goes.
    if (row.t_branch) line(2, 4, 2, 8);
    ParkEditor(zoo).delete_item(const_cast<Item*>(piece_at(row.x, row.z)), &undo, false);
    EXPECT_EQ(along(2, 4, 7, 4), row.left);
}

// Deleting a piece spreads outwards: a segment that loses an end post goes, and a post left
// holding nothing goes too. So taking the post at 7 clears the whole line, unless the branch still
// needs the post at 2.
INSTANTIATE_TEST_SUITE_P(Repairs, FenceRepairs,
                         ::testing::Values(RepairRow{"end_post", 7, 4, false, "."},
                                           RepairRow{"end_post_far_end_held", 7, 4, true, "WOOD_P ."},
                                           RepairRow{"segment", 4, 4, false, "."},
                                           RepairRow{"segment_one_end_held", 4, 4, true, "WOOD_P ."}),
                         [](const ::testing::TestParamInfo<RepairRow>& p) { return std::string(p.param.name); });

TEST_F(FenceEdit, AreaDeleteKeepsPostsHoldingPiecesThatReachOut) {
    line(2, 4, 7, 4);
    ParkEditor(zoo).delete_items_in_rect({0, 0, 5, 10}, &undo, 1);
    // The area holds the post at 2, but the segment on 3 to 6 reaches past column 5 and is kept,
    // so its post has to stay as well.
    EXPECT_EQ(along(2, 4, 7, 4), "WOOD_P WOOD_4 WOOD_P");
    ParkEditor(zoo).delete_items_in_rect({0, 0, 10, 10}, &undo, 1);
    EXPECT_EQ(along(2, 4, 7, 4), ".");
    // All three pieces come from the second call, which shows that the first one removed nothing.
    EXPECT_EQ(undo.removed_count(), 3);
}

} // namespace
