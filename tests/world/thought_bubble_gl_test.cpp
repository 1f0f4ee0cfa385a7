// A thought bubble drawn on Mesa's GL: at full size its icon covers the pixels of its square, facing the
// camera, 30 units ahead of where the park view put its actor.
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "engine/app_globals.h"
#include "render3d/camera.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/world/fake_units.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t width = 800, height = 600;
// The same colour that SetUp passes to set_clear as separate red, green, blue and alpha bytes, so
// a pixel of this value was left uncovered.
constexpr uint32_t clear = 0xFF102040;
// The texture's texels are written as the bytes 40 C0 20 FF, blue first, which read back as this
// ARGB value.
constexpr uint32_t leaf_green = 0xFF20C040;

struct BubbleRoom : Scene {
    void render(View3D& view) override {
        // The room only borrows its meshes. It draws each one twice, with 1 and then 2 as the
        // second argument, and the test must fill the list before the view renders.
        for (plane* p : meshes) {
            p->draw(&view, 1);
            p->draw(&view, 2);
        }
    }
    std::vector<plane*> meshes;
};

class BubbleGl : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        // The video record and the texture are written before the device and the texture manager
        // start, so both files are in place when they are wanted.
        dir.write("VIDEO.DAT", test::video_record(width, height, 60));
        dir.write("TEXTURE/BUBBLES/TbLeaf1.TGA",
                  test::tga_file(2, 16, 16, 32, 0x28, test::repeated_texel({0x40, 0xC0, 0x20, 0xFF}, 16 * 16)));
        d3d::set_backend(d3d::Backend::gl);
        // A skip here leaves the rest of SetUp undone, but GoogleTest still calls TearDown, which
        // therefore has to cope with a view, tables and textures that were not set up.
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        texture_manager.init();
        view.init();
        // The viewport's far corner is the last pixel, 799 by 599, not the size.
        view.set_viewport(nullptr, nullptr, 0, 0, int32_t(width) - 1, int32_t(height) - 1);
        view.set_scene(&room);
        view.set_clear(1, 1, Colour{0x10, 0x20, 0x40, 0xFF});
        view.set_camera(Camera{}); // at the origin, looking along +x

        advice_res.table.reset(1);
        // Advice 1 leads to the category with index 1, and its first icon is number 1 although it
        // sits at array position 0. The texture name has no folder or extension.
        advice_res.table.get(1)->bubble = 1;
        thought_bubble_res.categories = std::make_unique<BubbleCategory[]>(1);
        thought_bubble_res.category_count = 1;
        BubbleCategory& c = thought_bubble_res.categories[0];
        c.index = 1;
        c.icons = std::make_unique<BubbleIcon[]>(1);
        c.icon_count = 1;
        std::strcpy(c.icons[0].texture, "TbLeaf1");
        tbubble_constants.size = 20.0f;
        // With these times a bubble lasts 500 + 2000 + 500 = 3000 ms and is at full size from 500
        // to 2500 ms after its start.
        tbubble_constants.fade_in = 500;
        tbubble_constants.stay = 2000;
        tbubble_constants.fade_out = 500;
        units.add(1, UnitKind::visitor);
    }
    void TearDown() override {
        // The actors go first, while the view, the texture manager and the device still exist.
        if (bubble.actor) actor_list.destroy_actor(bubble.actor);
        actor_list.destroy_all();
        thought_bubble_res.deinit();
        advice_res.deinit();
        view.deinit();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    // Finds the screen rectangle around the projected points. The results go out through
    // references because ASSERT_TRUE can only be used in a function that returns void.
    void projected(const std::vector<Vec3>& points, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
        // The box starts inside out, with its minimum above its maximum, so the first point sets
        // all four edges.
        x0 = y0 = 1 << 20;
        x1 = y1 = -(1 << 20);
        for (const Vec3& p : points) {
            int32_t x = 0, y = 0;
            ASSERT_TRUE(view.project(p, x, y, nullptr));
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }

    BubbleRoom room;
    View3D view;
    test::Image image;
    ThoughtBubble bubble;
    test::FakeUnits units;
    test::InstalledUnits installed{units};
};

TEST_F(BubbleGl, AtFullSizeTheIconCoversItsSquareFacingTheCamera) {
    bubble.advice = 1;
    bubble.icon = 1;
    bubble.unit = 1;
    app_game_time_ms = 5000;
    // 1000 ms have passed by the clock value above, which lies between the end of the fade in and
    // the start of the fade out.
    bubble.start_time = 4000; // held at full size
    ActorCreateInfo info;
    // Naming the bubble as owner links the new actor to it, and TearDown relies on `bubble.actor`
    // to destroy it.
    info.owner_record = &bubble;
    info.model = thought_bubble_res.icon(1, 1)->billboard_model();
    info.kind = 12;
    Actor* actor = actor_list.create_actor(info);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->mesh, nullptr);
    actor->set_position(100, -30, 0); // where the park view puts it
    // This must come before the view renders, since it moves the actor from y = -30 to y = 0 and
    // prepares the mesh drawn below.
    bubble.render(view);
    Vec3 at = actor->get_position();
    EXPECT_FLOAT_EQ(at.y, 0.0f); // 30 units along its heading
    room.meshes = {actor->mesh};
    view.render();
    ASSERT_TRUE(test::read_back(device_object.device, image));

    int32_t x0, y0, x1, y1;
    // The size of 20 gives a square reaching 10 units each way from (100, 0, 0). It faces a camera
    // looking along x, so two opposite corners at x = 100 are enough.
    projected({{100, -10, -10}, {100, 10, 10}}, x0, y0, x1, y1);
    int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The probes stay 2 pixels inside the edges, and the next ones 2 pixels outside, so rounding
    // in the projection or the rasteriser can't decide the result.
    for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{x0 + 2, y0 + 2}, {x1 - 2, y1 - 2}, {cx, cy}})
        EXPECT_TRUE(test::pixel_near(image, uint32_t(x), uint32_t(y), leaf_green, 8)) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<int32_t, int32_t>>{{x0 - 2, cy}, {x1 + 2, cy}, {cx, y0 - 2}, {cx, y1 + 2}})
        EXPECT_TRUE(test::pixel_near(image, uint32_t(x), uint32_t(y), clear, 8)) << x << "," << y;
}

} // namespace
