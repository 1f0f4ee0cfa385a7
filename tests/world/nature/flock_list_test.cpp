// Flocks made by foliage items: the flock script's box and groups, and where an item starts or joins one.
#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/flock_fixtures.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks where foliage items make flocks of their own, where they share one, and what box and
// groups a script gives. The fixture writes a small script pack and an item catalogue and makes a
// 16 by 16 zoo; tests then place items and count the flocks. Since the position decides whether an
// item makes its own flock, find_cells first probes a row for one cell of each sort.
constexpr int16_t joining = 1, apart = 2, plain_class = 3, no_script = 4;

class Flocks : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("RESOURCE/FLOCK.RES",
                  test::pack_image({{"DEFAULT", "// a few\r\nTYPE BUTTERFLY\r\nWIDTH 4\r\nHEIGHT 4\r\nNUMFLOCK 1\r\n"
                                                "NUMENTITY 3\r\n"},
                                    {"SWARM", "TYPE BUTTERFLY\r\nWIDTH 8\r\nHEIGHT 8\r\nNUMFLOCK 2\r\nNUMENTITY 5\r\n"},
                                    {"SKY", "TYPE BIRD\r\nNUMFLOCK 1\r\nNUMENTITY 6\r\n"}},
                                   tools::PackKind::long_names));
        test::load_flock_gameplay(dir, 6, {});
        const test::ItemCatalogueBuilder catalogue(40, 4);
        for (int t = 1; t <= 40; ++t) catalogue.type(t).item_class = 3;
        // Type 12 alone is left out of class 3, so plain_class carries a script and still makes no
        // flock.
        catalogue.type(12).item_class = 2;
        auto set = [&](int16_t i, uint16_t type, const char* script) {
            ItemInfo& it = catalogue.item(i, "", 0, type, 1, 1);
            it.min_ground_height = -1000;
            it.max_ground_height = 1000;
            std::strcpy(it.flock_script, script);
        };
        set(joining, 40, "SWARM");
        set(apart, 10, "SWARM");
        set(plain_class, 12, "SWARM");
        set(no_script, 40, "");
        zoo = zoo_list.add(nullptr, 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
    }
    void TearDown() override {
        item_array.clear();
        flock_list.clear();
        zoo_list.clear();
        item_res.deinit();
        game_play_res.release();
    }
    Item& place(int16_t info, int16_t x, int16_t y) {
        Item& it = *item_array.item(item_array.add(1, info, 0, x, y));
        // Adding the item and making its flocks are separate steps, and the tests need both.
        it.add_flocks();
        return it;
    }
    // A cell where an item makes no flock of its own, and one where it does.
    void find_cells() {
        // Tries the cells of row 7 from the left and stops once both sorts are found; 15 is the
        // last column of the zoo.
        for (int16_t x = 0; x < 16 && (quiet < 0 || busy < 0); ++x) {
            place(apart, x, 7);
            bool made = flock_list.count() != 0;
            if (made && busy < 0) busy = x;
            if (!made && quiet < 0) quiet = x;
            // Each probe must start from empty lists. A flock left over from one cell would keep
            // the count above zero and make every later cell look busy.
            item_array.clear();
            flock_list.clear();
            // The zoo lists its flocks separately from flock_list, so this list is emptied too;
            // later tests count its entries from zero.
            zoo->list(list_flocks).clear(0);
        }
        ASSERT_GE(quiet, 0);
        ASSERT_GE(busy, 0);
    }

    test::TempGameDir dir;
    Zoo* zoo = nullptr;
    int16_t quiet = -1, busy = -1;
};

TEST_F(Flocks, OwnFlockDependsOnlyOnThePosition) {
    find_cells();
    place(apart, busy, 7);
    place(apart, busy, 7);
    place(apart, quiet, 7);
    // The busy cell gives a flock for each of its two items and the quiet cell gives none, so
    // three items make two flocks.
    ASSERT_EQ(flock_list.count(), 2);
    const Flock& f = *flock_list.flock(1);
    EXPECT_EQ(f.kind, Flock::butterfly);
    EXPECT_EQ(f.group_count, 2);
    // SWARM asks for 2 groups of 5, hence 10 members.
    EXPECT_EQ(f.member_count, 10);
    EXPECT_EQ(zoo->list(list_flocks).count, 2);
}

TEST_F(Flocks, JoiningItemsShareTheFlockAtTheirCell) {
    find_cells();
    place(joining, quiet, 7);
    ASSERT_EQ(flock_list.count(), 1);
    // SWARM would give 5 here. The quiet cell makes no flock from the item's own script, so the
    // shared one is started instead.
    EXPECT_EQ(flock_list.flock(1)->num_entity, 3); // the DEFAULT script
    place(joining, quiet, 7);
    ASSERT_EQ(flock_list.count(), 1);
    // The second item adds a group to the flock it finds rather than a new flock: 2 groups of 3
    // make 6 members.
    EXPECT_EQ(flock_list.flock(1)->group_count, 2);
    EXPECT_EQ(flock_list.flock(1)->member_count, 6);
}

TEST_F(Flocks, ReadingTheItemListMakesTheFlocksAgain) {
    find_cells();
    place(joining, quiet, 7);
    place(apart, busy, 7);
    ASSERT_EQ(flock_list.count(), 2);
    {
        // The inner scope ends the life of the writing File before the same name is opened for
        // reading.
        File f;
        f.create("items.sav", 1, 1);
        ASSERT_EQ(item_array.write(f), 1);
    }
    // Both lists are emptied, so the two flocks counted below can come only from reading the
    // items.
    flock_list.clear();
    zoo->list(list_flocks).clear(0);
    File f;
    f.open("items.sav", 1, 1);
    ASSERT_EQ(item_array.read(f), 1);
    EXPECT_EQ(flock_list.count(), 2);
    EXPECT_EQ(zoo->list(list_flocks).count, 2);
}

TEST_F(Flocks, OnlyFoliageWithAScriptInAZoo) {
    place(plain_class, 3, 3);
    place(no_script, 3, 3);
    // This entry has the foliage class and a script, so the absent zoo is all that keeps it from
    // making a flock.
    Item& away = *item_array.item(item_array.add(2, joining, 0, 3, 3)); // no zoo 2
    away.add_flocks();
    EXPECT_EQ(flock_list.count(), 0);
}

TEST_F(Flocks, ButterflyBoxAroundTheAreaWithinTheMap) {
    // One raised corner of the four gives cell (0, 0) an average of 40 / 4 = 10.
    zoo->corner(1, 1)->height = 40;
    int16_t id = flock_list.add(1, 0, 0, 0, 0, 20.0f, "DEFAULT");
    const Flock& f = *flock_list.flock(id);
    EXPECT_EQ(f.min_x, 0.0f);
    // WIDTH 4 reaches 2 cells of 32 to each side of cell 0, from -64 to 64, and the low end is cut
    // off at the map's edge.
    EXPECT_EQ(f.max_x, 64.0f);
    EXPECT_EQ(f.min_z, 10.0f); // the average corner height of cell (0, 0)
    EXPECT_EQ(f.max_z, 20.0f);
    EXPECT_TRUE(f.stands_in(2, 2, 5, 5));
    // Cell 2 starts at 64, where the box ends, and still counts as inside; cell 3 starts at 96,
    // beyond it.
    EXPECT_FALSE(f.stands_in(3, 0, 5, 5));
}

TEST_F(Flocks, BirdBoxSpansTheMapAboveTheHighestGround) {
    // The raised corner lies within the cells 4 to 6 asked for, so it sets the floor of the band.
    zoo->corner(5, 5)->height = 40;
    int16_t id = flock_list.add(1, 4, 4, 6, 6, 100.0f, "SKY");
    const Flock& f = *flock_list.flock(id);
    EXPECT_EQ(f.kind, Flock::bird);
    EXPECT_EQ(f.max_x, 15 * 32.0f);
    EXPECT_EQ(f.max_y, 15 * 32.0f);
    EXPECT_EQ(f.min_z, 40.0f);
    EXPECT_EQ(f.max_z, 90.0f);
}

TEST(FlockJoinsNeighbour, PathsBenchesAndTheLikeStayApart) {
    // The item type alone decides. Type 10, used by the apart entry, is among those that do not
    // join.
    for (int t : {2, 9, 10, 11, 12, 24, 27, 31}) EXPECT_FALSE(flock_joins_neighbour(t)) << t;
    for (int t : {1, 3, 8, 13, 23, 32, 125}) EXPECT_TRUE(flock_joins_neighbour(t)) << t;
}

} // namespace
