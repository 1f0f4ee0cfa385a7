// Boat lakes: laying and linking route tiles, the traced route and its waypoints, the channel in the
// terrain, piers with their costs and undo, opening and closing, the name and the save record.
#include "data/game_side.h"
#include "data/park/item_codes.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/item_list_files.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/items/item_records.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/park_view_side.h"
#include "world/rides/boat.h"
#include "world/rides/boat_lake.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// These numbers follow the order of the rows that SetUp puts in the catalogue, counted from 1, so
// reordering the rows there means changing them too.
constexpr int16_t lake_info = 1, dock_info = 2;
constexpr int tile = BoatRouteTile::size;

// Fixture for the lake tests: a catalogue of just a lake and a pier on the small map of ZooMap.
// The lake takes 8 by 8 cells and costs 400, the pier takes 3 by 1 and costs 50. The positions and
// amounts expected below depend on these values.
class BoatLakeTest : public test::ZooMap {
protected:
    void SetUp() override {
        // The catalogue has to exist before the name and the inside count can be written into its
        // lake row.
        test::build_item_catalogue(
            {{"LAKE", 60, item_type_boat_lake, 8, 8, 0, 0, 400.0f}, {"PIER", 61, item_type_pier, 3, 1, 0, 0, 50.0f}});
        std::strcpy(info(lake_info).display_name, "Boat Lake");
        info(lake_info).max_inside_count = 8;
        test::ZooMap::SetUp();
        // Bed and bank depths are drawn at random within a range, so a fixed seed makes a run
        // repeatable.
        misc.set_seed(12345);
    }

    // Placing a lake digs its basin but lays no route tile, so the first tile a test adds gets
    // slot 1. A lake at (16, 16) covers cells 16 to 23 both ways. The checks are EXPECT because
    // ASSERT returns without a value, which a function returning a reference cannot do.
    BoatLake& place_lake(int x, int z, uint8_t rotation = 0) {
        Item* it = zoo.add_item(lake_info, rotation, x, z, false, false);
        EXPECT_NE(it, nullptr);
        BoatLake* lake = it ? it->as_boat_lake() : nullptr;
        EXPECT_NE(lake, nullptr);
        return *lake;
    }

    // A lake at (16, 16) facing -z whose route runs round its west side: start (16, 8), (8, 8), (8, 16),
    // (8, 24), end (16, 24).
    BoatLake& u_route() {
        // The first run is a single tile at the start. The second goes along z at x = 8 and then
        // along x to the end, laying (8, 8), (8, 16), (8, 24) and (16, 24). The results are the
        // numbers of tiles laid, and many tests below rely on the slots 1 to 5 that come out of
        // this order.
        BoatLake& lake = place_lake(16, 16);
        EXPECT_EQ(lake.add_route_run({16, 8, 16, 8}, false), 1);
        EXPECT_EQ(lake.add_route_run({8, 8, 16, 24}, false), 4);
        return lake;
    }

    // Kind and direction of the tiles in slot order. The count with false takes in emptied slots,
    // whose route_tile is null, so these are skipped and a position in the result matches its slot
    // only while no slot is empty.
    static std::vector<std::pair<int16_t, int8_t>> shapes(const BoatLake& lake) {
        std::vector<std::pair<int16_t, int8_t>> out;
        for (int32_t k = 1; k <= lake.route_tile_count(false); ++k)
            if (const BoatRouteTile* t = lake.route_tile(static_cast<uint32_t>(k))) out.emplace_back(t->kind, t->dir);
        return out;
    }
};

using P = std::pair<int16_t, int8_t>;
// Sides are numbered 0 for +z, 2 for +x, 4 for -z and 6 for -x. An end tile's direction is its
// linked side, a straight tile has 0 along z or 2 along x, and a corner has the odd number between
// its two linked sides: 1 joins 0 and 2, 3 joins 2 and 4, 5 joins 4 and 6, 7 joins 6 and 0.
constexpr int16_t straight = BoatRouteTile::straight, corner = BoatRouteTile::corner, end = BoatRouteTile::end,
                  isolated = BoatRouteTile::isolated;

TEST_F(BoatLakeTest, RouteRoundTheDockLinksIntoOneChainAndTracesItsWaypoints) {
    // The start and end tiles come out as corners, not ends, because the lake's dock counts as
    // their second link. The start at (16, 8) has the dock on side 0 and (8, 8) on side 6, which
    // makes corner 7.
    BoatLake& lake = u_route();
    // Slots in laying order: start, (8, 8), (8, 16), (8, 24), end.
    EXPECT_EQ(shapes(lake), (std::vector<P>{{corner, 7}, {corner, 1}, {straight, 0}, {corner, 3}, {corner, 5}}));
    EXPECT_EQ(lake.start_tile, 1);
    EXPECT_EQ(lake.end_tile, 5);
    ASSERT_TRUE(lake.route_complete);
    // With true the count covers only the tiles of the traced route, so it is 0 while the route is
    // incomplete, however many tiles are laid.
    EXPECT_EQ(lake.route_tile_count(true), 5);

    lake.build_waypoints();
    // The list begins on the edge between the dock and the start tile, (20, 16). Each tile then
    // adds the middle of the edge where the route leaves it, and a corner adds its own centre
    // before that. The straight tile at (8, 16) therefore gives only (12, 24), while the corner at
    // (8, 24) gives (12, 28) and (16, 28).
    const std::vector<std::pair<int, int>> expected = {{20, 16}, {20, 12}, {16, 12}, {12, 12}, {12, 16},
                                                       {12, 24}, {12, 28}, {16, 28}, {20, 28}, {20, 24}};
    // One point at the dock, one exit for each of the five tiles and one centre for each of the
    // four corners.
    ASSERT_EQ(lake.waypoint_count, 1 + 5 + 4);
    ASSERT_EQ(lake.waypoints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lake.waypoints[i].x, expected[i].first) << i;
        EXPECT_EQ(lake.waypoints[i].z, expected[i].second) << i;
    }
}

// The shown name is a text of the game's encoding: in the two-byte one the blank and the digits are
// characters of their own, and the text ends with a whole zero unit.
TEST_F(BoatLakeTest, NameIsATextOfTheTwoByteEncoding) {
    test::TextEncodingGuard encoding;
    set_code_page(nullptr, 1234, text_mode_two_byte, "");
    // Six bytes are copied: two characters with the high byte first, then a zero unit made of the
    // written zero and the literal's own terminator. A strcpy would stop after a single zero byte
    // and leave half a unit.
    std::memcpy(info(lake_info).display_name, "\x30\x42\x30\x44\0", 6);
    BoatLake& lake = place_lake(16, 16);
    const char* name = lake.boat_lake_name();
    TextCursor walk(name);
    std::vector<uint32_t> characters;
    for (; walk.current(); walk.next()) characters.push_back(walk.current());
    EXPECT_EQ(characters, (std::vector<uint32_t>{0x3042, 0x3044, 0x20, 0x30 + uint32_t(lake.number)}));
    // Four characters of two bytes fill bytes 0 to 7, so the closing zero unit is at 8 and 9.
    EXPECT_EQ(name[8], 0);
    EXPECT_EQ(name[9], 0);
}

// The run covers tiles at z = 0, 8 and 16. The lake stands far from them, so no dock link turns
// the outer tiles into anything but ends, and without a start or end tile the route cannot be
// complete.
TEST_F(BoatLakeTest, StraightRunLinksEndToEnd) {
    BoatLake& lake = place_lake(28, 28);
    EXPECT_EQ(lake.add_route_run({0, 0, 0, 16}, false), 3);
    EXPECT_EQ(shapes(lake), (std::vector<P>{{end, 0}, {straight, 0}, {end, 4}}));
    EXPECT_FALSE(lake.route_complete);
}

TEST_F(BoatLakeTest, RemovingAMiddleTileLeavesTwoEndsAndClearsTheRoute) {
    BoatLake& lake = u_route();
    ASSERT_TRUE(lake.route_complete);
    // Slot 3 is the straight tile between two corners. Each corner loses its link along z and
    // keeps the one towards +x, which is why both become ends of direction 2. The other tiles keep
    // their slot numbers, as links are stored by slot.
    EXPECT_TRUE(lake.remove_route_run({8, 16, 8, 16}, false, nullptr));
    EXPECT_EQ(lake.route_tile(3), nullptr);
    ASSERT_NE(lake.route_tile(2), nullptr);
    EXPECT_EQ(lake.route_tile(2)->kind, end);
    EXPECT_EQ(lake.route_tile(2)->dir, 2);
    EXPECT_EQ(lake.route_tile(4)->kind, end);
    EXPECT_EQ(lake.route_tile(4)->dir, 2);
    EXPECT_FALSE(lake.route_complete);
    EXPECT_EQ(lake.route_tile_count(true), 0);
}

// Tile states: add_link on a tile of a kind and direction, from a side.
struct AddLinkCase {
    const char* name;
    int16_t kind;
    int8_t dir;
    // The direction that leads from the new neighbour to this tile, so the neighbour lies on the
    // opposite side. In D0Dir2 side 0 puts the neighbour at side 4. Together with the existing
    // link at side 2 that makes corner 3.
    int side;
    int16_t want_kind;
    int8_t want_dir;
};

class AddLink : public BoatLakeTest, public ::testing::WithParamInterface<AddLinkCase> {};

TEST_P(AddLink, MovesTheTileToItsNextState) {
    const AddLinkCase& c = GetParam();
    BoatLake& lake = place_lake(28, 28);
    BoatRouteTile& t = *lake.route_tile(lake.add_route_tile(0, 0));
    t.kind = c.kind;
    t.dir = c.dir;
    // Cleared so that the check below can tell whether add_link itself marked the tile for
    // carving.
    t.needs_carve = 0;
    // Slot 7 holds no tile, since only one was laid: add_link is given the number to record and
    // works on the tile passed to it.
    lake.add_link(t, 7, c.side);
    EXPECT_EQ(t.kind, c.want_kind);
    EXPECT_EQ(t.dir, c.want_dir);
    // An isolated or end tile has room for one more link, takes it and must be cut anew because
    // its shape changes. A straight or corner tile already has its two links, so the new one is
    // dropped and the state stays.
    if (c.kind == isolated || c.kind == end) {
        EXPECT_TRUE(t.has_link(7));
        EXPECT_EQ(t.needs_carve, 1);
    } else {
        EXPECT_FALSE(t.has_link(7));
    }
}

// The rows named with D give the side first and the tile's direction second. They cover the eight
// right-angled turns: each of the four end directions joined from both sides that are square to
// it.
INSTANTIATE_TEST_SUITE_P(
    States, AddLink,
    ::testing::Values(AddLinkCase{"IsolatedBecomesEnd", isolated, -1, 2, end, 6},
                      AddLinkCase{"EndAlongZ", end, 4, 4, straight, 0},
                      AddLinkCase{"EndAlongX", end, 6, 6, straight, 2}, AddLinkCase{"D0Dir6", end, 6, 0, corner, 5},
                      AddLinkCase{"D0Dir2", end, 2, 0, corner, 3}, AddLinkCase{"D2Dir0", end, 0, 2, corner, 7},
                      AddLinkCase{"D2Dir4", end, 4, 2, corner, 5}, AddLinkCase{"D4Dir6", end, 6, 4, corner, 7},
                      AddLinkCase{"D4Dir2", end, 2, 4, corner, 1}, AddLinkCase{"D6Dir0", end, 0, 6, corner, 1},
                      AddLinkCase{"D6Dir4", end, 4, 6, corner, 3},
                      AddLinkCase{"StraightStays", straight, 0, 2, straight, 0},
                      AddLinkCase{"CornerStays", corner, 3, 0, corner, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A centre tile at (8, 8) with loose neighbours on some sides and possibly a kept link.
struct LinkCase {
    const char* name;
    std::vector<int> sides; // neighbours present
    int kept;               // side of the kept link, -1 none
    int16_t want_kind;
    int8_t want_dir;
    std::vector<int> linked; // sides linked afterwards
};

class LinkTile : public BoatLakeTest, public ::testing::WithParamInterface<LinkCase> {};

// Each case lays a centre tile in slot 1 with its neighbours around it, sets their states by hand
// and then lets link_tile choose which of them to join.
TEST_P(LinkTile, DropsCandidatesAndShapesTheTile) {
    const LinkCase& c = GetParam();
    BoatLake& lake = place_lake(28, 28);
    BoatRouteTile& centre = *lake.route_tile(lake.add_route_tile(8, 8));
    // Both tables are indexed by side. Only the even entries are used, the odd ones are fillers so
    // that the side number needs no conversion.
    const int dx[8] = {0, 0, tile, 0, 0, 0, -tile, 0}, dz[8] = {tile, 0, 0, 0, -tile, 0, 0, 0};
    uint16_t at[8] = {};
    for (int s : c.sides) {
        BoatRouteTile& n = *lake.route_tile(at[s] = lake.add_route_tile(8 + dx[s], 8 + dz[s]));
        // An isolated neighbour is free to be linked, which makes it a candidate. The kept one
        // instead becomes straight and is linked with the centre in both directions, as an
        // existing piece of route would be.
        n.kind = isolated;
        if (s == c.kept) {
            n.kind = straight;
            centre.link_a = n.id;
            n.link_a = centre.id;
        }
    }
    lake.link_tile(centre, 0);
    EXPECT_EQ(centre.kind, c.want_kind);
    EXPECT_EQ(centre.dir, c.want_dir);
    EXPECT_EQ(centre.link_count(), static_cast<int>(c.linked.size()));
    for (int s : c.linked) EXPECT_TRUE(centre.has_link(at[s])) << "side " << s;
    if (c.kept >= 0) {
        // The existing link must stay in the first place, with the newly chosen neighbour added
        // after it.
        EXPECT_EQ(centre.link_a, at[c.kept]);
    }
    // Linking works on both tiles, so a loose neighbour that was chosen turns from isolated to
    // end. The kept neighbour is left out as it was straight from the start.
    for (int s : c.linked)
        if (s != c.kept) {
            EXPECT_EQ(lake.route_tile(at[s])->kind, end) << "side " << s;
        }
}

// A tile holds two links at most, so three or four candidates have to be cut down. With nothing
// kept, four leave the pair along z, while {0, 2, 4} leaves {0, 2} and {0, 2, 6} leaves {0, 6}. A
// kept link always survives: with side 2 kept, {0, 2, 6} loses 0 and ends up straight along x
// instead of as a corner.
INSTANTIATE_TEST_SUITE_P(Candidates, LinkTile,
                         ::testing::Values(LinkCase{"None", {}, -1, isolated, -1, {}},
                                           LinkCase{"One", {2}, -1, end, 2, {2}},
                                           LinkCase{"Opposite", {0, 4}, -1, straight, 0, {0, 4}},
                                           LinkCase{"Adjacent", {4, 6}, -1, corner, 5, {4, 6}},
                                           LinkCase{"FourKeepAlongZ", {0, 2, 4, 6}, -1, straight, 0, {0, 4}},
                                           LinkCase{"TDropsSide4", {0, 2, 4}, -1, corner, 1, {0, 2}},
                                           LinkCase{"TDropsSide2", {0, 2, 6}, -1, corner, 7, {0, 6}},
                                           LinkCase{"KeptAt0Drops4", {0, 2, 4}, 0, corner, 1, {0, 2}},
                                           LinkCase{"KeptAt4Drops0", {0, 4, 6}, 4, corner, 5, {4, 6}},
                                           LinkCase{"KeptAt2Drops0", {0, 2, 6}, 2, straight, 2, {2, 6}},
                                           LinkCase{"KeptAt6KeepsItFirst", {0, 4, 6}, 6, corner, 7, {6, 0}},
                                           LinkCase{"KeptAt0FourLeft", {0, 2, 4, 6}, 0, corner, 1, {0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DockSideCase {
    // Rotations count in the same even steps as the sides. At 0 the start tile lies on the lake's
    // -z side, at 2 on its +x side.
    uint8_t rotation;
    int8_t start_dir, end_dir;
};

class DockSides : public BoatLakeTest, public ::testing::WithParamInterface<DockSideCase> {};

// The start and end tiles are laid alone, with no route between them, so the dock is the only
// thing they can link to. Each becomes an end pointing back at the lake, and as they lie on
// opposite sides of it their directions are always 4 apart.
TEST_P(DockSides, StartAndEndTilesTurnToTheDock) {
    const DockSideCase& c = GetParam();
    BoatLake& lake = place_lake(16, 16, c.rotation);
    ASSERT_EQ(lake.add_route_run({lake.start_x, lake.start_z, lake.start_x, lake.start_z}, false), 1);
    ASSERT_EQ(lake.add_route_run({lake.end_x, lake.end_z, lake.end_x, lake.end_z}, false), 1);
    const BoatRouteTile* s = lake.route_tile(lake.start_tile);
    const BoatRouteTile* e = lake.route_tile(lake.end_tile);
    ASSERT_TRUE(s && e);
    EXPECT_EQ(s->kind, end);
    EXPECT_EQ(s->dir, c.start_dir);
    EXPECT_EQ(e->kind, end);
    EXPECT_EQ(e->dir, c.end_dir);
}

INSTANTIATE_TEST_SUITE_P(Rotations, DockSides,
                         ::testing::Values(DockSideCase{0, 0, 4}, DockSideCase{2, 6, 2}, DockSideCase{4, 4, 0},
                                           DockSideCase{6, 2, 6}),
                         [](const auto& info) { return "Rotation" + std::to_string(info.param.rotation); });

TEST_F(BoatLakeTest, CompletenessNeedsAChainFromStartToEnd) {
    BoatLake& lake = place_lake(16, 16);
    EXPECT_FALSE(lake.route_is_complete()); // no tiles
    lake.add_route_run({16, 8, 16, 8}, false);
    lake.add_route_run({16, 24, 16, 24}, false);
    EXPECT_FALSE(lake.route_is_complete()); // not connected
    // This run passes over (16, 24), which already has a tile, and still closes the gap between
    // start and end.
    lake.add_route_run({8, 8, 16, 24}, false);
    EXPECT_TRUE(lake.route_is_complete());

    // A cycle that never reaches the end: start -> (8, 8) -> (8, 16) -> start.
    BoatRouteTile& s = *lake.route_tile(lake.start_tile);
    BoatRouteTile& a = *lake.route_tile_at(8, 8);
    BoatRouteTile& b = *lake.route_tile_at(8, 16);
    // The links are rewired by hand into a ring of three tiles. Following them never meets the end
    // tile or a missing link, so the walk has to stop by a limit of its own. The false result also
    // shows that route_is_complete follows the links and does not just return the stored
    // route_complete.
    s.link_a = a.id, s.link_b = b.id;
    a.link_a = s.id, a.link_b = b.id;
    b.link_a = a.id, b.link_b = s.id;
    EXPECT_FALSE(lake.route_is_complete());
    // Only the agreement of the count with the list is checked for such a broken chain, besides
    // the fact that both calls return.
    lake.trace_route(); // bounded as well
    lake.build_waypoints();
    EXPECT_EQ(lake.waypoints.size(), static_cast<size_t>(lake.waypoint_count));
}

// The channel

float height(const Zoo& zoo, int x, int z) { return zoo.corner(x, z)->height; }

// A tile of 8 cells has 9 by 9 height points. Without links the bed takes points 2 to 6 both ways,
// the bank is the ring at 1 and 7, and the outermost ring at 0 and 8 keeps the ground. A linked
// side is open instead, so the channel runs on into the next tile.
TEST_F(BoatLakeTest, IsolatedTileIsAPoolWithBanksOnFourSides) {
    BoatLake& lake = place_lake(28, 28);
    lake.add_route_run({8, 8, 8, 8}, false);
    const BoatRouteTile& t = *lake.route_tile(1);
    ASSERT_EQ(t.kind, isolated);
    for (int x = 0; x <= 8; ++x)
        for (int z = 0; z <= 8; ++z) zoo.corner(8 + x, 8 + z)->height = 20.0f;
    lake.carve_channel();
    EXPECT_EQ(t.needs_carve, 0);
    for (int x = 0; x <= 8; ++x)
        for (int z = 0; z <= 8; ++z) {
            const float h = height(zoo, 8 + x, 8 + z);
            const bool bed = x >= 2 && x <= 6 && z >= 2 && z <= 6;
            const bool bank = !bed && x >= 1 && x <= 7 && z >= 1 && z <= 7;
            if (bed) EXPECT_TRUE(h >= -64.0f && h <= -56.0f) << x << "," << z << " " << h;
            else if (bank) EXPECT_TRUE(h >= -16.0f && h <= 0.0f) << x << "," << z << " " << h;
            else EXPECT_EQ(h, 20.0f) << x << "," << z;
        }
    EXPECT_EQ(zoo.cell(10, 10)->water_kind(), water_pond);
    EXPECT_EQ(zoo.cell(10, 10)->water_level(), zoo_default_water_level);
}

TEST_F(BoatLakeTest, CornerTileHasNoBanksAndLockedCornersKeepTheirHeight) {
    BoatLake& lake = u_route();
    const BoatRouteTile& t = *lake.route_tile(2); // (8, 8), corner 1
    ASSERT_EQ(t.kind, corner);
    for (int x = 0; x <= 40; ++x)
        for (int z = 0; z <= 40; ++z) zoo.corner(x, z)->height = 20.0f;
    lake.flag_route_corners(true);
    // The point (12, 13) would be bed, so its unchanged height can only come from the lock.
    zoo.corner(8 + 4, 8 + 5)->flags |= ZooCorner::locked; // on the bed
    // Just slot 2 is marked for carving. Otherwise the neighbouring tiles, which share its edge
    // points, could change the very heights checked here.
    for (int k = 1; k <= 5; ++k) lake.route_tile(k)->needs_carve = k == 2;
    lake.carve_channel();
    EXPECT_EQ(height(zoo, 12, 13), 20.0f);
    // Where a straight tile would have banks, the corner tile leaves the ground.
    EXPECT_EQ(height(zoo, 8 + 1, 8 + 8), 20.0f);
    EXPECT_EQ(height(zoo, 8 + 8, 8 + 1), 20.0f);
    // Point (5, 7) inside the tile would be bank on an isolated tile. Here it is bed, because
    // corner 1 opens towards +z.
    const float bed = height(zoo, 8 + 5, 8 + 7);
    EXPECT_TRUE(bed >= -64.0f && bed <= -56.0f) << bed;
}

TEST_F(BoatLakeTest, CuttingAgainGivesNewDepthsInTheSameRanges) {
    BoatLake& lake = place_lake(28, 28);
    lake.add_route_run({8, 8, 8, 8}, false);
    lake.carve_channel();
    std::vector<float> first;
    for (int x = 10; x <= 14; ++x) first.push_back(height(zoo, x, 12));
    // Carving clears this mark, so without setting it again the second call would leave the tile
    // alone.
    lake.route_tile(1)->needs_carve = 1;
    lake.carve_channel();
    int changed = 0;
    for (int x = 10; x <= 14; ++x) {
        const float h = height(zoo, x, 12);
        EXPECT_TRUE(h >= -64.0f && h <= -56.0f);
        changed += h != first[static_cast<size_t>(x - 10)];
    }
    // Depths are random, so one of the five points might by chance come out the same. One change
    // is enough to show that the bed was cut anew.
    EXPECT_GT(changed, 0);
}

// Removal sets all 81 height points to 0, including the outer ring that carving does not touch,
// and takes away both the water kind and its level.
TEST_F(BoatLakeTest, RemovedTileLeavesDryFlatGround) {
    BoatLake& lake = place_lake(28, 28);
    lake.add_route_run({8, 8, 8, 8}, false);
    lake.carve_channel();
    lake.remove_route_tile(1, nullptr, false);
    EXPECT_EQ(lake.route_tile(1), nullptr);
    for (int x = 8; x <= 16; ++x)
        for (int z = 8; z <= 16; ++z) EXPECT_EQ(height(zoo, x, z), 0.0f);
    EXPECT_EQ(zoo.cell(12, 12)->water_kind(), water_none);
    EXPECT_EQ(zoo.cell(12, 12)->water_level(), zoo_no_water_level);
}

TEST_F(BoatLakeTest, TileOffTheMapEdgeTouchesOnlyTheMap) {
    // Facing +x at the east edge: the start tile reaches four cells past the map.
    BoatLake& lake = place_lake(28, 16, 2);
    ASSERT_EQ(lake.start_x, 36);
    EXPECT_EQ(lake.add_route_run({36, 16, 36, 16}, false), 0); // the placement test refuses it
    // Laid directly, past the placement test that the run applies, so that relinking, flagging,
    // carving and removing all meet cells outside the map. The tile covers x = 36 to 43, while the
    // last cell of the map is 39.
    const uint16_t k = lake.add_route_tile(36, 16);
    ASSERT_EQ(k, lake.start_tile);
    lake.relink_loose_tiles();
    lake.flag_route_corners(true);
    lake.carve_channel();
    EXPECT_EQ(zoo.cell(39, 20)->water_kind(), water_pond);
    lake.remove_route_tile(k, nullptr, false);
    EXPECT_EQ(zoo.cell(39, 20)->water_kind(), water_none);
    // Height points number one more than the cells along a side, so x = 40 is still a valid point
    // on the east edge.
    EXPECT_EQ(height(zoo, 40, 24), 0.0f);
}

TEST_F(BoatLakeTest, PlacedLakeDigsItsBasin) {
    BoatLake& lake = place_lake(16, 16);
    // The basin has the same profile as a route tile: (20, 20) is point (4, 4) inside the lake and
    // lies on the bed, (17, 20) is point (1, 4) and lies on the bank.
    const float bed = height(zoo, 20, 20), bank = height(zoo, 17, 20);
    EXPECT_TRUE(bed >= -64.0f && bed <= -56.0f) << bed;
    EXPECT_TRUE(bank >= -16.0f && bank <= 0.0f) << bank;
    EXPECT_EQ(zoo.cell(lake.x, lake.y)->water_kind(), water_pond);
}

// Piers, costs and undo

TEST_F(BoatLakeTest, RemovingATileDeletesItsPiersIntoTheUndoRecordWithTheirCosts) {
    BoatLake& lake = u_route();
    // On the bank beside the straight tile (8, 16), reaching into its channel.
    Item* pier = zoo.add_boat_lake_dock(dock_info, 0, 6, 19, false);
    ASSERT_NE(pier, nullptr);
    ASSERT_EQ(lake.dock_count(), 1);
    EXPECT_EQ(lake.dock(1), pier);
    // Read now because removing the tile deletes the pier, and the loss is worked out from this
    // amount below.
    const float refund = pier->removal_cost();

    ItemPartsUndo record(lake);
    EXPECT_TRUE(lake.remove_route_run({8, 16, 8, 16}, false, &record));
    EXPECT_EQ(lake.dock_count(), 0);
    ASSERT_EQ(record.docks.size(), 1u);
    EXPECT_EQ(record.docks[0].x, 6);
    EXPECT_EQ(record.docks[0].y, 19);
    // The pier was sold: undone, its price goes from cash back into the items' value and the loss the
    // sale booked (its price less its removal cost) is refunded.
    EXPECT_EQ(record.cost.expense_category, 0u);
    EXPECT_EQ(record.cost.to_account, 1u);
    EXPECT_EQ(record.cost.from_account, 0u);
    EXPECT_FLOAT_EQ(record.cost.amount, 50.0f);
    EXPECT_EQ(record.second_cost.expense_category, 9u);
    EXPECT_FLOAT_EQ(record.second_cost.amount, 50.0f - refund);

    // The tile has to come back before the pier, because the pier's placement test needs a
    // straight tile beside it. The tile also returns to slot 3, so the links of its neighbours fit
    // again.
    record.undo();
    EXPECT_EQ(shapes(lake), (std::vector<P>{{corner, 7}, {corner, 1}, {straight, 0}, {corner, 3}, {corner, 5}}));
    EXPECT_EQ(lake.route_tile(3)->x, 8);
    EXPECT_TRUE(lake.route_complete);
    ASSERT_EQ(lake.dock_count(), 1); // the pier passes its placement test again
    EXPECT_EQ(lake.dock(1)->x, 6);
}

// The editor's record of a placed pier: paid for, its undo gives the price back as an item expense; undone,
// the pier leaves the lake's docks as well as the zoo.
TEST_F(BoatLakeTest, PlacedPierIsTakenBackByItsUndoRecord) {
    struct Row {
        const char* name;
        bool pay;
        uint32_t category;
        float amount;
    };
    // A free pier books neither a category nor an amount. The lake is deleted at the end of each
    // pass so that the next one can lay its own in the same place.
    for (const Row& r : {Row{"paid", true, 1u, 50.0f}, Row{"free", false, 0u, 0.0f}}) {
        SCOPED_TRACE(r.name);
        BoatLake& lake = u_route();
        ItemEditUndo undo(zoo.zoo_id, false);
        Item* pier = zoo.add_boat_lake_dock(dock_info, 0, 6, 19, r.pay, &undo);
        ASSERT_NE(pier, nullptr);
        // The undo deletes the pier, so only its number can be used afterwards to look it up.
        const uint32_t pier_id = pier->id;
        ASSERT_EQ(lake.dock_count(), 1);
        EXPECT_EQ(undo.placed_count(), 1);
        EXPECT_EQ(undo.cost.expense_category, r.category);
        EXPECT_FLOAT_EQ(undo.cost.amount, r.amount);

        undo.undo();
        EXPECT_EQ(item_array.item(pier_id), nullptr);
        EXPECT_EQ(lake.dock_count(), 0);
        zoo.delete_item(&lake, false);
    }
}

// The terrain drawing that notes the rectangles its brush levels and whether the route corners are marked
// then.
struct LevellingDrawing : ParkDrawingSide {
    float edit_terrain_rect(Zoo& zoo, CellRect area, int, int, int) override {
        levelled.push_back(area);
        // The mark has to be sampled during the call: it is set just for the levelling and is gone
        // again once the pier is placed.
        route_corner_marked = (zoo.corner(8, 16)->flags & ZooCorner::editable) != 0;
        return 0.0f;
    }
    std::vector<CellRect> levelled;
    bool route_corner_marked = false;
};

// A long pier (4 × 12 cells) beside the straight tile (8, 16): its walkway over the channel is levelled,
// dried and laid with road, the route corners kept out of the brush.
TEST_F(BoatLakeTest, PierLaysItsWalkwayOverTheChannel) {
    struct Row {
        const char* name;
        uint8_t orientation;
        int x, z;
        // The walkway is the middle two cells of the pier's width of four. Drying starts two cells
        // in from each end of the pier and levelling three cells in. Along z the pier covers z =
        // 19 to 30, which gives 21 to 28 dry and 22 to 27 level.
        CellRect level, dry;
        bool road; // a road along the walkway (the row of the turned pier lies inside route tiles)
    };
    for (const Row& r : {Row{"along_z", 0, 6, 19, {7, 22, 8, 27}, {7, 21, 8, 28}, true},
                         Row{"along_x", 2, 7, 14, {10, 15, 15, 16}, {9, 15, 16, 16}, false}}) {
        SCOPED_TRACE(r.name);
        info(dock_info).width = 4;
        info(dock_info).height = 12;
        BoatLake& lake = u_route();
        // Water is put on the whole strip first, so that a dry cell afterwards is the work of the
        // pier.
        for (int x = r.dry.x1; x <= r.dry.x2; ++x)
            for (int z = r.dry.z1; z <= r.dry.z2; ++z) zoo.cell(x, z)->set_water_kind(water_pond);
        LevellingDrawing drawing;
        test::Installed<ParkDrawingSide> drawing_scope{drawing};
        Item* pier = zoo.add_boat_lake_dock(dock_info, r.orientation, r.x, r.z, false);
        ASSERT_NE(pier, nullptr);
        EXPECT_EQ(lake.dock_count(), 1);
        EXPECT_EQ(drawing.levelled, std::vector<CellRect>{r.level});
        EXPECT_TRUE(drawing.route_corner_marked);
        EXPECT_FALSE(zoo.corner(8, 16)->flags & ZooCorner::editable) << "route corners left marked";
        for (int x = r.dry.x1; x <= r.dry.x2; ++x)
            for (int z = r.dry.z1; z <= r.dry.z2; ++z) {
                SCOPED_TRACE(testing::Message() << x << ", " << z);
                EXPECT_EQ(zoo.cell(x, z)->water_kind(), water_none);
                // The road lies on the first of the two walkway columns only. For the pier along z
                // that is x = 7, just outside the route tiles that begin at x = 8.
                const bool walkway = r.road && x == r.x + 1;
                EXPECT_EQ(zoo.road_type(*zoo.cell(x, z)), walkway ? 1 : 0);
            }
        zoo.delete_item(pier, false);
        zoo.delete_item(&lake, false);
    }
}

TEST_F(BoatLakeTest, PiersBesideATileThatIsNoLongerStraightGoToo) {
    BoatLake& lake = u_route();
    ASSERT_NE(zoo.add_boat_lake_dock(dock_info, 0, 6, 19, false), nullptr);
    // Removing (8, 24) leaves (8, 16) an end tile: its pier goes with it.
    lake.remove_route_run({8, 24, 8, 24}, false, nullptr);
    EXPECT_EQ(lake.dock_count(), 0);
}

TEST_F(BoatLakeTest, ClearingTheRouteHandsAnUndoRecordToTheView) {
    // The park view keeps the record it is handed as its one undo.
    struct UndoKeeper : ParkViewSide {
        // The caller hands over ownership of the record, so the keeper holds it in a unique_ptr
        // and a later record frees the one before.
        bool set_undo(ZooUndo* record, uint16_t kind) override {
            held.reset(record);
            held_kind = kind;
            return true;
        }
        std::unique_ptr<ZooUndo> held;
        int held_kind = 0;
    } view;
    test::Installed<ParkViewSide> view_scope(view);
    std::unique_ptr<ZooUndo>& held = view.held;
    const int& held_kind = view.held_kind;
    BoatLake& lake = u_route();
    // The result is false although the tiles do go, so it must not be read as a failed clearing.
    EXPECT_FALSE(lake.remove_all_route_tiles(false));
    EXPECT_EQ(lake.route_tile_count(true), 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held_kind, 13);
    EXPECT_EQ(held->record_kind, ItemPartsUndo::kind);
    held->undo();
    EXPECT_TRUE(lake.route_complete);
}

// Opening and closing

class BoatLakeUnits : public BoatLakeTest {
protected:
    // The seat numbers and separation are global settings, so each test writes them before any
    // lake opens and builds boats from them.
    void SetUp() override {
        BoatLakeTest::SetUp();
        boat_settings.small_seats = 2;
        boat_settings.big_seats = 4;
        boat_settings.separation = 5;
    }
    void TearDown() override {
        // The list is static and outlives the fixture object, so it is emptied here or the next
        // test would find these messages in it.
        posted.clear();
        BoatLakeTest::TearDown();
    }
    // A unit inside the lake, waiting for its boats (0: not waiting); seated it rides the lake it waited for.
    test::FakeUnit& rider(uint16_t id, uint32_t waiting, UnitKind kind = UnitKind::staff) {
        test::FakeUnit& u = units.add(id, kind);
        u.waiting = waiting;
        return u;
    }
    // Declared before the object that installs it, so that it is built first and destroyed last
    // and the installed units are never gone while still in use.
    test::FakeUnits units;
    test::InstalledUnits installed{units};
    // Static because the nested message log has no pointer to the fixture and can reach only its
    // static members.
    static inline std::vector<std::pair<int, uint16_t>> posted;

    // The game's message log, recording the type and firm of what is posted.
    struct PostedTypes : GameSide {
        void post_message(int type, uint16_t, uint16_t firm, const char*) override { posted.emplace_back(type, firm); }
    } message_log;
    test::Installed<GameSide> message_scope{message_log};
};

TEST_F(BoatLakeUnits, OpeningBuildsTheWaypointsAndAFleetOfAtLeastOneBoat) {
    BoatLake& lake = place_lake(16, 16);
    EXPECT_FALSE(lake.can_open());
    lake.add_route_run({16, 8, 16, 8}, false);
    lake.add_route_run({8, 8, 16, 24}, false);
    ASSERT_TRUE(lake.can_open());
    lake.open();
    EXPECT_TRUE(lake.is_open());
    EXPECT_NE(lake.fleet, nullptr);
    // No boats were asked for, so opening supplies one small boat itself.
    EXPECT_EQ(lake.small_boats, 1);
    EXPECT_EQ(lake.waypoint_count, 10);
    // An open lake cannot be opened a second time.
    EXPECT_FALSE(lake.can_open());
    ASSERT_EQ(posted.size(), 1u); // no pier
    EXPECT_EQ(posted[0], (std::pair<int, uint16_t>{42, zoo.firm_id}));
    // An open lake's route cannot change.
    EXPECT_EQ(lake.add_route_run({0, 0, 0, 0}, false), 0);
}

TEST_F(BoatLakeUnits, ClosingTellsTheWaitingUnitsAndKeepsTheFleetWhileAnyoneIsInside) {
    BoatLake& lake = u_route();
    lake.open();
    rider(1, lake.id);
    rider(2, 0);
    ASSERT_TRUE(lake.add_inside(1));
    ASSERT_TRUE(lake.add_inside(2));
    lake.close();
    EXPECT_FALSE(lake.is_open());
    // A result of 0 tells a unit that its wait ended without a ride. Unit 2 is inside but not
    // waiting for this lake, so it hears nothing.
    EXPECT_EQ(units.at(1)->results, std::vector<int>{0});
    EXPECT_TRUE(units.at(2)->results.empty());
    EXPECT_NE(lake.fleet, nullptr);
    lake.remove_inside(1);
    lake.remove_inside(2);
    // The fleet outlives close as long as someone is inside. Once both units have left, the next
    // tick repeats the closing and this time drops the fleet and the waypoints.
    lake.process(); // a closed lake closes again every tick
    EXPECT_EQ(lake.fleet, nullptr);
    EXPECT_EQ(lake.waypoint_count, 0);
}

// A result of 1 means the unit was given a seat. Boarding happens in process, for the units inside
// whose wait names this lake.
TEST_F(BoatLakeUnits, WaitingUnitsBoardAndClosingTellsRidersStillAtTheDock) {
    BoatLake& lake = u_route();
    lake.open();
    ASSERT_NE(lake.fleet, nullptr);
    rider(1, lake.id);
    rider(2, lake.id);
    rider(3, 0);
    for (uint16_t id : {1, 2, 3}) ASSERT_TRUE(lake.add_inside(id));
    lake.process();
    EXPECT_EQ(units.at(1)->results, std::vector<int>{1});
    EXPECT_EQ(units.at(1)->riding, lake.id);
    EXPECT_EQ(units.at(2)->results, std::vector<int>{1});
    EXPECT_TRUE(units.at(3)->results.empty()); // not waiting for boats
    ASSERT_NE(lake.fleet->find_boat_of(test::FakeUnits::unit(*units.at(1))), nullptr);

    // The flag is cleared directly rather than through close, so the closing is left to process.
    // The riders already have a 1 from boarding, hence the checks on their last result.
    lake.flags &= static_cast<uint8_t>(~BoatLake::flag_open);
    lake.process();
    EXPECT_EQ(units.at(1)->results.back(), 0);
    EXPECT_EQ(units.at(2)->results.back(), 0);
    EXPECT_NE(lake.fleet, nullptr); // someone is still inside
}

TEST_F(BoatLakeUnits, VisitorBoardsOnlyAsTheLeaderOfAGroupThatAllWaits) {
    BoatLake& lake = u_route();
    lake.big_boats = 1;
    lake.open();
    test::FakeUnit& first = rider(1, lake.id, UnitKind::visitor);
    test::FakeUnit& second = rider(2, 0, UnitKind::visitor);
    // The first number in the group is its leader.
    first.group = second.group = {1, 2};
    ASSERT_TRUE(lake.add_inside(1));
    ASSERT_TRUE(lake.add_inside(2));
    lake.process();
    EXPECT_TRUE(first.results.empty()); // a member is not waiting yet
    second.waiting = lake.id;
    // Unit 1 entered first but no longer leads, so the lake has to pass over it and board both
    // when it comes to unit 2. Both results must arrive in the same tick, as the group boards
    // whole.
    first.group = second.group = {2, 1}; // 2 leads: 1 does not board for the group
    lake.process();
    EXPECT_EQ(first.results.back(), 1);
    EXPECT_EQ(second.results.back(), 1);
}

// Name

TEST_F(BoatLakeTest, ThirdLakeIsNumberedAndAPlayerNameIsNeverAFormat) {
    // Set before the first lake is placed, because a new lake takes its admission price from this
    // setting.
    boat_settings.def_admission = 2.5f;
    EXPECT_EQ(place_lake(0, 0).admission, 2.5f);
    place_lake(0, 16);
    BoatLake& third = place_lake(0, 30);
    EXPECT_EQ(third.number, 3);
    EXPECT_STREQ(third.name(), "Boat Lake 3");
    // A name set by the player replaces the numbered one and must come back unchanged. Passed to a
    // formatting call as the format, its percent signs would be read as conversions.
    third.set_name("%s%n %d");
    EXPECT_STREQ(third.name(), "%s%n %d");
}

// Save record

class BoatLakeRecord : public BoatLakeTest {
protected:
    std::vector<uint8_t> bytes_of(const char* name) {
        const std::string s = dir.read(name);
        return {s.begin(), s.end()};
    }
    int save(const char* name) { return test::write_item_list(name); }
    int load(const char* name) { return test::read_item_list(name); }
    test::TempGameDir dir;
};

TEST_F(BoatLakeRecord, LakeWithTilesPiersAndWaypointsRoundTripsByteForByte) {
    BoatLake& lake = u_route();
    ASSERT_NE(zoo.add_boat_lake_dock(dock_info, 0, 6, 19, false), nullptr);
    lake.remove_route_run({8, 24, 8, 24}, false, nullptr); // leaves an empty slot and a free slot
    lake.add_route_run({8, 24, 8, 24}, false);
    // The tile laid just before went back into the emptied slot 4, so the list still has five
    // slots. This removal empties slot 5, and the saved list thus ends in a slot without a tile.
    lake.remove_route_run({16, 24, 16, 24}, false, nullptr);
    lake.build_waypoints();
    // Loading replaces the items, so the reference to the lake cannot be used after it. The number
    // is kept to find the new object.
    const uint32_t lake_id = lake.id;
    const int16_t waypoints = lake.waypoint_count;
    // Every item comes back marked as loaded; mark them so here too.
    for (uint32_t k = 1; k <= 4; ++k)
        if (Item* it = item_array.item(k)) it->item_flags |= Item::flag_loaded;
    ASSERT_EQ(save("a.sav"), 1);
    ASSERT_EQ(load("a.sav"), 1);
    BoatLake* back = item_array.item(lake_id)->as_boat_lake();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->route_tile_count(false), 5);
    EXPECT_EQ(back->route_tile(5), nullptr);
    EXPECT_EQ(back->waypoint_count, waypoints);
    EXPECT_EQ(back->edit_record, nullptr);
    ASSERT_EQ(save("b.sav"), 1);
    const std::vector<uint8_t> a = bytes_of("a.sav"), b = bytes_of("b.sav");
    // The sizes are compared first because mismatch walks the second list as far as the first one
    // goes. Its result is the offset of the first differing byte, which makes a failure easy to
    // locate.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin(), static_cast<long>(a.size()));
}

TEST_F(BoatLakeRecord, OpenLakeWithTwoBoatsAndRidersRoundTripsByteForByte) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    boat_settings.small_seats = 2;
    boat_settings.big_seats = 4;
    BoatLake& lake = u_route();
    ASSERT_NE(zoo.add_boat_lake_dock(dock_info, 0, 6, 19, false), nullptr);
    lake.small_boats = 1;
    lake.big_boats = 1;
    lake.open();
    ASSERT_EQ(lake.fleet->boat_count(), 2);
    UnitBody* people[3];
    for (uint16_t id : {1, 2, 3}) {
        test::FakeUnit& u = units.add(id, UnitKind::staff);
        // The unit must already count as riding this lake when it is put in a boat, as it does
        // after normal boarding.
        u.riding = lake.id;
        people[id - 1] = test::FakeUnits::unit(u);
    }
    ASSERT_TRUE(lake.fleet->boat(0)->sit(people[0]));
    ASSERT_TRUE(lake.fleet->boat(1)->sit(people[1]));
    ASSERT_TRUE(lake.fleet->boat(1)->sit(people[2]));
    for (uint32_t k = 1; k <= 4; ++k)
        if (Item* it = item_array.item(k)) it->item_flags |= Item::flag_loaded;
    const uint32_t lake_id = lake.id;
    ASSERT_EQ(save("a.sav"), 1);
    ASSERT_EQ(load("a.sav"), 1);
    BoatLake* back = item_array.item(lake_id)->as_boat_lake();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->fleet, nullptr);
    // The fleet keeps a pointer to its lake, which a load has to set to the new object.
    EXPECT_EQ(back->fleet->lake, static_cast<BoatFleetLake*>(back));
    EXPECT_EQ(back->fleet->boat_count(), 2);
    EXPECT_EQ(back->dock_count(), 1);
    ASSERT_EQ(save("b.sav"), 1);
    EXPECT_EQ(bytes_of("a.sav"), bytes_of("b.sav"));
    item_array.clear(); // before the riders go
}

TEST_F(BoatLakeRecord, LakeWithoutFleetWritesNone) {
    BoatLake& lake = place_lake(16, 16);
    File f;
    ASSERT_TRUE(f.create("one.sav", 1, 0));
    ASSERT_EQ(lake.write(f), 1);
    f.close();
    // Untagged: the item part, then the 39-byte block whose fleet reference (offset 6) is 0.
    const std::vector<uint8_t> all = bytes_of("one.sav");
    File g;
    ASSERT_TRUE(g.create("item.sav", 1, 0));
    // The qualified call writes only the base item's part. Its length shows where the lake's own
    // block begins in the full record.
    ASSERT_EQ(lake.Item::write(g), 1);
    g.close();
    const size_t item_part = bytes_of("item.sav").size();
    ASSERT_GT(all.size(), item_part + 39);
    for (int i = 6; i < 10; ++i) EXPECT_EQ(all[item_part + i], 0) << i;
}

// Broken tile records: bytes written over a saved tile.
struct TileFault {
    const char* name;
    // Counted in bytes from the start of the tile. The two-byte fields are stored low byte first,
    // so {3, 0} is 3.
    int offset; // within the 31-byte tile
    std::vector<uint8_t> value;
};

class TileRecordRefusal : public ::testing::TestWithParam<TileFault> {};

TEST_P(TileRecordRefusal, FailsTheTile) {
    BoatRouteTile t;
    t.id = 1;
    t.lake = 9;
    t.kind = BoatRouteTile::straight;
    t.dir = 2;
    t.path_count = 2;
    t.link_a = 2;
    ByteWriter w;
    t.write(w);
    std::vector<uint8_t> bytes = w.take();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(BoatRouteTile::disk_size));
    BoatRouteTile back;
    ByteReader good(bytes.data(), bytes.size());
    // The unchanged bytes are read first, for slot 1 of lake 9 in a list of two slots. That proves
    // the record valid, so the refusal below is due to the one fault written over it.
    ASSERT_TRUE(back.read(good, 1, 9, 2));
    const TileFault& c = GetParam();
    std::copy(c.value.begin(), c.value.end(), bytes.begin() + c.offset);
    ByteReader bad(bytes.data(), bytes.size());
    EXPECT_FALSE(back.read(bad, 1, 9, 2));
    // The direction faults carry 8 or -2 in this field, so the 2 left from the good read shows
    // that a refused record does not overwrite it.
    EXPECT_EQ(back.dir, 2); // left as it was
}

// Each value lies just outside what is accepted: link 3 in a list of two slots, direction 8 above
// the highest side number 7, and -2 one below the -1 that a new tile carries.
INSTANTIATE_TEST_SUITE_P(
    Faults, TileRecordRefusal,
    ::testing::Values(TileFault{"IdNotItsSlot", 0, {2, 0}}, TileFault{"OtherLake", 2, {8, 0}},
                      TileFault{"KindOutOfRange", 4, {5, 0}}, TileFault{"NegativeKind", 4, {0xFF, 0xFF}},
                      TileFault{"LinkPastTheList", 6, {3, 0}}, TileFault{"SecondLinkPastTheList", 8, {3, 0}},
                      TileFault{"PathCountOutOfRange", 22, {4, 0}}, TileFault{"DirectionOutOfRange", 30, {8}},
                      TileFault{"DirectionBelowNew", 30, {0xFE}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoatLakeRecord, ListWhoseCountTheFileCannotHoldIsRefused) {
    {
        File f;
        ASSERT_TRUE(f.create("list.sav", 1, 1));
        // The file promises 65535 slots and ends right after the count. The reader has to notice
        // this and leave the list empty.
        uint8_t count[2] = {0xFF, 0xFF};
        ASSERT_EQ(f.write(count, 2), 1);
        f.close();
    }
    BoatRouteList list;
    File f;
    ASSERT_TRUE(f.open("list.sav", 1, 1));
    EXPECT_EQ(list.read(f, 1), 0);
    EXPECT_EQ(list.slot_count(), 0);
}

TEST_F(BoatLakeRecord, FreeSlotNamingATileIsRefused) {
    BoatRouteList list;
    list.add(new BoatRouteTile);
    list.add(new BoatRouteTile);
    list.remove(2);
    // The list now has a tile in slot 1, a freed slot 2 and an empty slot 3 that is missing from
    // the free list. The free list therefore holds a single entry, which the byte change below
    // relies on.
    list.add_empty(); // slot 3, never freed
    {
        File f;
        ASSERT_TRUE(f.create("list.sav", 1, 1));
        ASSERT_EQ(list.write(f), 1);
        f.close();
    }
    std::vector<uint8_t> bytes = bytes_of("list.sav");
    // The free list's one entry is the last 8 bytes: slot 2 becomes slot 1, which holds a tile.
    bytes[bytes.size() - 8] = 1;
    dir.write("bad.sav", std::string(bytes.begin(), bytes.end()));
    File f;
    ASSERT_TRUE(f.open("bad.sav", 1, 1));
    BoatRouteList back;
    EXPECT_EQ(back.read(f, 0), 0);
}

} // namespace

namespace {

TEST_F(BoatLakeRecord, AnObjectSavedOnABoatHangsOnThatBoatAgain) {
    BoatLake& lake = u_route();
    lake.small_boats = 1;
    lake.big_boats = 1;
    lake.open();
    ASSERT_EQ(lake.fleet->boat_count(), 2);
    WorldObject rider;
    PendingAttachments pending;
    // A saved object names its boat by the lake's item number and the boat's position in the
    // fleet, counted from 0. Index 1 is thus the second boat, and the link can be resolved only
    // once the lake has its fleet.
    pending.entries.push_back({&rider, attachment_boat, lake.id, 1});
    ASSERT_TRUE(pending.resolve());
    EXPECT_EQ(rider.attach_owner(), lake.fleet->boat(1));
    // With two boats the valid positions are 0 and 1, so 2 must make the whole call fail.
    pending.entries[0].index = 2; // past the fleet
    EXPECT_FALSE(pending.resolve());
}

} // namespace
