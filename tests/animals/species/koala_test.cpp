// The koala: its conditions and task values, climbing a tree of its cage and coming down beside it (five
// tries at a blocked place), eating leaves, the young parted from its mother for the feeding and joined
// again, a young climbing onto its mother in her tree (the candidates, the wait she keeps and its clearing,
// ids too large for the saved byte), mating and the birth in the female's tree, growing up off a mother
// and dying aloft, the tasks that must not hold a koala, and its 20-byte record.
#include "tests/animals/outback_fixture.h"

#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "engine/files/file.h"
#include "tests/support/platform/test_env.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"

#include <memory>
#include <string>

namespace koala_test {

using outback_fixture::Outback;
using outback_fixture::probe_task;

// The tree: a climbing place, a place for a visiting male and one for a young, each a group of its own.
constexpr int tree_record = 1;

class Koala : public Outback {
protected:
    Koala() {
        test::ItemCatalogueBuilder items(320, 1, item_type_ground);
        ItemInfo& tree = items.item(tree_record, "KTREE", 3, UKoala::tree_type, 1, 1);
        test::set_interact_groups(
            tree, {{{"USE_KOALA_CLIMB", 0, 1}}, {{"USE_KOALA_MATE", 1, 0}}, {{"USE_KOALA_LOAD", 0, -1}}});
        any_height(1);
        SubspeciesInfo& sub = *species_res.get_subspecies(koalas);
        sub.start_mating_month = 1;
        sub.end_mating_month = 12;
        world.clock.day = static_cast<uint32_t>(calendar.day_number(2005, 6, 10));
        for (uint16_t row : {koala_female, koala_male, koala_young})
            model_species_res.get(row)->species = UKoala::factory_id;
        orders({"ORDER_KOALA_IDLE", "ORDER_KOALA_CLIMB_UP_TREE", "ORDER_KOALA_CLIMB_DOWN_TREE", "ORDER_KOALA_EAT_LEAF",
                "UNIT_ORDER_KOALA_SLEEP", "ORDER_KOALA_LOAD", "ORDER_FEED_CHILD", "ORDER_DRINK_MILK",
                "ORDER_KOALA_CLIMB_UP_TREE_MATE", "ORDER_KOALA_MATE", "ORDER_MATE", "ORDER_KOALA_CLIMB_DOWN_TREE_MATE",
                "ORDER_NEW_BORN", "ORDER_DIE", "ORDER_PRE_GROW_UP"});
    }
    Item& tree(int x, int z, float elevation = 0.0f) {
        Item& t = put(tree_record, x, z);
        t.set_elevation(elevation);
        return t;
    }
    // The koala up in the tree, holding its climbing place, off the map.
    static void perch(UKoala& k, Item& t) {
        int16_t group = 0, point = 0;
        ASSERT_TRUE(k.find_interact_point(t, &group, &point, "USE_KOALA_CLIMB"));
        ASSERT_TRUE(k.reserve_interact_point(t, group, point));
        k.seat.tree_id = static_cast<uint16_t>(t.id);
        k.seat.aloft = 1;
        k.clear_occupancy();
    }
    // A mother up in a tree with her young on her back.
    UKoala& mother_with_young(Item& t, UKoala*& young) {
        UKoala& m = koala(t.x, t.y + 1);
        perch(m, t);
        young = &koala(t.x + 1, t.y + 1, 'F', false);
        m.take_on_back(*young);
        return m;
    }
    static void tick(Unit& a, int n) {
        for (int k = 0; k < n; ++k) a.process_task();
    }
};

// The conditions: riding its mother, up in a tree, each sick by its health or its injury; else the
// animal's own.
TEST_F(Koala, ReportsRidingAndTreeConditions) {
    Item& t = tree(3, 3);
    UKoala* young = nullptr;
    UKoala& m = mother_with_young(t, young);
    UKoala& ground = koala(1, 1);
    const struct {
        UKoala* k;
        int8_t health;
        float injury;
        int16_t condition;
    } rows[] = {{young, 1, 0, 12}, {young, 3, 0, 13}, {young, 1, uanimal_condsick + 1, 13},
                {&m, 1, 0, 14},    {&m, 4, 0, 15},    {&m, 1, uanimal_condsick + 1, 15},
                {&ground, 1, 0, 0}};
    for (const auto& r : rows) {
        r.k->block.health = r.health;
        r.k->block.injured_level = r.injury;
        EXPECT_EQ(r.k->get_condition(), r.condition) << r.k->id << " health " << int{r.health};
        r.k->block.health = 1;
        r.k->block.injured_level = 0;
    }
}

// Up in its tree the koala's sphere moves out by (70, 30, 125) and grows 1.2 times, on top of its group's
// own correction or alone without one; on the ground only the group's correction holds.
TEST_F(Koala, ItsSphereSitsOutOnTheBranchesAloft) {
    UKoala& k = koala(1, 1);
    const struct {
        bool aloft;
        bool row;
        bool found;
        Vec3 offset;
        float factor;
    } rows[] = {{false, false, false, {}, 1.0f},
                {false, true, true, {1, 2, 3}, 2.0f},
                {true, false, true, {70, 30, 125}, 1.2f},
                {true, true, true, {71, 32, 128}, 2.4f}};
    for (const auto& r : rows) {
        k.seat.aloft = r.aloft ? 1 : 0;
        BoundingSphereInfo info;
        info.group = k.get_animation_group();
        info.action = static_cast<int16_t>(k.action.kind);
        info.condition = k.get_condition();
        info.x = 1, info.y = 2, info.z = 3, info.radius_factor = 2.0f;
        bounding_sphere_res.rows.clear();
        if (r.row) bounding_sphere_res.rows.push_back(info);
        Vec3 offset{};
        float factor = 1.0f;
        EXPECT_EQ(k.sphere_offset(offset, factor), r.found) << r.aloft << r.row;
        EXPECT_FLOAT_EQ(offset.x, r.offset.x) << r.aloft << r.row;
        EXPECT_FLOAT_EQ(offset.y, r.offset.y) << r.aloft << r.row;
        EXPECT_FLOAT_EQ(offset.z, r.offset.z) << r.aloft << r.row;
        EXPECT_FLOAT_EQ(factor, r.factor) << r.aloft << r.row;
    }
    bounding_sphere_res.deinit();
}

// The task values the expressions read, for a mother aloft with her young, the young, and one on the
// ground; a link that does not point back answers nothing and is cleared.
TEST_F(Koala, AnswersItsTaskValues) {
    Item& t = tree(3, 3);
    UKoala* young = nullptr;
    UKoala& m = mother_with_young(t, young);
    m.awaited_baby_id = 7;
    const struct {
        TaskField field;
        float mother, young;
    } rows[] = {{TaskField::koala_is_on_tree, 1, 0},      {TaskField::koala_is_waiting_for_baby, 7, 0},
                {TaskField::koala_is_riding_adult, 0, 1}, {TaskField::koala_is_carrying_baby, 1, 0},
                {TaskField::koala_baby_cond_id, 12, 0},   {TaskField::koala_mother_is_on_tree, 0, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(m.task_field(r.field), r.mother) << static_cast<int>(r.field);
        EXPECT_EQ(young->task_field(r.field), r.young) << static_cast<int>(r.field);
    }
    EXPECT_EQ(m.unit_variable(UnitVariable::tree), static_cast<float>(t.id));
    m.carried_id = 0; // she let go: the young's link no longer points back
    EXPECT_EQ(young->task_field(TaskField::koala_is_riding_adult), 0.0f);
    EXPECT_EQ(young->carrier_id, 0);
}

// Climbing: a tree of its own cage, its place reserved, then up at the tree's height with no map cell; no
// tree: the walk chance decides; a failed climb lets the tree go.
struct ClimbCase {
    const char* name;
    bool tree_in_cage;
    float walk_chance;
    int climb_result; // the climbing order's result (-1 none given)
    uint32_t after;   // the task afterwards
};
const ClimbCase climb_cases[] = {
    {"climbs_its_tree", true, 0, 1, 0},
    {"climb_fails", true, 0, 0, 0},
    {"no_tree_no_walk", false, 0, -1, 0},
    {"no_tree_walks", false, 100, -1, 7},
};

class KoalaClimb : public Koala, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(KoalaClimb, ClimbsATreeOfItsCage) {
    const ClimbCase& c = GetParam();
    unit_fwalkcha = c.walk_chance;
    Item& t = tree(c.tree_in_cage ? 3 : 12, c.tree_in_cage ? 3 : 9, 30.0f);
    UKoala& k = koala(1, 1);
    k.set_task(koala_task::climb_up_tree, 0);
    tick(k, 2);
    if (c.climb_result < 0) {
        EXPECT_EQ(k.seat.tree_id, 0);
        EXPECT_EQ(k.task.task, c.after ? c.after : koala_task::climb_up_tree);
        if (!c.after) {
            EXPECT_EQ(k.task.state, 590u);
        }
        return;
    }
    ASSERT_EQ(running(k), "ORDER_KOALA_CLIMB_UP_TREE");
    EXPECT_EQ(data_order(k).item, t.id);
    EXPECT_EQ(data_order(k).x, 3);
    EXPECT_EQ(k.seat.tree_id, t.id);
    test::AnimalWorld::finish_order(k, c.climb_result);
    EXPECT_EQ(k.task.state, 590u);
    if (c.climb_result) {
        EXPECT_EQ(k.seat.aloft, 1);
        EXPECT_FLOAT_EQ(k.height, t.z);
        EXPECT_EQ(k.flags & Unit::flag_footprint_marked, 0) << "a koala in a tree holds no map cell";
        EXPECT_EQ(k.get_condition(), UKoala::condition_on_tree);
        EXPECT_EQ(k.reservation_count, 1);
    } else {
        EXPECT_EQ(k.seat.tree_id, 0);
        EXPECT_EQ(k.reservation_count, 0);
    }
    k.process_task();
    EXPECT_EQ(k.task.task, c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaClimb, ::testing::ValuesIn(climb_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Coming down beside the tree by the octant it faces; a place it cannot stand on is tried five times, then
// the task ends with 0 and the koala stays up.
struct DescentCase {
    const char* name;
    int x, z, octant;
    int to_x, to_z, facing;
    bool blocked;
};
const DescentCase descent_cases[] = {
    {"facing_0", 3, 3, 0, 3, 4, 4, false},    {"facing_2", 3, 3, 2, 2, 3, 6, false},
    {"facing_4", 3, 3, 4, 3, 2, 0, false},    {"facing_6", 3, 3, 6, 4, 3, 2, false},
    {"off_the_map", 0, 0, 2, -1, 0, 6, true},
};

class KoalaDescent : public Koala, public ::testing::WithParamInterface<DescentCase> {};

TEST_P(KoalaDescent, ComesDownBesideTheTree) {
    const DescentCase& c = GetParam();
    Item& t = tree(c.x, c.z);
    UKoala& k = koala(c.x, c.z);
    perch(k, t);
    k.heading.set_octant(c.octant);
    start_probed(k, koala_task::climb_down_tree);
    if (c.blocked) {
        tick(k, 1 + 5);
        EXPECT_EQ(k.task.state, 594u) << "five tries";
        k.process_task();
        EXPECT_EQ(probe_result, 0);
        EXPECT_EQ(k.seat.aloft, 1);
        return;
    }
    tick(k, 3);
    ASSERT_EQ(running(k), "ORDER_KOALA_CLIMB_DOWN_TREE");
    EXPECT_EQ(k.cell_x, c.to_x);
    EXPECT_EQ(k.cell_z, c.to_z);
    EXPECT_EQ(k.heading.get_octant(), c.facing);
    EXPECT_EQ(k.seat.tree_id, 0);
    test::AnimalWorld::finish_order(k, 1);
    EXPECT_EQ(k.seat.aloft, 0);
    EXPECT_EQ(k.reservation_count, 0);
    k.process_task();
    EXPECT_EQ(probe_result, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaDescent, ::testing::ValuesIn(descent_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A leaf leaves it hungry at 20, not 0, and quenches its thirst.
TEST_F(Koala, ALeafLeavesItSomewhatHungry) {
    UKoala& k = koala(2, 2);
    k.block.hungry_level = 90;
    k.block.thirsty_level = 50;
    k.set_task(koala_task::eat_leaf, 0);
    tick(k, 2);
    ASSERT_EQ(running(k), "ORDER_KOALA_EAT_LEAF");
    test::AnimalWorld::finish_order(k, 1);
    EXPECT_EQ(k.block.hungry_level, 20.0f);
    EXPECT_EQ(k.block.thirsty_level, 0.0f);
}

// Feeding: the mother sets her young down on her cell, both play their orders (n a tenth of its hunger),
// the young's drink clears its hunger, thirst and fed mark, and the mother takes it up again.
TEST_F(Koala, TheYoungIsSetDownForTheFeedingAndTakenUpAgain) {
    Item& t = tree(3, 3);
    UKoala* young = nullptr;
    UKoala& m = mother_with_young(t, young);
    young->block.hungry_level = 56;
    young->block.animal_flags |= UAnimal::flag_has_eaten;
    pair(m, *young, koala_task::feed_child, koala_task::drink_milk);
    young->process_task();
    m.process_task();
    EXPECT_EQ(young->task.state, 622u);
    EXPECT_EQ(m.task.state, 618u);
    m.process_task();
    ASSERT_EQ(running(m), "ORDER_FEED_CHILD");
    ASSERT_EQ(running(*young), "ORDER_DRINK_MILK");
    EXPECT_EQ(data_order(m).para1, 5);
    EXPECT_EQ(data_order(*young).para1, 5);
    EXPECT_EQ(data_order(*young).para2, m.id);
    EXPECT_EQ(young->carrier_id, 0);
    EXPECT_EQ(m.carried_id, 0);
    EXPECT_EQ(young->cell_x, m.cell_x);
    EXPECT_EQ(young->cell_z, m.cell_z);
    test::AnimalWorld::finish_order(*young, 1);
    EXPECT_EQ(young->block.hungry_level, 0.0f);
    EXPECT_FALSE(young->block.animal_flags & UAnimal::flag_has_eaten);
    test::AnimalWorld::finish_order(m, 1);
    EXPECT_EQ(m.get_carried_child(), young);
    EXPECT_EQ(young->get_carrying_mother(), &m);
    EXPECT_EQ(young->attach_owner(), &m);
}

// A feeding partner that is gone ends the task with 0; one of another kind is not taken up or down.
TEST_F(Koala, AFeedingPartnerGoneOrOfAnotherKindStopsTheFeeding) {
    UKoala& m = koala(2, 2);
    UKangaro& other = kangaroo(3, 3, false);
    m.set_task(probe_task, 0);
    m.call_sub_task(koala_task::feed_child, 0, false);
    m.set_partner(&other);
    other.set_partner(&m);
    other.task.state = 622;
    tick(m, 2);
    EXPECT_EQ(m.task.state, 619u) << "a kangaroo is not set down";
    EXPECT_EQ(m.order_count, 0);
    other.set_partner(nullptr);
    m.task.state = 618;
    m.process_task();
    EXPECT_EQ(probe_result, 0);
}

// Loading: a young climbs onto a mother up in a tree of its cage; she waits for it and chooses nothing
// meanwhile; it ends riding on her at her place, and her wait is cleared.
TEST_F(Koala, AYoungClimbsOntoItsMotherInHerTree) {
    Item& t = tree(3, 3, 25.0f);
    UKoala& m = koala(3, 4);
    perch(m, t);
    UKoala& y = koala(1, 1, 'F', false);
    y.set_task(koala_task::load, 0);
    tick(y, 2);
    ASSERT_EQ(running(y), "ORDER_KOALA_LOAD");
    EXPECT_EQ(data_order(y).item, t.id);
    EXPECT_EQ(m.awaited_baby_id, y.id);
    EXPECT_EQ(y.loading_mother_id, m.id);
    EXPECT_EQ(y.seat.tree_id, t.id);
    m.select_task();
    EXPECT_EQ(m.task.task, 0u) << "she waits";
    m.x = 77.0f;
    test::AnimalWorld::finish_order(y, 1);
    EXPECT_EQ(y.get_carrying_mother(), &m);
    EXPECT_EQ(m.get_carried_child(), &y);
    EXPECT_EQ(y.x, 77.0f);
    EXPECT_EQ(y.attach_owner(), &m);
    EXPECT_EQ(y.flags & Unit::flag_footprint_marked, 0);
    EXPECT_EQ(y.carry_start_time, m.carry_start_time);
    y.process_task();
    EXPECT_EQ(y.task.task, 0u);
    EXPECT_EQ(m.awaited_baby_id, 0);
    EXPECT_EQ(y.loading_mother_id, 0);
    EXPECT_EQ(y.reservation_count, 0);
}

// Whatever ends the load, her wait ends with it: a failed climb, or another task put in its place.
TEST_F(Koala, TheMothersWaitEndsWithTheLoad) {
    for (int way = 0; way < 2; ++way) {
        Item& t = tree(3, 3);
        UKoala& m = koala(3, 4);
        perch(m, t);
        UKoala& y = koala(1, 1, 'F', false);
        y.set_task(koala_task::load, 0);
        tick(y, 2);
        ASSERT_EQ(m.awaited_baby_id, y.id) << way;
        if (way == 0) {
            test::AnimalWorld::finish_order(y, 0);
            EXPECT_EQ(y.seat.tree_id, 0);
            y.process_task();
        } else {
            y.set_task(koala_task::eat_leaf, 0);
        }
        EXPECT_EQ(m.awaited_baby_id, 0) << way;
        EXPECT_EQ(y.get_carrying_mother(), nullptr) << way;
        m.release_interact_points();
        m.flags |= Unit::flag_leaving;
        m.seat.aloft = 0;
        t.x = 15; // out of the cage for the next round
    }
}

// The mothers a young does not climb onto; it then walks by the chance (0 here) and loads nothing.
struct CandidateCase {
    const char* name;
    void (*change)(UKoala& mother, Koala& test);
};
const CandidateCase candidate_cases[] = {
    {"a_male", [](UKoala& m, Koala&) { m.block.gender = 'M'; }},
    {"a_young", [](UKoala& m, Koala&) { m.block.is_adult = 0; }},
    {"on_the_ground", [](UKoala& m, Koala&) { m.seat.aloft = 0; }},
    {"waiting_for_another", [](UKoala& m, Koala&) { m.awaited_baby_id = 99; }},
    {"climbing_up", [](UKoala& m, Koala&) { m.task.task = koala_task::climb_up_tree; }},
    {"mating", [](UKoala& m, Koala&) { m.task.task = koala_task::mate; }},
    {"being_cured", [](UKoala& m, Koala&) { m.task.task = animal_task::being_cured; }},
    {"dying", [](UKoala& m, Koala&) { m.task.task = 12; }},
    {"no_loading_place_free",
     [](UKoala& m, Koala&) {
         Item* t = item_array.item(m.seat.tree_id);
         int16_t g = 0, p = 0;
         m.find_interact_point(*t, &g, &p, "USE_KOALA_LOAD");
         m.reserve_interact_point(*t, g, p);
     }},
    {"in_another_cage", [](UKoala& m, Koala&) { m.set_cell_position(12, 9); }},
};

class KoalaCandidate : public Koala, public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(KoalaCandidate, TheYoungDoesNotClimbOntoHer) {
    Item& t = tree(3, 3);
    UKoala& m = koala(3, 4);
    perch(m, t);
    GetParam().change(m, *this);
    UKoala& y = koala(1, 1, 'F', false);
    y.set_task(koala_task::load, 0);
    tick(y, 2);
    EXPECT_EQ(y.order_count, 0);
    EXPECT_EQ(y.task.state, 639u);
    EXPECT_NE(m.awaited_baby_id, y.id);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaCandidate, ::testing::ValuesIn(candidate_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved record keeps the loading links in a signed byte: a young whose id does not fit never starts a
// load, and leaves every wait alone.
TEST_F(Koala, AnIdAbove127NeverStartsALoad) {
    Item& t = tree(3, 3);
    UKoala& m = koala(3, 4);
    perch(m, t);
    UKoala& y = koala(1, 1, 'F', false);
    const int16_t own = y.id;
    y.set_task(koala_task::load, 0);
    y.process_task();
    y.id = 200;
    y.process_task();
    y.id = own;
    EXPECT_EQ(y.order_count, 0);
    EXPECT_EQ(m.awaited_baby_id, 0);
    EXPECT_EQ(y.loading_mother_id, 0);
    EXPECT_EQ(y.reservation_count, 0);
}

// Mating: the male comes down from his tree and up into hers; with both ready the male plays the koala
// mating and the female the common one, and each loses its desire.
TEST_F(Koala, TheMaleJoinsTheFemaleInHerTree) {
    Item& his = tree(1, 1);
    Item& hers = tree(4, 4);
    UKoala& male = koala(1, 2, 'M');
    UKoala& female = koala(4, 5, 'F');
    perch(male, his);
    perch(female, hers);
    male.heading.set_octant(0);
    male.block.mating_desire = female.block.mating_desire = 80;
    pair(male, female, koala_task::mate, koala_task::mate);
    female.process_task();
    EXPECT_EQ(female.task.state, 629u);
    tick(male, 3);
    ASSERT_EQ(running(male), "ORDER_KOALA_CLIMB_DOWN_TREE");
    EXPECT_EQ(male.home_tree_id, his.id);
    test::AnimalWorld::finish_order(male, 1);
    EXPECT_EQ(male.seat.aloft, 0);
    male.process_task();
    ASSERT_EQ(running(male), "ORDER_KOALA_CLIMB_UP_TREE_MATE");
    EXPECT_EQ(data_order(male).item, hers.id);
    test::AnimalWorld::finish_order(male, 1);
    EXPECT_EQ(male.seat.aloft, 1);
    EXPECT_EQ(male.seat.tree_id, hers.id);
    ASSERT_EQ(male.task.state, 629u);
    female.process_task();
    ASSERT_EQ(running(male), "ORDER_KOALA_MATE");
    ASSERT_EQ(running(female), "ORDER_MATE");
    for (UKoala* k : {&male, &female}) {
        test::AnimalWorld::finish_order(*k, 1);
        EXPECT_EQ(k->block.mating_desire, 0.0f);
        const uint32_t s = k->task.state;
        EXPECT_TRUE(s == 630u || s == (k == &male ? 632u : 636u)) << s;
    }
}

// The birth in the tree: the koala with the larger id bears the young, which rides on the female at once;
// the other only passes; without a young row the bearing step fails.
class KoalaBirth : public Koala, public ::testing::WithParamInterface<bool> {};

TEST_P(KoalaBirth, TheYoungBornInTheTreeRidesOnItsMother) {
    const bool young_rows = GetParam();
    if (!young_rows) model_species_res.get(koala_young)->variant = 'A';
    Item& hers = tree(4, 4);
    UKoala& male = koala(1, 2, 'M');
    UKoala& female = koala(4, 5, 'F');
    perch(female, hers);
    pair(male, female, koala_task::mate, koala_task::mate);
    male.task.state = female.task.state = 630;
    UKoala& bearer = male.id > female.id ? male : female;
    UKoala& other = &bearer == &male ? female : male;
    other.process_task();
    EXPECT_EQ(other.task.state, 631u);
    EXPECT_TRUE(world.game.births.empty());
    bearer.process_task();
    if (!young_rows) {
        EXPECT_TRUE(world.game.births.empty());
        EXPECT_EQ(bearer.task.state, &bearer == &male ? 632u : 636u);
        return;
    }
    ASSERT_EQ(world.game.births.size(), 1u);
    EXPECT_EQ(bearer.task.state, 631u);
    auto* young = dynamic_cast<UKoala*>(unit_array.get(world.game.births.back().young));
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(world.game.births.back().mother, female.id);
    EXPECT_EQ(young->task.task, animal_task::new_born);
    EXPECT_EQ(young->get_carrying_mother(), &female);
    EXPECT_EQ(young->seat.tree_id, hers.id);
    EXPECT_EQ(young->attach_owner(), &female);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaBirth, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "young_rows" : "no_young_rows"); });

// After the mating the male goes down and back up his own tree, and the pair ends together.
TEST_F(Koala, TheMaleGoesHomeAfterwards) {
    Item& his = tree(1, 1);
    Item& hers = tree(4, 4);
    UKoala& male = koala(4, 3, 'M');
    UKoala& female = koala(4, 5, 'F');
    perch(female, hers);
    male.seat.tree_id = static_cast<uint16_t>(hers.id);
    male.seat.aloft = 1;
    male.home_tree_id = static_cast<int16_t>(his.id);
    male.heading.set_octant(4);
    pair(male, female, koala_task::mate, koala_task::mate);
    male.task.state = 632;
    female.task.state = 635;
    tick(male, 2);
    ASSERT_EQ(running(male), "ORDER_KOALA_CLIMB_DOWN_TREE_MATE");
    EXPECT_EQ(male.seat.tree_id, 0);
    test::AnimalWorld::finish_order(male, 1);
    male.process_task();
    ASSERT_EQ(running(male), "ORDER_KOALA_CLIMB_UP_TREE");
    EXPECT_EQ(data_order(male).item, his.id);
    EXPECT_EQ(male.home_tree_id, 0);
    test::AnimalWorld::finish_order(male, 1);
    EXPECT_EQ(male.seat.aloft, 1);
    EXPECT_EQ(male.seat.tree_id, his.id);
    EXPECT_EQ(male.task.state, 635u);
    for (int k = 0; k < 5; ++k) {
        male.process_task();
        female.process_task();
    }
    EXPECT_EQ(male.task.task, 0u);
    EXPECT_EQ(female.task.task, 0u);
}

// Growing up: a young of its subspecies' adult age grows up, set down first when its mother is on the
// ground; not while its mother is being cured; not a day earlier.
struct GrowCase {
    const char* name;
    int birth_day; // of March 2004; today is 1 March 2006 and adult age is 2 years
    bool mother_aloft;
    uint32_t mother_task;
    bool grows;
    bool still_riding;
};
const GrowCase grow_cases[] = {
    {"adult_age_mother_aloft", 1, true, 0, true, true},
    {"adult_age_mother_on_the_ground", 1, false, 0, true, false},
    {"a_day_younger", 2, true, 0, false, true},
    {"mother_being_cured", 1, true, animal_task::being_cured, false, true},
};

class KoalaGrow : public Koala, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(KoalaGrow, AYoungOfAdultAgeGrowsUp) {
    const GrowCase& c = GetParam();
    species_res.get_subspecies(koalas)->adult_age = 2.0f;
    task_list(koalas, "task_code UNIT_TASK_ANIMAL_GROW_UP\npriority 5\nfrequency 1\n");
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2006, 3, 1));
    Item& t = tree(3, 3);
    UKoala* young = nullptr;
    UKoala& m = mother_with_young(t, young);
    young->block.birth_date = calendar.day_number(2004, 3, c.birth_day);
    if (!c.mother_aloft) m.seat.aloft = 0;
    m.task.task = c.mother_task;
    young->select_task();
    EXPECT_EQ(young->task.task, c.grows ? animal_task::grow_up : 0u);
    EXPECT_EQ(young->get_carrying_mother() != nullptr, c.still_riding);
    EXPECT_EQ(m.carried_id != 0, c.still_riding);
}

INSTANTIATE_TEST_SUITE_P(Table, KoalaGrow, ::testing::ValuesIn(grow_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A koala that dies up in its tree comes down first.
TEST_F(Koala, ADyingKoalaComesDownFirst) {
    Item& t = tree(3, 3);
    UKoala& k = koala(3, 3);
    perch(k, t);
    k.heading.set_octant(0);
    k.set_task(12, 0);
    k.process_task();
    ASSERT_EQ(running(k), "ORDER_KOALA_CLIMB_DOWN_TREE");
    test::AnimalWorld::finish_order(k, 1);
    EXPECT_EQ(k.seat.aloft, 0);
    k.process_task();
    EXPECT_EQ(running(k), "ORDER_DIE");
}

// No task holds a koala for good: the tasks that have only their begin end at once with 0, the sleep ends
// with its order, an idle whose order cannot be played ends.
TEST_F(Koala, NoTaskHoldsAKoala) {
    UKoala& k = koala(2, 2);
    for (uint32_t t : {koala_task::ride_adult, koala_task::unride_adult, koala_task::carry_baby,
                       koala_task::uncarry_baby, koala_task::play_boomer_ball}) {
        probe_result = -1;
        start_probed(k, t);
        k.process_task();
        EXPECT_EQ(probe_result, 0) << t;
    }
    start_probed(k, koala_task::sleep);
    tick(k, 2);
    ASSERT_EQ(running(k), "UNIT_ORDER_KOALA_SLEEP");
    test::AnimalWorld::finish_order(k, 1);
    EXPECT_EQ(probe_result, 1);
    order_res.orders[0].name[0] = 'X'; // no idle order any more
    start_probed(k, koala_task::idle);
    probe_result = -1;
    k.process_task();
    EXPECT_EQ(probe_result, 0);
}

// The record: 20 bytes in their order, the loading links in a byte each; read back, a young riding its
// mother has its links, its tree and its carrying time again.
TEST_F(Koala, ItsRecordKeepsARidingYoung) {
    test::TempGameDir dir;
    Item& t = tree(3, 3);
    UKoala* young = nullptr;
    UKoala& m = mother_with_young(t, young);
    m.home_tree_id = 0x0102;
    m.awaited_baby_id = 0x21;
    young->loading_mother_id = static_cast<int16_t>(m.id);
    m.seat.unload_x = 0x0304;
    m.seat.unload_y = 0x0506;
    m.seat.unload_heading = 6;
    m.carry_start_time = young->carry_start_time = 0x0A0B0C0D;
    auto save = [&](UKoala& k, const char* name) {
        File file;
        EXPECT_TRUE(file.create(name, 0, 1));
        EXPECT_TRUE(k.write(file));
        file.close();
        return dir.read(name);
    };
    // Outside a whole park's save the young is written unhooked from her; its links stay.
    const float zero[3] = {};
    young->attach_to(nullptr, 0, zero, zero);
    const std::string mb = save(m, "M.SAV"), yb = save(*young, "Y.SAV");
    const auto tree_lo = static_cast<char>(t.id & 0xFF), tree_hi = static_cast<char>(t.id >> 8);
    const auto y_lo = static_cast<char>(young->id & 0xFF), y_hi = static_cast<char>(young->id >> 8);
    const auto m_lo = static_cast<char>(m.id & 0xFF), m_hi = static_cast<char>(m.id >> 8);
    const std::string mother_record = {20, 0, tree_lo, tree_hi, 2,    1,    1,    0x21, 0, 4,    3,
                                       6,  5, 6,       0x0D,    0x0C, 0x0B, 0x0A, 0,    0, y_lo, y_hi};
    const std::string young_record = {20, 0, tree_lo, tree_hi, 0,    0,    0,    0,    m_lo, 0, 0,
                                      0,  0, 0,       0x0D,    0x0C, 0x0B, 0x0A, m_lo, m_hi, 0, 0};
    EXPECT_EQ(mb.substr(mb.size() - 22), mother_record);
    EXPECT_EQ(yb.substr(yb.size() - 22), young_record);
    EXPECT_EQ(UAnimal::species_piece_size(UKoala::factory_id), UKoala::record_size);

    File in;
    ASSERT_TRUE(in.open("M.SAV", 0, 1));
    std::unique_ptr<Unit> mback(create_unit(0, koalas));
    EXPECT_TRUE(mback->read(in));
    in.close();
    ASSERT_TRUE(in.open("Y.SAV", 0, 1));
    std::unique_ptr<Unit> back(create_unit(0, koalas));
    ASSERT_TRUE(back->read(in));
    auto& y2 = dynamic_cast<UKoala&>(*back);
    EXPECT_EQ(y2.carrier_id, m.id);
    EXPECT_EQ(y2.seat.tree_id, t.id);
    EXPECT_EQ(y2.loading_mother_id, m.id);
    EXPECT_EQ(y2.carry_start_time, 0x0A0B0C0Du);
}

} // namespace koala_test
