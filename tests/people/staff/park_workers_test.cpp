// The groundskeeper and the tour guide: their records, the groundskeeper's choice between litter and dirty
// road, where it stands to wash a road tile and how long it cleans; the guide drifting to where the visitors
// head; and the hourly training of the three single-skill workers.
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/tour_guide.h"
#include "people/visitors/visitor.h"

#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/people/staff_ledger.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/routes/road_tile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Puts single workers into a small test park, steps their tasks by hand and checks the orders they
// queue, the bytes they save and the skills they gain. A test places a worker, sets its task,
// sometimes jumps to one step of it, and runs it until an order is queued or the task changes. The
// orders are never carried out, so one worker can decide many times over the same ground. Tuning
// values and catalogues are globals shared by the tests: SetUp fills the catalogues, a test sets
// the tuning values it needs, and TearDown empties them.
constexpr int grounds_type = 4, maint_type = 5, guide_type = 9, faci_type = 6, vis_serv_type = 10, educ_type = 11;
constexpr uint16_t plain_class = 2;
// The first two share one item type and differ only in footprint, 1 x 1 against 2 x 2. No item
// uses 0, because the work table takes info 0 as "no piece".
constexpr int16_t litter_info = 1, big_litter_info = 2, broom_info = 3, office_info = 4;
// Some expected texts below spell these ids out, such as "3 0 0 ..." for a walk and "30 0 6 ..."
// for washing a road, so a changed id must be changed there too.
constexpr uint32_t order_move = 3, order_pick_up = 28, order_wash_rubbish = 29, order_wash_road = 30;

class ParkWorkers : public testing::Test {
protected:
    // The fixed seed makes the random draws repeat from run to run. The catalogue has to be filled
    // before a test adds a groundskeeper, since a new one is expected to hold the broom at once.
    void SetUp() override {
        misc.set_seed(11);
        human_res.types.reset(13);
        catalogue.item(litter_info, "LITTER", plain_class, UGroundsKeeper::item_type_litter, 1, 1);
        catalogue.item(big_litter_info, "BIG_LITTER", plain_class, UGroundsKeeper::item_type_litter, 2, 2);
        catalogue.item(broom_info, "BROOM", plain_class, UGroundsKeeper::item_type_broom, 1, 1);
        catalogue.item(office_info, "OFFICE", plain_class, UManager::item_type_office, 2, 2).max_inside_count = 4;
        park.small.zoo.firm_id = 1;
    }
    // Runs before the fixture's members are destroyed, so the park still exists while the globals
    // are emptied. Tests set tuning values without putting them back and rely on this to keep them
    // from the next test. The items go before the catalogue that describes them.
    void TearDown() override {
        clear_unit_constants();
        item_array.clear();
        item_res.deinit();
        human_res.deinit();
    }
    // EXPECT is used because ASSERT works only in a function returning void; a failed placing is
    // recorded and the null pointer is still returned.
    Item* place(int16_t info, int x, int z) {
        Item* it = park.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return it;
    }
    RoadTile& tile(uint16_t id) { return *park.small.zoo.road_tiles.tile(id); }
    // The human type number decides which class the park builds, so grounds_type has to stay the
    // number of this class for the cast to succeed.
    UGroundsKeeper& groundskeeper(int x, int z) {
        return *dynamic_cast<UGroundsKeeper*>(&park.add_person(grounds_type, x, z));
    }
    UTourGuide& guide(int x, int z) { return *dynamic_cast<UTourGuide*>(&park.add_person(guide_type, x, z)); }
    // "<order id> <item> <para1> <para2> @x,z" of the first queued order; "" for none.
    static std::string first_order(const Unit& u) {
        // A first entry of another kind also gives "", as its unit_order is not read. A move to
        // (5, 6) with para2 4 reads "3 0 0 4 @5,6".
        if (u.order_count == 0 || u.orders[0].kind != OrderQueueEntry::built_in_order) return "";
        const UnitOrder& o = u.orders[0].unit_order;
        return std::to_string(o.id) + " " + std::to_string(o.item) + " " + std::to_string(o.para1) + " " +
               std::to_string(o.para2) + " @" + std::to_string(o.x) + "," + std::to_string(o.z);
    }
    // Runs the unit's task until it queues an order, changes task or ends (at most ten steps).
    static void run(Unit& u) {
        // An order already in the queue ends the loop before its first step, so a caller that
        // reuses a unit must call stop_task first. The limit of ten ends a task that neither
        // queues an order nor changes.
        const uint32_t running = u.task.task;
        for (int k = 0; k < 10 && u.task.task == running && u.order_count == 0; ++k) u.process_task();
    }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{320, 4, 1};
    test::StaffEconomy economy;
    // Declared after economy because members are built in order and destroyed in reverse: the
    // installation ends before the object it refers to is gone.
    test::Installed<EconomySide> economy_scope{economy};
};

// ---- records -----------------------------------------------------------------------------------------------

// Writes the unit, reads it into a fresh one of the same type and writes that: the bytes must agree.
void expect_round_trip(test::PeoplePark& park, Unit& unit, int human_type) {
    // Comparing bytes shows a field that is written but not restored; a field that both write and
    // read leave out goes unnoticed. Each File has a block of its own, so it is destroyed before
    // the same file is opened or read again. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    test::TempGameDir dir;
    {
        File f;
        f.create("a.sav", 1, 1);
        ASSERT_EQ(unit.write(f), 1);
    }
    // The copy starts on a different cell from the original, so that a saved position which is not
    // read back would show as a difference.
    Unit& copy = park.add_person(human_type, 20, 20);
    {
        File f;
        f.open("a.sav", 1, 1);
        ASSERT_EQ(copy.read(f), 1);
    }
    {
        File f;
        f.create("b.sav", 1, 1);
        ASSERT_EQ(copy.write(f), 1);
    }
    EXPECT_EQ(dir.read("b.sav"), dir.read("a.sav"));
}

TEST_F(ParkWorkers, TheGroundskeepersAndTheGuidesRecordsHoldTheirFieldsInOrderAndRoundTrip) {
    // The parent classes' records come first, so a worker's own fields start at this offset. A
    // field added to a parent record moves them, and its size constant has to follow.
    const size_t base = UHuman::record_size + UStaff::record_size + UWorker::worker_record_size;
    UGroundsKeeper& g = groundskeeper(1, 1);
    // Each field gets a value of its own, so that two swapped fields show. The fractions used
    // here, such as 42.5 and 12.25, are exact in binary, which lets them be compared with
    // EXPECT_EQ.
    g.cleaning = 42.5f;
    g.last_rubbish_id = 0x0A0B0C0D;
    g.last_road_tile_id = 0x1234;
    g.search_count = -2;
    std::vector<uint8_t> block;
    ByteWriter out(block);
    g.write_record(out);
    ASSERT_EQ(block.size(), base + UGroundsKeeper::grounds_record_size);
    ByteReader r(block.data() + base, UGroundsKeeper::grounds_record_size);
    EXPECT_EQ(r.f32(), 42.5f);
    EXPECT_EQ(r.u32(), 0x0A0B0C0Du);
    EXPECT_EQ(r.u16(), 0x1234);
    // The count is saved as one byte: -2 becomes 256 - 2 = 254, or 0xFE. The four fields read here
    // take 4 + 4 + 2 + 1 = 11 bytes.
    EXPECT_EQ(r.u8(), 0xFE);
    expect_round_trip(park, g, grounds_type);

    UTourGuide& t = guide(2, 1);
    t.communication = 12.25f;
    // A negative block coordinate checks that the sign survives the 16-bit field.
    t.guide_block_x = -4;
    t.guide_block_y = 16;
    t.guide_block_value = 33.5f;
    // Emptied so that base again counts from the first byte of the guide's record.
    block.clear();
    ByteWriter out2(block);
    t.write_record(out2);
    ASSERT_EQ(block.size(), base + UTourGuide::guide_record_size);
    ByteReader r2(block.data() + base, UTourGuide::guide_record_size);
    EXPECT_EQ(r2.f32(), 12.25f);
    EXPECT_EQ(r2.i16(), -4);
    EXPECT_EQ(r2.i16(), 16);
    EXPECT_EQ(r2.f32(), 33.5f);
    expect_round_trip(park, t, guide_type);
}

TEST_F(ParkWorkers, ANewGroundskeeperHoldsItsBroom) {
    UGroundsKeeper& g = groundskeeper(1, 1);
    // No task has run yet, so the broom must come from creating the unit alone. The count is
    // asserted first because the next line reads prop 0.
    ASSERT_EQ(g.prop_count, 1);
    EXPECT_EQ(g.prop_info(0), broom_info);
}

// ---- what the groundskeeper cleans -------------------------------------------------------------------------

struct WorkCase {
    const char* name;
    // Litter: up to two pieces (info, x, z; info 0 none); the dirty road tiles (a at x 0, b at x 4).
    int16_t litter[2][3];
    bool dirty_a, dirty_b;
    // This flag and the next one both use the first piece's id, so a row that sets either must
    // give litter[0] a non-zero info.
    bool colleague_on_first; // another groundskeeper is picking up the first piece
    bool first_tried_thrice; // the first piece was chosen three times without being cleaned
    // 'r' + piece index, 'a' or 'b' for a road tile, '-' nothing to do.
    const char* expected;
};

class Work : public ParkWorkers, public testing::WithParamInterface<WorkCase> {};

// The groundskeeper stands at (6, 12): road tile b is 43520 away (squared world units), a 64000, litter at
// (6, 17) 25600, at (6, 20) 65536, and a 2 x 2 piece at (6, 18) exactly as far as tile b.
TEST_P(Work, TheNearestLitterOrDirtyRoadIsChosen) {
    // The distances run between centres, with 32 units to a cell. Litter at (6, 17) is five cells
    // away: 160 squared is 25600. The groundskeeper's centre is (208, 400) and tile b's is (192,
    // 192), which gives 16 squared + 208 squared = 43520. The 2 x 2 piece has its centre at (224,
    // 608), the same 16 and 208 away on the other side.
    const WorkCase& c = GetParam();
    UGroundsKeeper& g = groundskeeper(6, 12);
    Item* pieces[2] = {};
    for (int k = 0; k < 2; ++k)
        if (c.litter[k][0]) pieces[k] = place(c.litter[k][0], c.litter[k][1], c.litter[k][2]);
    if (c.dirty_a) tile(park.road_a).set_dirty(park.small.zoo, true);
    if (c.dirty_b) tile(park.road_b).set_dirty(park.small.zoo, true);
    if (c.colleague_on_first) {
        UGroundsKeeper& other = groundskeeper(20, 20);
        // The claim on a piece lies in the colleague's task and its parameter, the piece's id. The
        // colleague itself is never stepped here.
        other.set_task(UGroundsKeeper::task_pick_up, static_cast<int32_t>(pieces[0]->id));
    }
    if (c.first_tried_thrice) {
        g.last_rubbish_id = pieces[0]->id;
        // With two choices already counted for this piece, the coming search would be the third.
        // It is expected to take the other piece and leave the count at 0.
        g.search_count = 2;
    }
    g.set_task(UGroundsKeeper::task_main, 0);
    run(g);
    std::string chosen = "-";
    if (g.task.task == UGroundsKeeper::task_pick_up) {
        // A picked id that is not the second piece's counts as the first, and the null check
        // covers rows with one piece. In a washing task the parameter is the road tile's id
        // instead.
        chosen = "r" + std::to_string(pieces[1] && g.task.parameter == static_cast<int32_t>(pieces[1]->id) ? 1 : 0);
    } else if (g.task.task == UGroundsKeeper::task_wash_road) {
        chosen = g.task.parameter == park.road_a ? "a" : "b";
    }
    EXPECT_EQ(chosen, c.expected);
    // The count is 1 even in the row with nothing to clean: a search counts whether or not it
    // finds work.
    EXPECT_EQ(g.search_count, c.first_tried_thrice ? 0 : 1)
        << "the first search counts one; passing a piece over starts the count again";
}

// After the litter come dirty_a, dirty_b, colleague_on_first, first_tried_thrice and the expected
// choice. An empty {} is filled with zeros and so means no piece. Litter at (6, 20), 65536 away,
// loses to tile b at 43520, while litter at (6, 17), 25600 away, beats it.
const WorkCase work_cases[] = {
    {"LitterOnly", {{litter_info, 6, 20}, {}}, false, false, false, false, "r0"},
    {"RoadOnly", {{}, {}}, false, true, false, false, "b"},
    {"NothingToClean", {{}, {}}, false, false, false, false, "-"},
    {"AtEqualDistanceTheLitterWins", {{big_litter_info, 6, 18}, {}}, false, true, false, false, "r0"},
    {"ANearerRoadWins", {{litter_info, 6, 20}, {}}, false, true, false, false, "b"},
    {"NearerLitterWins", {{litter_info, 6, 17}, {}}, false, true, false, false, "r0"},
    {"TheNearerOfTwoRoads", {{}, {}}, true, true, false, false, "b"},
    {"TheNearerOfTwoPieces", {{litter_info, 6, 20}, {litter_info, 6, 17}}, false, false, false, false, "r1"},
    {"AColleaguesPieceIsLeftToIt", {{litter_info, 6, 17}, {litter_info, 6, 20}}, false, false, true, false, "r1"},
    {"APieceTriedThriceIsPassedOverOnce",
     {{litter_info, 6, 17}, {litter_info, 6, 20}},
     false,
     false,
     false,
     true,
     "r1"},
};
// GoogleTest builds the test names from these strings, so each row's name must be unique and made
// of letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, Work, testing::ValuesIn(work_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkWorkers, TheWashStandsTakeTheInnerCellsFirstThenTheBorderFacingIn) {
    // Tile b covers cells 4..7 on both axes; the groundskeeper comes from afar.
    UGroundsKeeper& g = groundskeeper(12, 20);
    tile(park.road_b).set_dirty(park.small.zoo, true);
    // Colleagues on the four inner cells rule out indices 0 to 4: index 0 is a random inner cell
    // and the next four are the inner cells in turn. The search must therefore go on to the
    // border, at index 5.
    for (int x : {5, 6})
        for (int z : {5, 6}) park.add_person(grounds_type, x, z);
    UGroundsKeeper::WashStand stands[UGroundsKeeper::wash_stand_count];
    // The table is taken once and compared with every later choice. Only index 0 is drawn at
    // random, so the entries from 5 on must come out the same each time the task asks for them.
    g.wash_stands(stands);
    for (int k = 5; k < UGroundsKeeper::wash_stand_count; ++k) {
        // Removes the walk queued in the pass before; with an order still waiting, run would not
        // take a step.
        g.stop_task(0);
        g.set_task(UGroundsKeeper::task_wash_road, park.road_b);
        run(g);
        const UGroundsKeeper::WashStand& s = stands[k];
        // dx and dz count from the tile's first cell, (4, 4), and para2 carries the octant to face
        // on arrival. A stand with dx 0 and dz 1 gives a walk to (4, 5).
        EXPECT_EQ(first_order(g), "3 0 0 " + std::to_string(s.octant) + " @" + std::to_string(4 + s.dx) + "," +
                                      std::to_string(4 + s.dz))
            << "position " << k + 1;
        // Fills the stand just chosen, so that the next pass has to move one position further.
        park.add_person(grounds_type, 4 + s.dx, 4 + s.dz);
    }
    // Every cell of the tile taken: a walk near it instead, and no tile to wash afterwards.
    g.stop_task(0);
    g.set_task(UGroundsKeeper::task_wash_road, park.road_b);
    run(g);
    EXPECT_EQ(g.task.parameter, 0);
    ASSERT_EQ(g.order_count, 1);
    EXPECT_EQ(g.orders[0].unit_order.id, order_move);
    // A walk to a stand has an octant in para2; -1 here shows that this walk is not to a stand.
    EXPECT_EQ(g.orders[0].unit_order.para2, -1);
}

TEST_F(ParkWorkers, ThePositionOneDrawStaysInTheInnerCellsForEveryFootprint) {
    UGroundsKeeper& g = groundskeeper(12, 20);
    for (int size : {1, 2, 3}) {
        g.size = static_cast<int16_t>(size);
        std::set<std::pair<int, int>> seen;
        // Sixty draws make it very unlikely to miss one of four equally likely cells: the chance
        // is about 4 x 0.75 to the power 60, roughly one in eight million.
        for (int k = 0; k < 60; ++k) {
            UGroundsKeeper::WashStand stands[UGroundsKeeper::wash_stand_count];
            g.wash_stands(stands);
            seen.insert({stands[0].dx, stands[0].dz});
            EXPECT_GE(stands[0].dx, 1);
            // With size 1, dx may be 1 or 2, and the same on the other axis makes four cells. Size
            // 2 at dx 1 covers 1 and 2, which fills the inner cells and leaves one position. Size
            // 3 also starts at 1 and reaches cell 3, on the border.
            EXPECT_LE(stands[0].dx + size - 1, size == 1 ? 2 : size);
        }
        EXPECT_EQ(seen.size(), size == 1 ? 4u : 1u) << "size " << size;
        if (size > 1) {
            EXPECT_EQ(*seen.begin(), std::make_pair(1, 1));
        }
    }
    g.size = 1;
}

struct WashCase {
    const char* name;
    int x, z, octant;
    bool dirty;
    bool washes;
};

TEST_F(ParkWorkers, TheRoadIsWashedOnlyFromWithinTheTileFacingIntoIt) {
    // These bound the number of washes: 10 at cleaning 0 and 2 at cleaning 100. The groundskeepers
    // below have 50, which gives 10 - 8 x 0.5 = 6, the third number in the expected order.
    uworker_gkwminlc = 2;
    uworker_gkwmaxlc = 10;
    // Tile b covers cells 4 to 7, and octant 0 points towards larger x. From (4, 6) it looks at
    // (5, 6), on the tile; from (7, 5) it looks at (8, 5), off it. Octant 4 looks the opposite
    // way, so the worker at (8, 5) faces the tile but does not stand on it.
    const WashCase cases[] = {
        {"InnerCellFacingIn", 5, 5, 0, true, true},    {"BorderCellFacingIn", 4, 6, 0, true, true},
        {"BorderCellFacingOut", 7, 5, 0, true, false}, {"DiagonalOutOfTheCorner", 7, 7, 1, true, false},
        {"OffTheTile", 8, 5, 4, true, false},          {"ACleanTile", 5, 5, 0, false, false},
    };
    for (const WashCase& c : cases) {
        UGroundsKeeper& g = groundskeeper(c.x, c.z);
        g.cleaning = 50;
        g.heading.set_octant(c.octant);
        tile(park.road_b).set_dirty(park.small.zoo, c.dirty);
        g.set_task(UGroundsKeeper::task_wash_road, park.road_b);
        // Jumps over the search and the walk, so that this single step alone judges place, heading
        // and dirt.
        g.task.state = UGroundsKeeper::step_wash;
        g.process_task();
        if (c.washes) {
            EXPECT_EQ(first_order(g), "30 0 6 " + std::to_string(park.road_b) + " @0,0") << c.name;
        } else {
            EXPECT_NE(g.task.state, UGroundsKeeper::step_wash) << c.name;
            EXPECT_NE(g.order_count > 0 ? g.orders[0].unit_order.id : 0u, order_wash_road) << c.name;
        }
        g.stop_task(0);
        // Moves the finished worker off the tile, because a later case uses the same cell: (5, 5)
        // comes first and last.
        g.set_cell_position(20 - c.x, 20);
    }
}

TEST_F(ParkWorkers, AGroundskeeperInsideTheTileWashesWithoutWalking) {
    UGroundsKeeper& g = groundskeeper(6, 5);
    g.heading.set_octant(4);
    tile(park.road_b).set_dirty(park.small.zoo, true);
    // Parameter 0 names no tile, so the task has to find the one under the worker's feet. Octant 4
    // from (6, 5) looks at (5, 5), still on the tile. As run stops at the first order, a walk made
    // first would show as order 3.
    g.set_task(UGroundsKeeper::task_wash_road, 0);
    run(g);
    ASSERT_EQ(g.order_count, 1);
    EXPECT_EQ(g.orders[0].unit_order.id, order_wash_road);
    EXPECT_EQ(g.last_road_tile_id, park.road_b);
}

struct LitterLoopCase {
    float cleaning;
    // The wash counts at cleaning 100 and at cleaning 0; skills between them are interpolated.
    uint8_t at_best, at_worst;
    // The orders seen over many draws: "pick", "wash <n>", or both.
    std::set<std::string> orders;
};

TEST_F(ParkWorkers, TheLitterIsPickedUpAtOnceOrWashedByTheSkill) {
    // Cleaning 50 between 2 and 9 gives 5.5, which becomes 6 washes. A count of 0 or 1 at full
    // skill means picking up at once. At cleaning 50 a count of 1 leaves it to a draw, so both
    // orders must turn up.
    const LitterLoopCase cases[] = {
        {100, 1, 9, {"pick"}}, {100, 0, 9, {"pick"}},          {100, 3, 9, {"wash 3"}},
        {0, 3, 9, {"wash 9"}}, {50, 1, 1, {"pick", "wash 1"}}, {50, 2, 9, {"wash 6"}},
    };
    Item* piece = place(litter_info, 10, 10);
    UGroundsKeeper& g = groundskeeper(9, 10);
    for (const LitterLoopCase& c : cases) {
        uworker_gkpminlc = c.at_best;
        uworker_gkpmaxlc = c.at_worst;
        g.cleaning = c.cleaning;
        std::set<std::string> seen;
        for (int k = 0; k < 40; ++k) {
            g.set_task(UGroundsKeeper::task_pick_up, static_cast<int32_t>(piece->id));
            // Starts at the cleaning step, without the walk to the piece. The order is dropped
            // before it is carried out, so the same piece serves every draw.
            g.task.state = UGroundsKeeper::step_pick_clean;
            g.process_task();
            ASSERT_EQ(g.order_count, 1);
            const UnitOrder& o = g.orders[0].unit_order;
            EXPECT_EQ(o.item, piece->id);
            seen.insert(o.id == order_pick_up        ? "pick"
                        : o.id == order_wash_rubbish ? "wash " + std::to_string(o.para1)
                                                     : "other");
            g.stop_task(0);
        }
        EXPECT_EQ(seen, c.orders) << "cleaning " << c.cleaning << " counts " << int(c.at_best) << ".."
                                  << int(c.at_worst);
    }
}

// ---- the tour guide ----------------------------------------------------------------------------------------

// Decides until the guide walks (at most 300 decisions); the destination, or (-1, -1) when it never walked.
std::pair<int, int> decide_until_walk(UTourGuide& t) {
    // With one decision in ten a walk, 300 decisions without one have a chance of 0.9 to the power
    // 300, about 2 in 10^14. A walk is known by the task staying the same with a move queued.
    for (int k = 0; k < 300; ++k) {
        t.stop_task(0);
        t.set_task(UTourGuide::task_do_nothing, 0);
        t.process_task();
        if (t.task.task == UTourGuide::task_do_nothing && t.order_count == 1 && t.orders[0].unit_order.id == order_move)
            return {t.orders[0].unit_order.x, t.orders[0].unit_order.z};
    }
    return {-1, -1};
}

struct BlockCase {
    const char* name;
    float remembered, now; // the remembered block's value when chosen and its attraction now
    bool replaced;
};

class GuideBlock : public ParkWorkers, public testing::WithParamInterface<BlockCase> {};

TEST_P(GuideBlock, TheRememberedBlockIsReplacedOnlyWhenItLostItsDraw) {
    const BlockCase& c = GetParam();
    HotAreaAnalyzer* hot = park.small.zoo.hot_areas;
    ASSERT_NE(hot, nullptr);
    // A new guide remembers block (0, 0), so this score is what its remembered block is worth now.
    // The visitor looking at (16, 16) offers the other block, worth 50.
    hot->cell(0, 0)->score = c.now;
    hot->cell(16, 16)->score = 50;
    UVisitor& v = *as_UVisitor(&park.add_person(1, 2, 5));
    v.sight_target.active = 1;
    v.sight_target.x = 16;
    v.sight_target.z = 16;
    UTourGuide& t = guide(1, 5);
    t.guide_block_value = c.remembered;
    const auto to = decide_until_walk(t);
    ASSERT_GE(to.first, 0) << "one decision in ten is a walk";
    const int bx = c.replaced ? 16 : 0;
    EXPECT_EQ(t.guide_block_x, bx);
    EXPECT_EQ(t.guide_block_y, bx);
    // A kept block also keeps its old value: 20 stays 20 although the block now scores 40. Later
    // drops are thus measured from the value at the time of choosing.
    EXPECT_EQ(t.guide_block_value, c.replaced ? 50.0f : c.remembered);
    // The walk ends near the block (within the radius of a centre inside it).
    EXPECT_LE(std::abs(to.first - bx), 13);
    EXPECT_LE(std::abs(to.second - bx), 13);
}

// From 30 to 20 is a drop of exactly ten and the block stays; at 19.5 the drop is 10.5 and it
// goes. A block at 9.5 goes without any drop, because it is below ten.
const BlockCase block_cases[] = {
    {"ANewGuideTakesAVisitorsBlock", 0, 0, true},
    {"ABlockThatRoseIsKept", 20, 40, false},
    {"ADropOfTenIsKept", 30, 20, false},
    {"ADropOfMoreThanTenIsReplaced", 30, 19.5f, true},
    {"ABlockBelowTenIsReplaced", 9.5f, 9.5f, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, GuideBlock, testing::ValuesIn(block_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkWorkers, AGuideInAParkWithoutVisitorsWalksNearItsOldBlock) {
    UTourGuide& t = guide(12, 5);
    const auto to = decide_until_walk(t);
    ASSERT_GE(to.first, 0);
    // The remembered value is 0, low enough to be replaced, but without visitors there is no other
    // block to take, so the guide keeps (0, 0).
    EXPECT_EQ(t.guide_block_x, 0);
    EXPECT_EQ(t.guide_block_y, 0);
    EXPECT_LE(to.first, 13);
    EXPECT_LE(to.second, 13);
}

TEST_F(ParkWorkers, AGuideWalksOneDecisionInTenAndNeverIdlesSpeciallyTwiceInARow) {
    UTourGuide& t = guide(3, 5);
    int walks = 0, specials = 0;
    const int decisions = 1000;
    for (int k = 0; k < decisions; ++k) {
        t.stop_task(0);
        const bool after_special = k % 2 == 1;
        // Written by hand after stop_task, so that the previous decision's outcome does not
        // matter: odd decisions follow a special idle, even ones a plain idle.
        t.last_task.task = after_special ? UHuman::task_idle_special : base_task::idle;
        t.set_task(UTourGuide::task_do_nothing, 0);
        t.process_task();
        if (t.task.task == UTourGuide::task_do_nothing && t.order_count == 1) ++walks;
        if (t.task.task == UHuman::task_idle_special) {
            ++specials;
            EXPECT_FALSE(after_special) << "decision " << k;
        }
    }
    // About 100 walks are expected in 1000 decisions, with a standard deviation near 9.5, so a
    // margin of 40 leaves room for a different series of draws.
    EXPECT_GT(walks, decisions / 10 - 40);
    EXPECT_LT(walks, decisions / 10 + 40);
    // Half the decisions may idle specially, one in three of those that do not walk.
    EXPECT_GT(specials, 100);
    // Of the 500 decisions that may idle specially, nine in ten do not walk and a third of those
    // idle: 500 x 0.9 / 3 = 150, the middle of the two bounds.
    EXPECT_LT(specials, 200);
}

TEST_F(ParkWorkers, AGuideGainsCommunicationFromATalkUpToAHundred) {
    uworker_wsupatcm = 3;
    UTourGuide& t = guide(3, 5);
    t.communication = 96;
    t.gain_from_talk();
    EXPECT_EQ(t.communication, 99.0f);
    t.gain_from_talk();
    // 99 + 3 would be 102; the gain is cut off at 100.
    EXPECT_EQ(t.communication, 100.0f);
}

TEST_F(ParkWorkers, AVisitorsFinishedTalkWithTheGuideTrainsTheGuideOnce) {
    uworker_wsupatcm = 2;
    UTourGuide& t = guide(3, 5);
    t.communication = 40;
    UHuman& v = park.add_person(1, 4, 5);
    v.set_task(UHuman::task_talk, 0);
    // Only the visitor is given a partner. The guide is trained through that link when the
    // visitor's talk ends, without a task of its own.
    v.set_partner(&t);
    v.task.state = UHuman::step_talk;
    v.talk_finished(1);
    EXPECT_EQ(t.communication, 42.0f);
    EXPECT_EQ(v.task.state, UHuman::step_talk_done);
    // A talk broken off (result 0) teaches nothing; nor does a talk between two visitors.
    v.task.state = UHuman::step_talk;
    // The finished talk moved the state on to step_talk_done, so it was set back above; otherwise
    // this call would not test the result value alone.
    v.talk_finished(0);
    EXPECT_EQ(t.communication, 42.0f);
    UHuman& other = park.add_person(1, 5, 5);
    v.set_partner(&other);
    v.task.state = UHuman::step_talk;
    v.talk_finished(1);
    EXPECT_EQ(t.communication, 42.0f);
}

// ---- training ----------------------------------------------------------------------------------------------

struct TrainingCase {
    const char* name;
    int worker, manager; // human types; manager 0 none
    float budget, cash;
    bool group;
    // What one hour should change: the worker's own skill, its diligence, and the training sum in
    // the firm's ledger.
    bool skill_moved, diligence_moved, booked;
};

class WorkerTraining : public ParkWorkers, public testing::WithParamInterface<TrainingCase> {};

TEST_P(WorkerTraining, OneManagerKindTeachesTheSkillAndTheBudgetBuysTrainingWhenPaidInFull) {
    const TrainingCase& c = GetParam();
    ustaff_trainmax = 100;
    ustaff_traincon = 10;
    ustaff_traidcon = 10;
    umanager_traincna = 0.1f;
    // With each factor at 1, no worker type misses a gain because of a zero constant. The test
    // asks only whether a value rose, not by how much.
    uworker_mttrantn = uworker_mttrandl = uworker_gktrancl = uworker_gktrandl = uworker_tgtrancm = uworker_tgtrandl = 1;
    economy.cash = c.cash;
    economy.the_firm.has_group = c.group;
    if (c.manager) {
        place(office_info, 20, 20);
        UManager& m = *as_UManager(&park.add_person(c.manager, 20, 19));
        m.diligence = 50;
    }
    UWorker& w = *as_UWorker(&park.add_person(c.worker, 1, 1));
    w.training_budget = c.budget;
    w.diligence = 10;
    // The worker's class decides which skill get_skill returns, so all three start at 10 and the
    // same check serves every worker type.
    w.set_staff_skill(StaffSkill::technical, 10);
    w.set_staff_skill(StaffSkill::cleaning, 10);
    w.set_staff_skill(StaffSkill::communication, 10);
    w.hourly();
    EXPECT_EQ(w.get_skill() > 10, c.skill_moved);
    EXPECT_EQ(w.diligence > 10, c.diligence_moved);
    EXPECT_EQ(economy.the_firm.ledger.training > 0, c.booked);
    // The group's ledger must show the same sum as the firm's, which also holds at 0 when nothing
    // was booked.
    EXPECT_EQ(economy.the_firm.group_ledger.training, economy.the_firm.ledger.training);
}

// Rows with a manager have a budget of 0 and rows with a budget have no manager, so a gain has one
// possible source. Cash of 0.5 does not cover the hour's cost of a budget of 48, and no part of
// the training is bought. Without a group even 1000 in cash buys nothing.
const TrainingCase worker_training_cases[] = {
    {"AFacilityManagerTeachesTheMaintenanceWorker", maint_type, faci_type, 0, 1000, true, true, false, false},
    {"AFacilityManagerTeachesTheGroundskeeper", grounds_type, faci_type, 0, 1000, true, true, false, false},
    {"AFacilityManagerDoesNotTeachTheGuide", guide_type, faci_type, 0, 1000, true, false, false, false},
    {"AVisitorServiceManagerTeachesTheGuide", guide_type, vis_serv_type, 0, 1000, true, true, false, false},
    {"AVisitorServiceManagerDoesNotTeachTheGroundskeeper", grounds_type, vis_serv_type, 0, 1000, true, false, false,
     false},
    {"AnEducationDirectorTeachesDiligence", maint_type, educ_type, 0, 1000, true, false, true, false},
    {"ABudgetThatCanBePaidTrainsBoth", guide_type, 0, 48, 1000, true, true, true, true},
    {"CashShortOfTheCostTrainsNothing", grounds_type, 0, 48, 0.5f, true, false, false, false},
    {"AFirmWithoutAGroupHasNoMoney", maint_type, 0, 48, 1000, false, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, WorkerTraining, testing::ValuesIn(worker_training_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
