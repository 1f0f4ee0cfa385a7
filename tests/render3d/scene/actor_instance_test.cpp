// Sectors draw their actors through the model handles' instance queues: actors of one model share
// batches, translucent ones are drawn one by one, and the scene resets the view's draw counter per pass.
#include "render3d/scene/actor.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/mesh/model_fixture.h"
#include "tests/render3d/recording_device.h"

#include <gtest/gtest.h>

namespace {

class ActorInstanceTest : public test::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        write("MODEL\\CRATE.SMO", test::square_file(500));
        handle.load("MODEL\\", "CRATE", 1, 0, nullptr);
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 10000.0f, 10000.0f);
        view.set_scene(&scene);
        view.set_camera(Camera()); // at the origin looking along +x
        sector = scene.add_sector();
        sector->init({{0, -100, -100}, {200, 100, 100}}, 0);
        sector->set_enabled(1);
    }
    void TearDown() override {
        actor_list.destroy_all();
        scene.deinit();
        view.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        handle.deinit();
        ModelFixture::TearDown();
    }
    Actor* crate(float x, float y) {
        ActorCreateInfo info;
        info.model = &handle;
        info.sector = sector;
        info.kind = 9;
        info.share_geometry = 1;
        Actor* a = actor_list.create_actor(info);
        a->set_position(x, y, 0);
        return a;
    }
    // Draws the sector's first pass on a recording device.
    test::RecordingDevice record_pass(uint32_t pass) {
        test::RecordingDevice recording;
        d3d::IDirect3DDevice9* real = device_object.device;
        device_object.device = &recording;
        for (Actor* a = sector->oldest_actor; a; a = a->newer) a->is_visible(view, 1);
        sector->render(view, pass);
        device_object.device = real;
        return recording;
    }

    ModelHandle handle;
    Surface screen_surface, depth_surface;
    Scene scene;
    View3D view;
    Sector* sector = nullptr;
};

TEST_F(ActorInstanceTest, ActorsOfOneModelAreDrawnInBatchesOfSixteen) {
    // A first frame brings the batch mesh's buffers from the device.
    crate(50, 0);
    record_pass(1);
    for (int i = 1; i < 17; ++i) crate(50 + float(i), float(i % 3));
    const test::RecordingDevice r = record_pass(1);
    EXPECT_EQ(r.indexed_draws, 17u);
    EXPECT_EQ(r.materials_set, 2u); // once per batch, not once per actor
    EXPECT_EQ(handle.batch_list, nullptr);
    for (int level = 0; level < ModelHandle::levels; ++level) EXPECT_EQ(handle.batch_pending[level], 0);
    for (Actor* a = sector->oldest_actor; a; a = a->newer) EXPECT_EQ(a->last_mesh, a->mesh);
}

TEST_F(ActorInstanceTest, TranslucentActorsAreDrawnOneByOne) {
    for (int i = 0; i < 3; ++i) crate(50 + float(i), 0)->set_translucent(2);
    record_pass(1);
    const test::RecordingDevice r = record_pass(2);
    EXPECT_EQ(handle.batches_ready, 0u); // never offered to a batch
    EXPECT_EQ(r.indexed_draws, 3u);
    EXPECT_EQ(r.materials_set, 3u);
}

TEST_F(ActorInstanceTest, TheSceneResetsTheDrawCounterBeforeEachPass) {
    crate(50, 0);
    crate(60, 0)->set_translucent(1);
    view.draw_count = 99;
    scene.render(view);
    EXPECT_EQ(view.draw_count, 1); // the translucent pass offered one actor
}

} // namespace
