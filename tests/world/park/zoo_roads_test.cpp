// Laying, retyping and removing road tiles: the 4 × 4 cells of a tile, its record, the road edges around it
// and the road views of the cages and tanks.
#include "tests/world/zoo_map_fixture.h"

#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <functional>
#include <string>

namespace {

using test::ZooMap;

bool zr_edge(const Zoo& zoo, int x, int z) { return zoo.cell(x, z)->has_flag(cell_road_edge); }

uint32_t zr_listed(const DynArray& list) { return list.count ? list.id_at(1) : 0; }

struct RoadCase {
    const char* name;
    // Runs the edit on a zoo holding one tile of type 2 laid through cell (9, 9) (id 1, anchor 8, 8), dirty,
    // with bit 11 of its type word set, seen from a cage and a tank, and the edge flag of its corner (8, 8)
    // cleared. Returns set_road's answer.
    std::function<uint16_t(Zoo&)> edit;
    uint16_t answer;
    bool tile_stays;    // tile 1 still there
    uint16_t type_word; // its type word afterwards
    bool edges_redone;  // the corner (8, 8) is an edge again
    bool views_kept;    // the cage and the tank still see tile 1 (a relaid tile is not seen from an empty cage)
};

class RoadEdits : public ZooMap, public testing::WithParamInterface<RoadCase> {};

TEST_P(RoadEdits, OneOperationLaysRetypesAndRemovesWholeTiles) {
    const RoadCase& c = GetParam();
    ASSERT_EQ(zoo.set_road(9, 9, 2), 1);
    RoadTile& tile = *zoo.road_tiles.tile(1);
    EXPECT_EQ(tile.x, 8); // the anchor, whichever cell was given
    EXPECT_EQ(tile.z, 8);
    tile.type |= RoadTile::dirty | 0x0800;
    Cage& cage = *zoo.cages.create(zoo.zoo_id);
    Tank& tank = *zoo.tanks.create(zoo.zoo_id);
    const uint16_t id = 1;
    for (DynArray* views :
         {&cage.roads_v, &cage.roads_l, &tank.lists[Tank::list_roads_v], &tank.lists[Tank::list_roads_l]})
        views->add(&id);
    zoo.cell(8, 8)->set_flag(cell_road_edge, false); // a corner of the tile: an edge once recomputed

    EXPECT_EQ(c.edit(zoo), c.answer);
    const RoadTile* after = zoo.road_tiles.tile(1);
    ASSERT_EQ(after != nullptr, c.tile_stays);
    for (int x = 8; x <= 11; ++x)
        for (int z = 8; z <= 11; ++z) EXPECT_EQ(zoo.cell(x, z)->road_tile_id(), c.tile_stays ? 1 : 0);
    if (after) {
        EXPECT_EQ(after->type, c.type_word);
    }
    const uint32_t seen = c.views_kept ? 1 : 0;
    EXPECT_EQ(zr_listed(cage.roads_v), seen);
    EXPECT_EQ(zr_listed(cage.roads_l), seen);
    EXPECT_EQ(zr_listed(tank.lists[Tank::list_roads_v]), seen);
    EXPECT_EQ(zr_listed(tank.lists[Tank::list_roads_l]), seen);
    EXPECT_EQ(zr_edge(zoo, 8, 8), c.edges_redone && c.tile_stays);
}

const RoadCase road_cases[] = {
    {"same_type_changes_nothing", [](Zoo& z) { return z.set_road(10, 11, 2); }, 1, true, 0x0802 | RoadTile::dirty,
     false, true},
    {"retype_keeps_the_other_bits", [](Zoo& z) { return z.set_road(11, 8, 5); }, 1, true, 0x0805 | RoadTile::dirty,
     false, true},
    {"removal_through_any_cell", [](Zoo& z) { return z.set_road(11, 11, 0); }, 0, false, 0, true, false},
    {"removal_and_relay_is_a_new_clean_tile",
     [](Zoo& z) {
         z.set_road(8, 8, 0);
         return z.set_road(10, 9, 2);
     },
     1, true, 2, true, false},
    {"nothing_to_remove_elsewhere", [](Zoo& z) { return z.set_road(20, 20, 0); }, 0, true, 0x0802 | RoadTile::dirty,
     false, true},
};

INSTANTIATE_TEST_SUITE_P(Roads, RoadEdits, testing::ValuesIn(road_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZooMap, RoadEdgesAreRedoneOverTheTileAndOneCellAround) {
    ASSERT_EQ(zoo.set_road(4, 4, 1), 1);
    ASSERT_EQ(zoo.set_road(8, 4, 1), 2);
    EXPECT_FALSE(zr_edge(zoo, 7, 5)); // road all round
    ASSERT_EQ(zoo.set_road(8, 4, 0), 0);
    EXPECT_TRUE(zr_edge(zoo, 7, 5));  // the neighbouring tile's border cell was redone
    EXPECT_FALSE(zr_edge(zoo, 8, 5)); // no road left there
}

} // namespace
