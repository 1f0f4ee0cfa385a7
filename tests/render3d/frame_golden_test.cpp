// A whole frame drawn on Mesa's GL through View3D::render and Scene::render: a cube sky, a ground sector
// marked for shadows, a red box actor of a static model drawn through the model's instance batch under a
// shadow-casting directional light, and a mirror quad that reflects the box. Probes check the frame's
// structure; the frame, reduced to 160 × 120, is also compared with the committed reference image
// tests/render3d/data/frame_golden.ppm, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and
// reviewed as an image.
#include "engine/config_options.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/render3d/light_aim.h"
#include "tests/support/render3d/plain_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

using namespace d3d;
using test::box;
using test::quad;

namespace {

constexpr uint32_t width = 640, height = 480;
constexpr uint32_t sky_colour = 0xFF4080C0;
constexpr uint32_t ground_colour = 0xFF909090;
constexpr uint32_t box_colour = 0xFFC02020;

int channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }

class FrameGolden : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        if (device_object.stencil_bits < 4) GTEST_SKIP() << "no stencil";
        config_shadow_detail = 2;
    }
    void TearDown() override {
        actor_list.destroy_all();
        scene.deinit();
        model.deinit();
        DeviceObjectFixture::TearDown();
    }

    // Seen from the origin along +x with z up: ground at z = -2, the box on it at x 5..7, y 2..4, a mirror
    // at x = 20 facing the camera, the sun shining down and toward -y.
    void build() {
        scene.set_sky(box({-500, -500, -500}, {500, 500, 500}, sky_colour, 1, true));
        scene.enable_stencil_marks(true);
        Light* ambient = scene.add_light();
        ambient->set_kind(Light::ambient);
        ambient->colour = {255, 255, 255, 255};
        ambient->enabled = 1;
        Light* sun = scene.add_light();
        sun->set_kind(Light::directional);
        sun->colour = {0, 0, 0, 255};
        sun->enabled = 1;
        sun->casts_shadow = 1;
        test::aim_light(*sun, {0, -1, -1});

        Sector* ground = scene.add_sector();
        ground->init({{1, -30, -3}, {60, 30, 1}}, 0);
        ground->set_enabled(1);
        plane* floor = quad({{1, -30, -2}, {60, -30, -2}, {60, 30, -2}, {1, 30, -2}}, {0, 0, 1}, ground_colour, 0);
        floor->set_stencil_mark(1);
        ground->set_mesh(floor);

        Sector* wall = scene.add_sector();
        wall->init({{19, -9, -3}, {21, 4, 7}}, 0);
        wall->set_enabled(1);
        plane* mirror = quad({{20, -8, -2}, {20, 3.2f, -2}, {20, 3.2f, 6}, {20, -8, 6}}, {-1, 0, 0}, 0xFF808080, 14);
        mirror->materials[0].reflection = 1.0f;
        wall->set_mesh(mirror);

        // A static model of a 2-unit box standing on its base; its attached copy casts the stencil shadow.
        plane* shape = box({-1, -1, 0}, {1, 1, 2}, box_colour, 1);
        plane* caster = box({-1, -1, 0}, {1, 1, 2}, 0xFF000000, 0);
        caster->use_frames(shape->frames, shape->frame_count);
        shape->set_attached_mesh(caster);
        const float sphere[4] = {0, 0, 1, 1.8f};
        model.create_from_mesh(shape, sphere);
        ActorCreateInfo info;
        info.model = &model;
        info.sector = ground;
        info.kind = 9;
        Actor* a = actor_list.create_actor(info);
        a->set_position(6, 3, -2);
    }

    void render(test::Image& image) {
        View3D view;
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, int32_t(width) - 1, int32_t(height) - 1);
        view.set_clip_planes(1.0f, 5000.0f, 5000.0f);
        view.set_scene(&scene);
        view.set_clear(1, 1, {0, 0, 0, 255});
        view.mirrors = 1;
        CameraEye eye{Camera::perspective, {-6, 0, 4}, {12, 0, -2}, 0.0f, 1.0f, 1.0f};
        view.set_camera(Camera::to_orbit(eye));
        IDirect3DDevice9* d = device_object.device;
        d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
        d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        view.render();
        ASSERT_TRUE(test::read_back(d, image));
        view.deinit();
    }

    Scene scene;
    ModelHandle model;
};

// The frame's viewport shrunk by averaging 4 × 4 blocks: small enough to keep, smooth enough to compare.
TEST_F(FrameGolden, SkyGroundBoxAndItsReflection) {
    build();
    test::Image image;
    render(image);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(out);

    // The sky in the top corners, the ground in the bottom ones.
    for (uint32_t x : {2u, width - 3}) {
        EXPECT_TRUE(test::pixel_near(image, x, 2, sky_colour, 6)) << x;
        EXPECT_TRUE(test::pixel_near(image, x, height - 8, ground_colour, 6)) << x;
    }
    // The box, drawn through its model's instance batch.
    EXPECT_TRUE(test::pixel_near(image, 180, 290, box_colour, 6));
    // The mirror: the box seen in it, small, and around it the reflected ground, darker than the mirror's
    // own grey would be and than the ground seen directly.
    EXPECT_TRUE(test::pixel_near(image, 275, 125, box_colour, 12));
    const uint32_t glass = image.at(400, 60);
    EXPECT_LT(channel(glass, 0), 0x70);
    EXPECT_TRUE(test::pixel_near(image, 400, 60, image.at(330, 40), 6)); // one surface across the mirror
    // In front of the mirror, below its foot: the ground again.
    EXPECT_TRUE(test::pixel_near(image, 400, 200, ground_colour, 6));
    // The box's shadow falls on the ground beside it, away from the sun, at half the ground's brightness;
    // the ground further along, before and behind it stays lit.
    const uint32_t shaded = 0xFF484848;
    for (auto [x, y] : {std::pair{250u, 310u}, {280u, 325u}, {310u, 340u}})
        EXPECT_TRUE(test::pixel_near(image, x, y, shaded, 6)) << x << "," << y;
    for (auto [x, y] : {std::pair{400u, 325u}, {330u, 325u}, {280u, 290u}, {280u, 360u}})
        EXPECT_TRUE(test::pixel_near(image, x, y, ground_colour, 6)) << x << "," << y;

    // The view covers the top left of the back buffer.
    const test::Image small = test::reduced(test::cropped(image, 0, 0, width, height), 4);
    EXPECT_TRUE(test::matches_golden(small, "tests/render3d/data/frame_golden.ppm"));
}

} // namespace
