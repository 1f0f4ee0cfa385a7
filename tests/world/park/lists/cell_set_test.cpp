/*
 * Checks a set of map cells and a queue of cells against the standard containers. The random tests
 * apply each operation to both sides and compare them after every step, so a failure shows up at
 * the step that caused it. The generators have fixed seeds, which makes a failing run repeatable.
 * The set is created from an initialised zoo, whose size decides which cells it accepts, while the
 * queue takes any coordinates and is checked for how it grows and reuses its blocks.
 */
#include "world/park/lists/cell_set.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <utility>

namespace {

TEST(CellSet, FollowsAStandardSetOverRandomOperations) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 13, 9));
    CellSet set;
    set.create(zoo);
    std::set<std::pair<int, int>> want;
    std::mt19937 rng(7);
    for (int step = 0; step < 4000; ++step) {
        // The ranges overshoot the 13 by 9 map by one on each side: x runs from -1 to 13 and z
        // from -1 to 9.
        const int x = static_cast<int>(rng() % 15) - 1, z = static_cast<int>(rng() % 11) - 1; // some off the map
        const bool on_map = x >= 0 && x < 13 && z >= 0 && z < 9;
        switch (rng() % 3) {
        case 0:
            set.insert(x, z);
            if (on_map) want.insert({x, z});
            break;
        case 1:
            set.remove(x, z); // also cells that are not in the set
            want.erase({x, z});
            break;
        default: {
            int hx, hz;
            // Which member comes first is left open here; it only has to be one that the model
            // also holds.
            if (set.head(hx, hz)) {
                ASSERT_TRUE(want.count({hx, hz}));
                set.remove(hx, hz);
                want.erase({hx, hz});
            } else {
                ASSERT_TRUE(want.empty());
            }
        }
        }
        ASSERT_EQ(set.count(), want.size());
        ASSERT_EQ(set.contains(x, z), want.count({x, z}) == 1);
    }
    // Emptying through the head visits every member once.
    int hx, hz;
    // A repeated or foreign cell makes `erase` return 0, and a missed one leaves `want` non-empty
    // after the loop.
    while (set.head(hx, hz)) {
        ASSERT_EQ(want.erase({hx, hz}), 1u);
        set.remove(hx, hz);
    }
    EXPECT_TRUE(want.empty());
    EXPECT_EQ(set.count(), 0u);
}

TEST(CellSet, HeadIsTheLastCellInserted) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 8, 8));
    CellSet set;
    set.create(zoo);
    set.insert(1, 2);
    set.insert(5, 6);
    int x, z;
    ASSERT_TRUE(set.head(x, z));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(z, 6);
    // Removing the newest cell brings back the one inserted before it.
    set.remove(5, 6);
    ASSERT_TRUE(set.head(x, z));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(z, 2);
    set.drop();
    EXPECT_FALSE(set.head(x, z));
    set.remove(1, 2); // a dropped set ignores removals
    EXPECT_EQ(set.count(), 0u);
}

TEST(CellQueue, FollowsAStandardQueueOverRandomOperations) {
    CellQueue queue;
    std::deque<std::pair<int, int>> want;
    std::mt19937 rng(11);
    for (int step = 0; step < 20000; ++step) {
        // Phases of mostly pushes then mostly pops, so the queue grows past several blocks and empties.
        const bool grow = (step / 500) % 2 == 0;
        // Seven pushes in ten against three gains about 200 entries in 500 steps, more than three
        // blocks of 64; the next phase drains about as many.
        if (rng() % 10 < (grow ? 7u : 3u)) {
            const int x = static_cast<int>(rng() % 2048), z = static_cast<int>(rng() % 2048);
            queue.push(x, z);
            want.push_back({x, z});
        } else {
            int x = -1, z = -1;
            const bool got = queue.pop(x, z);
            ASSERT_EQ(got, !want.empty());
            if (got) {
                ASSERT_EQ(std::make_pair(x, z), want.front());
                want.pop_front();
            } else {
                EXPECT_EQ(x, -1); // popping an empty queue leaves the outputs alone
            }
        }
        ASSERT_EQ(queue.count(), want.size());
        ASSERT_EQ(queue.is_empty(), want.empty());
    }
}

TEST(CellQueue, PoppingTheLastEntryKeepsTheBlocksForReuse) {
    CellQueue queue;
    for (int i = 0; i < 64 * 3 + 5; ++i) queue.push(i, -i);
    const int blocks = queue.block_count();
    // 3 * 64 + 5 is 197 entries: three full blocks and a fourth holding five.
    EXPECT_EQ(blocks, 4);
    int x, z;
    for (int i = 0; i < 64 * 3 + 5; ++i) {
        ASSERT_TRUE(queue.pop(x, z));
        ASSERT_EQ(x, i);
        ASSERT_EQ(z, -i);
    }
    EXPECT_TRUE(queue.is_empty());
    EXPECT_FALSE(queue.pop(x, z));
    // The same amount again needs no new block.
    for (int i = 0; i < 64 * 3 + 5; ++i) queue.push(i, i);
    EXPECT_EQ(queue.block_count(), blocks);
    // `clear` empties the queue and leaves it usable, while `drop` further down also brings the
    // block count to 0.
    queue.clear();
    EXPECT_TRUE(queue.is_empty());
    queue.push(3, 4);
    ASSERT_TRUE(queue.pop(x, z));
    EXPECT_EQ(x, 3);
    queue.drop();
    EXPECT_EQ(queue.block_count(), 0);
}

TEST(CellQueue, ExactlyOneFullBlockPopsInOrder) {
    CellQueue queue;
    for (int i = 0; i < 64; ++i) queue.push(i, 0);
    EXPECT_EQ(queue.block_count(), 1);
    int x, z;
    ASSERT_TRUE(queue.pop(x, z));
    queue.push(64, 0); // the reader is still in the only block: a second one goes in
    EXPECT_EQ(queue.block_count(), 2);
    // Entry 0 is already popped, so the order runs from 1 across the block boundary to 64.
    for (int i = 1; i <= 64; ++i) {
        ASSERT_TRUE(queue.pop(x, z));
        EXPECT_EQ(x, i);
    }
    EXPECT_TRUE(queue.is_empty());
}

} // namespace
