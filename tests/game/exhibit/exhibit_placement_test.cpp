// Designs built into a small zoo: each site test with its message, the costs, the rotations, the items
// left out for research, the water designs and their tanks, and the undo record of a placement.
#include "data/game_play_res.h"
#include "data/park/item_codes.h"
#include "engine/error_reporter.h"
#include "game/economy/economy_constants.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/exhibit_undo.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/park_firm.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Info : int16_t { fence = 1, door, bench, tree, trough, stair, wall };

// Bookings as text: "firm expense 10 12", "group move 0>1 55".
class ExhibitAccounts : public ZooAccounts {
public:
    ExhibitAccounts(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void move_asset(int from, int to, float amount) override {
        log.push_back(name + " move " + std::to_string(from) + ">" + std::to_string(to) + " " + num(amount));
    }
    void add_expense(int category, float amount) override {
        log.push_back(name + " expense " + std::to_string(category) + " " + num(amount));
    }
    void add_income(int category, float amount) override {
        log.push_back(name + " income " + std::to_string(category) + " " + num(amount));
    }
    static std::string num(float v) { return std::to_string(static_cast<int>(v)); }

    std::vector<std::string>& log;
    std::string name;
};

class ExhibitFirm : public ZooFirm {
public:
    explicit ExhibitFirm(std::vector<std::string>& log) : firm_books(log, "firm"), group_books(log, "group") {}
    void move_asset(int from, int to, float amount) override { firm_books.move_asset(from, to, amount); }
    void add_expense(int category, float amount) override { firm_books.add_expense(category, amount); }
    void add_income(int category, float amount) override { firm_books.add_income(category, amount); }
    ZooAccounts* group() override { return &group_books; }
    ExhibitAccounts firm_books, group_books;
};

// Firm 1's bookings as the park world makes them.
class ExhibitEconomy : public EconomySide {
public:
    explicit ExhibitEconomy(ZooFirm& firm) : only(firm) {}
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }

private:
    ZooFirm& only;
};

struct ShownAmount {
    CellRect area;
    float amount;
    uint8_t red, green;
};

class ExhibitViewPanels : public ParkViewSide {
public:
    void show_message(int32_t id) override { messages.push_back(id); }
    bool set_undo(ZooUndo* record, uint16_t code) override {
        if (!keeps_undo) return false;
        undo.reset(record);
        if (record) record->tag = code;
        return true;
    }
    bool keeps_undo = true;
    std::unique_ptr<ZooUndo> undo;
    void show_cost(CellRect area, float amount, CostColour c, uint8_t, float) override {
        amounts.push_back({area, amount, c.r, c.g});
    }
    std::vector<int32_t> messages;
    std::vector<ShownAmount> amounts;
};

struct Entry {
    int16_t info;
    int16_t x, z;
    uint8_t orientation = 0;
};

// A design drawn as rows along x, one string per v: '#' enclosure, '+' ring, '.' outside; flat ground at
// height 0 with terrain 1.
void draw(CageData& d, const std::vector<std::string>& rows, std::initializer_list<Entry> entries = {},
          uint8_t kind = CageData::kind_land) {
    d.clear();
    d.kind = kind;
    d.width = static_cast<int16_t>(rows.front().size());
    d.depth = static_cast<int16_t>(rows.size());
    d.corners = std::make_unique<ExhibitCorner[]>(static_cast<size_t>((d.width + 1) * (d.depth + 1)));
    for (int k = 0; k < (d.width + 1) * (d.depth + 1); ++k) d.corners[k] = {0.0f, 1};
    d.cells = std::make_unique<ExhibitCell[]>(static_cast<size_t>(d.width * d.depth));
    for (int v = 0; v < d.depth; ++v)
        for (int u = 0; u < d.width; ++u) {
            const char c = rows[static_cast<size_t>(v)][static_cast<size_t>(u)];
            *d.cell(u, v) = {static_cast<uint8_t>(c == '#' ? 1 : c == '+' ? 255 : 0), 0, zoo_no_water_level};
        }
    d.item_count = static_cast<int32_t>(entries.size());
    d.items = std::make_unique<ExhibitItemEntry[]>(entries.size());
    int32_t i = 1;
    for (const Entry& e : entries) {
        ExhibitItemEntry& to = *d.item_entry(i++);
        to.info_index = e.info;
        to.x = e.x;
        to.z = e.z;
        to.orientation = e.orientation;
    }
}

class Placement : public ::testing::Test {
protected:
    Placement() : economy(firm), economy_scope(economy), panels_scope(panels) {}

    void SetUp() override {
        // The cage recalculation reads how far visitors see into a cage and how high roads lie.
        dir.write("RESOURCE/GAMEPLAY.RES",
                  test::pack_image({{"UVISITOR", test::crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                            "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        test::build_item_catalogue({{"FENCE", item_class_fence, item_type_fence, 1, 1, 0, 0, 10},
                                    {"DOOR", item_class_fence, item_type_fence_door, 1, 2, 0, 0, 20},
                                    {"BENCH", 10, 100, 2, 1, 0, 0, 30},
                                    {"TREE", item_class_foliage, 101, 1, 1, 0, 0, 5},
                                    {"TROUGH", 10, 102, 1, 1, 0, 0, 8},
                                    {"TANK_STAIR", item_class_tank, item_type_tank_stair, 1, 1, 0, 0, 40},
                                    {"WALL", item_class_tank, item_type_tank_wall_part, 1, 1, 0, 0, 50}});
        // The trough is used from the cell two in front of it.
        ItemInfo& t = *item_res.get_item_info(trough);
        t.group_count = 1;
        t.groups[0].count = 1;
        t.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        std::memset(t.groups[0].points, 0, sizeof(InteractPoint));
        t.groups[0].points[0].z = -2;
        t.groups[0].points[0].size = 1;
        item_constants.fdf_space_exhibit = 2;
        economy_constants.terrain_cost = 2.0f;
        economy_constants.terrain_paint_cost = 7.0f;
        park.emplace(16, 16);
        // The game's firm 1 with its group's cash; every item needs no research.
        park_firm.emplace(zoo());
        ASSERT_EQ(zoo().firm_id, 1);
    }
    void TearDown() override {
        park_firm.reset();
        park.reset();
        water_surface_list.clear();
        item_array.clear();
        item_res.deinit();
        game_play_res.release();
    }

    Zoo& zoo() { return park->zoo; }
    float test_land(int x0, int z0, int r = 0) {
        return d.place_land(zoo(), static_cast<int16_t>(x0), static_cast<int16_t>(z0), static_cast<int8_t>(r), nullptr);
    }
    // The items standing in the zoo, as "info@x,z/orientation".
    std::vector<std::string> standing() {
        std::vector<std::string> out;
        for (int which : {0, 1})
            for (int32_t k = 1; k <= zoo().item_count(which); ++k)
                if (const Item* it = zoo().item(k, which))
                    out.push_back(std::to_string(it->info_index) + "@" + std::to_string(it->x) + "," +
                                  std::to_string(it->y) + "/" + std::to_string(it->orientation));
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempGameDir dir;
    std::vector<std::string> books;
    ExhibitFirm firm{books};
    ExhibitEconomy economy;
    ExhibitViewPanels panels;
    test::Installed<EconomySide> economy_scope;
    test::Installed<ParkViewSide> panels_scope;
    std::optional<test::SmallZoo> park;
    std::optional<test::ParkFirm> park_firm;
    CageData d;
};

// A 3 × 3 enclosure in its ring and two columns outside both, with a bench, a door in the ring's left
// column and a tree at the ring's far corner, tested at (5, 5) on a 16 × 16 map unless a case moves it.
struct SiteCase {
    const char* name;
    std::function<void(Group&, test::SmallZoo&, int& x0, int& z0)> prepare;
    int32_t message; // 0: the site passes
};

class SiteTests : public Placement, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(SiteTests, FirstFailingTestShowsItsMessage) {
    draw(d, {"+++++..", "+###+..", "+###+..", "+###+..", "+++++.."}, {{bench, 1, 1}, {door, 0, 2}, {tree, 4, 4}});
    int x0 = 5, z0 = 5;
    GetParam().prepare(park_firm->group(), *park, x0, z0);
    const std::vector<std::string> before = standing();
    const float cost = test_land(x0, z0);
    if (GetParam().message) {
        EXPECT_EQ(cost, -1.0f);
        EXPECT_EQ(panels.messages, std::vector<int32_t>{GetParam().message});
    } else {
        EXPECT_EQ(cost, 55.0f);
        EXPECT_TRUE(panels.messages.empty());
    }
    EXPECT_EQ(standing(), before); // a test changes nothing
    EXPECT_TRUE(books.empty());
}

void cell_kind(test::SmallZoo& p, int x, int z, uint8_t kind) { p.zoo.cell(x, z)->set_kind(kind); }

INSTANTIATE_TEST_SUITE_P(
    Exhibit, SiteTests,
    ::testing::Values(
        SiteCase{"Passes", [](Group&, test::SmallZoo&, int&, int&) {}, 0},
        SiteCase{"LeavesTheMap", [](Group&, test::SmallZoo&, int& x0, int&) { x0 = 10; }, 76},
        SiteCase{"BeforeTheMap", [](Group&, test::SmallZoo&, int&, int& z0) { z0 = -1; }, 76},
        SiteCase{"OutsideArea",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.cell(9, 9)->set_flag(cell_outside_area, true); },
                 76},
        SiteCase{"BlockedCell", [](Group&, test::SmallZoo& p, int&, int&) { cell_kind(p, 7, 7, cell_blocked); }, 77},
        SiteCase{"BlockedDiagonalNeighbour",
                 [](Group&, test::SmallZoo& p, int&, int&) { cell_kind(p, 10, 10, cell_walkable); }, 77},
        SiteCase{"RoadUnderTheRing",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.cell(9, 6)->set_road_tile_id(3); }, 78},
        SiteCase{"RoadBesideTheRing",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.cell(4, 6)->set_road_tile_id(3); }, 78},
        SiteCase{"CageCell", [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.cell(6, 8)->set_cage_id(2); }, 79},
        SiteCase{"FirstRow", [](Group&, test::SmallZoo&, int&, int& z0) { z0 = 0; }, 107},
        SiteCase{"LastRow", [](Group&, test::SmallZoo&, int&, int& z0) { z0 = 11; }, 107},
        SiteCase{"WaterBeside",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.cell(10, 7)->set_water_kind(water_pond); }, 143},
        // A visitor's cells are no longer free ground; one on the site's outside strip is still in the way.
        SiteCase{"VisitorOnTheRing",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.add_unit(UnitClass::visitor, 4, 4, 2); }, 77},
        SiteCase{"VisitorOnTheSite",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.add_unit(UnitClass::visitor, 11, 6); }, 111},
        // A door of the zoo at (11, 8) keeps cells 9..13 free: the design's tree at (9, 9) is in them.
        SiteCase{"TreeInAFenceDoorsSpace",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.add_item(door, 0, 11, 8, false, false); }, 80},
        // The trough at (9, 11) is used from (9, 9), where the design's tree would stand.
        SiteCase{"TreeOnAUsedPlace",
                 [](Group&, test::SmallZoo& p, int&, int&) { p.zoo.add_item(trough, 0, 9, 11, false, false); }, 81},
        // The design's door at (5, 7) needs cells 3..7 of its rows.
        SiteCase{"DoorSpaceBlocked", [](Group&, test::SmallZoo& p, int&, int&) { cell_kind(p, 3, 8, cell_blocked); },
                 82},
        SiteCase{"DoorSpaceOffTheMap", [](Group&, test::SmallZoo&, int& x0, int&) { x0 = 1; }, 82},
        SiteCase{"CashOneBelow", [](Group& g, test::SmallZoo&, int&, int&) { g.accounts[0] = 54.0f; }, 83},
        SiteCase{"CashExact", [](Group& g, test::SmallZoo&, int&, int&) { g.accounts[0] = 55.0f; }, 0}),
    [](const ::testing::TestParamInfo<SiteCase>& info) { return info.param.name; });

TEST_F(Placement, BadRotationIsRefusedWithoutAMessage) {
    draw(d, {"+++", "+#+", "+++"});
    for (int r : {1, 3, 8, -2}) EXPECT_EQ(test_land(5, 5, r), -1.0f) << r;
    EXPECT_TRUE(panels.messages.empty());
}

// On ground equal to the design only the researched items cost; one not researched is left out.
TEST_F(Placement, EqualGroundCostsTheResearchedItemsOnly) {
    draw(d, {"+++++", "+###+", "+###+", "+###+", "+++++"}, {{bench, 1, 1}, {tree, 3, 3}, {fence, 0, 0}});
    EXPECT_EQ(test_land(5, 5), 45.0f);
    item_res.get_item_info(tree)->research_speed = 5.0f; // nobody researches it
    EXPECT_EQ(test_land(5, 5), 40.0f);

    ExhibitPlaceUndo undo(zoo().zoo_id);
    EXPECT_EQ(d.place_land(zoo(), 5, 5, 0, &undo), 40.0f);
    EXPECT_EQ(standing(), (std::vector<std::string>{"1@5,5/0", "3@6,6/0"}));
    EXPECT_EQ(books, (std::vector<std::string>{"firm expense 10 0", "firm move 0>1 40", "group expense 10 0",
                                               "group move 0>1 40"}));
}

// Heights of corners touching the enclosure or its ring are paid per unit of change (clamped to the
// ground's range), terrains only where the enclosure touches; corners of outside cells stay.
TEST_F(Placement, GroundCostAndShapeFollowTheDesign) {
    draw(d, {"+++.", "+#+.", "+++."});
    d.corner(1, 1)->height = 10.0f; // touches the enclosure
    d.corner(1, 1)->terrain = 3;
    d.corner(0, 0)->height = -4.0f; // the ring's only
    d.corner(0, 0)->terrain = 5;
    d.corner(2, 2)->height = 500.0f; // clamped to 448
    d.corner(4, 1)->height = 90.0f;  // touches outside cells only
    d.corner(4, 1)->terrain = 6;
    const float expected = (10 + 4 + 448) * 2.0f + 7.0f;
    EXPECT_EQ(test_land(4, 4), expected);
    EXPECT_EQ(zoo().corner(5, 5)->height, 0.0f); // the test changed nothing

    ExhibitPlaceUndo undo(zoo().zoo_id);
    ASSERT_EQ(d.place_land(zoo(), 4, 4, 0, &undo), expected);
    EXPECT_EQ(zoo().corner(5, 5)->height, 10.0f);
    EXPECT_EQ(zoo().corner(5, 5)->terrain_id(), 3);
    EXPECT_TRUE(zoo().corner(5, 5)->is_editable()); // the edit bit is kept
    EXPECT_EQ(zoo().corner(4, 4)->height, -4.0f);
    EXPECT_EQ(zoo().corner(4, 4)->terrain_id(), 1);
    EXPECT_EQ(zoo().corner(6, 6)->height, 448.0f);
    EXPECT_EQ(zoo().corner(8, 5)->height, 0.0f);
    EXPECT_EQ(zoo().corner(8, 5)->terrain_id(), 1);
}

// A quarter turn makes a 3 × 5 design a 5 × 3 site; the bench at (0, 0) turns to orientation 2.
TEST_F(Placement, QuarterTurnTurnsTheSiteCornersAndItems) {
    draw(d, {"+++", "+#+", "+#+", "+#+", "+++"}, {{bench, 0, 0}});
    d.corner(0, 0)->height = 7.0f;
    EXPECT_EQ(test_land(11, 5, 2), -1.0f); // 5 wide from x 11 reaches the map's last column
    EXPECT_EQ(panels.messages, std::vector<int32_t>{107});
    ExhibitPlaceUndo undo(zoo().zoo_id);
    EXPECT_GT(d.place_land(zoo(), 9, 5, 2, &undo), 0.0f);
    EXPECT_EQ(standing(), std::vector<std::string>{"3@13,5/2"}); // x 9 + 5 - 0 - 1
    EXPECT_EQ(zoo().corner(14, 5)->height, 7.0f);                // corner (0, 0) at (9 + 5, 5)
}

// The placement books and shows the money and fills its record; undoing takes the items away, puts
// the ground back and books the money back.
TEST_F(Placement, UndoRecordHoldsWhatThePlacementChanged) {
    draw(d, {"+++", "+#+", "+++"}, {{tree, 1, 1}});
    d.corner(1, 1)->height = 5.0f;
    d.cell(1, 1)->water_kind = water_pond;
    d.cell(1, 1)->water_level = 980;
    ExhibitPlaceUndo undo(zoo().zoo_id);
    ASSERT_EQ(d.place_land(zoo(), 6, 6, 0, &undo), 15.0f);
    EXPECT_EQ(zoo().cell(7, 7)->water_kind(), water_pond);
    EXPECT_EQ(zoo().cell(7, 7)->water_level(), 980);
    ASSERT_EQ(panels.amounts.size(), 1u);
    EXPECT_EQ(panels.amounts[0].area, (CellRect{6, 6, 8, 8}));
    EXPECT_EQ(panels.amounts[0].amount, 15.0f);
    EXPECT_EQ(panels.amounts[0].red, 255);
    EXPECT_EQ(undo.cost.expense_category, 10u);
    EXPECT_EQ(undo.cost.amount, 10.0f);
    EXPECT_EQ(undo.cost.colour, 0xFF00FF00u);
    EXPECT_EQ(undo.item_cost.to_account, 0u);
    EXPECT_EQ(undo.item_cost.from_account, 1u);
    EXPECT_EQ(undo.item_cost.amount, 5.0f);
    EXPECT_EQ(undo.ground.area, (CellRect{6, 6, 8, 8}));

    books.clear();
    undo.undo();
    EXPECT_TRUE(standing().empty());
    EXPECT_EQ(zoo().corner(7, 7)->height, 0.0f);
    EXPECT_EQ(zoo().cell(7, 7)->water_kind(), water_none);
    EXPECT_EQ(zoo().cell(7, 7)->water_level(), zoo_no_water_level);
    EXPECT_EQ(books, (std::vector<std::string>{"firm expense 10 -10", "group expense 10 -10", "firm move 1>0 5",
                                               "group move 1>0 5"}));
}

// Undoing dries the site's own cells only: a pond just beyond its far column and row stays.
TEST_F(Placement, UndoLeavesAPondBesideTheSite) {
    draw(d, {"+++", "+#+", "+++"});
    for (CellRect pond : {CellRect{9, 7, 9, 7}, CellRect{7, 9, 7, 9}, CellRect{9, 9, 9, 9}}) {
        zoo().set_water_kind(pond, water_pond, 0, 0);
        zoo().set_water_level(pond, 970);
    }
    ExhibitPlaceUndo undo(zoo().zoo_id);
    ASSERT_GE(d.place_land(zoo(), 6, 6, 0, &undo), 0.0f);
    ASSERT_EQ(undo.ground.area, (CellRect{6, 6, 8, 8}));
    undo.undo();
    for (auto [x, z] : {std::pair{9, 7}, std::pair{7, 9}, std::pair{9, 9}}) {
        EXPECT_EQ(zoo().cell(x, z)->water_kind(), water_pond) << x << "," << z;
        EXPECT_EQ(zoo().cell(x, z)->water_level(), 970) << x << "," << z;
    }
}

// Water of the site under cells outside the enclosure and its ring stays.
TEST_F(Placement, WaterComesOnlyFromTheEnclosureAndItsRing) {
    draw(d, {"+++.", "+#+.", "+++."});
    d.cell(1, 1)->water_kind = water_pond;
    d.cell(1, 1)->water_level = 950;
    zoo().set_water_kind({8, 5, 8, 5}, water_pond, 0, 0);
    zoo().set_water_level({8, 5, 8, 5}, 960);
    ExhibitPlaceUndo undo(zoo().zoo_id);
    ASSERT_GE(d.place_land(zoo(), 5, 4, 0, &undo), 0.0f);
    EXPECT_EQ(zoo().cell(6, 5)->water_kind(), water_pond);
    EXPECT_EQ(zoo().cell(8, 5)->water_kind(), water_pond);
    EXPECT_EQ(zoo().cell(8, 5)->water_level(), 960);
}

// A water design of kind 3 brings its water and items but no tank of its own; its tank pieces other than
// stairs are not placed.
TEST_F(Placement, OpenWaterDesignMakesNoTankOfItsOwn) {
    draw(d, {"###", "###", "###"}, {{wall, 0, 0}, {tree, 2, 2}}, CageData::kind_water);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) *d.cell(u, v) = {ExhibitCell::inside, water_pool, 940};
    EXPECT_EQ(d.place_water(zoo(), 6, 6, 0, nullptr), 5.0f);
    FenceEditUndo undo(zoo().zoo_id);
    ASSERT_EQ(d.place_water(zoo(), 6, 6, 0, &undo), 5.0f);
    EXPECT_EQ(undo.new_tank, 0);
    EXPECT_EQ(standing(), std::vector<std::string>{"4@8,8/0"});
    EXPECT_EQ(zoo().cell(7, 7)->water_kind(), water_pool);
}

// A walled aquarium design makes its tank over the site: its wet cells carry the tank's id, its stair is
// a part of the tank, and undoing takes the tank and its stair away.
TEST_F(Placement, AquariumDesignMakesItsTank) {
    draw(d, {"+++++", "+###+", "+###+", "+++++"}, {{stair, 1, 1}}, CageData::kind_aquarium);
    for (int u = 1; u <= 3; ++u)
        for (int v = 1; v <= 2; ++v) *d.cell(u, v) = {ExhibitCell::inside, water_pool, 940};
    d.water_value = 30;
    FenceEditUndo undo(zoo().zoo_id);
    ASSERT_EQ(d.place_water(zoo(), 5, 5, 0, &undo), 40.0f);
    ASSERT_EQ(undo.new_tank, 1);
    Tank* tank = zoo().tanks.get(undo.tank_id);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(zoo().cell(7, 7)->tank_id(), undo.tank_id);
    EXPECT_EQ(zoo().cell(5, 5)->tank_id(), 0);
    ASSERT_EQ(tank->lists[Tank::list_parts].count, 1);
    TankPart part;
    ASSERT_TRUE(tank->part(1, part));
    EXPECT_EQ(part.value, stair);
    EXPECT_EQ(part.x, 6);
    EXPECT_EQ(part.z, 6);

    undo.undo();
    EXPECT_EQ(zoo().tanks.get(undo.tank_id), nullptr);
    EXPECT_EQ(zoo().cell(7, 7)->tank_id(), 0);
    EXPECT_EQ(zoo().cell(7, 7)->water_kind(), water_none);
    EXPECT_TRUE(standing().empty());
}

struct ClickCase {
    const char* name;
    uint8_t kind;
    uint8_t undo_kind;
    uint16_t code;
};

class PlacementClick : public Placement, public ::testing::WithParamInterface<ClickCase> {};

// A click builds the design and hands its undo record to the park view; undoing it takes the tree away.
TEST_P(PlacementClick, HandsTheRecordOfTheDesignsKindToTheView) {
    draw(d, {"+++", "+#+", "+++"}, {{tree, 1, 1}}, GetParam().kind);
    EXPECT_EQ(d.build(zoo(), 4, 4, 0), 5.0f);
    ASSERT_NE(panels.undo, nullptr);
    EXPECT_EQ(panels.undo->record_kind, GetParam().undo_kind);
    EXPECT_EQ(panels.undo->tag, GetParam().code);
    EXPECT_EQ(standing(), std::vector<std::string>{"4@5,5/0"});
    panels.undo->undo();
    EXPECT_TRUE(standing().empty());
}

INSTANTIATE_TEST_SUITE_P(Exhibit, PlacementClick,
                         ::testing::Values(ClickCase{"Land", CageData::kind_land, 10, 14},
                                           ClickCase{"FlaggedLand", CageData::kind_land_flagged, 10, 14},
                                           ClickCase{"Aquarium", CageData::kind_aquarium, 11, 15},
                                           ClickCase{"Water", CageData::kind_water, 11, 15}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST_F(Placement, RefusedClickBuildsNothingAndAViewWithoutUndoStillGetsTheBuild) {
    draw(d, {"+++", "+#+", "+++"}, {{tree, 1, 1}});
    EXPECT_EQ(d.build(zoo(), 0, 4, 0), -1.0f); // the first column
    EXPECT_EQ(panels.undo, nullptr);
    EXPECT_TRUE(standing().empty());
    panels.keeps_undo = false; // the record is dropped, the exhibit stays
    EXPECT_EQ(d.build(zoo(), 4, 4, 0), 5.0f);
    EXPECT_EQ(standing(), std::vector<std::string>{"4@5,5/0"});
}

} // namespace
