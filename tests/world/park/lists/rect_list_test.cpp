// Rectangle lists: disjoint adds, removal, exploding into cells and merging back.
#include "world/park/lists/rect_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A null `r` compares as false, so the result of `rect` can be passed in unchecked.
bool same(const CellRect* r, int x1, int z1, int x2, int z2) {
    return r && r->x1 == x1 && r->z1 == z1 && r->x2 == x2 && r->z2 == z2;
}

// Records are numbered from 1 to `count()`, and their order does not matter here.
bool holds(const RectList& l, int x1, int z1, int x2, int z2) {
    for (int32_t k = 1; k <= l.count(); ++k)
        if (same(l.rect(k), x1, z1, x2, z2)) return true;
    return false;
}

// The cells covered, each counted once per rectangle covering it.
std::vector<int> coverage(const RectList& l, int size) {
    // Counting instead of marking makes overlaps visible: a cell under two rectangles gets 2. Both
    // corners are inclusive, and the rectangles must lie inside `size`, as the index is not
    // checked.
    std::vector<int> grid(static_cast<size_t>(size * size), 0);
    for (int32_t k = 1; k <= l.count(); ++k) {
        const CellRect* r = l.rect(k);
        for (int x = r->x1; x <= r->x2; ++x)
            for (int z = r->z1; z <= r->z2; ++z) ++grid[static_cast<size_t>(z * size + x)];
    }
    return grid;
}

TEST(RectList, AddingInsideSplitsIntoFour) {
    RectList l;
    l.append({0, 0, 9, 9});
    // The pieces hold 30 + 40 + 12 + 9 cells and the new rectangle 9, so the area stays at 100.
    l.add(CellRect{3, 4, 5, 6});
    EXPECT_EQ(l.count(), 5);
    EXPECT_TRUE(holds(l, 0, 0, 2, 9)); // left, full height
    EXPECT_TRUE(holds(l, 6, 0, 9, 9)); // right, full height
    EXPECT_TRUE(holds(l, 3, 0, 5, 3)); // above, over the added columns
    EXPECT_TRUE(holds(l, 3, 7, 5, 9)); // below
    EXPECT_TRUE(holds(l, 3, 4, 5, 6));
    EXPECT_EQ(l.area(), 100);
}

TEST(RectList, AddingAnEqualRectangleReplacesIt) {
    RectList l;
    l.append({1, 1, 4, 4});
    l.append({10, 10, 11, 11});
    // The old record is swallowed whole, leaving 16 + 4 cells in two records.
    l.add(CellRect{1, 1, 4, 4});
    EXPECT_EQ(l.count(), 2);
    EXPECT_TRUE(same(l.rect(2), 1, 1, 4, 4)); // the new record is the last
    EXPECT_EQ(l.area(), 20);
}

TEST(RectList, EmptyAppendIgnoredAndRemoveMovesTheLast) {
    RectList l;
    // Corners are inclusive, so a rectangle is empty when its second corner lies before the first,
    // as in x 5 to 4.
    l.append({5, 0, 4, 0});
    l.append({0, 5, 0, 4});
    EXPECT_EQ(l.count(), 0);
    l.append({0, 0, 0, 0});
    l.append({1, 1, 1, 1});
    l.append({2, 2, 2, 2});
    // The last record fills the gap, so record numbers do not survive a removal.
    l.remove(1);
    EXPECT_EQ(l.count(), 2);
    EXPECT_TRUE(same(l.rect(1), 2, 2, 2, 2));
    EXPECT_EQ(l.rect(3), nullptr);
}

TEST(RectList, ExplodeAndOptimize) {
    RectList one;
    one.append({3, 3, 3, 3});
    one.explode();
    EXPECT_EQ(one.count(), 1);
    EXPECT_TRUE(same(one.rect(1), 3, 3, 3, 3));

    RectList block;
    // Columns 2 to 4 by rows 5 to 6 make six single cells, which merge back into the same
    // rectangle.
    block.append({2, 5, 4, 6});
    block.explode();
    EXPECT_EQ(block.count(), 6);
    EXPECT_EQ(block.area(), 6);
    block.optimize();
    EXPECT_EQ(block.count(), 1);
    EXPECT_TRUE(same(block.rect(1), 2, 5, 4, 6));
}

TEST(RectList, CopyAndAssignKeepTheRecords) {
    RectList a;
    for (int k = 0; k < 300; ++k) a.append({k, 0, k, 0}); // past one growth step
    RectList b(a);
    EXPECT_EQ(b.count(), 300);
    EXPECT_GE(b.capacity(), a.count());
    RectList c;
    c.append({9, 9, 9, 9});
    // Assignment replaces the record that `c` already held; the count is 300, not 301.
    c = a;
    EXPECT_EQ(c.count(), 300);
    EXPECT_TRUE(same(c.rect(300), 299, 0, 299, 0));
}

TEST(RectList, RandomAddsMatchABooleanGrid) {
    constexpr int size = 24;
    std::mt19937 rng(125);
    for (int round = 0; round < 40; ++round) {
        RectList l;
        std::vector<int> want(size * size, 0);
        for (int step = 0; step < 25; ++step) {
            int x1 = static_cast<int>(rng() % size), z1 = static_cast<int>(rng() % size);
            // Sides are 1 to 8 cells long and cut off at the grid's edge, which keeps `coverage`
            // within its array.
            int x2 = std::min(size - 1, x1 + static_cast<int>(rng() % 8));
            int z2 = std::min(size - 1, z1 + static_cast<int>(rng() % 8));
            l.add(CellRect{static_cast<int16_t>(x1), static_cast<int16_t>(z1), static_cast<int16_t>(x2),
                           static_cast<int16_t>(z2)});
            for (int x = x1; x <= x2; ++x)
                for (int z = z1; z <= z2; ++z) want[static_cast<size_t>(z * size + x)] = 1;
            // `want` holds only 0 and 1, so equality also proves that the rectangles never
            // overlap.
            ASSERT_EQ(coverage(l, size), want) << "round " << round << " step " << step;
            ASSERT_EQ(l.area(), std::count(want.begin(), want.end(), 1));
        }
        RectList cells = l;
        cells.explode();
        EXPECT_EQ(coverage(cells, size), want);
        // With no overlaps, as many rectangles as cells means that each one is a single cell.
        EXPECT_EQ(cells.count(), cells.area());
        int32_t before = l.count();
        l.optimize();
        EXPECT_EQ(coverage(l, size), want);
        EXPECT_LE(l.count(), before);
        // Merging from single cells may give other rectangles than merging `l`, so only the
        // coverage is compared.
        cells.optimize();
        EXPECT_EQ(coverage(cells, size), want);
    }
}

} // namespace
