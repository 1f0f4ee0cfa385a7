// A planar mirror drawn on Mesa's GL: a wall quad reflects a bar that stands behind the camera. The
// reflection shows only where the mirror covers the screen, and nothing that lies behind the mirror (a blue
// wall further back) gets into it.
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace d3d;

namespace {

constexpr uint32_t width = 800, height = 600;

struct StandardVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};

// A quad across y (y0..y1) and z (z0..z1) at x, as two unindexed triangles of one material.
std::unique_ptr<plane> quad(float x, float y0, float y1, float z0, float z1, uint32_t colour, uint32_t blend) {
    auto p = std::make_unique<plane>(VERTEX_STANDARD, 1);
    p->create(6, 2, 1, 1);
    auto* v = static_cast<StandardVertex*>(p->get_vertices());
    const Vec3 corners[6] = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z0}, {x, y1, z1}, {x, y0, z1}};
    for (int i = 0; i < 6; ++i) v[i] = {corners[i], {-1, 0, 0}, colour, 0, 0};
    p->set_triangle(0, 0, 0, 1, 2);
    p->set_triangle(1, 0, 3, 4, 5);
    Material& m = p->materials[0];
    m.blend_mode = blend;
    m.texture_mode = 0;
    m.raster_flags = 2; // no culling
    m.diffuse = m.ambient = {128, 128, 128, 255};
    p->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    return p;
}

// Draws its meshes with the view's user clip planes, as the scene renderer does; the mirror itself only in
// the direct view.
struct MirrorRoom : Scene {
    void render(View3D& view) override {
        bool reflected = view.clip_plane_count() > 0;
        view.apply_user_clip_planes();
        for (plane* p : meshes) p->draw(&view, 1);
        if (!reflected) mirror->draw(&view, 1);
        view.remove_user_clip_planes();
    }
    void render_mirrors(View3D& view) override { mirror->render_mirror(view); }

    std::vector<plane*> meshes;
    plane* mirror = nullptr;
};

class MirrorScene : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        if (device_object.stencil_bits < 1) GTEST_SKIP() << "no stencil";
    }
};

TEST_F(MirrorScene, TheReflectionLiesInsideTheMirrorAndInFrontOfIt) {
    // Seen from the origin looking along +x: the mirror at x = 5, a blue wall behind it at x = 7, and a green
    // bar at x = -2 behind the camera, wider than the mirror.
    auto mirror = quad(5, -1, 1, -1, 1, 0xFF808080, 14);
    mirror->materials[0].reflection = 1.0f;
    auto wall = quad(7, -20, 20, -20, 20, 0xFF0000FF, 5);
    auto bar = quad(-2, -6, 6, -0.3f, 0.3f, 0xFF00FF00, 5);
    MirrorRoom room;
    room.meshes = {wall.get(), bar.get()};
    room.mirror = mirror.get();

    View3D view;
    view.init();
    view.set_viewport(nullptr, nullptr, 0, 0, int32_t(width) - 1, int32_t(height) - 1);
    view.set_scene(&room);
    view.mirrors = 1;
    Camera camera;
    view.set_camera(camera); // at the origin, looking along +x
    IDirect3DDevice9* d = device_object.device;
    d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    view.render();
    test::Image image;
    ASSERT_TRUE(test::read_back(d, image));

    auto channels = [&](uint32_t x, uint32_t y) {
        uint32_t c = image.at(x, y);
        return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    };
    // The bar's image in the middle of the mirror.
    EXPECT_TRUE(test::pixel_near(image, 400, 300, 0xFF00FF00, 8));
    // Beside the mirror, at the bar's height, the wall: the reflection stays inside the mark.
    EXPECT_TRUE(test::pixel_near(image, 620, 300, 0xFF0000FF, 8));
    EXPECT_TRUE(test::pixel_near(image, 180, 300, 0xFF0000FF, 8));
    // In the mirror away from the bar: the mirror's own grey, not the wall behind it (which the mirror's
    // plane cuts from the reflection).
    for (uint32_t y : {200u, 400u}) {
        auto c = channels(400, y);
        EXPECT_NEAR(c[0], c[2], 8) << y;
        EXPECT_NEAR(c[1], c[2], 8) << y;
        EXPECT_GT(c[0], 40) << y;
    }
    view.deinit();
}

} // namespace
