// Dynamic grass through the park view: tufts planted in the visible blocks, kept while the view stands still,
// gone when the camera rises too high, planted again after an invalidation, and the grass set's own texture
// on the copies.
#include "data/media/model_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/transform_frame.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/render3d/plain_meshes.h"
#include "tests/support/world/mesh_models.h"
#include "world/nature/dynamic_grass.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Zoo* shown = nullptr;
View3D* shown_view = nullptr;

// The park view showing the test's zoo through its main view.
struct ShownPark : ParkDrawingSide {
    Zoo* shown_zoo() override { return shown; }
    View3D* main_view() override { return shown_view; }
};

// A 12 x 12 park of grassy terrain 1 seen from beyond its west side; the grass model is a small box with a
// "Timber" texture whose grass set asks for "Blades".
class GrassView : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_textures({"Timber", "Blades"}));

        plane* blade = test::box({-1, -1, 0}, {1, 1, 6}, 0x40A040, 1);
        timber = texture_manager.load("Timber", 1);
        blade->materials[0].set_texture(0, timber);
        const float sphere[4] = {0, 0, 3, 4};
        test::install_mesh_model("Blade", 0, blade, sphere);
        test::install_meadow_grass(6, "Blades", 2); // terrain 2 has none

        zoo = zoo_list.add(nullptr, 1, 12, 12);
        ASSERT_NE(zoo, nullptr);
        for (int x = 0; x <= 12; ++x)
            for (int y = 0; y <= 12; ++y) zoo->corner(x, y)->flags = 1;
        zoo->scene = &scene;

        screen.attach(device_object.back_buffer);
        depth.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen, &depth, 0, 0, 799, 599);
        view.set_scene(&scene);
        look_from({-200.0f, 192.0f, 60.0f});

        shown = zoo;
        shown_view = &view;
        misc.set_seed(5);
        dynamic_grass.init();
    }
    void TearDown() override {
        dynamic_grass.deinit();
        shown = nullptr;
        shown_view = nullptr;
        if (zoo) zoo->scene = nullptr;
        zoo_list.clear();
        view.deinit();
        scene.deinit();
        screen.deinit();
        depth.deinit();
        terrain_res.terrains.clear();
        dynamic_grass_res.deinit();
        model_res.deinit();
        texture_manager.release(timber);
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    void look_from(const Vec3& eye) {
        Camera c;
        c.centre = eye;
        view.set_camera(c);
    }
    int tuft_count() const {
        int n = 0;
        for (int32_t k = 1; k <= dynamic_grass.tufts.slot_count(); ++k)
            n += dynamic_grass.tufts.get(uint32_t(k)) != nullptr;
        return n;
    }
    const GrassTuft* tuft_at(int x, int y) const {
        for (int32_t k = 1; k <= dynamic_grass.tufts.slot_count(); ++k) {
            const GrassTuft* t = dynamic_grass.tufts.get(uint32_t(k));
            if (t && t->x == x && t->y == y) return t;
        }
        return nullptr;
    }

    Scene scene;
    View3D view;
    Surface screen, depth;
    Zoo* zoo = nullptr;
    Texture* timber = nullptr;
    ShownPark park_view;
    test::Installed<ParkDrawingSide> park_view_scope{park_view};
};

TEST_F(GrassView, PlantsEveryVisibleBlockAsOneSwayingMergedMesh) {
    dynamic_grass.process(16);
    EXPECT_EQ(tuft_count(), 16); // blocks at 0, 3, 6 and 9 each way
    ASSERT_NE(dynamic_grass.sector, nullptr);
    const GrassTuft* t = tuft_at(0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, GrassTuft::merged);
    ASSERT_EQ(t->actor_count, 1);
    const Actor* a = t->actors[0];
    ASSERT_NE(a->mesh, nullptr);
    EXPECT_EQ(a->mesh->vertex_kind, VERTEX_BLEND);
    EXPECT_EQ(a->mesh->frame_count, 2);
    EXPECT_EQ(a->mesh->get_vertex_count(), 6 * 8); // six boxes, none refused on open grass
    const Matrix44& sway = a->mesh->get_frame(1).local;
    EXPECT_EQ(sway.m[3][0], dynamic_grass.wind.x);
    EXPECT_EQ(sway.m[3][1], dynamic_grass.wind.y);
}

TEST_F(GrassView, CopiesShowTheSetsTextureAndTheModelKeepsItsOwn) {
    dynamic_grass.process(16);
    const GrassTuft* t = tuft_at(3, 3);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->actor_count, 1);
    const plane* merged = t->actors[0]->mesh;
    ASSERT_GE(merged->material_count(), 1);
    ASSERT_NE(merged->materials[0].textures[0], nullptr);
    EXPECT_STREQ(merged->materials[0].textures[0]->name, "Blades");
    EXPECT_STREQ(model_res.records[0].engine_model->lod_mesh(0)->materials[0].textures[0]->name, "Timber");
}

TEST_F(GrassView, WaterRoadsAndBareTerrainTakeNoCopies) {
    for (int x = 3; x <= 5; ++x)
        for (int y = 3; y <= 5; ++y) zoo->cell(x, y)->set_water_kind(1);
    for (int x = 6; x <= 9; ++x)
        for (int y = 6; y <= 9; ++y) zoo->corner(x, y)->flags = 2;
    dynamic_grass.process(16);
    const GrassTuft* wet = tuft_at(3, 3);
    ASSERT_NE(wet, nullptr);
    EXPECT_EQ(wet->actor_count, 0);    // every try refused: no mesh
    EXPECT_EQ(tuft_at(6, 6), nullptr); // terrain 2 has no grass set
    EXPECT_NE(tuft_at(0, 0), nullptr);
}

TEST_F(GrassView, StandingStillSkipsTheRescanButStillSways) {
    dynamic_grass.process(16);
    dynamic_grass.process(16); // a new zoo asks for a rescan of its own after the start's
    int before = tuft_count();
    dynamic_grass.invalidate_area(0, 0, 0, 0);
    EXPECT_EQ(tuft_count(), before - 1);
    dynamic_grass.process(16); // the view has not changed: no rescan
    EXPECT_EQ(tuft_at(0, 0), nullptr);
    const Actor* a = tuft_at(3, 0)->actors[0];
    EXPECT_EQ(a->mesh->get_frame(1).local.m[3][0], dynamic_grass.wind.x);
    view.invalidate();
    dynamic_grass.process(16);
    EXPECT_NE(tuft_at(0, 0), nullptr); // back at the next rescan
    EXPECT_EQ(tuft_count(), before);
}

TEST_F(GrassView, ACameraAboveTheGrassDistanceClearsAll) {
    dynamic_grass.process(16);
    ASSERT_GT(tuft_count(), 0);
    look_from({-200.0f, 192.0f, 768.0f + 448.0f + 1.0f});
    dynamic_grass.process(16);
    EXPECT_EQ(tuft_count(), 0);
}

TEST_F(GrassView, FarBlocksFadeNearOnesStayOpaque) {
    dynamic_grass.distance = 500.0f; // near 375, far 500
    dynamic_grass.process(16);
    const GrassTuft* near = tuft_at(0, 6); // about 250 from the eye
    const GrassTuft* far = tuft_at(9, 6);  // about 536 away
    ASSERT_NE(near, nullptr);
    EXPECT_FALSE(near->actors[0]->translucent());
    EXPECT_EQ(near->actors[0]->mesh->colour.a, 255);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->actors[0]->translucent());
    EXPECT_EQ(far->actors[0]->mesh->colour.a, 0);
    const GrassTuft* middle = tuft_at(6, 6); // about 440 away: part faded
    ASSERT_NE(middle, nullptr);
    EXPECT_GT(middle->actors[0]->mesh->colour.a, 0);
    EXPECT_LT(middle->actors[0]->mesh->colour.a, 255);
}

} // namespace
