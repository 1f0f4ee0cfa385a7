// Particle quads and billboards drawn on Mesa's GL: each covers the pixels its corners project to, in its
// colour and blend.
#include "render3d/camera.h"
#include "render3d/particles/billboard.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace d3d;

namespace {

constexpr uint32_t width = 800, height = 600;
constexpr uint32_t clear = 0xFF102040;

// Draws the blended pass of its meshes, as the scene does for particles and billboards.
struct EffectRoom : Scene {
    void render(View3D& view) override {
        for (plane* p : meshes) p->draw(&view, 2);
    }
    std::vector<plane*> meshes;
};

class EffectsGl : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, int32_t(width) - 1, int32_t(height) - 1);
        view.set_scene(&room);
        view.set_clear(1, 1, Colour{0x10, 0x20, 0x40, 0xFF});
        view.set_camera(Camera{}); // at the origin, looking along +x
    }
    void TearDown() override {
        view.deinit();
        actor_list.destroy_all();
        DeviceObjectFixture::TearDown();
    }
    void render() {
        view.render();
        ASSERT_TRUE(test::read_back(device_object.device, image));
    }
    // The screen rectangle the world points project to.
    void projected(const std::vector<Vec3>& points, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
        x0 = y0 = 1 << 20;
        x1 = y1 = -(1 << 20);
        for (const Vec3& p : points) {
            int32_t x = 0, y = 0;
            ASSERT_TRUE(view.project(p, x, y, nullptr));
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    // Inside the rectangle (two pixels in) the colour; outside (two pixels out) the clear colour.
    void expect_covered(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
        int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{x0 + 2, y0 + 2}, {x1 - 2, y1 - 2}, {cx, cy}})
            EXPECT_TRUE(test::pixel_near(image, uint32_t(x), uint32_t(y), colour, 6)) << x << "," << y;
        for (auto [x, y] :
             std::vector<std::pair<int32_t, int32_t>>{{x0 - 2, cy}, {x1 + 2, cy}, {cx, y0 - 2}, {cx, y1 + 2}})
            EXPECT_TRUE(test::pixel_near(image, uint32_t(x), uint32_t(y), clear, 6)) << x << "," << y;
    }

    EffectRoom room;
    View3D view;
    test::Image image;
};

TEST_F(EffectsGl, AParticleQuadCoversItsPixelsHalfBlendedInItsColour) {
    ParticleEmitter templ;
    templ.init();
    ASSERT_TRUE(templ.compile("ParticleSystem \"Fx\" 1.00 { SourceBlending = 5 DestBlending = 6 EventSequence \"[s]\" {"
                              " Lifetime = 100 EmitRate = 1 NumParticles = 1 FollowCamera = 1 Offset = XYZ(10, 0, 0)"
                              " ColorOp = COLOR_VERTEX AlphaOp = ALPHA_VERTEX"
                              " Initial Size = 4 Initial Color = RGBA(255, 255, 0, 128) } }"))
        << particle_compile_message;
    ParticleEmitter e;
    e.init();
    e.share_from(templ);
    e.src_blend = templ.src_blend;
    e.dest_blend = templ.dest_blend;
    e.actor = actor_list.create_actor(ActorCreateInfo{});
    e.active = 1;
    e.start();
    e.update(1.0f, nullptr);
    e.update(0.0f, &view);
    ASSERT_EQ(e.mesh->get_vertex_count(), 4);
    room.meshes = {e.mesh};
    render();
    int32_t x0, y0, x1, y1;
    projected({{10, -2, -2}, {10, 2, 2}}, x0, y0, x1, y1);
    EXPECT_GT(x1 - x0, 20);
    // Yellow at alpha 128 over the clear colour (the target's alpha blends the same way).
    expect_covered(x0, y0, x1, y1, 0xBF889020);
    e.release(false);
    templ.release(false);
}

TEST_F(EffectsGl, ABillboardFacesTheCameraInItsColour) {
    Billboard board;
    // Opaque vertex colour, blended pass, back faces culled: it shows only when it faces the eye.
    board.create({10, 1, 0}, 4.0f, 2.0f, "", 0, 0, 255, 0, 255, 0.0f, 0, 0, 0, 0x10000 | 6 << 4 | 5, 0x20011, 2, 0, 0);
    board.update(view);
    room.meshes = {board.mesh()};
    render();
    int32_t x0, y0, x1, y1;
    projected({{10, -1, -1}, {10, 3, 1}}, x0, y0, x1, y1);
    EXPECT_GT(x1 - x0, 2 * (y1 - y0) - 4); // twice as wide as high
    expect_covered(x0, y0, x1, y1, 0xFF00FF00);
}

} // namespace
