// Babies riding on an adult, through the anteater: the take-up, the ride (the baby's cell follows the
// carrier, it is not free, chooses no task, reports its riding condition) and the set-down by the adult's
// heading; stale links on either side; a failed take-up; the links in the own record.
#include "tests/animals/species_fixture.h"

#include "animals/animal_task_states.h"
#include "animals/species/anteater.h"
#include "animals/species/species_steps.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "world/items/item_records.h"
#include "world/park/zoo.h"

namespace carried_baby_test {

using species_fixture::SpeciesWorld;

class CarriedBaby : public SpeciesWorld {
protected:
    CarriedBaby() {
        anteaters = world.subspecies("Anteater", UAnteater::factory_id);
        adult_model = world.model(anteaters, 'F', 'A', {2, 2, 2});
        baby_model = world.model(anteaters, 'M', 'B', {1, 1, 1});
        orders({"ORDER_ANTEATER_LOAD_CHILD_ADULT", "ORDER_ANTEATER_LOAD_CHILD_BABY", "ORDER_ANTEATER_UNLOAD_CHILD_AD",
                "ORDER_ANTEATER_UNLOAD_CHILD_BB", "ORDER_ANTEATER_LICK_CHILD_ADULT", "ORDER_ANTEATER_LICK_CHILD_BABY"});
    }
    UAnteater& anteater(int x, int z, bool adult) {
        auto& a = dynamic_cast<UAnteater&>(world.add(world.record(adult ? adult_model : baby_model), x, z));
        a.block.is_adult = adult ? 1 : 0;
        return a;
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static bool marked(const Unit& u) { return (u.flags & Unit::flag_footprint_marked) != 0; }
    // The load pair brought to the take-up step (the meeting done) and the adult's step run.
    void take_up(UAnteater& mother, UAnteater& baby) {
        pair(mother, baby, anteater_task::load_child_adult, anteater_task::load_child_baby);
        mother.task.state = 147;
        baby.task.state = 151;
        mother.process_task();
    }
    // A baby riding its mother, loaded through the order driver.
    void riding(UAnteater& mother, UAnteater& baby) {
        take_up(mother, baby);
        test::AnimalWorld::finish_order(mother, 1);
        test::AnimalWorld::finish_order(baby, 1);
        baby.process_task(); // its last step ends the task
        mother.process_task();
        ASSERT_EQ(mother.get_carried_child(), &baby);
    }

    uint16_t anteaters = 0, adult_model = 0, baby_model = 0;
};

// The take-up through the orders: the links and the baby on its mother's cell off the map when the orders
// are given, hung on her model when hers completes; both tasks end and the baby rides: not free, no task
// chosen, the riding condition, and the values the task expressions read.
TEST_F(CarriedBaby, AMotherTakesHerBabyUpThroughTheOrders) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    ASSERT_TRUE(marked(baby));
    EXPECT_TRUE(baby.can_do_task(anteater_task::load_child_baby));
    app_game_time_ms = 5000;
    take_up(mother, baby);
    EXPECT_EQ(mother.carried_id, mother.get_carried_child() ? baby.id : -1);
    EXPECT_EQ(baby.carrier_id, mother.id);
    EXPECT_EQ(baby.cell_x, 2);
    EXPECT_EQ(baby.cell_z, 2);
    EXPECT_FALSE(marked(baby));
    EXPECT_EQ(running(mother), "ORDER_ANTEATER_LOAD_CHILD_ADULT");
    ASSERT_EQ(running(baby), "ORDER_ANTEATER_LOAD_CHILD_BABY");
    EXPECT_EQ(order_param(baby), mother.id);
    EXPECT_EQ(baby.attach_owner(), nullptr) << "hung on the model only when the adult's order completes";

    test::AnimalWorld::finish_order(mother, 1);
    EXPECT_EQ(baby.attach_owner(), &mother);
    EXPECT_EQ(baby.attach_flags, UAnteater::ride_flags);
    EXPECT_FLOAT_EQ(baby.start_position[2], UAnteater::ride_offset[2]);
    EXPECT_NE(baby.flags & Unit::flag_actor_built, 0);
    test::AnimalWorld::finish_order(baby, 1);
    for (UAnteater* a : {&baby, &mother}) {
        a->process_task();
        EXPECT_EQ(a->task.task, 0u);
    }

    EXPECT_FALSE(baby.is_free());
    EXPECT_TRUE(mother.is_free());
    EXPECT_EQ(baby.get_condition(), UAnteater::cond_riding_adult);
    EXPECT_NE(mother.get_condition(), UAnteater::cond_riding_adult);
    baby.select_task();
    EXPECT_EQ(baby.task.task, 0u);
    // From outside it is not taken up a second time; its mother's care, growing up and dying still reach it.
    EXPECT_FALSE(baby.can_do_task(anteater_task::load_child_baby));
    EXPECT_TRUE(baby.can_do_task(anteater_task::lick_child_baby));
    EXPECT_TRUE(baby.can_do_task(animal_task::grow_up));
    EXPECT_TRUE(mother.can_do_task(anteater_task::lick_child_adult));
    app_game_time_ms = 7500;
    EXPECT_EQ(baby.task_field(TaskField::anteater_riding_adult), mother.id);
    EXPECT_EQ(mother.task_field(TaskField::anteater_carrying_baby), baby.id);
    EXPECT_EQ(mother.task_field(TaskField::anteater_carrying_time), 2500.0f);
    EXPECT_EQ(mother.task_field(TaskField::anteater_riding_adult), 0.0f);

    // The carrier's moves take the baby along, leaving it unmarked.
    mother.set_cell(3, 4);
    EXPECT_EQ(baby.cell_x, 3);
    EXPECT_EQ(baby.cell_z, 4);
    EXPECT_FALSE(marked(baby));
    EXPECT_TRUE(marked(mother));
}

// A riding baby rests while its mother lies asleep (she sleeps through the night with it on her back, and it
// chooses nothing of its own): no hunger or thirst, its sleepiness falls; awake she carries a baby whose needs
// grow.
TEST_F(CarriedBaby, ARidingBabyRestsWhileItsMotherSleeps) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    riding(mother, baby);
    SubspeciesInfo& kind = *species_res.get_subspecies(anteaters);
    kind.hunger_per_minute = 0.25f;
    kind.thirst_per_minute = 0.5f;
    kind.sleepiness_gain = 0.5f;
    kind.sleepiness_loss = 1.0f;
    const struct {
        uint16_t mother_pose;
        bool rests;
    } cases[] = {{8, true}, {11, true}, {0, false}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mother_pose);
        world.clock.minute = 100.0f;
        baby.block.last_update_minute = 80.0f;
        baby.block.hungry_level = baby.block.thirsty_level = 30.0f;
        baby.block.sleepy_level = 50.0f;
        mother.action.kind = c.mother_pose;
        baby.process_derived();
        EXPECT_FLOAT_EQ(baby.block.hungry_level, c.rests ? 30.0f : 35.0f);
        EXPECT_FLOAT_EQ(baby.block.thirsty_level, c.rests ? 30.0f : 40.0f);
        EXPECT_FLOAT_EQ(baby.block.sleepy_level, c.rests ? 30.0f : 60.0f);
    }
}

// A take-up whose adult order fails leaves no baby riding uncarried: both links cleared and the baby marked
// on the map again where it stands; the tasks end through their last steps.
TEST_F(CarriedBaby, AFailedTakeUpGivesTheBabyItsPlaceBack) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    take_up(mother, baby);
    test::AnimalWorld::finish_order(mother, 0);
    EXPECT_EQ(mother.task.state, 148u);
    EXPECT_EQ(mother.carried_id, 0);
    EXPECT_EQ(baby.carrier_id, 0);
    EXPECT_EQ(baby.attach_owner(), nullptr);
    EXPECT_TRUE(marked(baby));
    EXPECT_TRUE(baby.is_free());
    EXPECT_EQ(baby.get_carrying_mother(), nullptr);
}

// Each stale link reads as none on the side that asks, and is cleared there; the baby is free again, and lets
// go of its carrier's model at its next tick.
struct StaleCase {
    const char* name;
    void (*spoil)(UAnteater& mother, UAnteater& baby);
    bool baby_asks; // the baby's query (else the mother's)
};
const StaleCase stale_cases[] = {
    {"baby_grew_up", [](UAnteater&, UAnteater& b) { b.block.is_adult = 1; }, true},
    {"baby_grew_up_mother_asks", [](UAnteater&, UAnteater& b) { b.block.is_adult = 1; }, false},
    {"mother_carries_another", [](UAnteater& m, UAnteater&) { m.carried_id = 99; }, true},
    {"baby_rides_another", [](UAnteater&, UAnteater& b) { b.carrier_id = 99; }, false},
    {"mother_no_longer_adult", [](UAnteater& m, UAnteater&) { m.block.is_adult = 0; }, true},
};

class CarriedBabyStale : public CarriedBaby, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(CarriedBabyStale, TheAskingSideClearsItsLink) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    riding(mother, baby);
    GetParam().spoil(mother, baby);
    if (GetParam().baby_asks) {
        EXPECT_EQ(baby.get_carrying_mother(), nullptr);
        EXPECT_EQ(baby.carrier_id, 0);
        EXPECT_TRUE(baby.is_free());
        EXPECT_EQ(baby.get_condition() == UAnteater::cond_riding_adult, false);
    } else {
        EXPECT_EQ(mother.get_carried_child(), nullptr);
        EXPECT_EQ(mother.carried_id, 0);
        EXPECT_EQ(mother.task_field(TaskField::anteater_carrying_baby), 0.0f);
    }
    // On its next tick the baby lets go of the model it still hangs on and takes its place on the map.
    EXPECT_EQ(baby.attach_owner(), &mother);
    baby.process_derived();
    EXPECT_EQ(baby.attach_owner(), nullptr);
    EXPECT_TRUE(marked(baby));
    EXPECT_EQ(mother.get_carried_child(), nullptr);
    EXPECT_EQ(baby.get_carrying_mother(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, CarriedBabyStale, ::testing::ValuesIn(stale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A carrier removed from the zoo leaves its baby behind on its cell, unhung and on the map; a baby removed
// leaves its mother carrying nobody.
TEST_F(CarriedBaby, RemovingEitherEndEndsTheRide) {
    for (bool remove_mother : {true, false}) {
        UAnteater& mother = anteater(2, 2, true);
        UAnteater& baby = anteater(4, 2, false);
        riding(mother, baby);
        UAnteater& stays = remove_mother ? baby : mother;
        unit_array.remove(remove_mother ? mother.id : baby.id);
        if (remove_mother) {
            EXPECT_EQ(stays.carrier_id, 0);
            EXPECT_EQ(stays.attach_owner(), nullptr);
            EXPECT_TRUE(marked(stays));
            EXPECT_EQ(stays.cell_x, 2);
        } else {
            EXPECT_EQ(stays.get_carried_child(), nullptr);
            EXPECT_EQ(stays.carried_id, 0);
            stays.set_cell(3, 3); // no baby to forward to
        }
        unit_array.remove(stays.id);
    }
}

// The set-down by the adult's heading: an odd heading turns to the even octant below first; the baby is put
// on its square beside the adult, turned, unhung, marked, and given its one-step task with the order; a
// square it cannot take keeps it on the back.
struct SetDownCase {
    const char* name;
    int octant;
    int x, z; // the baby's square beside an adult of size 2 at (2, 2)
    int facing;
};
const SetDownCase set_down_cases[] = {
    {"north", 0, 2, 1, 4},           {"east", 2, 4, 2, 6}, {"south", 4, 3, 4, 0}, {"west", 6, 1, 3, 2},
    {"odd_turns_first", 3, 4, 2, 6},
};

class CarriedBabySetDown : public CarriedBaby, public ::testing::WithParamInterface<SetDownCase> {};

TEST_P(CarriedBabySetDown, TheBabyStandsBesideTheAdult) {
    const SetDownCase& c = GetParam();
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    riding(mother, baby);
    mother.heading.set_octant(c.octant);
    mother.set_task(anteater_task::unload_child_adult, 0);
    mother.process_task(); // first step
    mother.process_task(); // the turn
    if (c.octant & 1) {
        ASSERT_EQ(running(mother), "UNIT_ORDER_TURN");
        EXPECT_EQ(mother.orders[0].unit_order.para1, c.octant & ~1);
        mother.heading.set_octant(c.octant & ~1); // the turn done
        test::AnimalWorld::finish_order(mother, 1);
    }
    ASSERT_EQ(mother.task.state, 155u);
    mother.process_task();
    EXPECT_EQ(baby.cell_x, c.x);
    EXPECT_EQ(baby.cell_z, c.z);
    EXPECT_EQ(baby.heading.get_octant(), c.facing);
    EXPECT_EQ(baby.attach_owner(), nullptr);
    EXPECT_TRUE(marked(baby));
    EXPECT_EQ(mother.carried_id, 0);
    EXPECT_EQ(mother.carry_start_time, 0u);
    EXPECT_EQ(baby.task.task, anteater_task::unload_child_baby);
    EXPECT_EQ(running(mother), "ORDER_ANTEATER_UNLOAD_CHILD_AD");
    ASSERT_EQ(running(baby), "ORDER_ANTEATER_UNLOAD_CHILD_BB");
    EXPECT_EQ(order_param(baby), mother.id);
    test::AnimalWorld::finish_order(baby, 1);
    EXPECT_EQ(baby.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CarriedBabySetDown, ::testing::ValuesIn(set_down_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarriedBaby, ABlockedSquareKeepsTheBabyOnTheBack) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    riding(mother, baby);
    UAnteater& blocker = anteater(4, 2, false); // on the east square
    ASSERT_TRUE(marked(blocker));
    mother.heading.set_octant(2);
    mother.set_task(anteater_task::unload_child_adult, 0);
    mother.process_task();
    mother.process_task();
    mother.process_task();
    EXPECT_EQ(mother.task.state, 156u);
    EXPECT_EQ(mother.get_carried_child(), &baby);
    EXPECT_EQ(baby.attach_owner(), &mother);
}

// The rock and the scratching post are used only in a cage: outside one the task ends through its last step.
TEST_F(CarriedBaby, ItemTasksOutsideACageEndAtOnce) {
    for (uint32_t t : {anteater_task::climb_rock, anteater_task::use_scratching_post}) {
        UAnteater& a = anteater(9, 9, true);
        a.set_task(t, 0);
        a.process_task();
        a.process_task();
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(a.task.state, species_steps_of(t)->last);
        a.process_task();
        EXPECT_EQ(a.task.task, 0u);
        unit_array.remove(a.id);
    }
}

// The lick: the mother's orders once her baby waits at its acting step, the same count for both, the baby's
// with her id.
TEST_F(CarriedBaby, TheMotherLicksHerBaby) {
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    pair(mother, baby, anteater_task::lick_child_adult, anteater_task::lick_child_baby);
    mother.task.state = 139;
    baby.task.state = 142;
    mother.process_task();
    EXPECT_EQ(mother.order_count, 0) << "waits for the baby";
    baby.task.state = 143;
    mother.process_task();
    ASSERT_EQ(running(mother), "ORDER_ANTEATER_LICK_CHILD_ADULT");
    ASSERT_EQ(running(baby), "ORDER_ANTEATER_LICK_CHILD_BABY");
    const int n = order_param(mother);
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 10);
    EXPECT_EQ(order_param(baby), n);
    EXPECT_EQ(baby.orders[0].order.para2, mother.id);
    baby.set_partner(nullptr);
    test::AnimalWorld::finish_order(baby, 1);
    EXPECT_EQ(baby.task.state, 144u);
}

// The links are the own record (u32 time, i16 carrier, i16 carried); a loaded pair rides again.
TEST_F(CarriedBaby, TheLinksAreSavedAndTheRideRestored) {
    test::TempGameDir dir;
    UAnteater& mother = anteater(2, 2, true);
    UAnteater& baby = anteater(4, 2, false);
    app_game_time_ms = 0x01020304;
    riding(mother, baby);
    for (UAnteater* a : {&mother, &baby}) {
        File file;
        ASSERT_TRUE(file.create(a == &mother ? "M.SAV" : "B.SAV", 0, 1));
        ASSERT_TRUE(a->write(file));
    }
    const auto tail = [&](const char* name) {
        const std::string bytes = dir.read(name);
        return bytes.substr(bytes.size() - 8);
    };
    const auto id = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    EXPECT_EQ(tail("M.SAV"), std::string("\x04\x03\x02\x01\x00\x00", 6) + id(baby.id));
    EXPECT_EQ(tail("B.SAV"), std::string("\x00\x00\x00\x00", 4) + id(mother.id) + std::string("\x00\x00", 2));
    EXPECT_EQ(UAnimal::species_piece_size(UAnteater::factory_id), UAnteater::record_size);

    // Read back into new anteaters as a save-game read does: the links and the time as they were, and the
    // baby hung on its carrier again.
    for (UAnteater* a : {&mother, &baby}) {
        File in;
        ASSERT_TRUE(in.open(a == &mother ? "M.SAV" : "B.SAV", 0, 1));
        UAnteater back;
        {
            PendingAttachments pending;
            ASSERT_TRUE(back.read(in));
            ASSERT_TRUE(pending.resolve());
        }
        EXPECT_EQ(back.carry_start_time, a->carry_start_time);
        EXPECT_EQ(back.carried_id, a->carried_id);
        EXPECT_EQ(back.carrier_id, a->carrier_id);
        EXPECT_EQ(back.attach_owner(), a == &baby ? &mother : nullptr);
        EXPECT_EQ(back.attach_flags, a->attach_flags);
        back.carried_id = back.carrier_id = 0; // the copy goes; the live pair keeps riding
        back.attach_to(nullptr, 0, nullptr, nullptr);
    }
    EXPECT_EQ(baby.get_carrying_mother(), &mother);
}

} // namespace carried_baby_test
