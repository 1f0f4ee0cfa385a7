// Fences, fence doors, tank stairs, shops, water attractions and feeding stations: their sides, users,
// goods, food slots, the region steps that update them and their save records.
#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/item_list_files.h"
#include "world/economy_side.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/attractions/water_attraction.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"
#include "world/items/item_records.h"
#include "world/items/shop.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>

namespace {

// The values are the catalogue indices of the items and start at 1; 0 stands for no item, as in
// set_food(1, 0). info_count has to stay equal to the last entry, because it sizes the catalogue.
enum Info : int16_t {
    door_split = 1, // two groups of one point, west and east
    door_pair,      // one group of two points, west and east
    door_three,     // one group of three points
    stair,          // one group: north and south
    fence_section,
    fence_post,
    snack_shop, // item type 1
    toy_shop,   // item type 65
    sub_ride,   // item type 258
    feeder,     // 2 x 2, four groups
    hay,
    fish,
    info_count = fish
};

// x and z are cells counted from the item's corner. The direction is 2 for all points, so the door
// tests can expect 2 back.
InteractPoint pt(int16_t x, int16_t z, uint8_t size, uint8_t free = 0) {
    InteractPoint p{};
    p.x = x;
    p.z = z;
    p.size = size;
    p.direction = 2;
    p.free_for_overlap = free;
    return p;
}

// Groups and points keep the order in which they are written. That order gives the doors' sides
// and the stations' slot numbers, both relied on below.
void set_groups(ItemInfo& info, std::initializer_list<std::initializer_list<InteractPoint>> groups) {
    int g = 0;
    for (auto points : groups) {
        InteractGroup& ig = info.groups[g++];
        ig.count = static_cast<int16_t>(points.size());
        // The points come from the engine's allocator and are left to the catalogue; nothing in
        // this function frees them.
        ig.points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint) * points.size()));
        int k = 0;
        for (const InteractPoint& p : points) ig.points[k++] = p;
    }
    info.group_count = static_cast<int16_t>(groups.size());
}

void make_catalogue() {
    const test::ItemCatalogueBuilder catalogue(320, info_count, item_type_ground);
    auto set = [&](int16_t i, uint16_t item_class, uint16_t type, int16_t w, int16_t h, const char* name) {
        ItemInfo& it = catalogue.item(i, name, item_class, type, w, h);
        // A wide height range, so that the ground height does not stand in the way of placing an
        // item, even where a test lowers it to -50.
        it.min_ground_height = -1000.0f;
        it.max_ground_height = 1000.0f;
        return &it;
    };
    set_groups(*set(door_split, 5, 44, 1, 1, "DOOR_SPLIT"), {{pt(-1, 0, 1)}, {pt(1, 0, 1)}});
    set_groups(*set(door_pair, 5, 44, 1, 1, "DOOR_PAIR"), {{pt(-1, 0, 1), pt(1, 0, 1)}});
    set_groups(*set(door_three, 5, 44, 1, 1, "DOOR_THREE"), {{pt(-1, 0, 1), pt(1, 0, 1), pt(0, 1, 1)}});
    set_groups(*set(stair, 41, 208, 1, 1, "STAIR"), {{pt(0, -1, 1), pt(0, 1, 1)}});
    set(fence_section, 5, 42, 1, 1, "FENCE");
    set(fence_post, 5, 43, 1, 1, "POST");
    set(snack_shop, 31, 1, 2, 2, "SNACKS");
    set(toy_shop, 31, 65, 2, 2, "TOYS");
    set(sub_ride, 6, 258, 3, 3, "SUB_RIDE");
    // Slot 0: small food one cell north, large food two cells north; the other slots one point each.
    set_groups(*set(feeder, 38, 184, 2, 2, "FEEDER"),
               {{pt(0, -1, 1), pt(0, -3, 2)}, {pt(2, 0, 1)}, {pt(0, 2, 1)}, {pt(-1, 1, 1, 1)}});
    set(hay, 15, 185, 1, 1, "HAY");
    set(fish, 15, 187, 1, 1, "FISH");
}

// The economy's goods list, the firm's research and the running scenario, as the shops see them.
struct ShopEconomy : EconomySide, GameSide {
    Goods* add_goods(uint32_t shop, int16_t type, uint16_t animal) override {
        Goods g;
        g.id = static_cast<uint16_t>(entries.size() + 1);
        g.shop_item = shop;
        g.goods_type = type;
        g.animal = animal;
        entries.push_back(g);
        return &entries.back();
    }
    // Ids outside 1 to the number of entries give null; a shop has to cope with that when it holds
    // an id of goods that are gone.
    Goods* goods(uint16_t id) override { return id >= 1 && id <= entries.size() ? &entries[id - 1] : nullptr; }
    float research_progress(const Zoo&, int kind, int index) override {
        // Only one research answers with the set progress, kind 3 with index 1. So of two goods in
        // a shop exactly the first can be researched.
        return kind == 3 && index == 1 ? progress : 0.0f;
    }
    uint16_t scenario_level() override { return level; }
    uint16_t scenario_variant() override { return variant; }

    // A deque and not a vector, because add_goods hands out pointers to the entries: adding at the
    // end of a deque leaves earlier elements where they are, while a growing vector would move
    // them.
    std::deque<Goods> entries;
    uint16_t level = 0, variant = 0;
    float progress = 0.0f;
};
ShopEconomy* economy = nullptr;

// The economy and the game installed for one scope.
class EconomyInstalled {
public:
    explicit EconomyInstalled(ShopEconomy& e) : economy_scope(e), game_scope(e) { economy = &e; }

private:
    test::Installed<EconomySide> economy_scope;
    test::Installed<GameSide> game_scope;
};

// The park view's drawing, counting the drops of the merged fence mesh.
struct FenceMeshCounter : ParkDrawingSide {
    explicit FenceMeshCounter(int& resets) : resets(resets) {}
    void reset_fence_mesh(Zoo&) override { ++resets; }
    int& resets;
};

// The lists hold ids of 2 or 4 bytes, and add takes a bare pointer to one element. The value is
// narrowed into a variable of the right size first, so the list reads exactly the bytes of the id.
void list_add(DynArray& list, uint32_t id) {
    if (list.element_size == 2) {
        uint16_t v = static_cast<uint16_t>(id);
        list.add(&v);
    } else {
        list.add(&id);
    }
}

class FenceItems : public ::testing::Test {
protected:
    // The catalogue comes before the zoo and the items, which are built from its records. The data
    // member is constructed before SetUp runs, so the resource file can be found.
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        make_catalogue();
        zoo = zoo_list.add(nullptr, 1, 20, 20);
        ASSERT_NE(zoo, nullptr);
        zoo->zoo_id = 1;
    }
    void TearDown() override {
        // The ids are cleared first, then the items, the zoo and at last the catalogue, so that
        // what refers to something goes before the thing it refers to.
        for (DynArray& l : zoo->id_lists) l.clear(0);
        item_array.clear();
        zoo_list.clear();
        water_surface_list.clear();
        item_res.deinit();
        goods_res.deinit();
        scenario_res.deinit();
        game_play_res.release();
        economy = nullptr;
    }

    // Puts the item into the item list for zoo 1 but not into the zoo's own id lists. A test that
    // wants the cage or tank recalculation to find the item adds it there with list_add.
    Item& add(int16_t info, int x, int z, uint8_t orientation = 0) {
        return *item_array.item(item_array.add(1, info, orientation, static_cast<int16_t>(x), static_cast<int16_t>(z)));
    }
    // A fenced cage: barrier ring from (x1, z1) to (x2, z2), the cells inside one cage.
    uint16_t fenced_cage(int x1, int z1, int x2, int z2) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z)
                if (x == x1 || x == x2 || z == z1 || z == z2) zoo->cell(x, z)->set_flag(cell_cage_barrier, true);
        zoo->recal_all_cages();
        return zoo->cell(x1 + 1, z1 + 1)->cage_id();
    }

    test::GameDataRoot data;
    Zoo* zoo = nullptr;
};

// The factory

TEST_F(FenceItems, FactoryMakesEachClassByRecord) {
    EXPECT_NE(add(fence_section, 1, 1).as_fence(), nullptr);
    EXPECT_NE(add(fence_post, 2, 1).as_fence(), nullptr);
    EXPECT_NE(add(door_pair, 3, 1).as_fence_door(), nullptr);
    EXPECT_NE(add(stair, 4, 1).as_tank_stair(), nullptr);
    EXPECT_NE(add(snack_shop, 5, 1).as_shop(), nullptr);
    EXPECT_NE(add(sub_ride, 8, 1).as_water_attraction(), nullptr);
    EXPECT_NE(add(feeder, 12, 1).as_feeding_station(), nullptr);
    EXPECT_EQ(add(hay, 15, 1).as_feeding_station(), nullptr);
    EXPECT_EQ(static_cast<Fence*>(add(fence_post, 16, 1).as_fence())->placed, 1);
}

// Fence doors

struct DoorCase {
    const char* label;
    int16_t info;
    // With a cage the door stands at (8, 5) in the east side of the ring from (2, 2) to (8, 8).
    // Its west point (7, 5) then lies inside the cage and its east point (9, 5) outside.
    bool caged;   // the door sits in the east fence of a cage
    uint16_t ask; // 0xFFFF: the cage inside
    uint8_t inward;
    int side;     // expected answer
    int16_t x, z; // expected square when side != 0
};

class DoorSides : public FenceItems, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorSides, AnswerTheStandingPointOfASide) {
    const DoorCase& c = GetParam();
    // The cage exists before the door here, so the door has to find its side cages on being
    // placed. The recalculation test further down does it the other way round.
    uint16_t cage = c.caged ? fenced_cage(2, 2, 8, 8) : 0;
    FenceDoor& door = *add(c.info, 8, 5).as_fence_door();
    if (c.caged) {
        EXPECT_EQ(door.side_cages[0], cage);
        EXPECT_EQ(door.side_cages[1], 0);
    } else {
        EXPECT_EQ(door.side_cages[0], 0);
        EXPECT_EQ(door.side_cages[1], 0);
    }
    // Values no case expects, so that an answer of side 0 can be seen to leave all three outputs
    // as they were.
    uint16_t x = 777, z = 777;
    uint8_t d = 99;
    EXPECT_EQ(door.door_point(x, z, d, c.ask == 0xFFFF ? cage : c.ask, c.inward), c.side);
    if (c.side == 0) {
        EXPECT_EQ(x, 777);
        EXPECT_EQ(z, 777);
        EXPECT_EQ(d, 99);
    } else {
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(d, 2);
    }
}

// Inward from the caged side means side 1, the west point, and outward side 2. Asking inward for
// cage 0 gives side 2, since the outside lies east. Cage 42 is on neither side and gets 0. The
// points may sit in one group or two, and a third point is ignored.
INSTANTIATE_TEST_SUITE_P(Doors, DoorSides,
                         ::testing::Values(DoorCase{"no_cages_inward", door_split, false, 0, 1, 1, 7, 5},
                                           DoorCase{"no_cages_outward", door_split, false, 0, 0, 2, 9, 5},
                                           DoorCase{"unknown_cage", door_split, true, 42, 1, 0, 0, 0},
                                           DoorCase{"cage_inside_inward", door_split, true, 0xFFFF, 1, 1, 7, 5},
                                           DoorCase{"cage_inside_outward", door_split, true, 0xFFFF, 0, 2, 9, 5},
                                           DoorCase{"one_group_of_two_points", door_pair, true, 0, 1, 2, 9, 5},
                                           DoorCase{"three_points_keep_two", door_three, true, 0xFFFF, 0, 2, 9, 5}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FenceItems, CageRecalculationUpdatesDoorsAndCountsFilledStationSlots) {
    FenceDoor& door = *add(door_split, 8, 5).as_fence_door();
    list_add(zoo->id_lists[list_fence_doors], door.id);
    FeedingStation& station = *add(feeder, 4, 4).as_feeding_station();
    list_add(zoo->id_lists[list_ground_items], station.id);
    // The food is put in while no cage exists, so the 2 counted later can only come from the
    // recalculation, which counts filled slots and not stations.
    station.set_food(0, hay);
    station.set_food(2, fish);
    EXPECT_EQ(door.side_cages[0], 0);

    uint16_t cage = fenced_cage(2, 2, 8, 8);
    // The check against 0 matters: without a cage the comparison below would pass with 0 on both
    // sides.
    ASSERT_NE(cage, 0);
    EXPECT_EQ(door.side_cages[0], cage);
    EXPECT_EQ(zoo->cages.get(cage)->feeder_count, 2);
}

// Tank stairs

TEST_F(FenceItems, StairTakesTwoUsersAtMost) {
    TankStair& s = *add(stair, 5, 5).as_tank_stair();
    EXPECT_TRUE(s.is_free());
    // A release without a user must leave 0, or the count would no longer match who is on the
    // stair.
    s.release_user();
    EXPECT_EQ(s.users, 0);
    EXPECT_TRUE(s.acquire());
    EXPECT_TRUE(s.acquire());
    EXPECT_FALSE(s.acquire());
    EXPECT_EQ(s.users, 2);
    EXPECT_FALSE(s.has_room());
    s.release_user();
    EXPECT_TRUE(s.has_room());
}

TEST_F(FenceItems, StairWithoutTankKeepsItsHeightAndTankRecalculationFindsItsTank) {
    int resets = 0;
    FenceMeshCounter mesh(resets);
    test::Installed<ParkDrawingSide> mesh_scope(mesh);
    TankStair& s = *add(stair, 5, 5).as_tank_stair();
    // A height the stair would not have by itself; with no tank at either side reseat must leave
    // it and the fence mesh alone.
    s.z = 12.5f;
    s.reseat();
    EXPECT_EQ(s.z, 12.5f);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(s.side_tanks[0], 0);

    // Pool water south of the stair, one cell wide.
    zoo->set_water_kind({4, 6, 6, 8}, water_pool, 0, 0);
    zoo->set_water_level({4, 6, 6, 8}, zoo_default_water_level);
    // A block of cells has one more corner than cells each way: cells 4 to 6 need corners 4 to 7,
    // and cells 6 to 8 corners 6 to 9.
    for (int x = 4; x <= 7; ++x)
        for (int z = 6; z <= 9; ++z) zoo->corner(x, z)->height = -50.0f;
    list_add(zoo->id_lists[list_tank_stairs], s.id);
    zoo->recal_all_tanks({0, 0, 19, 19}, nullptr);
    const uint16_t tank = zoo->cell(5, 6)->tank_id();
    ASSERT_NE(tank, 0);
    // The stair at (5, 5) has its north point at (5, 4), still dry, and its south point at (5, 6),
    // in the pool. So side 0 stays 0 and side 1 gets the tank.
    EXPECT_EQ(s.side_tanks[0], 0);
    EXPECT_EQ(s.side_tanks[1], tank);
}

// Fence pieces

TEST_F(FenceItems, PostStandsAtTheAverageCornerHeightAndResetsTheMesh) {
    int resets = 0;
    FenceMeshCounter mesh(resets);
    test::Installed<ParkDrawingSide> mesh_scope(mesh);
    Item& post = add(fence_post, 3, 3);
    post.elevation = 5.0f;
    zoo->corner(3, 3)->height = 8.0f;
    // Placing the post may already have dropped the mesh, so the drops are counted from here and
    // not from 0.
    const int before = resets;
    post.reseat();
    EXPECT_FLOAT_EQ(post.z, 2.0f); // (8 + 0 + 0 + 0) / 4, without the elevation
    EXPECT_EQ(resets, before + 1);
    post.reseat();
    EXPECT_EQ(resets, before + 1); // same height: the mesh stays
    Item& section = add(fence_section, 4, 3);
    // Releasing the models of a single section also has to drop the merged mesh, which would go on
    // showing the piece.
    section.release_models(true);
    EXPECT_EQ(resets, before + 2);
}

// Shops

struct ShopCase {
    const char* label;
    uint16_t level; // scenario level record (0: a free game)
    int16_t info;
    int expected; // goods entries made
};

class ShopGoodsMade : public FenceItems, public ::testing::WithParamInterface<ShopCase> {};

// The snack shop offers fries and sundae in a free game, 2, and loses the sundae at level 2
// because that needs level 3. The toy shop gets the cap plus one toy each for animals 3 and 5,
// which makes 3; animal 2 has no toy of its own.
TEST_P(ShopGoodsMade, OffersWhatTheScenarioAllows) {
    const ShopCase& c = GetParam();
    // Goods: 1 fries (type 1), 2 sundae (type 1, from level 3), 3 the stuffed toy (type 65), 4 a cap (type 65).
    goods_res.goods.reset(4);
    auto g = [](int i, int16_t type, uint8_t min_level, const char* name) {
        GoodsInfo& r = *goods_res.get_goods(i);
        r.item_type = type;
        r.min_level = min_level;
        std::strcpy(r.name, name);
    };
    g(1, 1, 0, "FRIES");
    g(2, 1, 3, "SUNDAE");
    g(3, 65, 0, "STUFATOY");
    g(4, 65, 0, "CAP");
    scenario_res.scenarios.resize(6);
    scenario_res.scenarios[3].level = 2; // level 2, variant 1
    ShopEconomy e;
    // Zero or not is all that matters in the case's level: any other value selects level 2, which
    // with variant 1 is the scenario record filled in above.
    e.level = c.level ? 2 : 0;
    e.variant = 1;
    e.progress = 100.0f;
    EconomyInstalled installed(e);
    test::FakeUnits units;
    test::InstalledUnits units_scope(units);
    // The animals have to be in the park before the shop is placed, because its toy goods are made
    // from them at that moment.
    for (uint16_t a : {2, 3, 5}) {
        list_add(zoo->id_lists[list_animals], a);
        units.add(a, UnitKind::animal).own_merchandise = a != 2; // 3 and 5 have their own toys
    }

    Shop& shop = *add(c.info, 5, 5).as_shop();
    EXPECT_EQ(shop.id_count(), c.expected);
    for (int k = 1; k <= shop.id_count(); ++k) {
        ASSERT_NE(shop.goods(k), nullptr);
        EXPECT_EQ(shop.goods(k)->shop_item, shop.id);
        // The plain stuffed toy is a template for the animals' toys and must not be offered
        // itself.
        EXPECT_NE(shop.goods(k)->goods_type, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Shops, ShopGoodsMade,
                         ::testing::Values(ShopCase{"free_game_offers_all", 0, snack_shop, 2},
                                           ShopCase{"level_3_goods_absent_at_level_2", 2, snack_shop, 1},
                                           ShopCase{"toys_only_per_flagged_animal", 0, toy_shop, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FenceItems, ShopFindsRemovesAndZeroesItsGoods) {
    goods_res.goods.reset(2);
    goods_res.get_goods(1)->item_type = 1;
    goods_res.get_goods(2)->item_type = 1;
    ShopEconomy e;
    e.progress = 100.0f;
    EconomyInstalled installed(e);
    Shop& shop = *add(snack_shop, 5, 5).as_shop();
    ASSERT_EQ(shop.id_count(), 2);
    EXPECT_EQ(shop.goods(1)->researched, 1); // goods 1 is researched
    EXPECT_EQ(shop.goods(2)->researched, 0);
    // The answer is the place in the shop's list, counted from 1, and 0 when the goods are absent.
    // The animal is part of the search, so type 2 for animal 7 is not found.
    EXPECT_EQ(shop.find_goods(0, 2), 2);
    EXPECT_EQ(shop.find_goods(7, 2), 0);
    shop.goods(1)->daily[2] = 9;
    shop.daily();
    EXPECT_EQ(shop.goods(1)->daily[2], 0u);

    Goods absent;
    absent.id = 77;
    // Goods the shop does not hold must leave the list as it is.
    shop.remove_goods(absent);
    EXPECT_EQ(shop.id_count(), 2);
    shop.remove_goods(*shop.goods(1));
    EXPECT_EQ(shop.id_count(), 1);
    // The list closes up after a removal, so places shift: the goods at place 2 are now at 1. A
    // place must not be kept across a removal.
    EXPECT_EQ(shop.find_goods(0, 2), 1);
    // A stale goods id reads as none.
    shop.add_id(40);
    EXPECT_EQ(shop.goods(2), nullptr);
}

TEST_F(FenceItems, WaterAttractionResolvesItsSurfaces) {
    WaterAttraction& ride = *add(sub_ride, 5, 5).as_water_attraction();
    const uint16_t a = water_surface_list.add({5, 5, 7, 7}, -16, water_pool, 0, 0, 0);
    const uint16_t b = water_surface_list.add({5, 5, 6, 6}, -16, water_pool, 0, 0, 0);
    ride.add_surface(*water_surface_list.get(a));
    ride.add_surface(*water_surface_list.get(b));
    ride.add_surface(*water_surface_list.get(a));
    // The list is a, b, a before this. Dropping the last a leaves a, b; dropping the first would
    // leave b, a, which the two checks below would catch.
    ride.remove_surface(*water_surface_list.get(a)); // the last entry holding it
    ASSERT_EQ(ride.id_count(), 2);
    EXPECT_EQ(ride.surface(1), water_surface_list.get(a));
    EXPECT_EQ(ride.surface(2), water_surface_list.get(b));
    // The ride still holds the id of b. It is looked up when asked for, so a removed surface reads
    // as null and not as a dangling pointer.
    water_surface_list.remove(b);
    EXPECT_EQ(ride.surface(2), nullptr);
}

// Feeding stations

TEST_F(FenceItems, SameFoodStaysAndRemovalNeverTakesTheFeederCountBelowZero) {
    uint16_t cage = fenced_cage(2, 2, 9, 9);
    FeedingStation& station = *add(feeder, 4, 4).as_feeding_station();
    station.set_food(1, hay);
    const uint32_t first = station.food[1];
    ASSERT_NE(item_array.item(first), nullptr);
    // The same food again must keep the item already there; the unchanged id shows that it was not
    // removed and made anew.
    station.set_food(1, hay);
    EXPECT_EQ(station.food[1], first);

    // Changing hay for fish takes the hay away, which lowers the count from 1 to 0, and the fish
    // does not raise it. Clearing the slot then lowers it again, and it has to stop at 0.
    zoo->cages.get(cage)->feeder_count = 1;
    station.set_food(1, fish);
    EXPECT_EQ(zoo->cages.get(cage)->feeder_count, 0);
    EXPECT_EQ(station.food_item(1)->info_index, fish);
    station.set_food(1, 0);
    EXPECT_EQ(zoo->cages.get(cage)->feeder_count, 0);
    EXPECT_EQ(station.food[1], 0u);
    // Slots outside 0..3 are refused.
    station.set_food(4, hay);
    station.set_food(-1, hay);
    EXPECT_EQ(station.food_item(4), nullptr);
}

TEST_F(FenceItems, CondemnedFoodWaitsForAFreeStation) {
    FeedingStation& station = *add(feeder, 4, 4).as_feeding_station();
    station.set_food(0, hay);
    station.food_item(0)->condemn();
    // The occupant is at group 3 while the condemned food lies in slot 0, so one used group holds
    // back the removal for the whole station.
    station.group_occupants[3] = 12;
    station.hourly();
    ASSERT_NE(station.food_item(0), nullptr);
    station.group_occupants[3] = 0;
    // The id is noted before the step clears the slot, so that the item itself can be checked as
    // gone too, not just unhooked from the station.
    const uint32_t food = station.food[0];
    station.hourly();
    EXPECT_EQ(station.food[0], 0u);
    EXPECT_EQ(item_array.item(food), nullptr);
}

TEST_F(FenceItems, FoodGoesWithItsStation) {
    FeedingStation& station = *add(feeder, 4, 4).as_feeding_station();
    station.set_food(0, hay);
    station.set_food(3, fish);
    // Both ids are copied because the station, and with it the reference, is gone after the
    // removal.
    const uint32_t a = station.food[0], b = station.food[3];
    item_array.remove(station.id);
    EXPECT_EQ(item_array.item(a), nullptr);
    EXPECT_EQ(item_array.item(b), nullptr);
}

struct CellCase {
    const char* label;
    int slot;
    uint16_t size;
    uint8_t orientation;
    int16_t x, z; // 999: untouched
};

class FoodCell : public FenceItems, public ::testing::WithParamInterface<CellCase> {};

// The station stands at (8, 8). Slot 0 has its small point at (8, 7) and moves 1 along x to (7,
// 7); its large point (8, 5) moves 2 to (6, 5). Slot 1 has its point at (10, 8) and moves 1 along
// z to (10, 7). With no point of the asked size, or a slot outside 0 to 3, the outputs keep the
// 999.
TEST_P(FoodCell, MovesThePointBySizeAlongTheSlotDirection) {
    const CellCase& c = GetParam();
    FeedingStation& station = *add(feeder, 8, 8, c.orientation).as_feeding_station();
    uint16_t x = 999, z = 999;
    station.food_cell(x, z, c.slot, c.size);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(z, c.z);
}

INSTANTIATE_TEST_SUITE_P(Feeders, FoodCell,
                         ::testing::Values(CellCase{"small_food_slot_0", 0, 1, 0, 7, 7},
                                           CellCase{"large_food_slot_0", 0, 2, 0, 6, 5},
                                           CellCase{"slot_1_moves_along_z", 1, 1, 0, 10, 7},
                                           CellCase{"no_point_of_that_size", 1, 2, 0, 999, 999},
                                           CellCase{"slot_outside_0_to_3", 4, 1, 0, 999, 999}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BlockCase {
    const char* label;
    int x, z; // station corner
    int slot;
    bool block; // an item's cell kind on the slot's standing cell (x, z - 1)
    bool blocked;
};

class SlotBlocked : public FenceItems, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SlotBlocked, TestsTheStandingArea) {
    const BlockCase& c = GetParam();
    FeedingStation& station = *add(feeder, c.x, c.z).as_feeding_station();
    if (c.block) zoo->set_cell_kind({c.x, c.z - 1, c.x, c.z - 1}, cell_blocked);
    EXPECT_EQ(station.is_slot_blocked(c.slot), c.blocked);
}

// At z 2 the large point of slot 0 lies at z -1, off the map, and that alone blocks the slot. The
// point of slot 3 for a station at x 0 is off the map as well, at x -1, but it is marked free for
// overlap and does not block. A slot that does not exist counts as blocked.
INSTANTIATE_TEST_SUITE_P(Feeders, SlotBlocked,
                         ::testing::Values(BlockCase{"free", 6, 6, 0, false, false},
                                           BlockCase{"item_on_the_area", 6, 6, 0, true, true},
                                           BlockCase{"area_off_the_map", 6, 2, 0, false, true},
                                           BlockCase{"free_for_overlap_point", 0, 6, 3, false, false},
                                           BlockCase{"slot_outside_0_to_3", 6, 6, 5, false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Save records

std::string save(test::TempGameDir& dir, const char* name) {
    EXPECT_EQ(test::write_item_list(name), 1);
    return dir.read(name);
}

int load(const char* name) { return test::read_item_list(name); }

// Items get their ids in the order they are added: post 1, door 2, stair 3, shop 4, ride 5,
// station 6. The lookups after the load rely on this, so a new item belongs at the end.
TEST_F(FenceItems, EachClassRewritesByteForByte) {
    test::TempGameDir dir;
    Fence& post = *add(fence_post, 1, 1).as_fence();
    post.fence_word = 0x1234;
    FenceDoor& door = *add(door_split, 3, 1).as_fence_door();
    door.side_cages[0] = 7;
    door.side_cages[1] = 9;
    TankStair& s = *add(stair, 5, 1).as_tank_stair();
    s.side_tanks[1] = 4;
    // Two users is the most a stair takes, so this also checks that the reader accepts the limit
    // itself.
    s.users = 2;
    s.blocked = 1;
    Shop& shop = *add(snack_shop, 7, 1).as_shop();
    // No goods exist in this test, so the shop starts empty and holds exactly these six ids. They
    // are out of order on purpose: a reader that sorted them would not give 8 at place 2.
    for (uint16_t g : {3, 8, 5, 1, 2, 6}) shop.add_id(g);
    add(sub_ride, 10, 1);
    FeedingStation& station = *add(feeder, 14, 1).as_feeding_station();
    station.set_food(0, hay);
    station.set_food(3, fish);
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) it->item_flags |= Item::flag_loaded;

    const std::string first = save(dir, "a.sav");
    ASSERT_EQ(load("a.sav"), 1);
    EXPECT_EQ(save(dir, "b.sav"), first);

    Shop* shop2 = item_array.item(4)->as_shop();
    ASSERT_NE(shop2, nullptr);
    ASSERT_EQ(shop2->id_count(), 6);
    EXPECT_EQ(shop2->id_at(2), 8);
    TankStair* s2 = item_array.item(3)->as_tank_stair();
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->users, 2);
    EXPECT_EQ(item_array.item(2)->as_fence_door()->side_cages[1], 9);
    EXPECT_EQ(item_array.item(1)->as_fence()->fence_word, 0x1234);
    FeedingStation* st = item_array.item(6)->as_feeding_station();
    ASSERT_NE(st, nullptr);
    // The food is a separate item that the station refers to. It is found here because load ties
    // attached objects to their owners again after reading.
    EXPECT_EQ(st->food_item(3)->info_index, fish);
}

TEST_F(FenceItems, AttractionComesBackWithAnEmptyListAndAStairOverfullIsRefused) {
    test::TempGameDir dir;
    WaterAttraction& ride = *add(sub_ride, 5, 5).as_water_attraction();
    ride.add_id(3);
    ride.add_id(4);
    save(dir, "a.sav");
    ASSERT_EQ(load("a.sav"), 1);
    WaterAttraction* back = item_array.item(1)->as_water_attraction();
    ASSERT_NE(back, nullptr);
    // The ids of the surfaces do not survive a load: the list comes back empty and has to be
    // filled again with add_id or add_surface.
    EXPECT_EQ(back->id_count(), 0);
    back->add_id(5);
    EXPECT_EQ(back->id_at(1), 5);

    item_array.clear();
    // acquire would refuse a third user, so the field is set directly. The writer stores the 3
    // without complaint; the reader is the one that refuses it, and the read of the whole list
    // then fails.
    add(stair, 5, 5).as_tank_stair()->users = 3;
    save(dir, "b.sav");
    EXPECT_EQ(load("b.sav"), 0);
}

} // namespace
