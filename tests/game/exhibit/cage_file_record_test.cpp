// Exhibit design files: round trips, older versions, name tables and the checks that refuse bad files.
#include "data/park/terrain_res.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_record.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The values are places in the catalogue that SetUp builds, counted from 1 in the order TREE,
// BENCH, LAMP. Reordering that list without this enum would make the designs below name other
// items.
enum Info : int16_t { tree = 1, bench, lamp };

// Replaces the whole terrain table. A corner's terrain is a place in this list counted from 1, so
// the order of the names matters as much as the names: with GRASS, SAND a corner of terrain 2 is
// SAND.
void set_terrains(std::initializer_list<const char*> names) {
    terrain_res.terrains.clear();
    for (const char* n : names) {
        TerrainInfo t;
        std::strncpy(t.name, n, sizeof t.name - 1);
        terrain_res.terrains.push_back(t);
    }
}

// A design 2 × 1 with three items, two of them trees (one named).
void make_design(CageData& d) {
    // Clearing first lets a test pass in a design that is already filled.
    d.clear();
    d.width = 2;
    d.depth = 1;
    d.kind = CageData::kind_aquarium;
    d.water_value = 120;
    d.wall_type = lamp;
    // Corners lie on the grid lines, so 2 × 1 cells need 3 × 2 = 6 of them.
    d.corners = std::make_unique<ExhibitCorner[]>(6);
    // Heights run -20, -12, -4, 4, 12, 20 and terrains alternate 1, 2, so negative heights and
    // both table entries pass through the file.
    for (int k = 0; k < 6; ++k) d.corners[k] = {static_cast<float>(k * 8 - 20), static_cast<uint8_t>(1 + k % 2)};
    d.cells = std::make_unique<ExhibitCell[]>(2);
    d.cells[0] = {ExhibitCell::inside, water_pond, 900};
    // The dry cell carries the no-water level and not 0, which is also what a cell from a version
    // 1 file is expected to get.
    d.cells[1] = {ExhibitCell::ring, 0, zoo_no_water_level};
    d.item_count = 3;
    d.items = std::make_unique<ExhibitItemEntry[]>(3);
    // The repeated tree makes three items share two types, which shows whether the file's type
    // list holds a type once. The byte offsets further down count on exactly two types.
    const int16_t infos[3] = {tree, bench, tree};
    for (int k = 0; k < 3; ++k) {
        ExhibitItemEntry& e = d.items[k];
        e.info_index = infos[k];
        e.orientation = static_cast<uint8_t>(2 * k);
        // Gives x = -1, 0, 1, so a position left of the design's origin has to keep its sign in
        // the file.
        e.x = static_cast<int16_t>(k - 1);
        e.z = static_cast<int16_t>(k);
        e.texture_variant = static_cast<int16_t>(k);
        e.elevation = 1.5f * k;
        e.damage = 10.0f * k;
    }
    // Six bytes are the five letters and the terminating zero. The last item alone has a name, so
    // the tests can tell a kept name from one that slipped to a neighbour.
    d.items[2].name = std::make_unique<char[]>(6);
    std::memcpy(d.items[2].name.get(), "Oakey", 6);
}

class ExhibitFile : public ::testing::Test {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"TREE", 3, 101, 1, 1}, {"BENCH", 10, 100, 2, 1}, {"LAMP", 12, 115, 1, 1}});
        set_terrains({"GRASS", "SAND"});
        // Saving stamps the record with the clock, and the round trip expects these three values
        // back. 615.5 is exact in a float, so it can be compared with plain equality.
        game_clock.day = 730000;
        game_clock.minutes = 615.5f;
        game_clock.base_year = 1999;
        std::strcpy(record.path, "EXHIBIT\\EXHI0000.XBT");
    }
    // The catalogue, terrain table and clock are globals, so they are emptied here to keep one
    // test's tables out of the next.
    void TearDown() override {
        item_res.deinit();
        terrain_res.deinit();
        game_clock = GameClock{};
    }
    // The default is the file SetUp puts in record.path, spelt with a forward slash for the test's
    // own directory helper.
    std::string file_bytes(const char* name = "EXHIBIT/EXHI0000.XBT") const { return dir.read(name); }

    test::TempGameDir dir;
    CageFileRecord record;
};

TEST_F(ExhibitFile, WriteReadWriteGivesTheSameBytes) {
    CageData d;
    make_design(d);
    ASSERT_TRUE(record.save(d, "Otter pool"));
    const std::string first = file_bytes();
    EXPECT_EQ(record.item_types, (std::vector<uint16_t>{tree, bench})); // two trees, one entry

    // A fresh record, so the name, day, minutes and base year checked below can come from nowhere
    // but the file.
    CageFileRecord again;
    std::strcpy(again.path, record.path);
    CageData loaded;
    ASSERT_TRUE(again.load(loaded));
    EXPECT_STREQ(again.exhibit_name, "Otter pool");
    EXPECT_EQ(again.game_day, 730000u);
    EXPECT_EQ(again.game_minutes, 615.5f);
    EXPECT_EQ(again.base_year, 1999u);
    EXPECT_EQ(again.saved_utc, record.saved_utc);
    ASSERT_EQ(loaded.item_count, 3);
    // item_entry counts from 1: entry 3 is items[2], the named tree, with orientation 2 * 2 = 4.
    EXPECT_STREQ(loaded.item_entry(3)->name.get(), "Oakey");
    EXPECT_EQ(loaded.item_entry(1)->name, nullptr);
    EXPECT_EQ(loaded.item_entry(2)->x, 0);
    EXPECT_EQ(loaded.item_entry(3)->orientation, 4);
    EXPECT_EQ(loaded.cell(0, 0)->water_level, 900);
    // The far corner is the last of the six: 5 * 8 - 20 = 20.
    EXPECT_EQ(loaded.corner(2, 1)->height, 20.0f);

    ASSERT_TRUE(again.save(loaded, again.exhibit_name));
    std::string second = file_bytes();
    ASSERT_EQ(second.size(), first.size());
    // Two 16-bit versions fill bytes 0 to 3 and two 64-bit times fill bytes 4 to 19. The second
    // save stamps its own times, so the first file's are copied over them before the whole files
    // are compared.
    second.replace(4, 16, first.substr(4, 16)); // the save times
    EXPECT_EQ(second, first);
    // Text left behind in a temporary file beside the design would show up here.
    EXPECT_EQ(dir.read("EXHIBIT/EXHI0000.XBT.tmp"), "");
}

TEST_F(ExhibitFile, TerrainsAreMatchedByNameAndAnUnknownOneBecomesTheFirst) {
    set_terrains({"GRASS", "SAND", "MUD"});
    CageData d;
    make_design(d);
    // Terrain 3 is MUD, which is in the table at the time of saving but not at the time of
    // loading.
    d.corner(1, 0)->terrain = 3;
    ASSERT_TRUE(record.save(d, "x"));
    // The two surviving names swap places. A loader that trusted the stored numbers would leave
    // corner (0, 0) at 1, now SAND, where the name lookup gives 2.
    set_terrains({"SAND", "GRASS"});
    ASSERT_TRUE(record.load(d));
    EXPECT_EQ(d.corner(0, 0)->terrain, 2); // GRASS moved
    EXPECT_EQ(d.corner(0, 1)->terrain, 1); // SAND moved
    EXPECT_EQ(d.corner(1, 0)->terrain, 1); // MUD is gone
}

TEST_F(ExhibitFile, ItemsTheGameLacksAreDroppedWithTheirNames) {
    CageData d;
    make_design(d);
    ASSERT_TRUE(record.save(d, "x"));
    // TREE is gone and BENCH moves from place 2 to place 1. Both trees drop out, Oakey with them,
    // and the bench that stays must take its new index and no name.
    test::build_item_catalogue({{"BENCH", 10, 100, 2, 1}, {"LAMP", 12, 115, 1, 1}, {"POST", 5, 43, 1, 1}});
    ASSERT_TRUE(record.load(d));
    ASSERT_EQ(d.item_count, 1);
    EXPECT_EQ(d.item_entry(1)->info_index, 1);
    EXPECT_EQ(d.item_entry(1)->name, nullptr);
    EXPECT_EQ(record.item_types, (std::vector<uint16_t>{1}));
}

TEST_F(ExhibitFile, ThumbnailNameReplacesTheExtension) {
    std::strcpy(record.path, "EXHIBIT\\EXHI0003.XBT");
    EXPECT_EQ(record.thumbnail_name(), "EXHIBIT\\EXHI0003.JPG");
}

// Without a device there is no picture, and the design is saved all the same.
TEST_F(ExhibitFile, NoDeviceNoThumbnail) {
    CageData d;
    make_design(d);
    ASSERT_TRUE(record.save(d, "Pen"));
    View3D view;
    // The design was saved just before with the same record, so the check shows that a failed
    // picture leaves the design file in place.
    EXPECT_FALSE(record.save_thumbnail(view));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/EXHIBIT/EXHI0000.JPG"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/EXHIBIT/EXHI0000.XBT"));
}

TEST_F(ExhibitFile, LongExhibitNameIsCutToItsField) {
    CageData d;
    make_design(d);
    // The name field takes 101 bytes with its terminator, so 100 of the 150 letters fit. Both the
    // record after saving and the name read back are held to that.
    const std::string long_name(150, 'z');
    ASSERT_TRUE(record.save(d, long_name.c_str()));
    EXPECT_EQ(std::string(record.exhibit_name), long_name.substr(0, 100));
    ASSERT_TRUE(record.load(d));
    EXPECT_EQ(std::strlen(record.exhibit_name), 100u);
}

// Hand-made files of the first versions: a header without the base year, a body of codes only and items
// with a trailing byte.
TEST_F(ExhibitFile, VersionOneFileReadsDryCellsAndNoKind) {
    // The fields go out in file order, since the reader finds them by position alone. The two
    // leading ones are the header version and the body version, followed by the two 64-bit times.
    ByteWriter out;
    out.u16(1);
    out.u16(1);
    out.u64(5);
    out.u64(6);
    out.u16(1);
    out.fixed_string("BENCH", 33);
    // Day and minutes, with the exhibit name straight after them. Later headers have four more
    // bytes here for the base year, which the test therefore expects to read as 0.
    out.u32(12);
    out.f32(30.0f);
    out.fixed_string("Old", 101);
    out.u16(1); // width
    out.u16(1); // depth
    out.u16(1);
    out.fixed_string("SAND", 33);
    // One cell has 2 × 2 corners, each a terrain byte and a float. The last, k = 3, is corner (1,
    // 1) with height 3.
    for (int k = 0; k < 4; ++k) {
        out.u8(1);
        out.f32(static_cast<float>(k));
    }
    // The cell is its code byte alone. Later bodies add two bytes of water kind and two of water
    // level, so the loader has to supply 0 and the no-water level itself.
    out.u8(ExhibitCell::inside);
    out.u32(1);
    // A name length of 0, which comes before the item's fixed-size part.
    out.u16(0);
    out.fixed_string("BENCH", 33);
    out.u8(6);
    out.i16(1);
    out.i16(2);
    out.i16(0);
    out.f32(0);
    out.f32(5.0f);
    out.u8(0xEE); // the extra byte of version 1
    dir.write("EXHIBIT/EXHI0000.XBT", std::string(out.buffer().begin(), out.buffer().end()));

    CageData d;
    // The design starts with an aquarium kind, water value 120 and a wall type, so the zeros
    // expected below prove that loading resets what the old file does not hold.
    make_design(d);
    ASSERT_TRUE(record.load(d));
    EXPECT_EQ(record.header_version, 1);
    EXPECT_EQ(record.base_year, 0u);
    EXPECT_STREQ(record.exhibit_name, "Old");
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.water_value, 0);
    EXPECT_EQ(d.wall_type, 0);
    EXPECT_EQ(d.cell(0, 0)->code, ExhibitCell::inside);
    EXPECT_EQ(d.cell(0, 0)->water_kind, 0);
    EXPECT_EQ(d.cell(0, 0)->water_level, zoo_no_water_level);
    EXPECT_EQ(d.corner(1, 1)->terrain, 2); // SAND
    EXPECT_EQ(d.corner(1, 1)->height, 3.0f);
    ASSERT_EQ(d.item_count, 1);
    EXPECT_EQ(d.item_entry(1)->info_index, bench);
    EXPECT_EQ(d.item_entry(1)->damage, 5.0f);
}

// Offsets in the file make_design writes: two item types, two terrains, 2 × 1 cells.
constexpr size_t header_end = 22 + 2 * 33 + 12 + 101;
// The header ends at 22 + 66 + 12 + 101 = 201. The 11 bytes skipped here hold width, depth, a
// one-byte kind, water value, wall type and terrain count, so the terrain names start at 212.
constexpr size_t terrain_table = header_end + 11;
constexpr size_t corners_at = terrain_table + 2 * 33;
// Six corners and two cells take five bytes apiece: 278 + 30 + 10 = 318. A change to make_design's
// size, types or terrains moves these offsets.
constexpr size_t items_at = corners_at + 6 * 5 + 2 * 5;

// Overwrites two bytes in place, low byte first, so nothing after them shifts: 60000 is 0xEA60 and
// goes in as 60 EA. The caller must keep at + 1 inside the string.
void put_u16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// One way to break a good file: spoil edits the saved bytes, and name becomes the last part of the
// test's name, so it must be made of letters and digits.
struct BadFile {
    const char* name;
    std::function<void(std::string&)> spoil;
};

class RefusedFile : public ExhibitFile, public ::testing::WithParamInterface<BadFile> {};

// Saves a good file, spoils it and expects the load to fail with both sides untouched: the record
// still holds the name and version of its save, and the target design still holds its own values.
TEST_P(RefusedFile, LoadChangesNothing) {
    CageData d;
    make_design(d);
    ASSERT_TRUE(record.save(d, "Kept"));
    std::string bytes = file_bytes();
    GetParam().spoil(bytes);
    dir.write("EXHIBIT/EXHI0000.XBT", bytes);

    CageData loaded;
    // The target is filled beforehand, so a loader that cleared it before finding the bad field
    // would be caught by the checks on width, item count and water value.
    make_design(loaded);
    EXPECT_FALSE(record.load(loaded));
    EXPECT_STREQ(record.exhibit_name, "Kept");
    EXPECT_EQ(record.header_version, 3);
    EXPECT_EQ(loaded.width, 2);
    EXPECT_EQ(loaded.item_count, 3);
    EXPECT_EQ(loaded.water_value, 120);
}

// Most cases change one field and leave the rest valid. Counts are tested against the bytes that
// remain (60000 type names of 33 bytes cannot fit), indexes against their tables (wall type 4 of 3
// items, corner terrain 3 of 2 names), and fixed-size names must hold a terminator. The last case
// shows that even one missing byte at the end is refused.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, RefusedFile,
    ::testing::Values(
        BadFile{"ShortHeader", [](std::string& s) { s.resize(20); }},
        BadFile{"UnknownHeaderVersion", [](std::string& s) { put_u16(s, 0, 4); }},
        BadFile{"UnknownBodyVersion", [](std::string& s) { put_u16(s, 2, 5); }},
        BadFile{"TypeCountPastTheFile", [](std::string& s) { put_u16(s, 20, 60000); }},
        BadFile{"TypeNameUnterminated", [](std::string& s) { s.replace(22, 33, std::string(33, 'A')); }},
        BadFile{"ExhibitNameUnterminated",
                [](std::string& s) { s.replace(header_end - 101, 101, std::string(101, 'n')); }},
        BadFile{"NoWidth", [](std::string& s) { put_u16(s, header_end, 0); }},
        BadFile{"WiderThanAMap", [](std::string& s) { put_u16(s, header_end, Zoo::max_side + 1); }},
        BadFile{"DeeperThanTheBytes", [](std::string& s) { put_u16(s, header_end + 2, 2000); }},
        BadFile{"UnknownKind", [](std::string& s) { s[header_end + 4] = 4; }},
        BadFile{"WallTypePastTheCatalogue", [](std::string& s) { put_u16(s, header_end + 7, 4); }},
        BadFile{"TerrainCountPastTheFile", [](std::string& s) { put_u16(s, header_end + 9, 900); }},
        BadFile{"TerrainNameUnterminated", [](std::string& s) { s.replace(terrain_table, 33, std::string(33, 'T')); }},
        BadFile{"CornerTerrainPastTheTable", [](std::string& s) { s[corners_at] = 3; }},
        BadFile{"CornerHeightNoNumber",
                [](std::string& s) {
                    // A quiet NaN over the first corner's height, after its terrain byte.
                    s.replace(corners_at + 1, 4, std::string("\x00\x00\xC0\x7F", 4));
                }},
        BadFile{"WaterKindPastThree", [](std::string& s) { put_u16(s, corners_at + 30 + 1, 4); }},
        BadFile{"ItemCountPastTheFile", [](std::string& s) { put_u16(s, items_at, 3000); }},
        BadFile{"ItemNameLengthPastTheFile", [](std::string& s) { put_u16(s, items_at + 4, 9000); }},
        BadFile{"ItemRecordUnterminated", [](std::string& s) { s.replace(items_at + 6, 33, std::string(33, 'R')); }},
        BadFile{"LastByteMissing", [](std::string& s) { s.pop_back(); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

} // namespace
