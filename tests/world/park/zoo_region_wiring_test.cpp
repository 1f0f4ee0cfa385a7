// Cages and tanks following the map: fences placed and removed, water dug and dried through the
// recalculation, items leaving their tank, roads leaving the regions' road lists.
#include "tests/world/zoo_map_fixture.h"
#include "world/park_drawing_side.h"

#include <tuple>

namespace {

using test::ZooMap;

enum Entry : int16_t { fence = 1, glass, bench };

class ZooRegionWiring : public ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue(
            {
                {"WOOD_1", item_class_fence, 42, 1, 1, item_cage_barrier},
                {"GLASS_4", item_class_tank, 193, 4, 1, 0, 1},
                {"PARK_BENCH", 2, 3, 2, 1},
            },
            {193});
        ZooMap::SetUp();
        water_updates.clear();
    }

    // A ring of fence pieces around the cells x1..x2, z1..z2 (the ring lies one cell outside them).
    std::vector<Item*> fence_ring(int x1, int z1, int x2, int z2, bool recal_cages) {
        std::vector<Item*> out;
        for (int x = x1 - 1; x <= x2 + 1; ++x)
            for (int z = z1 - 1; z <= z2 + 1; ++z)
                if (x == x1 - 1 || x == x2 + 1 || z == z1 - 1 || z == z2 + 1)
                    out.push_back(zoo.add_item(fence, 0, x, z, false, recal_cages));
        return out;
    }

    // Pool water at level 940 over the cells, their ground lowered to -40.
    void dig_pool(int x1, int z1, int x2, int z2) {
        for (int x = x1; x <= x2 + 1; ++x)
            for (int z = z1; z <= z2 + 1; ++z) zoo.corner(x, z)->height = -40.0f;
        zoo.set_water_kind({x1, z1, x2, z2}, water_pool, 0, 940);
        zoo.set_water_level({x1, z1, x2, z2}, 940);
    }

    static inline std::vector<std::tuple<int, int, int, int>> water_updates;

    // The park view's drawing, recording the rectangles of drawn water it rebuilds.
    struct WaterUpdates : ParkDrawingSide {
        void update_water(Zoo&, CellRect area, int) override {
            water_updates.emplace_back(area.x1, area.z1, area.x2, area.z2);
        }
    } drawing;
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
};

TEST_F(ZooRegionWiring, FenceRingPlacedWithCageRecalculationEnclosesACage) {
    fence_ring(11, 11, 15, 15, true);
    const Cage* inner = zoo.cage_at(13, 13);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(zoo.cage_at(2, 2), nullptr); // the ground reached from the entry corner is no cage
    EXPECT_EQ(std::make_tuple(inner->x1, inner->z1, inner->x2, inner->z2), std::make_tuple(11, 11, 15, 15));
    EXPECT_EQ(inner->cell_count, 25);
    EXPECT_EQ(zoo.cage_at(10, 10), nullptr); // a fence cell belongs to no cage
}

TEST_F(ZooRegionWiring, FenceWithoutCageRecalculationLeavesTheRegionsAlone) {
    fence_ring(11, 11, 15, 15, false);
    EXPECT_EQ(zoo.cages.slot_count(), 0);
}

TEST_F(ZooRegionWiring, RemovingAFencePieceWithCageRecalculationOpensTheCage) {
    std::vector<Item*> ring = fence_ring(11, 11, 15, 15, true);
    ASSERT_NE(zoo.cage_at(13, 13), nullptr);
    zoo.remove_item(ring[1], false, true, false); // a piece of the west side
    EXPECT_EQ(zoo.cage_at(13, 13), nullptr);      // joined to the ground around
    EXPECT_EQ(zoo.cage_at(10, 11), nullptr);
}

TEST_F(ZooRegionWiring, DugPoolBecomesATankAndDriedPoolLosesIt) {
    dig_pool(5, 5, 8, 8);
    zoo.recal_everything_after_adjust_z({4, 4, 9, 9}, true, false);
    const uint16_t id = zoo.cell(6, 6)->tank_id();
    const Tank* tank = zoo.tanks.get(id);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->kind, tank_terrain_low);
    EXPECT_EQ(std::make_tuple(tank->x1, tank->z1, tank->x2, tank->z2), std::make_tuple(5, 5, 8, 8));
    // The pond's flat surface is linked to it.
    ASSERT_EQ(tank->lists[Tank::list_water_surfaces].count, 1);
    ASSERT_EQ(zoo.list(list_water_surfaces).count, 1);
    EXPECT_EQ(zoo.water_surface(1)->tank, id);
    EXPECT_EQ(water_updates.back(), std::make_tuple(4, 4, 9, 9));

    // Dried, with the recalculation over one corner cell only: the tank goes, and its water is redrawn
    // over all of it.
    zoo.set_water_kind({5, 5, 8, 8}, water_none, 0, zoo_no_water_level);
    zoo.recal_everything_after_adjust_z({5, 5, 5, 5}, true, false);
    EXPECT_EQ(zoo.tanks.used_count(), 0);
    EXPECT_EQ(zoo.cell(6, 6)->tank_id(), 0);
    EXPECT_EQ(zoo.list(list_water_surfaces).count, 0);
    EXPECT_EQ(water_updates.back(), std::make_tuple(5, 5, 8, 8));
}

TEST_F(ZooRegionWiring, RemovedItemsLeaveTheirTankWallsAndNearbyItems) {
    Tank* tank = zoo.tanks.create(zoo.zoo_id);
    Item* pane = zoo.add_item(glass, 0, 20, 20, false, false);
    Item* seat = zoo.add_item(bench, 0, 20, 22, false, false);
    tank->add_wall_item(pane->id);
    tank->lists[Tank::list_nearby_items].add(&seat->id);
    ASSERT_EQ(zoo.tanks.find_by_wall_item(pane), tank->id);
    zoo.remove_item(pane, false, false, false);
    EXPECT_EQ(tank->lists[Tank::list_wall_items].count, 0);
    zoo.remove_item(seat, false, false, false);
    EXPECT_EQ(tank->lists[Tank::list_nearby_items].count, 0);
}

TEST_F(ZooRegionWiring, RemovedRoadLeavesTheRoadListsOfCagesAndTanks) {
    const uint16_t road = zoo.set_road(0, 0, 1);
    const uint16_t other = zoo.set_road(4, 0, 1);
    ASSERT_NE(road, 0);
    Cage* cage = zoo.cages.create(zoo.zoo_id);
    Tank* tank = zoo.tanks.create(zoo.zoo_id);
    for (uint16_t id : {road, other, road}) {
        cage->roads_v.add(&id);
        cage->roads_l.add(&id);
        tank->lists[Tank::list_roads_v].add(&id);
        tank->lists[Tank::list_roads_l].add(&id);
    }
    zoo.set_road(2, 3, 0); // any cell of the tile
    for (const DynArray* l :
         {&cage->roads_v, &cage->roads_l, &tank->lists[Tank::list_roads_v], &tank->lists[Tank::list_roads_l]}) {
        ASSERT_EQ(l->count, 1);
        uint16_t left;
        std::memcpy(&left, l->get(1), 2);
        EXPECT_EQ(left, other);
    }
}

} // namespace
