// A zoo's scenes: the sectors and blocks made for maps of several sizes, the actor sector of a cell, the
// teardown, and the dirty marking of the blocks with its two queues.
#include "view/drawing/zoo_drawing.h"

#include "data/park/item_codes.h"
#include "game/shell/game.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/view/view_fixture.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/view_install.h"
#include "world/items/item_array.h"
#include "world/nature/dynamic_grass.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

namespace {

using test::ViewFixture;

struct SceneSize {
    const char* name;
    int width, depth;
    int actor_x, actor_z;
    int blocks_x, blocks_z;
    int last_block_x1, last_block_x2;
};

class ZooSceneSizes : public ViewFixture, public ::testing::WithParamInterface<SceneSize> {};

TEST_P(ZooSceneSizes, MakesOneSectorPerActorAreaTwoPerBlockAndTheStrips) {
    const SceneSize& p = GetParam();
    Zoo& zoo = add_zoo(p.width, p.depth);
    ZooDrawing& d = drawing_of(zoo);
    EXPECT_EQ(d.actor_sectors_x, p.actor_x);
    EXPECT_EQ(d.actor_sectors_z, p.actor_z);
    ASSERT_EQ(d.blocks_x, p.blocks_x);
    EXPECT_EQ(d.blocks_z, p.blocks_z);
    const TerrainBlock& last = d.blocks[static_cast<size_t>(p.blocks_x - 1)];
    EXPECT_EQ(last.x1, p.last_block_x1);
    EXPECT_EQ(last.x2, p.last_block_x2);
    ASSERT_NE(d.scene, nullptr);
    EXPECT_EQ(zoo.scene, d.scene);
    EXPECT_EQ(zoo.sky_scene, d.back_scene);
    int actor = p.actor_x * p.actor_z, blocks = p.blocks_x * p.blocks_z;
    EXPECT_EQ(d.scene->sector_count(), actor + 2 * blocks + 4 + 5);

    // Ids: actor sectors 0, each block's base 4 and overlay 3, the strips 4, then the whole-map sectors.
    EXPECT_EQ(d.actor_sectors[0]->key, 0);
    EXPECT_EQ(d.blocks[0].base_sector->key, 4);
    EXPECT_EQ(d.blocks[0].overlay_sector->key, 3);
    for (Sector* s : d.border_sectors) EXPECT_EQ(s->key, 4);
    EXPECT_EQ(d.water_sector->key, -1);
    EXPECT_TRUE(d.fence_sector->is_enabled());
    EXPECT_FALSE(d.hidden_sector->is_enabled());
    // The last actor sector reaches six cells past its last cell.
    Sector* far = d.actor_sectors.back();
    EXPECT_EQ(far->bounds.max.x, p.width * 32.0f + 192.0f);
    EXPECT_EQ(far->bounds.max.z, 948.0f);
    // The east strip runs along the map's east edge, as wide as the outside terrain.
    EXPECT_EQ(d.border_sectors[0]->bounds.min.x, p.width * 32.0f);
    EXPECT_EQ(d.border_sectors[0]->bounds.max.x, p.width * 32.0f + 256.0f);
    // Every block waits for a complete build.
    for (const TerrainBlock& b : d.blocks) EXPECT_EQ(b.dirty, 7);
    EXPECT_TRUE(d.dirty_rect.valid);
}

INSTANTIATE_TEST_SUITE_P(Maps, ZooSceneSizes,
                         ::testing::Values(SceneSize{"Small", 16, 16, 1, 1, 1, 1, 0, 15},
                                           SceneSize{"OneSector", 36, 20, 1, 1, 2, 1, 32, 35},
                                           SceneSize{"TwoSectorColumns", 37, 20, 2, 1, 2, 1, 32, 36},
                                           SceneSize{"ThreeBlockColumns", 65, 40, 2, 2, 3, 2, 64, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewFixture, ActorSectorOfACellIsClampedToTheMap) {
    Zoo& zoo = add_zoo(37, 40);
    ZooDrawing& d = drawing_of(zoo);
    EXPECT_EQ(d.actor_sector_at(-5, -5), d.actor_sectors[0]);
    EXPECT_EQ(d.actor_sector_at(36, 0), d.actor_sectors[1]);
    EXPECT_EQ(d.actor_sector_at(500, 500), d.actor_sectors[3]);
    EXPECT_EQ(side.terrain_sector(zoo, 40, 39), d.actor_sectors[3]);
    EXPECT_EQ(d.terrain_block_at(-1, 0), nullptr);
    EXPECT_EQ(d.terrain_block_at(64, 0), nullptr);
    EXPECT_EQ(d.terrain_block_at(36, 39), &d.blocks[3]);
}

TEST_F(ViewFixture, ReleaseLeavesNoActorSectorOrCaustics) {
    add_terrains();
    Zoo& zoo = add_zoo(16, 16);
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            zoo.cell(x, z)->set_water_kind(2);
            zoo.cell(x, z)->set_water_level(1200);
        }
    ZooDrawing& d = drawing_of(zoo);
    d.draw_terrain(-1);
    ASSERT_NE(d.blocks[0].caustics_actor, nullptr);
    ASSERT_GT(actor_list.live_count(), 0);

    zoo.deinit();
    EXPECT_EQ(zoo_drawings.find(&zoo), nullptr);
    EXPECT_EQ(zoo.scene, nullptr);
    EXPECT_EQ(zoo.sky_scene, nullptr);
    EXPECT_EQ(zoo.sun, nullptr);
    EXPECT_EQ(zoo.environment, nullptr);
    EXPECT_EQ(actor_list.live_count(), 0);
}

TEST(AreaRectTest, FirstRectangleIsTakenAsGivenThenGrown) {
    AreaRect r;
    r.include(5, 3, 2, 9);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 2);
    r.include(1, 4, 3, 12);
    EXPECT_EQ(r.x1, 1);
    EXPECT_EQ(r.z1, 3);
    EXPECT_EQ(r.x2, 3);
    EXPECT_EQ(r.z2, 12);
}

// ---- Dirty marking and the queues ----

class DirtyMarking : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        zoo = &add_zoo(64, 32);
        d = &drawing_of(*zoo);
        d->draw_terrain(0); // everything built merged, nothing pending
        ASSERT_EQ(d->draw_terrain(1), 0u);
        for (TerrainBlock& b : d->blocks) b.merged = 0;
    }
    TerrainBlock& left() { return d->blocks[0]; }
    TerrainBlock& right() { return d->blocks[1]; }

    Zoo* zoo = nullptr;
    ZooDrawing* d = nullptr;
};

TEST_F(DirtyMarking, NothingForAnEmptyRectangleOrNoParts) {
    d->invalidate_area(5, 5, 4, 5, 7, 1);
    d->invalidate_area(5, 5, 5, 5, 0, 1);
    EXPECT_FALSE(d->dirty_rect.valid);
    EXPECT_EQ(d->texture_queue.head, nullptr);
    EXPECT_EQ(d->refine_queue.head, nullptr);
    EXPECT_EQ(left().dirty, 0);
}

TEST_F(DirtyMarking, ARectangleOutsideTheMapMarksNoBlock) {
    d->invalidate_area(-9, -9, -5, -5, 7, 1);
    d->invalidate_area(70, 0, 90, 5, 7, 1);
    EXPECT_FALSE(d->dirty_rect.valid);
    EXPECT_EQ(d->refine_queue.head, nullptr);
}

TEST_F(DirtyMarking, ASeamRectangleMarksBothBlocks) {
    d->invalidate_area(31, 4, 32, 4, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_EQ(left().dirty, 1);
    EXPECT_EQ(right().dirty, 1);
    ASSERT_TRUE(d->dirty_rect.valid);
    EXPECT_EQ(d->dirty_rect.x1, 0);
    EXPECT_EQ(d->dirty_rect.x2, 63);
    EXPECT_EQ(d->texture_queue.head, nullptr);
    EXPECT_EQ(d->refine_queue.head, &left());
    EXPECT_EQ(d->refine_queue.tail, &right());
}

TEST_F(DirtyMarking, TexturesQueueABlockOnceAndHeightsAddTheRectangle) {
    d->invalidate_area(3, 3, 3, 3, TERRAIN_DIRTY_TEXTURES, 0);
    d->invalidate_area(4, 4, 4, 4, TERRAIN_DIRTY_TEXTURES, 0);
    EXPECT_EQ(d->texture_queue.head, &left());
    EXPECT_EQ(d->texture_queue.tail, &left());
    EXPECT_EQ(left().texture_next, nullptr);
    EXPECT_FALSE(d->dirty_rect.valid);
    d->invalidate_area(4, 4, 4, 4, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_EQ(d->texture_queue.head, &left());
    EXPECT_TRUE(d->dirty_rect.valid);
    EXPECT_EQ(left().dirty, 3);
}

TEST_F(DirtyMarking, AMergedBlockIsRebuiltWhole) {
    left().merged = 1;
    d->invalidate_area(3, 3, 3, 3, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_EQ(left().dirty, 7);
    EXPECT_EQ(d->texture_queue.head, &left());
    EXPECT_TRUE(d->dirty_rect.valid);
}

TEST_F(DirtyMarking, NothingPendingReturnsZero) { EXPECT_EQ(d->draw_terrain(1), 0u); }

TEST_F(DirtyMarking, RefineQueueRebuildsOneBlockAFrameOnceNothingElseIsPending) {
    d->invalidate_area(0, 0, 63, 31, TERRAIN_DIRTY_HEIGHTS, 0);
    // The rectangle is rebuilt first, and it delays the refinement by one frame.
    EXPECT_EQ(d->draw_terrain(1), 1u);
    EXPECT_FALSE(d->dirty_rect.valid);
    EXPECT_EQ(left().merged, 0);
    EXPECT_EQ(d->refine_queue.head, &left());
    EXPECT_EQ(d->draw_terrain(1), 1u);
    EXPECT_EQ(left().merged, 1);
    EXPECT_EQ(right().merged, 0);
    EXPECT_EQ(d->draw_terrain(1), 1u);
    EXPECT_EQ(right().merged, 1);
    EXPECT_EQ(d->refine_queue.head, nullptr);
    EXPECT_EQ(d->draw_terrain(1), 0u);
}

TEST_F(DirtyMarking, TexturesRebuildOneBlockAFrame) {
    d->invalidate_area(0, 0, 63, 0, TERRAIN_DIRTY_TEXTURES, 0);
    EXPECT_EQ(d->draw_terrain(1), 1u);
    EXPECT_EQ(left().dirty, 0);
    EXPECT_EQ(right().dirty, TERRAIN_DIRTY_TEXTURES);
    EXPECT_EQ(d->texture_queue.head, &right());
    EXPECT_EQ(d->draw_terrain(1), 1u);
    EXPECT_EQ(right().dirty, 0);
    EXPECT_EQ(d->texture_queue.head, nullptr);
}

// A unit that records what changed ground asks of it.
class GroundUnit : public Unit {
public:
    GroundUnit(int x, int z, uint32_t inside) : Unit(UnitClass::none) {
        cell_x = int16_t(x), cell_z = int16_t(z), size = 2;
        inside_item = inside;
    }
    void mark_comfort_dirty(uint8_t bits) override {
        comfort |= bits;
        ++marks;
    }
    void update_height() override { ++seated; }
    uint8_t comfort = 0;
    int marks = 0, seated = 0;
};

class GroundChange : public DirtyMarking {
protected:
    void TearDown() override {
        game.loading = 0;
        dynamic_grass.deinit();
        unit_array.clear();
        item_array.clear();
        item_res.deinit();
        DirtyMarking::TearDown();
    }
    GroundUnit& add_unit(ZooIdList list, int x, int z, uint32_t inside = 0) {
        auto* u = new GroundUnit(x, z, inside);
        const auto id = uint16_t(unit_array.add(u));
        zoo->list(list).add(&id);
        return *u;
    }
    void add_tuft(int x, int z) {
        auto* t = new GrassTuft;
        t->x = int16_t(x), t->y = int16_t(z);
        dynamic_grass.tufts.add(t);
    }
    int tufts() const { return dynamic_grass.tufts.used_count(); }
};

// Every animal's comfort is judged again wherever it stands; new heights re-seat the units standing on the
// rectangle, but not an animal inside an item.
TEST_F(GroundChange, AnimalsAreMarkedAndUnitsOnNewHeightsReseated) {
    GroundUnit& near = add_unit(list_animals, 4, 4);
    GroundUnit& far = add_unit(list_animals, 40, 20);
    GroundUnit& performing = add_unit(list_animals, 5, 5, 9);
    GroundUnit& keeper = add_unit(list_staff, 6, 6);
    GroundUnit& visitor = add_unit(list_visitors, 2, 2);
    GroundUnit& away = add_unit(list_visitors, 50, 10);

    d->invalidate_area(5, 5, 8, 8, TERRAIN_DIRTY_TEXTURES, 0);
    for (GroundUnit* u : {&near, &far, &performing}) {
        EXPECT_EQ(u->comfort, 0x82);
        EXPECT_EQ(u->seated, 0);
    }
    EXPECT_EQ(keeper.seated, 0);

    d->invalidate_area(5, 5, 8, 8, TERRAIN_DIRTY_HEIGHTS, 0);
    for (GroundUnit* u : {&near, &far, &performing}) EXPECT_EQ(u->comfort, 0xFF);
    EXPECT_EQ(near.seated, 1);
    EXPECT_EQ(far.seated, 0);
    EXPECT_EQ(performing.seated, 0);
    EXPECT_EQ(keeper.seated, 1);
    EXPECT_EQ(visitor.seated, 0); // cells 2..3 end before the rectangle
    EXPECT_EQ(away.seated, 0);

    // A rebuild alone still marks the animals, with no comfort component.
    d->invalidate_area(5, 5, 8, 8, TERRAIN_DIRTY_REBUILD, 0);
    EXPECT_EQ(far.marks, 3);
}

TEST_F(GroundChange, GrassOnChangedGroundGoesAndGrowsAgain) {
    add_tuft(3, 3);
    add_tuft(30, 3);
    dynamic_grass.rescan = 0;
    d->invalidate_area(4, 4, 4, 4, TERRAIN_DIRTY_REBUILD, 0); // the ground itself kept
    EXPECT_EQ(tufts(), 2);
    EXPECT_EQ(dynamic_grass.rescan, 0);
    d->invalidate_area(4, 4, 4, 4, TERRAIN_DIRTY_TEXTURES, 0);
    EXPECT_EQ(tufts(), 1);
    EXPECT_EQ(dynamic_grass.rescan, 1);
    d->invalidate_area(30, 4, 30, 4, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_EQ(tufts(), 0);
    EXPECT_EQ(dynamic_grass.rescan, 1); // one rescan covers both
}

// A filter on raised or lowered ground settles its tank's water again.
TEST_F(GroundChange, AFilterOnNewHeightsSettlesItsTanksWater) {
    test::build_item_catalogue({{"FILTER", 41, item_type_tank_filter, 1, 1}});
    Tank* tank = Tank::create(zoo->zoo_id);
    for (int x = 10; x <= 14; ++x)
        for (int z = 10; z <= 14; ++z) zoo->cell(x, z)->set_tank_id(tank->id);
    tank->x1 = tank->z1 = 10, tank->x2 = tank->z2 = 14;
    ASSERT_NE(zoo->add_item(1, 0, 12, 12, false, false), nullptr);
    tank->dirt = 3.0f;
    d->invalidate_area(0, 0, 11, 11, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_FLOAT_EQ(tank->dirt, 3.0f);
    d->invalidate_area(12, 12, 12, 12, TERRAIN_DIRTY_TEXTURES, 0);
    EXPECT_FLOAT_EQ(tank->dirt, 3.0f);
    d->invalidate_area(12, 12, 12, 12, TERRAIN_DIRTY_HEIGHTS, 0);
    EXPECT_FLOAT_EQ(tank->dirt, 0.0f); // a clean filter keeps the water clean
}

TEST_F(GroundChange, ASavedGameBeingReadOnlyMarksBlocksAndGrass) {
    GroundUnit& near = add_unit(list_animals, 4, 4);
    add_tuft(3, 3);
    game.loading = 1;
    d->invalidate_area(0, 0, 8, 8, 7, 1);
    EXPECT_EQ(left().dirty, 7);
    EXPECT_EQ(tufts(), 0);
    EXPECT_EQ(near.marks, 0);
    EXPECT_EQ(near.seated, 0);
}

} // namespace

namespace {

TEST(ViewInstall, TheViewAnswersTheWorldsDrawingUntilUninstalled) {
    install_view();
    EXPECT_NE(dynamic_cast<ViewDrawingSide*>(&park_drawing_side()), nullptr);
    uninstall_view();
    EXPECT_EQ(dynamic_cast<ViewDrawingSide*>(&park_drawing_side()), nullptr);
}

// Salt water with a surface raises the dry shore of the 3 × 3 block ending at its cell to 20 above the
// surface, each cell judged by the ground before its neighbours were raised; water, higher ground and cells
// outside the block or the map stay as they are.
TEST_F(ViewFixture, SaltWaterRaisesTheLowDryShoreAroundIt) {
    Zoo& zoo = add_zoo(16, 16);
    zoo.cell(5, 5)->set_water_kind(2);
    for (int x = 3; x <= 4; ++x) zoo.corner(x, 3)->height = 50.0f; // cell (3, 3) stands above the water
    side.set_water_surface_height(zoo, 5, 5, -16.5f);
    EXPECT_FLOAT_EQ(zoo.corner(4, 4)->height, 0.0f) << "ground above the surface stays";
    side.set_water_surface_height(zoo, 5, 5, 10.5f);
    EXPECT_FLOAT_EQ(zoo.corner(5, 5)->height, 30.0f); // cell (4, 4): raised to trunc(10.5 + 20)
    EXPECT_FLOAT_EQ(zoo.corner(3, 5)->height, 30.0f); // cell (3, 4)
    EXPECT_FLOAT_EQ(zoo.corner(6, 3)->height, 30.0f); // cell (5, 3), beside raised cells
    EXPECT_FLOAT_EQ(zoo.corner(6, 6)->height, 0.0f);  // touched only by the water cell
    EXPECT_FLOAT_EQ(zoo.corner(3, 3)->height, 50.0f); // cell (3, 3) is higher
    EXPECT_FLOAT_EQ(zoo.corner(7, 7)->height, 0.0f);  // outside the block
    side.set_water_surface_height(zoo, 0, 0, 10.5f);  // the block reaches off the map
    EXPECT_FLOAT_EQ(zoo.corner(0, 0)->height, 30.0f);
}

} // namespace
