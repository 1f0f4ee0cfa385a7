// Growing up (adult row found or not, room for the grown footprint, the scaled traits, a koala young leaving
// its mother's back) and the five deaths (message, counter, the staff told, once only; a koala brought down
// from its tree first).
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/human_side.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Task numbers as set_task takes them and task.task reports them. A grow-up without room hands the
// animal over to task 7 and is back at 11 when that one ends.
constexpr uint32_t grow_up = 11, walk_around = 7;

// A koala of the test: its perch, the mother it rides and the times its models left the scene.
class LifeKoala : public UAnimal {
public:
    // Species 20 is also the species under which the fixture registers its koala subspecies, so
    // the object and its model row agree.
    LifeKoala() : UAnimal(species_class(20)) {}
    UAnimal* as_UKoala() override { return this; }
    KoalaPerch* koala_perch() override { return &perch; }
    Unit* carrying_mother() const override { return mother; }
    void leave_mother() override { mother = nullptr; }
    // Only counts the calls and ignores the argument. The tests read the count to see whether the
    // old models were taken out, and that it happened once.
    void remove_from_scene(bool) override { ++removed; }
    KoalaPerch perch;
    Unit* mother = nullptr;
    int removed = 0;
};

// A plain animal that counts the times its models left the scene.
class LifeAnimal : public UAnimal {
public:
    LifeAnimal() : UAnimal(species_class(5)) {}
    void remove_from_scene(bool) override { ++removed; }
    int removed = 0;
};

// A maker without arguments, instantiated once for each test class, so that its address fits into
// unit_makers.species. It returns a new object and keeps no pointer to it.
template <class C>
Unit* make_life_animal() {
    return new C();
}

// The staff's side: each death heard, with the number of messages posted before it.
class LifeStaff : public HumanSide {
public:
    // Keeps a reference to the clock and no copy, so the clock has to outlive this object. That is
    // why the fixture declares its world before its staff.
    explicit LifeStaff(const test::AnimalClock& c) : clock(c) {}
    // Records the size of the message list at the moment of the call. A 0 here later proves that
    // the staff were told before the first message was posted.
    void animal_died(Zoo&, UnitBody& body) override {
        const Unit& animal = *unit_of(&body);
        died.push_back(animal.id);
        messages_before.push_back(clock.messages.size());
    }
    const test::AnimalClock& clock;
    std::vector<int32_t> died;
    std::vector<size_t> messages_before;
};

class AnimalLife : public ::testing::Test {
protected:
    // Each order gets one sub-order with a long play time, so that within a test it ends through
    // finish_order, with the result the test picks, and not by itself.
    AnimalLife() {
        zebras = world.subspecies("Zebra", 5);
        koalas = world.subspecies("Koala", 20);
        for (const char* name : {"ORDER_DIE", "ORDER_PRE_GROW_UP", "ORDER_POST_GROW_UP", "ORDER_KOALA_UNLOAD",
                                 "ORDER_KOALA_CLIMB_DOWN_TREE"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        // Two different factors, so that a mix-up of the traits would show: strength 80 × 1.5
        // passes 100 and tests the cap, fierceness 30 × 2 = 60 stays below it.
        uanimal_strconst = 1.5f;
        uanimal_fieconst = 2.0f;
    }
    // The order and animation tables and the two factors are globals that outlive the fixture, so
    // they are emptied and zeroed here for the next test.
    ~AnimalLife() override {
        order_res.deinit();
        animation_res.deinit();
        uanimal_strconst = uanimal_fieconst = 0;
    }
    // Finds the species of the model through its subspecies (5 for a zebra) and registers the
    // maker of C there before world.add creates the unit. In the other order the unit would be
    // built by whichever maker stood there before, and the cast to a reference would throw
    // std::bad_cast.
    template <class C>
    C& add(uint16_t model, int x, int z) {
        const int species = species_res.get_subspecies(model_species_res.get(model)->subspecies)->species;
        unit_makers.species[species] = make_life_animal<C>;
        return dynamic_cast<C&>(world.add(world.record(model), x, z));
    }
    // Gives the name of the first order in the queue, or an empty string with no order or no
    // definition. Comparing with "" therefore also checks that nothing is playing.
    static std::string order_name(const UAnimal& a) {
        return a.order_count > 0 && a.orders[0].order.definition ? a.orders[0].order.definition->name : "";
    }
    // Runs the task's step and finishes the order it queued (or the step's own result) with `result`.
    static void step(UAnimal& a, int result = 1) {
        a.process_task();
        // Some states only move the task on and queue nothing, such as 45 for a plain animal.
        // There is then no order to finish and the result is not used.
        if (a.order_count > 0) test::AnimalWorld::finish_order(a, result);
    }

    // The order of these members matters: staff is built from world.clock and staff_scope from
    // staff. Destruction runs backwards, so the scope is gone before the staff object it refers
    // to.
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    LifeStaff staff{world.clock};
    test::Installed<HumanSide> staff_scope{staff};
    uint16_t zebras = 0, koalas = 0;
};

// One row for each death task, with the age of the animal and the message type the player gets.
struct DeathCase {
    uint32_t task;
    bool adult;
    int message;
};

class AnimalDeath : public AnimalLife, public ::testing::WithParamInterface<DeathCase> {};

// Each death task posts a type of its own, and the types do not simply follow the task numbers: 14
// gives type 1. Adults and young are mixed so that both death counters are tested.
const DeathCase death_cases[] = {
    {12, true, 13}, {13, false, 14}, {14, true, 1}, {15, false, 15}, {16, true, 16},
};

TEST_P(AnimalDeath, TellsTheStaffThenThePlayerAndCountsOnce) {
    const DeathCase& c = GetParam();
    UAnimal& a = add<LifeAnimal>(world.model(zebras, 'F', c.adult ? 'A' : 'B', {1, 1, 1}), 2, 2);
    a.set_name("Stripes");
    a.set_task(c.task, 0);
    // A plain animal has no tree to leave, so its death starts at 52, the state that plays
    // ORDER_DIE. Koalas up a tree start one state earlier, at 51.
    EXPECT_EQ(a.task.state, 52u);
    a.process_task();
    EXPECT_EQ(order_name(a), "ORDER_DIE");
    // The good end of the order is what makes the death count. The staff's call, the message, the
    // counter and the leaving flag are all checked after it.
    test::AnimalWorld::finish_order(a, 1);

    ASSERT_EQ(staff.died, std::vector<int32_t>{a.id});
    EXPECT_EQ(staff.messages_before, std::vector<size_t>{0}); // the staff hear it before the player
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, c.message);
    // The message carries unit 0 and gives the animal's name as text instead, unlike the grow-up
    // message, which carries the id.
    EXPECT_EQ(world.clock.messages[0].unit, 0);
    EXPECT_EQ(world.clock.messages[0].firm, 1);
    EXPECT_EQ(world.clock.messages[0].text, "Stripes");
    EXPECT_EQ(world.game.adult_deaths, c.adult ? 1 : 0);
    EXPECT_EQ(world.game.young_deaths, c.adult ? 0 : 1);
    EXPECT_NE(a.flags & Unit::flag_leaving, 0);
    EXPECT_EQ(a.task.task, c.task); // the unit goes away with its task

    // Nothing more happens to a dead animal: no new order, and a late result counts nothing.
    a.process_task();
    EXPECT_EQ(a.order_count, 0);
    a.report_order_result(1);
    EXPECT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.game.adult_deaths + world.game.young_deaths, 1);
    EXPECT_EQ(staff.died.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalDeath, ::testing::ValuesIn(death_cases),
                         [](const auto& info) { return "task" + std::to_string(info.param.task); });

// A result of 0 for ORDER_DIE means the order did not play to its end. The task is dropped, but
// the leaving flag stays clear and neither staff, player nor counter hears of a death.
TEST_F(AnimalLife, ACutShortDeathEndsTheTaskAndCountsNothing) {
    UAnimal& a = add<LifeAnimal>(world.model(zebras, 'M', 'A', {1, 1, 1}), 2, 2);
    a.set_task(12, 0);
    step(a, 0);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.flags & Unit::flag_leaving, 0);
    EXPECT_TRUE(world.clock.messages.empty());
    EXPECT_TRUE(staff.died.empty());
    EXPECT_EQ(world.game.adult_deaths, 0);
}

// The octant the koala faces on the tree, the cell step it takes to the ground and the octant it
// faces afterwards.
struct ClimbDownCase {
    int octant;
    int dx, dz;
    int heading;
};

class KoalaClimbDown : public AnimalLife, public ::testing::WithParamInterface<ClimbDownCase> {};

// The step goes the way the koala faced: 0 is +z, 2 is -x, 4 is -z and 6 is +x. It then faces
// back, which is the old octant plus 4, modulo 8: from 6 that is 10 - 8 = 2.
const ClimbDownCase climb_down_cases[] = {{0, 0, 1, 4}, {2, -1, 0, 6}, {4, 0, -1, 0}, {6, 1, 0, 2}};

TEST_P(KoalaClimbDown, StepsDownBesideTheTreeBeforeDying) {
    const ClimbDownCase& c = GetParam();
    LifeKoala& k = add<LifeKoala>(world.model(koalas, 'F', 'A', {1, 1, 1}), 3, 3);
    // Setting the perch by hand puts the koala up a tree without playing the climb. With it,
    // set_task begins the death at 51 instead of 52.
    k.perch.tree_id = 9;
    k.perch.aloft = 1;
    k.heading.set_octant(c.octant);
    k.set_task(14, 0);
    EXPECT_EQ(k.task.state, 51u);
    k.process_task();
    EXPECT_EQ(order_name(k), "ORDER_KOALA_CLIMB_DOWN_TREE");
    // The cell and the heading have already changed when the climbing order is queued, before it
    // has played. The koala counts as aloft until the order ends, and only then does the task
    // reach 52.
    EXPECT_EQ(k.cell_x, 3 + c.dx);
    EXPECT_EQ(k.cell_z, 3 + c.dz);
    EXPECT_EQ(k.heading.get_octant(), c.heading);
    test::AnimalWorld::finish_order(k, 1);
    EXPECT_EQ(k.perch.aloft, 0);
    EXPECT_EQ(k.task.state, 52u);
    step(k);
    EXPECT_NE(k.flags & Unit::flag_leaving, 0);
    EXPECT_EQ(world.clock.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaClimbDown, ::testing::ValuesIn(climb_down_cases),
                         [](const auto& info) { return "octant" + std::to_string(info.param.octant); });

TEST_F(AnimalLife, AKoalaThatCannotStepDownFailsTheDeath) {
    // At z 0 the step for octant 4 would lead to z -1. With no cell to step to, the task ends at
    // once, the koala keeps its place and no death is announced.
    LifeKoala& k = add<LifeKoala>(world.model(koalas, 'F', 'A', {1, 1, 1}), 3, 0);
    k.perch.tree_id = 9;
    k.perch.aloft = 1;
    k.heading.set_octant(4); // toward z -1, off the map
    k.set_task(14, 0);
    k.process_task();
    EXPECT_EQ(k.task.task, 0u);
    EXPECT_EQ(k.cell_z, 0);
    EXPECT_TRUE(world.clock.messages.empty());
}

struct GrowCase {
    const char* name;
    bool adult_row;
    int16_t adult_size;
    bool blocked; // a unit stands where the grown footprint would reach
    bool grows;
};

class AnimalGrowUp : public AnimalLife, public ::testing::WithParamInterface<GrowCase> {};

// A blocker at (3, 3) is harmless to an animal that stays one cell large on (2, 2), but stops one
// that grows to size 2. The last row fails for another reason, the lack of an adult model.
const GrowCase grow_cases[] = {
    {"same_size", true, 1, true, true},
    {"larger_with_room", true, 2, false, true},
    {"larger_without_room", true, 2, true, false},
    {"no_adult_row", false, 1, false, false},
};

TEST_P(AnimalGrowUp, SwitchesToAnAdultRowOnlyWhenItFits) {
    const GrowCase& c = GetParam();
    const uint16_t young = world.model(zebras, 'F', 'B', {1, 1, 1});
    world.model(zebras, 'M', 'A', {3, 3, 1}); // another gender's row is never taken
    const uint16_t adult = c.adult_row ? world.model(zebras, 'F', 'A', {c.adult_size, 1, 1}) : 0;
    LifeAnimal& a = add<LifeAnimal>(young, 2, 2);
    a.set_name("Foal");
    if (c.blocked) add<LifeAnimal>(young, 3, 3);
    a.block.strength = 80;
    a.block.fierceness = 30;
    a.set_task(grow_up, 0);
    // A plain animal goes 45, 47, 48 and skips 46, the state in which a carried koala leaves its
    // mother.
    EXPECT_EQ(a.task.state, 45u);
    step(a);
    EXPECT_EQ(a.task.state, 47u);
    a.process_task();
    EXPECT_EQ(order_name(a), "ORDER_PRE_GROW_UP");
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 48u);
    // State 48 is where it is decided: this step looks for the adult row and the room and, if both
    // are there, changes model, size and traits in one go.
    a.process_task();

    EXPECT_EQ(a.block.is_adult, c.grows ? 1 : 0);
    EXPECT_EQ(a.removed, c.grows ? 1 : 0); // a failed grow-up leaves the young animal in the scene
    if (c.grows) {
        EXPECT_EQ(a.block.model, adult);
        EXPECT_EQ(a.size, c.adult_size);
        EXPECT_FLOAT_EQ(a.block.strength, 100.0f); // 80 × 1.5, at most 100
        EXPECT_FLOAT_EQ(a.block.fierceness, 60.0f);
        ASSERT_EQ(world.clock.messages.size(), 1u);
        EXPECT_EQ(world.clock.messages[0].type, 4);
        EXPECT_EQ(world.clock.messages[0].unit, a.id);
        EXPECT_EQ(world.clock.messages[0].text, "Foal");
        EXPECT_EQ(a.task.state, 49u);
        // Only a grown animal passes through 49. The step finishes whatever order was queued, so
        // the queue must be empty again when the task stands at 50.
        step(a);
        EXPECT_EQ(order_name(a), "");
        EXPECT_EQ(a.task.state, 50u);
    } else {
        EXPECT_EQ(a.block.model, young);
        EXPECT_EQ(a.size, 1);
        EXPECT_FLOAT_EQ(a.block.strength, 80.0f);
        EXPECT_TRUE(world.clock.messages.empty());
        if (c.adult_row) {
            // No room: the animal walks about, and the grow-up then ends without growing.
            EXPECT_EQ(a.task.task, walk_around);
            // Ending the walk by hand brings the interrupted grow-up back, now at 50. Without an
            // adult row there is no walk and the task goes from 48 to 50 directly.
            a.end_task(1);
            EXPECT_EQ(a.task.task, grow_up);
        }
        EXPECT_EQ(a.task.state, 50u);
    }
    // State 50 is the last one on both ways: one more step and the animal has no task.
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalGrowUp, ::testing::ValuesIn(grow_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalLife, AKoalaYoungLeavesItsMothersBackBeforeGrowingUp) {
    // The adult row has to be male like the young one. The mother's row is female and would not
    // serve.
    const uint16_t adult = world.model(koalas, 'M', 'A', {1, 1, 1});
    LifeKoala& mother = add<LifeKoala>(world.model(koalas, 'F', 'A', {1, 1, 1}), 2, 2);
    LifeKoala& young = add<LifeKoala>(world.model(koalas, 'M', 'B', {1, 1, 1}), 4, 4);
    young.mother = &mother;
    young.perch.tree_id = 7;
    young.heading.set_octant(2);
    young.set_task(grow_up, 0);
    // The first step sends a carried koala to 46 instead of 47 and marks it as aloft. The second
    // step does the dismount itself.
    step(young);
    EXPECT_EQ(young.task.state, 46u);
    EXPECT_EQ(young.perch.aloft, 1);
    step(young);
    EXPECT_EQ(young.mother, nullptr);
    EXPECT_EQ(young.perch.tree_id, 0);
    // The unload heading is opposite to the one the young koala had: 2 + 4 = 6. It is stored here
    // and becomes the real heading when the unload order is queued.
    EXPECT_EQ(young.perch.unload_heading, 6);
    EXPECT_EQ(young.removed, 1);
    EXPECT_EQ(young.task.state, 47u);
    young.process_task();
    // For a koala that was carried, state 47 plays the unload order in place of ORDER_PRE_GROW_UP.
    // Its end clears aloft, and the next step switches the model.
    EXPECT_EQ(order_name(young), "ORDER_KOALA_UNLOAD");
    EXPECT_EQ(young.heading.get_octant(), 6);
    test::AnimalWorld::finish_order(young, 1);
    EXPECT_EQ(young.perch.aloft, 0);
    young.process_task();
    EXPECT_EQ(young.block.model, adult);
    EXPECT_EQ(young.block.is_adult, 1);
}

TEST_F(AnimalLife, AFailedDismountIsTriedFourTimesMore) {
    LifeKoala& mother = add<LifeKoala>(world.model(koalas, 'F', 'A', {1, 1, 1}), 2, 2);
    LifeKoala& young = add<LifeKoala>(world.model(koalas, 'M', 'B', {1, 1, 1}), 4, 4);
    young.mother = &mother;
    young.perch.tree_id = 7;
    young.set_task(grow_up, 0);
    step(young);
    // Failures are reported straight to the task, with no step between them. Four of them leave it
    // at 46 for another try; the fifth, after the loop, gives up, goes to 50 and sets the counter
    // back to 0.
    for (int k = 0; k < 4; ++k) {
        young.notify_task(0);
        EXPECT_EQ(young.task.state, 46u) << k;
    }
    young.notify_task(0);
    EXPECT_EQ(young.task.state, 50u);
    EXPECT_EQ(young.task.counter, 0);
}

} // namespace
