// The demo data in the built game folder: the game-play constants of the park and its items, and the item
// catalogue with the record numbers the code relies on.
#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "tests/data/park/item_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Loads the demo data from the game folder and pins the names, numbers and links that it must
// keep. Items are reached in two steps, from name to record number and from number to record, and
// an item's type through the number stored in the item. The resources are globals, so each test
// loads what it needs and TearDown releases both, items before constants, while root is still
// alive.
class DemoContent : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so no test starts with the resources of the one before. It
    // also calls deinit on item_res after the constants test, which does not load the items
    // itself.
    void TearDown() override {
        item_res.deinit();
        game_play_res.release();
    }
    test::GameDataRoot root;
};

TEST_F(DemoContent, GamePlayConstantsOfTheParkAndItsItems) {
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    // The key lists must be complete, as their length is compared with the section's entry count:
    // a key added to the data has to be added here. MaxDName is looked up per section and appears
    // in both ITEM and UNIT.
    const std::vector<std::pair<const char*, std::vector<const char*>>> wanted = {
        {"ZOO", {"OutTPSiz", "OutTSize", "RoadTxSz", "BorderSz", "MinTankW", "MinTankD"}},
        {"ITEM",
         {"BrokeAir", "BrokeH2O", "BrokePhy", "DrkMinBL", "DrkMinCV", "DrkMaxCV", "DrkMinSC", "DrkMaxSC", "MaxDName",
          "FDFSpace", "FBWritO%", "FoodEatC", "AThNumAE", "AThAvgAR", "EdCNumAE", "EdCAvgAR", "LiviCost", "BTMinZ",
          "BTMaxZ"}},
        {"UNIT", {"WALKMULT", "TURNSPEE", "PFindMax", "MaxChase", "FWALKCHA", "MaxDName"}},
    };
    for (const auto& [section, keys] : wanted) {
        const GamePlaySection* s = game_play_res.section(section);
        ASSERT_NE(s, nullptr) << section;
        EXPECT_EQ(s->entry_count, keys.size()) << section;
        for (const char* key : keys) EXPECT_NE(s->value(key), nullptr) << section << " " << key;
    }
    EXPECT_EQ(game_play_res.get_int("ZOO", "BorderSz"), 8);
    EXPECT_FLOAT_EQ(game_play_res.get_float("ITEM", "FBWritO%"), 2.0f);
}

TEST_F(DemoContent, ItemCatalogue) {
    test::load_item_res();
    struct Number {
        const char* name;
        int number;
    };
    // The demo rows sit at the record numbers the code names them by.
    for (Number c : {Number{"PLANTS", item_class_sized_plant},
                     {"FENCES", item_class_fence},
                     {"SHOPS", item_class_shop},
                     {"TANKS", item_class_tank}})
        EXPECT_EQ(item_res.find_item_class(c.name), c.number) << c.name;
    // A type is known by its place in the table, so a row inserted before BENCH would move it from
    // 66 to 67 and shift those after it as well.
    for (Number t : {Number{"FENCE", item_type_fence},
                     {"FENCEPST", item_type_fence_post},
                     {"FENCEDOR", item_type_fence_door},
                     {"PATHPIEC", 190},
                     {"RESTROOM", 61},
                     {"BENCH", 66},
                     {"BIN", 69},
                     {"TANKWALL", item_type_tank_wall},
                     {"TANKSTR", item_type_tank_stair},
                     {"TANKCORN", item_type_tank_wall_part},
                     {"TANKFILT", 244}})
        EXPECT_EQ(item_res.find_item_type(t.name), t.number) << t.name;
    // Lower bounds, because rows added at the end leave the numbers above unchanged.
    EXPECT_GE(item_res.classes.count(), 43);
    EXPECT_GE(item_res.types.count(), 307);

    for (const char* name : {"FOOD_STAND", "DRINK_STAND", "PARK_BENCH", "REST_ROOM", "OAK1-TREE", "WOOD_1", "WOOD_P",
                             "WOOD_D", "PAVE_1", "GLASS_P", "GLASS_4", "TANK_STAIR", "GLASS_C", "GLASS_1", "GLASS_2",
                             "GLASS_3", "TANK_FILTER", "BOARDWALK", "RUBBISH_BIN"}) {
        const ItemInfo* it = item_res.get_item_info(item_res.find_item_info(name));
        ASSERT_NE(it, nullptr) << name;
        EXPECT_STREQ(it->name, name);
        EXPECT_NE(it->item_class, 0) << name;
        EXPECT_NE(it->item_type, 0) << name;
        EXPECT_GT(it->price, 0.0f) << name;
        // The item holds only the number of its type; the flags are read from the type's own
        // record.
        EXPECT_TRUE(item_res.get_item_type(it->item_type)->flags & item_type_ground) << name;
    }
}

TEST_F(DemoContent, ItemsTakeWhatTheirSectionsAndPiecesGive) {
    test::load_item_res();
    // Dereferences at once, so the name must exist; the names used in this test are among those
    // ItemCatalogue checks for null.
    auto item = [](const char* name) -> const ItemInfo& {
        return *item_res.get_item_info(item_res.find_item_info(name));
    };
    // Prices are compared with the post's instead of fixed amounts, so the post may change price
    // as long as the rest follows. With a post at 25, GLASS_4 must cost 100.
    EXPECT_FLOAT_EQ(item("WOOD_1").price, item("WOOD_P").price);
    EXPECT_FLOAT_EQ(item("WOOD_D").price, item("WOOD_P").price);
    EXPECT_FLOAT_EQ(item("GLASS_4").price, 4 * item("GLASS_P").price);
    // The glass look: a corner of one post's price, straights of 1 to 4 cells priced by the post.
    EXPECT_EQ(item("GLASS_C").item_class, item_class_tank);
    EXPECT_EQ(item("GLASS_C").item_type, item_type_tank_wall_part);
    EXPECT_FLOAT_EQ(item("GLASS_C").price, item("GLASS_P").price);
    EXPECT_TRUE(item("GLASS_C").flags & item_tank_wall);
    EXPECT_FLOAT_EQ(item("GLASS_1").price, item("GLASS_P").price);
    EXPECT_FLOAT_EQ(item("GLASS_2").price, 2 * item("GLASS_P").price);
    EXPECT_FLOAT_EQ(item("GLASS_3").price, 3 * item("GLASS_P").price);
    // Agrees with the straights above, the longest being GLASS_4 with 4 cells.
    EXPECT_EQ(item_res.widest_tank_wall, 4);
    EXPECT_EQ(item("TANK_FILTER").item_type, 244);
    EXPECT_TRUE(item("WOOD_1").flags & item_cage_barrier);
    EXPECT_TRUE(item("GLASS_4").flags & item_tank_wall);
    EXPECT_TRUE(item("PAVE_1").flags & item_walk_on);
    EXPECT_EQ(item_res.size_counts[0], 1); // OAK1-TREE

    const ItemInfo& food = item("FOOD_STAND");
    EXPECT_EQ(food.width, 2);
    EXPECT_EQ(food.group_count, 1);
    EXPECT_EQ(food.groups[0].count, 2);
    ASSERT_NE(food.standard_server, nullptr);
    EXPECT_STREQ(food.standard_server->model_name, "hat-0"); // record 1
    EXPECT_TRUE(item_res.get_item_type(food.item_type)->flags & item_type_facility);
    // Visitors buy where the stands have their sale points.
    for (const char* stand : {"FOOD_STAND", "DRINK_STAND"})
        for (int k = 0; k < item(stand).groups[0].count; ++k)
            EXPECT_STREQ(item(stand).groups[0].points[k].name, "USE_ITEMSALE") << stand;

    const ItemInfo& rest = item("REST_ROOM");
    EXPECT_EQ(rest.max_inside_count, 4);
    ASSERT_EQ(rest.dig_list.count, 6);
    // The last of six cells, counted from 0. Exact comparison works because small whole numbers
    // have exact float values.
    EXPECT_EQ(rest.dig_list.cells[5].x, 2.0f);
    EXPECT_EQ(rest.dig_list.cells[5].z, 1.0f);

    const ItemInfo& door = item("WOOD_D");
    EXPECT_EQ(door.group_count, 2);
    // Two seats, each its own group so that two visitors sit side by side; a passer-by may share their cells.
    // A third group is where an elephant reaches for the bench from behind.
    const ItemInfo& bench = item("PARK_BENCH");
    // Stops here on a wrong count, since the lines below index the groups up to 2.
    ASSERT_EQ(bench.group_count, 3);
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(bench.groups[g].count, 1);
        EXPECT_STREQ(bench.groups[g].points[0].name, "USE_RESTING");
        EXPECT_EQ(bench.groups[g].points[0].free_for_overlap, 1);
        // Seat 0 lies at x = 0 and seat 1 at x = 1, so the group number doubles as the expected
        // offset.
        EXPECT_EQ(bench.groups[g].points[0].x, g);
    }
    ASSERT_EQ(bench.groups[2].count, 1);
    EXPECT_STREQ(bench.groups[2].points[0].name, "ELEPHANT_PICK_UP");
    EXPECT_EQ(bench.groups[2].points[0].size, 3);
}

} // namespace

namespace {

TEST_F(DemoContent, FeedingStationWithTwoFoods) {
    test::load_item_res();
    // Returns the pointer, unlike the helper of the same name above, so that a missing item can be
    // reported by ASSERT_NE before it is used.
    auto item = [](const char* name) -> const ItemInfo* {
        return item_res.get_item_info(item_res.find_item_info(name));
    };
    const ItemInfo* station = item("FEEDING_STATION");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->item_type, 184);
    EXPECT_EQ(station->item_class, 38);
    ASSERT_EQ(station->group_count, 4); // one group per food slot
    for (int g = 0; g < 4; ++g) {
        // The animal eats at the group's points; a keeper fills the trough from the last.
        ASSERT_EQ(station->groups[g].count, 3);
        EXPECT_STREQ(station->groups[g].points[0].name, "USE_ANIMAL_EAT");
        EXPECT_EQ(station->groups[g].points[0].size, 1);
        // The first two points differ in size, 1 and 2; the count check above keeps points[2] in
        // range.
        EXPECT_EQ(station->groups[g].points[1].size, 2);
        EXPECT_STREQ(station->groups[g].points[2].name, "USE_ADD_FOOD");
        EXPECT_EQ(station->groups[g].points[2].size, 1);
    }
    for (const char* food : {"HAY_BALE", "MEAT_CHUNK"}) {
        ASSERT_NE(item(food), nullptr) << food;
        EXPECT_EQ(item(food)->item_class, 15) << food;
        // Passes only while this flag's bit is clear; other bits may be set.
        EXPECT_FALSE(item(food)->flags & item_player_add) << food;
    }
}

} // namespace
