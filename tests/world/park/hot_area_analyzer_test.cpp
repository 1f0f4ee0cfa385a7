// The hot-area grid: passes over the road tiles within their work budget, block scores of facilities and
// animals against the formula, the four top levels, and the save record with its refusals.
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "tests/support/platform/test_env.h"
#include "tests/world/show_units_fixture.h"
#include "world/park/hot_area_analyzer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These tests cover a grid that rates each 4 × 4 block of the park by the facilities and animals
// noticed from its road tile. Analysing a tile fills its block's lists, score and time stamp, and
// ranking gathers the best scores into at most four levels. Processing does both in small steps:
// it moves a cursor through the road tile slots until its budget is spent, and ranks when it wraps
// round. The fixture fixes the clock and the scoring constants, which are globals, and restores
// them afterwards. The helpers feed the lists that the analysis reads, so items that should be
// noticed go through place().
class HotAreas : public test::ShowPark {
protected:
    void SetUp() override {
        ShowPark::SetUp();
        hot_area_constants = HotAreaConstants{true, 2.5f, 1.5f};
        // Any block analysed in a test gets this stamp, so a time of 0 means that the block was
        // not reached.
        app_real_time_ms = 777;
    }
    void TearDown() override {
        hot_area_constants = HotAreaConstants();
        app_real_time_ms = 0;
        ShowPark::TearDown();
    }

    HotAreaAnalyzer& grid() { return *zoo.hot_areas; }
    uint16_t road(int x, int z) {
        return zoo.road_tiles.create(zoo.zoo_id, static_cast<int16_t>(x), static_cast<int16_t>(z), 1);
    }
    Item* place(int16_t info_index, int x, int z) {
        Item* it = zoo.add_item(info_index, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        // The analysis gets its candidates from this list, so the order of placing decides the
        // order of a block's facilities.
        if (it) units.nearby.push_back(it->id);
        return it;
    }
    // Taking the value as a parameter gives it an address to pass to add, so callers can use
    // literals and return values.
    static void add_u16(DynArray& list, uint16_t v) { list.add(&v); }
    void mark_outside(int x1, int z1, int x2, int z2) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) zoo.cell(x, z)->set_flag(cell_outside_area, true);
    }
};

TEST_F(HotAreas, ZooMakesAGridOfFourByFourBlocksAndCellsOffItAreNull) {
    ASSERT_NE(zoo.hot_areas, nullptr);
    EXPECT_EQ(grid().cell_count, 100); // 40 × 40 cells
    EXPECT_EQ(grid().zoo_id, zoo.zoo_id);
    EXPECT_EQ(grid().cell(0, 0), grid().cells);
    // Blocks are stored row by row: 5 / 4 = 1 row of ten plus 7 / 4 = 1 makes index 11.
    EXPECT_EQ(grid().cell(7, 5), grid().cells + 11);
    EXPECT_NE(grid().cell(39, 39), nullptr);
    EXPECT_EQ(grid().cell(40, 0), nullptr);
    EXPECT_EQ(grid().cell(0, 40), nullptr);
    // -1 / 4 is 0 in C++, so a check on the block index alone would take this for the first
    // column.
    EXPECT_EQ(grid().cell(-1, 3), nullptr);
}

TEST_F(HotAreas, WithoutRoadTilesNothingIsAnalysedOrRanked) {
    place(test::ShowPark::stand_info, 8, 8);
    for (int pass = 0; pass < 5; ++pass) zoo.process();
    for (int32_t k = 0; k < grid().cell_count; ++k) {
        EXPECT_EQ(grid().cells[k].time, 0u);
        EXPECT_EQ(grid().cells[k].score, 0.0f);
    }
    EXPECT_EQ(grid().level_count, 0);
}

TEST_F(HotAreas, OutsideAreaBlockIsStampedAndScoresNothing) {
    place(stand_info, 10, 10);
    // The cells are marked before the road tile is made, so that the tile gets area_outside, as
    // asserted below.
    mark_outside(8, 8, 11, 11);
    uint16_t id = road(8, 8);
    ASSERT_EQ(zoo.road_tiles.tile(id)->area, RoadTile::area_outside);
    HotCell& c = *grid().cell(8, 8);
    // A leftover score shows that the analysis resets the block and doesn't just skip it.
    c.score = 50.0f;
    grid().analyse(zoo, *zoo.road_tiles.tile(id));
    EXPECT_EQ(c.time, 777u);
    EXPECT_EQ(c.score, 0.0f);
    EXPECT_EQ(c.facility_count, 0);
    EXPECT_EQ(c.animal_count, 0);
}

TEST_F(HotAreas, FacilitiesAndAnimalsScoreAsTheFormulaSays) {
    const uint16_t tile = road(8, 8);
    place(stand_info, 12, 8);
    Item* bench = place(bench_info, 12, 11);
    // An item that offers nothing to do is left out, so the bench must not appear among the
    // facilities.
    units.no_task_item = bench->id;
    AnimalTheater& show = *place(theater_info, 14, 14)->as_animal_theater();
    show.add_inside(animal(40, 100, 36.0f)); // a performer
    place(centre_info, 20, 8);
    economy.research[{EducationCenter::research_kind, 2}] = 100.0f;
    Item* caged = place(stand_info, 24, 8);
    place(lookout_info, 26, 8);

    Cage& cage = *zoo.cages.create(zoo.zoo_id);
    // A facility standing on a cage's cell is left out too.
    zoo.cell(caged->x, caged->y)->set_cage_id(cage.id);
    add_u16(cage.roads_v, tile);
    add_u16(cage.animals, animal(1, 0, 10.0f, 5.0f, 1));
    // Left out through its assignment to the show, so its 30 must not raise the cage's score above
    // 10 * 4 + 1.5 = 41.5.
    add_u16(cage.animals, animal(2, 100, 30.0f, 5.0f, 2));
    find(2)->assigned_item = show.id; // performs in the show: not seen here
    add_u16(cage.animals, 3);         // no such unit
    Cage& unseen = *zoo.cages.create(zoo.zoo_id);
    // This cage is seen from a different road tile id, so its animal must not count for the tile
    // analysed here.
    add_u16(unseen.roads_v, static_cast<uint16_t>(tile + 1));
    add_u16(unseen.animals, animal(4, 0, 90.0f));

    Tank& glass = *zoo.tanks.create(zoo.zoo_id);
    glass.look = glass_tank_info;
    add_u16(glass.lists[Tank::list_roads_v], tile);
    add_u16(glass.lists[Tank::list_animals], animal(5, 0, 12.5f, 3.0f, 2));
    Tank& floor = *zoo.tanks.create(zoo.zoo_id);
    // Same lists as the glass tank but with a floor piece as its look. It must add nothing, so the
    // animals' count stays at 2.
    floor.look = floor_piece_info;
    add_u16(floor.lists[Tank::list_roads_v], tile);
    add_u16(floor.lists[Tank::list_animals], animal(6, 0, 50.0f));

    // No animal in the park's list yet: the lookout is of no use.
    grid().analyse(zoo, *zoo.road_tiles.tile(tile));
    // Cell (9, 10) falls in the same block as the road tile at (8, 8), because both coordinates
    // divide by 4 to 2.
    HotCell& c = *grid().cell(9, 10);
    const float hli = 2.5f, hla = 1.5f;
    const float stand_score = hli + 3.0f;
    const float show_score = hli + 7.0f + (1 * 10.0f + 36.0f * 0.5f);
    const float centre_score = hli + 5.0f + (1 * 4.0f + 8.0f * 2.0f);
    // Six items were placed. The bench, the caged stand and the lookout drop out, which leaves the
    // stand, the theatre and the centre.
    ASSERT_EQ(c.facility_count, 3);
    // The scratch list from the last to the first.
    EXPECT_EQ(c.facilities[0].kind, 127);
    EXPECT_FLOAT_EQ(c.facilities[0].score, centre_score);
    EXPECT_EQ(c.facilities[1].kind, 92);
    EXPECT_FLOAT_EQ(c.facilities[1].score, show_score);
    EXPECT_EQ(c.facilities[2].kind, 1);
    EXPECT_FLOAT_EQ(c.facilities[2].score, stand_score);
    ASSERT_EQ(c.animal_count, 2);
    EXPECT_EQ(c.animals[0].kind, 1); // the cage (highest id first), then the glass tank
    EXPECT_FLOAT_EQ(c.animals[0].score, 10.0f * 4 + hla);
    EXPECT_EQ(c.animals[1].kind, 2);
    EXPECT_FLOAT_EQ(c.animals[1].score, 12.5f * 4 + hla);
    // In numbers: 5.5 + 37.5 + 27.5 for the facilities and 41.5 + 51.5 for the animals, 163.5 in
    // all.
    EXPECT_FLOAT_EQ(c.score, stand_score + show_score + centre_score + 40.0f + hla + 50.0f + hla);
    EXPECT_EQ(c.time, 777u);

    uint16_t one = 1;
    // One entry in the park's animal list is enough to make the lookout count.
    zoo.list(list_animals).add(&one);
    grid().analyse(zoo, *zoo.road_tiles.tile(tile));
    // Four and not seven: a new analysis replaces the block's lists. The lookout was placed last,
    // so it comes first.
    ASSERT_EQ(c.facility_count, 4);
    EXPECT_EQ(c.facilities[0].kind, 259);
    EXPECT_FLOAT_EQ(c.facilities[0].score, hli + 4.0f);
    EXPECT_EQ(c.facility_capacity, 8);
}

TEST_F(HotAreas, EqualScoresShareALevelAndAFifthHigherScoreEvictsTheLowest) {
    auto score = [&](int x, int z, float s) { grid().cell(x, z)->score = s; };
    score(0, 0, 10.0f);
    score(4, 8, 10.0f);
    score(8, 0, 3.0f);
    score(12, 0, 7.0f);
    score(16, 0, -2.0f);
    grid().rank();
    // Neither the -2 nor the blocks still at 0 get a level, so only 10, 7 and 3 remain.
    ASSERT_EQ(grid().level_count, 3);
    EXPECT_EQ(grid().levels[0].score, 10.0f);
    ASSERT_EQ(grid().levels[0].count, 2);
    EXPECT_EQ(grid().levels[0].positions[0].x, 0);
    EXPECT_EQ(grid().levels[1].score, 7.0f);
    EXPECT_EQ(grid().levels[2].score, 3.0f);
    EXPECT_EQ(grid().levels[0].positions[1].x, 4);
    // Positions are the cell coordinates of a block's first cell, not block indexes.
    EXPECT_EQ(grid().levels[0].positions[1].z, 8);

    score(20, 0, 5.0f);  // a fourth level
    score(24, 0, 1.0f);  // below all four: dropped
    score(28, 0, 12.0f); // a fifth, higher: pushes 3 out
    // Ranking starts afresh. Going along the first row, 10, 3, 7 and 5 fill the four levels, 1
    // finds no room, and 12 evicts 3.
    grid().rank();
    ASSERT_EQ(grid().level_count, 4);
    const float expected[4] = {12.0f, 10.0f, 7.0f, 5.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(grid().levels[i].score, expected[i]) << i;
    EXPECT_EQ(grid().levels[0].count, 1);
    EXPECT_EQ(grid().levels[0].positions[0].x, 28);
    EXPECT_EQ(grid().levels[3].positions[0].x, 20);
    EXPECT_EQ(grid().levels[4].positions, nullptr);
}

TEST_F(HotAreas, APassSpendsItsWorkBudget) {
    struct Row {
        const char* label;
        bool outside;
        int tiles;
        // Slots count from 1. A tile is begun while any budget is left: five full tiles use 30 of
        // 33, so a sixth still runs, and the overrun is not carried into the next pass. Outside
        // tiles reach slot 33. The second pass spends 7 units up to slot 40 and the other 26 from
        // slot 1 on.
        int16_t after_first, after_second; // the slot analysed last
    };
    // Full tiles cost 6 of the 33 units; outside ones 1, and the second pass wraps at the 40th.
    for (const Row& row : {Row{"FullTiles", false, 20, 6, 12}, Row{"OutsideTiles", true, 40, 33, 26}}) {
        zoo.road_tiles.clear();
        grid().cursor = 0;
        // Nothing takes these marks back, so the outside row has to come after the full one.
        if (row.outside) mark_outside(0, 0, 39, 39);
        for (int k = 0; k < row.tiles; ++k) road((k % 10) * 4, (k / 10) * 4);
        grid().process();
        EXPECT_EQ(grid().cursor, row.after_first) << row.label;
        grid().process();
        EXPECT_EQ(grid().cursor, row.after_second) << row.label;
    }
}

TEST_F(HotAreas, EmptySlotsCostOneAndAWrapRanksTheBlocks) {
    road(0, 0);
    const uint16_t gap = road(4, 0);
    road(8, 0);
    zoo.road_tiles.remove(gap);
    place(stand_info, 1, 1);
    // A round costs 6 + 1 + 6 = 13 units, so the budget of 33 lasts for two rounds and part of a
    // third.
    grid().process(); // slots 1..3, a wrap and on: every tile of this small list more than once
    EXPECT_EQ(grid().cell(0, 0)->time, 777u);
    EXPECT_EQ(grid().cell(8, 0)->time, 777u);
    EXPECT_EQ(grid().cell(4, 0)->time, 0u);
    // No test code calls rank() here, so the level can only come from the wrap.
    ASSERT_EQ(grid().level_count, 1);
    EXPECT_FLOAT_EQ(grid().levels[0].score, 2.5f + 3.0f);
    EXPECT_EQ(grid().levels[0].count, 2);
}

TEST_F(HotAreas, ACursorOutsideTheSlotsStartsAgainAtTheFirst) {
    road(0, 0);
    road(4, 0);
    grid().cursor = -500; // as a damaged save could leave it
    grid().process();
    EXPECT_EQ(grid().cell(0, 0)->time, 777u);
    EXPECT_GE(grid().cursor, 1);
    EXPECT_LE(grid().cursor, 2);
}

// The save record.

class HotAreaRecord : public HotAreas {
protected:
    // A grid with lists in two cells and two levels.
    void fill() {
        const uint16_t tile = road(8, 8);
        place(stand_info, 12, 8);
        place(centre_info, 20, 8);
        Cage& cage = *zoo.cages.create(zoo.zoo_id);
        add_u16(cage.roads_v, tile);
        add_u16(cage.animals, animal(1, 0, 10.0f));
        grid().analyse(zoo, *zoo.road_tiles.tile(tile));
        // Two equal scores share the second level, so the record also holds a level with more than
        // one position.
        grid().cell(20, 20)->score = 3.0f;
        grid().cell(24, 20)->score = 3.0f;
        grid().rank();
        // A cursor other than 0 shows whether the record carries it.
        grid().cursor = 1;
        ASSERT_EQ(grid().level_count, 2);
    }
    std::string save(const HotAreaAnalyzer& a, const char* name) {
        File f;
        f.create(name, 1, 1);
        EXPECT_EQ(a.write(f), 1);
        // Closed before reading the bytes back, so that the whole record is in the file.
        f.close();
        return dir.read(name);
    }
    int load(HotAreaAnalyzer& a, const char* name) {
        File f;
        f.open(name, 1, 1);
        return a.read(f, zoo);
    }
    test::TempGameDir dir;
};

TEST_F(HotAreaRecord, RoundTripsByteForByte) {
    fill();
    std::string first = save(grid(), "a.sav");
    HotAreaAnalyzer back;
    ASSERT_EQ(load(back, "a.sav"), 1);
    // Saving the loaded copy again compares every written field at once. The checks below make
    // sure the record wasn't just empty both times.
    EXPECT_EQ(save(back, "b.sav"), first);
    EXPECT_EQ(back.cell_count, 100);
    EXPECT_EQ(back.cursor, 1);
    const HotCell& c = *back.cell(8, 8);
    EXPECT_EQ(c.time, 777u);
    ASSERT_EQ(c.facility_count, 2);
    // The capacity is stored apart from the count, so it comes back as 8 with two entries in use.
    EXPECT_EQ(c.facility_capacity, 8);
    EXPECT_EQ(c.facilities[1].kind, 1);
    ASSERT_EQ(c.animal_count, 1);
    // One animal of 10 gives 10 * 4 + 1.5.
    EXPECT_FLOAT_EQ(c.animals[0].score, 41.5f);
    EXPECT_EQ(back.cell(0, 0)->facilities, nullptr);
    ASSERT_EQ(back.level_count, 2);
    EXPECT_EQ(back.levels[1].score, 3.0f);
    ASSERT_EQ(back.levels[1].count, 2);
    EXPECT_EQ(back.levels[1].capacity, 128);
    EXPECT_EQ(back.levels[1].positions[1].x, 24);
    EXPECT_EQ(back.levels[1].positions[1].z, 20);
    // Pointer words carry only presence.
    ByteReader head(reinterpret_cast<const uint8_t*>(first.data()) + 2, 100);
    head.u16();
    // A plain 1 stands where a pointer would be. A real address would differ between runs and
    // break the byte comparison.
    EXPECT_EQ(head.u32(), 1u);
}

TEST_F(HotAreaRecord, AnalyserWithoutGridWritesOnlyItsHeader) {
    HotAreaAnalyzer empty;
    std::string bytes = save(empty, "a.sav");
    // The 2-byte size and the 100-byte header, with nothing after them.
    EXPECT_EQ(bytes.size(), 102u);
    HotAreaAnalyzer back;
    ASSERT_EQ(load(back, "a.sav"), 1);
    EXPECT_EQ(back.cells, nullptr);
}

// Byte offsets in the file: a 2-byte size before the header, the grid's size after it.
constexpr size_t header_at = 2;
constexpr size_t grid_at = 2 + 100 + 2;
// Block (2, 2) is index 22 at 32 bytes each, so it starts at 104 + 704 = 808.
constexpr size_t cell_88 = grid_at + (2 * 10 + 2) * 32; // the block of cell (8, 8)

// Overwrites four bytes in place, so the file's length and all later offsets stay as they are.
void put_i32(std::string& b, size_t at, int32_t v) { ByteWriter(reinterpret_cast<uint8_t*>(b.data()) + at, 4).i32(v); }

struct RefusalCase {
    const char* label;
    void (*patch)(std::string& bytes);
};

class HotAreaRefusal : public HotAreaRecord, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HotAreaRefusal, FailsTheRecordAndLeavesTheAnalyserEmpty) {
    fill();
    std::string bytes = save(grid(), "a.sav");
    GetParam().patch(bytes);
    dir.write("b.sav", bytes);
    HotAreaAnalyzer back;
    // Given a grid first, so that the empty state checked below must come from the failed read and
    // not from a fresh object.
    back.init(zoo);
    EXPECT_EQ(load(back, "b.sav"), 0);
    EXPECT_EQ(back.cells, nullptr);
    EXPECT_EQ(back.level_count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HotAreaRefusal,
    ::testing::Values(
        RefusalCase{"CellCountOtherThanTheZoosBlocks", [](std::string& b) { put_i32(b, header_at + 6, 99); }},
        RefusalCase{
            "BlocksAcrossOtherThanTheZoos",
            [](std::string& b) { ByteWriter(reinterpret_cast<uint8_t*>(b.data()) + header_at + 10, 2).i16(20); }},
        RefusalCase{"FiveLevels", [](std::string& b) { put_i32(b, header_at + 94, 5); }},
        RefusalCase{"NegativeLevelCount", [](std::string& b) { put_i32(b, header_at + 94, -1); }},
        RefusalCase{"LevelCountAboveItsCapacity", [](std::string& b) { put_i32(b, header_at + 14 + 12, 129); }},
        RefusalCase{"FacilityCountAboveItsCapacity", [](std::string& b) { put_i32(b, cell_88 + 12, 9); }},
        RefusalCase{"AnimalCountAboveItsCapacity", [](std::string& b) { put_i32(b, cell_88 + 24, 9); }},
        RefusalCase{"ListTheFileCannotHold",
                    [](std::string& b) {
                        // Capacity and count are raised together, so the count still fits its
                        // capacity and the refusal has to come from the file being too short.
                        put_i32(b, cell_88 + 16, 60000);
                        put_i32(b, cell_88 + 12, 60000);
                    }},
        RefusalCase{"CapacityPastAnyList", [](std::string& b) { put_i32(b, cell_88 + 28, 0x7FFFFFFF); }},
        RefusalCase{"ListFlaggedWithoutStorage",
                    [](std::string& b) {
                        // Count and capacity agree at 0, but the word that flags the list as
                        // present stays set, and this contradiction must be refused.
                        put_i32(b, cell_88 + 24, 0);
                        put_i32(b, cell_88 + 28, 0);
                    }},
        RefusalCase{"FileEndsInsideTheLevels", [](std::string& b) { b.resize(b.size() - 3); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

} // namespace
