// Picking in the park view: the cell, its quarter, squares and corners under a screen point, on the plane
// and on the drawn terrain, flat and sloped.
#include "view/picking.h"

#include "render3d/scene/view3d.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared set-up for the picks: a park of 16 by 16 cells, each 32 units wide, so the ground runs
// from 0 to 512 on both axes. Tests turn a known world point into a pixel with screen_of, hand
// that pixel to the picker and expect the starting cell back.
class Picking : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        zoo_view.init();
        // The bounds are inclusive, which gives a view of 640 by 480 pixels; a pick at x = 700 is
        // therefore outside it.
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(16, 16);
        zoo_view.set_zoo(1);
        // Looking down on the middle of the park from above and to the side.
        Camera c = zoo_view.view->current_camera;
        // Half of 16 * 32 is 256, the middle of the park. The third component is the height.
        c.centre = {256.0f, 256.0f, 0.0f};
        c.distance = 900.0f;
        c.pitch = 0.9f;
        zoo_view.view->set_camera(c);
    }
    void TearDown() override {
        zoo_view.deinit();
        // zoo_view outlives the test, so the park id is put back to 0 before the base fixture
        // takes the park away.
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }
    // The screen pixel that shows a world point; fails the test when it is off the screen.
    void screen_of(float x, float z, float height, int& sx, int& sy) {
        int32_t vx = 0, vy = 0;
        // The vector's order is x, z, height. A failed ASSERT leaves only this helper: the calling
        // test is marked as failed but runs on with sx and sy as they were.
        ASSERT_TRUE(zoo_view.view->project({x, z, height}, vx, vy, nullptr)) << x << ", " << z;
        sx = vx;
        sy = vy;
    }
    // Call this after the corner heights are set and before any pick on the terrain, since those
    // picks meet the ground as it was built.
    void build_terrain() { drawing_of(*zoo).draw_terrain(0); }

    Zoo* zoo = nullptr;
};

// fx and fz are the offsets inside a cell, 0 to 31. The two diagonals cut the cell into four
// triangles, numbered 0 at low z, 1 at high x, 2 at high z and 3 at low x.
struct QuarterCase {
    const char* name;
    int fx, fz;
    int8_t quarter;
};

class CellQuarters : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(CellQuarters, FollowTheDiagonals) {
    EXPECT_EQ(ParkPicker::cell_quarter(GetParam().fx, GetParam().fz), GetParam().quarter);
}

// The last five cases pin the ties. Where fx equals fz, the point goes to quarter 3 up to and
// including the centre and to 2 beyond it. On the other diagonal, where fx + fz is 32, (20, 12)
// goes to 0 and (12, 20) to 3.
INSTANTIATE_TEST_SUITE_P(Cases, CellQuarters,
                         ::testing::Values(QuarterCase{"low_z_edge", 16, 2, 0}, QuarterCase{"high_x_edge", 30, 16, 1},
                                           QuarterCase{"high_z_edge", 16, 30, 2}, QuarterCase{"low_x_edge", 2, 16, 3},
                                           QuarterCase{"main_diagonal_low_half", 10, 10, 3},
                                           QuarterCase{"main_diagonal_centre", 16, 16, 3},
                                           QuarterCase{"main_diagonal_high_half", 20, 20, 2},
                                           QuarterCase{"cross_diagonal_low", 20, 12, 0},
                                           QuarterCase{"cross_diagonal_high", 12, 20, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected corners are cells and inclusive, for a square around cell (5, 8).
struct SquareCase {
    const char* name;
    int16_t size;
    int16_t x0, z0, x1, z1;
};

class SquaresAround : public ::testing::TestWithParam<SquareCase> {};

TEST_P(SquaresAround, CentreOddSizesAndGrowEvenOnesToTheHighSide) {
    const SquareCase& c = GetParam();
    int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    // Size 3 reaches one cell each way, 4 to 6 and 7 to 9. Size 4 has no middle cell and takes the
    // extra one on the high side, 4 to 7 and 7 to 10. Size 0 gives the same square as size 2.
    EXPECT_TRUE(ParkPicker::square_around(5, 8, c.size, x0, z0, x1, z1));
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(z0, c.z0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(z1, c.z1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SquaresAround,
                         ::testing::Values(SquareCase{"size_0_is_two_by_two", 0, 5, 8, 6, 9},
                                           SquareCase{"size_1_is_the_cell", 1, 5, 8, 5, 8},
                                           SquareCase{"size_2_adds_the_high_neighbours", 2, 5, 8, 6, 9},
                                           SquareCase{"size_3_is_centred", 3, 4, 7, 6, 9},
                                           SquareCase{"size_4_leans_high", 4, 4, 7, 7, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Picking, TheCellUnderThePointOnThePlane) {
    int sx = 0, sy = 0;
    // The point is (176, 227): cell 5 with 16 left over and cell 7 with 3 left over. The offset
    // (16, 3) lies by the low z edge, hence quarter 0 below.
    screen_of(5 * 32 + 16.0f, 7 * 32 + 3.0f, 0.0f, sx, sy);
    int16_t cx = -1, cz = -1;
    int8_t quarter = -1;
    ASSERT_TRUE(zoo_view.picker().pick_cell(sx, sy, cx, cz, false, &quarter));
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cz, 7);
    EXPECT_EQ(quarter, 0);
    int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    ASSERT_TRUE(zoo_view.picker().pick_square(sx, sy, 3, x0, z0, x1, z1, false));
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(z1, 8);
}

TEST_F(Picking, TheCornerAtTheFarEdgeIsOnTheGridWhereNoCellIs) {
    int sx = 0, sy = 0;
    // x = 518 is 6 units past the last cell, which ends at 512, yet still closest to corner column
    // 16. Corners run from 0 to 16, one more than the cells.
    screen_of(16 * 32 + 6.0f, 8 * 32.0f + 2.0f, 0.0f, sx, sy);
    int16_t cx = 0, cz = 0;
    EXPECT_FALSE(zoo_view.picker().pick_cell(sx, sy, cx, cz, false, nullptr));
    // The cell is written even though the pick fails, so callers must go by the return value and
    // not by the numbers.
    EXPECT_EQ(cx, 16);
    int16_t corner_x = 0, corner_z = 0;
    ASSERT_TRUE(zoo_view.picker().pick_corner(sx, sy, corner_x, corner_z, false));
    EXPECT_EQ(corner_x, 16);
    EXPECT_EQ(corner_z, 8);
    // 20 units past the edge is more than half a cell, so the nearest column would be 17, which
    // the grid does not have.
    screen_of(16 * 32 + 20.0f, 8 * 32.0f, 0.0f, sx, sy);
    EXPECT_FALSE(zoo_view.picker().pick_corner(sx, sy, corner_x, corner_z, false));
}

TEST_F(Picking, ThePlaneAtAHeightMovesThePoint) {
    int sx = 0, sy = 0;
    screen_of(200.0f, 300.0f, 64.0f, sx, sy);
    float x = 0.0f, z = 0.0f;
    ASSERT_TRUE(zoo_view.picker().pick_plane(sx, sy, x, z, 64.0f));
    // The tolerance is there because screen_of gives whole pixels, and one pixel covers some
    // ground at this distance.
    EXPECT_NEAR(x, 200.0f, 4.0f);
    EXPECT_NEAR(z, 300.0f, 4.0f);
    EXPECT_FALSE(zoo_view.picker().pick_plane(700, 10, x, z, 0.0f)); // beside the view
}

TEST_F(Picking, TheTerrainIsHitWhereItIsDrawnFlatAndSloped) {
    // Flat up to column 8, then rising 24 units per cell. At x = 400, which is 12.5 cells, the
    // ground stands at 4.5 * 24 = 108.
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) zoo->corner(x, z)->height = x >= 8 ? float(x - 8) * 24.0f : 0.0f;
    build_terrain();
    int sx = 0, sy = 0;
    int16_t cx = 0, cz = 0;
    // On the slope the ray meets the ground before the plane at 0: the terrain pick finds the raised cell.
    const float gx = 12 * 32 + 16.0f, gz = 9 * 32 + 16.0f;
    screen_of(gx, gz, zoo->ground_height(gx, gz), sx, sy);
    ASSERT_TRUE(zoo_view.picker().pick_cell(sx, sy, cx, cz, true, nullptr));
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cz, 9);
    PickResult hit = zoo_view.picker().pick(sx, sy, false);
    ASSERT_TRUE(hit.hit());
    EXPECT_EQ(hit.actor, nullptr);
    EXPECT_NEAR(hit.height, zoo->ground_height(gx, gz), 6.0f);
    int16_t px = 0, pz = 0;
    // The same pixel on the plane at height 0: the ray passes through the slope and comes down in
    // another cell. Both cells are inside the grid, so x * 100 + z is a distinct number for each
    // and one comparison covers both coordinates.
    ASSERT_TRUE(zoo_view.picker().pick_cell(sx, sy, px, pz, false, nullptr));
    EXPECT_NE(px * 100 + pz, cx * 100 + cz);
    // The flat half is found on the terrain as on the plane.
    screen_of(3 * 32 + 16.0f, 4 * 32 + 16.0f, 0.0f, sx, sy);
    ASSERT_TRUE(zoo_view.picker().pick_cell(sx, sy, cx, cz, true, nullptr));
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cz, 4);
}

TEST_F(Picking, NothingIsPickedWithoutAZoo) {
    int sx = 0, sy = 0;
    screen_of(100.0f, 100.0f, 0.0f, sx, sy);
    // The pixel is worked out while the park is still set, so the misses below come from the
    // absent park and not from a point off the screen.
    zoo_view.set_zoo(0);
    int16_t cx = 0, cz = 0;
    EXPECT_FALSE(zoo_view.picker().pick_cell(sx, sy, cx, cz, false, nullptr));
    EXPECT_FALSE(zoo_view.picker().pick(sx, sy, true).hit());
}

} // namespace

#include "data/park/item_codes.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/support/data/item_catalogue.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"

namespace {

// The values are the record numbers in the catalogue and start at 1. The count equals the last
// one, so a new entry has to go before door or the count must move with it.
enum PickedInfo : int16_t { wood_1 = 1, wood_2, stone_1, tank_glass, door, picked_info_count = door };

// A fence cell at (5, 5) whose wall stands in the merged fence mesh, and a door.
class ItemPicking : public Picking {
protected:
    void SetUp() override {
        Picking::SetUp();
        test::ItemCatalogueBuilder catalogue(320, picked_info_count);
        catalogue.item(wood_1, "WOOD_1", item_class_fence, item_type_fence, 1, 1);
        catalogue.item(wood_2, "WOOD_2", item_class_fence, item_type_fence, 1, 1);
        catalogue.item(stone_1, "STONEWALL_1", item_class_fence, item_type_fence, 1, 1);
        catalogue.item(tank_glass, "GLASS_A", item_class_tank, 193, 1, 1);
        catalogue.item(door, "WOOD_DOOR", item_class_fence, item_type_fence_door, 1, 1);
        // The wall is bare geometry with no item behind it. Each test adds the item that is to
        // answer for it.
        wall_at(5, 5);
    }
    void TearDown() override {
        // Items look up their records, so they are cleared before the records are released.
        item_array.clear();
        item_res.deinit();
        Picking::TearDown();
    }
    // A standing wall across the middle of cell (x, z) in the fence mesh.
    void wall_at(int x, int z) {
        Sector& sector = *drawing_of(*zoo).fence_sector;
        // The first wall creates an empty mesh for the sector; later walls are appended to it.
        if (!sector.mesh) {
            auto* mesh = new plane(VERTEX_STANDARD, 0);
            mesh->create(0, 0, 0, 1);
            mesh->set_owner(plane::owner_fences, &sector);
            // The vertices below are written in park coordinates, with no offset for the sector.
            mesh->world_space = 1;
            sector.set_mesh(mesh);
        }
        plane& m = *sector.mesh;
        // The index of the first new vertex; the triangles add to it, so that a second wall does
        // not point at the first one's corners.
        const int32_t first = m.add_vertices(4);
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(m.get_vertices(&stride));
        // For cell (5, 5) the wall runs from x = 160 to 192 at 176 on the other axis, and stands
        // 64 high.
        const float x0 = x * 32.0f, x1 = x0 + 32.0f, y = z * 32.0f + 16.0f;
        const Vec3 corners[4] = {{x0, y, 0.0f}, {x1, y, 0.0f}, {x0, y, 64.0f}, {x1, y, 64.0f}};
        // Only the position at the start of each vertex is written; the stride steps over the
        // other fields.
        for (int k = 0; k < 4; ++k) std::memcpy(base + size_t(first + k) * stride, &corners[k], sizeof(Vec3));
        const int32_t t = m.add_triangles(2);
        m.set_triangle(t, 0, uint16_t(first), uint16_t(first + 1), uint16_t(first + 2));
        // The two triangles share the edge between the second and third corners and wind the same
        // way.
        m.set_triangle(t + 1, 0, uint16_t(first + 2), uint16_t(first + 1), uint16_t(first + 3));
        // The buffer was written directly, so the mesh has to be told that its vertices and
        // triangle records changed.
        m.set_changed(plane::changed_vertices | plane::changed_records);
    }
    // Adds an item to park 1 and enters its id in the given list, because the picks are expected
    // to find fences, tank pieces and doors through the park.
    Item& listed(int16_t info, int x, int z, ZooIdList list) {
        Item& item = *item_array.item(item_array.add(1, info, 0, int16_t(x), int16_t(z)));
        const uint32_t id = item.id;
        zoo->list(list).add(&id);
        return item;
    }
    // The middle of the wall's length, a little under half its height, so rounding to a pixel
    // cannot miss it.
    void wall_point(int& sx, int& sy) { screen_of(5 * 32 + 16.0f, 5 * 32 + 16.0f, 30.0f, sx, sy); }
};

TEST_F(ItemPicking, AFenceOfTheSameFamilyIsFoundThroughTheFenceMesh) {
    Item& fence = listed(wood_1, 5, 5, list_fences);
    int sx = 0, sy = 0;
    wall_point(sx, sy);
    // The asked record is wood_2 and the standing one wood_1: the family has to match, not the
    // record itself.
    EXPECT_EQ(zoo_view.picker().pick_fence(wood_2, sx, sy), &fence);
    EXPECT_EQ(zoo_view.picker().pick_fence(stone_1, sx, sy), nullptr);
    EXPECT_EQ(zoo_view.picker().pick_tank_item(sx, sy), nullptr); // no tank piece holds the cell
    // Off the wall the ray meets nothing.
    screen_of(9 * 32.0f, 9 * 32.0f, 0.0f, sx, sy);
    EXPECT_EQ(zoo_view.picker().pick_fence(wood_2, sx, sy), nullptr);
}

TEST_F(ItemPicking, ATankPieceIsFoundWhereItsWallStands) {
    Item& glass = listed(tank_glass, 5, 5, list_tank_pieces);
    int sx = 0, sy = 0;
    wall_point(sx, sy);
    // The wall is the same as in the fence test. Only the item in the cell differs, and it decides
    // which of the two picks answers.
    EXPECT_EQ(zoo_view.picker().pick_tank_item(sx, sy), &glass);
    EXPECT_EQ(zoo_view.picker().pick_fence(wood_1, sx, sy), nullptr);
}

TEST_F(ItemPicking, ADoorGivesTheStandingPlaceOnTheSideOfThePoint) {
    Item& d = listed(door, 5, 3, list_fence_doors);
    ASSERT_NE(d.as_fence_door(), nullptr);
    int sx = 0, sy = 0;
    wall_point(sx, sy); // the hit cell (5, 5) lies below z = 3 + 4
    int16_t ox = 0, oz = 0;
    // 9 is neither of the expected sides, so the checks show that the pick wrote the value.
    uint8_t side = 9;
    ASSERT_TRUE(zoo_view.picker().pick_fence_door(5, 3, ox, oz, side, sx, sy));
    EXPECT_EQ(side, 2);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oz, 2);
    // With the door turned round, the same point on the screen falls on its opposite side: 0 in
    // place of 2.
    d.orientation = 2;
    ASSERT_TRUE(zoo_view.picker().pick_fence_door(5, 3, ox, oz, side, sx, sy));
    EXPECT_EQ(side, 0);
    EXPECT_EQ(ox, 4);
    EXPECT_EQ(oz, 1);
    EXPECT_FALSE(zoo_view.picker().pick_fence_door(6, 3, ox, oz, side, sx, sy)); // no door there
}

} // namespace

#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/actor.h"

namespace {

// A hardware-skinned triangle whose one bone carries it from the origin to (100, 200, 50).
TEST(SkinnedPicking, AnAnimatedActorIsHitInItsPoseNotItsRestPose) {
    plane mesh(VERTEX_SKIN, 0);
    mesh.create(3, 1, 0, 2);
    mesh.set_triangle(0, 0, 0, 1, 2);
    SkinData skin;
    skin.add_vertices(3);
    const Vec3 rest[3] = {{-10.0f, -10.0f, 0.0f}, {10.0f, -10.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    for (int i = 0; i < 3; ++i) {
        std::memcpy(base + size_t(i) * stride, &rest[i], sizeof(Vec3));
        // Each vertex hangs on frame 1 with full weight, so that frame's matrix alone decides
        // where the triangle stands.
        skin.add_bone(i, 1, rest[i], {0.0f, 0.0f, 1.0f}, 1.0f);
    }
    // The fourth row of the matrix holds the translation. The frame is marked dirty afterwards so
    // that the change is taken up.
    mesh.frames[1].local.m[3][0] = 100.0f;
    mesh.frames[1].local.m[3][1] = 200.0f;
    mesh.frames[1].local.m[3][2] = 50.0f;
    mesh.frames[1].set_dirty();
    Model3D model;
    model.skin = &skin;
    ModelHandle handle;
    handle.model = &model;
    Actor actor;
    actor.mesh = &mesh;
    actor.model = &handle;

    float t = -1.0f;
    EXPECT_TRUE(ParkPicker::skinned_ray_test(actor, Segment{{100.0f, 200.0f, 1050.0f}, {100.0f, 200.0f, -950.0f}}, t));
    // t is the fraction along the segment: from height 1050 down to 50 is 1000 of its 2000 units,
    // so 0.5.
    EXPECT_FLOAT_EQ(t, 0.5f);
    // This segment runs through the middle of the rest triangle and would hit if the bone were
    // ignored.
    EXPECT_FALSE(ParkPicker::skinned_ray_test(actor, Segment{{0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, -1000.0f}}, t));

    // These objects all live on the test's stack. The links are cut before the destructors run, so
    // that none of them can release something it does not own.
    actor.mesh = nullptr;
    actor.model = nullptr;
    handle.model = nullptr;
    model.skin = nullptr;
}

} // namespace
