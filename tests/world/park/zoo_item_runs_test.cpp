// The drag tools' tests: fence runs and outlines, tank outlines and cuts, one row per case; each leaves the
// cells' flood bits clear and the message output switched back on.
#include "data/park/item_res.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/economy_side.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The ids start at 1, and record_count repeats the last of them for the catalogue builder in
// SetUp. A new record goes before it, and the alias moves to the new last id.
enum Record : int16_t { fence_piece = 1, wall_piece, record_count = wall_piece };

// Message ids in the order they were shown. The cases compare the whole vector, so a message shown
// twice fails as surely as a wrong one.
std::vector<int> shown;
// This and the values below live outside the fixture so that the capture-free lambdas of the case
// tables can set them. SetUp puts each back, or one case's cash or tutorial step would leak into
// the next.
float cash = 1000.0f;
int tutorial_number = 0, tutorial_step = 0;

// The answer of tutorial_min_tank_extent. The 6 and 4 are written even when it is false, so only
// the returned flag says whether that extent applies.
bool min_tank_extent_set = false;

// The park view's message line and tutorial, and the group's cash, as the tests set them.
struct RunView : ParkViewSide {
    void show_message(int32_t id) override { shown.push_back(id); }
    void tutorial_state(int& n, int& s) override {
        n = tutorial_number;
        s = tutorial_step;
    }
    bool tutorial_min_tank_extent(int& w, int& d) override {
        w = 6;
        d = 4;
        return min_tank_extent_set;
    }
};
struct RunEconomy : EconomySide {
    float group_cash(const Zoo&) override { return cash; }
};

// The park's one visitor, and animals standing in a tank cut when a case says so.
struct RunUnits : test::FakeUnits {
    // The rectangle is ignored: the flag answers for whatever area is asked about. It needs no
    // reset in SetUp, because googletest builds a new fixture, and with it a new RunUnits, for
    // each test.
    bool animals_in_rect(const Zoo&, CellRect, float, uint16_t, uint16_t, const UnitBody*) override {
        return animal_in_the_way;
    }
    bool animal_in_the_way = false;
};

class ItemRuns : public ::testing::Test {
protected:
    // Builds a 160 × 160 park with two item records and one visitor who stands nowhere yet, then
    // resets the shared values above. The catalogue comes first because define() writes into its
    // records.
    void SetUp() override {
        const test::ItemCatalogueBuilder catalogue(310, record_count, item_type_ground);
        define(fence_piece, "WOOD_1", item_class_fence, item_type_fence);
        define(wall_piece, "GLASS_1", item_class_tank, item_type_tank_wall);
        ASSERT_TRUE(zoo.init(nullptr, 1, 160, 160));
        zoo.zoo_id = 1;
        zoo_settings.min_tank_width = 3;
        shown.clear();
        cash = 1000.0f;
        tutorial_number = tutorial_step = 0;
        min_tank_extent_set = false;
        // The same id goes into the park's visitor list and into the fake units, so that the park
        // finds the id and the fake has a unit to answer for it.
        uint16_t visitor = 9;
        zoo.list(list_visitors).add(&visitor);
        units.add(visitor, UnitKind::visitor).placed = false; // nowhere until a case puts it on a cell
    }
    void TearDown() override {
        zoo.deinit();
        item_array.clear();
        item_res.deinit();
        // The settings are global. Restoring the defaults keeps the minimum width of 3 out of
        // tests that run later in the same program.
        zoo_settings = ZooSettings();
    }

    // Sets the record to its defaults first, then fills in a 1 × 1 item priced at 100. The cash
    // amounts in the cases are worked out from that price.
    void define(Record r, const char* name, uint16_t item_class, uint16_t item_type) {
        item_res.items.get(r)->set_defaults();
        test::ItemCatalogueBuilder::item(r, name, item_class, item_type, 1, 1).price = 100;
    }

public:
    // Makes a tank directly, without the building rules, from inclusive bounds: it sets the
    // rectangle and writes the id into each cell, but puts up no walls. With x2 below x1 no cell
    // is marked, which the test of tank 999 uses to pass over ids. It is public, like the helpers
    // after it, because the case lambdas are not members.
    Tank* tank(int x1, int z1, int x2, int z2, uint8_t kind = tank_walled) {
        Tank* t = zoo.tanks.create(zoo.zoo_id);
        t->kind = kind;
        t->x1 = static_cast<int16_t>(x1);
        t->z1 = static_cast<int16_t>(z1);
        t->x2 = static_cast<int16_t>(x2);
        t->z2 = static_cast<int16_t>(z2);
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) zoo.cell(x, z)->set_tank_id(t->id);
        return t;
    }
    void block(int x1, int z1, int x2, int z2) { zoo.set_cell_kind({x1, z1, x2, z2}, cell_blocked); }
    // Takes a corner, not a cell: cell (15, 15) has its far corner at (16, 16).
    void raise(int x, int z, float height) { zoo.corner(x, z)->height = height; }

    // In the cases, shape 0 is an L, 1 a closed outline and 2 a straight row. With `money` false
    // the group's cash plays no part in what the case expects.
    bool run(int xa, int za, int xb, int zb, int shape, bool money) {
        return zoo.can_place_item_run(*item_res.get_item_info(fence_piece), xa, za, xb, zb, shape, 0, money);
    }
    // With `cut` true the rectangle is taken out of a tank; otherwise it is to become a tank or
    // enlarge one.
    bool walls(int xa, int za, int xb, int zb, bool cut, bool money = false) {
        return zoo.can_build_tank_rect(*item_res.get_item_info(wall_piece), xa, za, xb, zb, cut, money);
    }

    test::FakeUnit& visitor() { return *units.at(9); }

    Zoo zoo;
    // Each fake is declared before the scope object that takes it, since members are built in this
    // order and destroyed in reverse. Moving a scope above its fake would hand it an object not
    // yet built.
    RunView view;
    RunEconomy economy;
    test::Installed<ParkViewSide> view_scope{view};
    test::Installed<EconomySide> economy_scope{economy};
    RunUnits units;
    test::InstalledUnits installed{units};
};

// One row of a table. A row with `allowed` false and message 0 demands a silent refusal, so
// showing some message there is a failure too.
struct DragCase {
    const char* name;
    std::function<bool(ItemRuns&)> test; // sets the park up and asks
    bool allowed;
    int message; // 0: nothing shown
};

class DragCases : public ItemRuns, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragCases, AnswersAndLeavesTheMapClean) {
    const DragCase& c = GetParam();
    EXPECT_EQ(c.test(*this), c.allowed);
    EXPECT_EQ(shown, c.message ? std::vector<int>{c.message} : std::vector<int>{});
    EXPECT_FALSE(ParkMessageMute::active()); // the message line speaks again
    // The whole map is searched, not just the dragged rectangle, because a fill may spread beyond
    // it. The assertion ends the test at the first marked cell instead of reporting thousands.
    for (int x = 0; x < zoo.width; ++x)
        for (int z = 0; z < zoo.depth; ++z) ASSERT_FALSE(zoo.cell(x, z)->has_flag(cell_flood_state)) << x << "," << z;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DragCases,
    ::testing::Values(
        DragCase{"OutlineTwoByFiveTooNarrow", [](ItemRuns& t) { return t.run(10, 10, 11, 14, 1, false); }, false, 0},
        DragCase{"OutlineThreeByThree", [](ItemRuns& t) { return t.run(10, 10, 12, 12, 1, true); }, true, 0},
        DragCase{"AllPiecesRefused",
                 [](ItemRuns& t) {
                     // Enough for one piece but not for five. As all five are refused, the answer
                     // must be the silent refusal and not message 72 about the price.
                     cash = 150.0f;
                     t.block(10, 10, 14, 10);
                     return t.run(10, 10, 14, 10, 2, true);
                 },
                 false, 0},
        DragCase{"SomeRefusedPricedByTheAccepted",
                 [](ItemRuns& t) {
                     // Two of the five are blocked, so three are priced at 300, which is exactly
                     // the cash: having just enough is accepted.
                     cash = 300.0f; // five pieces would cost 500
                     t.block(10, 10, 11, 10);
                     return t.run(10, 10, 14, 10, 2, true);
                 },
                 true, 0},
        DragCase{"SomeRefusedStillTooDear",
                 [](ItemRuns& t) {
                     // The same three pieces cost 300 against 250, so this time the price refuses
                     // the run.
                     cash = 250.0f;
                     t.block(10, 10, 11, 10);
                     return t.run(10, 10, 14, 10, 2, true);
                 },
                 false, 72},
        DragCase{"LCountsItsCornerOnce",
                 [](ItemRuns& t) {
                     // The legs are x 12 to 15 at z 10 and z 10 to 14 at x 15: 4 + 5 cells less
                     // the shared corner. The block takes the corner and three more, leaving three
                     // cells of the first leg and (15, 14). A corner counted twice in the length
                     // alone would raise the price to 500.
                     cash = 400.0f; // the L has 8 pieces; the 4 left on the map cost 400
                     t.block(15, 10, 15, 13);
                     return t.run(12, 10, 15, 14, 0, true);
                 },
                 true, 0},
        DragCase{"NoCash",
                 [](ItemRuns& t) {
                     cash = 0.0f;
                     return t.run(10, 10, 14, 10, 2, true);
                 },
                 false, 72},
        DragCase{"VisitorOnTheOutline",
                 [](ItemRuns& t) {
                     t.visitor().stand(14, 12);
                     return t.run(10, 10, 14, 14, 1, false);
                 },
                 false, 8},
        DragCase{"VisitorInsideTheOutline",
                 [](ItemRuns& t) {
                     // Only the border cells matter to an outline: (14, 12) in the case before
                     // lies on the side at x 14, while (12, 12) lies in the open middle.
                     t.visitor().stand(12, 12);
                     return t.run(10, 10, 14, 14, 1, false);
                 },
                 true, 0},
        DragCase{"OutlineAcrossATank",
                 [](ItemRuns& t) {
                     // The tank shares the cells x 14, z 12 to 14 with the right side of the
                     // outline.
                     t.tank(14, 12, 20, 16);
                     return t.run(10, 10, 14, 14, 1, false);
                 },
                 false, 0},
        DragCase{"OutlineOverAnOldFence",
                 [](ItemRuns& t) {
                     // One whole side is made to look like a standing fence: its cells are blocked
                     // and also carry the fence flag.
                     t.block(10, 10, 14, 10);
                     t.zoo.set_fence_flag({10, 10, 14, 10}, 1);
                     return t.run(10, 10, 14, 14, 1, false);
                 },
                 true, 0},
        DragCase{"TutorialArea",
                 [](ItemRuns& t) {
                     tutorial_number = 6;
                     tutorial_step = 17;
                     return t.run(10, 10, 14, 10, 2, false);
                 },
                 false, 100}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(TankCuts, DragCases,
                         ::testing::Values(DragCase{"MiddleRowSplitsTheTank",
                                                    [](ItemRuns& t) {
                                                        // Taking z 11 away over the full width leaves rows
                                                        // 10 and 12 with no cell joining them.
                                                        t.tank(10, 10, 20, 12);
                                                        return t.walls(10, 11, 20, 11, true);
                                                    },
                                                    false, 0},
                                           DragCase{"CornerNotchKeepsItWhole",
                                                    [](ItemRuns& t) {
                                                        // The cut removes 3 × 2 cells from a tank of 11 × 6.
                                                        // What stays is one L-shaped region, four rows deep
                                                        // below the cut.
                                                        t.tank(10, 10, 20, 15);
                                                        return t.walls(10, 10, 12, 11, true);
                                                    },
                                                    true, 0},
                                           DragCase{"NotchLeavingAThinNeck",
                                                    [](ItemRuns& t) {
                                                        // What is left still hangs together through z 15, so
                                                        // it is the thickness of one cell that refuses this
                                                        // cut, not a split.
                                                        t.tank(10, 10, 20, 15);
                                                        return t.walls(10, 10, 12, 14,
                                                                       true); // one row left beside the cut
                                                    },
                                                    false, 0},
                                           DragCase{"AnimalInTheTank",
                                                    [](ItemRuns& t) {
                                                        // No unit 3 exists in the fake units, so an entry in
                                                        // the tank's animal list is enough by itself to
                                                        // refuse the cut that was allowed above.
                                                        uint16_t animal = 3;
                                                        t.tank(10, 10, 20, 15)->lists[Tank::list_animals].add(&animal);
                                                        return t.walls(10, 10, 12, 11, true);
                                                    },
                                                    false, 113},
                                           DragCase{"UnitInTheCut",
                                                    [](ItemRuns& t) {
                                                        t.tank(10, 10, 20, 15);
                                                        // The tank's own list stays empty here. The refusal
                                                        // comes from the units' answer about the area, and
                                                        // unlike the listed animal it shows no message.
                                                        t.units.animal_in_the_way = true;
                                                        return t.walls(10, 10, 12, 11, true);
                                                    },
                                                    false, 0},
                                           DragCase{"TwoWalledTanksInOneCut",
                                                    [](ItemRuns& t) {
                                                        // The cut spans x 19 to 23 and so takes cells from
                                                        // both tanks, as well as the dry column x 21 between
                                                        // them.
                                                        t.tank(10, 10, 20, 15);
                                                        t.tank(22, 10, 30, 15);
                                                        return t.walls(19, 11, 23, 12, true);
                                                    },
                                                    false, 0},
                                           DragCase{"TutorialCutArea",
                                                    [](ItemRuns& t) {
                                                        tutorial_number = 6;
                                                        tutorial_step = 1;
                                                        t.tank(10, 10, 20, 15);
                                                        return t.walls(10, 10, 12, 11, true);
                                                    },
                                                    false, 100}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Bounds are inclusive cells. With a minimum width of 3, a drag from 10 to 13 is four cells and
// passes, while 10 to 12 is three cells and is refused with 144, in either direction.
INSTANTIATE_TEST_SUITE_P(
    NewTanks, DragCases,
    ::testing::Values(
        DragCase{"SmallestTank", [](ItemRuns& t) { return t.walls(10, 10, 13, 13, false); }, true, 0},
        DragCase{"OneNarrowerThanTheSmallest", [](ItemRuns& t) { return t.walls(10, 10, 12, 20, false); }, false, 144},
        DragCase{"OneShallowerThanTheSmallest", [](ItemRuns& t) { return t.walls(10, 10, 20, 12, false); }, false, 144},
        DragCase{"GroundAt300",
                 [](ItemRuns& t) {
                     // The corner lies well inside the rectangle, so the ground limit covers the
                     // interior and not only the border.
                     t.raise(12, 12, 300.0f);
                     return t.walls(10, 10, 15, 15, false);
                 },
                 false, 117},
        DragCase{"OutsideArea",
                 [](ItemRuns& t) {
                     // Just the last cell of the rectangle is outside the area, and one such cell
                     // refuses the whole tank.
                     t.zoo.cell(15, 15)->set_flag(cell_outside_area, true);
                     return t.walls(10, 10, 15, 15, false);
                 },
                 false, 117},
        DragCase{"OffTheMap", [](ItemRuns& t) { return t.walls(155, 155, 162, 162, false); }, false, 117},
        DragCase{"SomethingStandsThere",
                 [](ItemRuns& t) {
                     t.block(12, 12, 12, 12);
                     return t.walls(10, 10, 15, 15, false);
                 },
                 false, 146},
        DragCase{"WhollyInsideTanks",
                 [](ItemRuns& t) {
                     // The cells 12 to 16 already belong to the tank, so the drag would add
                     // nothing.
                     t.tank(10, 10, 20, 20);
                     return t.walls(12, 12, 16, 16, false);
                 },
                 false, 148},
        DragCase{"EnlargesAWalledTank",
                 [](ItemRuns& t) {
                     // The overlap is x 13 to 15 over the tank's full depth, so the result is
                     // again a plain rectangle, x 10 to 20.
                     t.tank(10, 10, 15, 15);
                     return t.walls(13, 10, 20, 15, false);
                 },
                 true, 0},
        DragCase{"AnimalInTheTankMet",
                 [](ItemRuns& t) {
                     uint16_t animal = 3;
                     t.tank(10, 10, 15, 15)->lists[Tank::list_animals].add(&animal);
                     return t.walls(13, 10, 20, 15, false);
                 },
                 false, 113},
        DragCase{"TerrainTankHalfCovered",
                 [](ItemRuns& t) {
                     // Columns 10 to 12 of the terrain tank would stay outside the walls. A walled
                     // tank met in the same way is enlarged; a terrain tank has to be covered
                     // whole, as in the next case.
                     t.tank(10, 10, 15, 15, tank_terrain_low);
                     return t.walls(13, 10, 20, 15, false);
                 },
                 false, 148},
        DragCase{"TerrainTankSwallowed",
                 [](ItemRuns& t) {
                     t.tank(12, 12, 14, 14, tank_terrain_low);
                     return t.walls(10, 10, 16, 16, false);
                 },
                 true, 0},
        DragCase{"VisitorOnDryGround",
                 [](ItemRuns& t) {
                     t.visitor().stand(12, 12);
                     return t.walls(10, 10, 15, 15, false);
                 },
                 false, 146},
        DragCase{"VisitorInTheWaterMet",
                 [](ItemRuns& t) {
                     // The same drag as the one that enlarges a walled tank. The visitor's cell
                     // already belongs to that tank, so he does not count as standing in the way,
                     // unlike the one on dry ground above.
                     t.tank(10, 10, 15, 15);
                     t.visitor().stand(14, 12);
                     return t.walls(13, 10, 20, 15, false);
                 },
                 true, 0},
        DragCase{"TooMuchHeightAlongTheBorder",
                 [](ItemRuns& t) {
                     // Cells 10 to 15 have corners 10 to 16, so these are two opposite corners of
                     // the border, 550 apart in height. The raised one stays under the 300 that is
                     // refused by itself, which leaves the difference as the reason.
                     t.raise(10, 10, -300.0f);
                     t.raise(16, 16, 250.0f);
                     return t.walls(10, 10, 15, 15, false);
                 },
                 false, 0},
        DragCase{"CornerPinch",
                 [](ItemRuns& t) {
                     // The drag and the tank share only the 2 × 2 cells from 14 to 15, a narrow
                     // joint between two larger bodies of water.
                     t.tank(10, 10, 15, 15);
                     return t.walls(14, 14, 20, 20, false);
                 },
                 false, 0},
        DragCase{"ThirdEdgeNeighbour",
                 [](ItemRuns& t) {
                     // Here the shared area is the single cell (15, 15).
                     t.tank(10, 10, 15, 15);
                     return t.walls(15, 15, 20, 20, false);
                 },
                 false, 0},
        DragCase{"TouchingAnotherTank",
                 [](ItemRuns& t) {
                     // No cell is shared: the tank ends at x 15 and the new one would begin at x
                     // 16, directly beside it.
                     t.tank(10, 10, 15, 15);
                     return t.walls(16, 10, 21, 15, false);
                 },
                 false, 0},
        DragCase{"NoCashForWalls",
                 [](ItemRuns& t) {
                     // This is the one row of the table that asks for the money check; the others
                     // leave it off, so their answers do not depend on cash.
                     cash = -5.0f;
                     return t.walls(10, 10, 15, 15, false, true);
                 },
                 false, 72},
        DragCase{"TutorialMinimumExtent",
                 [](ItemRuns& t) {
                     // The drag is 5 × 6 cells, enough for the ordinary minimum but one column
                     // short of the 6 the tutorial asks for. It also lies away from the place
                     // where the tutorial cut is refused with message 100.
                     tutorial_number = 6;
                     tutorial_step = 1;
                     min_tank_extent_set = true; // 6 × 4
                     return t.walls(70, 110, 74, 115, false);
                 },
                 false, 144}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// A tank whose id is the fill's own label still has its cut tested for a split.
TEST_F(ItemRuns, CutOfATankNumbered999) {
    // Empty tanks are created until the id reaches 999, none of them marking a cell. The assertion
    // below makes sure that the ids did not jump past it.
    Tank* t = nullptr;
    while (!t || t->id < 999) t = tank(0, 0, -1, -1);
    ASSERT_EQ(t->id, 999);
    for (int x = 10; x <= 20; ++x)
        for (int z = 10; z <= 15; ++z) zoo.cell(x, z)->set_tank_id(999);
    t->x1 = 10, t->z1 = 10, t->x2 = 20, t->z2 = 15;
    // Both answers are needed: the notch leaves one region, while the full row at z 12 leaves z 10
    // to 11 apart from z 13 to 15. If label and id were confused, the two could not be told apart.
    EXPECT_TRUE(walls(10, 10, 12, 11, true));
    EXPECT_FALSE(walls(10, 12, 20, 12, true));
}

TEST_F(ItemRuns, LabelRegionFillsALongWindingRegionWithoutRecursion) {
    // SetUp has already made the small map; it is released before the same park is set up at 1024
    // × 1024. TearDown then releases this one.
    zoo.deinit();
    ASSERT_TRUE(zoo.init(nullptr, 1, 1024, 1024));
    const int w = zoo.width, d = zoo.depth;
    // The grid is the test's own array, one value per cell at w * z + x. The park supplies only
    // the width and depth it is read by.
    std::vector<uint16_t> grid(static_cast<size_t>(w) * d, 5);
    // Every odd row is a wall with one gap, alternating ends: a single path of half a million cells.
    for (int z = 1; z < d; z += 2)
        for (int x = 0; x < w; ++x)
            if (x != ((z / 2) % 2 ? 0 : w - 1)) grid[static_cast<size_t>(w) * z + x] = 0;
    // In the last row, a wall row, this cell touches the open row above it. It must end as 999
    // like the 5s, so a region is bounded by zeros and not by a change of value.
    grid[static_cast<size_t>(w) * (d - 1) + 3] = 7; // another value joins the region too
    zoo.label_region(grid.data(), 0, 0, 999);
    for (size_t k = 0; k < grid.size(); ++k) ASSERT_TRUE(grid[k] == 0 || grid[k] == 999) << k;

    std::vector<uint16_t> split(static_cast<size_t>(w) * d, 0);
    split[0] = split[1] = 4;
    split[3] = 4; // cut off by a 0
    // Starting from the second cell, the fill must also go back to the first, and must stop at the
    // 0 in the third.
    zoo.label_region(split.data(), 1, 0, 999);
    EXPECT_EQ(split[0], 999);
    EXPECT_EQ(split[3], 4);
    zoo.label_region(split.data(), -1, 0, 999); // off the grid: nothing
    EXPECT_EQ(split[3], 4);
}

// The refusals of the drag tools each tell the player what went wrong, in words of their own.
TEST(ItemRunTexts, EachRefusalHasItsOwnWords) {
    // Stands before the load and lives to the end of the test, so that the texts are read while it
    // is in place.
    test::GameDataRoot root;
    load_game_texts();
    std::set<std::string> texts;
    // These are the eight message ids that the case tables expect. A refusal with a new message
    // belongs in this list, and the count at the end grows with it.
    for (int id : {8, 72, 100, 113, 117, 144, 146, 148}) {
        const TextRes::Entry* e = t_inter.find_entry(id);
        ASSERT_TRUE(e && e->text && e->text[0]) << id;
        // The text is copied into the set, so the comparison still holds after the game texts are
        // freed. Equal texts fall together there and bring the count below 8.
        texts.insert(e->text);
    }
    free_game_texts();
    EXPECT_EQ(texts.size(), 8u);
}

} // namespace
