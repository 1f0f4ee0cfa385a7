// Units entering and leaving a zoo, the tests of where they may stand, go and move, and their moves.
#include "data/game_side.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/economy_side.h"
#include "world/items/item_array.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/rides/car_system.h"
#include "world/unit_panels_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// Runs the functions that add, remove, place and move a zoo's units on a small park, and checks
// what they change and report. Recording versions of the firm, economy, park view, panels and
// scenario level are installed for the life of each fixture, and the tests compare their logs as
// text, with amounts cut to whole numbers. The firm and its group write to one shared log, so the
// order of bookings is checked too. Tables of cases pair a park set-up with the message id of the
// expected refusal, 0 meaning allowed. The other tests follow lists, bits and links between units
// through a change.
std::string money(float amount) { return std::to_string(static_cast<int>(amount)); }

// Bookings as lines: "firm move 1>0 900", "group expense 9 100", "firm sale 1 adult 800".
class ZuBooks : public ZooAccounts {
public:
    // Keeps a reference, not a copy, so that several books can append to one vector, which must
    // outlive them.
    ZuBooks(std::vector<std::string>& log, const char* who) : log(log), who(who) {}
    void move_asset(int from, int to, float amount) override {
        note("move " + std::to_string(from) + ">" + std::to_string(to), amount);
    }
    void add_expense(int category, float amount) override { note("expense " + std::to_string(category), amount); }
    void add_income(int category, float amount) override { note("income " + std::to_string(category), amount); }
    void count_animal_sale(int subspecies, bool adult, float proceeds) override {
        note("sale " + std::to_string(subspecies) + (adult ? " adult" : " young"), proceeds);
    }
    // The booking methods above end here, so a line reads who, what, whole amount: 100 in expense
    // category 9 becomes "firm expense 9 100".
    void note(const std::string& what, float amount) { log.push_back(who + " " + what + " " + money(amount)); }

    std::vector<std::string>& log;
    std::string who;
};

// Passes its own bookings to one set of books and hands out a second set as its group. Both write
// to the same log, so a sale shows the firm's lines followed by the group's.
class ZuFirm : public ZooFirm {
public:
    explicit ZuFirm(std::vector<std::string>& log) : books(log, "firm"), group_books(log, "group") {}
    void move_asset(int from, int to, float amount) override { books.move_asset(from, to, amount); }
    void add_expense(int category, float amount) override { books.add_expense(category, amount); }
    void add_income(int category, float amount) override { books.add_income(category, amount); }
    void count_animal_sale(int subspecies, bool adult, float proceeds) override {
        books.count_animal_sale(subspecies, adult, proceeds);
    }
    // Goes straight to note, as the books have no method for it; a visitor leaving with
    // satisfaction 0 gives "firm departed 0".
    void record_departure_satisfaction(float s) override { books.note("departed", s); }
    ZooAccounts* group() override { return &group_books; }

    ZuBooks books;
    ZuBooks group_books;
};

class ZuEconomy : public EconomySide {
public:
    explicit ZuEconomy(ZooFirm& firm) : only(firm) {}
    // Id 1 matches the firm_id that SetUp gives the park; another id gets a null firm.
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    // Covers the dearest animal here, at 900; the no_cash case lowers it to 899, one short.
    float cash = 100000;

private:
    ZooFirm& only;
};

// The message line (t_inter ids; -1 for a text of another table) and the floating amounts.
class ZuView : public ParkViewSide {
public:
    void show_message(int32_t id) override { messages.push_back(id); }
    void show_text(const char*) override { messages.push_back(-1); }
    // Keeps the area, the amount and whether the colour has a green part, and drops the last two
    // arguments. A sale of 800 over x 4..5, z 5..6 becomes "4,5..5,6 800 green".
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        costs.push_back(std::to_string(area.x1) + "," + std::to_string(area.z1) + ".." + std::to_string(area.x2) + "," +
                        std::to_string(area.z2) + " " + money(amount) + (colour.g ? " green" : " red"));
    }
    void tutorial_state(int& number, int& step) override {
        number = tutorial;
        step = tutorial_step;
    }
    std::vector<int32_t> messages;
    std::vector<std::string> costs;
    // Cases that leave both at 0 are not held to a tutorial's exhibit.
    int tutorial = 0, tutorial_step = 0;
};

class ZuPanels : public UnitPanelsSide {
public:
    void unit_added(UnitKind kind) override { log.push_back("added " + name(kind)); }
    void unit_removed(uint16_t id, UnitKind kind, bool manager) override {
        log.push_back("removed " + std::to_string(id) + " " + name(kind) + (manager ? " manager" : ""));
    }
    void leave_first_person(uint16_t id) override { log.push_back("first person " + std::to_string(id)); }
    // The coordinates are written even when the result is false, so a caller that ignores the
    // result sees -1. The result depends on x alone; z is not tested.
    bool pointer_cell(int& x, int& z) override {
        x = pointer_x;
        z = pointer_z;
        return pointer_x >= 0;
    }
    void tutorial_exhibits(int& cage, int& tank) override {
        cage = kept_cage;
        tank = kept_tank;
    }
    int pointer_x = -1, pointer_z = -1; // -1: no cell under the pointer
    int kept_cage = 0, kept_tank = 0;
    static std::string name(UnitKind k) {
        return k == UnitKind::animal    ? "animal"
               : k == UnitKind::staff   ? "staff"
               : k == UnitKind::visitor ? "visitor"
                                        : "other";
    }
    std::vector<std::string> log;
};

class ZuLevel : public GameSide {
public:
    uint16_t scenario_level() override { return level; }
    uint16_t level = 0;
};

// Serves both as an index into the species makers and as the argument of species_class, so a
// fixture unit's class agrees with the species in its record.
constexpr int land_species = 5;
constexpr int sea_species = 6;

// A 24 × 16 park whose firm (id 1) books into one log; an entry rectangle at x 2..5, z 10..13; subspecies 1 a
// land animal (model 1 × 1 cells, price 900), 2 a marine one (3 × 1 cells, 1 high, price 500), 3 an
// amphibious one; the factory makes fixture units of each class.
class ZooUnits : public testing::Test {
public:
    // Fills the global makers, subspecies and model tables that the zoo code reads when it creates
    // or tests a unit. Record i of the model table describes subspecies i, so both loops must keep
    // the same numbering.
    void SetUp() override {
        park.zoo.firm_id = 1;
        park.zoo.entry_rect[0] = 2;
        park.zoo.entry_rect[1] = 10;
        park.zoo.entry_rect[2] = 5;
        park.zoo.entry_rect[3] = 13;
        // The indices are the human types the tests pass: 1 a visitor, 2 a hired keeper, 12 the
        // player's keeper. A test that creates another type needs a maker for it here.
        unit_makers.human[1] = test::make_fixture_unit<UnitClass::visitor>;
        unit_makers.human[2] = test::make_fixture_unit<UnitClass::zoo_keeper>;
        unit_makers.human[12] = test::make_fixture_unit<UnitClass::player_zoo_keeper>;
        unit_makers.species[land_species] = test::make_fixture_unit<species_class(land_species)>;
        unit_makers.species[sea_species] = test::make_fixture_unit<species_class(sea_species)>;
        species_res.subspecies.reset(3);
        // Read at i - 1, as record numbers start at 1: subspecies 1 takes species 5 and price 900,
        // subspecies 3 takes species 6 and price 300.
        const int species[] = {land_species, sea_species, sea_species};
        const float prices[] = {900, 500, 300};
        for (int i = 1; i <= 3; ++i) {
            species_res.get_subspecies(i)->species = static_cast<uint16_t>(species[i - 1]);
            species_res.get_subspecies(i)->price = prices[i - 1];
        }
        model_species_res.records.reset(3);
        const int16_t sizes[3][3] = {{1, 1, 1}, {3, 1, 1}, {1, 1, 1}};
        for (int i = 1; i <= 3; ++i) {
            SpeciesModelInfo& m = *model_species_res.get(i);
            m.subspecies = static_cast<int16_t>(i);
            m.gender = 'M';
            // The same letter that the placement tests pass as the variant.
            m.variant = 'B';
            for (int k = 0; k < 3; ++k) m.sizes[k] = sizes[i - 1][k];
        }
        // Subspecies 2 and 3 share one species, so these flags and the body size are what set the
        // marine animal apart from the amphibious one.
        model_species_res.get(2)->marine = 1;
        model_species_res.get(3)->amphibious = 1;
    }
    void TearDown() override {
        // Units go first, while the park and the species tables they were built from still stand.
        // The tables are global and would otherwise carry over into the next test.
        unit_array.clear();
        unit_makers = UnitMakers();
        model_species_res.deinit();
        species_res.deinit();
    }

    // A fixture animal of a subspecies placed and listed as the factory and the zoo would.
    FixtureUnit& animal(uint16_t subspecies, int x, int z, int size = 1) {
        // Subspecies 1 takes the land class and the others the sea class, mirroring SetUp. Tests
        // that need the animal in a cage or tank add it to that list themselves.
        FixtureUnit& a = park.add_unit(species_class(subspecies == 1 ? land_species : sea_species), x, z, size);
        a.subspecies_index = subspecies;
        return a;
    }
    // The cast is unchecked and holds because SetUp makes the factory produce fixture units; a
    // maker of another type would break it.
    FixtureUnit& fixture(Unit* u) { return *static_cast<FixtureUnit*>(u); }
    std::vector<int32_t> refusals() { return view.messages; }

    // Member order matters from here on. The firm keeps a reference to the log and the economy one
    // to the firm, and the four scopes come last so that they are destroyed before the services
    // they were given.
    SmallZoo park{24, 16};
    std::vector<std::string> books;
    ZuFirm firm{books};
    ZuEconomy economy{firm};
    ZuView view;
    ZuPanels panels;
    ZuLevel level;
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<ParkViewSide> view_scope{view};
    test::Installed<UnitPanelsSide> panels_scope{panels};
    test::Installed<GameSide> level_scope{level};
};

// Entering and leaving

struct GroupCase {
    const char* name;
    int size;
    int visitors;
};

class VisitorGroups : public ZooUnits, public testing::WithParamInterface<GroupCase> {};

TEST_P(VisitorGroups, AGroupArrivesInTheEntryRectangleLedByItsFirst) {
    const GroupCase& c = GetParam();
    const uint16_t first = zoo_spawn_visitor_group(park.zoo, c.size);
    const DynArray& visitors = park.zoo.list(list_visitors);
    ASSERT_EQ(visitors.count, c.visitors);
    EXPECT_EQ(park.zoo.list(list_units).count, c.visitors);
    EXPECT_EQ(park.zoo.visitor_count, c.visitors ? 1 : 0); // one group, counted by its leader
    EXPECT_EQ(first, c.visitors ? visitors.id_at(1) : 0u);
    // Lists count from 1. The first visitor is included, so the leader is expected to name itself
    // as its group leader.
    for (int32_t k = 1; k <= visitors.count; ++k) {
        Unit* v = unit_array.get(static_cast<int32_t>(visitors.id_at(k)));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->group_leader(), unit_array.get(first));
        EXPECT_TRUE(CellRect({2, 10, 5, 13}).contains(v->cell_x, v->cell_z)) << v->cell_x << "," << v->cell_z;
        EXPECT_EQ(v->zoo_index, park.zoo.zoo_id);
    }
}

constexpr GroupCase group_cases[] = {{"none", 0, 0}, {"one", 1, 1}, {"three", 3, 3}};

INSTANTIATE_TEST_SUITE_P(Sizes, VisitorGroups, testing::ValuesIn(group_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZooUnits, ArrivingVisitorsFaceTheWayOfTheBusAtItsStop) {
    zoo_spawn_visitor_group(park.zoo, 1);
    // Without a car system there is no stop to take a heading from, and the visitor faces 0.
    EXPECT_EQ(unit_array.get(static_cast<int32_t>(park.zoo.list(list_visitors).id_at(1)))->heading.get_heading(), 0);
    park.zoo.car_system = new CarSystem;
    Decor road; // heading along +x: the bus stands across it, a quarter turn on
    park.zoo.car_system->init(park.zoo.zoo_id, road, true);
    float stop = 0;
    ASSERT_TRUE(park.zoo.car_system->stop_heading(stop));
    Direction expected;
    expected.set_radian(stop);
    const uint16_t second = zoo_spawn_visitor_group(park.zoo, 1);
    EXPECT_EQ(unit_array.get(second)->heading.get_octant(), expected.get_octant());
    // Rules out a stop heading in octant 0, where the check above would also pass for a visitor
    // who ignored the bus.
    EXPECT_NE(expected.get_octant(), 0);
}

TEST_F(ZooUnits, AMapThatTakesNoVisitorEndsTheGroupWithNone) {
    // Covers the whole 24 × 16 map, so neither the entry rectangle nor the search elsewhere can
    // find a cell.
    park.zoo.set_cell_kind({0, 0, 23, 15}, cell_blocked);
    EXPECT_EQ(zoo_spawn_visitor_group(park.zoo, 2), 0);
    EXPECT_EQ(park.zoo.list(list_units).count, 0);
    // Checked apart from the zoo's list: a visitor that found no place must be gone from the unit
    // array too, not just unlisted.
    EXPECT_EQ(unit_array.live_count(), 0);
}

TEST_F(ZooUnits, AFullEntryRectangleSendsTheGroupElsewhereOnTheMap) {
    park.zoo.set_cell_kind({2, 10, 5, 13}, cell_blocked);
    const uint16_t first = zoo_spawn_visitor_group(park.zoo, 2);
    ASSERT_NE(first, 0);
    EXPECT_EQ(park.zoo.list(list_visitors).count, 2);
    const Unit* v = unit_array.get(first);
    EXPECT_FALSE(CellRect({2, 10, 5, 13}).contains(v->cell_x, v->cell_z));
}

TEST_F(ZooUnits, OnlyALeaderLeavingLowersTheGroupCount) {
    const uint16_t leader = zoo_spawn_visitor_group(park.zoo, 2);
    const auto follower = static_cast<uint16_t>(park.zoo.list(list_visitors).id_at(2));
    ASSERT_EQ(park.zoo.visitor_count, 1);
    // The follower leaves first: the group count stays at 1 until the leader goes, although the
    // visitor list shrinks both times.
    zoo_remove_unit(park.zoo, *unit_array.get(follower), false, false);
    EXPECT_EQ(park.zoo.visitor_count, 1);
    zoo_remove_unit(park.zoo, *unit_array.get(leader), false, false);
    EXPECT_EQ(park.zoo.visitor_count, 0);
    EXPECT_EQ(park.zoo.list(list_visitors).count, 0);
    // Each visitor's satisfaction went into the firm's rating as it left.
    EXPECT_EQ(std::count(books.begin(), books.end(), "firm departed 0"), 2);
}

struct SaleCase {
    const char* name;
    bool sell;
    std::vector<std::string> books;
    std::vector<std::string> costs;
};

class AnimalSales : public ZooUnits, public testing::WithParamInterface<SaleCase> {};

TEST_P(AnimalSales, ASaleBooksThePriceBackAndTheDeduction) {
    const SaleCase& c = GetParam();
    // Size 2 at 4,5 covers x 4..5 and z 5..6, the area the floating amount is expected over.
    FixtureUnit& zebra = animal(1, 4, 5, 2);
    // Booked apart from the price: the full 900 moves back, 100 is an expense, and the sale count
    // and floating amount show 900 - 100 = 800.
    zebra.resale_deduction = 100;
    zebra.adult = true;
    // Copied first, because after the removal the array no longer holds the unit and the reference
    // must not be read.
    const int16_t id = zebra.id;
    zoo_remove_unit(park.zoo, zebra, true, c.sell);
    EXPECT_EQ(unit_array.get(id), nullptr);
    EXPECT_EQ(park.zoo.list(list_animals).count, 0);
    EXPECT_EQ(books, c.books);
    EXPECT_EQ(view.costs, c.costs);
    // Both cases give the same two lines in this order: first person is left before the removal is
    // announced.
    EXPECT_EQ(panels.log, (std::vector<std::string>{"first person " + std::to_string(id),
                                                    "removed " + std::to_string(id) + " animal"}));
    EXPECT_EQ(firm.state & 0x17, 0x17);
}

// The rows hold strings and vectors, so the table is const and not constexpr like the group sizes.
// Taking an animal away without a sale must leave both the books and the amounts empty.
const SaleCase sale_cases[] = {
    {"sold",
     true,
     {"firm move 1>0 900", "firm expense 9 100", "firm sale 1 adult 800", "group move 1>0 900", "group expense 9 100",
      "group sale 1 adult 800"},
     {"4,5..5,6 800 green"}},
    {"taken_away", false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Removal, AnimalSales, testing::ValuesIn(sale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZooUnits, ABoughtAnimalPaysItsPriceAndJoinsTheCageAndTankOfItsCell) {
    // Cage and tank cover the same cells, so one animal bought at 3,3 joins both.
    const uint16_t cage = park.cage(2, 2, 7, 7);
    const uint16_t tank = park.tank(2, 2, 7, 7);
    FixtureUnit& mate = animal(1, 6, 6);
    // The mate enters the cage's list but not the tank's, which is why the bought animal is looked
    // up as second in one and first in the other.
    park.zoo.cages.get(cage)->animals.add(&mate.id);
    Unit* a = zoo_add_animal(park.zoo, 3, 3, 1, nullptr, true, -1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(park.zoo.cages.get(cage)->animals.id_at(2), static_cast<uint32_t>(a->id));
    EXPECT_EQ(park.zoo.tanks.get(tank)->lists[Tank::list_animals].id_at(1), static_cast<uint32_t>(a->id));
    EXPECT_EQ(a->in_water, 1);
    // An arrival marks the animal already living there with the same bits as the newcomer.
    EXPECT_EQ(mate.comfort_bits, 0x49);
    EXPECT_EQ(fixture(a).comfort_bits, 0x49);
    EXPECT_EQ(park.zoo.list(list_animals).count, 2);
    // The price moves 0>1, opposite to a sale's 1>0, and neither an expense nor a sale count is
    // booked.
    EXPECT_EQ(books, (std::vector<std::string>{"firm move 0>1 900", "group move 0>1 900"}));
    EXPECT_EQ(view.costs, (std::vector<std::string>{"3,3..3,3 900 red"}));
    EXPECT_EQ(panels.log, (std::vector<std::string>{"added animal"}));
}

TEST_F(ZooUnits, AnAnimalGoneFromItsCageAndTankLeavesThemRebuiltAndItsMatesUnsettled) {
    // The exhibits lie apart, so each removal touches one of them and their marks can be told
    // apart: 0x49 for a cage mate, 0xDB for a tank mate.
    const uint16_t cage = park.cage(2, 2, 7, 7);
    const uint16_t tank = park.tank(10, 2, 15, 7);
    FixtureUnit& leaving = animal(1, 3, 3);
    FixtureUnit& cage_mate = animal(1, 5, 5);
    FixtureUnit& swimmer = animal(2, 11, 3);
    FixtureUnit& tank_mate = animal(2, 13, 3);
    for (const FixtureUnit* a : {&leaving, &cage_mate}) park.zoo.cages.get(cage)->animals.add(&a->id);
    for (const FixtureUnit* a : {&swimmer, &tank_mate}) park.zoo.tanks.get(tank)->add_animal(uint16_t(a->id));
    zoo_remove_unit(park.zoo, leaving, false, false);
    EXPECT_EQ(cage_mate.comfort_bits, 0x49);
    EXPECT_EQ(park.zoo.cages.get(cage)->animals.count, 1);
    zoo_remove_unit(park.zoo, swimmer, false, false);
    EXPECT_EQ(tank_mate.comfort_bits, 0xDB);
    EXPECT_EQ(park.zoo.tanks.get(tank)->lists[Tank::list_animals].count, 1);
}

TEST_F(ZooUnits, ARemovedAnimalIsForgottenByItsRelatedAnimalsInEveryZoo) {
    FixtureUnit& gone = animal(1, 3, 3);
    FixtureUnit& here = animal(1, 5, 5);
    Zoo& other = *zoo_list.add("OTHER", 1, 8, 8);
    // Placed and registered in the second zoo, to show that the lost relative is cleared beyond
    // the zoo it leaves.
    auto* there = new FixtureUnit(species_class(land_species));
    unit_array.add(there);
    there->place(other.zoo_id, 1, 1, 1, 0);
    zoo_register_unit(other, *there);
    here.related[1] = static_cast<uint16_t>(gone.id);
    there->related[0] = static_cast<uint16_t>(gone.id);
    // An unrelated id beside the cleared slot has to survive; wiping the whole array would fail
    // here.
    there->related[1] = 77;
    zoo_remove_unit(park.zoo, gone, false, false);
    EXPECT_EQ(here.related[1], 0);
    EXPECT_EQ(there->related[0], 0);
    EXPECT_EQ(there->related[1], 77);
}

TEST_F(ZooUnits, ThePlayersKeeperIsTheAvatarUntilItLeaves) {
    // The hired keeper comes first, so the avatar cannot simply be the first member of staff.
    Unit* hired = zoo_add_staff(park.zoo, 4, 4, 2, 'M', nullptr);
    Unit* own = zoo_add_staff(park.zoo, 6, 4, 12, 'M', nullptr);
    ASSERT_NE(hired, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(park.zoo.avatar_unit_id, static_cast<uint16_t>(own->id));
    EXPECT_EQ(park.zoo.list(list_staff).count, 2);
    EXPECT_EQ(firm.state & 0x08, 0x08);
    zoo_remove_unit(park.zoo, *own, false, false);
    // The hired keeper is still on the staff but does not take over as avatar.
    EXPECT_EQ(park.zoo.avatar_unit_id, 0);
    EXPECT_EQ(park.zoo.player_keeper(), nullptr);
    EXPECT_EQ(park.zoo.list(list_staff).count, 1);
}

// Placement tests

struct AnimalPlaceCase {
    const char* name;
    uint16_t subspecies;
    CellRect area;
    // Passed straight through; -1 in the cases that do not depend on a facing.
    int facing;
    bool charge;
    std::function<void(ZooUnits&, SmallZoo&)> setup;
    int refusal; // 0: allowed
};

class AnimalPlaces : public ZooUnits, public testing::WithParamInterface<AnimalPlaceCase> {};

TEST_P(AnimalPlaces, EachRefusalHasItsText) {
    const AnimalPlaceCase& c = GetParam();
    if (c.setup) c.setup(*this, park);
    const bool allowed = zoo_can_place_animal(park.zoo, c.subspecies, 'B', c.area, c.charge, nullptr, c.facing);
    EXPECT_EQ(allowed, c.refusal == 0);
    // A refusal must give exactly one message, so the first check that fails has to end the
    // function. Where a set-up breaks several rules, the expected id also fixes which check comes
    // first.
    EXPECT_EQ(view.messages, c.refusal ? std::vector<int32_t>{c.refusal} : std::vector<int32_t>{});
}

// The tank of the marine cases: x 10..15, z 2..7, ground at -100 and pool water at 0 (100 deep).
void zu_sea(ZooUnits&, SmallZoo& p) {
    // The level 0 less the ground at -100 gives the depth of 100 that the sea cases start from.
    p.heights(10, 2, 15, 7, -100.0f);
    p.tank(10, 2, 15, 7);
    p.water(10, 2, 15, 7, 0.0f);
}

// A running tutorial at a step, the pointer on a cell (-1: none); it keeps cage 1 (x 2..6, z 2..6) and tank 1.
void zu_tutorial(ZooUnits& t, int number, int step, int x, int z) {
    // The first cage made in the fixture's park, hence the id 1 stored below. Tank 1 exists only
    // if the case also calls zu_sea.
    t.park.cage(2, 2, 6, 6);
    t.view.tutorial = number;
    t.view.tutorial_step = step;
    t.panels.pointer_x = x;
    t.panels.pointer_z = z;
    t.panels.kept_cage = 1;
    t.panels.kept_tank = 1;
}

// Columns run 0..23, so the area reaching x 24 is off the map. Among the tutorial rows number and
// step decide: a pointer at 10,10, outside the cage, is refused at 2 / 3 but let through at 6 /
// 11, and having no pointer cell at 6 / 17 is no refusal either.
const AnimalPlaceCase animal_place_cases[] = {
    {"fits", 1, {3, 3, 3, 3}, -1, false, nullptr, 0},
    {"off_the_map", 1, {23, 3, 24, 3}, -1, false, nullptr, 35},
    {"no_cash", 1, {3, 3, 3, 3}, -1, true, [](ZooUnits& t, SmallZoo&) { t.economy.cash = 899; }, 44},
    {"outside_the_park",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits&, SmallZoo& p) { p.zoo.cell(3, 3)->set_flag(cell_outside_area, true); },
     35},
    {"blocked",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits&, SmallZoo& p) {
         p.zoo.set_cell_kind({3, 3, 3, 3}, 1);
     },
     36},
    {"ground_it_cannot_walk",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits&, SmallZoo& p) { p.zoo.cell(3, 3)->set_flag(cell_animal_passable, false); },
     37},
    {"land_animal_in_swimming_water", 1, {11, 3, 11, 3}, -1, false, zu_sea, 113},
    {"marine_animal_on_land", 2, {3, 3, 5, 5}, -1, false, nullptr, 114},
    {"marine_animal_in_a_lake",
     2,
     {11, 3, 13, 5},
     -1,
     false,
     [](ZooUnits& t, SmallZoo& p) {
         // The depth is the same 100 as in the accepted case; turning the water into a pond is
         // enough to refuse a marine animal.
         zu_sea(t, p);
         p.zoo.set_water_kind({10, 2, 15, 7}, water_pond, 0, Zoo::height_to_level(0));
     },
     149},
    {"marine_animal_just_deep_enough_is_refused",
     2,
     {11, 3, 13, 5},
     -1,
     false,
     [](ZooUnits& t, SmallZoo& p) {
         // Has to run before the heights call, as it lowers the ground to -100 and would undo the
         // shallower bed. A depth of exactly 48 is refused, so the water must be deeper than that.
         zu_sea(t, p);
         p.heights(10, 2, 15, 7, -48.0f); // exactly 1 × 32 + 16 under the surface
     },
     123},
    {"marine_animal_in_deep_water", 2, {11, 3, 13, 5}, -1, false, zu_sea, 0},
    {"amphibious_animal_on_unsuitable_sea_bed",
     3,
     {11, 3, 11, 3},
     -1,
     false,
     [](ZooUnits& t, SmallZoo& p) {
         // In just 10 of water the animal is held to the ground under it, so the cleared passable
         // flag refuses it, with 115 and not the 37 used on dry land.
         zu_sea(t, p);
         p.zoo.set_water_kind({10, 2, 15, 7}, water_pond, 0, Zoo::height_to_level(0));
         p.heights(10, 2, 15, 7, -10.0f); // shallower than its one cell
         p.zoo.cell(11, 3)->set_flag(cell_animal_passable, false);
     },
     115},
    {"tutorial_wants_its_cage",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits& t, SmallZoo&) { zu_tutorial(t, 2, 3, 10, 10); },
     102},
    {"tutorial_pointer_in_its_cage",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits& t, SmallZoo&) { zu_tutorial(t, 2, 12, 4, 4); },
     0},
    {"tutorial_without_a_pointer",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits& t, SmallZoo&) { zu_tutorial(t, 6, 17, -1, -1); },
     0},
    {"tutorial_wants_its_tank",
     2,
     {11, 3, 13, 5},
     -1,
     false,
     [](ZooUnits& t, SmallZoo& p) {
         // Makes the tank that kept_tank names; zu_tutorial itself adds just the cage.
         zu_sea(t, p);
         zu_tutorial(t, 6, 13, 4, 4); // in the kept cage, but this step wants the tank
     },
     102},
    {"tutorial_step_without_a_kept_exhibit",
     1,
     {3, 3, 3, 3},
     -1,
     false,
     [](ZooUnits& t, SmallZoo&) { zu_tutorial(t, 6, 11, 10, 10); },
     0},
    // Facing along x, the marine body of 3 × 1 leaves the rectangle's first and last rows to its sides:
    // closed ground there is only refused for its wall bit.
    {"marine_animal_beside_closed_ground",
     2,
     {11, 3, 13, 5},
     0,
     false,
     [](ZooUnits& t, SmallZoo& p) {
         // The body takes the middle row, z 4 of 3..5, and the changed cell 12,3 lies beside it.
         // Its closed kind therefore does not give 36, but its wall bit gives 163.
         zu_sea(t, p);
         p.zoo.set_cell_kind({12, 3, 12, 3}, 1);
         p.zoo.cell(12, 3)->set_flag(cell_wall_footprint, true);
     },
     163},
};

INSTANTIATE_TEST_SUITE_P(Animals, AnimalPlaces, testing::ValuesIn(animal_place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZooUnits, OnlyUnitsInWaterOrInsideItemsTakeARectangle) {
    const uint16_t cage = park.cage(2, 2, 6, 6);
    FixtureUnit& zebra = animal(1, 3, 3);
    park.zoo.cages.get(cage)->animals.add(&zebra.id);
    zu_sea(*this, park);
    FixtureUnit& fish = animal(2, 12, 4);
    fish.in_water = 1;
    park.zoo.tanks.get(1)->add_animal(uint16_t(fish.id));
    // The zebra does stand on 3,3 in the cage asked about, yet an animal on land does not block
    // the rectangle.
    EXPECT_FALSE(zoo_is_rect_taken_by_units(park.zoo, {3, 3, 3, 3}, 0, 0, cage, nullptr)); // on land
    EXPECT_TRUE(zoo_is_rect_taken_by_units(park.zoo, {11, 3, 12, 4}, 0, 1, 0, nullptr));   // swimming
    // Naming the fish as the unit to ignore frees its own cells, which a swimmer being moved
    // needs.
    EXPECT_FALSE(zoo_is_rect_taken_by_units(park.zoo, {11, 3, 12, 4}, 0, 1, 0, &fish));
    // No swimmer lies in these cells, so the requested height decides: one equal to the depth
    // still fits, one more does not.
    EXPECT_FALSE(zoo_is_rect_taken_by_units(park.zoo, {10, 6, 11, 7}, 100, 1, 0, nullptr)); // 100 deep
    EXPECT_TRUE(zoo_is_rect_taken_by_units(park.zoo, {10, 6, 11, 7}, 101, 1, 0, nullptr));
    // An item needing clearance over the ground: the swimmer's belly at 0 - 10 is 90 above the ground.
    fish.height = 0;
    fish.collision_box.half_extents[2] = 10;
    EXPECT_TRUE(zoo_is_rect_taken_for_item(park.zoo, {12, 4, 12, 4}, 91, 1, 0, nullptr, 0));
    EXPECT_FALSE(zoo_is_rect_taken_for_item(park.zoo, {12, 4, 12, 4}, 90, 1, 0, nullptr, 0));
    // A request of 0 is not the easiest one: the swimmer that left room for 90 now blocks the
    // cell.
    EXPECT_TRUE(zoo_is_rect_taken_for_item(park.zoo, {12, 4, 12, 4}, 0, 1, 0, nullptr, 0));
    // A taken rectangle is reported by the result alone, without a text for the player.
    EXPECT_TRUE(view.messages.empty());
}

// A raised rock standing in the tank fills its cells: no other item goes there, the rock itself may move
// onto them, and an item of the tank that is not raised takes no room.
TEST_F(ZooUnits, ARaisedItemOfTheTankTakesItsCellsFromItems) {
    zu_sea(*this, park);
    test::build_item_catalogue({{"ROCK", 1, 1, 2, 2}, {"WEED", 1, 1, 1, 1}});
    item_res.items.get(1)->raised = 1;
    item_res.items.get(1)->raised_height = 60.0f;
    Tank& tank = *park.zoo.tanks.get(1);
    const uint32_t rock = item_array.add(park.index, 1, 0, 12, 4);
    const uint32_t weed = item_array.add(park.index, 2, 0, 14, 4);
    ASSERT_NE(rock, 0u);
    ASSERT_NE(weed, 0u);
    // With its far corner set, the rock covers x 12..13, z 4..5 and meets the asked rectangle
    // 13..14, 5..6 in the single cell 13,5. The weed at 14,4 lies outside that rectangle and gets
    // a call of its own.
    item_array.item(rock)->x2 = 13, item_array.item(rock)->y2 = 5;
    item_array.item(weed)->x2 = 14, item_array.item(weed)->y2 = 4;
    tank.lists[Tank::list_nearby_items].add(&rock);
    tank.lists[Tank::list_nearby_items].add(&weed);
    EXPECT_TRUE(zoo_is_rect_taken_for_item(park.zoo, {13, 5, 14, 6}, 0, 1, 0, nullptr, 0));
    EXPECT_FALSE(zoo_is_rect_taken_for_item(park.zoo, {13, 5, 14, 6}, 0, 1, 0, nullptr, rock));
    EXPECT_FALSE(zoo_is_rect_taken_for_item(park.zoo, {14, 4, 14, 4}, 0, 1, 0, nullptr, 0));
    EXPECT_FALSE(zoo_is_rect_taken_for_item(park.zoo, {13, 5, 14, 6}, 0, 0, 0, nullptr, 0)); // no tank asked
    // Items go before the catalogue whose records they refer to. The fixture's TearDown resets
    // neither, so a test that builds them has to do it.
    item_array.clear();
    item_res.deinit();
}

TEST_F(ZooUnits, AVisitorWhereAnAnimalIsPutRefusesIt) {
    FixtureUnit& zebra = animal(1, 3, 3);
    park.add_unit(UnitClass::visitor, 3, 3);
    // The zebra is passed as the unit being placed, so it is the visitor on the same cell that
    // causes the refusal. The text is the one used for ground the animal cannot walk.
    EXPECT_FALSE(zoo_can_place_animal(park.zoo, 1, 'B', {3, 3, 3, 3}, false, &zebra, -1));
    EXPECT_EQ(view.messages, std::vector<int32_t>{37});
}

struct PersonPlaceCase {
    const char* name;
    int human_type;
    std::function<void(SmallZoo&)> setup;
    int refusal;
};

class PersonPlaces : public ZooUnits, public testing::WithParamInterface<PersonPlaceCase> {};

TEST_P(PersonPlaces, EachRefusalHasItsText) {
    const PersonPlaceCase& c = GetParam();
    if (c.setup) c.setup(park);
    EXPECT_EQ(zoo_can_place_human(park.zoo, c.human_type, {3, 3, 3, 3}, nullptr), c.refusal == 0);
    EXPECT_EQ(view.messages, c.refusal ? std::vector<int32_t>{c.refusal} : std::vector<int32_t>{});
}

void zu_outside(SmallZoo& p) { p.zoo.cell(3, 3)->set_flag(cell_outside_area, true); }

// Visitors and keepers are held to different flags. Clearing human passage stops a visitor but not
// a keeper, who is stopped by the animal flag instead; outside the park the keeper is refused and
// the visitor is not.
const PersonPlaceCase person_place_cases[] = {
    {"visitor_outside_the_park", 1, zu_outside, 0},
    {"keeper_outside_the_park", 2, zu_outside, 39},
    {"in_water", 1, [](SmallZoo& p) { p.water(3, 3, 3, 3, 10.0f); }, 170},
    {"on_closed_ground", 1,
     [](SmallZoo& p) {
         p.zoo.set_cell_kind({3, 3, 3, 3}, 1);
     },
     40},
    {"visitor_off_the_paths", 1, [](SmallZoo& p) { p.zoo.cell(3, 3)->set_human_passable(false); }, 41},
    {"keeper_where_visitors_cannot_go", 2, [](SmallZoo& p) { p.zoo.cell(3, 3)->set_human_passable(false); }, 0},
    {"keeper_where_animals_cannot_go", 2, [](SmallZoo& p) { p.zoo.cell(3, 3)->set_flag(cell_animal_passable, false); },
     41},
};

INSTANTIATE_TEST_SUITE_P(People, PersonPlaces, testing::ValuesIn(person_place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RemoveCase {
    const char* name;
    UnitClass cls;
    std::function<void(ZooUnits&, FixtureUnit&)> setup;
    // The first asks about picking the unit up for a move instead of removing it. The second
    // selects other message ids and, for an animal kept by the scenario, lets the removal through.
    bool moving, alt_texts;
    int refusal; // -1: the text of the other table
};

class UnitRemovals : public ZooUnits, public testing::WithParamInterface<RemoveCase> {};

TEST_P(UnitRemovals, EachRefusalHasItsText) {
    const RemoveCase& c = GetParam();
    FixtureUnit& u = park.add_unit(c.cls, 4, 4);
    if (c.setup) c.setup(*this, u);
    EXPECT_EQ(zoo_can_remove_unit(park.zoo, u, c.moving, c.alt_texts), c.refusal == 0);
    EXPECT_EQ(view.messages, c.refusal ? std::vector<int32_t>{c.refusal} : std::vector<int32_t>{});
    // Reset before the items go, so the unit does not keep the id of an item that no longer
    // exists. Rows without an item pass through the same clean-up.
    u.inside_item = 0;
    item_array.clear();
    item_res.deinit();
}

const UnitClass zu_zebra = species_class(land_species);

void zu_with_young(ZooUnits& t, FixtureUnit& u) {
    FixtureUnit& young = t.animal(1, 6, 6);
    // The link is set on both animals, because the move test asks about the mother and the young
    // in turn.
    u.child = &young;
    young.mother = &u;
}

void zu_from_map_at_level_25(ZooUnits& t, FixtureUnit& u) {
    // The flag alone is no obstacle: the table has a row with it at level 0 that is allowed.
    u.flags |= Unit::flag_from_map;
    t.level.level = 25;
}

// The animal inside an item of a type that keeps it in (the catalogue of two items: types 172 and 87).
void zu_inside(int item_type, FixtureUnit& u) {
    const test::ItemCatalogueBuilder catalogue(172, 2);
    catalogue.item(1, "", 0, 172, 1, 1);
    catalogue.item(2, "", 0, 87, 1, 1);
    // Items are added by record number, not by type: type 172 is record 1 and type 87 is record 2.
    u.inside_item = item_array.add(u.zoo_index, item_type == 172 ? 1 : 2, 0, 10, 10);
}

// One state can give several answers. A dying animal is refused removal with 87 or 134 but may be
// moved; one inside an item of type 172 gets 132 on removal and 97 on a move. The player's keeper
// may be moved but not removed, and its refusal arrives through show_text, hence -1.
const RemoveCase remove_cases[] = {
    {"animal", zu_zebra, nullptr, false, false, 0},
    {"visitor", UnitClass::visitor, nullptr, false, false, 96},
    {"dying", zu_zebra, [](ZooUnits&, FixtureUnit& u) { u.dying = true; }, false, false, 87},
    {"dying_other_text", zu_zebra, [](ZooUnits&, FixtureUnit& u) { u.dying = true; }, false, true, 134},
    {"dying_but_moved", zu_zebra, [](ZooUnits&, FixtureUnit& u) { u.dying = true; }, true, false, 0},
    {"carrying_young", zu_zebra, zu_with_young, false, false, 98},
    {"carrying_young_other_text", zu_zebra, zu_with_young, false, true, 133},
    {"koala_feeding_its_young", zu_zebra, [](ZooUnits&, FixtureUnit& u) { u.task.task = 185; }, false, false, 98},
    {"kept_by_the_scenario", zu_zebra, zu_from_map_at_level_25, false, false, 104},
    {"kept_by_the_scenario_other_text", zu_zebra, zu_from_map_at_level_25, false, true, 0},
    {"from_the_map_in_another_scenario", zu_zebra, [](ZooUnits&, FixtureUnit& u) { u.flags |= Unit::flag_from_map; },
     false, false, 0},
    {"inside_a_closed_item", zu_zebra, [](ZooUnits&, FixtureUnit& u) { zu_inside(172, u); }, false, false, 132},
    {"inside_a_closed_item_other_text", zu_zebra, [](ZooUnits&, FixtureUnit& u) { zu_inside(87, u); }, false, true,
     136},
    {"inside_a_closed_item_moved", zu_zebra, [](ZooUnits&, FixtureUnit& u) { zu_inside(172, u); }, true, false, 97},
    {"own_keeper", UnitClass::player_zoo_keeper, nullptr, false, false, -1},
    {"own_keeper_moved", UnitClass::player_zoo_keeper, nullptr, true, false, 0},
    {"hired_keeper", UnitClass::zoo_keeper, nullptr, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Removal, UnitRemovals, testing::ValuesIn(remove_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Moves

TEST_F(ZooUnits, AnAnimalMovesOneCellWithinItsOwnCage) {
    const uint16_t cage = park.cage(2, 2, 7, 7);
    FixtureUnit& zebra = animal(1, 3, 3, 2);
    park.zoo.cages.get(cage)->animals.add(&zebra.id);
    // Its own footprint (3..4, 3..4) is not in its way; the cell it does not cover yet is tested.
    EXPECT_TRUE(zoo_can_move_unit(park.zoo, zebra, 2, 4, 3));
    // Moving from x 3 to 4 adds the column x 5, z 3..4, so one unsuitable cell there is enough.
    // The single 37 expected below also shows that the allowed call before it gave no message.
    park.zoo.cell(5, 3)->set_flag(cell_animal_passable, false);
    EXPECT_FALSE(zoo_can_move_unit(park.zoo, zebra, 2, 4, 3));
    EXPECT_EQ(view.messages, std::vector<int32_t>{37});
    park.zoo.cell(5, 3)->set_flag(cell_animal_passable, true);
    zoo_move_unit(park.zoo, zebra, 2, 4, 3, false);
    EXPECT_EQ(zebra.cell_x, 4);
    EXPECT_EQ(zebra.cell_z, 3);
    EXPECT_EQ(zebra.heading.get_octant(), 2);
    // Moving within one cage must neither list the zebra twice nor drop it.
    EXPECT_EQ(park.zoo.cages.get(cage)->animals.count, 1);
    EXPECT_EQ(zebra.comfort_bits, 0xFF);
    EXPECT_EQ(firm.state & 0x05, 0x05);
}

TEST_F(ZooUnits, AnAnimalMovedIntoAnotherCageAndTankChangesItsLists) {
    const uint16_t from = park.cage(2, 2, 5, 5);
    zu_sea(*this, park);
    FixtureUnit& seal = animal(3, 3, 3);
    park.zoo.cages.get(from)->animals.add(&seal.id);
    // The one call has to take the seal off the old cage's list, put it on the tank's and mark it
    // as in water.
    zoo_move_unit(park.zoo, seal, 0, 12, 4, false);
    EXPECT_EQ(park.zoo.cages.get(from)->animals.count, 0);
    EXPECT_EQ(park.zoo.tanks.get(1)->lists[Tank::list_animals].id_at(1), static_cast<uint32_t>(seal.id));
    EXPECT_EQ(seal.in_water, 1);
    EXPECT_LE(seal.height, 0.0f); // not above the water
}

// A walrus moved into a tank heads for white and moved out of it for its land colour; a move that neither
// leaves nor joins a tank leaves its skin alone (7 marks the untouched target).
TEST_F(ZooUnits, AWalrusMovedIntoOrOutOfATankTurnsItsSkinForWaterOrLand) {
    zu_sea(*this, park);
    FixtureUnit& walrus = animal(3, 3, 3);
    walrus.skin = std::make_unique<WalrusColour>();
    const struct {
        int x, z;
        uint8_t target;
    } moves[] = {{5, 5, 7}, {12, 4, 1}, {3, 3, 0}};
    // The moves build on each other: 5,5 is still on land, 12,4 is in the tank, and 3,3 leaves the
    // tank again.
    for (const auto& m : moves) {
        // Reset each round, so that a target left by the previous move cannot pass for a fresh
        // result.
        walrus.skin->target = 7;
        zoo_move_unit(park.zoo, walrus, 0, m.x, m.z, false);
        EXPECT_EQ(walrus.skin->target, m.target) << m.x << "," << m.z;
    }
}

TEST_F(ZooUnits, AMotherTakesHerYoungAlongAndTheYoungCannotGoAlone) {
    FixtureUnit& mother = animal(1, 3, 3);
    zu_with_young(*this, mother);
    FixtureUnit& young = *static_cast<FixtureUnit*>(mother.child);
    EXPECT_FALSE(zoo_can_move_unit(park.zoo, young, 0, 9, 9));
    // The mother is refused too while she has a young with her, with the same text as the young.
    EXPECT_FALSE(zoo_can_move_unit(park.zoo, mother, 0, 9, 9));
    EXPECT_EQ(view.messages, (std::vector<int32_t>{97, 97}));
    // Carries out the very move that was just refused, so the permission is not checked again here
    // and callers have to ask first.
    zoo_move_unit(park.zoo, mother, 0, 9, 9, false);
    EXPECT_EQ(young.cell_x, 9);
    EXPECT_EQ(young.cell_z, 9);
}

TEST_F(ZooUnits, VisitorsCannotBePickedUpButStayingPutIsNoMove) {
    FixtureUnit& guest = park.add_unit(UnitClass::visitor, 4, 4);
    // Same cell and same octant: accepted even for a visitor, and without a message, as the single
    // 33 below shows.
    EXPECT_TRUE(zoo_can_move_unit(park.zoo, guest, guest.heading.get_octant(), 4, 4));
    EXPECT_FALSE(zoo_can_move_unit(park.zoo, guest, 0, 5, 4));
    EXPECT_EQ(view.messages, std::vector<int32_t>{33});
}

} // namespace
