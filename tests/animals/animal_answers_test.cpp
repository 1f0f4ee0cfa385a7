/*
 * Checks what animals answer about themselves and what the rest of the program learns of them
 * through animal_side(), animal_profile_side(), cages, tanks and the actor's owner record. The
 * first test installs and removes the answers by hand around a unit in the global unit_array. The
 * AnimalsInRect tests share a small world with one zebra and one dolphin, built anew for each
 * test, and change single fields before asking. Two tables cover the rectangle query and the
 * on-tree question, with neighbouring values on both sides of a limit.
 */
#include "animals/animal_answers.h"

#include "animals/animal.h"
#include "animals/animals_install.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

TEST(AnimalAnswers, ThePlacedAnimalIsSeenUntilTheAnswersGo) {
    auto* zebra = new UAnimal(species_class(5));
    const int16_t id = unit_array.add(zebra);
    zebra->cell_x = 4;
    zebra->cell_z = 7;
    zebra->size = 3;
    zebra->height = -12.5f;
    const int16_t person = unit_array.add(new test::FixtureUnit(UnitClass::visitor));

    install_animals();
    // The lookup takes a unit id and answers for animals: the visitor's valid id gives null, just
    // like id 0.
    UAnimal* seen = animal_side().animal(static_cast<uint16_t>(id));
    EXPECT_EQ(seen, zebra);
    EXPECT_EQ(animal_side().animal(static_cast<uint16_t>(person)), nullptr);
    EXPECT_EQ(animal_side().animal(0), nullptr);
    int x1 = -1, z1 = -1, x2 = -1, z2 = -1;
    zebra->current_cell(x1, z1);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(z1, 7);
    zebra->footprint_rect(x1, z1, x2, z2);
    // The rectangle's far corner is inclusive: a size of 3 from cell (4, 7) ends at 4 + 3 - 1 = 6
    // and 7 + 3 - 1 = 9.
    EXPECT_EQ((std::array<int, 4>{x1, z1, x2, z2}), (std::array<int, 4>{4, 7, 6, 9}));
    EXPECT_EQ(zebra->standing_height(), -12.5f);
    // A change of region marks every comfort bit and raises flag 0x20. The byte is then cleared by
    // hand, so that the single bit 0x10 set by mark_water_comfort() can be seen alone.
    zebra->region_changed();
    EXPECT_EQ(zebra->block.comfort_dirty, 0xFF);
    EXPECT_EQ(zebra->block.animal_flags & 0x20, 0x20);
    zebra->block.comfort_dirty = 0;
    zebra->mark_water_comfort();
    EXPECT_EQ(zebra->block.comfort_dirty, 0x10);
    uninstall_animals();

    // The zebra is still in unit_array at this point, so the null comes from the removed answers
    // and not from a missing unit.
    EXPECT_EQ(animal_side().animal(static_cast<uint16_t>(id)), nullptr);
    unit_array.clear();
}

// A zebra of two cells at (2, 2) in cage 1 and a dolphin swimming 60 below the surface at (9, 2) in tank 1.
class AnimalsInRect : public ::testing::Test {
protected:
    AnimalsInRect() {
        zebra = &world.add(world.record(world.model(world.subspecies("Zebra", 5), 'M', 'A', {2, 2, 1})), 2, 2);
        dolphin = &world.add(world.record(world.model(world.subspecies("Dolphin", 9), 'F', 'A', {1, 1, 1})), 9, 2);
        dolphin->height = -60.0f;
    }
    test::AnimalWorld world;
    UAnimal* zebra = nullptr;
    UAnimal* dolphin = nullptr;
};

// One query and its expected answer. The area holds inclusive cell corners. A cage of 0 does not
// limit the search to a cage, and a depth of 0 sets no depth limit: the dolphin at -60 is found
// with it. ignore_zebra passes the zebra as the animal to leave out.
struct RectCase {
    const char* name;
    CellRect area;
    float depth;
    uint16_t tank, cage;
    bool ignore_zebra;
    bool found;
};

class AnimalsInRectTable : public AnimalsInRect, public ::testing::WithParamInterface<RectCase> {};

TEST_P(AnimalsInRectTable, Answers) {
    const RectCase& c = GetParam();
    EXPECT_EQ(animal_side().animals_in_rect(world.park.zoo, c.area, c.depth, c.tank, c.cage,
                                            c.ignore_zebra ? zebra : nullptr),
              c.found);
}

// The zebra covers cells 2 to 3 both ways, so the single cell (3, 3) hits it while an area
// starting at x = 4 misses. The dolphin is 60 down: a depth of 50 does not reach it, 80 does. The
// cage and tank rows repeat one area with the right and the wrong id, so the id alone decides.
INSTANTIATE_TEST_SUITE_P(Table, AnimalsInRectTable,
                         ::testing::Values(RectCase{"footprint_corner", {3, 3, 3, 3}, 0, 0, 0, false, true},
                                           RectCase{"beside_it", {4, 1, 7, 5}, 0, 0, 0, false, false},
                                           RectCase{"its_cage", {1, 1, 5, 5}, 0, 0, 1, false, true},
                                           RectCase{"another_cage", {1, 1, 5, 5}, 0, 0, 2, false, false},
                                           RectCase{"ignored", {1, 1, 5, 5}, 0, 0, 0, true, false},
                                           RectCase{"its_tank", {8, 1, 13, 6}, 0, 1, 0, false, true},
                                           RectCase{"another_tank", {8, 1, 13, 6}, 0, 2, 0, false, false},
                                           RectCase{"swims_below_the_depth", {8, 1, 13, 6}, 50, 1, 0, false, false},
                                           RectCase{"swims_within_the_depth", {8, 1, 13, 6}, 80, 1, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A land animal that gave up its cells (to be boxed or crated there) does not block them; a swimmer, whose
// cells are never marked, still does.
TEST_F(AnimalsInRect, ALandAnimalThatGaveUpItsCellsIsNoObstacle) {
    const CellRect zebra_cells{3, 3, 3, 3}, dolphin_cells{9, 2, 9, 2};
    zebra->clear_occupancy();
    EXPECT_FALSE(animal_side().animals_in_rect(world.park.zoo, zebra_cells, 0, 0, 0, nullptr));
    // Setting the same cell again marks the occupancy anew, which makes the zebra an obstacle once
    // more.
    zebra->set_cell(2, 2);
    EXPECT_TRUE(animal_side().animals_in_rect(world.park.zoo, zebra_cells, 0, 0, 0, nullptr));
    dolphin->clear_occupancy();
    // This flag makes the dolphin count as a swimmer, so it is found although its occupancy was
    // cleared just before.
    dolphin->in_water = 1;
    EXPECT_TRUE(animal_side().animals_in_rect(world.park.zoo, dolphin_cells, 0, 1, 0, nullptr));
}

// The animal, its cage and its tank agree: hungry from the third eating level up, sated below it.
TEST_F(AnimalsInRect, HungryFromTwoThirdsOfTheWayAboveTheEatingLevel) {
    // With eating starting at 40 on a scale to 100, two thirds of the way up is 40 + (100 - 40) ×
    // 2 / 3 = 80, the value given to the third level.
    task_constants.eat = 40.0f;
    task_constants.eat_level3 = 80.0f;
    Cage& cage = *world.park.zoo.cages.get(world.cage);
    Tank& tank = *world.park.zoo.tanks.get(world.tank);
    // The dolphin starts sated, so the zebra's level is the one that varies in the first loop.
    dolphin->block.hungry_level = 0;
    // 79.9 and 80.0 sit on either side of the limit and show that the limit itself already counts
    // as hungry. The animal and its cage are asked in the same pass, so they cannot drift apart
    // unnoticed.
    for (auto [level, hungry] :
         {std::pair{0.0f, false}, std::pair{79.9f, false}, std::pair{80.0f, true}, std::pair{100.0f, true}}) {
        zebra->block.hungry_level = level;
        EXPECT_EQ(zebra->is_hungry(), hungry) << level;
        EXPECT_EQ(cage.has_hungry_animal(), hungry) << level;
    }
    for (auto [level, hungry] : {std::pair{79.9f, false}, std::pair{80.0f, true}}) {
        dolphin->block.hungry_level = level;
        EXPECT_EQ(dolphin->is_hungry(), hungry) << level;
        EXPECT_EQ(tank.has_hungry_animal(), hungry) << level;
    }
}

TEST_F(AnimalsInRect, TheStandingOfAnAnimal) {
    // The price belongs to the subspecies record, not to the animal, so it is written there and
    // read back through the zebra.
    species_res.get_subspecies(zebra->block.subspecies)->price = 1250.0f;
    zebra->block.training_level = 37.5f;
    // Both dates fall on 1 March, two years apart, so the age comes out as exactly 2.0 and can be
    // compared without a tolerance.
    zebra->block.birth_date = calendar.day_number(2000, 3, 1);
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, 3, 1));
    zebra->block.goods_listed = 1;
    AnimalProfileSide& side = animal_profile_side();
    EXPECT_EQ(side.animal_subspecies(*zebra), zebra->block.subspecies);
    EXPECT_EQ(side.animal_age(*zebra), 2.0f);
    EXPECT_EQ(side.animal_training(*zebra), 37.5f);
    EXPECT_EQ(side.subspecies_price(zebra), 1250.0f);
    EXPECT_TRUE(side.own_merchandise(zebra));
    EXPECT_FALSE(side.own_merchandise(dolphin));
    // A unit that is no animal must get a plain answer, a price of 0 and no merchandise, instead
    // of being read as one.
    test::FixtureUnit person(UnitClass::visitor);
    EXPECT_EQ(side.subspecies_price(&person), 0.0f);
    EXPECT_FALSE(side.own_merchandise(&person));
}

// A show, shelter or crate the animal is inside is the item it is assigned to; the text of its death of old
// age in a show names it and the show, and a player's name stays text.
TEST_F(AnimalsInRect, TheItemItIsAssignedToAndItsDeathInAShow) {
    AnimalProfileSide& side = animal_profile_side();
    // An item id of 0 means that the animal is assigned to nothing.
    EXPECT_EQ(side.animal_assigned_item(*zebra), 0u);
    zebra->inside_item = 42;
    EXPECT_EQ(side.animal_assigned_item(*zebra), 42u);
    zebra->inside_item = 0;
    // The %s is part of the name on purpose: it must come out unchanged, which would fail if the
    // name were ever used as a format string. With an empty or null show name the " of " is
    // dropped as well.
    zebra->set_name("Stripes %s");
    EXPECT_STREQ(side.old_age_death_text(*zebra, "Harbour Stage"), "Stripes %s of Harbour Stage");
    EXPECT_STREQ(side.old_age_death_text(*zebra, ""), "Stripes %s");
    EXPECT_STREQ(side.old_age_death_text(*zebra, nullptr), "Stripes %s");
}

// Ordered by a data order.
OrderDef tree_order(int16_t action) {
    // The action sits in the first and single sub-order. Queue entries keep a pointer to the
    // definition, so the returned value has to outlive its use in the queue.
    OrderDef def;
    def.sub_orders.resize(1);
    def.sub_orders[0].action = action;
    return def;
}

// A koala of the test, with its perch.
class TreeKoala : public UAnimal {
public:
    // Overriding koala_perch() offers the perch member to the code under test, so a case can set
    // its tree and height directly.
    TreeKoala() : UAnimal(species_class(20)) {}
    UAnimal* as_UKoala() override { return this; }
    KoalaPerch* koala_perch() override { return &perch; }
    KoalaPerch perch;
};

// One animal's state and whether it counts as on a tree. tree and aloft are used just when koala
// is set; an order_action of -1 leaves the order queue empty, so built_in has no effect then.
struct TreeCase {
    const char* name;
    int16_t order_action; // -1 no order
    bool built_in;        // the order is a built-in one
    uint16_t pose;
    bool koala;
    uint16_t tree;
    uint8_t aloft;
    bool on_tree;
};

class OnTree : public ::testing::TestWithParam<TreeCase> {};

// The animal is on a tree while its data order plays the climb's middle, while it sleeps on a tree, or as a
// koala up its tree; the shadow pass asks the same through the actor's owner.
TEST_P(OnTree, ByOrderPoseOrPerch) {
    const TreeCase& c = GetParam();
    std::unique_ptr<UAnimal> animal(c.koala ? new TreeKoala : new UAnimal(species_class(5)));
    if (c.koala) {
        // The cast is valid because the same flag chose TreeKoala when the animal was made above.
        auto& perch = static_cast<TreeKoala&>(*animal).perch;
        perch.tree_id = c.tree;
        perch.aloft = c.aloft;
    }
    const OrderDef def = tree_order(c.order_action);
    if (c.order_action >= 0) {
        OrderQueueEntry& e = animal->orders[0];
        e.kind = c.built_in ? OrderQueueEntry::built_in_order : OrderQueueEntry::data_order;
        e.order.definition = &def;
        // Sub-orders are counted from 1 here: 1 stands for sub_orders[0], where tree_order() put
        // the action.
        e.order.sub_order = 1;
        animal->order_count = 1;
    }
    animal->action.kind = c.pose;
    EXPECT_EQ(animal->is_on_tree(), c.on_tree);
    // The same question goes through the base record too, so both routes must give the same
    // answer.
    const ActorOwnerRecord& owner = *animal;
    EXPECT_EQ(owner.animal_on_tree(), c.on_tree);
    // The queue entry points at def, which is destroyed before the animal because it was declared
    // later; emptying the queue keeps the animal's destruction from meeting that entry.
    animal->order_count = 0;
}

// Action 30 counts and its neighbour 29 does not; the built-in row repeats action 30 and pose 1,
// so the kind of order alone turns the answer. Poses 12 to 14 count, with 11 and 15 as the misses
// on either side. A koala needs both a tree id and aloft: 7 with 1 is on a tree, while 7 with 0
// and 0 with 1 are not.
INSTANTIATE_TEST_SUITE_P(Table, OnTree,
                         ::testing::Values(TreeCase{"standing", -1, false, 0, false, 0, 0, false},
                                           TreeCase{"climbing", 30, false, 1, false, 0, 0, true},
                                           TreeCase{"starting_the_climb", 29, false, 1, false, 0, 0, false},
                                           TreeCase{"built_in_order", 30, true, 1, false, 0, 0, false},
                                           TreeCase{"asleep_on_the_ground", -1, false, 11, false, 0, 0, false},
                                           TreeCase{"settling_on_a_tree", -1, false, 12, false, 0, 0, true},
                                           TreeCase{"asleep_on_a_tree", -1, false, 13, false, 0, 0, true},
                                           TreeCase{"getting_up_on_a_tree", -1, false, 14, false, 0, 0, true},
                                           TreeCase{"drinking", -1, false, 15, false, 0, 0, false},
                                           TreeCase{"koala_up_its_tree", -1, false, 0, true, 7, 1, true},
                                           TreeCase{"koala_at_its_tree", -1, false, 0, true, 7, 0, false},
                                           TreeCase{"koala_aloft_without_tree", -1, false, 0, true, 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
