// The merged fence and tank-wall mesh and the merged train-track mesh of a small zoo: which pieces join,
// where their quads and steps stand, their texture names, and that a built mesh stays until a reset.
#include "view/drawing/park_meshes.h"

#include "data/media/model_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/view/view_fixture.h"
#include "view/drawing/terrain_mesh.h"
#include "world/items/item_array.h"
#include "world/park_drawing_side.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

// Catalogue numbers start at 1. The last name repeats the value of station, because it is the
// number of records to create, so a new kind has to go before station or info_count must be
// changed to match.
enum Info : int16_t {
    fence = 1,
    fence_post,
    solid_fence,
    fence_alternatives,
    tank_wall,
    station,
    info_count = station
};

// Fills a small item catalogue and an empty 16 by 16 zoo by hand. Tests add items, have the
// drawing build a mesh and read its vertices; since a built mesh is kept, a test that changes the
// items has to reset the mesh before building again.
class ParkMeshes : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        test::ItemCatalogueBuilder catalogue(320, info_count, item_type_ground);
        for (auto [k, name, cls, type] : {std::tuple{fence, "FENCE_WOOD_A", item_class_fence, item_type_fence},
                                          {fence_post, "FENCE_POST_A", item_class_fence, item_type_fence_post},
                                          {solid_fence, "FENCE_STONE_A", item_class_fence, item_type_fence},
                                          {fence_alternatives, "FENCE_WOOD_P", item_class_fence, item_type_fence},
                                          {tank_wall, "TANK_GLASS_A", item_class_tank, item_type_tank_wall},
                                          {station, "RAIL_STATION", 21, item_type_train_station}}) {
            ItemInfo& info = catalogue.item(k, name, static_cast<uint16_t>(cls), static_cast<uint16_t>(type), 1, 1);
            // The model's height range is given directly: bottom 0 and top 40 are the lower and
            // upper edges of the fence quads checked below.
            info.more_flags |= item_height_range_known;
            info.model_min_z = 0.0f;
            info.model_max_z = 40.0f;
        }
        item_res.get_item_info(solid_fence)->flags |= item_solid_fence;
        // The alternatives sit on a record of their own, not on the fence that uses them; the two
        // names differ just in their last letter.
        item_res.get_item_info(fence_alternatives)->add_texture_variant("FENCE_WOOD_QBIRCH");
        item_res.get_item_info(fence_alternatives)->add_texture_variant("FENCE_WOOD_QOAK");
        item_res.get_item_info(station)->width = 3;
        item_res.widest_fence = 3; // a texture repeat spans 4 cells
        model_res.init_records(1);
        std::snprintf(model_res.records[0].name, sizeof model_res.records[0].name, "RAIL_STATION_01");
        item_res.get_item_info(station)->model = 1;
        // These give the cross-section tested below: a top edge 20 wide, so 10 to either side, and
        // a lower edge 10 wide, so 5 to either side, 6 units down.
        train_constants.track_width = 20.0f;
        train_constants.track_line_width = 10.0f;
        train_constants.track_height = 6.0f;
        train_constants.track_width_height = 1.0f;
        train_constants.track_subdivision = 2; // a step per 40 units of track
        zoo = &add_zoo(16, 16);
        drawing = &drawing_of(*zoo);
    }
    void TearDown() override {
        // Items go before the model and item records they refer to by number, and the base fixture
        // is torn down last.
        item_array.clear();
        model_res.deinit();
        item_res.deinit();
        ViewFixture::TearDown();
    }

    Item& add(int16_t info, uint8_t orientation, int x, int z) { return add_item(*zoo, info, orientation, x, z); }
    // Puts a station in row 2 with a single straight piece of track. The curve is initialised
    // before it is moved into the station, which owns it from then on. The track runs where from
    // and to say, whatever cell the station stands on.
    TrainStation& add_station(int x, const Vec3& from, const Vec3& to) {
        TrainStation& s = *add(station, 0, x, 2).as_train_station();
        auto line = std::make_unique<LineCurve>();
        line->init(from, to);
        s.append_curve(std::move(line));
        return s;
    }

    // The sector outlives its mesh: after a reset this gives null until the next build, so tests
    // fetch the pointer again.
    plane* fence_mesh() const { return drawing->fence_sector->mesh; }
    plane* track_mesh() const { return drawing->track_sector->mesh; }
    static const FlatVertex* vertices(plane* mesh) { return static_cast<const FlatVertex*>(mesh->get_vertices()); }

    Zoo* zoo = nullptr;
    ZooDrawing* drawing = nullptr;
};

// ---- Texture names ----

TEST_F(ParkMeshes, FenceTexturesComeFromTheNameOrTheAlternatives) {
    // The last letter of the name becomes I. For user texture 1 the plain fence finds the variant
    // FENCE_WOOD_QBIRCH on the alternatives record and turns it into FENCE_WOOD_IBIRCH. Numbers
    // count from 1; 0, a number past the list or a family without such a record falls back to the
    // fence's own name.
    struct Row {
        const char* name;
        int16_t info;
        int user_texture;
        const char* texture;
    } rows[] = {{"OwnName", fence, 0, "FENCE_WOOD_I"},
                {"FirstAlternative", fence, 1, "FENCE_WOOD_IBIRCH"},
                {"SecondAlternative", fence, 2, "FENCE_WOOD_IOAK"},
                {"PastTheAlternatives", fence, 3, "FENCE_WOOD_I"},
                {"NoAlternativesRecord", solid_fence, 1, "FENCE_STONE_I"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        char out[park_mesh_name_size];
        fence_texture_name(*item_res.get_item_info(r.info), r.user_texture, out);
        EXPECT_STREQ(out, r.texture);
    }
}

TEST_F(ParkMeshes, TrackTexturesReplaceTheLastPart) {
    // What follows the last underscore is replaced by TRACK, even when nothing follows it. A name
    // without an underscore has no part to replace and stays as it is.
    struct Row {
        const char* model;
        const char* texture;
    } rows[] = {{"RAIL_STATION_01", "RAIL_STATION_TRACK"}, {"STATION_", "STATION_TRACK"}, {"STATION", "STATION"}};
    for (const Row& r : rows) {
        char out[park_mesh_name_size];
        track_texture_name(r.model, out);
        EXPECT_STREQ(out, r.texture) << r.model;
    }
}

// ---- Fences and tank walls ----

TEST_F(ParkMeshes, NoFencesGiveAnEmptyMeshThatStaysUntilAReset) {
    drawing->build_fence_mesh();
    plane* mesh = fence_mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_vertex_count(), 0);
    EXPECT_EQ(mesh->owner_kind, uint32_t(plane::owner_fences));
    // Adding a fence does not discard the mesh by itself; it shows up only after the reset further
    // down.
    add(fence, 0, 5, 5);
    drawing->draw_terrain(1); // the terrain draw asks for it: still the same empty mesh
    EXPECT_EQ(fence_mesh(), mesh);
    EXPECT_EQ(mesh->get_vertex_count(), 0);
    park_drawing_side().reset_fence_mesh(*zoo);
    EXPECT_EQ(fence_mesh(), nullptr);
    drawing->build_fence_mesh();
    EXPECT_EQ(fence_mesh()->get_vertex_count(), 4);
}

TEST_F(ParkMeshes, PostsAndSolidFencesAreLeftOut) {
    add(fence, 0, 5, 5);
    add(fence_post, 0, 6, 5);
    add(solid_fence, 0, 7, 5);
    drawing->build_fence_mesh();
    // Three items stand in the zoo, but four vertices make a single quad, so the post and the
    // solid fence add none. The single material says the same of the textures.
    EXPECT_EQ(fence_mesh()->get_vertex_count(), 4);
    ASSERT_EQ(fence_mesh()->materials.size(), 1u);
    EXPECT_EQ(fence_mesh()->materials[0].raster_flags, 0x102u);
    EXPECT_EQ(fence_mesh()->materials[0].filter_mode, 3u);
}

TEST_F(ParkMeshes, AOneCellFenceSpansFromTheCellBeforeToTheCellAfter) {
    // Cell 5 has its centre at 5 * 32 + 16 = 176. The fence reaches one cell of 32 units to either
    // side, from 144 to 208, along x for orientation 0 and along z for orientation 2.
    struct Row {
        const char* name;
        uint8_t orientation;
        float xa, za, xb, zb, nx, ny;
    } rows[] = {{"AlongX", 0, 144, 176, 208, 176, 0, 1}, {"AlongZ", 2, 176, 144, 176, 208, 1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Item& item = add(fence, r.orientation, 5, 5);
        // Without the reset the second row would read the mesh built for the first.
        park_drawing_side().reset_fence_mesh(*zoo);
        drawing->build_fence_mesh();
        ASSERT_EQ(fence_mesh()->get_vertex_count(), 4);
        const FlatVertex* v = vertices(fence_mesh());
        // Each row is x, y, z, s and t. The vertices go top then bottom at the first end, and top
        // then bottom at the second.
        const float expected[4][5] = {
            {r.xa, r.za, 40, 0, 0}, {r.xa, r.za, 0, 0, 1}, {r.xb, r.zb, 40, 0.5f, 0}, {r.xb, r.zb, 0, 0.5f, 1}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
            EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
            EXPECT_FLOAT_EQ(v[k].z, expected[k][2]) << k;
            EXPECT_FLOAT_EQ(v[k].s, expected[k][3]) << k; // (1 cell + 1) / (3 + 1)
            EXPECT_FLOAT_EQ(v[k].t, expected[k][4]) << k;
            EXPECT_FLOAT_EQ(v[k].nx, r.nx);
            EXPECT_FLOAT_EQ(v[k].ny, r.ny);
        }
        // Taken out of the zoo's lists before its slot is freed, while its id can still be read.
        // Were it left in, the next row would build two quads instead of one.
        zoo->unregister_item(&item);
        item_array.remove(item.id);
    }
}

TEST_F(ParkMeshes, AFenceAtTheMapEdgeReadsItsEndHeightsInsideTheMap) {
    zoo->corner(0, 0)->height = 8.0f; // the corner cell's mean height becomes 2
    add(fence, 0, 0, 0);
    drawing->build_fence_mesh();
    ASSERT_EQ(fence_mesh()->get_vertex_count(), 4);
    // Vertex 1 is the bottom of the first end. That end lies at 16 - 32 = -16, outside the map, so
    // its height comes from the edge cell: 2, plus the model's bottom of 0.
    EXPECT_FLOAT_EQ(vertices(fence_mesh())[1].z, 2.0f);
    EXPECT_FLOAT_EQ(vertices(fence_mesh())[0].x, -16.0f);
}

TEST_F(ParkMeshes, TankWallsStandOnTheEdgeTheirOrientationNames) {
    // The wall stands on an edge of cell 5, which spans 160 to 192 on both axes, and is one cell
    // long. Fences differ: they run through the cell's centre and reach into the neighbours.
    struct Row {
        const char* name;
        uint8_t orientation;
        float xa, za, xb, zb;
    } rows[] = {{"Orientation6", 6, 160, 160, 160, 192},
                {"Orientation2", 2, 192, 160, 192, 192},
                {"Orientation4", 4, 160, 160, 192, 160},
                {"Orientation0", 0, 160, 192, 192, 192}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Item& item = add(tank_wall, r.orientation, 5, 5);
        // Set after the item is placed but before the build, which reads it: the wall then stands
        // from 10 up to 10 + 40 = 50.
        item.elevation = 10.0f;
        park_drawing_side().reset_fence_mesh(*zoo);
        drawing->build_fence_mesh();
        ASSERT_EQ(fence_mesh()->get_vertex_count(), 4);
        const FlatVertex* v = vertices(fence_mesh());
        // Vertices 0 and 3 are opposite corners of the quad, the top of one end and the bottom of
        // the other, so checking these two fixes the whole upright wall.
        EXPECT_FLOAT_EQ(v[0].x, r.xa);
        EXPECT_FLOAT_EQ(v[0].y, r.za);
        EXPECT_FLOAT_EQ(v[0].z, 50.0f); // elevation and the model's top
        EXPECT_FLOAT_EQ(v[3].x, r.xb);
        EXPECT_FLOAT_EQ(v[3].y, r.zb);
        EXPECT_FLOAT_EQ(v[3].z, 10.0f);
        zoo->unregister_item(&item);
        item_array.remove(item.id);
    }
}

// ---- Track ----

TEST_F(ParkMeshes, NoStationGivesAnEmptyTrackMeshThatStays) {
    // The argument is the id of a station to leave out, and 0 leaves out none. The first call
    // builds the mesh even when there is no track to put in it.
    drawing->draw_train_track(0);
    plane* mesh = track_mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_vertex_count(), 0);
    EXPECT_EQ(mesh->owner_kind, uint32_t(plane::owner_track));
    // The new station does not change the mesh already built; the next draw returns the same one
    // until the reset.
    add_station(2, {0, 0, 500}, {100, 0, 500});
    drawing->draw_train_track(0);
    EXPECT_EQ(track_mesh(), mesh);
    park_drawing_side().reset_track_mesh(*zoo);
    EXPECT_EQ(track_mesh(), nullptr);
}

TEST_F(ParkMeshes, SegmentsGetAStepPerLengthAndAtLeastTen) {
    // A step covers 40 units, rounded down, with at least 10 steps: 479 / 40 gives 11 and 100
    // gives 10 instead of 2. A step takes 8 vertices, so 16-bit indices allow 65535 / 8 = 8191
    // steps, fewer than the 10000 that 400000 units would ask for.
    struct Row {
        const char* name;
        float length;
        int steps;
    } rows[] = {{"Short", 100.0f, 10},
                {"TenSteps", 400.0f, 10},
                {"Long", 1000.0f, 25},
                {"JustOver", 479.0f, 11},
                {"AsManyAsSixteenBitIndicesReach", 400000.0f, 0xFFFF / 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The item slots and the zoo's id lists are emptied together, otherwise the lists would
        // still name stations that are gone. The mesh is reset after that, so it is built from the
        // new station alone.
        item_array.clear();
        for (DynArray& l : zoo->id_lists) l.clear(0);
        add_station(2, {0, 0, 500}, {r.length, 0, 500});
        park_drawing_side().reset_track_mesh(*zoo);
        drawing->draw_train_track(0);
        EXPECT_EQ(track_mesh()->get_vertex_count(), 8 * r.steps);
    }
}

// The tracks differ in length so that the count tells which one is left: 1000 units give 25 steps
// and 100 units give 10. Leaving out the wrong station would give 80 vertices, and leaving out
// none 280.
TEST_F(ParkMeshes, TheHighlightedStationIsLeftOut) {
    TrainStation& first = add_station(2, {0, 0, 500}, {100, 0, 500});
    add_station(8, {0, 100, 500}, {1000, 100, 500});
    drawing->draw_train_track(first.id);
    EXPECT_EQ(track_mesh()->get_vertex_count(), 8 * 25);
}

TEST_F(ParkMeshes, AStepSweepsAnOpenTrapezoid) {
    add_station(2, {0, 0, 500}, {100, 0, 500}); // ten steps of 10 units along +x
    drawing->draw_train_track(0);
    ASSERT_GE(track_mesh()->get_vertex_count(), 8);
    const FlatVertex* v = vertices(track_mesh());
    // Along +x the side points to -z: top edge 10 to either side, lower edge 5 to either side 6 down.
    const float expected[8][5] = {{0, -10, 500, 0, 0},   {0, -5, 494, 0, 0.5f}, {0, 5, 494, 0, 0.5f},
                                  {0, 10, 500, 0, 1},    {10, -10, 500, 2, 0},  {10, -5, 494, 2, 0.5f},
                                  {10, 5, 494, 2, 0.5f}, {10, 10, 500, 2, 1}};
    // The first four vertices are the cross-section at the start of the step and the next four the
    // same section at its end, 10 units on. Within a section t runs from 0 at one top edge to 1 at
    // the other.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(v[k].x, expected[k][0], 1e-4f);
        EXPECT_NEAR(v[k].y, expected[k][1], 1e-4f);
        EXPECT_NEAR(v[k].z, expected[k][2], 1e-4f);
        EXPECT_FLOAT_EQ(v[k].s, expected[k][3]);
        EXPECT_FLOAT_EQ(v[k].t, expected[k][4]);
        EXPECT_EQ(v[k].colour, 0xFFF0F0F0u);
    }
    // A0's normal: (B0 - A0) × (A1 - A0) = (0, 5, -6) × (10, 0, 0) = (0, -60, -50), normalised.
    const float n = std::sqrt(60.0f * 60.0f + 50.0f * 50.0f);
    // The length is the square root of 3600 + 2500, about 78.1, so the normal is roughly (0,
    // -0.77, -0.64): outward and down from the sloping side.
    EXPECT_NEAR(v[0].nx, 0.0f, 1e-5f);
    EXPECT_NEAR(v[0].ny, -60.0f / n, 1e-5f);
    EXPECT_NEAR(v[0].nz, -50.0f / n, 1e-5f);
    // Ten steps with three faces of two triangles each: the two sloping sides and the bottom. A
    // closed top would make it 80.
    EXPECT_EQ(track_mesh()->get_triangle_count(), 60);
}

} // namespace
