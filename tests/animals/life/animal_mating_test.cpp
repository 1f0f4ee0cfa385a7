// Mating in and out of the season, a refused or departed partner, the rhinos' shared draw, and the birth on
// land and in a tank (the young's place, its first task, the staff and the booking) or its failure.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
#include "world/human_side.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Task 542 is the walk by which the two partners meet. It takes the place of task 9 while it
// lasts, so run_pair has to look out for it.
constexpr uint32_t mate = 9, new_born = 10, walk_to_other = 542;

// Only the class number and the answer to as_URhino set this animal apart from a plain one; the
// rest is inherited.
class MateRhino : public UAnimal {
public:
    MateRhino() : UAnimal(species_class(35)) {}
    UAnimal* as_URhino() override { return this; }
};

template <class C>
Unit* make_mate_animal() {
    return new C();
}

// The staff's side: the newborns they heard of.
class MateStaff : public HumanSide {
public:
    void animal_born(Zoo&, UnitBody& animal) override { born.push_back(unit_of(&animal)->id); }
    std::vector<int32_t> born;
};

class AnimalMating : public ::testing::Test {
protected:
    // The zebra season runs over the turn of the year, from November to February. The clock is put
    // in December, inside it, so that a test which does not care about the season may mate.
    AnimalMating() {
        zebras = world.subspecies("Zebra", 5);
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        z.start_mating_month = 11;
        z.end_mating_month = 2;
        for (const char* name : {"ORDER_MATE", "ORDER_NEW_BORN", "ORDER_RHINO_FIGHT1", "ORDER_RHINO_FIGHT2"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        month(12);
    }
    // Orders and animations live in global tables, so they are emptied here and do not reach the
    // next test.
    ~AnimalMating() override {
        order_res.deinit();
        animation_res.deinit();
    }
    void month(int m) { world.clock.day = static_cast<uint32_t>(calendar.day_number(2024, m, 10)); }
    // Adds a new model row of size 1 for each animal and a unit made from it; adult unless the
    // caller asks for another age.
    UAnimal& animal(uint16_t subspecies, char gender, int x, int z, char age = 'A') {
        return world.add(world.record(world.model(subspecies, gender, age, {1, 1, 1})), x, z);
    }
    // Links both ways, since each animal looks up its partner on its own. The tests call it after
    // set_task has given both the mating task.
    static void pair(UAnimal& a, UAnimal& b) {
        a.set_partner(&b);
        b.set_partner(&a);
    }
    static std::string order_name(const UAnimal& a) {
        return a.order_count > 0 && a.orders[0].order.definition ? a.orders[0].order.definition->name : "";
    }
    // Both animals run task 9 together; every order and the meeting walk succeed. The orders played.
    std::set<std::string> run_pair(UAnimal& a, UAnimal& b) {
        a.set_task(mate, 0);
        b.set_task(mate, 0);
        pair(a, b);
        std::set<std::string> played;
        // The limit of 60 rounds keeps the test from hanging if the task never ends. The loop
        // stops earlier once both animals have no task.
        for (int tick = 0; tick < 60 && (a.task.task || b.task.task); ++tick)
            for (UAnimal* u : {&a, &b}) {
                if (u->task.task == walk_to_other) {
                    // Nobody really walks here, so the meeting is ended by hand: the leader of the
                    // meeting reports 1 and the other animal 2.
                    u->end_task(u->meeting.leader ? 1 : 2);
                    continue;
                }
                u->process_task();
                if (u->order_count > 0) {
                    // A set, so an order played by both animals, or more than once, is counted
                    // once and count() gives 0 or 1.
                    played.insert(order_name(*u));
                    test::AnimalWorld::finish_order(*u, 1);
                }
            }
        return played;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    MateStaff staff;
    test::Installed<HumanSide> staff_scope{staff};
    uint16_t zebras = 0;
};

struct SeasonCase {
    const char* name;
    int month;
    char second_gender;
    bool mates;
};

class MatingInSeason : public AnimalMating, public ::testing::WithParamInterface<SeasonCase> {};

// November and February are the borders of the season and belong to it, while March is the first
// month after it. The pair of the same gender is tried in December, so only the gender can make it
// fail.
const SeasonCase season_cases[] = {
    {"november", 11, 'F', true}, {"february", 2, 'F', true},      {"march", 3, 'F', false},
    {"june", 6, 'F', false},     {"same_gender", 12, 'M', false},
};

TEST_P(MatingInSeason, OnlyAFitPairInSeasonMatesAndBothEnd) {
    const SeasonCase& c = GetParam();
    month(c.month);
    UAnimal& a = animal(zebras, 'M', 2, 2);
    UAnimal& b = animal(zebras, c.second_gender, 4, 4);
    // Both start at 70, so the end value tells the two ways apart: mating sets the desire to 0, a
    // refusal leaves it as it was.
    a.block.mating_desire = b.block.mating_desire = 70;
    // A fixed seed makes the random draws of the task the same in each run.
    misc.set_seed(5);
    const std::set<std::string> played = run_pair(a, b);
    EXPECT_EQ(played.count("ORDER_MATE"), c.mates ? 1u : 0u);
    for (UAnimal* u : {&a, &b}) {
        EXPECT_EQ(u->task.task, 0u);
        EXPECT_EQ(u->partner_id, 0);
        EXPECT_FLOAT_EQ(u->block.mating_desire, c.mates ? 0.0f : 70.0f);
    }
    EXPECT_EQ(played.count("ORDER_RHINO_FIGHT1"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MatingInSeason, ::testing::ValuesIn(season_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalMating, AMateThatLeftTheParkEndsThePartnersTask) {
    UAnimal& a = animal(zebras, 'M', 2, 2);
    UAnimal& b = animal(zebras, 'F', 4, 4);
    a.set_task(mate, 0);
    b.set_task(mate, 0);
    pair(a, b);
    a.process_task();
    b.process_task();
    // State 35 must be reached first, for the partner is already accepted there. Giving b another
    // zoo index then stands for its leaving the park: a notices it on its next step, goes to 41
    // and ends one step later.
    ASSERT_EQ(a.task.state, 35u);
    b.zoo_index = static_cast<uint16_t>(a.zoo_index + 1);
    a.process_task();
    EXPECT_EQ(a.task.state, 41u);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

TEST_F(AnimalMating, TwoRhinosShareOneDrawAndFightWithEachOthersId) {
    const uint16_t rhinos = world.subspecies("Rhino", 35);
    // A season from January to December takes the date out of the test.
    species_res.get_subspecies(rhinos)->start_mating_month = 1;
    species_res.get_subspecies(rhinos)->end_mating_month = 12;
    // The maker has to be registered before the first rhino is added, or it would not become a
    // MateRhino.
    unit_makers.species[35] = make_mate_animal<MateRhino>;
    UAnimal& a = animal(rhinos, 'M', 2, 2);
    UAnimal& b = animal(rhinos, 'F', 4, 4);
    std::set<uint32_t> outcomes;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        misc.set_seed(seed * 0x9E3779B9u); // seeds far apart: the first draw's top bit differs
        a.set_task(mate, 0);
        b.set_task(mate, 0);
        pair(a, b);
        // Starts both at the state that draws, without the meeting before it. Only a takes a step,
        // yet b must show the same new state: one draw decides for the two.
        a.task.state = b.task.state = 36;
        a.process_task();
        EXPECT_EQ(a.task.state, b.task.state) << seed;
        outcomes.insert(a.task.state);
        if (a.task.state != 37) continue;
        // After b's step both animals have their fight order, FIGHT1 for b and FIGHT2 for a, and
        // each order holds the id of the opponent in para1.
        b.process_task();
        EXPECT_EQ(order_name(b), "ORDER_RHINO_FIGHT1");
        EXPECT_EQ(order_name(a), "ORDER_RHINO_FIGHT2");
        EXPECT_EQ(b.orders[0].order.para1, a.id);
        EXPECT_EQ(a.orders[0].order.para1, b.id);
        // Clears the fight orders left over, so that the next seed starts with empty queues.
        a.clear_orders();
        b.clear_orders();
    }
    // Over the 12 seeds both outcomes must turn up, 37 with a fight and 38 without one. A draw
    // that always fell the same way would fail here.
    EXPECT_EQ(outcomes, (std::set<uint32_t>{37, 38}));

    // A plain pair that refuses each other (one of them injured) never fights.
    UAnimal& c = animal(zebras, 'M', 2, 4);
    UAnimal& d = animal(zebras, 'F', 4, 2);
    // The injury makes the pair unfit in the middle of its season. For animals that are no rhinos,
    // state 36 then leads straight to 41, the end of the task.
    d.block.injured_level = 10;
    c.set_task(mate, 0);
    pair(c, d);
    c.task.state = 36;
    c.process_task();
    EXPECT_EQ(c.task.state, 41u);
}

struct BirthCase {
    const char* name;
    bool in_tank;
    int16_t young_size;
    bool young_row;
    bool born;
};

class AnimalBirth : public AnimalMating, public ::testing::WithParamInterface<BirthCase> {};

// The two failures have different causes: young of size 12 find no free place, and without a row
// for the young there is nothing to make a unit from.
const BirthCase birth_cases[] = {
    {"on_land", false, 1, true, true},
    {"in_a_tank", true, 1, true, true},
    {"no_room_for_the_young", false, 12, true, false},
    {"no_young_model", false, 1, false, false},
};

TEST_P(AnimalBirth, TheLargerIdGivesBirthBesideItself) {
    const BirthCase& c = GetParam();
    const uint16_t dolphins = world.subspecies("Dolphin", 10);
    const uint16_t s = c.in_tank ? dolphins : zebras;
    species_res.get_subspecies(s)->start_mating_month = 1;
    species_res.get_subspecies(s)->end_mating_month = 12;
    const uint16_t male = world.model(s, 'M', 'A', {1, 1, 1}), female = world.model(s, 'F', 'A', {1, 1, 1});
    const uint16_t young_row = c.young_row ? world.model(s, 'F', 'B', {c.young_size, 1, 1}) : 0;
    // The marine flag of all rows has to match the place, that of the young too. A missing row has
    // the number 0 and is left out.
    for (uint16_t m : {male, female, young_row})
        if (m) model_species_res.get(m)->marine = c.in_tank ? 1 : 0;
    const int x = c.in_tank ? 10 : 3, z = 3;
    UAnimal& father = world.add(world.record(male), x, z);
    UAnimal& mother = world.add(world.record(female), x + 1, z + 1);
    father.set_task(mate, 0);
    mother.set_task(mate, 0);
    pair(father, mother);
    // Skips courtship and mating and starts both at 39, the state of the birth.
    father.task.state = mother.task.state = 39;
    const int32_t units_before = unit_array.count();

    misc.set_seed(3);
    // The mother was added second and so has the larger id. Only her step can fail: without a
    // birth she goes to 41, while the father reaches 40 in either case.
    mother.process_task(); // the larger id
    father.process_task();
    EXPECT_EQ(father.task.state, 40u);
    EXPECT_EQ(mother.task.state, c.born ? 40u : 41u);
    if (!c.born) {
        EXPECT_EQ(unit_array.count(), units_before);
        EXPECT_TRUE(world.game.births.empty());
        EXPECT_TRUE(staff.born.empty());
        return;
    }
    ASSERT_EQ(unit_array.count(), units_before + 1);
    // Ids count from 1 and the newborn is the last unit added, so the count is also its id.
    auto* young = dynamic_cast<UAnimal*>(unit_array.get(unit_array.count()));
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->block.model, young_row);
    EXPECT_EQ(young->task.task, new_born);
    // Within reach of the mother, never on her cell.
    const int reach = c.in_tank ? 1 : 8;
    EXPECT_LE(std::abs(young->cell_x - mother.cell_x), reach);
    EXPECT_LE(std::abs(young->cell_z - mother.cell_z), reach);
    EXPECT_FALSE(young->cell_x == mother.cell_x && young->cell_z == mother.cell_z);
    EXPECT_EQ(young->cell_tank_id() != 0, c.in_tank);
    EXPECT_EQ(staff.born, std::vector<int32_t>{young->id});
    ASSERT_EQ(world.game.births.size(), 1u);
    EXPECT_EQ(world.game.births[0].young, young->id);
    EXPECT_EQ(world.game.births[0].father, father.id);
    EXPECT_EQ(world.game.births[0].mother, mother.id);

    // The newborn plays its birth and is done.
    young->process_task();
    young->process_task();
    EXPECT_EQ(order_name(*young), "ORDER_NEW_BORN");
    test::AnimalWorld::finish_order(*young, 1);
    young->process_task();
    EXPECT_EQ(young->task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalBirth, ::testing::ValuesIn(birth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
