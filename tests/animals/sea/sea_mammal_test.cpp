// The sea mammals of the tanks: the dolphin's order kinds and its height rule, the tricks at the surface of
// their cell plus the list's depth, the swim, the dash, the pair and mother-and-calf plays, the trick cycle
// of a directed move with Shift held, the orca's, narwhal's, manatee's and dugong's differences and the
// record each saves after the animal.
#include "animals/sea/sea_mammal.h"

#include "animals/sea/eel_fish.h"
#include "animals/sea/fish_sharks.h"
#include "animals/sea/manta_ray.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t sea_walk_to_other = 542;

class SeaMammals : public ::testing::Test {
protected:
    SeaMammals() {
        dolphins = named_subspecies("DOLPHIN", UDolphin::factory_id);
        orcas = named_subspecies("ORCA", UOrca::factory_id);
        narwhals = named_subspecies("NARWHAL", UNarwhal::factory_id);
        manatees = named_subspecies("MANATEE", UManatee::factory_id);
        dugongs = named_subspecies("DUGONG", UDugong::factory_id);
        for (auto [name, factory] : {std::pair{"MANTA", UMantaRay::factory_id},
                                     {"BSHARK", UBShark::factory_id},
                                     {"HSHARK", UHShark::factory_id},
                                     {"EEL", UEel::factory_id},
                                     {"OARFISH", UOarfish::factory_id},
                                     {"SUNFISH", UOceanF::factory_id}})
            fish_subspecies[factory] = named_subspecies(name, factory);
    }
    // The subspecies made for a class.
    uint16_t sub_of(int factory) const {
        switch (factory) {
        case UDolphin::factory_id: return dolphins;
        case UOrca::factory_id: return orcas;
        case UNarwhal::factory_id: return narwhals;
        case UManatee::factory_id: return manatees;
        case UDugong::factory_id: return dugongs;
        default: return fish_subspecies.at(factory);
        }
    }
    ~SeaMammals() override {
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
    }
    uint16_t named_subspecies(const char* name, int factory) {
        const uint16_t s = world.subspecies(name, factory);
        std::strncpy(species_res.get_subspecies(s)->name, name, 8);
        return s;
    }
    // A swimmer of the subspecies in the tank (cells 8..13 × 1..6, floor -100, surface 0).
    template <class C>
    C& swimmer(uint16_t sub, int x = 10, int z = 3, char age = 'A', int16_t cells = 1) {
        const uint16_t m = world.model(sub, 'F', age, {cells, cells, cells});
        model_species_res.get(m)->marine = 1;
        return dynamic_cast<C&>(world.add(world.record(m), x, z));
    }
    void list(uint16_t owner, const std::string& text) {
        AnimalTaskList l;
        const std::string bytes = test::crlf(text);
        TaskRes::parse_animal_list(l, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
        l.owner = owner;
        task_res.animal_lists.push_back(std::move(l));
    }
    static void data_order(const char* name) {
        test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    static std::string order_name(const Unit& u) {
        if (u.order_count == 0) return "";
        const auto& o = u.orders[0];
        return o.order.definition ? o.order.definition->name : "UNIT" + std::to_string(o.unit_order.id);
    }
    static bool in_tank(int x, int z) { return x >= 8 && x <= 13 && z >= 1 && z <= 6; }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t dolphins = 0, orcas = 0, narwhals = 0, manatees = 0, dugongs = 0;
    std::map<int, uint16_t> fish_subspecies;
};

// ---- The dolphin's kinds ----

struct DolphinKindRow {
    const char* name;
    const char* subspecies;
    bool adult;
    const char* breach;
};
void PrintTo(const DolphinKindRow& r, std::ostream* out) { *out << r.name; }

class DolphinKind : public SeaMammals, public ::testing::WithParamInterface<DolphinKindRow> {};

TEST_P(DolphinKind, NamesTheTricksOrder) {
    const DolphinKindRow& r = GetParam();
    UDolphin& d = swimmer<UDolphin>(dolphins);
    std::strcpy(species_res.get_subspecies(dolphins)->name, r.subspecies);
    d.block.is_adult = r.adult ? 1 : 0;
    EXPECT_EQ(d.trick_order(*d.sea_task(340)), r.breach);
    EXPECT_EQ(d.trick_order(*d.sea_task(348)),
              std::string(UDolphin::order_prefix(r.subspecies, r.adult)) + "PECTORAL_WAVE");
    // The pair and calf plays keep their one name whatever the kind.
    EXPECT_STREQ(d.sea_task(349)->order, "ORDER_PLAY_FIGHT1");
}

INSTANTIATE_TEST_SUITE_P(Table, DolphinKind,
                         ::testing::Values(DolphinKindRow{"DolphinYoung", "DOLPHIN", false, "ORDER_DOLPHIN_BREACH"},
                                           DolphinKindRow{"DolphinAdult", "DOLPHIN", true, "ORDER_CDOLPHINS_BREACH"},
                                           DolphinKindRow{"AnyCaseYoung", "Dolphin", false, "ORDER_DOLPHIN_BREACH"},
                                           DolphinKindRow{"AnyCaseAdult", "dolphin", true, "ORDER_CDOLPHINS_BREACH"},
                                           DolphinKindRow{"OtherYoung", "SPINNER", false, "ORDER_CDOLPHINS_BREACH"},
                                           DolphinKindRow{"OtherAdult", "SPINNER", true, "ORDER_CDOLPHIN_BREACH"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The task rows ----

// Each class's rows cover its task numbers one after the other with their states back to back (three for a
// swim or trick, one for a dash, four for a pair or a mother or calf), from its first state to its last; every
// trick plays the order named after its task.
struct RowsCase {
    const char* name;
    int factory;
    uint32_t first_task, last_task, first_state, last_state;
    const char* order_prefix; // the trick orders' prefix (the adult dolphin's kind for the dolphin)
};
void PrintTo(const RowsCase& r, std::ostream* out) { *out << r.name; }

class SeaRows : public SeaMammals, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(SeaRows, CoverTheTasksAndStatesInOrder) {
    const RowsCase& r = GetParam();
    std::unique_ptr<Unit> made(unit_makers.species[r.factory]());
    auto* m = dynamic_cast<USeaMammal*>(made.get());
    ASSERT_NE(m, nullptr);
    m->block.subspecies = dolphins; // "DOLPHIN"
    m->block.is_adult = 1;
    const auto rows = m->sea_tasks();
    ASSERT_EQ(rows.size(), r.last_task - r.first_task + 1);
    uint32_t state = r.first_state;
    for (size_t k = 0; k < rows.size(); ++k) {
        const SeaTask& row = rows[k];
        EXPECT_EQ(row.task, r.first_task + k);
        EXPECT_EQ(row.state, state) << row.task;
        state += row.machine == SeaMachine::dash                                             ? 1
                 : row.machine == SeaMachine::swim_about || row.machine == SeaMachine::trick ? 3
                                                                                             : 4;
        if (row.machine != SeaMachine::trick) continue;
        const std::string task_name = task_table.get(row.task)->name; // UNIT_TASK_<SPECIES>_<TRICK>
        const std::string trick = task_name.substr(task_name.find('_', std::strlen("UNIT_TASK_")) + 1);
        EXPECT_EQ(m->trick_order(row), r.order_prefix + trick) << row.task;
    }
    EXPECT_EQ(state - 1, r.last_state);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeaRows,
    ::testing::Values(RowsCase{"Dolphin", UDolphin::factory_id, 335, 352, 1083, 1138, "ORDER_CDOLPHINS_"},
                      RowsCase{"Orca", UOrca::factory_id, 403, 423, 1272, 1337, "ORDER_ORCA_"},
                      RowsCase{"Narwhal", UNarwhal::factory_id, 390, 394, 1239, 1251, "ORDER_NARWHAL_"},
                      RowsCase{"Manatee", UManatee::factory_id, 377, 382, 1204, 1219, "ORDER_MANATEE_"},
                      RowsCase{"Dugong", UDugong::factory_id, 353, 358, 1139, 1154, "ORDER_DUGONG_"},
                      RowsCase{"MantaRay", UMantaRay::factory_id, 383, 389, 1220, 1238, "ORDER_MANTARAY_"},
                      RowsCase{"BShark", UBShark::factory_id, 329, 333, 1064, 1079, "ORDER_BSHARK_"},
                      RowsCase{"HShark", UHShark::factory_id, 369, 376, 1181, 1203, "ORDER_HSHARK_"},
                      RowsCase{"Eel", UEel::factory_id, 359, 364, 1155, 1170, "ORDER_EEL_"},
                      RowsCase{"Oarfish", UOarfish::factory_id, 395, 398, 1252, 1261, "ORDER_OARIFISH_"},
                      RowsCase{"OceanSunfish", UOceanF::factory_id, 399, 402, 1262, 1271, "ORDER_OCEANF_"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Heights ----

// The dolphin stays between the floor of its cell (-100) and the surface (0); over a dry cell it keeps its
// height. The manatee and dugong hold the map's heights only; the orca keeps any height.
TEST_F(SeaMammals, EachClassKeepsItsOwnHeightRule) {
    UDolphin& d = swimmer<UDolphin>(dolphins);
    struct Row {
        float given, kept;
    };
    for (Row r :
         {Row{50.0f, 0.0f}, Row{0.0f, 0.0f}, Row{-40.0f, -40.0f}, Row{-100.0f, -100.0f}, Row{-150.0f, -100.0f}}) {
        d.height = r.given;
        d.update_height();
        EXPECT_FLOAT_EQ(d.height, r.kept) << r.given;
    }
    // Over the dry paddock (cell 2, 2) nothing changes.
    const float x = d.x, z = d.z;
    d.x = 2 * 32 + 16, d.z = 2 * 32 + 16, d.height = 75.0f;
    d.update_height();
    EXPECT_FLOAT_EQ(d.height, 75.0f);
    d.x = x, d.z = z;

    UDugong& g = swimmer<UDugong>(dugongs, 11, 5);
    g.height = 600.0f;
    g.update_height();
    EXPECT_FLOAT_EQ(g.height, 448.0f);
    g.height = -300.0f; // below the floor: a dive may leave it there
    g.update_height();
    EXPECT_FLOAT_EQ(g.height, -300.0f);
    UOrca& o = swimmer<UOrca>(orcas, 12, 2);
    o.height = 120.0f;
    o.update_height();
    EXPECT_FLOAT_EQ(o.height, 120.0f);
}

TEST_F(SeaMammals, TheBodiesAreSizedByTheirClass) {
    struct Row {
        UAnimal* a;
        float l, w, h;
    };
    UOrca orca;
    UManatee manatee;
    UDugong dugong;
    UDolphin dolphin;
    UMantaRay manta;
    UHShark shark;
    for (Row r : {Row{&orca, 224, 64, 64}, Row{&manatee, 96, 32, 48}, Row{&dugong, 0, 0, 0}, Row{&dolphin, 0, 0, 0},
                  Row{&manta, 224, 64, 64}, Row{&shark, 0, 0, 0}}) {
        EXPECT_FLOAT_EQ(r.a->collision_box.half_extents[0], r.l);
        EXPECT_FLOAT_EQ(r.a->collision_box.half_extents[1], r.w);
        EXPECT_FLOAT_EQ(r.a->collision_box.half_extents[2], r.h);
    }
}

// ---- Directed tricks ----

struct CycleRow {
    const char* name;
    int factory;
    std::vector<uint32_t> tasks; // started by successive directed moves with Shift held
};
void PrintTo(const CycleRow& r, std::ostream* out) { *out << r.name; }

class TrickCycle : public SeaMammals, public ::testing::WithParamInterface<CycleRow> {};

TEST_P(TrickCycle, AShiftMoveStartsTheNextTrick) {
    const CycleRow& r = GetParam();
    UAnimal& a = swimmer<UAnimal>(sub_of(r.factory));
    RtsMoveArgs move;
    move.x = 12, move.z = 5, move.modifiers = 1;
    for (size_t k = 0; k < r.tasks.size(); ++k) {
        ASSERT_EQ(a.on_event(go_event_rts_move, &move), 1) << k;
        EXPECT_EQ(a.task.task, r.tasks[k]) << k;
        EXPECT_EQ(a.task.parameter, 12 * 65536 + 5) << k;
    }
}

std::vector<uint32_t> dolphin_cycle() {
    std::vector<uint32_t> t;
    for (uint32_t k = 337; k <= 347; ++k) t.push_back(k);
    t.push_back(337); // wraps; the pectoral wave (348) is never started this way
    return t;
}
std::vector<uint32_t> orca_cycle() {
    std::vector<uint32_t> t;
    for (uint32_t k = 404; k <= 417; ++k) t.push_back(k);
    t.push_back(404);
    return t;
}

INSTANTIATE_TEST_SUITE_P(Table, TrickCycle,
                         ::testing::Values(CycleRow{"Dolphin", UDolphin::factory_id, dolphin_cycle()},
                                           CycleRow{"Orca", UOrca::factory_id, orca_cycle()},
                                           CycleRow{"Narwhal", UNarwhal::factory_id, {392, 393, 392}},
                                           CycleRow{"Dugong", UDugong::factory_id, {355, 356, 355}},
                                           CycleRow{"ManateeMovesInstead", UManatee::factory_id, {546, 546}},
                                           CycleRow{"MantaBreaches", UMantaRay::factory_id, {385, 386, 387, 385}},
                                           CycleRow{"HShark", UHShark::factory_id, {371, 372, 373, 374, 375, 371}},
                                           CycleRow{"BSharkMovesInstead", UBShark::factory_id, {546, 546}},
                                           CycleRow{"Eel", UEel::factory_id, {361, 362, 363, 364, 361}},
                                           CycleRow{"OarfishOneTrick", UOarfish::factory_id, {397, 397}},
                                           CycleRow{"OceanSunfish", UOceanF::factory_id, {401, 402, 401}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The trick machine ----

struct TrickRow {
    const char* name;
    int factory;
    uint32_t task;
    int32_t parameter;
    bool listed;           // the subspecies' list has an entry for the trick (water_delta as below)
    int x, z;              // the order's cell; -1: a searched cell of the tank
    const char* order;     // the order played
    bool in_place = false; // played where the animal is: no cell, no height, no move first
    int16_t delta = -24;   // the entry's water_delta
};
void PrintTo(const TrickRow& r, std::ostream* out) { *out << r.name; }

class SeaTrick : public SeaMammals, public ::testing::WithParamInterface<TrickRow> {};

TEST_P(SeaTrick, GoesToItsCellAtTheSurfacePlusTheListsDepth) {
    const TrickRow& r = GetParam();
    data_order(r.order);
    const uint16_t sub = sub_of(r.factory);
    if (r.listed)
        list(sub, "task_code " + std::string(task_table.get(r.task)->name) + "\npriority 1\nfrequency 1\nwater_delta " +
                      std::to_string(r.delta) + "\n");
    USeaMammal& a = swimmer<USeaMammal>(sub);
    const uint32_t first = a.sea_task(r.task)->state;
    a.set_task(r.task, r.parameter);
    a.process_task(); // first state: on to the act
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(order_name(a), r.order);
    const Order& o = a.orders[0].order;
    if (r.in_place) {
        EXPECT_EQ(o.x, 0);
        EXPECT_EQ(o.z, 0);
        EXPECT_EQ(o.value, order_no_height);
        EXPECT_EQ(o.para3, 0);
    } else {
        if (r.x >= 0) {
            EXPECT_EQ(o.x, r.x);
            EXPECT_EQ(o.z, r.z);
        } else {
            EXPECT_TRUE(in_tank(o.x, o.z)) << o.x << "," << o.z;
        }
        EXPECT_EQ(o.value, r.listed ? r.delta : 0); // the tank's surface is at 0
        EXPECT_EQ(o.para3, 2);                      // a move to a height first
    }
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, first + 2);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeaTrick,
    ::testing::Values(
        TrickRow{"PackedCell", UDolphin::factory_id, 340, 12 * 65536 + 5, true, 12, 5, "ORDER_CDOLPHINS_BREACH"},
        TrickRow{"NoEntryAtTheSurface", UDolphin::factory_id, 340, 12 * 65536 + 5, false, 12, 5,
                 "ORDER_CDOLPHINS_BREACH"},
        TrickRow{"NoParameterSearches", UDolphin::factory_id, 346, 0, true, -1, -1, "ORDER_CDOLPHINS_TAIL_LOB"},
        TrickRow{"OffTheMapSearches", UDolphin::factory_id, 340, 500 * 65536 + 5, true, -1, -1,
                 "ORDER_CDOLPHINS_BREACH"},
        TrickRow{"OrcaBreachPacked", UOrca::factory_id, 407, 12 * 65536 + 5, true, 12, 5, "ORDER_ORCA_BREACH"},
        TrickRow{"OrcaCartWheel", UOrca::factory_id, 408, 9 * 65536 + 2, true, 9, 2, "ORDER_ORCA_CART_WHEEL"},
        TrickRow{"OrcaInvertTailLob", UOrca::factory_id, 413, 0, true, -1, -1, "ORDER_ORCA_INVERT_TAIL_LOB"},
        TrickRow{"OrcaDorsalFinSlapAlwaysSearches", UOrca::factory_id, 419, 2 * 65536 + 2, true, -1, -1,
                 "ORDER_ORCA_DORSAL_FIN_SLAP"},
        TrickRow{"DugongBodySurf", UDugong::factory_id, 357, 11 * 65536 + 4, true, 11, 4, "ORDER_DUGONG_BODY_SURF"},
        TrickRow{"BSharkBreachPacked", UBShark::factory_id, 330, 12 * 65536 + 5, true, 12, 5, "ORDER_BSHARK_BREACH"},
        TrickRow{"BSharkAttackSearches", UBShark::factory_id, 333, 0, true, -1, -1, "ORDER_BSHARK_ATTACK"},
        TrickRow{"HSharkTailSlapNoEntryAtTheSurface", UHShark::factory_id, 375, 9 * 65536 + 2, false, 9, 2,
                 "ORDER_HSHARK_TAIL_SLAP"},
        TrickRow{"HSharkOffTheMapSearches", UHShark::factory_id, 373, 500 * 65536 + 5, true, -1, -1,
                 "ORDER_HSHARK_BREACH"},
        TrickRow{"EelPackedCell", UEel::factory_id, 361, 10 * 65536 + 3, true, 10, 3, "ORDER_EEL_ATT"},
        TrickRow{"EelNoParameterSearches", UEel::factory_id, 364, 0, true, -1, -1, "ORDER_EEL_ROLLING"},
        TrickRow{"OarfishRollingPacked", UOarfish::factory_id, 397, 11 * 65536 + 6, true, 11, 6,
                 "ORDER_OARIFISH_ROLLING"},
        TrickRow{"OarfishSpyHopIgnoresItsCell", UOarfish::factory_id, 398, 12 * 65536 + 5, true, -1, -1,
                 "ORDER_OARIFISH_SPY_HOP"},
        TrickRow{"SunfishInPlace", UOceanF::factory_id, 401, 12 * 65536 + 5, true, 0, 0, "ORDER_OCEANF_ROLLING", true},
        TrickRow{"SunfishLayFlatInPlace", UOceanF::factory_id, 402, 0, false, 0, 0, "ORDER_OCEANF_LAY_FLAT", true},
        TrickRow{"MantaBelowTheSurfaceIgnoresItsCell", UMantaRay::factory_id, 385, 12 * 65536 + 5, true, -1, -1,
                 "ORDER_MANTARAY_BREACH_HEAD"},
        TrickRow{"MantaNoEntryInPlace", UMantaRay::factory_id, 388, 0, false, 0, 0, "ORDER_MANTARAY_ROLL", true},
        TrickRow{"MantaNoDepthInPlace", UMantaRay::factory_id, 389, 0, true, 0, 0, "ORDER_MANTARAY_TURN_AROUND", true,
                 0},
        TrickRow{"MantaAboveTheSurfaceInPlace", UMantaRay::factory_id, 386, 0, true, 0, 0, "ORDER_MANTARAY_BREACH_FLIP",
                 true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// The depth is taken from the water of the cell the trick goes to, not of the one the fish leaves.
TEST_F(SeaMammals, ATrickAtDepthReadsTheWaterOfItsTargetCell) {
    data_order("ORDER_EEL_OMOUTH");
    world.park.water(12, 5, 12, 5, -40.0f);
    list(sub_of(UEel::factory_id), "task_code UNIT_TASK_EEL_OMOUTH\npriority 1\nfrequency 1\nwater_delta -24\n");
    USeaMammal& eel = swimmer<USeaMammal>(sub_of(UEel::factory_id), 9, 2);
    eel.set_task(363, 12 * 65536 + 5);
    eel.process_task();
    eel.process_task();
    ASSERT_EQ(eel.order_count, 1);
    EXPECT_EQ(eel.orders[0].order.value, -64);
}

// An order the tables lack: the dolphin's and the BSHARK's rolls give up and end through their last state;
// the other tricks, and the orca's and the HSHARK's rolls, try again on the next tick.
TEST_F(SeaMammals, ARefusedRollGivesUpWhereOtherTricksTryAgain) {
    struct Row {
        USeaMammal* a;
        uint32_t task;
        bool gives_up;
    };
    UDolphin& d = swimmer<UDolphin>(dolphins);
    UOrca& o = swimmer<UOrca>(orcas, 12, 2);
    UBShark& b = swimmer<UBShark>(sub_of(UBShark::factory_id), 9, 5);
    UHShark& h = swimmer<UHShark>(sub_of(UHShark::factory_id), 12, 4);
    for (Row r : {Row{&d, 344, true}, Row{&d, 340, false}, Row{&o, 421, false}, Row{&b, 332, true}, Row{&b, 329, false},
                  Row{&h, 374, false}}) {
        const uint32_t first = r.a->sea_task(r.task)->state;
        r.a->set_task(r.task, 12 * 65536 + 5);
        r.a->process_task();
        r.a->process_task();
        EXPECT_EQ(r.a->order_count, 0) << r.task;
        EXPECT_EQ(r.a->task.state, r.gives_up ? first + 2 : first + 1) << r.task;
        r.a->set_task(0, 0);
    }
}

// The narwhal's spy hop takes its repeat count from the parameter and always searches its cell; a negative
// count ends the task instead of waiting for ever.
TEST_F(SeaMammals, TheNarwhalsSpyHopRepeatsByItsParameter) {
    data_order("ORDER_NARWHAL_SPY_HOP");
    UNarwhal& n = swimmer<UNarwhal>(narwhals);
    struct Row {
        int32_t parameter;
        int repeat; // -1: no order
    };
    for (Row r : {Row{3, 3}, Row{0, 0}, Row{12 * 65536 + 5, 5}, Row{-1, -1}}) {
        n.set_task(394, r.parameter);
        n.process_task();
        n.process_task();
        if (r.repeat < 0) {
            EXPECT_EQ(n.order_count, 0);
            EXPECT_EQ(n.task.state, 1251u);
            n.process_task();
            EXPECT_EQ(n.task.task, 0u);
            continue;
        }
        ASSERT_EQ(n.order_count, 1) << r.parameter;
        EXPECT_EQ(n.orders[0].order.para1, r.repeat);
        EXPECT_TRUE(in_tank(n.orders[0].order.x, n.orders[0].order.z));
        n.set_task(0, 0);
    }
}

// ---- Dives ----

// The dugong's dive and the manatee's paddle dive: the trick's order starts at the surface plus the list's
// depth; its loop sinks the animal 10 units a tick until it is within 100 units of the floor under it, and the
// fish height clamp leaves it down there.
struct DiveRow {
    const char* name;
    int factory;
    uint32_t task;
    const char* order;
    const char* steps[3];
};
void PrintTo(const DiveRow& r, std::ostream* out) { *out << r.name; }

class SeaDive : public SeaMammals, public ::testing::WithParamInterface<DiveRow> {};

TEST_P(SeaDive, SinksTenUnitsATickToNearTheFloor) {
    const DiveRow& r = GetParam();
    world.park.heights(8, 1, 13, 6, -400.0f); // a deep basin, its surface still at 0
    test::add_clips({{test::anim_a}});
    std::vector<SubOrderDef> steps;
    for (const char* n : r.steps) {
        SubOrderDef st = test::sub_order(test::anim_a, sub_order_program);
        std::strncpy(st.name, n, sizeof st.name - 1);
        steps.push_back(st);
    }
    test::add_order(r.order, {}, [&](OrderDef& d) { d.sub_orders = steps; });
    const uint16_t sub = r.factory == UDugong::factory_id ? dugongs : manatees;
    list(sub,
         "task_code " + std::string(task_table.get(r.task)->name) + "\npriority 1\nfrequency 1\nwater_delta -100\n");
    USeaMammal& a = swimmer<USeaMammal>(sub);
    a.set_task(r.task, 10 * 65536 + 3);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    Order& o = a.orders[0].order;
    EXPECT_STREQ(o.definition->name, r.order);
    EXPECT_EQ(o.value, -100);
    o.start_sub_order(2); // the loop, 300 units above the floor
    a.height = -100.0f;
    int ticks = 0;
    while (a.advance_sub_order(o, *o.current()) == 0 && ticks < 100) {
        ++ticks;
        a.update_height();
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_FLOAT_EQ(a.height, -300.0f);
    a.update_height();
    EXPECT_FLOAT_EQ(a.height, -300.0f); // not lifted back
    // Already within 100 units of the floor: the loop ends at once without moving.
    a.height = -350.0f;
    EXPECT_EQ(a.advance_sub_order(o, *o.current()), 1);
    EXPECT_FLOAT_EQ(a.height, -350.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, SeaDive,
                         ::testing::Values(DiveRow{"Dugong",
                                                   UDugong::factory_id,
                                                   358,
                                                   "ORDER_DUGONG_DIVE",
                                                   {"DUGONG_DIVE_START", "DUGONG_DIVE_LOOP", "DUGONG_DIVE_END"}},
                                           DiveRow{"Manatee",
                                                   UManatee::factory_id,
                                                   382,
                                                   "ORDER_MANATEE_PADDLE_DIVE",
                                                   {"MANATEE_PADDLE_DIVE_START", "MANATEE_PADDLE_DIVE_LOOP",
                                                    "MANATEE_PADDLE_DIVE_END"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Swimming and dashing ----

TEST_F(SeaMammals, TheSwimGoesAnywhereInTheTankAndTheDashRunsFromItsCentre) {
    UDolphin& d = swimmer<UDolphin>(dolphins);
    d.set_task(335, 0);
    EXPECT_EQ(d.task.state, 1083u);
    d.process_task();
    d.process_task();
    ASSERT_EQ(d.order_count, 1);
    EXPECT_EQ(d.orders[0].order.definition, nullptr); // the built-in move
    EXPECT_TRUE(in_tank(d.orders[0].unit_order.x, d.orders[0].unit_order.z));
    test::AnimalWorld::finish_order(d, 1);
    d.process_task();
    EXPECT_EQ(d.task.task, 0u);

    // The dash runs (the running bit for the whole task) and ends with its move's result.
    d.block.animal_flags |= UAnimal::flag_resting_in_water;
    d.set_task(336, 10 * 65536 + 3);
    EXPECT_EQ(d.task.state, 1086u);
    EXPECT_TRUE(d.block.animal_flags & UAnimal::flag_running);
    EXPECT_FALSE(d.block.animal_flags & UAnimal::flag_resting_in_water);
    d.process_task();
    ASSERT_EQ(d.order_count, 1);
    EXPECT_EQ(d.orders[0].unit_order.para3, 2);
    test::AnimalWorld::finish_order(d, 1);
    EXPECT_EQ(d.task.task, 0u);
    EXPECT_FALSE(d.block.animal_flags & UAnimal::flag_running);

    // Without a centre the dash has nowhere to run: it ends at its first step.
    d.set_task(336, 0);
    d.process_task();
    EXPECT_EQ(d.order_count, 0);
    EXPECT_EQ(d.task.task, 0u);
    EXPECT_FALSE(d.block.animal_flags & UAnimal::flag_running);
}

// ---- Pairs, mothers and calves ----

struct PlayRow {
    const char* name;
    int factory;
    uint32_t own_task, partner_task;
    int own_cells, partner_cells;
    int16_t dy; // the meeting's offset across
    const char* own_order;
    const char* partner_order;
    bool counted; // both play the same count of 2..5 loops
};
void PrintTo(const PlayRow& r, std::ostream* out) { *out << r.name; }

class SeaPlay : public SeaMammals, public ::testing::WithParamInterface<PlayRow> {
protected:
    // Runs both tasks with every meeting and order succeeding; the orders each played.
    void play(USeaMammal& a, USeaMammal& b, std::vector<std::string> played[2], int16_t& dy, uint16_t counts[2]) {
        for (int tick = 0; tick < 30 && (a.task.task || b.task.task); ++tick)
            for (int k = 0; k < 2; ++k) {
                USeaMammal& u = k == 0 ? a : b;
                if (u.task.task == sea_walk_to_other) {
                    if (u.meeting.leader) dy = u.meeting.offset_z;
                    u.end_task(u.meeting.leader ? 1 : 2);
                    continue;
                }
                u.process_task();
                if (u.order_count > 0) {
                    played[k].push_back(order_name(u));
                    counts[k] = u.orders[0].order.para1;
                    test::AnimalWorld::finish_order(u, 1);
                }
            }
    }
};

TEST_P(SeaPlay, BothPlayTheirOrdersAfterOneMeeting) {
    const PlayRow& r = GetParam();
    data_order(r.own_order);
    if (std::strcmp(r.own_order, r.partner_order) != 0) data_order(r.partner_order);
    const uint16_t sub = sub_of(r.factory);
    USeaMammal& a = swimmer<USeaMammal>(sub, 8, 1, 'A', static_cast<int16_t>(r.own_cells));
    USeaMammal& b = swimmer<USeaMammal>(sub, 12, 5, r.partner_cells < r.own_cells ? 'B' : 'A',
                                        static_cast<int16_t>(r.partner_cells));
    a.set_task(r.own_task, 0);
    b.set_task(r.partner_task, 0);
    a.set_partner(&b);
    b.set_partner(&a);
    misc.set_seed(4);
    std::vector<std::string> played[2];
    int16_t dy = -1;
    uint16_t counts[2] = {};
    play(a, b, played, dy, counts);
    ASSERT_EQ(played[0].size(), 1u);
    ASSERT_EQ(played[1].size(), 1u);
    EXPECT_EQ(dy, r.dy);
    if (r.counted) {
        // The mother drives: her order and her calf's, each looping the same 2 to 5 times.
        EXPECT_EQ(played[0][0], r.own_order);
        EXPECT_EQ(played[1][0], r.partner_order);
        EXPECT_EQ(counts[0], counts[1]);
        EXPECT_TRUE(counts[0] >= 2 && counts[0] <= 5) << counts[0];
    } else {
        // Whichever acts first plays the first order and gives its partner the second; each names the other.
        const int actor = played[0][0] == r.own_order ? 0 : 1;
        EXPECT_EQ(played[actor][0], r.own_order);
        EXPECT_EQ(played[1 - actor][0], r.partner_order);
        EXPECT_EQ(counts[0], b.id);
        EXPECT_EQ(counts[1], a.id);
    }
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(b.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeaPlay,
    ::testing::Values(
        PlayRow{"DolphinPlay", UDolphin::factory_id, 349, 349, 1, 1, 0, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2",
                false},
        PlayRow{"DolphinFight", UDolphin::factory_id, 350, 350, 1, 1, 0, "ORDER_FIGHT1", "ORDER_FIGHT2", false},
        PlayRow{"DolphinMotherHalfTheSizes", UDolphin::factory_id, 351, 352, 3, 1, 1, "ORDER_DOLPHIN_PLAY_WITH_CHILD",
                "ORDER_DOLPHIN_PLAY_WITH_MOTHER", true},
        PlayRow{"OrcaFight", UOrca::factory_id, 420, 420, 1, 1, 0, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2", false},
        PlayRow{"OrcaMotherAlongside", UOrca::factory_id, 422, 423, 3, 1, 0, "ORDER_ORCA_PLAY_WITH_CHILD",
                "ORDER_ORCA_PLAY_WITH_MOTHER", true},
        PlayRow{"BSharkFight", UBShark::factory_id, 331, 331, 1, 1, 0, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2", false},
        PlayRow{"HSharkFight", UHShark::factory_id, 376, 376, 2, 2, 0, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2",
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// A partner that has gone, paired with another or left the tank ends the waiting one's task through its last
// state, with nothing played.
struct LeaveRow {
    const char* name;
    uint32_t own, partner;
    int how; // 0 paired with another, 1 taken out of the park, 2 out of the tank
};
void PrintTo(const LeaveRow& r, std::ostream* out) { *out << r.name; }

class SeaPartnerLeaves : public SeaMammals, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(SeaPartnerLeaves, EndsTheOthersPlay) {
    const LeaveRow& r = GetParam();
    UDolphin& a = swimmer<UDolphin>(dolphins, 9, 2);
    UDolphin& b = swimmer<UDolphin>(dolphins, 12, 5);
    UDolphin& c = swimmer<UDolphin>(dolphins, 10, 5);
    a.set_task(r.own, 0);
    b.set_task(r.partner, 0);
    a.set_partner(&b);
    b.set_partner(&a);
    a.process_task(); // on to the meeting state
    const uint32_t meet = a.task.state;
    if (r.how == 0) b.set_partner(&c);
    if (r.how == 1) zoo_remove_unit(world.park.zoo, b, false, false);
    if (r.how == 2) b.set_cell(2, 2);
    a.process_task();
    EXPECT_EQ(a.task.state, meet + 2);
    EXPECT_EQ(a.order_count, 0);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SeaPartnerLeaves,
                         ::testing::Values(LeaveRow{"PairPairedElsewhere", 350, 350, 0},
                                           LeaveRow{"PairRemoved", 350, 350, 1},
                                           LeaveRow{"PairOutOfTheTank", 350, 350, 2},
                                           LeaveRow{"MotherCalfRemoved", 351, 352, 1},
                                           LeaveRow{"MotherCalfOutOfTheTank", 351, 352, 2},
                                           LeaveRow{"CalfMotherPairedElsewhere", 352, 351, 0},
                                           LeaveRow{"CalfMotherOutOfTheTank", 352, 351, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saving ----

// Every sea mammal saves its three words after the animal as one 12-byte record and reads them back.
TEST_F(SeaMammals, EachSavesItsTwelveByteRecord) {
    test::TempGameDir dir;
    const std::string golden("\x0C\x00"
                             "\x01\x00\x00\x00"
                             "\x05\x04\x03\x02"
                             "\xFF\xFF\xFF\xFF",
                             14);
    struct Row {
        int factory;
        uint16_t sub;
    };
    for (Row r :
         {Row{UDolphin::factory_id, dolphins}, Row{UOrca::factory_id, orcas}, Row{UNarwhal::factory_id, narwhals},
          Row{UManatee::factory_id, manatees}, Row{UDugong::factory_id, dugongs},
          Row{UMantaRay::factory_id, sub_of(UMantaRay::factory_id)},
          Row{UBShark::factory_id, sub_of(UBShark::factory_id)}, Row{UHShark::factory_id, sub_of(UHShark::factory_id)},
          Row{UEel::factory_id, sub_of(UEel::factory_id)}, Row{UOarfish::factory_id, sub_of(UOarfish::factory_id)},
          Row{UOceanF::factory_id, sub_of(UOceanF::factory_id)}}) {
        USeaMammal& a = swimmer<USeaMammal>(r.sub);
        EXPECT_EQ(a.words, (std::array<uint32_t, 3>{})) << r.factory;
        a.words = {1, 0x02030405u, 0xFFFFFFFFu};
        {
            File file;
            ASSERT_TRUE(file.create("S.SAV", 0, 1));
            ASSERT_TRUE(a.write(file));
        }
        const std::string all = dir.read("S.SAV");
        ASSERT_GE(all.size(), golden.size());
        EXPECT_EQ(all.substr(all.size() - golden.size()), golden) << r.factory;
        EXPECT_EQ(UAnimal::species_piece_size(r.factory), USeaSpecies::record_size);
        File in;
        ASSERT_TRUE(in.open("S.SAV", 0, 1));
        std::unique_ptr<Unit> back(unit_makers.species[r.factory]());
        auto* read_back = dynamic_cast<USeaMammal*>(back.get());
        ASSERT_NE(read_back, nullptr) << r.factory;
        ASSERT_TRUE(read_back->read(in));
        EXPECT_EQ(read_back->words, a.words);
        EXPECT_EQ(read_back->block.first_trick_task, a.block.first_trick_task);
    }
}

} // namespace
