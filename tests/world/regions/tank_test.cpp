// Tanks on hand-built maps: walls from a look, glass panes, heights and depths, nearby items, water dirt,
// the tank list and the save record.
#include "world/regions/tank.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_item.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Catalogue rows of the test looks.
struct Row {
    const char* name;
    uint16_t item_class;
    uint16_t item_type;
    int16_t width;
    int16_t height;
    float price;
};

constexpr uint16_t type_ground_facility = 20;
constexpr uint16_t type_ground = 21;
constexpr uint16_t type_top = 197;

// The glass look: corner, straights of 1 to 4 cells at 200 a cell, the stair, a filter, a bench (a
// facility) and a tank-side item.
const std::vector<Row> glass_rows = {
    {"GLASS_C", 41, 194, 1, 1, 200},     {"GLASS_1", 41, 193, 1, 1, 200},
    {"GLASS_2", 41, 193, 2, 1, 400},     {"GLASS_3", 41, 193, 3, 1, 600},
    {"GLASS_4", 41, 193, 4, 1, 800},     {"TANK_STAIR", 41, 208, 1, 1, 600},
    {"FILTER", 40, 244, 1, 1, 300},      {"BENCH", 6, type_ground_facility, 2, 1, 150},
    {"ROCKS", 7, type_ground, 2, 2, 90},
};

// Items are numbered from 1 in row order, and the tests name them by those numbers. With
// glass_rows, 1 is GLASS_C, 5 is GLASS_4, 7 is FILTER, 8 is BENCH and 9 is ROCKS, so moving a row
// changes what place() builds.
void make_catalogue(const std::vector<Row>& rows) {
    const test::ItemCatalogueBuilder catalogue(300, static_cast<int>(rows.size()));
    catalogue.type(type_ground_facility).flags = item_type_ground | item_type_facility;
    catalogue.type(type_ground).flags = item_type_ground;
    catalogue.type(item_type_tank_filter).flags = item_type_ground;
    int i = 1;
    for (const Row& r : rows) {
        catalogue.item(i++, r.name, r.item_class, r.item_type, r.width, r.height).price = r.price;
        // The widest wall is kept as a running maximum with the value already in item_res, so a
        // narrower row after a wider one does not lower it.
        if (r.item_class == item_class_tank && r.item_type == item_type_tank_wall)
            item_res.widest_tank_wall = std::max(item_res.widest_tank_wall, r.width);
    }
}

// Dropping a row moves the later ones up by one number: without GLASS_3, GLASS_4 becomes item 4.
// GLASS_C stays item 1 in the uses here, so glass_c still names the look.
std::vector<Row> without(const char* name) {
    std::vector<Row> rows;
    for (const Row& r : glass_rows)
        if (std::strcmp(r.name, name) != 0) rows.push_back(r);
    return rows;
}

// A plain copy of the pane fields the tests compare. The orientation is read from the surface's
// flag field.
struct Surface {
    int x1, z1, x2, z2, level;
    uint16_t tank;
    uint8_t orientation;
};

// An animal of the tests: the cells it covers (its cell the first), its height, whether it swims and the
// tank at its position.
struct AnimalRow {
    int x1, z1, x2, z2;
    float height;
    bool in_water;
    uint16_t tank;
};

// The park view's drawing: records the rebuilt water and gives the panes' actors and a colour per dirt level.
struct TankDrawing : ParkDrawingSide {
    // Each call is appended, so the last entry is the area of the latest rebuild.
    void update_water(Zoo&, CellRect area, int) override {
        water_updates.emplace_back(area.x1, area.z1, area.x2, area.z2);
    }
    // An id without an actor gives null. The map keeps ownership; callers only borrow the pointer.
    Actor* water_surface_actor(Zoo&, uint32_t id) override {
        auto f = actors.find(id);
        return f == actors.end() ? nullptr : f->second.get();
    }
    // The cast cuts the fraction off, so the colour changes in steps of half a unit of dirt: 1.5
    // gives 3 * 0x10 and so 0xFF000030, and 1.4 gives 2 * 0x10.
    uint32_t dirt_colour(float dirt) override { return 0xFF000000u | static_cast<uint32_t>(dirt * 2) * 0x10; }

    std::vector<std::tuple<int, int, int, int>> water_updates;
    std::map<uint32_t, std::unique_ptr<Actor>> actors;
};

// Each test runs on a fresh 16 by 16 zoo, cells 0 to 15 both ways, with glass_rows as the
// catalogue. The zoo, item and resource lists are globals, so what a test leaves in them has to be
// emptied before the next one starts.
class TankTest : public ::testing::Test {
public:
    void SetUp() override {
        self = this;
        dir = std::make_unique<test::TempGameDir>();
        // The resource file has to exist before game_play_res.init opens it. The road heights 64
        // and 32 given here are the ones the road view test reckons with.
        dir->write("RESOURCE/GAMEPLAY.RES",
                   test::pack_image({{"UVISITOR", test::crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                             "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        make_catalogue(glass_rows);
        zoo = zoo_list.add(nullptr, 1, 16, 16);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use zoo
        // without checking it again.
        ASSERT_NE(zoo, nullptr);
    }
    // Undoes SetUp in reverse: the zoo goes before the items and the catalogue behind them, and
    // the directory goes last, after the resource read from it is released.
    void TearDown() override {
        zoo_list.clear();
        water_surface_list.clear();
        item_array.clear();
        item_res.deinit();
        game_play_res.release();
        dir.reset();
        self = nullptr;
    }

    static TankTest* self;

    // The tests that have animals install the units; the others run without any.
    void install_units() { installed_units.emplace(units); }
    // Makes the unit known to the fake units only. It enters a tank's own list through add_animal,
    // or through collect_animals when its id is in the zoo's animal list.
    test::FakeUnit& animal(uint16_t id, const AnimalRow& row) {
        test::FakeUnit& a = units.add(id, UnitKind::animal);
        a.x1 = row.x1, a.z1 = row.z1, a.x2 = row.x2, a.z2 = row.z2;
        a.height = row.height;
        a.in_water = row.in_water;
        a.tank = row.tank;
        return a;
    }

    // A walled tank over the rectangle with pool water at `level`, except the island cells.
    Tank* walled_tank(int tx1, int tz1, int tx2, int tz2, int level = 900, int ix1 = 1, int iz1 = 1, int ix2 = 0,
                      int iz2 = 0) {
        Tank* t = Tank::create(zoo->zoo_id);
        // The tank is walled by kind only: no wall item and no wall footprint exists until a test
        // calls change_type or sets the footprint flags itself.
        t->kind = tank_walled;
        t->x1 = static_cast<int16_t>(tx1);
        t->z1 = static_cast<int16_t>(tz1);
        t->x2 = static_cast<int16_t>(tx2);
        t->z2 = static_cast<int16_t>(tz2);
        for (int x = tx1; x <= tx2; ++x)
            for (int z = tz1; z <= tz2; ++z) {
                // The default island runs from 1 to 0, which no x can satisfy, so the whole
                // rectangle is filled. An island of (6, 6) to (7, 7) leaves four cells without
                // tank id and water.
                if (x >= ix1 && x <= ix2 && z >= iz1 && z <= iz2) continue;
                ZooCell* c = zoo->cell(x, z);
                c->set_tank_id(t->id);
                c->set_water_kind(water_pool);
                // Water levels are stored with 960 added to the height: the default 900 is a
                // surface at -60, 960 one at 0 and 1000 one at 40.
                c->set_water_level(static_cast<uint16_t>(level));
            }
        return t;
    }

    // Looks through the global item array, not one tank's list, so pieces left behind by a rebuild
    // are found too. Slots count from 1 and an empty slot gives null.
    std::vector<Item*> items_named(const char* name) const {
        std::vector<Item*> found;
        for (int32_t k = 1; k <= item_array.slot_count(); ++k) {
            Item* it = item_array.item(static_cast<uint32_t>(k));
            if (it && std::strcmp(it->info()->name, name) == 0) found.push_back(it);
        }
        return found;
    }
    // The item's y is the cell's z on the map. Being a set, the result hides two equal pieces on
    // one spot; tests that care about doubles compare the size of items_named as well.
    std::set<std::tuple<int, int, int>> placements(const char* name) const {
        std::set<std::tuple<int, int, int>> out;
        for (const Item* it : items_named(name)) out.insert({it->x, it->y, it->orientation});
        return out;
    }
    // Counts cells and not pieces, so a cell flagged from two sides, such as a corner, counts
    // once.
    int wall_cells() const {
        int n = 0;
        for (int x = 0; x < zoo->width; ++x)
            for (int z = 0; z < zoo->depth; ++z) n += zoo->cell(x, z)->has_flag(cell_wall_footprint);
        return n;
    }

    // The number is the row's place in the catalogue, counted from 1, and (x, z) is the cell where
    // the footprint starts.
    Item* place(uint16_t info, uint8_t orientation, int x, int z) {
        return zoo->add_item(static_cast<int16_t>(info), orientation, x, z, false, false);
    }
    // The zoo's glass panes by surface id.
    std::map<uint32_t, Surface> glass_surfaces() const {
        // The flat water surface of a tank is in the same zoo list but has another kind, so it is
        // left out here. That is why a tank can list 9 surfaces while this map holds 8.
        std::map<uint32_t, Surface> out;
        for (int32_t k = 1; k <= zoo->list(list_water_surfaces).count; ++k)
            if (const WaterSurface* s = zoo->water_surface(k); s && s->kind == water_surface_glass)
                out[s->id] = Surface{s->x1, s->z1, s->x2, s->z2, s->level, static_cast<uint16_t>(s->tank), s->flag};
        return out;
    }

    std::unique_ptr<test::TempGameDir> dir;
    Zoo* zoo = nullptr;
    // Declared before drawing_scope, which refers to it. Members are destroyed in reverse order,
    // so the drawing outlives its installation.
    TankDrawing drawing;
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
    std::vector<std::tuple<int, int, int, int>>& water_updates = drawing.water_updates;
    // Has to stay above installed_units for the same reason: the installation refers to these
    // units and must be destroyed first.
    test::FakeUnits units;
    std::optional<test::InstalledUnits> installed_units;
};

TankTest* TankTest::self = nullptr;

// The look is named by the number of its corner piece, the first catalogue row. Calls with 0 as
// the look still build GLASS pieces on a tank that already has them.
constexpr uint16_t glass_c = 1;

// Walls

TEST_F(TankTest, IslandTankGetsAnOuterAndAnInnerRing) {
    // Ten by ten cells, 2 to 11, around a two by two island at 6 to 7.
    Tank* t = walled_tank(2, 2, 11, 11, 900, 6, 6, 7, 7);
    float cost = t->change_type(glass_c, 1);

    using P = std::tuple<int, int, int>;
    // Compared by cell only; the orientation of the corner pieces is not checked here.
    std::set<std::pair<int, int>> corners;
    for (const P& p : placements("GLASS_C")) corners.insert({std::get<0>(p), std::get<1>(p)});
    EXPECT_EQ(corners,
              (std::set<std::pair<int, int>>{{2, 2}, {2, 11}, {11, 11}, {11, 2}, {5, 5}, {8, 5}, {8, 8}, {5, 8}}));
    // The inner ring stands on the water cells around the island, 5 to 8. Two cells lie between
    // its corners, so each side takes one GLASS_2, facing the opposite way to the outer wall on
    // the same side: the low z side has 0 here and 4 outside.
    EXPECT_EQ(placements("GLASS_2"), (std::set<P>{{6, 5, 0}, {8, 6, 6}, {6, 8, 4}, {5, 6, 2}}));
    // An outer side is 10 cells, less two corners leaves 8, and that is filled with two pieces of
    // 4.
    EXPECT_EQ(
        placements("GLASS_4"),
        (std::set<P>{{2, 3, 6}, {2, 7, 6}, {3, 11, 0}, {7, 11, 0}, {11, 3, 2}, {11, 7, 2}, {3, 2, 4}, {7, 2, 4}}));
    EXPECT_TRUE(items_named("GLASS_1").empty());
    EXPECT_TRUE(items_named("GLASS_3").empty());

    // Every piece costs 200 a cell, each newly walled cell charged once.
    EXPECT_EQ(wall_cells(), 36 + 12);
    EXPECT_FLOAT_EQ(cost, 200.0f * static_cast<float>(wall_cells()));
    for (int32_t k = 1; k <= t->lists[Tank::list_wall_items].count; ++k) {
        ASSERT_NE(t->item(k)->as_tank_item(), nullptr);
        EXPECT_EQ(t->item(k)->as_tank_item()->tank_id, t->id);
        EXPECT_EQ(t->item(k)->texture_variant, 1);
    }
    EXPECT_EQ(t->anchor_x, 2);
    EXPECT_EQ(t->anchor_z, 2);
    // The search for the rings may mark cells while it runs, but these bits have to be zero on the
    // whole map again when change_type returns, or a later search would start from old marks.
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) EXPECT_EQ(zoo->cell(x, z)->flags() & cell_flood_state, 0) << x << "," << z;

    // Another look over the same cells charges nothing and gives every piece the new variant.
    EXPECT_FLOAT_EQ(t->change_type(0, 3), 0.0f);
    // Still 8 of each: the pieces of the first look were replaced and do not stand beside the new
    // ones.
    EXPECT_EQ(items_named("GLASS_C").size(), 8u);
    EXPECT_EQ(items_named("GLASS_4").size(), 8u);
    for (int32_t k = 1; k <= t->lists[Tank::list_wall_items].count; ++k) EXPECT_EQ(t->item(k)->texture_variant, 3);
}

TEST_F(TankTest, GrowingTheTankChargesOnlyTheNewCells) {
    Tank* t = walled_tank(2, 2, 6, 6);
    t->change_type(glass_c, 1);
    const int before = wall_cells();
    // The new column needs the tank id and pool water before the walls are built, since the ring
    // follows the tank's cells. The tank's box is widened by hand as well.
    for (int z = 2; z <= 6; ++z) {
        ZooCell* c = zoo->cell(7, z);
        c->set_tank_id(t->id);
        c->set_water_kind(water_pool);
    }
    t->x2 = 7;
    float cost = t->change_type(0, 0);
    // The old east wall stays inside the tank; the new east wall is 5 cells of new ground.
    EXPECT_EQ(before, 16);
    // The new ring has 2 * 6 + 2 * 5 - 4 = 18 cells, but 13 of them were walled before, so only
    // the 5 cells at x = 7 are charged, 1000 in total.
    EXPECT_FLOAT_EQ(cost, 200.0f * 5);
}

// Both ends of the rectangle belong to the tank.
struct BorderCase {
    const char* name;
    int x1, z1, x2, z2;
};

// GoogleTest calls this to print the parameter, so a failing case shows its name and not its raw
// bytes.
void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.name; }

class TankBorder : public TankTest, public ::testing::WithParamInterface<BorderCase> {};

// With the tank against the edge there are no cells beyond it to end the wall, so the search
// itself must stay on the map and still come back to where it began.
TEST_P(TankBorder, RingClosesAtTheMapEdge) {
    const BorderCase& c = GetParam();
    Tank* t = walled_tank(c.x1, c.z1, c.x2, c.z2);
    t->change_type(glass_c, 1);
    std::set<std::pair<int, int>> corners;
    for (const Item* it : items_named("GLASS_C")) corners.insert({it->x, it->y});
    EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{c.x1, c.z1}, {c.x1, c.z2}, {c.x2, c.z2}, {c.x2, c.z1}}));
    const int side_x = c.x2 - c.x1 + 1, side_z = c.z2 - c.z1 + 1;
    // The four corners belong to two sides each, hence the 4 taken off: 6 by 6 gives 20 cells, 6
    // by 4 gives 16 and the whole map gives 60.
    EXPECT_EQ(wall_cells(), 2 * side_x + 2 * side_z - 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, TankBorder,
                         ::testing::Values(BorderCase{"first_row_and_column", 0, 0, 5, 5},
                                           BorderCase{"second_row_and_column", 1, 1, 6, 4},
                                           BorderCase{"last_row_and_column", 9, 10, 15, 15},
                                           BorderCase{"whole_map", 0, 0, 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// find_edge walks from a cell in a direction to the last tank cell, and returns that cell with the
// direction to go on in. Directions are 0 for +x, 2 for +z, 4 for -x and 6 for -z. Feeding each
// result into the next call goes once round the tank, from (0, 0) back to (0, 0).
TEST_F(TankTest, FindEdgeStopsAtTheMapBorder) {
    Tank* t = walled_tank(0, 0, 15, 3);
    int x, z, code;
    t->find_edge(0, 0, 2, x, z, code);
    EXPECT_EQ(std::tie(x, z, code), std::make_tuple(0, 3, 0));
    t->find_edge(0, 3, 0, x, z, code);
    EXPECT_EQ(std::tie(x, z, code), std::make_tuple(15, 3, 6));
    t->find_edge(15, 3, 6, x, z, code);
    EXPECT_EQ(std::tie(x, z, code), std::make_tuple(15, 0, 4));
    t->find_edge(15, 0, 4, x, z, code);
    EXPECT_EQ(std::tie(x, z, code), std::make_tuple(0, 0, 2));
    // A start outside the tank ends at once on the cell behind it.
    t->find_edge(4, 8, 2, x, z, code);
    EXPECT_EQ(std::tie(x, z, code), std::make_tuple(4, 7, 0));
}

TEST_F(TankTest, LookWithoutBarBuildsCornersOnly) {
    std::vector<Row> rows = glass_rows;
    // Only the corner's name loses its bar. The straights are still in the catalogue, yet none of
    // them is placed.
    rows[0].name = "GLASSC";
    // Replaces the catalogue SetUp made, so it has to come before change_type looks up the pieces.
    make_catalogue(rows);
    Tank* t = walled_tank(2, 2, 9, 9);
    float cost = t->change_type(glass_c, 1);
    EXPECT_EQ(items_named("GLASSC").size(), 4u);
    EXPECT_EQ(t->lists[Tank::list_wall_items].count, 4);
    EXPECT_FLOAT_EQ(cost, 4 * 200.0f);
}

TEST_F(TankTest, MissingStraightPieceLeavesItsSegmentUnbuilt) {
    make_catalogue(without("GLASS_3"));
    Tank* t = walled_tank(2, 2, 10, 6); // 7 cells between the corners along x: a 4 and a missing 3
    t->change_type(glass_c, 1);
    // A piece that was not found must leave no empty entry in the wall list, since each entry has
    // to lead to an item.
    for (int32_t k = 1; k <= t->lists[Tank::list_wall_items].count; ++k) ASSERT_NE(t->item(k), nullptr);
    // Both long sides start their 4 at x = 3, which leaves cells 7 to 9 for the missing piece. The
    // short sides have 3 cells between the corners and get no straight at all.
    EXPECT_EQ(placements("GLASS_4"), (std::set<std::tuple<int, int, int>>{{3, 6, 0}, {3, 2, 4}}));
    for (int x = 7; x <= 9; ++x) {
        EXPECT_FALSE(zoo->cell(x, 2)->has_flag(cell_wall_footprint));
        EXPECT_FALSE(zoo->cell(x, 6)->has_flag(cell_wall_footprint));
    }
}

TEST_F(TankTest, StairsAreRebuiltFromTheCatalogue) {
    Tank* t = walled_tank(2, 2, 9, 9);
    // The part holds only the place and the orientation of the stair; change_type finds the item
    // and writes its id into the tank's copy of the part.
    TankPart p;
    p.orientation = 2;
    p.x = 5;
    p.z = 2;
    t->add_part(p);
    t->change_type(glass_c, 4);
    // part() copies the record out, so it is read after change_type; p keeps the values it had
    // when it was added.
    TankPart got;
    ASSERT_TRUE(t->part(1, got));
    const Item* stair = item_array.item(got.item_id);
    ASSERT_NE(stair, nullptr);
    EXPECT_STREQ(stair->info()->name, "TANK_STAIR");
    EXPECT_EQ(std::tie(stair->x, stair->y, stair->orientation), std::make_tuple(int16_t{5}, int16_t{2}, uint8_t{2}));
    EXPECT_EQ(stair->texture_variant, 4);
    // Parts are counted from 1, as the lists are.
    EXPECT_EQ(t->find_part_at(5, 2), 1);

    t->change_type(0, 0);
    // The rebuild takes the old stair away before it sets the new one, so there is one and not
    // two.
    EXPECT_EQ(items_named("TANK_STAIR").size(), 1u);
}

TEST_F(TankTest, CatalogueWithoutStairPlacesNone) {
    make_catalogue(without("TANK_STAIR"));
    Tank* t = walled_tank(2, 2, 9, 9);
    TankPart p;
    p.x = 5;
    p.z = 2;
    t->add_part(p);
    t->change_type(glass_c, 1);
    TankPart got;
    ASSERT_TRUE(t->part(1, got));
    // The part stays in the list with item id 0, so the place of the stair is kept although
    // nothing stands there.
    EXPECT_EQ(got.item_id, 0u);
}

TEST_F(TankTest, TopPiecesCoverThisRingsPiecesOnce) {
    std::vector<Row> rows = glass_rows;
    // A top piece has the name of the straight it covers with a t added. Its price of 999 differs
    // from the others on purpose, so that it would show in the cost if it were charged.
    rows.push_back({"GLASS_4t", 41, type_top, 4, 1, 999});
    make_catalogue(rows);
    Tank* t = walled_tank(2, 2, 11, 11, 900, 6, 6, 7, 7);
    float cost = t->change_type(glass_c, 1);
    EXPECT_EQ(placements("GLASS_4t"), placements("GLASS_4"));
    // The set comparison above cannot see doubles. The second ring is built while the first ring's
    // pieces are already in the tank's list, so covering the whole list each time would give some
    // pieces two tops.
    EXPECT_EQ(items_named("GLASS_4t").size(), items_named("GLASS_4").size());
    EXPECT_FLOAT_EQ(cost, 200.0f * 48);
}

// Heights, depths and glass

// A tank whose cells hold no pool water is dropped by the recalculation its change of look runs; the change
// touches it no further.
TEST_F(TankTest, ChangeTypeOfATankWithoutWaterLetsItGo) {
    Tank* t = Tank::create(zoo->zoo_id);
    ASSERT_NE(t, nullptr);
    t->x1 = t->z1 = 2;
    t->x2 = t->z2 = 5;
    // The id is copied now because the tank no longer exists after change_type, and t must not be
    // read from there on.
    const uint16_t id = t->id;
    t->change_type(glass_c, 1);
    EXPECT_EQ(zoo->tanks.get(id), nullptr);
    EXPECT_TRUE(items_named("GLASS_C").empty());
}

TEST_F(TankTest, NewTankReportsTheEmptyBox) {
    Tank* t = Tank::create(zoo->zoo_id);
    ASSERT_NE(t, nullptr);
    // The box is inverted, with the low ends above the high ends, so the first cell taken in by
    // minimum and maximum sets both. The heights below are inverted in the same way.
    EXPECT_EQ(std::tie(t->x1, t->z1, t->x2, t->z2),
              std::make_tuple(int16_t{9999}, int16_t{9999}, int16_t{0}, int16_t{0}));
    EXPECT_EQ(t->min_height, 10000.0f);
    EXPECT_EQ(t->max_height, -9999.0f);
    EXPECT_EQ(t->water_depth, 100.0f);
    EXPECT_EQ(t->depth_setting1, 100.0f);
    EXPECT_EQ(t->depth_setting2, 400.0f);
    EXPECT_EQ(t->counter_count, 42);
    // Counters are numbered 1 to 42, and 43 gives null instead of a place past the end.
    ASSERT_NE(t->terrain_counter(42), nullptr);
    EXPECT_EQ(t->terrain_counter(43), nullptr);
    EXPECT_EQ(*t->terrain_counter(1), 0u);
    EXPECT_EQ(t->water_level(), zoo_no_water_level);
    // A new tank has no counted cells, and the share has to come out as 0 without dividing by that
    // count.
    EXPECT_EQ(t->fill_percent(), 0.0f);
}

TEST_F(TankTest, WaterQueriesReadTheFirstTankCell) {
    Tank* t = walled_tank(3, 3, 6, 6, 940);
    t->min_height = -30;
    float mean, depth;
    t->depths(mean, depth);
    // Level 940 less 960 is -20, and over a floor at -30 that leaves the depth of 10 checked
    // below.
    EXPECT_EQ(t->water_height(), -20);
    EXPECT_EQ(t->water_level(), 940);
    EXPECT_FLOAT_EQ(depth, 10.0f);
    t->min_height = 0; // the surface lies below the floor
    t->depths(mean, depth);
    // A floor at 0 over a surface at -20 would give a negative depth. The result is 100 instead,
    // the same number a new tank has as its water_depth.
    EXPECT_FLOAT_EQ(depth, 100.0f);
    zoo->set_water_kind({3, 3, 6, 6}, water_none, 0, zoo_no_water_level);
    EXPECT_EQ(t->water_level(), zoo_no_water_level);
}

TEST_F(TankTest, CageIdIsTheEnclosureHoldingTheTank) {
    Tank* t = walled_tank(3, 3, 6, 6);
    EXPECT_EQ(t->cage_id(), 0);
    zoo->cell(5, 4)->set_cage_id(7);
    // The cell touches the tank's corner but lies outside it, so its 9 must not be taken.
    zoo->cell(2, 2)->set_cage_id(9); // not a tank cell
    EXPECT_EQ(t->cage_id(), 7);
}

TEST_F(TankTest, WalledTankRaisesItsWaterAboveTheWalls) {
    // Floor of the inside at -200, the rim at 0.
    for (int x = 3; x <= 10; ++x)
        for (int z = 3; z <= 10; ++z) zoo->corner(x, z)->height = -200;
    Tank* t = walled_tank(2, 2, 10, 10);
    // The four strips overlap in the corner cells and together close the ring, since no walls were
    // built by change_type.
    zoo->set_wall_footprint_flag({2, 2, 10, 2}, 1);
    zoo->set_wall_footprint_flag({2, 10, 10, 10}, 1);
    zoo->set_wall_footprint_flag({2, 2, 2, 10}, 1);
    zoo->set_wall_footprint_flag({10, 2, 10, 10}, 1);
    uint32_t wall = place(5, 0, 3, 2)->id;
    // recal_heights sets the elevation of the items in the wall list, so the piece has to be
    // entered to be moved to the rim.
    t->add_wall_item(wall);
    t->recal_heights();
    EXPECT_EQ(t->min_height, -200.0f);
    EXPECT_EQ(t->max_height, 0.0f);
    // The ring is not counted: 9 by 9 cells less the wall leaves 7 by 7.
    EXPECT_EQ(t->cell_count, 49);
    EXPECT_EQ(t->tank_water_cells, 49);
    EXPECT_FLOAT_EQ(t->fill_percent(), 100.0f);
    // max(100 - 200, 0 + 25) = 25 above the zero level.
    EXPECT_FLOAT_EQ(t->water_depth, 225.0f);
    EXPECT_FLOAT_EQ(t->surface_height, -55.0f);
    EXPECT_EQ(item_array.item(wall)->elevation, 0.0f);

    t->rebuild_glass();
    // The surface at 25 becomes level 985 with the 960 of the water levels added.
    EXPECT_EQ(t->water_level(), 985);
    EXPECT_EQ(zoo->cell(5, 5)->water_level(), 985);
    // The rim's lowest corner is on the floor, so its cells keep water too; dry high ground loses it.
    zoo->corner(4, 4)->height = 40;
    zoo->corner(5, 4)->height = 40;
    zoo->corner(4, 5)->height = 40;
    zoo->corner(5, 5)->height = 40;
    zoo->cell(4, 4)->set_water_level(900);
    t->rebuild_glass();
    EXPECT_EQ(zoo->cell(4, 4)->water_kind(), water_none);
    EXPECT_EQ(zoo->cell(4, 4)->water_level(), zoo_no_water_level);
}

TEST_F(TankTest, AnimalsAboveTheWaterAreLoweredToIt) {
    install_units();
    // Level 1000 is a surface at 40, so both animals at 70 start above it.
    Tank* t = walled_tank(2, 2, 9, 9, 1000);
    animal(4, {4, 4, 5, 5, 70.0f, true, t->id});
    animal(5, {6, 6, 6, 6, 70.0f, false, t->id});
    t->add_animal(4);
    t->add_animal(5);
    // Unit 6 does not exist. The entry is dropped while the heights are worked out, which leaves
    // the count of 2 at the end.
    t->add_animal(6); // gone
    t->recal_heights();
    // Only the swimming animal is brought down to the surface; the other keeps its 70 although its
    // cell is in the tank too.
    EXPECT_EQ(units.at(4)->height, 40.0f);
    EXPECT_EQ(units.at(5)->height, 70.0f);
    EXPECT_EQ(t->lists[Tank::list_animals].count, 2);
}

TEST_F(TankTest, MeanDepthSkipsCellsBehindTheWall) {
    Tank* t = walled_tank(2, 2, 5, 5, 960); // surface at 0
    zoo->set_wall_footprint_flag({2, 2, 5, 2}, 1);
    zoo->set_wall_footprint_flag({2, 2, 2, 5}, 1);
    zoo->corner(4, 4)->height = -40;
    // Of (3..5, 3..5) the cells whose up-left neighbour is a wall are skipped; the corners read are (x, z).
    EXPECT_EQ(t->recal_mean_depth(), 4);
    EXPECT_FLOAT_EQ(t->mean_depth, 40.0f / 4);
}

TEST_F(TankTest, MeanDepthAndFillOfNoCountedCellAreZero) {
    Tank* t = walled_tank(2, 2, 3, 3);
    zoo->set_wall_footprint_flag({2, 2, 3, 3}, 1);
    // Set to something other than 0 so that the check proves the field is written even when no
    // cell counts and there is nothing to divide by.
    t->mean_depth = 5;
    EXPECT_EQ(t->recal_mean_depth(), 0);
    EXPECT_EQ(t->mean_depth, 0.0f);
    t->recal_heights();
    EXPECT_EQ(t->cell_count, 0);
    EXPECT_EQ(t->fill_percent(), 0.0f);
}

struct GlassCase {
    const char* name;
    uint8_t orientation;
    // The step from the pane's cell to the line its surface starts on, which is the side of the
    // cell facing the water. The wall at z = 2 needs dz 1 and the one at x = 2 needs dx 1; the
    // walls at 11 already have that line as their low side.
    int dx, dz;
};

void PrintTo(const GlassCase& c, std::ostream* os) { *os << c.name; }

class TankGlass : public TankTest, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(TankGlass, SurfaceFollowsThePaneOrientation) {
    const GlassCase& c = GetParam();
    Tank* t = walled_tank(2, 2, 11, 11);
    t->change_type(glass_c, 1);
    // Without this count the test would pass if no surface had the orientation. Each side has 8
    // cells between its corners and so two panes.
    int checked = 0;
    for (const auto& [id, s] : glass_surfaces()) {
        if (s.orientation != c.orientation) continue;
        const Item* pane = nullptr;
        // The surface does not name its pane, so the pane is found by orientation and starting
        // cell.
        for (const Item* it : items_named("GLASS_4"))
            if (it->orientation == c.orientation && it->x + c.dx == s.x1 && it->y + c.dz == s.z1) pane = it;
        ASSERT_NE(pane, nullptr) << "no pane under surface " << id;
        EXPECT_EQ(s.x2, pane->x2 + c.dx);
        EXPECT_EQ(s.z2, pane->y2 + c.dz);
        EXPECT_EQ(s.tank, t->id);
        // 960 for a height of 0, plus 100.
        EXPECT_EQ(s.level, 1060); // the rim at 0 plus the starting depth of 100
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Eight panes, and the flat surface of the water that the recalculation gives the tank.
    EXPECT_EQ(glass_surfaces().size(), 8u);
    EXPECT_EQ(t->lists[Tank::list_water_surfaces].count, 9);
    // The area is given in corners, so it ends at 12, one past the last cell.
    EXPECT_EQ(water_updates.back(), std::make_tuple(2, 2, 12, 12));

    // The panes' surfaces go with the tank.
    zoo->tanks.remove(t->id);
    EXPECT_TRUE(glass_surfaces().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TankGlass,
                         ::testing::Values(GlassCase{"o0", 0, 0, 0}, GlassCase{"o2", 2, 0, 0}, GlassCase{"o4", 4, 0, 1},
                                           GlassCase{"o6", 6, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Water dirt

struct DirtCase {
    const char* name;
    std::vector<float> filter_damage;
    float expected_dirt;
};

void PrintTo(const DirtCase& c, std::ostream* os) { *os << c.name; }

class TankDirt : public TankTest, public ::testing::WithParamInterface<DirtCase> {};

TEST_P(TankDirt, FiltersLimitTheDirt) {
    const DirtCase& c = GetParam();
    Tank* t = walled_tank(2, 2, 9, 9);
    int x = 3;
    // The filters stand side by side in the order of the case, because the result of a filter
    // depends on the limit the one before it has set.
    for (float damage : c.filter_damage) place(7, 0, x++, 3)->damage = damage;
    // An undamaged filter brings the dirt to 0 when it counts, as the clean_filter case shows, so
    // taking this one in would turn the 3 of no_filter into 0.
    place(7, 0, 12, 12)->damage = 0; // outside the tank: no say
    t->update_water_state(3.0f);
    EXPECT_FLOAT_EQ(t->dirt, c.expected_dirt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TankDirt,
    ::testing::Values(DirtCase{"no_filter", {}, 3.0f}, DirtCase{"clean_filter", {0.0f}, 0.0f},
                      // 0.1 gives a limit of 2; 0.04 judged against 2 keeps it (against 5 it would give 0).
                      DirtCase{"second_judged_against_the_first", {0.1f, 0.04f}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TankTest, DirtFadesEveryPaneAndMarksTheAnimals) {
    install_units();
    Tank* t = walled_tank(2, 2, 11, 11);
    t->change_type(glass_c, 1);
    std::map<uint32_t, std::unique_ptr<Actor>>& actors = drawing.actors;
    // The drawing gives null for a pane without an actor, so each pane gets one here, eight in
    // all.
    for (const auto& [id, s] : glass_surfaces()) actors[id] = std::make_unique<Actor>();
    // A cell of the tank in cage 3 makes that the tank's cage. Cell (13, 13) is outside the tank
    // but in the same cage, which is how animal 2 is reached.
    zoo->cell(5, 5)->set_cage_id(3);
    zoo->cell(13, 13)->set_cage_id(3);
    animal(1, {5, 5, 5, 5, 0, true, t->id});
    animal(2, {13, 13, 13, 13, 0, false, 0}); // in the cage holding the tank
    animal(3, {14, 1, 14, 1, 0, false, 0});   // elsewhere
    // Animal 3 is put in the list as well, yet it must get no mark: being listed is not enough
    // without standing in the tank or its cage.
    for (uint16_t u : {1, 2, 3}) t->add_animal(u);

    t->dirt = 1.0f;
    t->update_water_state(0.5f);
    EXPECT_FLOAT_EQ(t->dirt, 1.5f);
    Colour want;
    // Dirt goes from 1.0 to 1.5, and the drawing turns 1.5 into 0x30 in the lowest byte.
    want.set_argb(0xFF000030u);
    ASSERT_EQ(actors.size(), 8u);
    for (const auto& [id, a] : actors) {
        EXPECT_EQ(std::memcmp(&a->fade_to, &want, sizeof want), 0) << id;
        EXPECT_EQ(a->fade_ms, 1000u);
    }
    EXPECT_EQ(units.at(1)->comfort_marks, 1);
    EXPECT_EQ(units.at(2)->comfort_marks, 1);
    EXPECT_EQ(units.at(3)->comfort_marks, 0);
    // The fixture's members outlive TearDown, so the actors are freed here while the zoo and the
    // resources are still there.
    actors.clear();
}

// Nearby items

class TankNearby : public TankTest {
protected:
    void SetUp() override {
        // The base has to run first, since it builds the catalogue whose ninth row, ROCKS, is
        // changed here.
        TankTest::SetUp();
        ItemInfo* rocks = item_res.get_item_info(9);
        rocks->tank_flag = 1;
        rocks->min_water_depth = 40;
    }
};

TEST_F(TankNearby, TankSideItemSetsItsGroundAndRemovalRestoresIt) {
    Tank* t = walled_tank(4, 4, 9, 9);
    t->kind = tank_terrain_low;
    Item* rocks = place(9, 0, 10, 5);
    // Ground levels are stored with zoo_level_offset added, so a height of 10 gives the 1010
    // expected under the item.
    rocks->z = 10.0f;
    Item* bench = place(8, 0, 5, 11);  // a facility two cells off
    Item* far = place(8, 0, 13, 14);   // out of reach
    Item* filter = place(7, 0, 11, 9); // neither facility nor tank-flagged
    (void)far;
    (void)filter;
    t->collect_nearby_items();
    ASSERT_EQ(t->lists[Tank::list_nearby_items].count, 2);
    EXPECT_GT(t->find_nearby_item(rocks), 0);
    EXPECT_GT(t->find_nearby_item(bench), 0);
    // Two items are held but only one counts as viewing, so this is not simply the length of the
    // list.
    EXPECT_EQ(t->count_viewing_items(), 1);
    // The rocks are 2 by 2 from (10, 5), so the footprint is x 10 to 11 and z 5 to 6.
    for (int x = 10; x <= 11; ++x)
        for (int z = 5; z <= 6; ++z) {
            EXPECT_EQ(zoo->cell(x, z)->ground_level(), 1010) << x << "," << z;
            EXPECT_EQ(zoo->cell(x, z)->kind(), cell_blocked);
        }

    t->remove_nearby_item(rocks);
    EXPECT_EQ(t->find_nearby_item(rocks), 0);
    for (int x = 10; x <= 11; ++x)
        for (int z = 5; z <= 6; ++z) EXPECT_EQ(zoo->cell(x, z)->ground_level(), zoo_level_offset) << x << "," << z;

    // A new collection first gives back the ground of what it held.
    zoo->cell(5, 11)->set_ground_level(1234);
    t->collect_nearby_items();
    EXPECT_EQ(zoo->cell(5, 11)->ground_level(), zoo_level_offset);
}

TEST_F(TankNearby, CellKindsUnderATankSideItemFollowItsWalkOnBit) {
    Tank* t = walled_tank(4, 4, 9, 9);
    auto place_rocks = [&](bool walk_on) {
        ItemInfo* info = item_res.get_item_info(9);
        // Overwrites the whole flag word of the catalogue row, so the bit from the round before is
        // gone.
        info->flags = walk_on ? item_walk_on : 0;
        Item* rocks = place(9, 0, 10, 5);
        // Footprint (10..11, 5..6), whatever the placement made of it: a blocked water cell of the tank, a
        // water cell with a unit, dry cells with and without a unit.
        zoo->cell(10, 5)->set_water_kind(water_pond);
        // The cell lies outside the tank's rectangle of 4 to 9; the tank id alone makes it one of
        // the tank's cells.
        zoo->cell(10, 5)->set_tank_id(t->id);
        zoo->cell(10, 5)->set_kind(cell_blocked);
        zoo->cell(10, 6)->set_water_kind(water_pond);
        zoo->cell(10, 6)->set_kind(cell_walkable_unit);
        zoo->cell(11, 5)->set_kind(cell_free_unit);
        zoo->cell(11, 6)->set_kind(cell_free);
        t->collect_nearby_items();
        return rocks;
    };
    auto take_away = [&](Item* rocks) {
        // The tank has to let go of the item first, while the pointer is still valid; remove_item
        // then takes it out of the zoo.
        t->remove_nearby_item(rocks);
        zoo->remove_item(rocks, false, false, false);
    };
    Item* rocks = place_rocks(false);
    // A water cell of the tank becomes free whether or not the item can be walked on, as the
    // second round shows with the same result.
    EXPECT_EQ(zoo->cell(10, 5)->kind(), cell_free);
    EXPECT_FALSE(zoo->cell(10, 5)->has_flag(cell_animal_passable));
    EXPECT_TRUE(zoo->cell(10, 6)->has_flag(cell_animal_passable)); // no tank id
    EXPECT_EQ(zoo->cell(10, 6)->kind(), cell_walkable_unit);
    // On dry ground the bit decides: without it both cells are blocked, with it they become
    // walkable, and the one with a unit keeps that in its kind.
    EXPECT_EQ(zoo->cell(11, 5)->kind(), cell_blocked);
    EXPECT_EQ(zoo->cell(11, 6)->kind(), cell_blocked);
    take_away(rocks);
    rocks = place_rocks(true);
    EXPECT_EQ(zoo->cell(10, 5)->kind(), cell_free);
    EXPECT_EQ(zoo->cell(10, 6)->kind(), cell_walkable_unit);
    EXPECT_EQ(zoo->cell(11, 5)->kind(), cell_walkable_unit);
    EXPECT_EQ(zoo->cell(11, 6)->kind(), cell_walkable);
    take_away(rocks);
}

TEST_F(TankNearby, RoadViewsCompareWithTheTankHeights) {
    Tank* t = walled_tank(4, 4, 7, 7);
    t->min_height = -100;
    t->max_height = 0;
    uint16_t near = zoo->road_tiles.create(zoo->zoo_id, 8, 8, 1);
    uint16_t far = zoo->road_tiles.create(zoo->zoo_id, 12, 12, 1);
    // The near tile gets the cells 8 to 11 both ways, next to the tank; the far one gets the rest
    // of that quarter and has to stay out of the lists.
    for (int x = 8; x <= 15; ++x)
        for (int z = 8; z <= 15; ++z) zoo->cell(x, z)->set_road_tile_id(x < 12 && z < 12 ? near : far);
    zoo->corner(8, 8)->height = 40; // 40 - 64 < 0 but 40 - 32 > 0: seen from V only
    t->recal_road_views();
    ASSERT_EQ(t->lists[Tank::list_roads_v].count, 1);
    EXPECT_EQ(t->road_v(1)->id, near);
    EXPECT_EQ(t->lists[Tank::list_roads_l].count, 0);
    EXPECT_EQ(t->road_l(1), nullptr);
}

// Terrain counts and animals

TEST_F(TankTest, TerrainOfOpenCellsIsCountedByGroup) {
    // The corners' flags pick a terrain counted from 1, so 2 is the entry at index 1, with class
    // 5.
    terrain_res.terrains.resize(3);
    terrain_res.terrains[0].terrain_class = 1;
    terrain_res.terrains[1].terrain_class = 5;
    terrain_res.terrains[2].terrain_class = 50; // no counter of its own
    Tank* t = walled_tank(2, 2, 4, 4);
    zoo->set_wall_footprint_flag({2, 2, 4, 2}, 1);
    zoo->set_wall_footprint_flag({2, 4, 4, 4}, 1);
    zoo->set_wall_footprint_flag({2, 2, 2, 4}, 1);
    zoo->set_wall_footprint_flag({4, 2, 4, 4}, 1);
    zoo->corner(3, 3)->flags = 2;
    zoo->corner(4, 4)->flags = 3;
    t->count_terrain();
    // The open cell is (3, 3), with corners 3 to 4 both ways. Two of them have class 1, one has
    // class 5 and one has class 50, which is above the 42 counters. That is why the total below is
    // 3 and not 4.
    EXPECT_EQ(*t->terrain_counter(1), 2u); // only the one open cell's corners
    EXPECT_EQ(*t->terrain_counter(5), 1u);
    uint32_t total = 0;
    for (int g = 1; g <= 42; ++g) total += *t->terrain_counter(g);
    EXPECT_EQ(total, 3u);
    // TearDown does not empty this global, so the test does it to keep its terrains from the next
    // one.
    terrain_res.terrains.clear();
}

TEST_F(TankTest, AnimalsAreThoseWhoseTankIsThisOne) {
    install_units();
    Tank* t = walled_tank(2, 2, 5, 5);
    animal(1, {3, 3, 3, 3, 0, true, t->id});
    animal(2, {9, 9, 9, 9, 0, false, 0});
    animal(3, {4, 4, 4, 4, 0, true, t->id});
    // Id 4 has no unit behind it and must be passed over.
    for (uint16_t u : {1, 2, 3, 4}) zoo->list(list_animals).add(&u);
    t->collect_animals();
    ASSERT_EQ(t->lists[Tank::list_animals].count, 2);
    // The list comes out in reverse: unit 3, added to the zoo after unit 1, is the tank's first
    // animal.
    EXPECT_EQ(t->animal(1), test::FakeUnits::animal_of(*units.at(3)));
    EXPECT_EQ(t->animal(2), test::FakeUnits::animal_of(*units.at(1)));
    EXPECT_FALSE(t->has_hungry_animal());
    units.at(2)->hungry = true; // but not in the tank
    EXPECT_FALSE(t->has_hungry_animal());
    units.at(1)->hungry = true;
    EXPECT_TRUE(t->has_hungry_animal());
}

// Lists and look-ups

TEST_F(TankTest, AnimalAndHumanLookUpsDropOrRefuseStaleUnits) {
    install_units();
    units.add(8, UnitKind::staff); // a human; 9 is gone
    Tank* t = walled_tank(2, 2, 5, 5);
    animal(1, {});
    t->add_animal(1);
    t->add_animal(2);
    // Asking for an animal whose unit is gone also removes its entry, so the count falls to 1. A
    // loop over the list must allow for it getting shorter.
    EXPECT_EQ(t->animal(2), nullptr);
    EXPECT_EQ(t->lists[Tank::list_animals].count, 1);
    EXPECT_NE(t->animal(1), nullptr);
    t->add_human(8);
    t->add_human(9);
    EXPECT_NE(t->human(1), nullptr);
    // Unlike the animals, a human who is gone gives null but keeps the entry, so one is still
    // listed after 8 is removed.
    EXPECT_EQ(t->human(2), nullptr); // removed unit
    EXPECT_EQ(t->human(0), nullptr);
    EXPECT_EQ(t->human(3), nullptr);
    t->remove_human(8);
    t->remove_animal(1);
    // An id that is not in the list changes nothing.
    t->remove_animal(77);
    EXPECT_EQ(t->lists[Tank::list_humans].count, 1);
    EXPECT_EQ(t->lists[Tank::list_animals].count, 0);
}

TEST_F(TankTest, ListReusesFreedIdsAndFindsWallItems) {
    Tank* a = Tank::create(zoo->zoo_id);
    Tank* b = Tank::create(zoo->zoo_id);
    ASSERT_EQ(a->id, 1);
    ASSERT_EQ(b->id, 2);
    Item* piece = place(5, 0, 1, 1);
    a->add_wall_item(piece->id);
    // The same piece is entered in both tanks, and the look-up gives the later one.
    b->add_wall_item(piece->id);
    EXPECT_EQ(zoo->tanks.find_by_wall_item(piece), 2);
    b->remove_wall_item(piece);
    // Leaving the list also clears the item's own tank id. The look-up still finds tank 1
    // afterwards, so it has to search the lists and not rely on that id.
    EXPECT_EQ(piece->as_tank_item()->tank_id, 0);
    EXPECT_EQ(zoo->tanks.find_by_wall_item(piece), 1);
    zoo->tanks.remove(1);
    EXPECT_EQ(zoo->tanks.get(1), nullptr);
    EXPECT_EQ(zoo->tanks.used_count(), 1);
    // The lowest free slot is used first, so id 1 can name another tank than before. An id kept
    // past a removal may point to the wrong one.
    EXPECT_EQ(Tank::create(zoo->zoo_id)->id, 1);
    EXPECT_EQ(zoo->tanks.get(0), nullptr);
    EXPECT_EQ(zoo->tanks.get(3), nullptr);
    // Starts at a value that is no result here, so the check shows that the call wrote it.
    uint8_t kind = 9;
    EXPECT_TRUE(zoo_tank_kind(*zoo, 2, kind));
    EXPECT_EQ(kind, tank_walled);
    EXPECT_FALSE(zoo_tank_kind(*zoo, 3, kind));
    EXPECT_EQ(Tank::create(99), nullptr);
}

TEST_F(TankTest, ItemTypeIsTheLooksType) {
    Tank* t = Tank::create(zoo->zoo_id);
    EXPECT_EQ(t->item_type(), 0);
    t->look = glass_c;
    // The type comes from the catalogue row of the look: 194 for GLASS_C, and 0 as long as no look
    // is set.
    EXPECT_EQ(t->item_type(), 194);
}

// Save record

class TankRecord : public TankTest {
protected:
    // A tank with a value in every field and every list but the humans.
    Tank* full_tank() {
        Tank* t = walled_tank(2, 3, 9, 8);
        t->look = glass_c;
        t->variant = 2;
        t->min_height = -64;
        t->max_height = 12;
        t->mean_depth = 33.5f;
        t->surface_height = -68;
        t->anchor_x = 2;
        t->anchor_z = 3;
        t->water_depth = 140;
        t->cell_count = 30;
        t->tank_water_cells = 28;
        t->dirt = 1.25f;
        t->reserved_byte = 4;
        t->reserved[2] = 1;
        *t->terrain_counter(3) = 17;
        t->add_animal(11);
        // List elements are passed as raw bytes, low byte first: {5, 0} is 5, and {21, 0, 1, 0}
        // below is 65557. The array lives only to the end of the statement, so the list needs its
        // own copy.
        t->lists[Tank::list_roads_v].add(std::array<uint8_t, 2>{5, 0}.data());
        t->lists[Tank::list_nearby_items].add(std::array<uint8_t, 4>{9, 0, 0, 0}.data());
        t->lists[Tank::list_wall_items].add(std::array<uint8_t, 4>{21, 0, 1, 0}.data());
        t->add_water_surface(6);
        TankPart p;
        p.item_id = 300;
        p.value = 7;
        p.orientation = 4;
        p.x = 5;
        p.z = 8;
        p.extra[1] = 9;
        t->add_part(p);
        return t;
    }

    std::string write(const Tank& t, const char* name) {
        {
            // The inner block closes the file before it is read back, so that the bytes are on
            // disk.
            File f;
            f.create(name, 1, 1);
            EXPECT_EQ(t.write(f), 1);
        }
        return dir->read(name);
    }
};

TEST_F(TankRecord, WriteReadWriteIsByteIdentical) {
    Tank* t = full_tank();
    const std::string first = write(*t, "a.sav");
    Tank back;
    {
        File f;
        f.open("a.sav", 1, 1);
        ASSERT_EQ(back.read(f), 1);
    }
    // The surface ids of a read tank are stale: the zoo makes its surfaces anew and links them.
    EXPECT_EQ(back.lists[Tank::list_water_surfaces].count, 0);
    // The original drops its surface too, or its record would be longer than the one of the tank
    // read back.
    t->lists[Tank::list_water_surfaces].clear(0);
    EXPECT_EQ(write(back, "b.sav"), write(*t, "c.sav"));
    // Shows that the surface was really in the first record, so the comparison above is not made
    // between two records that lacked it anyway.
    EXPECT_NE(first, write(*t, "c.sav"));
    EXPECT_EQ(back.id, t->id);
    EXPECT_EQ(*back.terrain_counter(3), 17u);
    TankPart p;
    ASSERT_TRUE(back.part(1, p));
    EXPECT_EQ(std::tie(p.item_id, p.value, p.orientation, p.x, p.z, p.extra[1]),
              std::make_tuple(300u, uint16_t{7}, uint8_t{4}, int16_t{5}, int16_t{8}, uint8_t{9}));
    // 81-byte header piece first.
    EXPECT_EQ(first.substr(0, 2), test::le16(81));
}

TEST_F(TankRecord, HumansInsideAreNotKeptAcrossALoad) {
    Tank* t = full_tank();
    t->add_human(3);
    write(*t, "a.sav");
    Tank back;
    File f;
    f.open("a.sav", 1, 1);
    ASSERT_EQ(back.read(f), 1);
    EXPECT_EQ(back.lists[Tank::list_humans].count, 0);
}

TEST_F(TankRecord, ListRoundTripsWithAnEmptySlot) {
    // Clearing the list also lets the file written from the list read back match the first one
    // byte for byte.
    full_tank()->lists[Tank::list_water_surfaces].clear(0); // read tanks start without surfaces
    Tank::create(zoo->zoo_id);
    Tank::create(zoo->zoo_id);
    zoo->tanks.remove(2);
    {
        File f;
        f.create("l.sav", 1, 1);
        ASSERT_EQ(zoo->tanks.write(f), 1);
    }
    const std::string first = dir->read("l.sav");
    TankList back;
    {
        File f;
        f.open("l.sav", 1, 1);
        ASSERT_EQ(back.read(f, zoo->zoo_id), 1);
    }
    // The empty slot is kept in the file, so tank 3 keeps its id, which the cells refer to,
    // instead of moving down to 2.
    EXPECT_EQ(back.get(2), nullptr);
    ASSERT_NE(back.get(3), nullptr);
    EXPECT_EQ(back.get(3)->id, 3);
    {
        File f;
        f.create("m.sav", 1, 1);
        ASSERT_EQ(back.write(f), 1);
    }
    EXPECT_EQ(dir->read("m.sav"), first);
    // The freed slot is handed out again.
    EXPECT_EQ(back.create(zoo->zoo_id)->id, 2);
    back.clear();
}

struct RefusalCase {
    const char* name;
    // Changes a valid record image (header piece at 0, counters at 83, eight empty-or-not lists after).
    void (*spoil)(std::string& bytes);
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Overwrites four bytes, low byte first, and leaves the length of the record as it was.
void put32(std::string& s, size_t at, uint32_t v) { s.replace(at, 4, test::le32(v)); }

// The record of a tank whose lists are all empty except one part: header, counters, six empty lists, the
// parts' header at 439 and its one element, the humans' header.
constexpr size_t parts_header = 2 + 81 + 2 + 168 + 6 * (2 + 29);

// Each case spoils one thing a reader must check. Offsets inside a piece have 2 added for its
// length bytes: the counter count is at 61 of the header, and the element size, 13 for a part, at
// 16 of a list header.
const RefusalCase refusal_cases[] = {
    {"header_cut", [](std::string& s) { s.resize(50); }},
    {"counter_count_41", [](std::string& s) { put32(s, 2 + 61, 41); }},
    {"counters_missing", [](std::string& s) { s.resize(2 + 81); }},
    {"parts_of_12_bytes", [](std::string& s) { put32(s, parts_header + 2 + 16, 12); }},
    {"list_longer_than_the_file",
     [](std::string& s) {
         // The list then claims 1000 elements while the file holds one, so the read has to stop at
         // the end of the file.
         put32(s, parts_header + 2, 1000);
         put32(s, parts_header + 2 + 12, 1000);
     }},
    {"last_list_cut", [](std::string& s) { s.resize(s.size() - 10); }},
};

class TankRefusal : public TankRecord, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TankRefusal, ReadFails) {
    Tank* t = Tank::create(zoo->zoo_id);
    TankPart p;
    p.item_id = 1;
    t->add_part(p);
    std::string bytes = write(*t, "good.sav");
    // The cases write to fixed offsets, so the layout is checked first: 439 + 31 + 15 + 31 = 516
    // bytes. If a field is added, this fails before the wrong bytes are spoiled.
    ASSERT_EQ(bytes.size(), parts_header + 2 + 29 + 2 + 13 + 2 + 29);
    GetParam().spoil(bytes);
    dir->write("bad.sav", bytes);
    Tank back;
    File f;
    f.open("bad.sav", 0, 1);
    EXPECT_EQ(back.read(f), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TankRefusal, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TankRecord, ListOfMoreSlotsThanCellsCanNameFails) {
    // 32768 slots, all empty: ids past the cells' 15 bits.
    std::string bytes = test::le16(2) + test::le16(0x8000);
    // An empty slot is a piece of one byte with the value 1, so every slot is well formed and only
    // their number can be refused. Ids of 15 bits end at 32767.
    for (int k = 0; k < 0x8000; ++k) bytes += test::le16(1) + std::string(1, '\1');
    bytes += test::le32(0);
    dir->write("l.sav", bytes);
    TankList back;
    File f;
    f.open("l.sav", 1, 1);
    EXPECT_EQ(back.read(f, zoo->zoo_id), 0);
    // A failed read leaves no slots behind, not those read up to the fault.
    EXPECT_EQ(back.slot_count(), 0);
}

TEST_F(TankRecord, ListWithASlotOfAnotherIdFails) {
    // The tank sits in slot 1 but says it is 2. Cells find a tank by its slot number, so a list
    // where the two differ is refused.
    Tank::create(zoo->zoo_id)->id = 2;
    {
        File f;
        f.create("l.sav", 1, 1);
        ASSERT_EQ(zoo->tanks.write(f), 1);
    }
    TankList back;
    File f;
    f.open("l.sav", 1, 1);
    EXPECT_EQ(back.read(f, zoo->zoo_id), 0);
    EXPECT_EQ(back.slot_count(), 0);
}

} // namespace
