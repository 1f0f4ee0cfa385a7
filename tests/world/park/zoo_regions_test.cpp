// Cage and tank regions found on hand-built 20 × 20 maps.
#include "data/game_play_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Tests set barrier flags, water and corner heights straight on the map, call recal() or
// recal_tanks(), and read the result from the ids in the cells and from the cage and tank records.
// Setting the map by hand finds no regions by itself, so a changed map needs another call before
// its ids are read.
class Regions : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        // Type 1: a ground facility of class 6; type 2: a ground item of class 15 (a feeder).
        test::make_catalogue({{6, item_type_ground | item_type_facility}, {15, item_type_ground}},
                             {{6, 1, 1, 1}, {15, 2, 1, 1}});
        zoo = zoo_list.add(nullptr, 1, 20, 20);
        ASSERT_NE(zoo, nullptr);
    }
    void TearDown() override {
        // The park goes before the items whose ids its lists hold, and the items before the
        // catalogue that describes their types.
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
        game_play_res.release();
    }

    // Marks only the border cells of the rectangle, both ends included. ring(5, 5, 12, 12)
    // therefore encloses cells 6 to 11 each way, 36 in all.
    void ring(int x1, int z1, int x2, int z2, bool on = true) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z)
                if (x == x1 || x == x2 || z == z1 || z == z2) zoo->cell(x, z)->set_flag(cell_cage_barrier, on);
    }
    // Pool water at height -16 over cells whose corners are lowered to -50.
    void pool(int x1, int z1, int x2, int z2) {
        // The corner loops run one further than the cells, since a row of n cells has n + 1
        // corners. The cells next to the pool share its outer corners, so their ground is lowered
        // at that side too.
        zoo->set_water_kind({x1, z1, x2, z2}, water_pool, 0, 0);
        zoo->set_water_level({x1, z1, x2, z2}, zoo_default_water_level);
        for (int x = x1; x <= x2 + 1; ++x)
            for (int z = z1; z <= z2 + 1; ++z) zoo->corner(x, z)->height = -50.0f;
    }
    void recal() { zoo->recal_all_cages(); }
    // The rectangle covers the whole 20 × 20 map. A caller that passes a vector gets the
    // rectangles of the tanks that were removed.
    void recal_tanks(std::vector<CellRect>* removed = nullptr) { zoo->recal_all_tanks({0, 0, 19, 19}, removed); }

    uint16_t cage_id(int x, int z) const { return zoo->cell(x, z)->cage_id(); }
    uint16_t tank_id(int x, int z) const { return zoo->cell(x, z)->tank_id(); }
    // Ids start at 1 and a slot can be empty after its cage was removed, so the slots are looked
    // up one by one and the empty ones left out.
    int cage_count() const {
        int n = 0;
        for (int32_t id = 1; id <= zoo->cages.slot_count(); ++id) n += zoo->cages.get(id) != nullptr;
        return n;
    }
    int tank_count() const {
        int n = 0;
        for (int32_t id = 1; id <= zoo->tanks.slot_count(); ++id)
            n += zoo->tanks.get(static_cast<uint32_t>(id)) != nullptr;
        return n;
    }
    // Every cell of the rectangle carries one cage id, returned (0 when they differ).
    uint16_t one_cage(int x1, int z1, int x2, int z2) const {
        std::set<uint16_t> ids;
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) ids.insert(cage_id(x, z));
        // The 0 also comes back when the cells agree on having no cage, so a caller expecting a
        // cage has to check for a nonzero id.
        return ids.size() == 1 ? *ids.begin() : 0;
    }
    int cells_with_cage() const {
        int n = 0;
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z) n += cage_id(x, z) != 0;
        return n;
    }

    test::GameDataRoot data;
    Zoo* zoo = nullptr;
};

TEST_F(Regions, ClosedRingGivesOneCageAndOpeningItMergesWithTheEntryArea) {
    ring(5, 5, 12, 12);
    recal();
    ASSERT_EQ(cage_count(), 1);
    const uint16_t id = one_cage(6, 6, 11, 11);
    ASSERT_NE(id, 0);
    EXPECT_EQ(cells_with_cage(), 36); // the ring and the entry area carry none
    const Cage& c = *zoo->cages.get(id);
    EXPECT_EQ(c.x1, 6);
    EXPECT_EQ(c.z1, 6);
    EXPECT_EQ(c.x2, 11);
    EXPECT_EQ(c.z2, 11);
    EXPECT_EQ(c.cell_count, 36);

    // Cages are found anew by each call, yet a region that has not changed must keep its id,
    // because other data may refer to the cage by it.
    recal(); // nothing changed: the same record
    EXPECT_EQ(one_cage(6, 6, 11, 11), id);

    // One opened cell in the west side is enough: the inside now joins the ground reached from the
    // entry, which is no cage, and the record is dropped.
    zoo->cell(5, 8)->set_flag(cell_cage_barrier, false);
    recal();
    EXPECT_EQ(cage_count(), 0);
    EXPECT_EQ(zoo->cages.get(id), nullptr);
    EXPECT_EQ(cells_with_cage(), 0);
}

TEST_F(Regions, RegionTouchingTheOutsideAreaIsRemovedAndItsIdsCleared) {
    ring(5, 5, 12, 12);
    recal();
    const uint16_t id = one_cage(6, 6, 11, 11);
    ASSERT_NE(id, 0);
    // A single outside cell in the middle disqualifies the whole region, although its ring is
    // still closed. The other 35 cells must lose their id as well.
    zoo->cell(9, 9)->set_flag(cell_outside_area, true);
    recal();
    EXPECT_EQ(zoo->cages.get(id), nullptr);
    EXPECT_EQ(cells_with_cage(), 0);
}

TEST_F(Regions, SplitKeepsTheRecordForThePartReachedFirst) {
    ring(5, 5, 14, 12);
    recal();
    const uint16_t old_id = one_cage(6, 6, 13, 11);
    ASSERT_NE(old_id, 0);
    // The new wall takes 6 of the 48 enclosed cells. That leaves 4 × 6 = 24 on the side with the
    // higher x and 3 × 6 = 18 on the other, the counts checked at the end.
    for (int z = 6; z <= 11; ++z) zoo->cell(9, z)->set_flag(cell_cage_barrier, true);
    recal();
    EXPECT_EQ(cage_count(), 2);
    // The set hands out its most recently inserted cell first; cells go in x outer, z inner, so the
    // part with the higher x is reached first and keeps the record.
    EXPECT_EQ(one_cage(10, 6, 13, 11), old_id);
    const uint16_t new_id = one_cage(6, 6, 8, 11);
    EXPECT_NE(new_id, 0);
    EXPECT_NE(new_id, old_id);
    EXPECT_EQ(zoo->cages.get(old_id)->cell_count, 24);
    EXPECT_EQ(zoo->cages.get(new_id)->cell_count, 18);
}

TEST_F(Regions, TerrainPoolInsideACageBelongsToItAWalledTankNever) {
    ring(2, 2, 17, 17);
    pool(5, 5, 6, 6);
    // The pool cells are closed to animals, but they still have to be joined to the cage around
    // them. Being impassable must not be mistaken for a barrier.
    for (int x = 5; x <= 6; ++x)
        for (int z = 5; z <= 6; ++z) zoo->cell(x, z)->set_flag(cell_animal_passable, false); // water, not ground
    // A walled tank as the tank tools leave it: its id on the walls and the water inside.
    pool(10, 10, 13, 13);
    Tank* walled = zoo->tanks.create(zoo->zoo_id);
    ASSERT_NE(walled, nullptr);
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 13; ++z) {
            // Both the walls and the water inside carry the tank's id. Only the 12 border cells
            // get the wall flag, which leaves 4 cells of enclosed water.
            zoo->cell(x, z)->set_tank_id(walled->id);
            if (x == 10 || x == 13 || z == 10 || z == 13) zoo->cell(x, z)->set_flag(cell_wall_footprint, true);
        }
    recal_tanks();
    ASSERT_EQ(tank_count(), 2);
    const Tank* terrain = zoo->tanks.get(tank_id(5, 5));
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->kind, tank_walled);
    EXPECT_EQ(tank_id(6, 6), terrain->id);
    EXPECT_EQ(walled->kind, tank_walled);
    EXPECT_EQ(tank_id(12, 12), walled->id);
    EXPECT_EQ(tank_id(10, 13), walled->id);

    recal();
    const uint16_t id = cage_id(3, 3);
    ASSERT_NE(id, 0);
    EXPECT_EQ(one_cage(5, 5, 6, 6), id);
    EXPECT_EQ(one_cage(10, 10, 13, 13), 0);
    EXPECT_EQ(zoo->cages.get(id)->tank_water_cells, 4);
    // The ring encloses 14 × 14 = 196 cells. The walled tank's 16 are taken off, walls included,
    // while the terrain pool's 4 stay in: 180.
    EXPECT_EQ(zoo->cages.get(id)->cell_count, 14 * 14 - 16);
}

struct EdgeCase {
    const char* name;
    float shared_corner; // the middle corner of the edge between the two pools
    int tanks;
};

class PoolEdge : public Regions, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PoolEdge, WaterCrossesOnlyWhereACornerLiesBelowIt) {
    pool(4, 4, 7, 5);
    // Dries the line x = 6 between the cells at x = 5 and x = 6. The middle corner, set next,
    // belongs to the edges in both rows, so it alone decides whether the water passes.
    for (int z = 4; z <= 6; ++z) zoo->corner(6, z)->height = 0.0f; // at or above the water (-16)
    zoo->corner(6, 5)->height = GetParam().shared_corner;
    recal_tanks();
    EXPECT_EQ(tank_count(), GetParam().tanks);
    EXPECT_EQ(tank_id(4, 4) == tank_id(7, 5), GetParam().tanks == 1);
    // Each half must stay in one piece whatever the middle corner is, so that a count of 2 can
    // only come from the edge between them.
    EXPECT_EQ(tank_id(4, 4), tank_id(5, 5));
    EXPECT_EQ(tank_id(6, 4), tank_id(7, 5));
}

// The limit is strict: a corner at exactly -16, level with the water, still separates the pools,
// and -17 joins them.
const EdgeCase edge_cases[] = {
    {"BothCornersDry", 0.0f, 2},
    {"CornerAtTheWater", -16.0f, 2},
    {"CornerBelowTheWater", -17.0f, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, PoolEdge, ::testing::ValuesIn(edge_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Regions, DrainedPoolsTankIsRemovedAndItsRectangleReported) {
    pool(4, 8, 6, 9);
    recal_tanks();
    const uint16_t id = tank_id(4, 8);
    ASSERT_NE(id, 0);
    const Tank& t = *zoo->tanks.get(id);
    EXPECT_EQ(t.kind, tank_terrain_low);
    EXPECT_FLOAT_EQ(t.surface_height, -16.0f);
    zoo->set_water_kind({4, 8, 6, 9}, water_none, 0, 0);
    std::vector<CellRect> removed;
    recal_tanks(&removed);
    // The record is looked up again by id, because the reference taken before the recalculation no
    // longer names a live tank.
    EXPECT_EQ(zoo->tanks.get(id), nullptr);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].x1, 4);
    EXPECT_EQ(removed[0].z1, 8);
    EXPECT_EQ(removed[0].x2, 6);
    EXPECT_EQ(removed[0].z2, 9);
    EXPECT_EQ(tank_id(5, 9), 0);
}

TEST_F(Regions, APondCutInTwoKeepsItsTankForThePartFoundFirst) {
    pool(4, 4, 9, 5);
    recal_tanks();
    const uint16_t id = tank_id(4, 4);
    ASSERT_NE(id, 0);
    EXPECT_EQ(tank_id(9, 5), id);
    // Draining the column x = 6 leaves water at x 4 to 5 and at x 7 to 9. The part with the lower
    // x keeps the id here, the other way round from the split cage above.
    zoo->set_water_kind({6, 4, 6, 5}, water_none, 0, 0);
    std::vector<CellRect> removed;
    recal_tanks(&removed);
    // The old tank shrinks but lives on, so no rectangle is reported, even though part of its
    // water is gone.
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(tank_id(5, 5), id);
    const uint16_t cut = tank_id(7, 4);
    EXPECT_NE(cut, 0);
    EXPECT_NE(cut, id);
    EXPECT_EQ(tank_id(9, 5), cut);
    EXPECT_EQ(zoo->tanks.get(id)->x2, 5); // the kept tank's extent is found again
}

TEST_F(Regions, IdsNamingNoRecordCountAsNone) {
    // The ids 77, 55 and 56 are put into cells with no record behind them. A recalculation must
    // not take them for existing regions: wet cells get a real tank, and dry or open ones go back
    // to 0.
    zoo->cell(8, 8)->set_cage_id(77);
    pool(12, 12, 13, 13);
    zoo->cell(12, 12)->set_tank_id(55);
    zoo->cell(3, 3)->set_tank_id(56); // dry
    recal_tanks();
    EXPECT_EQ(tank_count(), 1);
    EXPECT_EQ(tank_id(12, 12), tank_id(13, 13));
    EXPECT_NE(tank_id(12, 12), 55);
    EXPECT_EQ(tank_id(3, 3), 0);
    recal();
    EXPECT_EQ(cage_id(8, 8), 0);
    EXPECT_EQ(zoo->cage_at(8, 8), nullptr);
}

TEST_F(Regions, CageDataFromTheMap) {
    ring(3, 3, 12, 12); // inside: 4..11
    zoo->corner(6, 6)->height = 30.0f;
    // The pond's 9 cells each touch one of the four corners lowered below, so they count as deep.
    // The second enclosure's pond stays on flat ground at height 0 and counts no pond cells.
    zoo->set_water_kind({8, 8, 10, 10}, water_pond, 0, 0);
    for (int x = 9; x <= 10; ++x)
        for (int z = 9; z <= 10; ++z) zoo->corner(x, z)->height = -30.0f; // only pond cells touch these
    zoo->set_water_kind({5, 10, 5, 10}, water_pool, 0, 0);
    // A dry all-water enclosure.
    ring(14, 14, 18, 18);
    zoo->set_water_kind({15, 15, 17, 17}, water_pond, 0, 0);
    recal();
    ASSERT_EQ(cage_count(), 2);
    const Cage& c = *zoo->cages.get(cage_id(4, 4));
    EXPECT_EQ(c.cell_count, 64);
    EXPECT_EQ(c.pond_cells, 9);
    EXPECT_EQ(c.tank_water_cells, 1);
    EXPECT_FLOAT_EQ(c.min_height, 0.0f); // the pond's low corners are not dry ground
    EXPECT_FLOAT_EQ(c.max_height, 30.0f);
    EXPECT_FLOAT_EQ(c.height_range(), 30.0f);
    const Cage& wet = *zoo->cages.get(cage_id(16, 16));
    EXPECT_EQ(wet.cell_count, 9);
    EXPECT_EQ(wet.pond_cells, 0); // not below -20
    // With water on the 9 enclosed cells there is no dry ground to measure. The heights must then
    // come out as 0 and not as leftover starting values of a search for the lowest and highest.
    EXPECT_FLOAT_EQ(wet.min_height, 0.0f);
    EXPECT_FLOAT_EQ(wet.max_height, 0.0f);
    EXPECT_FLOAT_EQ(wet.height_range(), 0.0f);

    // Cell (10, 10) touches the corner of the same number, which lies at -30. Once it counts as
    // ground, that corner sets the lowest height.
    zoo->cell(10, 10)->set_flag(cell_levelled, true); // a levelled foundation counts as dry ground
    recal();
    EXPECT_FLOAT_EQ(zoo->cages.get(cage_id(4, 4))->min_height, -30.0f);
}

// Swallows the money calls, so that the state inherited from ZooFirm is the only trace a
// recalculation leaves here.
class QuietFirm : public ZooFirm {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int, float) override {}
    ZooAccounts* group() override { return nullptr; }
};

// The economy with one firm, id 3.
struct FirmThreeEconomy : EconomySide {
    explicit FirmThreeEconomy(ZooFirm& firm) : three(firm) {}
    // Other ids give null. The park therefore has to carry firm_id 3 for the notice to reach the
    // test's firm, which is held by reference and must outlive this object.
    ZooFirm* firm(uint16_t id) override { return id == 3 ? &three : nullptr; }
    ZooFirm& three;
};

TEST_F(Regions, AnimalsAndTheFirmAreTold) {
    test::FakeUnits units;
    test::InstalledUnits installed(units);
    QuietFirm firm;
    FirmThreeEconomy economy(firm);
    test::Installed<EconomySide> economy_scope(economy);
    zoo->firm_id = 3;
    for (uint16_t id : {4, 7}) {
        units.add(id, UnitKind::animal);
        zoo->list(list_animals).add(&id);
    }
    // The map has no ring and so no cage, yet both animals are told, in list order, and the firm's
    // state is set.
    recal();
    EXPECT_EQ(units.log, (std::vector<std::string>{"region 4", "region 7"}));
    EXPECT_EQ(firm.state, ZooFirm::state_cages_changed);
}

TEST_F(Regions, ItemsPlacedAndRemovedBesideACage) {
    ring(5, 5, 12, 12);
    recal();
    Cage& c = *zoo->cages.get(one_cage(6, 6, 11, 11));
    // Does by hand what placing an item involves: the item array gives the id, the park's list
    // takes the id, and the map block takes the pointer. The cages hear nothing of it until
    // cages_after_item_added is called.
    auto place = [&](int16_t info, int16_t x, int16_t y) {
        Item* it = new Item;
        it->set_up(zoo->zoo_id, info, 0, x, y);
        uint32_t id = item_array.add(it);
        zoo->list(list_ground_items).add(&id);
        zoo->block_at(x, y)->add(it);
        return it;
    };
    Item* kiosk = place(1, 10, 8); // only cages whose rectangle it overlaps look again
    zoo->cages_after_item_added(*kiosk);
    EXPECT_NE(c.find_nearby_item(*kiosk), 0);
    // A deliberately wrong start value tells a recount from an increment: counting the feeders
    // again gives 1, adding to the old figure would give 3.
    c.feeder_count = 2;
    Item* feeder = place(2, 8, 8);
    zoo->cages_after_item_added(*feeder);
    EXPECT_EQ(c.feeder_count, 1);
    // The kiosk is still in the park's list and in its block at this point. The call has to take
    // it off the cage's nearby items without relying on its absence there.
    zoo->cages_after_item_removed(*kiosk);
    EXPECT_EQ(c.find_nearby_item(*kiosk), 0);
}

// Food lying in open water outside every cage is counted into its tank whenever the tanks are found again
// (so also after a load), and taken off when it leaves; food in a cage's pond counts for the cage alone.
TEST_F(Regions, FoodInOpenWaterOutsideTheCagesIsCountedIntoItsTank) {
    pool(2, 2, 5, 5);
    ring(10, 10, 16, 16);
    pool(12, 12, 13, 13);
    recal_tanks();
    // The ring has to become a cage before the food is counted, since food at (12, 12) is left out
    // of its tank's count because of that cage.
    recal();
    ASSERT_NE(zoo->cage_at(12, 12), nullptr);
    auto food = [&](int16_t x, int16_t y, int8_t portions) {
        Item* it = new Item;
        it->set_up(zoo->zoo_id, 2, 0, x, y);
        it->portions = portions;
        uint32_t id = item_array.add(it);
        zoo->list(list_ground_items).add(&id);
        return it;
    };
    Item* open_water = food(3, 3, 3);
    food(4, 4, 0); // eaten up
    food(12, 12, 3);
    // The 9 must be overwritten by a fresh count. Of the three pieces only the one at (3, 3)
    // remains: the one at (4, 4) has no portions left and the one at (12, 12) lies in a cage.
    zoo->tanks.get(tank_id(3, 3))->feeding_count = 9;
    recal_tanks();
    Tank& pond = *zoo->tanks.get(tank_id(3, 3));
    EXPECT_EQ(pond.feeding_count, 1);
    EXPECT_EQ(zoo->tanks.get(tank_id(12, 12))->feeding_count, 0);
    zoo->tanks_after_item_removed(*open_water);
    EXPECT_EQ(pond.feeding_count, 0);
    // The same item is taken off a second time, with the count already at 0, to show that it stops
    // there.
    zoo->tanks_after_item_removed(*open_water);
    EXPECT_EQ(pond.feeding_count, 0) << "never below zero";
}

} // namespace
