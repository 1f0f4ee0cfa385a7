/*
 * Saves parks into a zoo list file, reads the bytes back and compares single fields, or the bytes
 * of a second save, with the first. A test builds parks with park(), turns them into a string with
 * save(), may edit that string at known offsets, and passes it to load(), which empties the global
 * zoo list first. References to parks made before a load are dead after it, so results are looked
 * up again by slot, counted from 1. The offset sums rest on pieces made of a 2-byte length and its
 * data. A table of corruptions checks that a damaged record is refused whole.
 */
#include "data/park/environment_sys_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "render3d/scene/scene.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "world/nature/environment_system.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Offsets in a file holding the zoo list record: the slot count piece (4 bytes), the slot's empty flag
// (3 bytes), then the fixed part's own 2-byte length.
constexpr size_t image_at = 4 + 3 + 2;

// Overwrites two bytes in place, low byte first: 232 goes in as E8 00. The string does not grow,
// so at + 2 must lie within it.
void put_u16(std::string& b, size_t at, uint16_t v) { ByteWriter(reinterpret_cast<uint8_t*>(b.data()) + at, 2).u16(v); }
void put_u32(std::string& b, size_t at, uint32_t v) { ByteWriter(reinterpret_cast<uint8_t*>(b.data()) + at, 4).u32(v); }

// Parks of 8 × 8 to 16 × 16 cells written as record 9 of a save and read back into an empty zoo list, with
// three terrains and three road types in the running catalogues.
class ZooRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Three entries make 3 the highest number that counts as known, which the repair test
        // relies on: there 3 is kept, while 63 and 1023 become 1.
        terrain_res.terrains.resize(3);
        road_res.types.resize(3);
    }
    void TearDown() override {
        // The parks go first, while the catalogues that their corners and road tiles refer to by
        // number are still filled.
        zoo_list.clear();
        terrain_res.deinit();
        road_res.deinit();
    }

    // The reference holds until the zoo list is cleared, which load() does before reading.
    Zoo& park(int width, int depth) { return *zoo_list.add("HARBOUR", 1, width, depth); }
    // The checks are EXPECT and not ASSERT because a fatal assertion can only stand in a function
    // returning void. The file is closed before it is read back, so that the string holds the
    // whole record.
    std::string save(const char* name) {
        File f;
        EXPECT_TRUE(f.create(name, 1, 1));
        EXPECT_EQ(zoo_list.write(f), 1);
        f.close();
        return dir.read(name);
    }
    // Reads the bytes into the emptied zoo list as a load does.
    bool load(const std::string& bytes, bool older = false) {
        // Emptying the list before the read gives the refusal tests their meaning: a count of 0
        // after a failed load shows that the reader left no half-read park behind.
        zoo_list.clear();
        dir.write("IN.BIN", bytes);
        File f;
        return f.open("IN.BIN", 1, 1) && zoo_list.read(f, older) == 1;
    }

    test::TempGameDir dir;
};

TEST_F(ZooRecords, AParkSavesLoadsAndSavesAgainToTheSameBytes) {
    Zoo& a = park(12, 10);
    a.firm_id = 3;
    std::strcpy(a.name, "Harbour Park");
    a.corner(4, 5)->height = -32.0f;
    // The terrain number shares the flags with bits such as editable. The 2 put in here is what
    // terrain_id() gives after the load.
    a.corner(4, 5)->flags = 2 | ZooCorner::editable;
    a.cell(3, 3)->set_water_level(900);
    a.entry_rect[2] = 6;
    a.visitor_target = 40;
    a.three_values[1] = 7;
    a.donation_total = 1234;
    a.departed_visitors = 17;
    a.total_visit_hours = 85;
    a.average_visit_hours = 5;
    a.buffer_a[5] = 0x5A;
    a.count_a = 2;
    ASSERT_NE(a.set_road(4, 4, 2), 0);
    ASSERT_NE(a.set_road(8, 4, 3), 0);
    Cage& cage = *a.cages.create(a.zoo_id);
    cage.x2 = 3;
    Zoo& b = park(8, 8);
    b.open_flag = 0;
    const uint32_t id = 77;
    a.list(list_other_items).add(&id);

    const std::string first = save("A.BIN");
    ASSERT_TRUE(load(first));
    ASSERT_EQ(zoo_list.count(), 2);
    const Zoo& back = *zoo_list.zoo(1);
    EXPECT_EQ(back.zoo_id, 1);
    EXPECT_EQ(back.width, 12);
    EXPECT_EQ(back.depth, 10);
    EXPECT_EQ(back.firm_id, 3);
    EXPECT_STREQ(back.name, "Harbour Park");
    EXPECT_FLOAT_EQ(back.corner(4, 5)->height, -32.0f);
    EXPECT_EQ(back.corner(4, 5)->terrain_id(), 2);
    EXPECT_EQ(back.cell(3, 3)->water_level(), 900);
    EXPECT_EQ(back.entry_rect[2], 6);
    EXPECT_EQ(back.visitor_target, 40);
    EXPECT_EQ(back.donation_total, 1234);
    EXPECT_EQ(back.departed_visitors, 17);
    EXPECT_EQ(back.total_visit_hours, 85);
    EXPECT_EQ(back.average_visit_hours, 5);
    ASSERT_NE(back.buffer_a, nullptr);
    EXPECT_EQ(back.buffer_a[5], 0x5A);
    EXPECT_EQ(back.count_a, 2u);
    // Cell (9, 5) lies inside the tile placed at (8, 4), so the id in the cell has to lead to the
    // type 3 tile and not to the type 2 one at (4, 4).
    ASSERT_NE(back.road_tiles.tile(back.cell(9, 5)->road_tile_id()), nullptr);
    EXPECT_EQ(back.road_tiles.tile(back.cell(9, 5)->road_tile_id())->road_type(), 3);
    EXPECT_NE(back.road_tiles.tile(1)->node, 0) << "the tiles are in the rebuilt road network";
    ASSERT_NE(back.cages.get(1), nullptr);
    EXPECT_EQ(back.cages.get(1)->x2, 3);
    EXPECT_EQ(back.list(list_other_items).id_at(1), 77u);
    EXPECT_EQ(zoo_list.zoo(2)->open_flag, 0);
    // The second save also covers what has no check of its own, such as three_values and the
    // second park's size: a value that is written but lost in reading would change these bytes.
    EXPECT_EQ(save("B.BIN"), first);
}

TEST_F(ZooRecords, AParkWithoutItsOptionalPartsWritesAndReadsNone) {
    Zoo& a = park(8, 8);
    // The hot areas go by delete and the two buffers by engine_free. The pointers are then set to
    // null, so that neither the save nor the park's own cleanup touches the freed memory.
    delete a.hot_areas;
    a.hot_areas = nullptr;
    engine_free(a.buffer_a);
    engine_free(a.buffer_b);
    a.buffer_a = a.buffer_b = nullptr;
    const std::string bare = save("BARE.BIN");
    ByteReader image(reinterpret_cast<const uint8_t*>(bare.data()) + image_at, 248);
    // These values in the fixed part say whether an optional part follows. One left nonzero would
    // make the reader expect data that the file does not hold.
    for (size_t at : {122u, 174u, 182u, 200u, 216u}) {
        image.seek(at);
        EXPECT_EQ(image.u32(), 0u) << "presence at " << at;
    }
    // Every piece has its 2-byte length: the fixed part, 64 cells, 81 corners, the block's two lists, the
    // empty cage, tank and road-tile lists (a count and the free list each), 22 id lists, 3 and 4 values.
    const size_t record = (2 + 248) + (2 + 64 * 14) + (2 + 81 * 5) + 2 * (2 + 29) + 3 * (4 + 4) + 22 * (2 + 29) +
                          3 * (2 + 2) + 4 * (2 + 4);
    // The record comes to 250 + 898 + 407 + 62 + 24 + 682 + 12 + 24 = 2359 bytes. With the 4-byte
    // count, the 3-byte flag and the list's closing 4 bytes the file has 2370.
    EXPECT_EQ(bare.size(), 4 + 3 + record + 4);
    ASSERT_TRUE(load(bare));
    const Zoo& back = *zoo_list.zoo(1);
    EXPECT_EQ(back.hot_areas, nullptr);
    EXPECT_EQ(back.buffer_a, nullptr);
    EXPECT_EQ(back.buffer_b, nullptr);
    EXPECT_EQ(back.car_system, nullptr);
    EXPECT_EQ(save("AGAIN.BIN"), bare);
}

TEST_F(ZooRecords, TheUnsavedListsAreEmptyAfterLoading) {
    Zoo& a = park(8, 8);
    const uint16_t unit = 5;
    // The same number goes into three lists. The visitor list is the control: it has to keep its
    // 5, which shows that the other two are emptied by rule and not because lists are lost in
    // general.
    a.list(list_water_surfaces).add(&unit);
    a.list(list_flocks).add(&unit);
    a.list(list_visitors).add(&unit);
    ASSERT_TRUE(load(save("A.BIN")));
    const Zoo& back = *zoo_list.zoo(1);
    EXPECT_EQ(back.list(list_water_surfaces).count, 0);
    EXPECT_EQ(back.list(list_flocks).count, 0);
    EXPECT_EQ(back.list(list_visitors).id_at(1), 5u);
}

TEST_F(ZooRecords, TerrainsAndRoadTypesTheGameLacksAreRepaired) {
    Zoo& a = park(8, 8);
    // Terrain 63 is past the three in the catalogue. Loading replaces the number by 1 and must
    // leave the editable and locked bits beside it as they were. The corner next to it has 3, the
    // last known number, and stays unchanged.
    a.corner(2, 2)->flags = 63 | ZooCorner::editable | ZooCorner::locked;
    a.corner(3, 2)->flags = 3;
    const uint16_t tile = a.set_road(0, 0, 2);
    ASSERT_NE(tile, 0);
    // 1023 is likewise no known road type and becomes 1, with the dirty bit kept. The cast is
    // needed because the or-ed value is an int and the field has 16 bits.
    a.road_tiles.tile(tile)->type = static_cast<uint16_t>(1023 | RoadTile::dirty);
    ASSERT_TRUE(load(save("A.BIN")));
    const Zoo& back = *zoo_list.zoo(1);
    EXPECT_EQ(back.corner(2, 2)->flags, 1 | ZooCorner::editable | ZooCorner::locked);
    EXPECT_EQ(back.corner(3, 2)->flags, 3);
    EXPECT_EQ(back.road_tiles.tile(tile)->type, 1 | RoadTile::dirty);
}

TEST_F(ZooRecords, AnOlderParkTakesItsVisitFiguresFromTheThreeValuesAndNoDonations) {
    Zoo& a = park(8, 8);
    a.three_values[0] = 12;
    // Stored in 16 bits, -4 is 65532. The older load takes it as a signed number and turns it into
    // 0 total hours, while three_values[1] itself keeps the raw 65532.
    a.three_values[1] = static_cast<uint16_t>(-4);
    a.three_values[2] = 300;
    a.donation_total = 55;
    // 70000 and the donations of 55 must not show up after the load. The departed visitors have to
    // come from three_values[0], which is 12.
    a.departed_visitors = 70000;
    std::string bytes = save("A.BIN");
    // The older layout: the fixed part 16 bytes shorter and no four values at the end.
    put_u16(bytes, image_at - 2, 232);
    // The length written above has to match this cut, 248 - 16 = 232, or the reader would take the
    // next piece from the wrong place.
    bytes.erase(image_at + 232, 16);
    // Counted from the end, because the cut before it has moved what follows the fixed part. The
    // four values with their lengths take 24 bytes and stand before the last 4, so the erased
    // range starts 28 bytes from the end.
    bytes.erase(bytes.size() - 4 - 4 * 6, 4 * 6);
    ASSERT_TRUE(load(bytes, true));
    const Zoo& back = *zoo_list.zoo(1);
    EXPECT_EQ(back.donation_total, 0);
    EXPECT_EQ(back.departed_visitors, 12);
    EXPECT_EQ(back.total_visit_hours, 0);
    EXPECT_EQ(back.average_visit_hours, 300);
    EXPECT_EQ(back.three_values[1], static_cast<uint16_t>(-4));
}

TEST_F(ZooRecords, ACountPastTheSignedRangeReadsAsAPositiveCount) {
    park(8, 8).departed_visitors = 3;
    std::string bytes = save("A.BIN");
    // The four closing 6-byte pieces come before the list's last 4 bytes; the second is the departed visitors.
    put_u32(bytes, bytes.size() - 4 - 3 * 6 + 2, 0xFFFFFFF0u);
    ASSERT_TRUE(load(bytes));
    // As a signed 32-bit number 0xFFFFFFF0 would be -16. The test asks for a positive figure
    // without fixing which one.
    EXPECT_GT(zoo_list.zoo(1)->departed_visitors, 0);
}

// A drawing side that gives every park its weather when its scene is made, as the park view does.
class WeatherScenes : public ParkDrawingSide {
public:
    void create_scene(Zoo& zoo) override { zoo.create_environment(&park, &sky, EnvironmentSystem::default_weather); }
    void release_scene(Zoo& zoo) override { zoo.release_environment(); }

    // The environments are given pointers to these two scenes, and the parks share them, so this
    // object has to outlive the parks.
    Scene park, sky;
};

class ZooRecordsWithWeather : public ZooRecords {
protected:
    void SetUp() override {
        ZooRecords::SetUp();
        // The stages are loaded before the weather, whose changes refer to them by name. There are
        // two, so that set_stage(1) in the test has a second stage to pick.
        environment_sys_res.load_light_stages({{"DAY", test::crlf("LightSetting\nType AMBIENT\nRed 90\n~\n")},
                                               {"DUSK", test::crlf("LightSetting\nType AMBIENT\nRed 40\n~\n")}});
        environment_sys_res.load_weathers({{EnvironmentSystem::default_weather,
                                            test::crlf("LightStageChange\nStageName DAY\nStartTime 0\n~\n"
                                                       "LightStageChange\nStageName DUSK\nStartTime 1200\n~\n")}});
    }
    void TearDown() override {
        // The base clears the parks first, so that their environments are released while the
        // weather catalogue is still loaded.
        ZooRecords::TearDown();
        environment_sys_res.deinit();
    }

    // Declared before the member that installs it: it is built earlier and destroyed later. Both
    // last until after TearDown, so the parks are also cleared with this drawing side in place.
    WeatherScenes scenes;
    test::Installed<ParkDrawingSide> drawing{scenes};
};

// The weather is read into the one the park's new scene makes: its stage and both falls come back, and the
// park saves again to the same bytes.
TEST_F(ZooRecordsWithWeather, AParksWeatherComesBackWithItsScene) {
    Zoo& a = park(10, 10);
    ASSERT_NE(a.environment, nullptr);
    a.environment->set_stage(1);
    a.environment->slots[0].start = 540.0f;
    a.environment->slots[0].duration = 450.0f;
    a.environment->slots[1].start = 60.0f;
    const std::string first = save("A.BIN");

    ASSERT_TRUE(load(first));
    const Zoo& back = *zoo_list.zoo(1);
    ASSERT_NE(back.environment, nullptr);
    EXPECT_EQ(back.environment->current, 1);
    EXPECT_EQ(back.environment->slots[0].start, 540.0f);
    EXPECT_EQ(back.environment->slots[0].duration, 450.0f);
    EXPECT_EQ(back.environment->slots[1].start, 60.0f);
    EXPECT_EQ(save("B.BIN"), first);
}

// The name ends up in the test's name, so it has to be unique and made of letters, digits or
// underscores. The function changes the saved bytes in place and may also shorten them.
struct Corruption {
    const char* name;
    std::function<void(std::string&)> spoil;
};

class CorruptZoo : public ZooRecords, public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptZoo, IsRefusedAndLeavesNoPark) {
    // The offsets and byte patterns in the table below hold for this one park of 16 × 16. The road
    // is there to give the file a tile record that a row can spoil.
    park(16, 16).set_road(4, 4, 1);
    std::string bytes = save("A.BIN");
    GetParam().spoil(bytes);
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(zoo_list.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CorruptZoo,
    ::testing::Values(Corruption{"IdNotTheSlot", [](std::string& b) { put_u16(b, image_at, 2); }},
                      Corruption{"NoWidth", [](std::string& b) { put_u16(b, image_at + 50, 0); }},
                      Corruption{"WiderThanTheWorld", [](std::string& b) { put_u16(b, image_at + 50, 2049); }},
                      Corruption{"NegativeDepth", [](std::string& b) { put_u16(b, image_at + 52, 0xFFF0); }},
                      Corruption{"GridPastTheBytes",
                                 [](std::string& b) {
                                     // The two numbers agree with each other, 2000 / 8 = 250, so
                                     // the sizes alone give no reason to refuse. What is wrong is
                                     // that the file holds far fewer cells than such a width
                                     // needs.
                                     put_u16(b, image_at + 50, 2000);
                                     put_u16(b, image_at + 58, 250);
                                 }},
                      Corruption{"BlocksNotMadeForTheGrid", [](std::string& b) { put_u16(b, image_at + 58, 3); }},
                      Corruption{"NoCells", [](std::string& b) { put_u32(b, image_at + 42, 0); }},
                      Corruption{"ListOfAnotherElementSize",
                                 [](std::string& b) {
                                     // The first id list's header follows the road tiles: find it by its
                                     // grow step 210 with element size 4.
                                     const std::string head("\xD2\x00\x00\x00", 4);
                                     const size_t at = b.find(head);
                                     // A failed ASSERT leaves only this function, not the test.
                                     // The test goes on with unspoiled bytes, but it is already
                                     // marked as failed.
                                     ASSERT_NE(at, std::string::npos);
                                     put_u32(b, at + 12, 2);
                                 }},
                      Corruption{"RoadTileNotItsSlot",
                                 [](std::string& b) {
                                     // The pattern is the tile piece's length, 13, and then its
                                     // slot number 1. Writing 2 after the length makes the tile in
                                     // slot 1 claim to be another. The string is given its length
                                     // because it contains zero bytes.
                                     const size_t at = b.find(std::string("\x0D\x00\x01\x00\x01\x00", 6));
                                     ASSERT_NE(at, std::string::npos);
                                     put_u16(b, at + 2, 2);
                                 }},
                      Corruption{"CornerHeightNoNumber",
                                 [](std::string& b) {
                                     // The corner grid of 17 × 17 corners of 5 bytes is one piece.
                                     const size_t at = b.find(std::string("\xA5\x05", 2), image_at + 248);
                                     // The grid's length is 17 * 17 * 5 = 1445, or 0x05A5, stored
                                     // as A5 05. The search starts after the fixed part so as not
                                     // to match inside it.
                                     ASSERT_NE(at, std::string::npos);
                                     // The + 2 steps over the length and 20 * 5 over twenty
                                     // corners, to the height at the start of the next one. The
                                     // value is a NaN, which compares false with any limit, so a
                                     // range check has to be written with that in mind.
                                     put_u32(b, at + 2 + 20 * 5, 0x7FC00000u);
                                 }},
                      Corruption{"CornerHeightBelowTheGround",
                                 [](std::string& b) {
                                     const size_t at = b.find(std::string("\xA5\x05", 2), image_at + 248);
                                     ASSERT_NE(at, std::string::npos);
                                     // The same corner gets an ordinary number here, so this row
                                     // needs a lower limit and not just a test for NaN.
                                     put_u32(b, at + 2 + 20 * 5, 0xC6000000u); // -8192
                                 }},
                      Corruption{"EmptySlot", [](std::string& b) { b[4 + 2] = 1; }},
                      Corruption{"CutInTheLastValue", [](std::string& b) { b.resize(b.size() - 6); }},
                      Corruption{"CutInTheCells", [](std::string& b) { b.resize(image_at + 248 + 100); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
