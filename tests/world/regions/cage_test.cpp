// Enclosure records: queries, the four updates and the save record.
#include "data/game_play_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives each test a 40 × 40 zoo with one cage of four cells. The cage's fields are filled in by
// hand to agree with the cells marked as its own, so the queries can be checked without building a
// cage through the game.
class CageTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        // Type 1: a facility on the ground; type 2: a ground item that is no facility.
        test::make_catalogue({{6, item_type_ground | item_type_facility}, {6, item_type_ground}},
                             {{6, 1, 1, 1}, {6, 2, 1, 1}});
        ASSERT_TRUE(zoo.init(nullptr, 1, 40, 40));
        zoo.zoo_id = 1;
        cage = zoo.cages.create(1);
        ASSERT_NE(cage, nullptr);
        // The cage: cells 10..11 × 10..11 on flat ground at height 0.
        for (int x = 10; x <= 11; ++x)
            for (int z = 10; z <= 11; ++z) zoo.cell(x, z)->set_cage_id(cage->id);
        // The bounds include both ends: 10..11 on each axis makes 2 × 2 = 4 cells, the number in
        // cell_count.
        cage->x1 = cage->z1 = 10;
        cage->x2 = cage->z2 = 11;
        cage->min_height = cage->max_height = 0.0f;
        cage->cell_count = 4;
    }
    void TearDown() override {
        // The zoo goes first, while the items its lists and blocks refer to still exist. The item
        // array and the two resources are global and would otherwise carry over into the next
        // test.
        zoo.deinit();
        item_array.clear();
        item_res.deinit();
        game_play_res.release();
    }

    // Enters a new item where a search may look for it: the item array, the ground list and each
    // block its footprint touches. Item y runs along the park's z axis. The start is rounded down
    // to a multiple of 8 because stepping from the item's own cell could skip a block: a footprint
    // of 7..8 would go from 7 straight to 15 and miss the block at 8.
    Item* place(int16_t info, int16_t x, int16_t y) {
        Item* it = new Item;
        it->set_up(zoo.zoo_id, info, 0, x, y);
        uint32_t id = item_array.add(it);
        zoo.list(list_ground_items).add(&id);
        for (int bz = it->y & ~7; bz <= it->y2; bz += 8)
            for (int bx = it->x & ~7; bx <= it->x2; bx += 8) zoo.block_at(bx, bz)->add(it);
        return it;
    }

    // Only the origin cell gets the tile's id and only the origin corner gets the height, so a
    // test places a road by its origin alone.
    uint16_t road(int x, int z, float height, uint8_t area = 0) {
        uint16_t id = zoo.road_tiles.create(1, static_cast<int16_t>(x), static_cast<int16_t>(z), 1);
        zoo.road_tiles.tile(id)->area = area;
        zoo.cell(x, z)->set_road_tile_id(id);
        zoo.corner(x, z)->height = height;
        return id;
    }

    // Copies a list of 16-bit ids, whose positions start at 1, into a vector that can be compared
    // whole.
    static std::vector<uint16_t> ids(const DynArray& l) {
        std::vector<uint16_t> v;
        for (int32_t k = 1; k <= l.count; ++k) {
            uint16_t id;
            std::memcpy(&id, l.get(k), 2);
            v.push_back(id);
        }
        return v;
    }

    test::GameDataRoot data;
    Zoo zoo;
    Cage* cage = nullptr;
};

TEST_F(CageTest, HeightRangeAndCellShares) {
    cage->min_height = -1000.0f;
    cage->max_height = 500.0f;
    // The top is held to 448 and the bottom to -960, which gives a range of 1408 instead of 1500.
    EXPECT_FLOAT_EQ(cage->height_range(), 448.0f + 960.0f); // clamped in the query only
    EXPECT_FLOAT_EQ(cage->min_height, -1000.0f);
    cage->cell_count = 8;
    cage->pond_cells = 2;
    cage->tank_water_cells = 4;
    EXPECT_FLOAT_EQ(cage->cell_percentage(1), 25.0f);
    EXPECT_FLOAT_EQ(cage->cell_percentage(2), 50.0f);
    EXPECT_FLOAT_EQ(cage->cell_percentage(0), 50.0f); // any kind but 1 reports tank water
    // A cage without cells must answer 0 instead of dividing by its cell count.
    cage->cell_count = 0;
    EXPECT_FLOAT_EQ(cage->cell_percentage(1), 0.0f);
}

// Every cell counts its four corners, so 4 cells give 16 counts and a corner shared by several
// cells is counted once for each. The middle corner brings 4 to group 7, while the two outer
// corners belong to one cell each. Their terrains have no counter, which leaves 16 - 2 = 14 in
// total.
TEST_F(CageTest, TerrainCountsByGroupOncePerCell) {
    // Terrains 1..3 in groups 1, 7 and 43 (a group no counter holds).
    terrain_res.terrains.resize(3);
    terrain_res.terrains[0].terrain_class = 1;
    terrain_res.terrains[1].terrain_class = 7;
    terrain_res.terrains[2].terrain_class = 43;
    // The low six bits hold the terrain number, counted from 1, so 2 means terrains[1]. The mask
    // keeps the upper two bits as they were.
    zoo.corner(11, 11)->flags =
        static_cast<uint8_t>((zoo.corner(11, 11)->flags & 0xC0) | 2); // shared by all four cells
    zoo.corner(12, 12)->flags = static_cast<uint8_t>((zoo.corner(12, 12)->flags & 0xC0) | 3);
    zoo.corner(10, 10)->flags = static_cast<uint8_t>((zoo.corner(10, 10)->flags & 0xC0) | 60); // no such terrain
    cage->count_terrain(zoo);
    EXPECT_EQ(*cage->terrain_counter(7), 4u);
    EXPECT_EQ(*cage->terrain_counter(1), 16u - 4u - 1u - 1u);
    uint32_t total = 0;
    for (int16_t g = 1; g <= 42; ++g) total += *cage->terrain_counter(g);
    EXPECT_EQ(total, 14u);
    EXPECT_EQ(cage->terrain_counter(0), nullptr);
    EXPECT_EQ(cage->terrain_counter(43), nullptr);
    EXPECT_EQ(cage->terrain_counter(-1), nullptr);
    // The terrain table is global and the fixture does not release it, so the test does.
    terrain_res.deinit();
}

TEST_F(CageTest, AnimalsStandingInTheCageAndHunger) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    auto animal = [&](uint16_t id, int x, int z) { units.add(id, UnitKind::animal).stand(x, z); };
    animal(3, 10, 10);
    animal(4, 20, 20); // elsewhere
    animal(5, 11, 11);
    for (uint16_t id : {3, 4, 5, 9}) zoo.list(list_animals).add(&id); // 9: no such unit
    cage->collect_animals(zoo);
    EXPECT_EQ(ids(cage->animals), (std::vector<uint16_t>{5, 3})); // the zoo's list walked from the last
    // Positions count from 1, so the second animal is id 3; 0 and anything past the end give null.
    EXPECT_EQ(cage->animal(2), test::FakeUnits::animal_of(*units.at(3)));
    EXPECT_EQ(cage->animal(3), nullptr);
    EXPECT_EQ(cage->animal(0), nullptr);

    EXPECT_FALSE(cage->has_hungry_animal());
    // The query looks at the cage's own list, so a hungry animal elsewhere in the zoo does not
    // count.
    units.at(4)->hungry = true; // but not in the cage
    EXPECT_FALSE(cage->has_hungry_animal());
    units.at(3)->hungry = true;
    EXPECT_TRUE(cage->has_hungry_animal());

    cage->remove_animal(4); // not listed
    EXPECT_EQ(ids(cage->animals), (std::vector<uint16_t>{5, 3}));
    uint16_t again = 5;
    // The list is now 5, 3, 5. Taking out the last 5 leaves 5, 3, whereas taking the first would
    // leave 3, 5.
    cage->animals.add(&again);
    cage->remove_animal(5); // the last match only
    EXPECT_EQ(ids(cage->animals), (std::vector<uint16_t>{5, 3}));
}

TEST_F(CageTest, RoadViewsByReachAndHeightBands) {
    // Demo constants: reach 6 cells; seen from 96 above to 64 below, near from 48 above to 32 below.
    const uint16_t west_far = road(0, 8, 0.0f); // origin 10 cells away though its cells come within 7
    // Reach is measured from the tile's origin to the nearest edge of the cage: 10 - 4 = 6 is just
    // within it, and 16 - 11 = 5 is too, but 20 - 11 = 9 is not.
    const uint16_t west = road(4, 8, 0.0f);
    const uint16_t east = road(16, 8, 0.0f);
    const uint16_t east_far = road(20, 8, 0.0f);
    const uint16_t above = road(8, 4, 60.0f);   // seen, not near
    const uint16_t below = road(12, 4, -40.0f); // seen, not near
    // Both lie 16 - 11 = 5 cells away in z, within reach, so height alone rules them out: 100 is
    // over the 96 limit and -70 is under the -64 one.
    const uint16_t too_high = road(8, 16, 100.0f);
    const uint16_t too_low = road(12, 16, -70.0f);
    // Near enough and level with the cage, so only their non-zero area keeps these two out.
    const uint16_t outside = road(8, 12, 0.0f, 1);
    const uint16_t outside2 = road(4, 12, 0.0f, 255);
    cage->recal_road_views(zoo);
    auto has = [](const std::vector<uint16_t>& v, uint16_t id) { return std::find(v.begin(), v.end(), id) != v.end(); };
    std::vector<uint16_t> v = ids(cage->roads_v), l = ids(cage->roads_l);
    EXPECT_TRUE(has(v, west) && has(l, west));
    EXPECT_TRUE(has(v, east) && has(l, east));
    EXPECT_TRUE(has(v, above) && !has(l, above));
    EXPECT_TRUE(has(v, below) && !has(l, below));
    for (uint16_t id : {west_far, east_far, too_high, too_low, outside, outside2})
        EXPECT_FALSE(has(v, id) || has(l, id)) << id;
    EXPECT_EQ(cage->road_v(zoo, 1), zoo.road_tiles.tile(v[0]));
    EXPECT_EQ(cage->road_l(zoo, 9), nullptr);
}

TEST_F(CageTest, NearbyItemsAreFacilitiesWithinReach) {
    // The footprint grows by 6 cells: 17 - 6 = 11 is still a cage cell, while 18 - 6 = 12 is
    // already past it.
    Item* near = place(1, 17, 10); // its grown footprint, scanned every 2 cells, meets cell 11
    Item* far = place(1, 18, 10);  // scanned cells 12, 14, ... miss the cage
    // Right beside the cage, so only the missing facility flag can keep it out.
    Item* no_facility = place(2, 12, 10);
    Item* west = place(1, 4, 11);
    cage->collect_nearby_items(zoo);
    EXPECT_EQ(cage->nearby_items.count, 2);
    // The search gives a position counted from 1, with 0 for an item that is not listed.
    EXPECT_NE(cage->find_nearby_item(*near), 0);
    EXPECT_NE(cage->find_nearby_item(*west), 0);
    EXPECT_EQ(cage->find_nearby_item(*far), 0);
    EXPECT_EQ(cage->find_nearby_item(*no_facility), 0);
    EXPECT_EQ(cage->nearby_item(cage->find_nearby_item(*near)), near);
    cage->remove_nearby_item(*near);
    cage->remove_nearby_item(*far); // absent: nothing
    EXPECT_EQ(cage->nearby_items.count, 1);
    EXPECT_EQ(cage->nearby_item(1), west);
}

// The save record

std::string write_cage(const Cage& c, test::TempGameDir& dir) {
    {
        // The block ends the File before the bytes are read back from disk.
        File f;
        f.create("cage.sav", 1, 1);
        EXPECT_EQ(c.write(f), 1);
    }
    return dir.read("cage.sav");
}

// Gives the fields mostly different values, so that two swapped in the record would show. Counter
// g holds 3 × g, which makes the last one 126.
void fill_cage(Cage& c) {
    c.id = 3;
    c.zoo_id = 2;
    c.feeder_count = 4;
    c.x1 = 5;
    c.z1 = 6;
    c.x2 = 17;
    c.z2 = 18;
    c.min_height = -12.5f;
    c.max_height = 40.0f;
    c.cell_count = 100;
    c.pond_cells = 7;
    c.tank_water_cells = 9;
    c.flags = 1;
    for (int g = 1; g <= 42; ++g) *c.terrain_counter(static_cast<int16_t>(g)) = static_cast<uint32_t>(g * 3);
    for (uint16_t a : {8, 9}) c.animals.add(&a);
    for (uint16_t r : {1, 4, 6}) c.roads_v.add(&r);
    uint16_t r = 4;
    c.roads_l.add(&r);
    uint32_t item = 77;
    c.nearby_items.add(&item);
    // As after a load: every list's current index on its first element.
    for (DynArray* l : {&c.animals, &c.roads_v, &c.roads_l, &c.nearby_items}) l->current = 1;
}

TEST(CageRecord, RoundTripsByteForByte) {
    test::TempGameDir dir;
    Cage a;
    a.init(2);
    fill_cage(a);
    const std::string bytes = write_cage(a, dir);
    // Each piece starts with a 2-byte size. The header has 59 bytes, the counters 42 × 4 = 168 and
    // each of the six list headers 29. Only the four filled lists add their elements, which brings
    // the record to 441 bytes.
    EXPECT_EQ(bytes.size(), 2u + 59 + 2 + 168 + 6 * (2 + 29) + (2 + 4) + (2 + 6) + (2 + 2) + (2 + 4));

    Cage b;
    File f;
    f.open("cage.sav", 1, 1);
    ASSERT_EQ(b.read(f), 1);
    f.close();
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(*b.terrain_counter(42), 126u);
    EXPECT_EQ(b.route_parent, nullptr);
    EXPECT_EQ(write_cage(b, dir), bytes);

    // The route scratch is written as a presence flag and never read back.
    a.route_parent = &b;
    const std::string flagged = write_cage(a, dir);
    EXPECT_EQ(static_cast<uint8_t>(flagged[2 + 51]), 1u);
    File again;
    again.open("cage.sav", 1, 1);
    // Here b already holds a cage, so this also checks that a read replaces earlier contents.
    ASSERT_EQ(b.read(again), 1);
    EXPECT_EQ(b.route_parent, nullptr);
}

// One way to damage a good record. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct CageRefusal {
    const char* name;
    void (*spoil)(std::string& bytes);
};

// Writes the low byte first, as the record does. The caller must keep all four bytes inside the
// string, since nothing is checked here.
void put_u32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

constexpr size_t header_at = 2; // after the piece's size
// Comes to 231 and holds only while the counters are present in the record. A list's 2-byte size
// comes first, then its header with the capacity at 0, the count at 12 and the element size at 16.
constexpr size_t first_list_at = 2 + 59 + 2 + 168;

const CageRefusal cage_refusals[] = {
    {"CounterCountNot42", [](std::string& b) { put_u32(b, header_at + 45, 41); }},
    {"FlaggedCountersMissing", [](std::string& b) { b.resize(2 + 59); }},
    {"ShortHeader", [](std::string& b) { b.resize(30); }},
    {"ListOfAnotherElementSize", [](std::string& b) { put_u32(b, first_list_at + 2 + 16, 4); }},
    {"ListLongerThanTheFile",
     [](std::string& b) {
         // Capacity and count are raised together, so the count still fits the capacity and the
         // refusal has to come from the length of the file.
         put_u32(b, first_list_at + 2, 50000);      // capacity
         put_u32(b, first_list_at + 2 + 12, 50000); // count
     }},
    {"ListsCutShort", [](std::string& b) { b.resize(b.size() - 20); }},
};

class CageRecordRefusal : public ::testing::TestWithParam<CageRefusal> {};

TEST_P(CageRecordRefusal, FailsTheRead) {
    test::TempGameDir dir;
    Cage a;
    a.init(2);
    fill_cage(a);
    std::string bytes = write_cage(a, dir);
    GetParam().spoil(bytes);
    dir.write("bad.sav", bytes);
    Cage b;
    // The record carries zoo id 2, so a header applied before the failure was noticed would show
    // up as a 2 here.
    b.init(1);
    File f;
    f.open("bad.sav", 1, 1);
    EXPECT_EQ(b.read(f), 0);
    EXPECT_EQ(b.zoo_id, 1); // a refused record changes nothing
    EXPECT_EQ(b.animals.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CageRecordRefusal, ::testing::ValuesIn(cage_refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CageListRecord, SlotsFreeListAndIds) {
    test::TempGameDir dir;
    CageList list;
    for (int i = 0; i < 3; ++i) ASSERT_NE(list.create(5), nullptr);
    // Leaves a hole in the middle: the slot count stays 3, and the record has to bring back both
    // the empty slot and its place among the free ones.
    list.remove(2);
    {
        File f;
        f.create("cages.sav", 1, 1);
        ASSERT_EQ(list.write(f), 1);
    }
    const std::string bytes = dir.read("cages.sav");
    CageList back;
    {
        File f;
        f.open("cages.sav", 1, 1);
        ASSERT_EQ(back.read(f), 1);
    }
    EXPECT_EQ(back.slot_count(), 3);
    EXPECT_EQ(back.get(2), nullptr);
    ASSERT_NE(back.get(3), nullptr);
    EXPECT_EQ(back.get(3)->zoo_id, 5);
    EXPECT_EQ(back.create(5)->id, 2); // the freed slot is handed out again
    // Frees the slot again so that the list is back in its saved state and must write the same
    // bytes.
    back.remove(2);
    {
        File f;
        f.create("again.sav", 1, 1);
        back.write(f);
    }
    EXPECT_EQ(dir.read("again.sav"), bytes);

    // A cage whose id is not its slot fails the list.
    std::string wrong = bytes;
    // Slot 1 now holds a cage that calls itself 9. The read must fail and leave the list without
    // slots.
    wrong[9] = 9; // the first cage's id (after the count, the slot's flag and the header's size)
    dir.write("wrong.sav", wrong);
    CageList bad;
    File f;
    f.open("wrong.sav", 1, 1);
    EXPECT_EQ(bad.read(f), 0);
    EXPECT_EQ(bad.slot_count(), 0);
}

// Ids run from 1 to 0x7FFF, that is 32767 cages. The limit is on the id and not on the number of
// calls, so a freed id can be handed out even when the list is full.
TEST(CageListIds, AnIdPastFifteenBitsIsNotCreated) {
    CageList list;
    for (int i = 1; i <= 0x7FFF; ++i) ASSERT_NE(list.create(1), nullptr);
    EXPECT_EQ(list.create(1), nullptr);
    list.remove(100);
    Cage* reused = list.create(1);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->id, 100);
}

} // namespace
