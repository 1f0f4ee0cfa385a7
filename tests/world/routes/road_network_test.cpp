// Road tiles and the road network: the strips and links after scripted and random lay-and-remove
// sequences, checked by an independent pass over the map's tiles; tile areas and the tile record.
#include "platform/byte_stream.h"
#include "world/park/zoo.h"
#include "world/routes/road_network.h"
#include "world/routes/road_tile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Lays and lifts road tiles through set_road and checks the strips and links that the network
// keeps for them. lay and lift run check_invariants after every change, so a fault shows at the
// step that caused it. That check first goes over the tiles on the map, counting those in each
// node, then over the nodes, comparing the counts with their rectangles and following each link
// both ways. The remaining tests cover tile areas, the road lists of cages and tanks, the limit on
// tile ids and the byte record of a tile.
class RoadNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zoo.init(nullptr, 1, 64, 64)); }

    // A null cell gives a null tile, which lets check_invariants ask for the neighbour at x 64,
    // past the last tile at 60.
    const RoadTile* tile_at(int x, int z) const {
        const ZooCell* c = zoo.cell(x, z);
        return c ? zoo.road_tiles.tile(c->road_tile_id()) : nullptr;
    }
    // Goes by the node number stored in the tile, not by node_at, so a wrong number in a tile is
    // noticed.
    const RoadNode* node_of(int x, int z) const {
        const RoadTile* t = tile_at(x, z);
        return t ? zoo.road_network.node(t->node) : nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the long
    // loops also test HasFailure.
    void lay(int x, int z) {
        ASSERT_NE(zoo.set_road(x, z, 1), 0) << x << "," << z;
        check_invariants();
    }
    void lift(int x, int z) {
        zoo.set_road(x, z, 0);
        check_invariants();
    }
    int node_count() const {
        int n = 0;
        // Ids start at 1 and a freed slot reads as null, so slot_count alone would count too many.
        for (int32_t k = 1; k <= zoo.road_network.slot_count(); ++k) n += zoo.road_network.node(k) != nullptr;
        return n;
    }

    // Everything the network promises, read back from the tiles on the map.
    void check_invariants() {
        const RoadNetwork& net = zoo.road_network;
        std::vector<int> tiles_in_node(static_cast<size_t>(net.slot_count()) + 1, 0);
        for (int x = 0; x < 64; x += 4)
            for (int z = 0; z < 64; z += 4) {
                const RoadTile* t = tile_at(x, z);
                if (!t) continue;
                const RoadNode* n = net.node(t->node);
                ASSERT_NE(n, nullptr) << "tile " << x << "," << z << " in no node";
                EXPECT_TRUE(x >= n->x1 && x + 3 <= n->x2 && z >= n->z1 && z + 3 <= n->z2) << x << "," << z;
                ++tiles_in_node[n->id];
                // Touching tiles are in one node or in linked nodes.
                if (const RoadTile* r = tile_at(x + 4, z); r && r->node != t->node) {
                    EXPECT_EQ(n->right(), net.node(r->node)) << "right of " << x << "," << z;
                }
                // Looking right and down meets every touching pair once, from its left or upper
                // tile. The opposite links are covered by the node pass below.
                if (const RoadTile* d = tile_at(x, z + 4); d && d->node != t->node) {
                    EXPECT_EQ(n->down(), net.node(d->node)) << "below " << x << "," << z;
                }
            }
        for (int32_t k = 1; k <= net.slot_count(); ++k) {
            const RoadNode* n = net.node(k);
            if (!n) continue;
            std::string at = "node " + std::to_string(k);
            EXPECT_EQ(n->id, k) << at;
            // x2 and z2 are the last cells inside the strip, so one is added first: a row from 0
            // to 19 gives 20, a multiple of 4.
            EXPECT_TRUE(n->x1 % 4 == 0 && n->z1 % 4 == 0 && (n->x2 + 1) % 4 == 0 && (n->z2 + 1) % 4 == 0) << at;
            EXPECT_TRUE(n->is_row() || n->is_column()) << at;
            int w = (n->x2 - n->x1 + 1) / 4, d = (n->z2 - n->z1 + 1) / 4;
            // Every tile was found inside its node's rectangle above, so an equal count means no
            // gaps. Cells 0 to 19 by 8 to 11 must hold 5 tiles.
            EXPECT_EQ(tiles_in_node[static_cast<size_t>(k)], w * d) << at << " is not the union of its tiles";
            bool longer = w * d > 1;
            for (int side = road_right; side <= road_up; ++side) {
                const RoadNode* o = n->link[side];
                if (!o) continue;
                // Links are mutual: if this node's right is o, then o's left must be this node.
                EXPECT_EQ(o->link[road_opposite(side)], n) << at << " side " << side;
                // Linked strips share a whole edge: they are adjacent and span the same cells
                // across it, so a link never joins a tile to part of a longer side.
                bool ok = side == road_right  ? o->x1 == n->x2 + 1 && o->z1 == n->z1 && o->z2 == n->z2
                          : side == road_left ? o->x2 == n->x1 - 1 && o->z1 == n->z1 && o->z2 == n->z2
                          : side == road_down ? o->z1 == n->z2 + 1 && o->x1 == n->x1 && o->x2 == n->x2
                                              : o->z2 == n->z1 - 1 && o->x1 == n->x1 && o->x2 == n->x2;
                EXPECT_TRUE(ok) << at << " links a strip it does not touch on side " << side;
                // Only a strip of one tile may have links on all sides. A longer one is linked at
                // its ends, so a tile touching its side forces a cut there.
                if (longer) {
                    bool along =
                        n->is_row() ? side == road_right || side == road_left : side == road_down || side == road_up;
                    EXPECT_TRUE(along) << at << " has a side link";
                }
            }
        }
    }

    Zoo zoo;
};

TEST_F(RoadNetworkTest, RowLaidWestToEastIsOneStrip) {
    for (int x = 0; x <= 16; x += 4) lay(x, 8);
    const RoadNode* row = node_of(0, 8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(node_count(), 1);
    EXPECT_EQ(row->x1, 0);
    EXPECT_EQ(row->x2, 19);
    EXPECT_EQ(row->z1, 8);
    EXPECT_EQ(row->z2, 11);
    // The corner 19,11 is the last cell of the strip; x 20 is one past it, and a negative x must
    // give null.
    EXPECT_EQ(zoo.road_network.node_at(19, 11), row);
    EXPECT_EQ(zoo.road_network.node_at(20, 11), nullptr);
    EXPECT_EQ(zoo.road_network.node_at(-1, 8), nullptr);
}

TEST_F(RoadNetworkTest, TileBelowTheMiddleSplitsTheRowAndItsRemovalLeavesTwoParts) {
    for (int x = 0; x <= 16; x += 4) lay(x, 8);
    lay(8, 12);
    // The row's two ends, the junction at 8,8 and the tile below it make four.
    EXPECT_EQ(node_count(), 4);
    const RoadNode* junction = node_of(8, 8);
    ASSERT_NE(junction, nullptr);
    EXPECT_EQ(junction->x1, 8);
    EXPECT_EQ(junction->x2, 11);
    EXPECT_EQ(junction->down(), node_of(8, 12));
    EXPECT_EQ(junction->left(), node_of(0, 8));
    EXPECT_EQ(junction->right(), node_of(12, 8));
    EXPECT_EQ(node_of(0, 8)->x2, 7);
    EXPECT_EQ(node_of(12, 8)->x1, 12);

    lift(8, 8);
    const RoadNode* west = node_of(4, 8);
    const RoadNode* east = node_of(12, 8);
    ASSERT_TRUE(west && east);
    EXPECT_NE(west, east);
    EXPECT_EQ(west->right(), nullptr);
    EXPECT_EQ(east->left(), nullptr);
    EXPECT_EQ(node_of(8, 12)->up(), nullptr);
}

TEST_F(RoadNetworkTest, LoneTileWithFreeNeighboursIsTakenIntoThemOnRemoval) {
    // A column whose middle tile also touches a tile on its right: the column is cut into three.
    for (int z = 0; z <= 8; z += 4) lay(8, z);
    lay(12, 4);
    EXPECT_EQ(node_count(), 4);
    // The side tile goes: the middle tile has no side links left and takes in the column's ends.
    lift(12, 4);
    EXPECT_EQ(node_count(), 1);
    EXPECT_EQ(node_of(8, 0)->z2, 11);
}

TEST_F(RoadNetworkTest, Crosses) {
    // A plus laid arm by arm, then its centre last; then a second cross laid centre first.
    for (auto [x, z] : {std::pair{16, 8}, {16, 4}, {12, 12}, {8, 12}, {20, 12}, {24, 12}, {16, 16}, {16, 20}})
        lay(x, z);
    // Until now the four arms are separate strips of two tiles around a gap, so this one tile has
    // to link them all without merging with any.
    lay(16, 12);
    const RoadNode* centre = node_of(16, 12);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->x2 - centre->x1, 3);
    EXPECT_EQ(centre->z2 - centre->z1, 3);
    for (int side = road_right; side <= road_up; ++side) EXPECT_NE(centre->link[side], nullptr) << side;
    lift(16, 12);
    // From here the checks inside lay and lift do the judging. 48,44 and 40,44 first form a row of
    // three with the centre, which 44,48 then cuts at the centre.
    for (auto [x, z] : {std::pair{44, 44}, {48, 44}, {40, 44}, {44, 48}, {44, 40}, {52, 44}, {44, 52}}) lay(x, z);
    lift(48, 44);
    lift(44, 44);
}

TEST_F(RoadNetworkTest, RandomLayAndRemoveKeepTheInvariants) {
    std::mt19937 rng(36);
    for (int step = 0; step < 600 && !HasFailure(); ++step) {
        int x = static_cast<int>(rng() % 16) * 4, z = static_cast<int>(rng() % 16) * 4;
        // An occupied position is lifted on about one draw in three and an empty one is always
        // filled, so the map tends towards three quarters full and sees both merges and cuts.
        if (tile_at(x, z) && rng() % 3 == 0) lift(x, z);
        else if (!tile_at(x, z)) lay(x, z);
    }
    // Taking everything away leaves no node behind.
    for (int x = 0; x < 64 && !HasFailure(); x += 4)
        for (int z = 0; z < 64; z += 4)
            if (tile_at(x, z)) lift(x, z);
    EXPECT_EQ(node_count(), 0);
}

TEST_F(RoadNetworkTest, RebuildFromTilesWithStaleNodeFields) {
    std::mt19937 rng(7);
    for (int k = 0; k < 120; ++k) {
        int x = static_cast<int>(rng() % 16) * 4, z = static_cast<int>(rng() % 16) * 4;
        if (!tile_at(x, z)) zoo.set_road(x, z, 2);
    }
    // Every tile gets an unrelated node number, 21 for tile 3, so rebuild has to work the strips
    // out from where the tiles lie.
    for (int32_t k = 1; k <= zoo.road_tiles.slot_count(); ++k)
        if (RoadTile* t = zoo.road_tiles.tile(k)) t->node = static_cast<uint16_t>(k * 7);
    zoo.road_network.rebuild();
    check_invariants();
}

TEST_F(RoadNetworkTest, TileStraddlingTheParkBoundaryIsMixedAndSoIsItsNode) {
    // The boundary at z 6 is not a multiple of 4, so it runs through the tiles at z 4. The two
    // tiles at z 0 meet 4,4 only at a corner and stay separate strips.
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 6; ++z) zoo.cell(x, z)->set_flag(cell_outside_area, true);
    lay(0, 0);
    lay(8, 0);
    lay(4, 4); // rows 4-5 outside, 6-7 inside
    lay(4, 8);
    EXPECT_EQ(tile_at(0, 0)->area, RoadTile::area_outside);
    EXPECT_EQ(node_of(0, 0)->area, RoadTile::area_outside);
    EXPECT_EQ(tile_at(4, 4)->area, RoadTile::area_mixed);
    EXPECT_EQ(tile_at(4, 8)->area, RoadTile::area_inside);
    const RoadNode* n = node_of(4, 4);
    EXPECT_EQ(n, node_of(4, 8)); // one column
    EXPECT_EQ(n->area, RoadTile::area_mixed);
    // Changing the road type keeps the tile where it is and recomputes its area.
    zoo.road_tiles.tile(tile_at(4, 8)->id)->type |= RoadTile::dirty;
    // 5,9 is not a tile origin; the change applies to the tile at 4,8, which covers that cell.
    zoo.set_road(5, 9, 3);
    EXPECT_EQ(tile_at(4, 8)->road_type(), 3);
    EXPECT_TRUE(tile_at(4, 8)->is_dirty());
}

TEST_F(RoadNetworkTest, RemovedTileLeavesCageAndTankRoadLists) {
    uint16_t id = zoo.set_road(20, 20, 1);
    ASSERT_NE(id, 0);
    Cage* cage = zoo.cages.create(zoo.zoo_id);
    Tank* tank = zoo.tanks.create(zoo.zoo_id);
    ASSERT_TRUE(cage && tank);
    // An id other than the removed tile's, so roads_l must drop from two entries to one and not be
    // emptied.
    uint16_t other = 99;
    cage->roads_v.add(&id);
    cage->roads_l.add(&other);
    cage->roads_l.add(&id);
    tank->lists[Tank::list_roads_v].add(&id);
    zoo.set_road(20, 20, 0);
    EXPECT_EQ(cage->roads_v.count, 0);
    EXPECT_EQ(cage->roads_l.count, 1);
    EXPECT_EQ(tank->lists[Tank::list_roads_v].count, 0);
}

TEST(RoadTileList, IdsPastFifteenBitsAreRefused) {
    RoadTileList list;
    // Ids are handed out in order from 1, so the last successful create returns max_id.
    for (int k = 1; k <= RoadTile::max_id; ++k) ASSERT_EQ(list.create(1, 0, 0, 1), k);
    EXPECT_EQ(list.create(1, 0, 0, 1), 0);
    // Asked again so that a refusal which altered the list's state could show.
    EXPECT_EQ(list.create(1, 0, 0, 1), 0);
    EXPECT_EQ(list.tile(RoadTile::max_id + 1), nullptr);
    list.remove(5);
    EXPECT_EQ(list.create(1, 0, 0, 1), 5); // a freed slot is used again
}

TEST(RoadTileRecord, RoundTripsByteForByte) {
    Zoo zoo;
    zoo.zoo_id = 3;
    ASSERT_TRUE(zoo.init(nullptr, 1, 32, 32));
    RoadTile t;
    t.id = 7;
    t.type = 0x0405;
    t.zoo_id = 3;
    // On a map 32 cells wide, 28 is the last origin that fits: the tile ends at cell 31.
    t.x = 12;
    t.z = 28;
    t.node = 0xBEEF;
    t.area = 255;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    t.write(out);
    // Thirteen bytes: six 16-bit fields, low byte first, then the area as one byte. Type 0x0405
    // becomes 5, 4.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 0, 5, 4, 3, 0, 12, 0, 28, 0, 0xEF, 0xBE, 255}));
    RoadTile back;
    ByteReader in(bytes.data(), bytes.size());
    // The record must carry the slot number passed in, 7, and the zoo's own id, 3. The node number
    // and area come back as they were written.
    ASSERT_TRUE(back.read(in, 7, zoo));
    std::vector<uint8_t> again;
    ByteWriter out2(again);
    back.write(out2);
    EXPECT_EQ(again, bytes);
}

// One record to be refused; length is how many of its bytes the reader is given.
struct BadTileRow {
    const char* name;
    uint16_t id;
    uint16_t zoo_id;
    int16_t x, z;
    size_t length;
};

class BadTileRecord : public ::testing::TestWithParam<BadTileRow> {};

TEST_P(BadTileRecord, FailsTheRead) {
    const BadTileRow& r = GetParam();
    Zoo zoo;
    zoo.zoo_id = 3;
    ASSERT_TRUE(zoo.init(nullptr, 1, 32, 32));
    RoadTile t;
    t.id = r.id;
    t.zoo_id = r.zoo_id;
    t.x = r.x;
    t.z = r.z;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    t.write(out);
    RoadTile back;
    // No row uses 99, so a read that stored x before failing would be caught.
    back.x = 99;
    ByteReader in(bytes.data(), r.length);
    EXPECT_FALSE(back.read(in, 7, zoo));
    EXPECT_EQ(back.x, 99); // untouched
}

// Each row differs in one value from a record that would pass: id 7, zoo 3, origin 0,0 and 13
// bytes. Length 12 cuts off the area byte, and x 32 is the first cell past the map.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadTileRecord,
    ::testing::Values(BadTileRow{"Good_but_short", 7, 3, 0, 0, 12}, BadTileRow{"OtherSlot", 8, 3, 0, 0, 13},
                      BadTileRow{"OtherZoo", 7, 2, 0, 0, 13}, BadTileRow{"OriginNotOnTheGrid", 7, 3, 2, 0, 13},
                      BadTileRow{"OffTheMap", 7, 3, 32, 0, 13}, BadTileRow{"NegativeOrigin", 7, 3, 0, -4, 13}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
