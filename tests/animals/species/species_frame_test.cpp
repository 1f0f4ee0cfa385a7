// The common frame of the species classes, through the panda's and the tiger's tasks: a single order's
// three steps, pairs that meet and act (or wait, or fail once the partner stops holding), the mother feeding
// her young, a chase's running mode and attacks, using an item of the own cage, refused sub-tasks, the own
// record and the shelter on bad weather.
#include "tests/animals/species_fixture.h"

#include "animals/birds_reptiles/tortoise.h"
#include "animals/cats/big_cats.h"
#include "animals/species/rhino.h"
#include "animals/species/species_steps.h"
#include "data/living/species_res.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <cstring>
#include <memory>
#include <string>

namespace species_frame_test {

using species_fixture::SpeciesWorld;

class SpeciesFrame : public SpeciesWorld {};

struct SimpleCase {
    const char* name;
    uint32_t task;
    uint32_t first;
    const char* order;
    int32_t parameter;
    int expected_param;
    int result;
};

const SimpleCase simple_cases[] = {
    {"scratch_done", panda_task::scratch_head, 814, "ORDER_PANDA_SCRATCH_HEAD", 7, 7, 1},
    {"scratch_failed", panda_task::scratch_head, 814, "ORDER_PANDA_SCRATCH_HEAD", 7, 7, 0},
    {"roll_done", panda_task::roll, 851, "ORDER_PANDA_ROLL", 3, 3, 1},
    {"roll_on_ground_takes_no_count", panda_task::roll_on_ground, 854, "ORDER_PANDA_ROLL_ON_GROUND", 9, 0, 0},
};

class SpeciesSimpleOrder : public SpeciesWorld, public ::testing::WithParamInterface<SimpleCase> {};

// Success or failure of the order, the task ends with 1 through its last step.
TEST_P(SpeciesSimpleOrder, RunsItsThreeStepsToTheEnd) {
    const SimpleCase& c = GetParam();
    orders({c.order});
    UPanda& p = panda(2, 2);
    p.set_task(c.task, c.parameter);
    EXPECT_EQ(p.task.state, c.first);
    p.process_task();
    EXPECT_EQ(p.task.state, c.first + 1);
    p.process_task();
    ASSERT_EQ(order_name(p), c.order);
    EXPECT_EQ(order_param(p), c.expected_param);
    test::AnimalWorld::finish_order(p, c.result);
    EXPECT_EQ(p.task.state, c.first + 2);
    p.process_task();
    EXPECT_EQ(p.task.task, 0u);
    EXPECT_EQ(p.last_task.task, c.task);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeciesSimpleOrder, ::testing::ValuesIn(simple_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A symmetric pair: the meeting waits for the partner's step, both orders come from whichever acts first,
// and a partner that stops holding fails the panda's step (its last step follows) or ends the tiger's play.
enum class PairSpecies { panda, tiger };
enum class Partner { in_step, walking, paired_elsewhere, gone };
struct PairCase {
    const char* name;
    PairSpecies species;
    Partner partner;
};

const PairCase pair_cases[] = {
    {"panda_meets", PairSpecies::panda, Partner::in_step},
    {"panda_waits", PairSpecies::panda, Partner::walking},
    {"panda_repaired_fails", PairSpecies::panda, Partner::paired_elsewhere},
    {"panda_partner_gone_fails", PairSpecies::panda, Partner::gone},
    {"tiger_meets", PairSpecies::tiger, Partner::in_step},
    {"tiger_waits", PairSpecies::tiger, Partner::walking},
    {"tiger_repaired_ends", PairSpecies::tiger, Partner::paired_elsewhere},
};

class SpeciesPair : public SpeciesWorld, public ::testing::WithParamInterface<PairCase> {};

TEST_P(SpeciesPair, MeetsWaitsOrFails) {
    const PairCase& c = GetParam();
    const bool is_panda = c.species == PairSpecies::panda;
    const uint32_t t = is_panda ? panda_task::wrestling : tiger_task::play_with_other;
    const uint32_t first = is_panda ? 833 : 972;
    USpecies& a = is_panda ? static_cast<USpecies&>(panda(1, 1)) : tiger(1, 1);
    USpecies& b = is_panda ? static_cast<USpecies&>(panda(4, 4)) : tiger(4, 4);
    USpecies& third = is_panda ? static_cast<USpecies&>(panda(2, 4)) : tiger(2, 4);
    pair(a, b, t, t);
    a.process_task(); // to the meeting step
    EXPECT_EQ(a.task.state, first + 1);
    if (c.partner != Partner::walking) b.process_task();
    if (c.partner == Partner::paired_elsewhere) b.set_partner(&third);
    if (c.partner == Partner::gone) zoo_remove_unit(world.park.zoo, b, false, false);
    a.process_task();
    switch (c.partner) {
    case Partner::in_step:
        EXPECT_EQ(a.task.task, base_task::walk_to_other);
        EXPECT_EQ(a.saved_task_count, 1);
        EXPECT_EQ(a.saved_tasks[0].task, t);
        EXPECT_EQ(a.saved_tasks[0].state, first + 1);
        EXPECT_EQ(b.task.task, base_task::walk_to_other);
        break;
    case Partner::walking:
        EXPECT_EQ(a.task.task, t);
        EXPECT_EQ(a.task.state, first + 1);
        EXPECT_EQ(a.order_count, 0);
        break;
    default:
        if (is_panda) {
            EXPECT_EQ(a.task.state, first + 3);
            a.process_task();
            EXPECT_EQ(a.task.task, 0u);
        } else {
            EXPECT_EQ(a.task.task, 0u);
            EXPECT_EQ(a.last_task.task, t);
            EXPECT_EQ(a.last_task.state, first + 1); // not through its last step
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SpeciesPair, ::testing::ValuesIn(pair_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the meeting both stand at the acting step: the first to act gives both orders, each naming the other.
TEST_F(SpeciesFrame, ThePairsOrdersNameEachOther) {
    orders({"ORDER_PANDA_WRESTLING1", "ORDER_PANDA_WRESTLING2", "ORDER_PANDA_CLEAN_OTHER", "ORDER_PANDA_LIE_INFRONT"});
    UPanda& a = panda(1, 1);
    UPanda& b = panda(4, 4);
    pair(a, b, panda_task::wrestling, panda_task::wrestling);
    a.task.state = b.task.state = 835;
    a.process_task();
    ASSERT_EQ(order_name(a), "ORDER_PANDA_WRESTLING1");
    EXPECT_EQ(order_param(a), b.id);
    ASSERT_EQ(order_name(b), "ORDER_PANDA_WRESTLING2");
    EXPECT_EQ(order_param(b), a.id);
    test::AnimalWorld::finish_order(a, 1);
    test::AnimalWorld::finish_order(b, 0);
    EXPECT_EQ(a.task.state, 836u);
    EXPECT_EQ(b.task.state, 836u);

    // Grooming: the cleaner's own count and the partner's id, the groomed lies with the cleaner's count.
    UPanda& c = panda(1, 4);
    UPanda& d = panda(4, 1);
    pair(c, d, panda_task::help_clean_other, panda_task::lie_in_front_of_other, 6);
    c.task.state = 843;
    d.task.state = 843; // the same step code
    c.process_task();
    ASSERT_EQ(order_name(c), "ORDER_PANDA_CLEAN_OTHER");
    EXPECT_EQ(order_param(c), 6);
    EXPECT_EQ(c.orders[0].order.para2, static_cast<uint16_t>(d.id));
    ASSERT_EQ(order_name(d), "ORDER_PANDA_LIE_INFRONT");
    EXPECT_EQ(order_param(d), 6);
}

// The mother waits for her cub at its steps, meets it, then both feed by a tenth of the cub's hunger; the
// cub's drink stills its hunger and thirst. A cub without its mother fails its waiting step.
TEST_F(SpeciesFrame, TheMotherFeedsHerCubAtItsSteps) {
    orders({"ORDER_FEED_CHILD", "ORDER_DRINK_MILK"});
    UTiger& mother = tiger(1, 1);
    UTiger& cub = tiger(4, 4, false);
    cub.block.hungry_level = 100;
    cub.block.thirsty_level = 40;
    pair(mother, cub, tiger_task::feed_child, tiger_task::drink_milk);
    mother.process_task();
    EXPECT_EQ(mother.task.state, 965u);
    mother.process_task(); // the cub is still at its first step
    EXPECT_EQ(mother.task.task, tiger_task::feed_child);
    cub.process_task();
    EXPECT_EQ(cub.task.state, 969u);
    cub.process_task(); // the young only waits
    EXPECT_EQ(cub.task.state, 969u);
    mother.process_task();
    EXPECT_EQ(mother.task.task, base_task::walk_to_other);
    EXPECT_EQ(mother.meeting.offset_x, 1);
    EXPECT_EQ(mother.meeting.offset_z, -cub.size);
    EXPECT_EQ(mother.meeting.facing, 2);

    // Both back from the meeting at their acting steps.
    mother.end_task(1);
    cub.end_task(1);
    ASSERT_EQ(mother.task.state, 966u);
    ASSERT_EQ(cub.task.state, 970u);
    mother.process_task();
    ASSERT_EQ(order_name(mother), "ORDER_FEED_CHILD");
    EXPECT_EQ(order_param(mother), 10);
    ASSERT_EQ(order_name(cub), "ORDER_DRINK_MILK");
    EXPECT_EQ(order_param(cub), 10);
    EXPECT_EQ(cub.orders[0].order.para2, static_cast<uint16_t>(mother.id));
    test::AnimalWorld::finish_order(cub, 1);
    EXPECT_EQ(cub.block.hungry_level, 0.0f);
    EXPECT_EQ(cub.block.thirsty_level, 0.0f);
    EXPECT_TRUE(cub.block.animal_flags & UAnimal::flag_has_eaten);
    EXPECT_EQ(cub.task.state, 971u);

    UTiger& orphan = tiger(2, 4, false);
    orphan.set_task(tiger_task::drink_milk, 0);
    orphan.process_task();
    orphan.process_task();
    EXPECT_EQ(orphan.task.state, 971u);
}

// A chase bound to a row for the test: the chaser runs while it lasts, and after each attack it attacks again
// only while the partner is of its kind and neither is hurt to 100.
constexpr uint32_t chase_row = panda_task::play_paw_with_other; // borrowed from the panda
constexpr uint32_t chase_first = 9000;

struct ChaseCase {
    const char* name;
    bool partner_panda;
    float partner_injury;
    bool partner_holds;
    bool attacks_again;
};

const ChaseCase chase_cases[] = {
    {"same_kind_again", true, 10, true, true},
    {"other_kind_ends", false, 10, true, false},
    {"partner_hurt_to_100_ends", true, 100, true, false},
    {"partner_not_holding_fails", true, 10, false, false},
};

class SpeciesChase : public SpeciesWorld, public ::testing::WithParamInterface<ChaseCase> {
protected:
    SpeciesChase() {
        TaskOperations ops;
        ops.begin = [](Unit& u) { dynamic_cast<USpecies&>(u).chase_begin(chase_first); };
        ops.process = [](Unit& u) { dynamic_cast<USpecies&>(u).chase_process(chase_first, true); };
        ops.order_finished = [](Unit& u, int16_t r) {
            dynamic_cast<USpecies&>(u).chase_finished(chase_first, r, &UAnimal::as_UPanda);
        };
        ops.end = [](Unit& u) { dynamic_cast<USpecies&>(u).end_stop_running(); };
        bind_task_operations(chase_row, ops);
    }
    ~SpeciesChase() override { bind_species_tasks(); }
};

TEST_P(SpeciesChase, AttacksWhileBothHold) {
    const ChaseCase& c = GetParam();
    orders({"ORDER_ATTACKING"});
    SubspeciesInfo& s = *species_res.get_subspecies(pandas);
    s.angry_attacked_fierceness = 1.0f;
    s.angry_attacked_attacker_fierceness = 1.0f;
    s.injured_attacked_attacker_strength = 0.5f;
    s.scared_attacked_fierceness = 0.1f;
    UPanda& a = panda(1, 1);
    a.block.fierceness = 60;
    a.block.angry_level = 50;
    a.block.injured_level = a.block.scared_level = 0;
    a.block.strength = 40;
    USpecies& b = c.partner_panda ? static_cast<USpecies&>(panda(3, 3)) : tiger(3, 3);
    b.block.fierceness = 30;
    b.block.strength = 40;
    b.block.injured_level = c.partner_injury;
    a.set_task(chase_row, 0);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_running);
    a.set_partner(&b);
    b.set_partner(c.partner_holds ? &a : nullptr);
    a.process_task();
    a.process_task();
    ASSERT_EQ(order_name(a), "built-in");
    EXPECT_EQ(order_param(a), b.id);
    test::AnimalWorld::finish_order(a, 1);
    ASSERT_EQ(a.task.state, chase_first + 2);
    a.process_task();
    if (!c.partner_holds) {
        EXPECT_EQ(a.task.state, chase_first + 3);
        EXPECT_EQ(a.block.angry_level, 100.0f); // 50 + 60, capped
        EXPECT_EQ(a.block.injured_level, 0.0f);
    } else {
        ASSERT_EQ(order_name(a), "ORDER_ATTACKING");
        EXPECT_EQ(a.block.angry_level, 100.0f); // 50 + 60 + 30, capped
        EXPECT_EQ(a.block.injured_level, 20.0f);
        EXPECT_FLOAT_EQ(a.block.scared_level, 4.0f);
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_EQ(a.task.state, c.attacks_again ? chase_first + 2 : chase_first + 3);
    }
    a.set_task(0, 0);
    EXPECT_FALSE(a.block.animal_flags & UAnimal::flag_running);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeciesChase, ::testing::ValuesIn(chase_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Using an item of the own cage: nothing to use, an item outside the cage, a point already taken, and a
// free point, which is reserved until the task ends.
enum class Toy { none, outside_cage, taken, free };
struct ToyCase {
    const char* name;
    Toy toy;
};
const ToyCase toy_cases[] = {
    {"no_item", Toy::none}, {"outside_the_cage", Toy::outside_cage}, {"point_taken", Toy::taken}, {"free", Toy::free}};

class SpeciesCageItem : public SpeciesWorld, public ::testing::WithParamInterface<ToyCase> {};

TEST_P(SpeciesCageItem, UsesAFreePointOfItsOwnCage) {
    const Toy toy = GetParam().toy;
    orders({"ORDER_PANDA_PLAY_PLASTIC_PTOY"});
    test::ItemCatalogueBuilder items(320, 1);
    ItemInfo& info = items.item(1, "PLASPAND", 2, 300, 1, 1);
    info.min_ground_height = -1000.0f;
    info.max_ground_height = 1000.0f;
    test::set_interact_groups(info, {{{"USE_PLASPAND_PANDA", 1, 0}}});
    UPanda& p = panda(1, 1);
    uint32_t id = 0;
    if (toy != Toy::none) {
        const int x = toy == Toy::outside_cage ? 7 : 3;
        id = item_array.add(world.park.index, 1, 0, static_cast<int16_t>(x), 3);
        world.park.zoo.register_item(item_array.item(id));
    }
    if (toy == Toy::taken) {
        UPanda& other = panda(4, 4);
        int16_t g = 0, k = 0;
        ASSERT_TRUE(other.find_interact_point(*item_array.item(id), &g, &k, "USE_PLASPAND_PANDA"));
        other.reserve_interact_point(*item_array.item(id), g, k);
    }
    p.set_task(panda_task::play_with_plastic_toy, 5);
    p.process_task();
    p.process_task();
    if (toy != Toy::free) {
        EXPECT_EQ(p.task.state, 847u);
        EXPECT_EQ(p.reservation_count, 0);
        EXPECT_EQ(p.order_count, 0);
        return;
    }
    ASSERT_EQ(order_name(p), "ORDER_PANDA_PLAY_PLASTIC_PTOY");
    EXPECT_EQ(p.orders[0].order.item, id);
    EXPECT_EQ(order_param(p), 5);
    ASSERT_EQ(p.reservation_count, 1);
    EXPECT_EQ(item_array.item(id)->occupant(1), static_cast<uint16_t>(p.id));
    p.set_task(0, 0); // the task's end releases the point
    EXPECT_EQ(p.reservation_count, 0);
    EXPECT_EQ(item_array.item(id)->occupant(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeciesCageItem, ::testing::ValuesIn(toy_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An animal that stands in no cage finds nothing to use.
TEST_F(SpeciesFrame, OutsideEveryCageNoItemIsUsed) {
    test::ItemCatalogueBuilder items(320, 1);
    ItemInfo& info = items.item(1, "SWINGLOG", 2, 147, 1, 1);
    test::set_interact_groups(info, {{{"USE_SWINGLOG_PANDA", 1, 0}}});
    UPanda& p = panda(7, 9);
    ASSERT_EQ(p.get_cage(), nullptr);
    EXPECT_EQ(p.reserve_cage_item(147, "USE_SWINGLOG_PANDA"), nullptr);
}

// A sub-task the gate refuses fails the step and leaves the saved tasks as they were.
TEST_F(SpeciesFrame, ARefusedSubTaskLeavesTheSavedTasks) {
    task_list(pandas, "task_code UNIT_TASK_PANDA_LIE_DOWN\npriority 5\nfrequency 1\n");
    UPanda& p = panda(2, 2);
    p.set_task(panda_task::lie_down, 0);
    p.process_task();
    ASSERT_EQ(p.task.state, 811u);
    p.process_task(); // the walk (task 7) is not on the panda's list
    EXPECT_EQ(p.task.task, panda_task::lie_down);
    EXPECT_EQ(p.task.state, 813u);
    EXPECT_EQ(p.saved_task_count, 0);
}

// Each class writes its own record after the animal's: the panda its two bytes, the tiger an empty one; a
// record of another length fails the read and leaves the panda's bytes as they were.
TEST_F(SpeciesFrame, OwnRecordsRoundTripAndAreCheckedForLength) {
    test::TempGameDir dir;
    UPanda& p = panda(2, 2);
    p.has_bamboo = 1;
    p.idle_done = 0xA5;
    UTiger& t = tiger(3, 3);
    auto saved = [&](const char* name, Unit& u) {
        File file;
        EXPECT_TRUE(file.create(name, 0, 1));
        EXPECT_TRUE(u.write(file));
        file.close();
        return dir.read(name);
    };
    const std::string panda_bytes = saved("P.SAV", p);
    EXPECT_EQ(panda_bytes.substr(panda_bytes.size() - 4), std::string("\x02\x00\x01\xA5", 4));
    const std::string tiger_bytes = saved("T.SAV", t);
    EXPECT_EQ(tiger_bytes.substr(tiger_bytes.size() - 2), std::string("\0\0", 2));
    EXPECT_EQ(UAnimal::species_piece_size(UPanda::factory_id), UPanda::record_size);
    EXPECT_EQ(UAnimal::species_piece_size(UTiger::factory_id), 0u);

    File in;
    ASSERT_TRUE(in.open("P.SAV", 0, 1));
    UPanda back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.has_bamboo, 1);
    EXPECT_EQ(back.idle_done, 0xA5);
    in.close();

    // The tiger's empty record read as a panda's: refused, the panda's own bytes kept.
    File wrong;
    ASSERT_TRUE(wrong.open("T.SAV", 0, 1));
    UPanda other;
    other.has_bamboo = 7;
    other.idle_done = 9;
    EXPECT_FALSE(other.read(wrong));
    EXPECT_EQ(other.has_bamboo, 7);
    EXPECT_EQ(other.idle_done, 9);
}

// The classes without fields write an empty record and read one back; a panda's two bytes are the wrong
// length for any of them.
TEST_F(SpeciesFrame, TheOtherClassesKeepEmptyRecords) {
    test::TempGameDir dir;
    UPanda& p = panda(2, 2);
    {
        File file;
        ASSERT_TRUE(file.create("P2.SAV", 0, 1));
        ASSERT_TRUE(p.write(file));
    }
    int k = 0;
    for (int factory :
         {UPanther::factory_id, UPanther::factory_id2, UPuma::factory_id, URhino::factory_id, UGTortoise::factory_id}) {
        const uint16_t sub = world.subspecies("Other", factory);
        UAnimal& a = world.add(world.record(world.model(sub, 'F', 'A', {1, 1, 1})), 3, 3);
        ASSERT_NE(dynamic_cast<USpecies*>(&a), nullptr) << factory;
        EXPECT_EQ(UAnimal::species_piece_size(factory), 0u) << factory;
        std::string name = "O";
        name += std::to_string(++k);
        name += ".SAV";
        {
            File file;
            ASSERT_TRUE(file.create(name.c_str(), 0, 1));
            ASSERT_TRUE(a.write(file));
        }
        const std::string bytes = dir.read(name.c_str());
        EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\0\0", 2)) << factory;
        File in;
        ASSERT_TRUE(in.open(name.c_str(), 0, 1));
        std::unique_ptr<Unit> back(create_unit(0, sub));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->read(in)) << factory;
        File wrong;
        ASSERT_TRUE(wrong.open("P2.SAV", 0, 1));
        std::unique_ptr<Unit> other(create_unit(0, sub));
        EXPECT_FALSE(other->read(wrong)) << factory;
    }
}

// The panda goes to its shelter at lightning and snow when its gate lets it; the tiger has no such response.
TEST_F(SpeciesFrame, BadWeatherSendsThePandaToItsShelter) {
    for (uint32_t event : {go_event_lightning, go_event_start_snow}) {
        UPanda& p = panda(2, 2);
        EXPECT_EQ(p.on_event(event, nullptr), 1) << event;
        EXPECT_EQ(p.task.task, 29u);
        EXPECT_EQ(p.task.parameter, -1);
        p.set_task(0, 0);
        p.inside_item = 5; // the gate refuses inside an item
        EXPECT_EQ(p.on_event(event, nullptr), 0);
        EXPECT_EQ(p.task.task, 0u);
        p.inside_item = 0;
    }
    UTiger& t = tiger(3, 3);
    t.on_event(go_event_start_snow, nullptr);
    EXPECT_NE(t.task.task, 29u);
}

} // namespace species_frame_test
