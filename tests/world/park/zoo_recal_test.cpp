// The recalculation after terrain changes: passability, ground levels, the outside area, road edges,
// roads that became too steep, condemned items and the water-surface records.
#include "tests/world/zoo_map_fixture.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <string>
#include <vector>

namespace {

using test::ZooMap;

// Exercises the recalculations that bring cells, roads, items and water records back in line after
// the ground changes. Tests write corner heights or cell bits directly, and nothing derived from
// them moves until a recal call runs, so the order of calls matters: the road tests refresh
// passability before they check paths, and the outside area spreads over the human-passable cells.
// Most tests share a map with cells 0 to 39 each way; the last ones build their own parks from the
// demo data or through the global zoo list. The entries number the catalogue rows from 1 in the
// order SetUp gives them.
enum Entry : int16_t { bench = 1, entrance, shore_plant };

class ZooRecal : public ZooMap {
protected:
    void SetUp() override {
        // Each row gives name, class, type, cells along x, cells along z and flags, so the
        // entrance covers 4 by 2 cells. Keep the rows in step with Entry, whose values are their
        // positions.
        test::build_item_catalogue({
            {"PARK_BENCH", 2, 3, 2, 1},
            {"ZOO_ENTRANCE", item_class_arch, 56, 4, 2, item_walk_on},
            {"REED", 6, 54, 1, 1, item_walk_on},
        });
        ZooMap::SetUp();
    }

    // A corner is shared by up to four cells: corner (11, 11) belongs to cells 10 and 11 in both
    // directions. Only the height changes, so passability and levels stay stale until
    // recalculated.
    void raise_corner(int x, int z, float h) { zoo.corner(x, z)->height = h; }
    bool outside(int x, int z) const { return zoo.cell(x, z)->has_flag(cell_outside_area); }
    bool edge(int x, int z) const { return zoo.cell(x, z)->has_flag(cell_road_edge); }
};

// One cell's ground, water, kind and tank, followed by the passability expected for people and for
// animals.
struct PassRow {
    const char* name;
    float corner; // height of one corner of the cell (the others 0)
    bool water;
    uint8_t kind;
    uint16_t tank;
    bool human;
    bool animal;
};

class ZooPassability : public ZooRecal, public ::testing::WithParamInterface<PassRow> {};

TEST_P(ZooPassability, FollowsSlopeWaterKindAndTank) {
    const PassRow& r = GetParam();
    ZooCell* c = zoo.cell(5, 5);
    // The far corner of cell (5, 5); its other three stay at 0, so the height given is also the
    // cell's whole height difference.
    raise_corner(6, 6, r.corner);
    if (r.water) {
        c->set_water_kind(water_pond);
        c->set_water_level(zoo_default_water_level);
    }
    c->set_kind(r.kind);
    c->set_tank_id(r.tank);
    // Must come after all the inputs are set. Rectangles include both ends, so this one is a
    // single cell.
    zoo.recal_is_unit_passable({5, 5, 5, 5});
    EXPECT_EQ(c->human_passable(), r.human);
    EXPECT_EQ(c->has_flag(cell_animal_passable), r.animal);
    EXPECT_EQ(c->has_flag(cell_animal_passable2), r.animal);
}

// The limits are 16 for people and 24 for animals, and a slope exactly at the limit still passes.
// In a tank animals get more room: 36 passes there but fails on land, and 48.5, just over twice
// 24, fails in the tank too. Water stops people on free ground but not on the walkable kinds,
// which also let them over a slope of 30.
INSTANTIATE_TEST_SUITE_P(
    Cells, ZooPassability,
    ::testing::Values(PassRow{"flat_dry", 0, false, cell_free, 0, true, true},
                      PassRow{"under_water", 0, true, cell_free, 0, false, true},
                      PassRow{"walkable_sloped_in_water", 30, true, cell_walkable, 0, true, false},
                      PassRow{"walkable_with_unit", 30, true, cell_walkable_unit, 0, true, false},
                      PassRow{"at_the_human_limit", 16, false, cell_free, 0, true, true},
                      PassRow{"over_the_human_limit", 16.5f, false, cell_free, 0, false, true},
                      PassRow{"at_the_animal_limit", 24, false, cell_free, 0, false, true},
                      PassRow{"tank_at_one_and_a_half_limits", 36, false, cell_free, 3, false, true},
                      PassRow{"tank_over_twice_the_limit", 48.5f, false, cell_free, 3, false, false},
                      PassRow{"land_at_one_and_a_half_limits", 36, false, cell_free, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The level is the highest corner plus 960 with the fraction dropped: -960 gives 0, 448 gives
// 1408, and -0.5 gives 959.5 and so 959.
TEST_F(ZooRecal, GroundLevelFromTheHighestCorner) {
    struct Row {
        float height;
        uint16_t level;
    };
    for (Row r : {Row{-960, 0}, Row{448, 1408}, Row{0, 960}, Row{-0.5f, 959}}) {
        // Puts all four corners of cell (3, 3) back to the lowest height, so that the one raised
        // next is the highest and nothing carries over from the previous row.
        for (int x = 3; x <= 4; ++x)
            for (int z = 3; z <= 4; ++z) raise_corner(x, z, -960);
        raise_corner(4, 4, r.height);
        // Overwrites the whole word, so besides bit 15 nothing from the previous row survives in
        // it.
        zoo.cell(3, 3)->words[3] = 0x8000;
        zoo.recal_ground_height({3, 3, 3, 3});
        EXPECT_EQ(zoo.cell(3, 3)->ground_level(), r.level) << r.height;
        EXPECT_EQ(zoo.cell(3, 3)->words[3] & 0x8000, 0x8000); // bit 15 kept
    }
}

// The heights at two opposite ends of the map are changed but not recalculated, so a rectangle
// wrongly clamped onto the border would update those cells and show up against the snapshot. The
// rectangles lie past the far end, before the origin, just past the last column 39, and the wrong
// way round.
TEST_F(ZooRecal, ARectangleOffTheMapDoesNothing) {
    raise_corner(39, 39, 100);
    raise_corner(0, 0, 100);
    std::vector<uint8_t> before = snapshot();
    zoo.recal_everything_after_adjust_z({45, 45, 60, 60}, true, false);
    zoo.recal_everything_after_adjust_z({-10, -10, -1, -1}, true, false);
    zoo.recal_is_unit_passable({40, 0, 50, 39});
    zoo.recal_everything_after_adjust_z({10, 10, 5, 5}, true, false);
    EXPECT_EQ(snapshot(), before);
}

// Units that note who heard the recalculation of the clipped rectangle.
struct Listeners : test::FakeUnits {
    int32_t unit_event(test::FakeUnit& unit, uint32_t event, const void* args) override {
        const RecalcZArgs* a = static_cast<const RecalcZArgs*>(args);
        // The caller passes x from -3, so only an event that carries the clipped 0 is noted; z 12
        // lies on the map and must arrive unchanged.
        if (event == go_event_recalc_z && a->x1 == 0 && a->y2 == 12) heard.push_back(unit.id);
        return 0;
    }
    std::vector<uint16_t> heard;
};

TEST_F(ZooRecal, RecalculationReachesItemsAndUnits) {
    Listeners units;
    test::InstalledUnits installed(units);
    for (uint16_t u : {4, 5, 6}) {
        units.add(u, UnitKind::visitor);
        zoo.list(list_units).add(&u);
    }
    raise_corner(11, 11, 40);
    zoo.recal_everything_after_adjust_z({-3, 10, 12, 12}, true, false);
    // The units were listed as 4, 5, 6, so the event goes from the end of the list to its start.
    EXPECT_EQ(units.heard, (std::vector<uint16_t>{6, 5, 4}));
    // Corner (11, 11) at 40 is over the limit of 16 for the cells that share it. Cell (12, 12) has
    // corners 12 and 13 only and stays flat.
    EXPECT_FALSE(zoo.cell(10, 10)->human_passable());
    EXPECT_FALSE(zoo.cell(11, 11)->human_passable());
    EXPECT_TRUE(zoo.cell(12, 12)->human_passable());
}

TEST_F(ZooRecal, ShorePlantsGoWhenTheGroundChangesWithoutRepopulating) {
    raise_corner(9, 9, -40); // low ground beside each plant: both stand on a shore
    raise_corner(29, 29, -40);
    Item* reed = zoo.add_item(shore_plant, 0, 10, 10, false, false);
    Item* far = zoo.add_item(shore_plant, 0, 30, 30, false, false);
    // With true as the second argument both plants stay; with false the one inside the rectangle
    // goes. The far plant stands on the same kind of shore but outside the rectangle, so it
    // remains and moves up to position 1.
    zoo.recal_everything_after_adjust_z({8, 8, 12, 12}, true, false);
    EXPECT_EQ(zoo.item_count(1), 2);
    zoo.recal_everything_after_adjust_z({8, 8, 12, 12}, false, false);
    EXPECT_EQ(zoo.item_count(1), 1);
    EXPECT_EQ(zoo.item(1, 1), far);
    (void)reed;
}

TEST_F(ZooRecal, NoEntranceNoOutside) {
    // Set beforehand so the test proves that the call clears old marks, not merely that it adds
    // none.
    for (int x = 0; x < 6; ++x) zoo.cell(x, 0)->set_flag(cell_outside_area, true);
    zoo.recal_is_outside_area();
    for (int x = 0; x < zoo.width; ++x)
        for (int z = 0; z < zoo.depth; ++z) ASSERT_FALSE(outside(x, z)) << x << "," << z;
}

TEST_F(ZooRecal, FenceRingKeepsTheInsideAndAGapLetsItIn) {
    // A ring of cells nobody walks over, x and z 10..30; the entrance inside it.
    for (int k = 10; k <= 30; ++k)
        for (auto [x, z] : {std::pair{k, 10}, std::pair{k, 30}, std::pair{10, k}, std::pair{30, k}})
            zoo.cell(x, z)->set_human_passable(false);
    // Covers x 18 to 21 and z 20 to 21, well inside the ring.
    Item* e = zoo.add_item(entrance, 0, 18, 20, false, false);
    ASSERT_EQ(zoo.entrance_item(), e);
    zoo.recal_is_outside_area();
    EXPECT_TRUE(outside(0, 0));
    EXPECT_TRUE(outside(35, 35));
    // A cell is marked when a passable outside neighbour reaches it, even if nobody can walk on
    // it; it just does not pass the mark on. That is why the ring is outside while (15, 15) behind
    // it is not.
    EXPECT_TRUE(outside(10, 15)); // the ring itself, next to passable outside ground
    EXPECT_FALSE(outside(15, 15));
    // The entrance's cells are marked although the ground around them is not reached, and the mark
    // does not spread from them to (18, 22).
    EXPECT_TRUE(outside(19, 21)); // the entrance's own cells
    EXPECT_FALSE(outside(18, 22));

    // This ring cell was already marked; being passable, it now hands the mark on to (11, 15) and
    // from there to the whole inside.
    zoo.cell(10, 15)->set_human_passable(true); // a one-cell gap
    zoo.recal_is_outside_area();
    EXPECT_TRUE(outside(15, 15));
    EXPECT_TRUE(outside(29, 29));
    // The flood's working bits share the flags with lasting ones, so none may be left behind in
    // any cell.
    for (int64_t i = 0; i < static_cast<int64_t>(zoo.width) * zoo.depth; ++i)
        ASSERT_EQ(zoo.cells[i].flags() & cell_flood_state, 0);
}

// The outside area against passes over the map repeated until nothing changes, on scattered ground.
TEST_F(ZooRecal, OutsideAreaMatchesRepeatedPasses) {
    uint32_t seed = 12345;
    // A fixed seed gives the same ground on every run. The upper 16 bits are used because the low
    // bits of such a generator repeat quickly.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 5; ++round) {
        // Roughly 65 cells in 100 end up passable, which leaves both open stretches and closed
        // pockets.
        for (int x = 0; x < zoo.width; ++x)
            for (int z = 0; z < zoo.depth; ++z) zoo.cell(x, z)->set_human_passable(next() % 100 >= 35);
        // An origin of at most 29 keeps the 4 by 2 footprint on the map.
        Item* e = zoo.add_item(entrance, 0, static_cast<int>(next() % 30), static_cast<int>(next() % 30), false, false);
        zoo.recal_is_outside_area();

        // 0 not reached, 1 reached inside, 2 reached outside.
        const int w = zoo.width, d = zoo.depth;
        std::vector<int> state(static_cast<size_t>(w * d), 0);
        auto at = [&](int x, int z) -> int& { return state[static_cast<size_t>(z * w + x)]; };
        // The outside starts from the 4 by 4 cells at the origin, whether or not they are
        // passable.
        for (int x = 0; x <= 3; ++x)
            for (int z = 0; z <= 3; ++z) at(x, z) = 2;
        // Written after the starting cells, so the entrance wins where the two overlap. State 1 is
        // neither overwritten nor passed on, which makes the entrance a barrier while the outside
        // spreads.
        for (int x = e->x; x <= e->x2; ++x)
            for (int z = e->y; z <= e->y2; ++z) at(x, z) = 1;
        // Every further pass needs at least one cell turned from 0 to 2, and none ever turns back,
        // so the loop ends. Updating in place only saves passes; the final marks are the same.
        for (bool changed = true; changed;) {
            changed = false;
            for (int x = 0; x < w; ++x)
                for (int z = 0; z < d; ++z) {
                    if (at(x, z) != 0) continue;
                    const int nx[4] = {x - 1, x, x + 1, x}, nz[4] = {z, z - 1, z, z + 1};
                    for (int k = 0; k < 4; ++k) {
                        if (nx[k] < 0 || nz[k] < 0 || nx[k] >= w || nz[k] >= d) continue;
                        // The neighbour must be passable, not the cell being reached, so blocked
                        // cells beside open outside ground are marked as well.
                        if (at(nx[k], nz[k]) == 2 && zoo.cell(nx[k], nz[k])->human_passable()) {
                            at(x, z) = 2;
                            changed = true;
                            break;
                        }
                    }
                }
        }
        // Only now does the entrance count as outside; marking it before the passes would let the
        // outside leak through it.
        for (int x = e->x; x <= e->x2; ++x)
            for (int z = e->y; z <= e->y2; ++z) at(x, z) = 2;
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < d; ++z) ASSERT_EQ(outside(x, z), at(x, z) == 2) << round << ": " << x << "," << z;
        // The next round must find its own new entrance and not this one.
        zoo.remove_item(e, false, false, false);
    }
}

TEST_F(ZooRecal, ArchesStopTheOutsideArea) {
    // An arch row across the whole map at z 20 keeps the far side in.
    test::build_item_catalogue({
        {"PARK_BENCH", 2, 3, 2, 1},
        {"ZOO_ENTRANCE", item_class_arch, 56, 4, 2, item_walk_on},
        {"ARCHES_ROW", item_class_arch, 12, 40, 1},
    });
    Item* e = zoo.add_item(entrance, 0, 18, 5, false, false);
    // Entry 3 is now the 40-cell arch row, not the plant, because the catalogue was rebuilt above.
    Item* row = zoo.add_item(3, 0, 0, 20, false, false);
    zoo.recal_is_outside_area();
    EXPECT_TRUE(outside(5, 19));
    // Unlike a blocked cell of the fence ring, the arch's own cells are not marked, although (5,
    // 19) beside them is outside.
    EXPECT_FALSE(outside(5, 20));
    EXPECT_FALSE(outside(5, 21));
    zoo.remove_item(row, false, false, false);
    zoo.remove_item(e, false, false, false);
}

// A road tile covers 4 by 4 cells and set_road takes any cell in it: (1, 1) paves cells 0 to 3,
// and (4, 0) the next four along x. Type 0 takes the road off and returns 0.
TEST_F(ZooRecal, RoadEdges) {
    EXPECT_NE(zoo.set_road(1, 1, 5), 0);
    EXPECT_NE(zoo.set_road(4, 0, 5), 0);
    EXPECT_TRUE(edge(0, 1)); // on the map's border
    EXPECT_TRUE(edge(1, 0));
    EXPECT_FALSE(edge(1, 1)); // road all round
    EXPECT_FALSE(edge(3, 1));
    EXPECT_TRUE(edge(3, 3));  // (4, 4) has no road
    EXPECT_FALSE(edge(5, 5)); // no road at all
    EXPECT_EQ(zoo.set_road(4, 0, 0), 0);
    // Cell (3, 1) becomes an edge when its neighbour (4, 1) loses its road, without a separate
    // recalculation; the full one below must agree.
    EXPECT_TRUE(edge(3, 1));
    EXPECT_FALSE(edge(4, 1));
    zoo.recal_is_road_edge({0, 0, 39, 39});
    EXPECT_TRUE(edge(3, 1));
}

TEST_F(ZooRecal, RoadOnASteepenedTileGoes) {
    ASSERT_NE(zoo.set_road(8, 8, 2), 0);
    EXPECT_FALSE(zoo.recal_path({0, 0, 39, 39})); // still fine
    raise_corner(10, 10, 40);
    // Refreshes the cells' passability first, so that the path check works from the new slope.
    zoo.recal_is_unit_passable({8, 8, 11, 11});
    // One steep cell in the rectangle is enough to take the whole tile, cells 8 to 11 each way,
    // and its record with it.
    EXPECT_TRUE(zoo.recal_path({9, 9, 9, 9}));
    for (int x = 8; x <= 11; ++x)
        for (int z = 8; z <= 11; ++z) EXPECT_EQ(zoo.cell(x, z)->road_tile_id(), 0);
    EXPECT_EQ(zoo.road_tiles.tile(1), nullptr);
}

// The result says whether a road was removed, so steep ground without one gives false, as do
// rectangles past the map, reversed or before the origin.
TEST_F(ZooRecal, PathCheckWithoutRoadsOrOffTheMap) {
    raise_corner(10, 10, 40);
    zoo.recal_is_unit_passable({0, 0, 39, 39});
    EXPECT_FALSE(zoo.recal_path({0, 0, 39, 39}));
    EXPECT_FALSE(zoo.recal_path({41, 0, 50, 10}));
    EXPECT_FALSE(zoo.recal_path({5, 5, 4, 4}));
    EXPECT_FALSE(zoo.recal_path({-8, -8, -1, -1}));
}

TEST_F(ZooRecal, LakeSurfacesAreRebuiltOncePerBlock) {
    for (int x = 2; x <= 5; ++x)
        for (int z = 2; z <= 5; ++z) {
            zoo.cell(x, z)->set_water_kind(water_pond);
            zoo.cell(x, z)->set_water_level(zoo_default_water_level);
        }
    // Sixteen cells of one pond give a single record, since records are kept per block and not per
    // cell.
    zoo.rebuild_water_surfaces({0, 0, 39, 39});
    ASSERT_EQ(zoo.list(list_water_surfaces).count, 1);
    const WaterSurface* s = zoo.water_surface(1);
    EXPECT_EQ(s->height, -16);
    EXPECT_EQ(s->tank, 0);
    EXPECT_EQ(s->x2, 39); // the block clipped to the map
    // A second rebuild must replace the record, not add another.
    zoo.rebuild_water_surfaces({0, 0, 39, 39});
    EXPECT_EQ(zoo.list(list_water_surfaces).count, 1);
    EXPECT_EQ(zoo.find_water_surface({3, 3, 3, 3}, 0, zoo_default_water_level, 0), 1);
    // Removal has to clear both places: the zoo's own list and the shared water_surface_list.
    zoo.remove_water_surface(1);
    EXPECT_EQ(zoo.list(list_water_surfaces).count, 0);
    EXPECT_EQ(water_surface_list.get(1), nullptr);
}

TEST_F(ZooRecal, SlopeLimitsComeFromTheGamePlayConstants) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    // Reads from game_play_res, so the file must be loaded first. The values match those the
    // passability table relies on.
    zoo_slope_limits_init();
    EXPECT_FLOAT_EQ(zoo_slope_limits.human, 16.0f);
    EXPECT_FLOAT_EQ(zoo_slope_limits.animal, 24.0f);
    game_play_res.release();
}

// The demo catalogue's entrance opens the map around it to the outside.
TEST(ZooDemoEntrance, TheDemoParkHasAnOutsideArea) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    catalogue_constants.init();
    test::with_std_set([] { item_res.init(); });
    int16_t entry = static_cast<int16_t>(item_res.find_item_info("ZOO_ENTRANCE"));
    ASSERT_NE(entry, 0);
    const ItemInfo* info = item_res.get_item_info(entry);
    EXPECT_EQ(info->item_type, 56);
    EXPECT_EQ(info->item_class, item_class_arch);

    std::vector<test::Booking> log;
    test::RecordingFirm the_firm(log);
    // Returns the same firm for every id, so the park needs no matching firm set up.
    struct AnyIdEconomy : EconomySide {
        ZooFirm* only = nullptr;
        ZooFirm* firm(uint16_t) override { return only; }
    } economy;
    economy.only = &the_firm;
    test::Installed<EconomySide> economy_scope(economy);
    zoo_slope_limits_init();
    {
        // The inner scope ends the zoo before the items and the catalogue it refers to are
        // released below.
        Zoo zoo;
        ASSERT_TRUE(zoo.init(nullptr, 1, 32, 32));
        // Passability must be known before the outside is worked out, because only passable cells
        // pass the mark on towards (31, 31).
        zoo.recal_is_unit_passable({0, 0, 31, 31});
        Item* gate = zoo.add_item(entry, 0, 14, 0, false, false);
        ASSERT_EQ(zoo.entrance_item(), gate);
        EXPECT_EQ(zoo.cell(15, 1)->kind(), cell_walkable); // visitors walk through it
        zoo.recal_is_outside_area();
        EXPECT_TRUE(zoo.cell(0, 0)->has_flag(cell_outside_area));
        EXPECT_TRUE(zoo.cell(15, 0)->has_flag(cell_outside_area));
        EXPECT_TRUE(zoo.cell(31, 31)->has_flag(cell_outside_area));
        zoo.remove_item(gate, false, false, false);
    }
    item_array.clear();
    item_res.deinit();
    catalogue_constants.deinit();
    game_play_res.release();
    // The limits are global; this puts the defaults back for later tests.
    zoo_slope_limits = ZooSlopeLimits();
}

// Parks here live in the global zoo_list, because the hourly step takes no zoo and finds its parks
// there.
class ZooHourly : public ::testing::Test {
protected:
    // Parks go before the items they list, and the catalogue goes last.
    void TearDown() override {
        zoo_list.clear();
        item_array.clear();
        clear_item_map_parts();
        item_res.deinit();
    }
};

TEST_F(ZooHourly, CondemnedItemsGoInEveryPark) {
    test::build_item_catalogue({{"PARK_BENCH", 2, 3, 2, 1}});
    std::vector<std::pair<Item*, Item*>> kept_and_condemned;
    for (int k = 0; k < 3; ++k) {
        Zoo* zoo = zoo_list.add(nullptr, 1, 20, 20);
        ASSERT_NE(zoo, nullptr);
        Item* keep = zoo->add_item(1, 0, 2, 2, false, false);
        Item* gone = zoo->add_item(1, 0, 6, 6, false, false);
        // The flag alone removes nothing; the item stays on the map until the hourly step runs.
        gone->item_flags |= Item::flag_condemned;
        kept_and_condemned.emplace_back(keep, gone);
    }
    hourly_item_step();
    // Parks are numbered from 1 and the vector from 0, hence k - 1 below. The freed cell shows
    // that the item left the map as well as the list.
    for (int k = 1; k <= 3; ++k) {
        Zoo* zoo = zoo_list.zoo(k);
        ASSERT_EQ(zoo->item_count(1), 1) << k;
        EXPECT_EQ(zoo->item(1, 1), kept_and_condemned[static_cast<size_t>(k - 1)].first);
        EXPECT_EQ(zoo->cell(6, 6)->kind(), cell_free);
    }
}

} // namespace
