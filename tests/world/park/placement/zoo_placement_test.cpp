// The placement test: one case per refusal, the tutorial areas, and the refusals that show nothing.
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/text/text_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Catalogue records of the fixture.
enum Record : int16_t {
    bench = 1,  // 2 × 2 ground item
    wood_door,  // fence door, 1 × 2 at orientation 0
    wood_fence, // fence piece
    iron_fence, // fence piece of another style
    stones,     // walk-on
    buoy,       // only in water
    stair,      // tank stair
    tank_wall,  // tank piece
    fountain,   // water item (class 43)
    feeder,     // 1 × 1 with one animal-use point in front of it
    lamp,       // not a ground item
    reeds,      // lake plant, not a ground item
    marker,     // exhibit marker
    dock,       // boat-lake dock, with a test of its own (boat_lake_content_test.cpp)
    record_count = dock
};

// These are globals so that the captureless set-up lambdas in the case tables can change them.
// SetUp puts them back to their starting values before each test.
std::vector<int> shown;
float cash = 1000.0f;
int tutorial_number = 0, tutorial_step = 0;
bool placement_switch_on = false;

// The park view's message line, tutorial and placement switch, and the group's cash, as the tests set them.
struct PlacementView : ParkViewSide {
    void show_message(int32_t id) override { shown.push_back(id); }
    void tutorial_state(int& n, int& s) override {
        n = tutorial_number;
        s = tutorial_step;
    }
    // Stands in for the lesson's target: `which` 1 gives the cells 100 to 109 in both directions,
    // any other value 10 to 19. The rows for lesson six are built on these two squares.
    bool tutorial_target(int which, CellRect& area) override {
        const int corner = which == 1 ? 100 : 10;
        area = CellRect::sized(corner, corner, 10, 10);
        return true;
    }
    bool placement_switch() override { return placement_switch_on; }
};
struct CashEconomy : EconomySide {
    float group_cash(const Zoo&) override { return cash; }
};

// Builds a small catalogue and an empty zoo for each test, and installs fakes for the park view
// and the economy. Tests put items down with `place`, ask with `can`, and read the answer from
// `message`.
class ZooPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        const test::ItemCatalogueBuilder catalogue(310, record_count, item_type_ground);
        // The builder makes every type a ground item, so the two types that are not have their
        // flags cleared.
        catalogue.type(30).flags = 0;                   // lamps
        catalogue.type(item_type_lake_plant).flags = 0; // lake plants
        define(bench, "BENCH", 6, 1, 2, 2);
        define(wood_door, "WOOD_D", 5, item_type_fence_door, 1, 2);
        define(wood_fence, "WOOD_1", 5, item_type_fence, 1, 1);
        define(iron_fence, "IRON_1", 5, item_type_fence, 1, 1);
        define(stones, "STONES", 6, 1, 1, 1).flags |= item_walk_on;
        // The buoy needs both flags: one forbids land, the other gives leave to stand in water.
        define(buoy, "BUOY", 6, 1, 1, 1).more_flags |= item_only_in_water | item_add_in_water;
        define(stair, "TANK_STAIR", item_class_tank, item_type_tank_stair, 1, 1);
        define(tank_wall, "GLASS_1", item_class_tank, item_type_tank_wall, 1, 1);
        define(fountain, "FOUNTAIN", 43, 2, 1, 1).more_flags |= item_add_in_water;
        ItemInfo& f = define(feeder, "FEEDER", 6, 3, 1, 1);
        f.group_count = 1;
        f.groups[0].count = 1;
        // The block comes uninitialised, so it is zeroed before the two fields that matter are
        // set.
        f.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        std::memset(f.groups[0].points, 0, sizeof(InteractPoint));
        // A feeder at 40,40 is thus used from cell 40,38, and one at 40,1 has its point at z -1,
        // off the map.
        f.groups[0].points[0].z = -2; // two cells in front (toward -z)
        f.groups[0].points[0].size = 1;
        define(lamp, "LAMP", 7, 30, 1, 1);
        define(reeds, "REEDS", 7, 53, 1, 1);
        define(marker, "MARKER", 8, 52, 1, 1);
        define(dock, "DOCK", 8, 94, 1, 1);

        // Valid cells run from x 0 to 219 and z 0 to 319; the cases at the map's edge depend on
        // these sizes.
        ASSERT_TRUE(zoo.init(nullptr, 1, 220, 320));
        zoo.zoo_id = 1;
        // The door cases count on this value: a door at x 20 needs cell 22 free, and one at x 1
        // reaches x -1.
        item_constants.fdf_space = 2;
        shown.clear();
        cash = 1000.0f;
        tutorial_number = tutorial_step = 0;
        placement_switch_on = false;
    }
    void TearDown() override {
        zoo.deinit();
        item_array.clear();
        item_res.deinit();
        // The constants are global too, so the changed spacing must not reach other tests.
        item_constants = ItemConstants();
    }

public:
    ItemInfo& define(Record r, const char* name, uint16_t item_class, uint16_t item_type, int16_t w, int16_t h) {
        // Defaults go in first, since they would wipe what the builder writes. The returned
        // reference lets SetUp add flags to a finished record.
        item_res.items.get(r)->set_defaults();
        ItemInfo& it = test::ItemCatalogueBuilder::item(r, name, item_class, item_type, w, h);
        // One price for all records, which the money cases compare with `cash`.
        it.price = 100;
        return it;
    }

    // Puts an item down the way the map keeps it: its lists, blocks and blocked cells.
    Item* place(Record r, int16_t x, int16_t z, uint8_t orientation = 0, uint8_t kind = cell_blocked) {
        Item* it = new Item;
        // The item gets its rectangle and type here, before any list or block is chosen from them.
        it->set_up(zoo.zoo_id, r, orientation, x, z);
        uint32_t id = item_array.add(it);
        // The zoo's lists hold ids, not pointers, so the item has to be in `item_array` first to
        // have one. A door, stair or item with use points goes into a second list as well, the one
        // in which its space is looked up.
        zoo.list(it->is_ground_item() ? list_ground_items : list_other_items).add(&id);
        const ItemInfo& info = *it->info();
        if (info.item_type == item_type_fence_door) zoo.list(list_fence_doors).add(&id);
        if (info.item_type == item_type_tank_stair) zoo.list(list_tank_stairs).add(&id);
        if (info.group_count > 0) zoo.list(list_animal_use_items).add(&id);
        // Blocks are 8 by 8 cells. Rounding down to a multiple of 8 starts at the block that holds
        // the first cell: an item over x 7 to 8 is added to blocks 0 and 8, one over x 21 to 22
        // only to block 16.
        for (int bz = it->y & ~7; bz <= it->y2; bz += 8)
            for (int bx = it->x & ~7; bx <= it->x2; bx += 8) zoo.block_at(bx, bz)->add(it);
        // Cases pass `cell_free` as the kind when the refusal must come from the item itself and
        // not from an occupied cell.
        zoo.set_cell_kind({it->x, it->y, it->x2, it->y2}, kind);
        if (info.item_class == item_class_fence) zoo.set_fence_flag({it->x, it->y, it->x2, it->y2}, 1);
        return it;
    }

    bool can(Record r, int x, int z, int orientation = 0, bool charge = false, const Item* ignore = nullptr) {
        // Old messages are dropped first, so `message` afterwards speaks of this call alone.
        shown.clear();
        return PlacementCheck(zoo, *item_res.get_item_info(r), orientation, x, z, charge, ignore).allowed();
    }
    // The latest message wins; 0 stands for silence, which can mean allowed or refused without a
    // word.
    int message() const { return shown.empty() ? 0 : shown.back(); }

    // Fills an inclusive rectangle with water. A tank number other than 0 makes it a pool of that
    // tank, 0 makes it a pond. `depth` is added to the level offset, so it counts from ground at
    // level zero.
    void flood(int x1, int z1, int x2, int z2, int depth, uint16_t tank = 0) {
        for (int z = z1; z <= z2; ++z)
            for (int x = x1; x <= x2; ++x) {
                ZooCell* c = zoo.cell(x, z);
                c->set_water_kind(tank ? water_pool : water_pond);
                c->set_water_level(static_cast<uint16_t>(zoo_level_offset + depth));
                c->set_tank_id(tank);
            }
    }

    Zoo zoo;
    PlacementView view;
    CashEconomy economy;
    // Declared after the fakes they install: members are destroyed in reverse order, so the fakes
    // are taken out before they go.
    test::Installed<ParkViewSide> view_scope{view};
    test::Installed<EconomySide> economy_scope{economy};
};

// One case per refusal: set-up, item, place, and the message (0: placed; -1: refused without a message).
struct PlacementCase {
    const char* name;
    // Receives the fixture for `place` and `flood`, and the zoo for single cells.
    std::function<void(ZooPlacement&, Zoo&)> setup;
    Record record;
    int x, z;
    bool charge;
    int expected;
};

class PlacementCases : public ZooPlacement, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementCases, AnswersWithItsMessage) {
    const PlacementCase& c = GetParam();
    if (c.setup) c.setup(*this, zoo);
    // The set-up has to run first, as it changes the cells, cash or catalogue that this check
    // reads.
    bool ok = can(c.record, c.x, c.z, 0, c.charge);
    EXPECT_EQ(ok, c.expected == 0);
    // A case with -1 expects a refusal and no message, so it is compared with 0 here while the
    // line above still demands the refusal.
    EXPECT_EQ(message(), c.expected > 0 ? c.expected : 0);
    if (ok) {
        EXPECT_TRUE(shown.empty());
    }
}

void nothing(ZooPlacement&, Zoo&) {}

// The bench covers two cells each way from the given corner: at 20,20 it lies on 20 to 21, and at
// x 219 it would need column 220, which is off the map. Money is tested only when charging, and a
// price equal to the cash is still affordable. Around the feeder at 40,40, whose point is at
// 40,38, a bench at 39,37 covers the point while one at 41,37 just clears it.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlacementCases,
    ::testing::Values(
        PlacementCase{"FreeGround", nothing, bench, 20, 20, false, 0},
        PlacementCase{"OffTheMap", nothing, bench, 219, 20, false, 2},
        PlacementCase{"OutsideArea", [](ZooPlacement&, Zoo& z) { z.cell(21, 21)->set_flag(cell_outside_area, true); },
                      bench, 20, 20, false, 2},
        PlacementCase{"OutsideAreaUnderTheSwitch",
                      [](ZooPlacement&, Zoo& z) {
                          // Cell 21,21 is the bench's far corner, so a test of the first cell
                          // alone would miss it.
                          z.cell(21, 21)->set_flag(cell_outside_area, true);
                          placement_switch_on = true;
                      },
                      bench, 20, 20, false, 0},
        PlacementCase{"PriceEqualToCash", [](ZooPlacement&, Zoo&) { cash = 100.0f; }, bench, 20, 20, true, 0},
        PlacementCase{"PriceAboveCash", [](ZooPlacement&, Zoo&) { cash = 99.5f; }, bench, 20, 20, true, 43},
        PlacementCase{"NoChargeNoMoneyTest", [](ZooPlacement&, Zoo&) { cash = 0.0f; }, bench, 20, 20, false, 0},
        PlacementCase{"TooSteep", [](ZooPlacement&, Zoo& z) { z.corner(22, 22)->height = 9.0f; }, bench, 20, 20,
                      false, 3},
        PlacementCase{"TooLow",
                      [](ZooPlacement&, Zoo& z) {
                          // All nine corners of the bench's four cells sink together. The ground
                          // stays level, so the height is refused and not the slope, as in the
                          // case with a single raised corner.
                          for (int x = 20; x <= 22; ++x)
                              for (int c = 20; c <= 22; ++c) z.corner(x, c)->height = -41.0f;
                      },
                      bench, 20, 20, false, 4},
        PlacementCase{"TooHigh", [](ZooPlacement&, Zoo&) { item_res.get_item_info(bench)->max_ground_height = -1; },
                      bench, 20, 20, false, 5},
        PlacementCase{"FenceInADoorsSpace", [](ZooPlacement& p, Zoo&) { p.place(wood_door, 10, 10); }, wood_fence,
                      12, 10, false, 6},
        PlacementCase{"FenceBesideADoorsSpace", [](ZooPlacement& p, Zoo&) { p.place(wood_door, 10, 10); },
                      wood_fence, 13, 10, false, 0},
        PlacementCase{"InFrontOfAStair", [](ZooPlacement& p, Zoo&) { p.place(stair, 30, 30, 0, cell_free); }, bench,
                      29, 27, false, 118},
        PlacementCase{"FarCornerOnTheLastRow", nothing, bench, 218, 318, false, 7},
        PlacementCase{"OnAnItem", [](ZooPlacement& p, Zoo&) { p.place(bench, 21, 21); }, bench, 20, 20, false, 8},
        PlacementCase{"WalkOnOnAUnitsCell", [](ZooPlacement&, Zoo& z) { z.cell(20, 20)->set_kind(cell_free_unit); },
                      stones, 20, 20, false, 0},
        PlacementCase{"NormalItemOnAUnitsCell",
                      [](ZooPlacement&, Zoo& z) { z.cell(20, 20)->set_kind(cell_free_unit); }, bench, 20, 20, false, 8},
        PlacementCase{"InWaterWithoutLeave", [](ZooPlacement& p, Zoo&) { p.flood(20, 20, 20, 20, 50); }, bench, 20,
                      20, false, 152},
        PlacementCase{"OnlyInWaterOnLand", nothing, buoy, 20, 20, false, 153},
        PlacementCase{"OnlyInWaterInWater", [](ZooPlacement& p, Zoo&) { p.flood(20, 20, 20, 20, 50); }, buoy, 20, 20,
                      false, 0},
        PlacementCase{"OwnPointOnABlockedCell", [](ZooPlacement&, Zoo& z) { z.cell(40, 38)->set_kind(cell_blocked); },
                      feeder, 40, 40, false, 9},
        PlacementCase{"OwnPointOffTheMap", nothing, feeder, 40, 1, false, 19},
        PlacementCase{"OnAnotherItemsPoint", [](ZooPlacement& p, Zoo&) { p.place(feeder, 40, 40); }, bench, 39, 37,
                      false, 10},
        PlacementCase{"BesideAnotherItemsPoint", [](ZooPlacement& p, Zoo&) { p.place(feeder, 40, 40); }, bench, 41,
                      37, false, 0},
        PlacementCase{"TankPieceOffAWall", [](ZooPlacement&, Zoo& z) { z.cell(50, 50)->set_kind(cell_blocked); },
                      tank_wall, 50, 50, false, -1},
        PlacementCase{"TankPieceOnAWall",
                      [](ZooPlacement&, Zoo& z) {
                          // The kind alone refuses the tank piece; the footprint flag tells that
                          // the blocked cell belongs to a wall, where such a piece may go.
                          z.cell(50, 50)->set_kind(cell_blocked);
                          z.cell(50, 50)->set_flag(cell_wall_footprint, true);
                      },
                      tank_wall, 50, 50, false, 0},
        PlacementCase{"WaterItemInShallowWater", [](ZooPlacement& p, Zoo&) { p.flood(60, 60, 60, 60, 50); },
                      fountain, 60, 60, false, -1},
        PlacementCase{"WaterItemInDeepWater", [](ZooPlacement& p, Zoo&) { p.flood(60, 60, 60, 60, 150); }, fountain,
                      60, 60, false, 0},
        PlacementCase{"LakePlantsDoNotOverlap",
                      [](ZooPlacement& p, Zoo&) {
                          // The cell stays free, so the silent refusal comes from the plant
                          // already there. The lamp case below blocks its cell and gets message 8
                          // instead.
                          p.place(reeds, 70, 70, 0, cell_free);
                          // This changes the shared catalogue record; SetUp defines it anew for
                          // the next case.
                          item_res.get_item_info(reeds)->more_flags |= item_add_in_water;
                      },
                      reeds, 70, 70, false, -1},
        PlacementCase{"OverAnItemOnOccupiedGround", [](ZooPlacement& p, Zoo&) { p.place(lamp, 70, 70); }, lamp, 70,
                      70, false, 8},
        PlacementCase{"DockBesideNoRouteTile", nothing, dock, 20, 20, false, 49}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(ZooPlacement, MovingOntoItsOwnPlace) {
    Item* b = place(bench, 20, 20);
    EXPECT_FALSE(can(bench, 20, 20));
    EXPECT_EQ(message(), 8);
    // Passing the item itself as `ignore` takes its own cells out of the test, which is what
    // moving needs.
    EXPECT_TRUE(can(bench, 20, 20, 0, false, b));
    EXPECT_TRUE(can(bench, 21, 20, 0, false, b)); // half over its old place
}

// Units whose animals stand in cage 3 in any rectangle from x 30.
struct CagedAnimals : test::FakeUnits {
    // Answers by the area's first column and the cage alone, so the test decides through the
    // cell's cage number whether animals are in the way.
    bool animals_in_rect(const Zoo&, CellRect area, float, uint16_t, uint16_t cage, const UnitBody*) override {
        return area.x1 == 30 && cage == 3;
    }
};

TEST_F(ZooPlacement, VisitorsAndAnimalsInTheWay) {
    CagedAnimals units;
    test::InstalledUnits installed(units);
    uint16_t id = 4;
    zoo.list(list_visitors).add(&id);
    // The visitor needs both an entry in the zoo's list and a unit with the same id that gives its
    // place.
    units.add(id, UnitKind::visitor).stand(21, 21);
    EXPECT_FALSE(can(bench, 20, 20));
    EXPECT_EQ(message(), 8);
    // From x 22 the bench no longer covers the visitor's cell 21,21.
    EXPECT_TRUE(can(bench, 22, 20));

    // Without this the cell has no cage 3 to ask for, and the fake would report no animals.
    zoo.cell(30, 30)->set_cage_id(3);
    EXPECT_FALSE(can(bench, 30, 30));
    EXPECT_EQ(message(), 8);
}

TEST_F(ZooPlacement, DeepWaterItemsInTanks) {
    // Water 300 deep satisfies a minimum of 200 and fails one of 400. Tank 5 matters as well,
    // since the item is marked for tanks.
    flood(80, 80, 81, 81, 300, 5);
    ItemInfo& b = *item_res.get_item_info(buoy);
    b.tank_flag = 1;
    b.min_water_depth = 200;
    EXPECT_TRUE(can(buoy, 80, 80));
    b.min_water_depth = 400;
    EXPECT_FALSE(can(buoy, 80, 80));
    EXPECT_EQ(message(), 8);
}

struct TutorialCase {
    const char* name;
    // The lesson and its step; both must match for an area rule to apply, as the rows with another
    // step show.
    int number, step;
    Record record;
    int x, z;
    int expected;
};

class PlacementTutorial : public ZooPlacement, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(PlacementTutorial, KeepsToTheLessonsArea) {
    const TutorialCase& c = GetParam();
    tutorial_number = c.number;
    tutorial_step = c.step;
    // Only cell 40,40 is in a cage, so the marker at 41,40 counts as outside although it is right
    // beside it.
    if (c.record == marker) zoo.cell(40, 40)->set_cage_id(2);
    EXPECT_EQ(can(c.record, c.x, c.z), c.expected == 0) << c.name;
    EXPECT_EQ(message(), c.expected);
}

// The rows sit on both sides of each border. In lesson four a bench is allowed at x 65 and refused
// at 64. Lesson five refuses the margin between an inner and an outer area but allows what lies
// beyond both. In lesson six the target starts at 100, so 100,100 fits and 99,100 sticks out by a
// column; at step 19 the target is the square from 10 to 19, and 100,100 becomes the wrong place.
INSTANTIATE_TEST_SUITE_P(Rows, PlacementTutorial,
                         ::testing::Values(TutorialCase{"MarkerInACage", 3, 7, marker, 40, 40, 0},
                                           TutorialCase{"MarkerOutsideCages", 3, 7, marker, 41, 40, 100},
                                           TutorialCase{"OtherItemsAnywhereInLessonThree", 3, 7, bench, 41, 40, 0},
                                           TutorialCase{"LessonFourInside", 4, 9, bench, 65, 65, 0},
                                           TutorialCase{"LessonFourOnTheEdge", 4, 9, bench, 64, 65, 100},
                                           TutorialCase{"LessonFourLastRowIncluded", 4, 11, bench, 65, 97, 0},
                                           TutorialCase{"LessonFourOtherStep", 4, 8, bench, 10, 10, 0},
                                           TutorialCase{"LessonFiveInnerArea", 5, 12, bench, 80, 200, 0},
                                           TutorialCase{"LessonFiveMargin", 5, 13, bench, 63, 183, 100},
                                           TutorialCase{"LessonFiveOutsideTheOuterArea", 5, 13, bench, 20, 20, 0},
                                           TutorialCase{"LessonSixTarget", 6, 6, bench, 100, 100, 0},
                                           TutorialCase{"LessonSixOffTarget", 6, 6, bench, 99, 100, 102},
                                           TutorialCase{"LessonSixForbiddenArea", 6, 7, bench, 150, 80, 102},
                                           TutorialCase{"LessonSixAllowedArea", 6, 7, bench, 20, 20, 0},
                                           TutorialCase{"LessonSixSecondTarget", 6, 19, bench, 12, 12, 0},
                                           TutorialCase{"LessonSixSecondTargetMissed", 6, 19, bench, 100, 100, 100}),
                         [](const ::testing::TestParamInfo<TutorialCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Fence doors: a wooden fence along z at x = 20.
class FenceDoorPlacement : public ZooPlacement {
protected:
    void fence(Record r, int z1, int z2) {
        // One piece per cell, with both ends included: 5 to 15 gives eleven pieces.
        for (int z = z1; z <= z2; ++z) place(r, 20, static_cast<int16_t>(z));
    }
};

TEST_F(FenceDoorPlacement, IntoAFenceOfItsStyle) {
    fence(wood_fence, 5, 15);
    // The door covers z 9 to 10 and has fence on both sides of it, which the grown rectangle
    // needs.
    EXPECT_TRUE(can(wood_door, 20, 9));
    EXPECT_TRUE(shown.empty());
}

TEST_F(FenceDoorPlacement, IntoAFenceOfAnotherStyle) {
    // Same place and same shape of fence; only the style differs, and that has a message of its
    // own.
    fence(iron_fence, 5, 15);
    EXPECT_FALSE(can(wood_door, 20, 9));
    EXPECT_EQ(message(), 17);
}

TEST_F(FenceDoorPlacement, AtTheFencesEnd) {
    // A door at z 14 covers 14 to 15, the last two pieces, so growing it by even one cell reaches
    // z 16, where there is no fence.
    fence(wood_fence, 5, 15);
    EXPECT_FALSE(can(wood_door, 20, 14)); // the grown rectangle leaves the fence
    EXPECT_EQ(message(), 15);
}

TEST_F(FenceDoorPlacement, BesideAnotherDoor) {
    fence(wood_fence, 5, 15);
    // This door covers z 7 to 8. A second one at 9 touches it end to end, and one at 8 would share
    // a cell with it, which is why the two refusals differ.
    place(wood_door, 20, 7);
    EXPECT_FALSE(can(wood_door, 20, 9)); // clear of its space, but the grown rectangle meets the door
    EXPECT_EQ(message(), 15);
    EXPECT_FALSE(can(wood_door, 20, 8));
    EXPECT_EQ(message(), 6); // in the first door's space
}

TEST_F(FenceDoorPlacement, SpaceBlocked) {
    fence(wood_fence, 5, 15);
    // Two cells to the side of the fence, which is the spacing set in `fdf_space`.
    zoo.cell(22, 9)->set_kind(cell_blocked);
    EXPECT_FALSE(can(wood_door, 20, 9));
    EXPECT_EQ(message(), 14);
}

TEST_F(FenceDoorPlacement, FreeStanding) {
    EXPECT_TRUE(can(wood_door, 20, 9));
    // With no fence around, the ground beside the door must be free: a door at z 10 covers 10 to
    // 11, and 12 is the next cell.
    zoo.cell(20, 12)->set_kind(cell_blocked);
    EXPECT_FALSE(can(wood_door, 20, 10));
    EXPECT_EQ(message(), 15);
}

TEST_F(FenceDoorPlacement, TestRectangleOffTheMap) {
    // The placement test stops at the map's edge corners first; the door's own test says why.
    EXPECT_FALSE(can(wood_door, 20, 0));
    EXPECT_EQ(message(), 7);
    // The direct call below does not go through `can`, so the old message has to be dropped by
    // hand.
    shown.clear();
    EXPECT_FALSE(zoo.can_place_fence_door(*item_res.get_item_info(wood_door), 0, 20, 0, false, nullptr));
    EXPECT_EQ(message(), 12);
}

TEST_F(FenceDoorPlacement, DoorSpaceOffTheMap) {
    // Two cells of space beside x 1 reach x -1, although the door itself is on the map.
    EXPECT_FALSE(can(wood_door, 1, 9));
    EXPECT_EQ(message(), 13);
}

TEST_F(FenceDoorPlacement, TutorialTwo) {
    tutorial_number = 2;
    tutorial_step = 8;
    EXPECT_FALSE(can(wood_door, 20, 9));
    EXPECT_EQ(message(), 100);
    // Within the lesson's own area the same door is allowed, with no fence needed.
    EXPECT_TRUE(can(wood_door, 146, 132));
}

TEST_F(FenceDoorPlacement, NoMoneyForTheDoor) {
    // The price is 100, and charging is switched on in the call; without it the cash would not be
    // looked at.
    cash = 10.0f;
    EXPECT_FALSE(can(wood_door, 20, 9, 0, true));
    EXPECT_EQ(message(), 43); // the item's own money test comes first
}

// A walled tank: water in x 100..109, z 100..109; a stair at orientation 0 faces -z from the tank's edge.
class TankStairPlacement : public ZooPlacement {
protected:
    void SetUp() override {
        // The base must run first: it creates the cells that `flood` writes to.
        ZooPlacement::SetUp();
        flood(100, 100, 109, 109, 200, 7);
    }
};

TEST_F(TankStairPlacement, OnTheTanksEdge) {
    // Row 100 is the first row of water, so the stair stands on the edge and its approach lies on
    // land at lower z.
    EXPECT_TRUE(can(stair, 104, 100));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TankStairPlacement, OnLand) {
    EXPECT_FALSE(can(stair, 50, 50));
    EXPECT_EQ(message(), 154);
}

TEST_F(TankStairPlacement, ApproachNotPassable) {
    // Four cells in front of the stair. Ground that people cannot walk gives message 6, while an
    // occupied cell in the same spot gives 8 in the next test.
    zoo.cell(104, 96)->set_human_passable(false);
    EXPECT_FALSE(can(stair, 104, 100));
    EXPECT_EQ(message(), 6);
}

TEST_F(TankStairPlacement, ApproachBlocked) {
    zoo.cell(104, 96)->set_kind(cell_blocked);
    EXPECT_FALSE(can(stair, 104, 100));
    EXPECT_EQ(message(), 8);
}

TEST_F(TankStairPlacement, ReachIntoTheTankOccupied) {
    // Two cells behind the stair, inside the tank: the stair needs room on this side too.
    zoo.cell(104, 102)->set_kind(cell_blocked);
    EXPECT_FALSE(can(stair, 104, 100));
    EXPECT_EQ(message(), 8);
    // The cell stays blocked, but as part of a wall it no longer counts as an obstacle.
    zoo.cell(104, 102)->set_flag(cell_wall_footprint, true);
    EXPECT_TRUE(can(stair, 104, 100));
}

TEST_F(TankStairPlacement, MovedAlongTheEdge) {
    // Its cells are blocked and its own space lies in front of it, so the same spot is free only
    // when this stair is ignored.
    Item* s = place(stair, 104, 100);
    EXPECT_FALSE(can(stair, 104, 100)); // another stair's space: the stair's rectangle two cells ahead
    EXPECT_EQ(message(), 8);
    EXPECT_TRUE(can(stair, 104, 100, 0, false, s));
}

} // namespace

namespace {

// The demo texts name each refusal in its own words.
// A person's place on ground that every kind of person may walk, unless the case spoils a cell.
class HumanPlacement : public ZooPlacement {
protected:
    void SetUp() override {
        ZooPlacement::SetUp();
        // Both kinds of way are opened on the whole map, so that a refusal can only come from what
        // the case itself spoils.
        for (int z = 0; z < zoo.depth; ++z)
            for (int x = 0; x < zoo.width; ++x) {
                zoo.cell(x, z)->set_flag(cell_animal_passable, true);
                zoo.cell(x, z)->set_human_passable(true);
            }
    }
    // Asks the zoo directly, not through `PlacementCheck`. `standing_on` is the place a person
    // being moved holds now, or null for a new one.
    bool can_stand(int human_type, CellRect area, const CellRect* standing_on = nullptr) {
        shown.clear();
        return zoo.can_place_human(human_type, area, standing_on);
    }
};

struct PersonCase {
    const char* name;
    std::function<void(Zoo&)> spoil;
    int human_type;
    CellRect area;
    int expected; // 0: may stand there
};

class PersonCases : public HumanPlacement, public ::testing::WithParamInterface<PersonCase> {};

TEST_P(PersonCases, AnswersWithItsMessage) {
    const PersonCase& c = GetParam();
    if (c.spoil) c.spoil(zoo);
    EXPECT_EQ(can_stand(c.human_type, c.area), c.expected == 0);
    // Unlike the item cases, no refusal here is silent, so the message alone must match the
    // expected number.
    EXPECT_EQ(message(), c.expected);
}

// Four cells, 50 to 51 each way. The cases spoil a cell other than the first, so a check of one
// corner would not be enough.
constexpr CellRect two_by_two{50, 50, 51, 51};
constexpr int visitor = 1, keeper = 2, worker = 10, player_marine = 13;

void no_change(Zoo&) {}
void kind_at_51(Zoo& z, uint8_t kind) { z.set_cell_kind({51, 51, 51, 51}, kind); }

// Each spoiled cell is paired with a person whom it does not stop. The outside area refuses the
// keeper but not the visitor. Keepers and the player marine need animal ways and ignore footways,
// while the worker is the reverse. At the map's edge, x 220 is one past the last column and -1 one
// before the first.
INSTANTIATE_TEST_SUITE_P(
    Messages, PersonCases,
    ::testing::Values(
        PersonCase{"OpenGround", no_change, worker, two_by_two, 0},
        PersonCase{"OffTheMap", no_change, worker, {219, 50, 220, 51}, 39},
        PersonCase{"BeforeTheMap", no_change, worker, {-1, 50, 0, 51}, 39},
        PersonCase{"OutsideArea", [](Zoo& z) { z.cell(51, 51)->set_flag(cell_outside_area, true); }, keeper, two_by_two,
                   39},
        PersonCase{"VisitorOnTheOutsideArea", [](Zoo& z) { z.cell(51, 51)->set_flag(cell_outside_area, true); },
                   visitor, two_by_two, 0},
        PersonCase{"Blocked", [](Zoo& z) { kind_at_51(z, cell_blocked); }, worker, two_by_two, 40},
        PersonCase{"KindThreeIsGround", [](Zoo& z) { kind_at_51(z, 3); }, worker, two_by_two, 0},
        PersonCase{"Water", [](Zoo& z) { z.cell(51, 51)->set_water_level(1000); }, worker, two_by_two, 170},
        PersonCase{"KeeperOffTheAnimalWays", [](Zoo& z) { z.cell(51, 50)->set_flag(cell_animal_passable, false); },
                   keeper, two_by_two, 41},
        PersonCase{"PlayerMarineOffTheAnimalWays",
                   [](Zoo& z) { z.cell(51, 50)->set_flag(cell_animal_passable, false); }, player_marine, two_by_two,
                   41},
        PersonCase{"WorkerNeedsNoAnimalWay", [](Zoo& z) { z.cell(51, 50)->set_flag(cell_animal_passable, false); },
                   worker, two_by_two, 0},
        PersonCase{"WorkerOffTheFootways", [](Zoo& z) { z.cell(51, 50)->set_human_passable(false); }, worker,
                   two_by_two, 41},
        PersonCase{"KeeperNeedsNoFootway", [](Zoo& z) { z.cell(51, 50)->set_human_passable(false); }, keeper,
                   two_by_two, 0},
        PersonCase{"TutorialSixKeepsItsStretchClear",
                   [](Zoo&) {
                       // Only globals change, so the zoo argument goes unused; the fixture resets
                       // both for the next case.
                       tutorial_number = 6;
                       tutorial_step = 11;
                   },
                   worker,
                   {150, 90, 151, 91},
                   102},
        PersonCase{"TutorialSixOnlyWhollyInside",
                   [](Zoo&) {
                       // Three columns to the left of the refused place the same step allows the
                       // worker, since the area is not wholly inside the stretch.
                       tutorial_number = 6;
                       tutorial_step = 11;
                   },
                   worker,
                   {147, 90, 148, 91},
                   0},
        PersonCase{"TutorialSixAtAnotherStep",
                   [](Zoo&) {
                       tutorial_number = 6;
                       tutorial_step = 12;
                   },
                   worker,
                   {150, 90, 151, 91},
                   0}),
    [](const ::testing::TestParamInfo<PersonCase>& p) { return p.param.name; });

TEST_F(HumanPlacement, TheCellsOfAPersonBeingMovedAreNotTested) {
    zoo.cell(50, 50)->set_water_level(1000);
    EXPECT_FALSE(can_stand(worker, two_by_two));
    // The old place covers 49 to 50 and so includes the wet cell 50,50. The other three cells of
    // the new place are still tested, and they are dry.
    const CellRect now{49, 49, 50, 50};
    EXPECT_TRUE(can_stand(worker, two_by_two, &now));
}

TEST_F(HumanPlacement, OnlyAVisitorMayShareAVisitorsPlace) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    uint16_t id = 4;
    zoo.list(list_visitors).add(&id);
    // The visitor stands on the far corner of the tested square; the last check starts at 52 and
    // misses it.
    units.add(id, UnitKind::visitor).stand(51, 51);
    EXPECT_FALSE(can_stand(worker, two_by_two));
    EXPECT_EQ(message(), 41);
    EXPECT_TRUE(can_stand(visitor, two_by_two));
    EXPECT_TRUE(can_stand(worker, {52, 52, 53, 53}));
}

TEST(PlacementTexts, EachRefusalHasItsOwnWording) {
    test::GameDataRoot root;
    TextRes texts;
    ASSERT_TRUE(texts.load("RESOURCE\\T_INTER.TXR"));
    std::set<std::string> seen;
    // Numbers from the refusals checked above, with some others; each needs a text that is not
    // empty.
    for (int id : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 43, 118, 152, 153, 154}) {
        const TextRes::Entry* e = texts.find_entry(id);
        // An assertion that stops the test, because the next line reads the entry.
        ASSERT_TRUE(e && e->text[0]) << id;
        // `insert` reports false when the same text is already in the set, so two refusals that
        // read alike are caught and named.
        EXPECT_TRUE(seen.insert(e->text).second) << id << " repeats \"" << e->text << "\"";
    }
    // These entries only have to exist; their wording is not compared.
    for (int id : {16, 18, 45}) EXPECT_NE(texts.find_entry(id), nullptr) << id;
    texts.free();
}

} // namespace
