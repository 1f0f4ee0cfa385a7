// Designs captured from cages and tanks of hand-built small zoos.
#include "data/park/item_codes.h"
#include "game/exhibit/cage_data.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/game/park_firm.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum Info : int16_t { fence = 1, post, bench, tree, track, feeder, wall, wall_b, glass, fish, shell };

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"FENCE", item_class_fence, item_type_fence, 1, 1},
                                    {"POST", item_class_fence, item_type_fence_post, 1, 1},
                                    {"BENCH", 10, 100, 2, 1},
                                    {"TREE", item_class_foliage, 101, 1, 1},
                                    {"TRACK", 20, item_type_train_track_point, 1, 1},
                                    {"FEEDER", item_class_feeder, 102, 1, 1},
                                    {"WALL", item_class_tank, item_type_tank_wall_part, 1, 1},
                                    {"WALL_B", item_class_tank, item_type_tank_wall_part, 1, 1},
                                    {"GLASS", item_class_tank, item_type_tank_wall, 1, 1},
                                    {"FISH", 50, item_type_tank_life, 1, 1},
                                    {"SHELL", 50, item_type_tank_floor_item, 1, 1}},
                                   {item_type_tank_life, item_type_tank_floor_item});
    }
    void TearDown() override {
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
    }

    Zoo& make_zoo(int width, int depth) {
        zoo = zoo_list.add(nullptr, 1, width, depth);
        EXPECT_NE(zoo, nullptr);
        return *zoo;
    }
    // A cage over the listed cells, its bounds taken from them.
    Cage& cage(const std::vector<CellRect>& parts) {
        Cage& c = *zoo->cages.create(zoo->zoo_id);
        CellRect bounds = parts.front();
        for (const CellRect& r : parts) {
            bounds = bounds.united(r);
            for (int x = r.x1; x <= r.x2; ++x)
                for (int z = r.z1; z <= r.z2; ++z) zoo->cell(x, z)->set_cage_id(c.id);
        }
        c.x1 = static_cast<int16_t>(bounds.x1);
        c.z1 = static_cast<int16_t>(bounds.z1);
        c.x2 = static_cast<int16_t>(bounds.x2);
        c.z2 = static_cast<int16_t>(bounds.z2);
        return c;
    }
    Item& place(int16_t info, int x, int z, uint8_t orientation = 0) {
        Item* it = new Item;
        it->set_up(zoo->zoo_id, info, orientation, static_cast<int16_t>(x), static_cast<int16_t>(z));
        item_array.add(it);
        zoo->register_item(it);
        return *it;
    }
    // The membership codes as rows along x, one string per v: '#' 1, '+' 255, '.' 0.
    static std::vector<std::string> codes(const CageData& d) {
        std::vector<std::string> rows;
        for (int v = 0; v < d.depth; ++v) {
            std::string row;
            for (int u = 0; u < d.width; ++u) {
                const uint8_t c = d.cell(u, v)->code;
                row += c == ExhibitCell::inside ? '#' : c == ExhibitCell::ring ? '+' : c == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<int16_t> entry_infos(const CageData& d) {
        std::vector<int16_t> out;
        for (int32_t i = 1; i <= d.item_count; ++i) out.push_back(d.item_entry(i)->info_index);
        return out;
    }

    Zoo* zoo = nullptr;
};

// An L-shaped cage on the left edge of a map 8 × 7 cells, touching its last row.
TEST_F(Capture, CageAtTheMapEdgeKeepsOnlyTheRingOnTheMapAndItsPondWater) {
    make_zoo(8, 7);
    for (int x = 0; x <= 8; ++x)
        for (int z = 0; z <= 7; ++z) {
            zoo->corner(x, z)->height = static_cast<float>(x * 10 - z);
            zoo->corner(x, z)->flags = static_cast<uint8_t>(ZooCorner::locked | ZooCorner::editable | (x + z));
        }
    zoo->set_water_kind({1, 4, 1, 4}, water_pond, 0, 0);
    zoo->set_water_level({1, 4, 1, 4}, 900);
    zoo->set_water_kind({4, 4, 4, 4}, water_pond, 0, 0); // outside the cage, in its rectangle
    zoo->set_water_level({4, 4, 4, 4}, 800);
    Cage& c = cage({{0, 3, 3, 3}, {0, 4, 1, 6}});

    CageData d;
    d.capture_cage(c);
    ASSERT_EQ(d.width, 5);                                 // x 0..4: no column left of the map
    ASSERT_EQ(d.depth, 5);                                 // z 2..6: no row below the map
    EXPECT_EQ(codes(d), (std::vector<std::string>{"+++++", //
                                                  "####+", //
                                                  "##+++", // (4, 4) touches (3, 3) only diagonally
                                                  "##+..", //
                                                  "##+.."}));
    EXPECT_EQ(d.corner(0, 0)->height, -2.0f);
    EXPECT_EQ(d.corner(5, 5)->height, 50.0f - 7.0f); // the far corner on the map's last corner row
    EXPECT_EQ(d.corner(5, 5)->terrain, 12);          // lock and edit bits dropped
    EXPECT_EQ(d.corner(2, 1)->terrain, 5);

    EXPECT_EQ(d.cell(1, 2)->water_kind, water_pond); // the pond inside
    EXPECT_EQ(d.cell(1, 2)->water_level, 900);
    EXPECT_EQ(d.cell(4, 2)->water_kind, 0); // water outside recorded dry
    EXPECT_EQ(d.cell(4, 2)->water_level, zoo_no_water_level);
    EXPECT_EQ(d.cell(0, 1)->water_level, zoo_no_water_level);
    EXPECT_EQ(d.water_value, 0);
    EXPECT_EQ(d.wall_type, 0);
}

// Cage cells 3..5 × 3..5 of a 12 × 12 map: the design's origin is (2, 2).
TEST_F(Capture, CageItemsFencesBesideItAndPostsWithinACapturedRun) {
    make_zoo(12, 12);
    Cage& c = cage({{3, 3, 5, 5}});
    place(fence, 2, 2, 2); // beside the cage, running along z: taken
    place(post, 2, 1);     // in that fence's run, touching no cage cell: taken by the post pass
    place(post, 1, 2);     // beside the fence across its run: left
    place(fence, 7, 4);    // two cells away: left
    place(bench, 5, 4);    // half inside: left
    Item& named = place(bench, 3, 4);
    named.set_name("Rosie's bench");
    Item& plain = place(tree, 4, 3);
    plain.texture_variant = 2;
    plain.elevation = 3.5f;
    plain.damage = 40.0f;
    place(track, 4, 5);  // track points never belong to a design
    place(feeder, 5, 5); // nor do feeders

    CageData d;
    d.capture_cage(c);
    ASSERT_EQ(entry_infos(d), (std::vector<int16_t>{fence, bench, tree, post}));
    const ExhibitItemEntry& f = *d.item_entry(1);
    EXPECT_EQ(f.orientation, 2);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.z, 0);
    EXPECT_EQ(f.name, nullptr);
    const ExhibitItemEntry& b = *d.item_entry(2);
    ASSERT_NE(b.name, nullptr);
    EXPECT_STREQ(b.name.get(), "Rosie's bench");
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.z, 2);
    const ExhibitItemEntry& t = *d.item_entry(3);
    EXPECT_EQ(t.name, nullptr);
    EXPECT_EQ(t.texture_variant, 2);
    EXPECT_EQ(t.elevation, 3.5f);
    EXPECT_EQ(t.damage, 40.0f);
    EXPECT_EQ(d.item_entry(4)->x, 0);
    EXPECT_EQ(d.item_entry(4)->z, -1);

    d.clear();
    EXPECT_EQ(d.item_count, 0);
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.cells, nullptr);
}

// A walled tank over cells 4..7 × 4..7 with pool water, its walls on its own cells.
class TankCapture : public Capture {
protected:
    Tank& walled_tank() {
        make_zoo(12, 12);
        Tank& t = *zoo->tanks.create(zoo->zoo_id);
        t.x1 = 4, t.z1 = 4, t.x2 = 7, t.z2 = 7;
        t.water_depth = 123.7f;
        for (int x = 4; x <= 7; ++x)
            for (int z = 4; z <= 7; ++z) zoo->cell(x, z)->set_tank_id(static_cast<uint16_t>(t.id));
        for (int x = 5; x <= 6; ++x)
            for (int z = 5; z <= 6; ++z) {
                zoo->cell(x, z)->set_water_kind(water_pool);
                zoo->cell(x, z)->set_water_level(zoo_default_water_level);
            }
        place(wall_b, 3, 5); // beside the tank: taken, but its first cell is not the tank's
        for (int x = 4; x <= 7; ++x) place(wall, x, 4);
        place(glass, 4, 5);
        place(wall_b, 7, 7); // a later wall piece of another look
        place(bench, 5, 5);
        place(bench, 7, 6); // half outside
        place(fish, 6, 6);
        place(shell, 5, 6);
        place(fish, 9, 9); // outside
        return t;
    }
};

TEST_F(TankCapture, WalledTankRecordsItsWallTypeOnceAndTakesItsLife) {
    Tank& t = walled_tank();
    CageData d;
    d.kind = CageData::kind_aquarium;
    d.capture_tank(t);
    ASSERT_EQ(d.width, 4); // not grown
    ASSERT_EQ(d.depth, 4);
    EXPECT_EQ(codes(d), (std::vector<std::string>{"####", "####", "####", "####"}));
    EXPECT_EQ(d.wall_type, wall);
    EXPECT_EQ(d.water_value, 123);
    EXPECT_EQ(entry_infos(d),
              (std::vector<int16_t>{wall_b, wall, wall, wall, wall, glass, wall_b, bench, fish, shell}));
    EXPECT_EQ(d.item_entry(1)->x, -1);
    EXPECT_EQ(d.cell(1, 1)->water_kind, water_pool);
    EXPECT_EQ(d.cell(1, 1)->water_level, zoo_default_water_level);
    EXPECT_EQ(d.cell(0, 0)->water_level, zoo_no_water_level);
}

TEST_F(TankCapture, OtherTankKindKeepsNoWaterValue) {
    Tank& t = walled_tank();
    CageData d;
    d.kind = CageData::kind_water;
    d.capture_tank(t);
    EXPECT_EQ(d.water_value, 0);
    EXPECT_EQ(d.wall_type, wall);
}

// The zoo's firm: item 1 needs no research; a manager has finished item 2 and half done item 3; nobody
// researches item 4.
TEST_F(Capture, ItemsNeedResearchBelowAHundredPercent) {
    make_zoo(12, 12);
    Cage& c = cage({{3, 3, 8, 3}});
    for (int16_t info : {fence, post, bench, tree}) place(info, 2 + info, 3);
    for (int16_t info : {post, bench, tree}) item_res.get_item_info(info)->research_speed = 5.0f;
    test::ParkFirm firm(*zoo);
    test::FakeUnits units;
    test::InstalledUnits scope(units);
    const uint16_t manager = 9;
    units.add(manager, UnitKind::staff).research = {{4, post, 100.0f, true}, {4, bench, 50.0f, true}};
    zoo->list(list_staff).add(&manager);
    CageData d;
    d.capture_cage(c);
    ASSERT_EQ(entry_infos(d), (std::vector<int16_t>{fence, post, bench, tree}));
    EXPECT_FALSE(d.item_needs_research(*zoo, 1)); // 101: free
    EXPECT_FALSE(d.item_needs_research(*zoo, 2));
    EXPECT_TRUE(d.item_needs_research(*zoo, 3));
    EXPECT_TRUE(d.item_needs_research(*zoo, 4));
}

} // namespace
