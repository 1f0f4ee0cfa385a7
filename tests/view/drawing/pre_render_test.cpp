// The item step of the park view's pre-render on a small zoo: which actor each item gets (sector, kind,
// callback, fade-in), where it is placed (once), the repair sign over a broken item, the fence mesh dropped
// by a worn fence piece, and the tint of a worn item.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/direction.h"
#include "engine/math3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/prop.h"
#include "world/items/repair_marker.h"
#include "world/nature/decor.h"
#include "world/park_drawing_side.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Codes are one-based, as the catalogue counts them. info_count repeats the last code and sizes
// the catalogue, so a new entry at the end has to become its value too.
enum Info : int16_t {
    bench = 1,
    level_piece,
    level_piece2,
    pier,
    fence_piece,
    wide_piece,
    stand_1x1,
    stand_2x2,
    stand_2x3,
    info_count = stand_2x3
};

// Fills the global item catalogue, adds one 72 by 72 cell zoo and points the global zoo_view at
// it. Tests add items, run the pre-render item step and look at the actors it leaves on them.
class ItemStep : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        test::ItemCatalogueBuilder catalogue(320, info_count, item_type_ground);
        // Each row is code, name, type, width and depth in cells. The first row spells out
        // std::tuple because its element types fix those of the whole list; the braced rows after
        // it convert to them.
        for (auto [k, name, type, w, d] : {std::tuple{bench, "BENCH_A", 10, 2, 1},
                                           {level_piece, "TANK_LEVEL_A", item_type_water_level_piece, 1, 1},
                                           {level_piece2, "TANK_LEVEL_B", item_type_water_level_piece2, 1, 1},
                                           {pier, "PIER_A", item_type_pier, 1, 1},
                                           {fence_piece, "FENCE_WOOD_A", item_type_fence, 1, 1},
                                           {wide_piece, "TANK_LEVEL_W", item_type_water_level_piece, 2, 1},
                                           {stand_1x1, "STAND_1X1", 10, 1, 1},
                                           {stand_2x2, "STAND_2X2", 10, 2, 2},
                                           {stand_2x3, "STAND_2X3", 10, 2, 3}}) {
            ItemInfo& info = catalogue.item(k, name, 5, static_cast<uint16_t>(type), static_cast<int16_t>(w),
                                            static_cast<int16_t>(d));
            info.more_flags |= item_height_range_known;
            // The repair sign test counts on this model top of 40 when it works out the heights
            // the sign swings between.
            info.model_max_z = 40.0f;
            info.max_ground_height = 10000.0f;
        }
        // The fence piece needs this class besides its fence type, which the loop above has
        // already set.
        item_res.get_item_info(fence_piece)->item_class = item_class_fence;
        // Stands whose use points lie before their front (-z at orientation 0), their users facing it (+z,
        // octant 2); the deep one is also used from its +x side and, by a two-cell point, from behind.
        test::set_interact_groups(*item_res.get_item_info(stand_1x1), {{{"USE_A", 0, -1, 1, 2}}});
        test::set_interact_groups(*item_res.get_item_info(stand_2x2),
                                  {{{"USE_A", 0, -1, 1, 2}, {"USE_A", 1, -1, 1, 2}}});
        // Each outer brace is a group, and each point is name, x, z, size and octant. The
        // footprint covers columns 0 to 1 and rows 0 to 2, so x 2 lies just past the +x side and z
        // 3 just behind; USE_C with size 2 spans both columns there.
        test::set_interact_groups(*item_res.get_item_info(stand_2x3),
                                  {{{"USE_A", 1, -1, 1, 2}}, {{"USE_B", 2, 2, 1, 4}}, {{"USE_C", 0, 3, 2, 6}}});
        catalogue.type(10).flags |= item_type_facility | (1u << 3); // repairable, darkens with wear
        catalogue.type(item_type_fence).flags |= 1u << 3;
        // Damage from which wear shows. The tests below sit on both sides of it: 59 and 50 change
        // nothing, 60 already drops the fence mesh and 90 tints an item.
        item_constants.drk_min_bl = 60.0f;
        zoo = &add_zoo(72, 72);
        drawing = &drawing_of(*zoo);
        zoo_view.zoo_id = 1; // shown without views
    }
    // Goes from users to what they use: the items, then the zoo they stand in, then the resources
    // they were made from. All of these are globals that outlive the test, so whatever stayed
    // behind would leak into the next one.
    void TearDown() override {
        item_array.clear();
        zoo_list.clear();
        model_res.deinit();
        item_res.deinit();
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }

    // x and z are cells of 32 units, so cell 4 begins at 128. The orientation counts octants, and
    // the tests pass quarter turns only: 0, 2, 4 and 6.
    Item& add(int16_t info, uint8_t orientation, int x, int z) { return add_item(*zoo, info, orientation, x, z); }
    // A repair sign model that needs no file.
    void add_repair_model() {
        // Has to run before the pass that meets a broken item, so both tests that use it call it
        // first. The single record is filled by hand, which is why static_count is set by hand as
        // well.
        model_res.init_records(1);
        std::snprintf(model_res.records[0].name, sizeof model_res.records[0].name, "repair");
        model_res.records[0].engine_model = new ModelHandle;
        model_res.static_count = 1;
    }

    Zoo* zoo = nullptr;
    ZooDrawing* drawing = nullptr;
};

// One item and the actor expected for it. flags is ORed into the item's own flags; with
// water_sector false the actor is expected in the sector of the cell at the footprint's middle.
struct MakerCase {
    const char* name;
    Info info;
    uint8_t flags;
    bool water_sector;
    bool fades_in;
};

// TEST_P needs a fixture that carries a parameter. Deriving one here leaves ItemStep itself free
// for the plain TEST_F tests.
class ItemMaker : public ItemStep, public ::testing::WithParamInterface<MakerCase> {};

TEST_P(ItemMaker, ChoosesSectorKindCallbackAndFade) {
    const MakerCase& c = GetParam();
    Item& item = add(c.info, 0, 40, 3);
    item.item_flags |= c.flags;
    zoo_view.pre_render_item();
    Actor* actor = item.actor;
    ASSERT_NE(actor, nullptr);
    // Kinds are bare numbers: 3 is an item, and the other tests expect 21 for a repair sign, 17
    // for decor, 10 for a boat, 11 for a train car and 5 for its driver.
    EXPECT_EQ(actor->kind, 3u);
    EXPECT_EQ(actor->on_frame, &ZooView::item_actor_callback);
    // The column is the middle of the footprint by whole-number division. Row 3 needs no such sum
    // because each item in the cases is one cell deep.
    EXPECT_EQ(actor->sector,
              c.water_sector ? drawing->water_sector : drawing->actor_sector_at((item.x + item.x2) / 2, 3));
    EXPECT_EQ(actor->fade_ms != 0, c.fades_in);
    // Holds in each case, whether the flag was set or not: the flag counts for the making of one
    // actor and is cleared by it.
    EXPECT_EQ(item.item_flags & 2, 0) << "the no-fade flag is spent";
    zoo_view.pre_render_item();
    EXPECT_EQ(item.actor, actor) << "a second pass makes nothing";
}

// Both water level types go to the shared water sector. A pier stays in its cell's sector, yet it
// appears at once without the no-fade flag, so its type alone decides that.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemMaker,
                         ::testing::Values(MakerCase{"Plain", bench, 0, false, true},
                                           MakerCase{"NoFadeFlag", bench, 2, false, false},
                                           MakerCase{"WaterLevelPiece", level_piece, 0, true, true},
                                           MakerCase{"SecondWaterLevelPiece", level_piece2, 0, true, true},
                                           MakerCase{"Pier", pier, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// create_item_actor is called directly because a whole pass would visit the parent as well. The
// second call shows that the refusal leaves nothing behind that would change the next answer.
TEST_F(ItemStep, AnItemHangingOnAParentWithoutActorGetsNone) {
    Item& parent = add(bench, 0, 2, 2);
    Item& child = add(bench, 0, 6, 2);
    child.parent = &parent;
    EXPECT_EQ(zoo_view.create_item_actor(child), nullptr);
    EXPECT_EQ(zoo_view.create_item_actor(child), nullptr);
    EXPECT_EQ(child.actor, nullptr);
    // The link is undone before TearDown clears the items, so neither of them points at the other
    // while they are destroyed.
    child.parent = nullptr;
}

struct PlaceCase {
    const char* name;
    Info info;
    uint8_t orientation;
    float x, z;  // expected centre
    int heading; // octant shown
};

class ItemPlacing : public ItemStep, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ItemPlacing, StandsAtItsFootprintCentreFacingItsOrientation) {
    const PlaceCase& c = GetParam();
    Item& item = add(c.info, c.orientation, 4, 6);
    // On an item z is the height, while its place on the map is given in cells.
    item.z = 12.0f;
    zoo_view.pre_render_item();
    ASSERT_NE(item.actor, nullptr);
    // This mark is what keeps later passes from placing the actor again.
    EXPECT_EQ(item.actor->placed, 1);
    // The scene has its height along z, so the map's z becomes the actor's y, and the case's z is
    // compared with p.y.
    const Vec3 p = item.actor->get_position();
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.z);
    EXPECT_FLOAT_EQ(p.z, 12.0f);
    // The expected yaw goes through Direction, so the cases can name plain octants and need no
    // angle convention of their own.
    Direction d;
    d.set_octant(c.heading);
    EXPECT_FLOAT_EQ(item.actor->yaw, d.get_radian());
    // Placed once: a moved actor stays where it was put.
    item.actor->set_position(0, 0, 0);
    zoo_view.pre_render_item();
    EXPECT_FLOAT_EQ(item.actor->get_position().x, 0.0f);
}

// The 2 by 1 bench on cell (4, 6) has its centre at 4 * 32 + 32 = 160 and 6 * 32 + 16 = 208.
// Turned to octant 2 its long side runs along z, giving 144 and 224. A level piece two cells wide
// is shown half a turn round, 0 as 4 and 4 as 0, while a narrow one keeps its heading.
INSTANTIATE_TEST_SUITE_P(
    Orientations, ItemPlacing,
    ::testing::Values(PlaceCase{"WideAlongX", bench, 0, 4 * 32 + 32, 6 * 32 + 16, 0},
                      PlaceCase{"TurnedWideAlongZ", bench, 2, 4 * 32 + 16, 6 * 32 + 32, 2},
                      PlaceCase{"NarrowLevelPieceKeepsItsHeading", level_piece, 0, 4 * 32 + 16, 6 * 32 + 16, 0},
                      PlaceCase{"WideLevelPieceFlipsZero", wide_piece, 0, 4 * 32 + 32, 6 * 32 + 16, 4},
                      PlaceCase{"WideLevelPieceFlipsFour", wide_piece, 4, 4 * 32 + 32, 6 * 32 + 16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The model is drawn turned by the item's orientation about its footprint's centre, and the world turns the
// item's use points and their facings by the same orientation: whatever spot of the model a point stands
// before at orientation 0 (its cell centre in the model's own frame: x along the width, y along the depth,
// the origin at the footprint's centre), the drawn model carries that spot onto the turned point's cell, and
// the direction a user faces there turns with the model. So a visitor at a stand's counter stands before
// the drawn counter, facing it, whichever way the stand is turned.
TEST_F(ItemStep, TheDrawnModelAndItsTurnedUsePointsAgreeForEveryOrientation) {
    // Three stands in four orientations make twelve items, six cells apart from column 2 to column
    // 68. No footprint is longer than three cells, so they neither overlap nor leave the 72 cells
    // of the zoo.
    int x = 2;
    for (Info kind : {stand_1x1, stand_2x2, stand_2x3}) {
        for (uint8_t orientation : {0, 2, 4, 6}) {
            const ItemInfo& info = *item_res.get_item_info(kind);
            SCOPED_TRACE(std::string(info.name) + " at orientation " + std::to_string(orientation));
            Item& item = add(kind, orientation, x, 20);
            x += 6;
            zoo_view.pre_render_item();
            ASSERT_NE(item.actor, nullptr);
            // Can be read only after the pass, since that is what makes the actor and places it.
            const Matrix44& drawn = item.actor->world_matrix();
            // Groups and points are numbered from 1 for get_interact_point but stored from 0,
            // hence the - 1 in each array access.
            for (int g = 1; g <= info.group_count; ++g)
                for (int k = 1; k <= info.groups[g - 1].count; ++k) {
                    const InteractPoint& own = info.groups[g - 1].points[k - 1];
                    InteractPoint turned{};
                    // Takes the item's cell and orientation and gives the point in map cells with
                    // its facing turned, which is why the results are multiplied by 32 before they
                    // are compared.
                    ASSERT_TRUE(info.get_interact_point(&turned, g, k, item.x, item.y, item.orientation));
                    // Half the side of the point's square, 16 units for each cell of its size. For
                    // USE_A of the 2 by 3 stand, at x 1 and z -1, the spot is 32 + 16 - 32 = 16
                    // and -32 + 16 - 48 = -64, which is 16 units before the front edge at -48.
                    const float half = float(own.size) * 16.0f;
                    Vec3 spot{float(own.x) * 32.0f + half - float(info.width) * 16.0f,
                              float(own.z) * 32.0f + half - float(info.height) * 16.0f, 0.0f};
                    point_transform(spot, drawn);
                    EXPECT_NEAR(spot.x, float(turned.x) * 32.0f + half, 1e-3f) << "point " << g << "." << k;
                    EXPECT_NEAR(spot.y, float(turned.z) * 32.0f + half, 1e-3f) << "point " << g << "." << k;

                    Direction own_facing, world_facing;
                    own_facing.set_octant(own.direction);
                    world_facing.set_octant(turned.direction);
                    // A direction must turn with the model but not move with it, so it goes
                    // through vector_transform, while the spot above went through point_transform.
                    Vec3 facing{own_facing.cos(), own_facing.sin(), 0.0f};
                    vector_transform(facing, drawn);
                    EXPECT_NEAR(facing.x, world_facing.cos(), 1e-5f) << "point " << g << "." << k;
                    EXPECT_NEAR(facing.y, world_facing.sin(), 1e-5f) << "point " << g << "." << k;
                }
            // The first point stands before the model's front (its -y side) and looks back at it.
            InteractPoint first{};
            ASSERT_TRUE(info.get_interact_point(&first, 1, 1, item.x, item.y, item.orientation));
            // At orientation 0 the front is (0, -1) and the user looks along octant 2, (0, 1). The
            // two are opposite, and they must stay so after each turn, hence the minus signs
            // below.
            Vec3 front{0.0f, -1.0f, 0.0f};
            vector_transform(front, drawn);
            Direction user;
            user.set_octant(first.direction);
            EXPECT_NEAR(front.x, -user.cos(), 1e-5f);
            EXPECT_NEAR(front.y, -user.sin(), 1e-5f);
        }
    }
}

TEST_F(ItemStep, TheWorldsReplacingMovesAPlacedActorToTheNewHeight) {
    Item& item = add(bench, 0, 4, 6);
    item.z = 12.0f;
    park_drawing_side().place_item_actor(item); // no actor yet: nothing to move
    zoo_view.pre_render_item();
    ASSERT_NE(item.actor, nullptr);
    const Vec3 before = item.actor->get_position();
    // A pass would not carry this change over, because the actor already counts as placed. The
    // world side's call is the one that moves it, and it must leave the other two coordinates
    // exactly as they were.
    item.z = 30.0f;
    park_drawing_side().place_item_actor(item);
    const Vec3 after = item.actor->get_position();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, 30.0f);
}

// A tilt of 0.25 raises the far point by 40 * 0.25 = 10. The span along x must remain 40: a
// rotation with the same slope would shorten it to about 38.8, and the piece would no longer fill
// its cells.
TEST_F(ItemStep, ATiltedPieceIsShearedSoItsHeightGrowsAlongX) {
    Item& item = add(bench, 0, 4, 6);
    item.z = 10.0f;
    item.set_tilt(0.25f);
    zoo_view.pre_render_item();
    ASSERT_NE(item.actor, nullptr);
    Vec3 near{0, 0, 0}, far{40, 0, 0};
    point_transform(near, item.actor->frame->local);
    point_transform(far, item.actor->frame->local);
    EXPECT_FLOAT_EQ(near.z, 10.0f);
    EXPECT_NEAR(far.z - near.z, 10.0f, 1e-4f);
    EXPECT_NEAR(far.x - near.x, 40.0f, 1e-4f);
}

TEST_F(ItemStep, ABrokenItemGetsOneRepairSignBobbingOverItsModel) {
    add_repair_model();
    Item& item = add(bench, 0, 4, 6);
    item.z = 8.0f;
    // 100 is the first damage that counts as broken, so 99 must leave the item without a sign.
    item.damage = 99.0f;
    zoo_view.pre_render_item();
    EXPECT_EQ(item.repair_marker, nullptr);
    item.damage = 100.0f;
    zoo_view.pre_render_item();
    ASSERT_NE(item.repair_marker, nullptr);
    RepairMarker* marker = item.repair_marker;
    ASSERT_NE(marker->actor, nullptr);
    EXPECT_EQ(marker->actor->kind, 21u);
    EXPECT_EQ(marker->actor->sector, item.actor->sector);
    zoo_view.pre_render_item();
    EXPECT_EQ(item.repair_marker, marker) << "made once";

    // Bobbing 10 units about 20 units over the model's top (40) at the item's height.
    auto* view = new View3D;
    float low = 1e9f, high = -1e9f;
    // The sampled time has to cover a whole swing, in steps fine enough to come within 0.1 of both
    // ends. The middle is 8 + 40 + 20 = 68, so the ends are 58 and 78.
    for (uint32_t ms = 0; ms < 2000; ms += 50) {
        app_real_time_ms = ms;
        ZooView::repair_marker_actor_callback(marker->actor, *view, 1);
        const float h = marker->actor->get_position().z;
        low = std::min(low, h);
        high = std::max(high, h);
    }
    EXPECT_NEAR(low, 8.0f + 40.0f + 20.0f - 10.0f, 0.1f);
    EXPECT_NEAR(high, 8.0f + 40.0f + 20.0f + 10.0f, 0.1f);
    const Vec3 p = marker->actor->get_position();
    EXPECT_FLOAT_EQ(p.x, item.actor->get_position().x);
    ZooView::repair_marker_actor_callback(marker->actor, *view, 2);
    EXPECT_FLOAT_EQ(marker->actor->get_position().z, p.z) << "other passes leave it";
    delete view;
    // The clock is a global, so it is put back for the tests that follow.
    app_real_time_ms = 0;
}

TEST_F(ItemStep, AWornFencePieceDropsTheFenceMeshEveryPass) {
    Item& piece = add(fence_piece, 0, 4, 6);
    // One below the threshold of 60: the mesh must outlive the pass. At exactly 60 it must go.
    piece.damage = 59.0f;
    drawing->build_fence_mesh();
    ASSERT_NE(drawing->fence_sector->mesh, nullptr);
    zoo_view.pre_render_item();
    EXPECT_NE(drawing->fence_sector->mesh, nullptr) << "below the darkening threshold";
    piece.damage = 60.0f;
    for (int pass = 0; pass < 2; ++pass) {
        // Built anew for each round, so the second one shows that a worn piece drops the mesh on
        // each pass and not just when it first becomes worn.
        drawing->build_fence_mesh();
        ASSERT_NE(drawing->fence_sector->mesh, nullptr);
        zoo_view.pre_render_item();
        EXPECT_EQ(drawing->fence_sector->mesh, nullptr) << "pass " << pass;
    }
}

TEST_F(ItemStep, AWornItemPulsesTintedAndTurnsBackWhenRepaired) {
    Item& item = add(bench, 0, 4, 6);
    zoo_view.pre_render_item();
    Actor* actor = item.actor;
    ASSERT_NE(actor, nullptr);
    // The callback tints the actor's mesh, and the catalogue item brings no model file, so the
    // test supplies a plain one.
    actor->mesh = new plane(VERTEX_STANDARD, 0); // the actor owns it
    auto* view = new View3D;
    item.damage = 50.0f;
    ZooView::item_actor_callback(actor, *view, 1);
    EXPECT_EQ(actor->mesh->tinted, 0) << "below the threshold the look stays";
    // With both ends of the pulse at the same value the darkness no longer depends on the moment
    // at which the callback runs, and the colour checks below hold at any time.
    item_constants.drk_min_cv = item_constants.drk_max_cv = 100.0f; // a pulse that never reaches white
    item.damage = 90.0f;
    ASSERT_LT(item.darkness(), 255);
    ZooView::item_actor_callback(actor, *view, 1);
    EXPECT_EQ(actor->mesh->tinted, 1);
    // Red and green fall by the same amount while blue stays full, so a worn item turns bluish
    // rather than just darker.
    EXPECT_LT(actor->mesh->get_colour().r, 255);
    EXPECT_EQ(actor->mesh->get_colour().g, actor->mesh->get_colour().r);
    EXPECT_EQ(actor->mesh->get_colour().b, 255);
    item.damage = 0.0f;
    ZooView::item_actor_callback(actor, *view, 1);
    EXPECT_EQ(actor->mesh->tinted, 0) << "white again leaves translucent mode";
    delete view;
}

// The effect of a class-3 item: materials whose blend word holds 1 in its upper half are switched once
// (both bits of 0x300, raster bit 8 in place of bits 9 to 11); others are left alone.
TEST_F(ItemStep, AClassThreeEffectSwitchesItsMarkedMaterialsOnce) {
    item_res.get_item_info(bench)->item_class = 3;
    Item& item = add(bench, 0, 4, 6);
    plane mesh(VERTEX_STANDARD, 0);
    mesh.add_materials(3);
    // Marked and not yet switched: 0x10000 gains 0x300 and becomes 0x10300. In the raster word
    // 0xE02 loses bits 9 to 11 (0xE00) and gains bit 8 (0x100), which leaves 0x102.
    mesh.materials[0].blend_mode = 0x10000;
    mesh.materials[0].raster_flags = 0xE02;
    // Marked, but both bits of 0x300 are already there, so it counts as switched and its raster
    // flags must stay 0xE02.
    mesh.materials[1].blend_mode = 0x10300;
    mesh.materials[1].raster_flags = 0xE02;
    // The 1 sits in the lower half here, so the material is not marked at all.
    mesh.materials[2].blend_mode = 1;
    mesh.materials[2].raster_flags = 0xE02;
    zoo_view.pre_render_item(); // the actor first: a new actor hands an effect the mesh of its own
    item.emitter = new ParticleEmitter;
    item.emitter->mesh = &mesh;
    item.particle_place.time_mode = 1;
    zoo_view.pre_render_item();
    EXPECT_EQ(item.particle_place.time_mode, 0) << "the effect runs on real time";
    EXPECT_EQ(mesh.materials[0].blend_mode, 0x10300u);
    EXPECT_EQ(mesh.materials[0].raster_flags, 0x102u);
    for (int k : {1, 2}) EXPECT_EQ(mesh.materials[k].raster_flags, 0xE02u) << "material " << k;
    EXPECT_EQ(mesh.materials[2].blend_mode, 1u);
    // Material 0 now carries the 0x300 bits itself, and those keep this pass from switching it
    // again.
    zoo_view.pre_render_item();
    EXPECT_EQ(mesh.materials[0].raster_flags, 0x102u);
    // The mesh lives on the stack and is gone before TearDown clears the item, so the emitter must
    // not keep pointing at it.
    item.emitter->mesh = nullptr;
}

TEST_F(ItemStep, ReleasingTheZooLeavesNoActor) {
    add_repair_model();
    // The broken bench brings two actors, its own and the repair sign's. The other two items add
    // one that goes to the water sector and a fence piece.
    add(bench, 0, 4, 6).damage = 100.0f;
    add(level_piece, 0, 8, 6);
    add(fence_piece, 0, 12, 6);
    zoo_view.pre_render_item();
    EXPECT_GT(actor_list.live_count(), 0);
    item_array.clear();
    zoo_list.clear();
    EXPECT_EQ(actor_list.live_count(), 0);
}

} // namespace

namespace {

// One-based codes: the record of a type is at code - 1.
enum DecorType : int16_t { plain_decor = 1, road_decor, building_decor, far_decor };

// Sets up one decor record for each kind and a 30 by 40 cell zoo. The view stays null unless a
// test makes one; TearDown deletes it, so it is freed even when an assertion ends the test early.
class DecorStep : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        decor_res.records.assign(4, DecorInfo());
        for (auto [k, kind] : {std::pair{plain_decor, decor_other},
                               {road_decor, decor_road},
                               {building_decor, decor_building},
                               {far_decor, decor_sky}}) {
            decor_res.records[k - 1].index = static_cast<uint16_t>(k);
            decor_res.records[k - 1].kind = static_cast<uint16_t>(kind);
        }
        decor_res.count = 4;
        zoo = &add_zoo(30, 40);
        drawing = &drawing_of(*zoo);
        zoo_view.zoo_id = 1; // shown without views
    }
    void TearDown() override {
        zoo_list.clear();
        decor_array.clear();
        decor_res.deinit();
        delete zoo_view.view;
        zoo_view.view = nullptr;
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }
    Decor& add(DecorType type, float x, float z) {
        // The position is in scene order, with the height of 5 last. The cell passed beside it
        // comes from dividing by 32: 100 and 200 give cell (3, 6).
        const float p[3] = {x, z, 5.0f};
        Decor* d = zoo->add_decor(type, 0, static_cast<int>(x / 32), static_cast<int>(z / 32), p, 1.5f);
        // Not an ASSERT, because GoogleTest's fatal assertions can be used only in functions that
        // return void.
        EXPECT_NE(d, nullptr);
        return *d;
    }

    Zoo* zoo = nullptr;
    ZooDrawing* drawing = nullptr;
};

TEST_F(DecorStep, EachKindGoesToItsSectorOrScene) {
    const Box east = drawing->border_sectors[0]->bounds;
    // The middle of the first border's box, so a building put there is certain to lie inside it.
    const Vec3 in_east = {(east.min.x + east.max.x) / 2, (east.min.y + east.max.y) / 2, (east.min.z + east.max.z) / 2};
    struct Row {
        const char* name;
        DecorType type;
        float x, z;
        // Null stands for an actor that belongs to a scene but to no sector, as the far scenery
        // does.
        Sector* sector;
        Scene* scene;
    } rows[] = {
        {"plain on its cell", plain_decor, 100.0f, 200.0f, drawing->actor_sector_at(3, 6), drawing->scene},
        {"road in the car sector", road_decor, 100.0f, 200.0f, drawing->car_sector, drawing->scene},
        {"building in the border holding it", building_decor, in_east.x, in_east.y, drawing->border_sectors[0],
         drawing->scene},
        {"building elsewhere to the west", building_decor, -90000.0f, -90000.0f, drawing->border_sectors[2],
         drawing->scene},
        {"far scenery in the back scene", far_decor, 100.0f, 200.0f, nullptr, drawing->back_scene},
    };
    for (const Row& r : rows) {
        Decor& decor = add(r.type, r.x, r.z);
        // add() gives each decor a height of 5, which need not lie within a border's box. It is
        // replaced before the actor is made, since the sector is chosen at that moment.
        decor.position[2] = in_east.z; // within the border boxes' heights
        Actor* actor = zoo_view.create_decor_actor(decor);
        ASSERT_NE(actor, nullptr) << r.name;
        EXPECT_EQ(actor->kind, 17u) << r.name;
        EXPECT_EQ(actor->sector, r.sector) << r.name;
        EXPECT_EQ(actor->scene, r.scene) << r.name;
        EXPECT_EQ(actor->on_frame, &ZooView::decor_actor_callback) << r.name;
        EXPECT_EQ(actor->fade_ms, 0u) << r.name;
    }
}

TEST_F(DecorStep, DecorIsPlacedOnceAtItsPositionAndHeading) {
    Decor& decor = add(plain_decor, 100.0f, 200.0f);
    zoo_view.pre_render_decor();
    ASSERT_NE(decor.actor, nullptr);
    EXPECT_EQ(decor.actor->get_position().x, 100.0f);
    EXPECT_EQ(decor.actor->get_position().y, 200.0f);
    EXPECT_EQ(decor.actor->get_position().z, 5.0f);
    EXPECT_FLOAT_EQ(decor.actor->yaw, 1.5f);
    decor.position[0] = 300.0f;
    zoo_view.pre_render_decor();
    EXPECT_EQ(decor.actor->get_position().x, 100.0f) << "placed once";
}

TEST_F(DecorStep, FarSceneryShowsOnlyWhenTheViewReachesPastTheMap) {
    zoo_view.view = new View3D;
    Decor& far = add(far_decor, 100.0f, 200.0f);
    // Diagonal of 30 × 40 cells: 50 cells, 1600 units; "FOGDIST" 1500.
    for (auto [reach, shown] : {std::pair{3100.0f, 0}, {3101.0f, 1}, {2000.0f, 0}}) {
        // The limit is 1600 + 1500 = 3100 and has to be exceeded: 3100 itself still hides the
        // scenery and 3101 shows it. The last row goes back to 2000 to prove that a later pass
        // hides it again.
        zoo_view.view->perspective_far = reach;
        zoo_view.pre_render_decor();
        // The actor exists even while the scenery is hidden; only its shown flag follows the view.
        ASSERT_NE(far.actor, nullptr);
        EXPECT_EQ(far.actor->shown, shown) << reach;
    }
}

} // namespace

namespace {

// A lake of the test's zoo as the fleet reads it.
struct ZooLake : BoatFleetLake {
    uint32_t boat_lake_id() const override { return 1; }
    Zoo* boat_lake_zoo() const override { return zoo; }
    const char* boat_lake_name() const override { return "Boat Lake 1"; }
    bool boat_lake_open() const override { return true; }
    void boat_lake_footprint(int& r, int& x, int& z, int& x2, int& z2) const override {
        r = 0;
        x = 2;
        z = 2;
        x2 = 5;
        z2 = 5;
    }
    // Without waypoints the lake offers no course, and the test sets the boats' positions itself.
    int boat_waypoint_count() const override { return 0; }
    const BoatWaypoint* boat_waypoints() const override { return nullptr; }

    Zoo* zoo = nullptr;
};

class BoatStep : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        lake.zoo = &add_zoo(72, 72);
        drawing = &drawing_of(*lake.zoo);
        zoo_view.zoo_id = 1; // shown without views
        // Comes after the lake has its zoo, because the fleet is given the lake here. The 2 is the
        // number of boats the test then finds.
        fleet.init(&lake, false, 2, 0, 1);
    }
    void TearDown() override {
        // The test may have released the fleet already, so release() has to bear a second call.
        fleet.release();
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }

    // Declared before the fleet, which is given its address, and therefore destroyed after it.
    ZooLake lake;
    BoatFleet fleet;
    ZooDrawing* drawing = nullptr;
};

TEST_F(BoatStep, BoatsArePlacedEveryPassAndFollowedIntoTheSectorOfTheirCell) {
    ASSERT_EQ(fleet.boat_count(), 2);
    Boat& first = *fleet.boat(0);
    Boat& second = *fleet.boat(1);
    // 100 / 32 puts this boat in cell (3, 3). The second one at 2000 and 1500 is in cell (62, 46),
    // as 62.5 and 46.9 are cut down.
    first.position[0] = 100.0f, first.position[1] = 100.0f, first.position[2] = -20.0f;
    first.yaw = 0.5f, first.pitch = 0.1f;
    second.position[0] = 2000.0f, second.position[1] = 1500.0f;
    for (Boat* boat : {&first, &second}) zoo_view.pre_render_one_boat(*boat);
    ASSERT_NE(first.actor, nullptr);
    ASSERT_NE(second.actor, nullptr);
    EXPECT_EQ(first.actor->kind, 10u);
    // Boats have no frame callback and do not fade in, unlike the train cars further down.
    EXPECT_EQ(first.actor->on_frame, nullptr);
    EXPECT_EQ(first.actor->fade_ms, 0u);
    EXPECT_EQ(first.actor->sector, drawing->actor_sector_at(3, 3));
    EXPECT_EQ(second.actor->sector, drawing->actor_sector_at(62, 46));
    EXPECT_EQ(first.actor->get_position().z, -20.0f);
    EXPECT_FLOAT_EQ(first.actor->yaw, 0.5f);
    EXPECT_FLOAT_EQ(first.actor->pitch, 0.1f);

    // Sailing across the lake: the same actor follows into the far cell's sector.
    Actor* actor = first.actor;
    first.position[0] = 2000.0f, first.position[1] = 1500.0f;
    zoo_view.pre_render_one_boat(first);
    EXPECT_EQ(first.actor, actor);
    EXPECT_EQ(actor->get_position().x, 2000.0f);
    EXPECT_EQ(actor->sector, drawing->actor_sector_at(62, 46));
    fleet.release();
    EXPECT_EQ(actor_list.live_count(), 0) << "the boats take their actors with them";
}

} // namespace

namespace {

class TrainStep : public test::ViewFixture {
protected:
    // Hides the Info of the item tests within this fixture. count repeats the last code, as
    // info_count does there.
    enum Info : int16_t { station_info = 1, figure_info, figure_info2, count = figure_info2 };

    void SetUp() override {
        ViewFixture::SetUp();
        test::ItemCatalogueBuilder catalogue(320, count, item_type_ground);
        catalogue.item(station_info, "RAIL_STATION", 21, item_type_train_station, 3, 1);
        catalogue.item(figure_info, "DRIVER_A", 1, item_type_face_prop, 1, 1);
        catalogue.item(figure_info2, "DRIVER_B", 1, item_type_face_prop2, 1, 1);
        zoo = &add_zoo(32, 32);
        drawing = &drawing_of(*zoo);
        zoo_view.zoo_id = 1; // shown without views
        Item* item = item_array.item(item_array.add(1, station_info, 0, 4, 2));
        ASSERT_NE(item, nullptr);
        // The item is made through item_array directly, so it has to be registered with the zoo by
        // hand.
        zoo->register_item(item);
        station = item->as_train_station();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use station
        // without checking it.
        ASSERT_NE(station, nullptr);
        auto line = std::make_unique<LineCurve>();
        // 80 is the middle of cell row 2 (2 * 32 + 16), the row the station stands in. The track
        // begins at 150, within the station's three cells from 128 to 224, and runs on to 600.
        line->init({150, 80, 0}, {600, 80, 0});
        station->append_curve(std::move(line));
        station->train = std::make_unique<TrainSystem>();
        // The train is made last because it takes the station, which by then has its track. The 3
        // is the number of vehicles, engine included.
        station->train->init(station, false, 0, 3);
    }
    void TearDown() override {
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }

    Zoo* zoo = nullptr;
    ZooDrawing* drawing = nullptr;
    TrainStation* station = nullptr;
};

TEST_F(TrainStep, EveryCarStandsOnTheTrackSectorAndTheEngineCarriesItsDriver) {
    TrainSystem& train = *station->train;
    ASSERT_EQ(train.vehicle_count, 3);
    // Values set by hand, so that matching actor values can only have come from the vehicle.
    train.vehicle(1)->position[0] = 321.0f;
    train.vehicle(1)->heading = 1.25f;
    train.vehicle(1)->pitch = 0.05f;
    zoo_view.pre_render_train();
    for (int v = 0; v < 3; ++v) {
        TrainVehicle& car = *train.vehicle(v);
        ASSERT_NE(car.actor, nullptr) << v;
        EXPECT_EQ(car.actor->kind, 11u);
        EXPECT_EQ(car.actor->sector, drawing->track_sector);
        EXPECT_EQ(car.actor->on_frame, &ZooView::train_car_actor_callback);
        EXPECT_NE(car.actor->fade_ms, 0u);
        EXPECT_EQ(car.actor->get_position().x, car.position[0]);
    }
    EXPECT_FLOAT_EQ(train.vehicle(1)->actor->yaw, 1.25f);
    EXPECT_FLOAT_EQ(train.vehicle(1)->actor->pitch, 0.05f);
    EXPECT_FLOAT_EQ(train.vehicle(1)->actor->roll, 0.0f);

    Prop* driver = train.vehicle(0)->driver;
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->actor, nullptr);
    EXPECT_EQ(driver->actor->kind, 5u);
    EXPECT_EQ(driver->actor->sector, drawing->track_sector);
    EXPECT_EQ(driver->actor->on_frame, &ZooView::item_extra_actor_callback);
    // The driver's actor is owned by the vehicle and not by the prop. The cast gives the address
    // of the vehicle's owner base, which is the type the actor stores.
    EXPECT_EQ(driver->actor->owner, static_cast<ActorOwnerRecord*>(train.vehicle(0)));

    // Placed every pass: the car follows its vehicle.
    train.vehicle(2)->position[0] = 500.0f;
    zoo_view.pre_render_train();
    EXPECT_EQ(train.vehicle(2)->actor->get_position().x, 500.0f);
    // Destroys the train, so the reference above must not be used after this. The count reaches 0
    // because pre_render_train made no actor for the station itself.
    station->train.reset();
    EXPECT_EQ(actor_list.live_count(), 0) << "the train takes its actors with it";
}

} // namespace
