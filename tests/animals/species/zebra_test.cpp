// The zebra: the herd's mud bath (the oldest zebra of the cage takes the others along to the same mud), its
// failures without mud, the shake at rain and the ears at lightning behind the task gate, the grooming
// pairs and the fight, the mother licking her foal, and the mud cell in its own record.
#include "tests/animals/species_fixture.h"

#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/world_object.h"

#include <cstdlib>
#include <vector>

namespace zebra_test {

using species_fixture::SpeciesWorld;

// Terrain 2 is mud (kind 10), terrain 1 the park's own ground of another kind.
constexpr uint8_t mud_terrain = 2;

class Zebra : public SpeciesWorld {
protected:
    Zebra() {
        zebras = world.subspecies("Zebra", UZebra::factory_id);
        adult_model = world.model(zebras, 'F', 'A', {2, 2, 2});
        foal_model = world.model(zebras, 'M', 'B', {1, 1, 1});
        for (int16_t kind : {int16_t{1}, UZebra::kind_mud}) {
            TerrainInfo t;
            t.terrain_class = static_cast<uint16_t>(kind);
            terrain_res.terrains.push_back(t);
        }
        orders({"ORDER_ZEBRA_LICK_OTHER1", "ORDER_ZEBRA_LICK_OTHER2", "ORDER_ZEBRA_PUT_HEAD_ON_OTHER",
                "ORDER_ZEBRA_FIGHT1", "ORDER_ZEBRA_FIGHT2", "ORDER_ZEBRA_LICK_CHILD", "ORDER_ZEBRA_LICKED_BY_MOM",
                "ORDER_ZEBRA_CLEAN_IN_MUD", "ORDER_ZEBRA_SHAKE_OFF_MUD", "ORDER_ZEBRA_SHAKE_BODY_N_HEAD",
                "ORDER_ZEBRA_POINT_EAR"});
        misc.set_seed(2468);
    }
    ~Zebra() override { terrain_res.terrains.clear(); }

    UZebra& zebra(int x, int z, int32_t birth_date = 100, bool adult = true) {
        auto& a = dynamic_cast<UZebra&>(world.add(world.record(adult ? adult_model : foal_model), x, z));
        a.block.birth_date = birth_date;
        a.block.is_adult = adult ? 1 : 0;
        return a;
    }
    void ground(int x, int z, uint8_t terrain, float height = 0.0f) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
        c->height = height;
    }
    // A patch of mud whose corners cover cells x..x+2, z..z+2.
    void mud_patch(int x, int z) {
        for (int i = x; i <= x + 2; ++i)
            for (int k = z; k <= z + 2; ++k) ground(i, k, mud_terrain);
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static const Order& data_order(const Unit& a) { return a.orders[0].order; }
    Cage& cage() { return *world.park.zoo.cages.get(world.cage); }

    uint16_t zebras = 0, adult_model = 0, foal_model = 0;
};

// The leader is the oldest zebra of the cage; another species does not count, nor does a zebra outside
// the cage; on equal days the first met from the cage list's end leads.
TEST_F(Zebra, TheOldestZebraOfTheCageLeadsTheHerd) {
    UZebra& young = zebra(1, 1, 300);
    UZebra& old = zebra(3, 1, 120);
    UZebra& middle = zebra(1, 3, 200);
    UPanda& panda_in_cage = panda(4, 4);
    panda_in_cage.block.birth_date = 1;
    UZebra& outside = zebra(9, 9, 5);
    for (UZebra* z : {&young, &old, &middle}) EXPECT_EQ(z->get_leader(), &old);
    EXPECT_EQ(outside.get_leader(), &outside);

    middle.block.birth_date = 120;
    UZebra* first_met = nullptr;
    for (int64_t k = cage().animals.count; k >= 1 && !first_met; --k) {
        UAnimal* a = cage().animal(k);
        if (a == &old || a == &middle) first_met = static_cast<UZebra*>(a);
    }
    ASSERT_NE(first_met, nullptr);
    EXPECT_EQ(young.get_leader(), first_met);
}

// The herd's mud bath with two and with four zebras: the leader's walk to the mud starts the bath on every
// other zebra of the cage at once (a zebra already bathing keeps its step), and every one finds the same
// mud cell and walks near it.
struct HerdCase {
    const char* name;
    int herd;
};
const HerdCase herd_cases[] = {{"two_zebras", 2}, {"four_zebras", 4}};

class ZebraHerd : public Zebra, public ::testing::WithParamInterface<HerdCase> {};

TEST_P(ZebraHerd, TheLeaderTakesTheHerdToTheSameMud) {
    mud_patch(3, 3);
    const int cells[4][2] = {{1, 1}, {4, 1}, {1, 4}, {4, 4}};
    std::vector<UZebra*> herd;
    for (int k = 0; k < GetParam().herd; ++k) herd.push_back(&zebra(cells[k][0], cells[k][1], 500 - k * 10));
    UZebra& leader = *herd.back();
    ASSERT_EQ(leader.get_leader(), &leader);
    UZebra* busy = herd.size() > 2 ? herd[0] : nullptr;
    if (busy) {
        busy->set_task(zebra_task::clean_in_mud, 0);
        busy->process_task(); // to its walk step
    }
    leader.set_task(zebra_task::clean_in_mud, 4);
    leader.process_task();
    leader.process_task();
    ASSERT_EQ(running(leader), "UNIT_ORDER_MOVE");
    EXPECT_EQ(leader.mud_cell_x, 3);
    EXPECT_EQ(leader.mud_cell_z, 3);
    for (UZebra* z : herd) {
        EXPECT_EQ(z->task.task, zebra_task::clean_in_mud);
        if (z == &leader) continue;
        EXPECT_EQ(z->task.state, z == busy ? 1054u : 1053u) << "the busy one keeps its step";
        if (z != busy) z->process_task();
        z->process_task();
        ASSERT_EQ(running(*z), "UNIT_ORDER_MOVE");
        EXPECT_EQ(z->mud_cell_x, 3);
        EXPECT_EQ(z->mud_cell_z, 3);
        const UnitOrder& move = z->orders[0].unit_order;
        EXPECT_LE(std::abs(move.x - 3) + std::abs(move.z - 3), 10) << move.x << "," << move.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ZebraHerd, ::testing::ValuesIn(herd_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A younger zebra's bath takes nobody along.
TEST_F(Zebra, AYoungerZebraBathesAlone) {
    mud_patch(3, 3);
    UZebra& old = zebra(1, 1, 100);
    UZebra& young = zebra(4, 4, 200);
    young.set_task(zebra_task::clean_in_mud, 0);
    young.process_task();
    young.process_task();
    ASSERT_EQ(running(young), "UNIT_ORDER_MOVE");
    EXPECT_EQ(old.task.task, 0u);
}

// The whole bath: the walk, the bath where every corner under it is mud (with the task's count), the shake
// near by, then the end that forgets the mud cell. A zebra partly off the mud does not bathe.
TEST_F(Zebra, BathesOnlyWhollyOnMudThenShakesOff) {
    mud_patch(3, 3);
    for (bool wholly : {true, false}) {
        UZebra& z = zebra(1, 1, wholly ? 100 : 200); // the second is younger: nobody bathes with it
        z.set_task(zebra_task::clean_in_mud, 6);
        z.process_task();
        z.process_task();
        ASSERT_EQ(running(z), "UNIT_ORDER_MOVE");
        test::AnimalWorld::finish_order(z, 1);
        z.set_cell(wholly ? 3 : 2, wholly ? 3 : 2); // at (2, 2) its near corners are not mud
        z.process_task();
        if (!wholly) {
            EXPECT_EQ(z.order_count, 0);
            EXPECT_EQ(z.task.state, 1057u);
        } else {
            ASSERT_EQ(running(z), "ORDER_ZEBRA_CLEAN_IN_MUD");
            EXPECT_EQ(data_order(z).para1, 6);
            test::AnimalWorld::finish_order(z, 1);
            z.process_task();
            ASSERT_EQ(running(z), "ORDER_ZEBRA_SHAKE_OFF_MUD");
            EXPECT_EQ(data_order(z).para1, 6);
            EXPECT_LE(std::abs(data_order(z).x - 3) + std::abs(data_order(z).z - 3), 20);
            test::AnimalWorld::finish_order(z, 1);
            EXPECT_EQ(z.task.state, 1057u);
        }
        EXPECT_EQ(z.mud_cell_x, 3);
        z.process_task();
        EXPECT_EQ(z.task.task, 0u);
        EXPECT_EQ(z.last_task.task, zebra_task::clean_in_mud);
        EXPECT_EQ(z.mud_cell_x, -1);
        EXPECT_EQ(z.mud_cell_z, -1);
    }
}

// Without mud it can reach the bath ends through its last step: no mud at all, mud only under deep water,
// mud outside the zebra's cage. A zebra in no cage looks 20 cells around itself, reading only the map.
struct NoMudCase {
    const char* name;
    int mud_x, mud_z;
    float height;
    int zebra_x, zebra_z;
    bool found;
};
const NoMudCase no_mud_cases[] = {
    {"no_mud", -1, 0, 0.0f, 1, 1, false},
    {"mud_under_deep_water", 3, 3, -30.0f, 1, 1, false},
    {"mud_at_the_depth_limit", 3, 3, -20.0f, 1, 1, false},
    {"mud_just_above_it", 3, 3, -19.5f, 1, 1, true},
    {"mud_outside_the_cage", 9, 9, 0.0f, 1, 1, false},
    {"outside_every_cage_by_the_map_edge", 0, 11, 0.0f, 14, 10, true},
};

class ZebraNoMud : public Zebra, public ::testing::WithParamInterface<NoMudCase> {};

TEST_P(ZebraNoMud, FindsMudOnlyWhereItCanBathe) {
    const NoMudCase& c = GetParam();
    if (c.mud_x >= 0) ground(c.mud_x, c.mud_z, mud_terrain, c.height);
    UZebra& z = zebra(c.zebra_x, c.zebra_z);
    z.set_task(zebra_task::clean_in_mud, 0);
    z.process_task();
    z.process_task();
    if (c.found) {
        ASSERT_EQ(running(z), "UNIT_ORDER_MOVE");
        EXPECT_EQ(z.mud_cell_x, c.mud_x);
        EXPECT_EQ(z.mud_cell_z, c.mud_z);
        return;
    }
    EXPECT_EQ(z.order_count, 0);
    EXPECT_EQ(z.task.state, 1057u);
    z.process_task();
    EXPECT_EQ(z.task.task, 0u);
    EXPECT_EQ(z.mud_cell_x, -1);
}

INSTANTIATE_TEST_SUITE_P(Table, ZebraNoMud, ::testing::ValuesIn(no_mud_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rain starts the shake, lightning the ears, each with count 0 and handled, when the gate allows; the
// task ends with its order (the ears no longer hold the zebra). Refused by the gate: answered 0, nothing
// started.
struct WeatherCase {
    const char* name;
    uint32_t event;
    uint32_t task;
    const char* order;
};
const WeatherCase weather_cases[] = {
    {"rain", go_event_start_rain, zebra_task::shake_body_n_head, "ORDER_ZEBRA_SHAKE_BODY_N_HEAD"},
    {"lightning", go_event_lightning, zebra_task::point_ear_in_other_dir, "ORDER_ZEBRA_POINT_EAR"},
};

class ZebraWeather : public Zebra, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(ZebraWeather, StartsItsTaskWhenTheGateAllows) {
    const WeatherCase& c = GetParam();
    UZebra& z = zebra(2, 2);
    z.inside_item = 5; // the gate refuses inside an item
    EXPECT_EQ(z.on_event(c.event, nullptr), 0);
    EXPECT_EQ(z.task.task, 0u);
    z.inside_item = 0;
    for (int result : {1, 0}) {
        EXPECT_EQ(z.on_event(c.event, nullptr), 1);
        ASSERT_EQ(z.task.task, c.task);
        z.process_task();
        ASSERT_EQ(running(z), c.order);
        EXPECT_EQ(data_order(z).para1, 0);
        test::AnimalWorld::finish_order(z, result);
        EXPECT_EQ(z.task.task, 0u) << "the task ends with its order";
        EXPECT_EQ(z.last_task.task, c.task);
    }
    EXPECT_NE(z.task.task, c.task);
}

INSTANTIATE_TEST_SUITE_P(Table, ZebraWeather, ::testing::ValuesIn(weather_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The grooming pairs and the fight: the leader meets at its table's place, then the first zebra to act
// gives both orders (here the follower acts). Licking the head: the one that led licks second; both with
// one count from 5 to 10 and the other's id. The fight: the one that acts strikes first.
struct PairCase {
    const char* name;
    uint32_t task;
    int dx_sizes, dz_sizes; // the meeting's offset in the zebra's sizes
    uint8_t facing;
    const char* leader_order;
    const char* follower_order;
    bool counted; // a shared count and the other's id second; else the other's id as the parameter
};
const PairCase pair_cases[] = {
    {"lick_other_head", zebra_task::lick_other_head, 0, -1, 0, "ORDER_ZEBRA_LICK_OTHER2", "ORDER_ZEBRA_LICK_OTHER1",
     true},
    {"put_head_on_back", zebra_task::put_head_on_other_back, 1, 0, 4, "ORDER_ZEBRA_PUT_HEAD_ON_OTHER",
     "ORDER_ZEBRA_PUT_HEAD_ON_OTHER", true},
    {"fight", zebra_task::fight, 1, 0, 4, "ORDER_ZEBRA_FIGHT2", "ORDER_ZEBRA_FIGHT1", false},
};

class ZebraPair : public Zebra, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ZebraPair, MeetAndDisplayTogether) {
    const PairCase& c = GetParam();
    UZebra& a = zebra(1, 1);
    UZebra& b = zebra(4, 4);
    pair(a, b, c.task, c.task);
    a.process_task();
    b.process_task();
    a.process_task();
    ASSERT_EQ(a.task.task, base_task::walk_to_other);
    EXPECT_EQ(a.meeting.offset_x, c.dx_sizes * a.size);
    EXPECT_EQ(a.meeting.offset_z, c.dz_sizes * a.size);
    EXPECT_EQ(a.meeting.facing, c.facing);
    a.end_task(1); // the meeting's answer: 1 to the leader, 2 to the follower
    b.end_task(2);
    b.process_task();
    ASSERT_EQ(running(a), c.leader_order);
    ASSERT_EQ(running(b), c.follower_order);
    if (c.counted) {
        EXPECT_EQ(data_order(a).para1, data_order(b).para1);
        EXPECT_GE(data_order(a).para1, 5);
        EXPECT_LE(data_order(a).para1, 10);
        EXPECT_EQ(data_order(a).para2, b.id);
        EXPECT_EQ(data_order(b).para2, a.id);
    } else {
        EXPECT_EQ(data_order(a).para1, b.id);
        EXPECT_EQ(data_order(b).para1, a.id);
    }
    for (UZebra* z : {&a, &b}) {
        test::AnimalWorld::finish_order(*z, 1);
        z->process_task();
        EXPECT_EQ(z->task.task, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ZebraPair, ::testing::ValuesIn(pair_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed meeting ends the head licking through its last step; a partner gone ends it too.
TEST_F(Zebra, LickingTheHeadEndsWhenTheMeetingFails) {
    UZebra& a = zebra(1, 1);
    UZebra& b = zebra(4, 4);
    pair(a, b, zebra_task::lick_other_head, zebra_task::lick_other_head);
    a.process_task();
    b.process_task();
    a.process_task();
    a.end_task(0);
    EXPECT_EQ(a.task.state, 1040u);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
    b.end_task(0);
    b.process_task();
    EXPECT_EQ(b.task.task, 0u);
}

// Mother and foal: whichever leads, the meeting puts the foal by her side; whichever acts, she licks and
// the foal is licked with the same count and her id.
TEST_F(Zebra, TheMotherLicksHerFoal) {
    for (bool foal_leads : {false, true}) {
        UZebra& mother = zebra(1, foal_leads ? 3 : 1);
        UZebra& foal = zebra(4, foal_leads ? 1 : 4, 900, false);
        ASSERT_EQ(mother.size, 2);
        ASSERT_EQ(foal.size, 1);
        pair(mother, foal, zebra_task::lick_child, zebra_task::lick_child);
        mother.process_task();
        foal.process_task();
        UZebra& leader = foal_leads ? foal : mother;
        leader.process_task();
        ASSERT_EQ(leader.task.task, base_task::walk_to_other);
        EXPECT_EQ(leader.meeting.offset_x, foal_leads ? -1 : 1);
        EXPECT_EQ(leader.meeting.offset_z, foal_leads ? 1 : -1);
        EXPECT_EQ(leader.meeting.facing, 0);
        mother.end_task(1);
        foal.end_task(1);
        leader.process_task();
        ASSERT_EQ(running(mother), "ORDER_ZEBRA_LICK_CHILD");
        ASSERT_EQ(running(foal), "ORDER_ZEBRA_LICKED_BY_MOM");
        EXPECT_EQ(data_order(mother).para1, data_order(foal).para1);
        EXPECT_GE(data_order(foal).para1, 5);
        EXPECT_LE(data_order(foal).para1, 10);
        EXPECT_EQ(static_cast<int16_t>(data_order(mother).para2), -1);
        EXPECT_EQ(data_order(foal).para2, mother.id);
        for (UZebra* z : {&mother, &foal}) z->set_task(0, 0);
    }
}

// The own record is the mud cell, four bytes; it reads back, and a record of another length is refused.
TEST_F(Zebra, TheMudCellIsItsOwnRecord) {
    test::TempGameDir dir;
    UZebra& z = zebra(2, 2);
    EXPECT_EQ(z.mud_cell_x, 0);
    EXPECT_EQ(z.mud_cell_z, 0);
    z.mud_cell_x = 7;
    z.mud_cell_z = -1;
    {
        File file;
        ASSERT_TRUE(file.create("Z.SAV", 0, 1));
        ASSERT_TRUE(z.write(file));
    }
    const std::string bytes = dir.read("Z.SAV");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\x04\x00\x07\x00\xFF\xFF", 6));
    EXPECT_EQ(UAnimal::species_piece_size(UZebra::factory_id), UZebra::record_size);
    File in;
    ASSERT_TRUE(in.open("Z.SAV", 0, 1));
    UZebra back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.mud_cell_x, 7);
    EXPECT_EQ(back.mud_cell_z, -1);

    UPanda& p = panda(4, 4);
    {
        File file;
        ASSERT_TRUE(file.create("P.SAV", 0, 1));
        ASSERT_TRUE(p.write(file));
    }
    File wrong;
    ASSERT_TRUE(wrong.open("P.SAV", 0, 1));
    UZebra other;
    other.mud_cell_x = 3;
    EXPECT_FALSE(other.read(wrong));
    EXPECT_EQ(other.mud_cell_x, 3);
}

} // namespace zebra_test
