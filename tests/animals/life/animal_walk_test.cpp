// Walking about (by class, around a herd's target, a young deer near its parent), running about, climbing a
// tree of the cage, and leaving a crate.
#include "animals/animal.h"

#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Drives animal tasks by hand and checks the moves, orders and flags that come out. Small test
// classes override one class query each, and the fixture's add<C> installs a maker for the class
// so that the world builds that animal. A test sets a task, calls process_task until an order is
// queued, reads the order, and completes it with finish_order; crates go through select_task
// instead. Items, units, the random seed, the frame counter and the walk chance are globals shared
// by the tests, so each test sets those it relies on and the fixture's destructor clears items,
// chance and counter.
constexpr uint32_t climb = 6, walk = 7, run = 8;

// Species classes as the walk tells them apart; herd animals keep a walk target.
class HerdAnimal : public UAnimal {
public:
    explicit HerdAnimal(int species) : UAnimal(species_class(species)) {}
    // Hands out the array itself, so the walk can write the herd's target through the pointer and
    // a test can read or overwrite it. A pair of -1 means that there is no target.
    int16_t* herd_walk_target() override { return target; }
    int16_t target[2] = {-1, -1};
};
class WalkElephant : public HerdAnimal {
public:
    WalkElephant() : HerdAnimal(12) {}
    // Like the classes below, this one differs from a plain UAnimal in the species class given to
    // its base and in one query that returns the object itself. The state table further down shows
    // the effect: a plain animal begins its walk in state 24, an elephant in 25.
    UAnimal* as_UElephan() override { return this; }
};
class WalkZebra : public HerdAnimal {
public:
    WalkZebra() : HerdAnimal(49) {}
    UAnimal* as_UZebra() override { return this; }
};
class WalkHippo : public UAnimal {
public:
    WalkHippo() : UAnimal(species_class(18 + 0)) {}
    UAnimal* as_UHippo() override { return this; }
};
class WalkCrocodile : public UAnimal {
public:
    WalkCrocodile() : UAnimal(species_class(8)) {}
    UAnimal* as_UCrocodile() override { return this; }
};
class WalkTortoise : public UAnimal {
public:
    WalkTortoise() : UAnimal(species_class(15)) {}
    UAnimal* as_UGTortoise() override { return this; }
};
class WalkDeer : public UAnimal {
public:
    WalkDeer() : UAnimal(species_class(7)) {}
    UAnimal* as_UDeer() override { return this; }
};
class WalkLeopard : public UAnimal {
public:
    WalkLeopard() : UAnimal(species_class(22)) {}
    UAnimal* as_ULeopard() override { return this; }
};

// A template function rather than a lambda, so that each class has a plain function whose address
// fits the maker table.
template <class C>
Unit* make_walker() {
    return new C();
}

class AnimalWalk : public ::testing::Test {
protected:
    // Species numbers run from 31 to 41, one for each subspecies. Makers are stored by species, so
    // giving one subspecies a class leaves the others' makers alone.
    AnimalWalk() {
        // Eleven subspecies, so that the eleventh (the young deer's rule) exists; each of its own species.
        for (int s = 1; s <= 11; ++s) {
            std::string name = "S";
            name += std::to_string(s);
            subspecies[s] = world.subspecies(name.c_str(), 30 + s);
        }
        // The climbing test looks for these two names on the queued orders, so both definitions
        // must be loaded before an animal climbs.
        test::add_order("ORDER_CLIMB_TREE", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        test::add_order("ORDER_CAT_CLIMB_TREE", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    // Runs before the members are destroyed, so the world still exists while the global orders,
    // animations and items are emptied. The walk chance and the frame counter are put back to 0
    // because tests here change them.
    ~AnimalWalk() override {
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
        unit_fwalkcha = 0;
        app_frame_counter = 0;
    }
    // An animal of a class of its own (given as the maker of subspecies s's species) at a cell.
    template <class C>
    C& add(int s, int x, int z, char age = 'A', char gender = 'M') {
        const int species = species_res.get_subspecies(subspecies[s])->species;
        // The maker must be in place before world.add builds the unit. It is written again on each
        // call, so one subspecies can give elephants first and zebras later; the reference cast
        // below throws if an object of another class comes back.
        unit_makers.species[species] = make_walker<C>;
        const uint16_t m = world.model(subspecies[s], gender, age, {1, 1, 1});
        return dynamic_cast<C&>(world.add(world.record(m), x, z));
    }
    // The cell the queued move heads for.
    static std::pair<int, int> move_target(const UAnimal& a) {
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_EQ(a.order_count, 1);
        return {a.orders[0].unit_order.x, a.orders[0].unit_order.z};
    }
    uint32_t place_item(int16_t info, int x, int z) {
        const uint32_t id = item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z));
        // Adding to the array is not enough: the zoo is told of the item as well. Callers get the
        // id and look the item up again, which also lets them see that it has gone.
        world.park.zoo.register_item(item_array.item(id));
        return id;
    }
    // Trees (class 3) with a climbing point of size 1 for grown animals and one for young leopards, and a crate.
    void items() {
        test::ItemCatalogueBuilder catalogue(320, 2, item_type_ground); // on the zoo's ground list
        ItemInfo& tree = catalogue.item(1, "TREE", 3, 60, 1, 1);
        tree.min_ground_height = -1000.0f;
        tree.max_ground_height = 1000.0f;
        tree.group_count = 2;
        const char* names[2] = {"USE_TREE_CLIMB", "USE_TREE_LEOPARD_BABY_CLIMB"};
        for (int g = 0; g < 2; ++g) {
            tree.groups[g].count = 1;
            tree.groups[g].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
            // Only the name and the size are filled in afterwards, so the fresh memory is zeroed
            // to give the point's other fields a defined value.
            std::memset(tree.groups[g].points, 0, sizeof(InteractPoint));
            std::strcpy(tree.groups[g].points[0].name, names[g]);
            tree.groups[g].points[0].size = 1;
        }
        ItemInfo& crate = catalogue.item(2, "CRATE", 9, 87, 1, 1);
        crate.min_ground_height = -1000.0f;
        crate.max_ground_height = 1000.0f;
        // Room for one animal, the one that each crate test puts inside by hand.
        crate.max_inside_count = 1;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    // Indexed from 1 to match the loop in the constructor; entry 0 stays unused.
    uint16_t subspecies[12] = {};
};

struct WalkStateCase {
    const char* name;
    UAnimal& (*make)(AnimalWalk&);
    uint32_t state;
};

class AnimalWalkState : public AnimalWalk, public ::testing::WithParamInterface<WalkStateCase> {
public:
    template <class C>
    static UAnimal& make(AnimalWalk& t) {
        // add is protected in AnimalWalk, and a derived class may reach it only through an object
        // of its own type, hence the cast. It holds because the test passes its own fixture, which
        // is an AnimalWalkState.
        return static_cast<AnimalWalkState&>(t).add<C>(1, 2, 2);
    }
};

const WalkStateCase walk_state_cases[] = {
    {"plain", AnimalWalkState::make<UAnimal>, 24},   {"elephant", AnimalWalkState::make<WalkElephant>, 25},
    {"hippo", AnimalWalkState::make<WalkHippo>, 26}, {"crocodile", AnimalWalkState::make<WalkCrocodile>, 27},
    {"zebra", AnimalWalkState::make<WalkZebra>, 28}, {"tortoise", AnimalWalkState::make<WalkTortoise>, 31},
};

TEST_P(AnimalWalkState, BeginsInTheStateOfItsClass) {
    UAnimal& a = GetParam().make(*this);
    // The state is chosen by set_task alone; no tick has run when it is checked.
    a.set_task(walk, 0);
    EXPECT_EQ(a.task.state, GetParam().state);
    EXPECT_EQ(a.task.result_state, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalWalkState, ::testing::ValuesIn(walk_state_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pond 50 deep in the cage's corner (x 1..2, z 1..2): hippos and crocodiles walk into it, a tortoise never.
TEST_F(AnimalWalk, WaterWalkersGoIntoThePondAndTheTortoiseStaysDry) {
    world.park.heights(1, 1, 2, 2, -50.0f);
    for (int x = 1; x <= 2; ++x)
        for (int z = 1; z <= 2; ++z) {
            ZooCell* c = world.park.zoo.cell(x, z);
            c->set_water_kind(water_pond);
            // Ground at -50 with the water surface at height 0 gives the depth of 50. The level is
            // stored in the cell's own units, so the height is converted first.
            c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
        }
    UAnimal& hippo = add<WalkHippo>(1, 4, 4);
    UAnimal& crocodile = add<WalkCrocodile>(2, 4, 2);
    UAnimal& tortoise = add<WalkTortoise>(3, 2, 4);
    misc.set_seed(17);
    for (int k = 0; k < 10; ++k)
        for (UAnimal* a : {&hippo, &crocodile, &tortoise}) {
            a->set_task(walk, 0);
            a->process_task();
            auto [x, z] = move_target(*a);
            const bool in_pond = x <= 2 && z <= 2;
            // One comparison serves both rules: for the hippo and the crocodile the right side is
            // true, so the target must lie in the pond; for the tortoise it is false. A tortoise
            // target of (2, 4) has z above 2 and passes.
            EXPECT_EQ(in_pond, a != &tortoise) << x << "," << z;
            // Ends the walk so that the next round queues a single move again, as move_target
            // expects.
            test::AnimalWorld::finish_order(*a, 1);
        }
}

TEST_F(AnimalWalk, AWalkIsOneMoveInTheCageEndingWithItsResult) {
    UAnimal& a = add<UAnimal>(1, 3, 3);
    // A move that succeeds and one that fails both end the walk at once, with no further tick, and
    // both leave it as the last task.
    for (int result : {1, 0}) {
        a.set_task(walk, 1); // within one cell
        a.process_task();
        auto [x, z] = move_target(a);
        EXPECT_LE(std::abs(x - 3), 1);
        EXPECT_LE(std::abs(z - 3), 1);
        EXPECT_TRUE(x >= 1 && x <= 5 && z >= 1 && z <= 5);
        test::AnimalWorld::finish_order(a, result);
        EXPECT_EQ(a.task.task, 0u);
        EXPECT_EQ(a.last_task.task, walk);
    }
}

TEST_F(AnimalWalk, WithNowhereToGoTheWalkAndTheRunEndAtOnce) {
    UAnimal& a = add<UAnimal>(1, 3, 3);
    for (int x = 1; x <= 5; ++x)
        for (int z = 1; z <= 5; ++z) world.park.zoo.cell(x, z)->set_flag(cell_animal_passable, false);
    a.set_task(walk, 0);
    a.process_task();
    EXPECT_EQ(a.order_count, 0);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.last_task.task, walk);

    a.set_task(run, 0);
    // A run does not move by itself: its first tick puts the walk on top and saves the run beneath
    // it, so the failure shows only on the second tick.
    a.process_task(); // the walk as a step
    a.process_task(); // fails, and the run with it
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.saved_task_count, 0);
    EXPECT_EQ(a.last_task.task, run);
    // The running bit must go on the failing path too, not just after a completed move.
    EXPECT_EQ(a.block.animal_flags & UAnimal::flag_running, 0);
}

TEST_F(AnimalWalk, FollowersWalkAroundTheLeadersTarget) {
    for (bool zebras : {false, true}) {
        HerdAnimal& leader = zebras ? static_cast<HerdAnimal&>(add<WalkZebra>(1, 1, 1))
                                    : static_cast<HerdAnimal&>(add<WalkElephant>(1, 1, 1));
        HerdAnimal& follower = zebras ? static_cast<HerdAnimal&>(add<WalkZebra>(1, 3, 3))
                                      : static_cast<HerdAnimal&>(add<WalkElephant>(1, 3, 3));
        // The smaller birth date is the older animal, so 100 leads 200.
        leader.block.birth_date = 100; // the oldest leads
        follower.block.birth_date = 200;
        EXPECT_EQ(follower.herd_leader(), &leader);
        EXPECT_EQ(follower.task_field(TaskField::is_leader), 0.0f);
        EXPECT_EQ(leader.task_field(TaskField::is_leader), 1.0f);

        // The leader's walk sets the herd's target and its end clears it.
        leader.set_task(walk, 0);
        leader.process_task();
        auto [lx, lz] = move_target(leader);
        EXPECT_EQ(leader.target[0], lx);
        EXPECT_EQ(leader.target[1], lz);
        // Replaces the leader's random target with a known corner. One cell around (5, 5), cut off
        // by the cage's edge at 5, leaves 4 to 5 on both axes.
        leader.target[0] = 5, leader.target[1] = 5;
        follower.set_task(walk, 1);
        follower.process_task();
        auto [fx, fz] = move_target(follower);
        EXPECT_GE(fx, 4);
        EXPECT_GE(fz, 4);
        EXPECT_EQ(follower.target[0], -1); // a follower keeps no target
        test::AnimalWorld::finish_order(follower, 1);
        // The follower's walk is finished first and the leader's last, because the end of the
        // leader's walk is what clears the target.
        test::AnimalWorld::finish_order(leader, 1);
        EXPECT_EQ(leader.target[0], -1);
        EXPECT_EQ(leader.target[1], -1);

        // Without a target the herd gathers around the leader.
        follower.set_task(walk, 1);
        follower.process_task();
        auto [gx, gz] = move_target(follower);
        EXPECT_LE(gx, 2);
        EXPECT_LE(gz, 2);
        test::AnimalWorld::finish_order(follower, 1);
        // The second round uses the same subspecies, so the elephants must be gone before the
        // zebras form their herd. The references above are dead from here on.
        unit_array.clear();
    }
}

TEST_F(AnimalWalk, AYoungDeerWandersNearItsMotherOrAnyAdultOfItsKind) {
    WalkDeer& mother = add<WalkDeer>(11, 5, 5, 'A', 'F');
    WalkDeer& other = add<WalkDeer>(11, 1, 1, 'A', 'M');
    WalkDeer& young = add<WalkDeer>(11, 3, 3, 'B', 'F');
    young.block.mother_id = mother.id;
    // One cell around the mother at (5, 5) gives 4 to 5, while the other adult at (1, 1) would
    // give 1 to 2, so the target tells which of them was followed.
    young.set_task(walk, 1);
    young.process_task();
    auto [x, z] = move_target(young);
    EXPECT_GE(x, 4);
    EXPECT_GE(z, 4);
    test::AnimalWorld::finish_order(young, 1);
    // Without its parents: any adult of its subspecies, here the only one left.
    young.block.mother_id = 0;
    // Taking away her adulthood rules the mother out as a candidate while she stays in the cage.
    mother.block.is_adult = 0;
    young.set_task(walk, 1);
    young.process_task();
    auto [ox, oz] = move_target(young);
    EXPECT_LE(ox, 2);
    EXPECT_LE(oz, 2);
    EXPECT_EQ(other.block.is_adult, 1);
}

TEST_F(AnimalWalk, RunningIsAWalkWithTheRunningBit) {
    UAnimal& a = add<UAnimal>(1, 3, 3);
    // Set beforehand to show that starting a run replaces this bit: the flags are compared as a
    // whole with the running bit alone.
    a.block.animal_flags = UAnimal::flag_resting_in_water;
    a.set_task(run, 0);
    EXPECT_EQ(a.task.state, 32u);
    EXPECT_EQ(a.block.animal_flags, UAnimal::flag_running);
    a.process_task(); // the walk as a step
    EXPECT_EQ(a.task.task, walk);
    EXPECT_EQ(a.saved_task_count, 1);
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.block.animal_flags, UAnimal::flag_running);
    // Completing the one move ends the walk and the run beneath it together, and clears the
    // running bit.
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.last_task.task, run);
    EXPECT_EQ(a.block.animal_flags, 0);
}

TEST_F(AnimalWalk, ClimbingATreeOfTheCage) {
    items();
    UAnimal& a = add<UAnimal>(1, 3, 3);
    const uint32_t tree = place_item(1, 4, 4);
    // The 7 is there to be traced: it must arrive unchanged as the order's para1.
    a.set_task(climb, 7);
    a.process_task(); // 21 → 22
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_CLIMB_TREE");
    EXPECT_EQ(a.orders[0].order.item, tree);
    EXPECT_EQ(a.orders[0].order.para1, 7);
    EXPECT_EQ(item_array.item(tree)->occupant(1), static_cast<uint16_t>(a.id));
    // Finishing the order gives back the reserved climbing point and moves the task to its last
    // state, which needs one more tick to end.
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 23u);
    EXPECT_EQ(a.reservation_count, 0);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);

    // A young leopard climbs at its own point, with the cat's order.
    WalkLeopard& cub = add<WalkLeopard>(2, 2, 2, 'B');
    cub.set_task(climb, 0);
    cub.process_task();
    cub.process_task();
    ASSERT_EQ(cub.order_count, 1);
    EXPECT_STREQ(cub.orders[0].order.definition->name, "ORDER_CAT_CLIMB_TREE");
    // The cub takes slot 2 of the same tree where the grown animal took slot 1, so the two
    // climbing points are kept apart.
    EXPECT_EQ(item_array.item(tree)->occupant(2), static_cast<uint16_t>(cub.id));
}

TEST_F(AnimalWalk, WithoutATreeInTheCageItWalksByChance) {
    items();
    place_item(1, 8, 9); // outside the cage
    UAnimal& a = add<UAnimal>(1, 3, 3);
    misc.set_seed(5); // a draw above 0
    // With a chance of 0 the seeded draw fails, so the task goes to its last state without an
    // order; with 100 below, the walk is taken.
    unit_fwalkcha = 0;
    a.set_task(climb, 0);
    a.process_task();
    a.process_task();
    EXPECT_EQ(a.task.state, 23u);
    EXPECT_EQ(a.order_count, 0);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);

    unit_fwalkcha = 100;
    a.set_task(climb, 0);
    a.process_task();
    a.process_task();
    EXPECT_EQ(a.task.task, walk);
    a.process_task();
    test::AnimalWorld::finish_order(a, 1);
    // The climb was saved under the walk and resumes in its last state, so it does not look for a
    // tree again.
    EXPECT_EQ(a.task.task, climb);
    EXPECT_EQ(a.task.state, 23u);
}

TEST_F(AnimalWalk, ACrateInTheCageOpensOnItsSixteenthTick) {
    items();
    UAnimal& a = add<UAnimal>(1, 3, 3);
    const uint32_t crate = place_item(2, 3, 3);
    a.clear_occupancy(); // inside, the animal stands on no cell
    // Being inside is recorded on both sides, in the crate's list and in the animal's inside_item,
    // and the test has to set both.
    item_array.item(crate)->add_inside(static_cast<uint16_t>(a.id));
    a.inside_item = crate;
    a.block.hungry_level = 95;
    a.block.thirsty_level = 50;
    for (uint32_t frame = 0; frame < 16; ++frame) {
        app_frame_counter = frame;
        // The crate is tested only on frames whose low four bits equal those of the animal's id.
        // This loop skips that frame, so the other 15 must all leave the animal inside.
        if ((frame & 15u) == (static_cast<uint32_t>(a.id) & 15u)) continue;
        a.select_task();
        ASSERT_EQ(a.inside_item, crate) << frame;
    }
    // Adding 32 keeps the low four bits: for id 5 the frame is 37, and 37 & 15 is 5 again.
    app_frame_counter = static_cast<uint32_t>(a.id) + 32;
    a.select_task();
    EXPECT_EQ(a.inside_item, 0u);
    EXPECT_EQ(item_array.item(crate), nullptr);
    EXPECT_EQ(a.cell_x, 3);
    EXPECT_EQ(a.cell_z, 3);
    // Leaving the crate brings a hunger of 95 down to 80, while a thirst of 50 is left as it was.
    EXPECT_EQ(a.block.hungry_level, 80.0f);
    EXPECT_EQ(a.block.thirsty_level, 50.0f);
}

TEST_F(AnimalWalk, ACrateThatBlocksItsCellsFreesThemForTheTest) {
    items();
    test::ItemCatalogueBuilder::type(87).flags |= item_type_cell_flag2;
    UAnimal& a = add<UAnimal>(1, 3, 3);
    const uint32_t crate = place_item(2, 3, 3);
    a.clear_occupancy();
    // Blocked by hand after the crate is placed, so the animal can come out only if the crate's
    // own cells are freed before they are tested.
    world.park.zoo.cell(3, 3)->set_kind(cell_blocked);
    item_array.item(crate)->add_inside(static_cast<uint16_t>(a.id));
    a.inside_item = crate;
    app_frame_counter = static_cast<uint32_t>(a.id);
    a.select_task();
    EXPECT_EQ(a.inside_item, 0u);
    EXPECT_EQ(a.cell_x, 3);

    // Without the flag the blocked cell keeps the animal in.
    UAnimal& b = add<UAnimal>(1, 1, 1);
    test::ItemCatalogueBuilder::type(87).flags = 0;
    const uint32_t other = place_item(2, 1, 1);
    b.clear_occupancy();
    world.park.zoo.cell(1, 1)->set_kind(cell_blocked);
    item_array.item(other)->add_inside(static_cast<uint16_t>(b.id));
    b.inside_item = other;
    // The frame matches this animal's id, so the crate is tested on this very tick and the blocked
    // cell, not the timing, keeps the animal in.
    app_frame_counter = static_cast<uint32_t>(b.id);
    b.select_task();
    EXPECT_EQ(b.inside_item, other);
}

TEST_F(AnimalWalk, ACrateOutsideEveryCageStaysShutUntilBroken) {
    items();
    UAnimal& a = add<UAnimal>(1, 3, 3);
    const uint32_t crate = place_item(2, 7, 9);
    a.clear_occupancy();
    item_array.item(crate)->add_inside(static_cast<uint16_t>(a.id));
    a.inside_item = crate;
    app_frame_counter = static_cast<uint32_t>(a.id);
    a.select_task();
    EXPECT_EQ(a.inside_item, crate);
    // The frame counter stays the same for both calls, so the damage alone makes the difference: a
    // broken crate lets the animal out even where there is no cage.
    item_array.item(crate)->damage = 100.0f;
    a.select_task();
    EXPECT_EQ(a.inside_item, 0u);
}

} // namespace
