// Damaged maps, one per check of the reader: each is refused with a message naming the file and what was
// wrong, its half-built zoo is removed again and the zoo list is as it was before.
#include "engine/error_reporter.h"
#include "platform/byte_stream.h"
#include "tests/game/zoomap/map_fixture.h"
#include "tests/support/platform/test_env.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace test {
namespace {

using S = ZooMapSection;
constexpr S none = S::A1; // a variant version 26 does not store: no section replaced

// The map file of version 26 with one section's bytes replaced (none: as written).
std::string file_with(const tools::ZooMapSource& m, S replaced, const std::vector<uint8_t>& bytes) {
    // The ten header bytes come first, low byte before high: the width lands in bytes 4 and 5 and
    // the depth in bytes 6 and 7, which the test below overwrites for rows that set header_size.
    ByteWriter out;
    out.i16(1), out.u16(26), out.u16(static_cast<uint16_t>(m.width)), out.u16(static_cast<uint16_t>(m.depth));
    out.u16(1);
    const ZooMapVersion& layout = *zoo_map::version_layout(26);
    for (int k = 0; k < layout.count; ++k) {
        // The replacement goes in as it is, without a length or padding, so a section that claims
        // too much runs straight on into the bytes of the next one. A section kind the layout does
        // not hold matches nothing here and leaves the file whole.
        if (layout.sections[k] == replaced) out.bytes(bytes.data(), bytes.size());
        else tools::write_zoo_map_section(out, m, layout.sections[k]);
    }
    const std::vector<uint8_t>& b = out.buffer();
    return std::string(b.begin(), b.end());
}

// Low byte first, as the file stores its numbers: 2 becomes {2, 0}.
std::vector<uint8_t> u16_bytes(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// One damaged map. The last two fields have defaults, so most rows end at the reason. Damage is
// made either in the description before writing (change), in one section (replaced and bytes) or
// in the finished bytes (cut and header_size).
struct Refusal {
    const char* name;
    std::function<void(tools::ZooMapSource&)> change; // on a 16 x 16 map with a lake, a station and a tank
    S replaced;                                       // a section replaced by `bytes`, or none
    std::vector<uint8_t> bytes;
    const char* reason;
    size_t cut = 0;           // bytes taken off the end of the file
    uint16_t header_size = 0; // width and depth the header claims instead (0: the map's)
};

// Each reason is matched as a part of the message, so a row must carry words that tell its check
// from the others. The decor count FF FF FF 00, low byte first, is 16777215.
const Refusal refusals[] = {
    {"file_ends_early", nullptr, none, {}, "the file ends early", 2},
    {"header_larger_than_the_file", nullptr, none, {}, "larger map than the file holds", 0, 200},
    {"decor_counted_past_the_end", nullptr, S::D, {0xFF, 0xFF, 0xFF, 0x00}, "more decor objects than the file holds"},
    {"road_names_counted_past_the_end", nullptr, S::G5,
     [] {
         std::vector<uint8_t> g(2 + 4096, 0); // room for the grid, not for 32767 names
         // 0x7FFF with the low byte first, which is the 32767 names claimed.
         g[0] = 0xFF, g[1] = 0x7F;
         return g;
     }(),
     "more road names than the file holds"},
    {"road_index_past_its_table", [](tools::ZooMapSource& m) { m.roads[5] = 3; }, none, {}, "road index names no road"},
    {"corner_terrain_past_its_table",
     [](tools::ZooMapSource& m) { m.corner_terrain[7] = 9; },
     none,
     {},
     "terrain index names no terrain"},
    {"corner_height_no_number",
     [](tools::ZooMapSource& m) { m.corner_height[20] = std::numeric_limits<float>::quiet_NaN(); },
     none,
     {},
     "a corner's height lies outside the ground's range"},
    {"corner_height_above_the_ground",
     [](tools::ZooMapSource& m) { m.corner_height[20] = 1.0e10f; },
     none,
     {},
     "a corner's height lies outside the ground's range"},
    {"run_past_the_grid", [](tools::ZooMapSource&) {}, S::G5,
     [] {
         // One road name, its first letter set below, then 25 and 512 further bytes that fill the
         // name entry and 16 x 16 cells of two bytes. The runs pushed after them are the only
         // fault: the grid has 256 cells, so a run of 200 leaves 56.
         std::vector<uint8_t> g = {1, 0};
         g.resize(2 + 25 + 16 * 16 * 2, 0);
         g[2] = 'R';
         for (uint8_t b : {0, 200, 0, 0}) g.push_back(b); // letters: 200 cells, then 256 for the 56 left
         return g;
     }(),
     "runs past the grid"},
    {"entry_rectangle_off_the_map",
     [](tools::ZooMapSource& m) { m.entry[2] = 16; },
     none,
     {},
     "entry rectangle leaves the map"},
    {"item_off_the_map",
     [](tools::ZooMapSource& m) {
         m.items.push_back({"FLOWER_BED", "", 0, 3, 16});
     },
     none,
     {},
     "an item stands outside the map"},
    {"item_reaching_off_the_map",
     [](tools::ZooMapSource& m) {
         // Column 15 is still on the map, so this row is refused for the cell the bench covers
         // beyond its own, unlike the row before it, whose own cell is off the map.
         m.items.push_back({"PARK_BENCH", "", 0, 15, 3});
     },
     none,
     {},
     "an item stands outside the map"},
    {"item_orientation_unknown",
     [](tools::ZooMapSource& m) {
         m.items.push_back({"FLOWER_BED", "", 9, 3, 3});
     },
     none,
     {},
     "orientation"},
    {"decor_off_the_map",
     [](tools::ZooMapSource& m) {
         tools::ZooMapDecorEntry d;
         d.name = "ROCK1", d.x = 16, d.z = 2;
         m.decor.push_back(d);
     },
     none,
     {},
     "a decor object stands outside the map"},
    {"track_point_off_the_map",
     [](tools::ZooMapSource& m) {
         m.stations[0].points.push_back({2, 40});
     },
     none,
     {},
     "a track point is outside the map"},
    {"station_off_the_map",
     [](tools::ZooMapSource& m) { m.stations[0].x = 30; },
     none,
     {},
     "a train station's place is outside the map"},
    {"route_tile_leaving_the_map",
     [](tools::ZooMapSource& m) {
         // The route tile counts from the lake's own cell: 4 + 12 = 16, one past the last column,
         // though 12 alone would be on the map.
         m.lakes.push_back({4, 4, {{12, 0}}});
     },
     none,
     {},
     "a boat route tile leaves the map"},
    {"tank_rectangle_off_the_map",
     [](tools::ZooMapSource& m) {
         m.tanks[0].x2 = 16;
         m.tanks[0].cells.clear();
     },
     none,
     {},
     "a tank's rectangle leaves the map"},
    {"tank_anchor_off_the_map",
     [](tools::ZooMapSource& m) { m.tanks[0].anchor_z = 20; },
     none,
     {},
     "a tank's anchor cell is outside the map"},
    {"tank_part_off_the_map",
     [](tools::ZooMapSource& m) {
         m.tanks[0].parts.push_back({"TANK_STAIR", 0, 1, 17, 0});
     },
     none,
     {},
     "a tank part stands outside the map"},
    {"animals_past_the_bytes", nullptr, S::N9, u16_bytes(1), "it counts more animals than the file holds"},
    {"staff_past_the_bytes", nullptr, S::S9, u16_bytes(2), "it counts more staff members than the file holds"},
    {"visitor_group_code_unknown", nullptr, S::V9, u16_bytes(7), "a visitor's group code is not 0, 1 or 2"},
};

// Joins the map fixture with a table row as parameter, so that each row runs as a test of its own
// with a fresh fixture.
class MapRefusal : public MapPark, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MapRefusal, IsReportedAndLeavesTheZooListAsItWas) {
    const Refusal& r = GetParam();
    TempGameDir dir;
    ScriptedDialogs dialogs;
    tools::ZooMapSource m = flat_map(16, 16);
    // The station and the tank must be in place before the row's change runs, because several rows
    // alter stations[0] or tanks[0].
    m.items.push_back({"RAIL_STATION", "", 0, 2, 2, 0, 0, 0, true});
    m.stations.push_back({2, 2, {}});
    m.tanks.push_back({"NO_LOOK", 1, 10, 10, 12, 12, 10, 10, false, 0, 0, {}, {}});
    // Rows that damage bytes alone have no change, and calling an empty std::function would throw.
    if (r.change) r.change(m);
    std::string bytes = file_with(m, r.replaced, r.bytes);
    bytes.resize(bytes.size() - r.cut);
    // The size is put in the low bytes and the high bytes are zeroed, so header_size has to stay
    // below 256. With 200 the header claims 40000 cells where the file holds 256.
    if (r.header_size) bytes[4] = bytes[6] = static_cast<char>(r.header_size), bytes[5] = bytes[7] = 0;
    dir.write("ZOO/BAD.ZOO", bytes);

    // A zoo that is already listed shows whether the refusal removes the right one: it must still
    // be entry 1, at the same address.
    Zoo* before = zoo_list.add("OTHER", 1, 4, 4);
    ZooFileRecord rec;
    rec.set_path("ZOO\\BAD.ZOO");
    ByteReader header(bytes.data(), bytes.size());
    // The park is asked for in the size the header gives, damaged or not. Otherwise the row with
    // the false size would meet the check for a park of another size first.
    ASSERT_TRUE(rec.read_header(header));
    EXPECT_EQ(add_map_zoo(&rec, 1, rec.width, rec.depth, true), nullptr);
    ASSERT_EQ(zoo_list.count(), 1);
    EXPECT_EQ(zoo_list.zoo(1), before);
    // Slots count from 1. The other zoo was given no items, so an item found in any slot was left
    // behind by the refused map.
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        EXPECT_EQ(item_array.item(static_cast<uint32_t>(k)), nullptr);
    for (int32_t k = 1; k <= decor_array.slot_count(); ++k)
        EXPECT_EQ(decor_array.get(static_cast<int16_t>(k)), nullptr);
    // One refusal shows one dialog. This has to stop the test on failure, since the lines below
    // read the first text.
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find("ZOO\\BAD.ZOO"), std::string::npos) << dialogs.text(0);
    EXPECT_NE(dialogs.text(0).find(r.reason), std::string::npos) << dialogs.text(0);
}

INSTANTIATE_TEST_SUITE_P(Checks, MapRefusal, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The file itself is undamaged: a 16 x 16 map is asked for as a 10 x 10 park. No other zoo is
// listed here, so the list must end up empty.
TEST_F(MapPark, ParkOfAnotherSizeThanTheHeaderIsRefused) {
    TempGameDir dir;
    ScriptedDialogs dialogs;
    const std::vector<uint8_t> bytes = tools::write_zoo_map(flat_map(16, 16), 26);
    dir.write("ZOO/BAD.ZOO", std::string(bytes.begin(), bytes.end()));
    ZooFileRecord rec;
    rec.set_path("ZOO\\BAD.ZOO");
    EXPECT_EQ(add_map_zoo(&rec, 1, 10, 10, true), nullptr);
    EXPECT_EQ(zoo_list.count(), 0);
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find("not the size of the park"), std::string::npos) << dialogs.text(0);
}

// Nothing is written to the game folder, so opening the file fails, and that must also end in a
// null zoo, an empty list and one dialog with the path.
TEST_F(MapPark, MissingFileIsRefusedLikeADamagedOne) {
    TempGameDir dir;
    ScriptedDialogs dialogs;
    ZooFileRecord rec;
    rec.set_path("ZOO\\GONE.ZOO");
    EXPECT_EQ(add_map_zoo(&rec, 1, 10, 10, true), nullptr);
    EXPECT_EQ(zoo_list.count(), 0);
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find("ZOO\\GONE.ZOO"), std::string::npos);
}

} // namespace
} // namespace test
