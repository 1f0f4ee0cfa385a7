// Render-order batches on the null device: how long batches and keys live, the sector keys of lighting
// states, the index ranges of collected runs; and on GL, that the ordered render of a scene of sectors
// draws the same image as drawing the sectors one by one.
#include "engine/app_globals.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace d3d;

namespace {

// Each test gets its own device, view, scene and order. Tests either feed `order` directly through
// fill and frame, or let sectors collect into it and compare the keys they receive.
class RenderOrderTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(320, 240, 60));
        // A skip here leaves SetUp before the view and the order are initialised, yet GoogleTest
        // still runs TearDown, so the deinit calls there must cope with objects that were never
        // set up.
        if (!device_object.init()) GTEST_SKIP() << "no device";
        attach_view();
        order.init();
    }
    // Kept apart from SetUp because the GL test runs it again: the surfaces are attached to
    // buffers of the current device and must be attached anew after a device change. The viewport
    // corners are inclusive, so 319 and 239 cover 320 by 240.
    void attach_view() {
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 319, 239);
        view.set_scene(&scene);
    }
    // Some tests have already called order.deinit, so it may run a second time here. The base
    // class comes last because the view, scene and surfaces belong to its device.
    void TearDown() override {
        order.deinit();
        view.deinit();
        scene.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    uint32_t draws() { return null_device_knobs().draws; }
    // Gives 0 both for a list that does not exist and for one without batches.
    size_t batches(int32_t list = 0) { return order.list(list) ? order.list(list)->batches.size() : 0; }

    // One non-indexed triangle into list 0 under a material.
    void fill(const Material& m, uint32_t& material_key) {
        // The order of steps matters: the list is selected first, set_key then picks the batch for
        // the edited current key, and add_vertices puts its run into that batch. `material_key`
        // goes in as the caller's cached key and comes back as the valid one.
        order.select_list(0);
        material_key = order.material_key(material_key, m);
        OrderKey& k = order.current_key();
        k.vertex_kind = VERTEX_UNLIT;
        k.material_key = material_key;
        k.primitive_type = 4;
        order.set_key();
        order.add_vertices(triangle, 0, 3, 1, nullptr, 0);
    }
    // A frame as the scene renderer runs it: collection between reset and end, then the render.
    void frame(bool filled, const Material& m, uint32_t& material_key) {
        // The counter moves on before the reset, so every call counts as a new frame for the age
        // of batches and material keys.
        ++app_frame_counter;
        order.reset();
        if (filled) fill(m, material_key);
        order.end();
        device_object.device->BeginScene();
        order.render(scene, view, 1);
        device_object.device->EndScene();
    }

    Scene scene;
    View3D view;
    RenderOrder order;
    float triangle[3 * 6] = {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0};
};

// The fill happens in frame 101. The empty frames 102 to 104 keep the batch and its material, and
// frame 105 drops both. The last fill, in frame 106, passes in the key of the dropped material, so
// a stale cached key is covered too.
TEST_F(RenderOrderTest, ABatchLivesThreeFramesAfterItsLastFillAndDrawsOnlyWhenFilled) {
    Material m;
    uint32_t key = 0;
    app_frame_counter = 100;
    uint32_t before = draws();
    frame(true, m, key);
    EXPECT_EQ(draws(), before + 1);
    ASSERT_NE(key, 0u);
    for (int f = 1; f <= 3; ++f) {
        frame(false, m, key);
        EXPECT_EQ(batches(), 1u) << "frame f + " << f;
        EXPECT_EQ(order.materials().used(), 1u) << "frame f + " << f;
    }
    EXPECT_EQ(draws(), before + 1); // kept, not drawn
    frame(false, m, key);
    EXPECT_EQ(batches(), 0u);
    EXPECT_EQ(order.materials().used(), 0u);
    EXPECT_EQ(draws(), before + 1);
    // Filled again: a fresh batch in the slot the material had.
    frame(true, m, key);
    EXPECT_EQ(batches(), 1u);
    EXPECT_EQ(draws(), before + 2);
}

TEST_F(RenderOrderTest, AMaterialKeepsItsKeyWhileUnchangedAndAChangedOneGetsAnother) {
    Material m;
    // Key 0 stands for "no cached key" and leads to a search among the known materials.
    uint32_t key = order.material_key(0, m);
    EXPECT_EQ(order.material_key(key, m), key);
    EXPECT_EQ(order.material_key(0, m), key); // found by search without the cached key
    Material other;
    other.blend_mode = 1;
    // The cached key belongs to `m`, whose contents differ, so it must not simply be returned. The
    // entry of `m` stays, which makes two in use.
    uint32_t other_key = order.material_key(key, other);
    EXPECT_NE(other_key, key);
    EXPECT_EQ(order.materials().used(), 2u);
}

TEST_F(RenderOrderTest, BlendedBatchesDrawInPassTwoOnly) {
    Material blended;
    blended.pass = 2;
    uint32_t key = 0;
    app_frame_counter = 7;
    order.reset();
    fill(blended, key);
    order.end();
    uint32_t before = draws();
    device_object.device->BeginScene();
    // One collection serves both passes: nothing is reset between the two render calls, and the
    // batch is skipped in the first and drawn in the second.
    order.render(scene, view, 1);
    EXPECT_EQ(draws(), before);
    order.render(scene, view, 2);
    EXPECT_EQ(draws(), before + 1);
    device_object.device->EndScene();
}

TEST_F(RenderOrderTest, NegativeListsSelectListZero) {
    // Selecting list 5 creates lists 0 to 5, hence the count of six at the end. Selecting another
    // list also drops the selected batch, so set_key is needed again before anything is added.
    order.select_list(5);
    order.set_key();
    ASSERT_NE(order.selected_batch(), nullptr);
    order.select_list(-3);
    EXPECT_EQ(order.selected_list(), 0);
    EXPECT_EQ(order.selected_batch(), nullptr);
    EXPECT_EQ(order.list_count(), 6);
}

TEST_F(RenderOrderTest, AnOpenIndexRangeIsFoundFromTheIndices) {
    const uint16_t indices[] = {1, 5, 9, 7, 2};
    order.select_list(0);
    order.set_key();
    // A minimum of 65535 with an end of 0 is an empty range, which asks for a search. The run
    // covers indices 5, 9 and 7, giving minimum 5 and 9 - 5 + 1 = 5 vertices; the 2 after them is
    // outside the run, or the minimum would be 2.
    order.add_indexed(triangle, 65535, 0, indices, 1, 4, 1, nullptr, 0);
    // The end is exclusive, so 2 to 12 gives 10 vertices. A search would have found minimum 1 and
    // 9 vertices instead.
    order.add_indexed(triangle, 2, 12, indices, 0, 5, 1, nullptr, 0); // a given range stays
    const IndexedRun* r = order.list(0)->batches[0].first_indexed_run;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->min_vertex, 5);
    EXPECT_EQ(r->vertex_count, 5);
    EXPECT_EQ(r->index_count, 3);
    EXPECT_EQ(r->index_data, indices + 1);
    ASSERT_NE(r->next, nullptr);
    EXPECT_EQ(r->next->min_vertex, 2);
    EXPECT_EQ(r->next->vertex_count, 10);
}

TEST_F(RenderOrderTest, BatchesStaySortedByKeyAndOneKeyIsOneBatch) {
    order.select_list(0);
    // Four keys are set but the second 1 finds the batch of the first, leaving 1, 2 and 3. set_key
    // alone makes a batch, even with no vertices added.
    for (uint32_t material : {3u, 1u, 2u, 1u}) {
        order.current_key().material_key = material;
        order.set_key();
    }
    const auto& b = order.list(0)->batches;
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 1; i < b.size(); ++i) EXPECT_LT(compare_order_keys(b[i - 1].key, b[i].key), 0);
}

// ---- Sector keys ----

void add_lights(Sector& s, int n, float first_range) {
    // Ranges rise by one per light, so lights within a sector differ while those at the same
    // position in another sector filled alike are equal.
    for (int i = 0; i < n; ++i) {
        Light* l = s.add_light();
        l->set_kind(Light::point);
        l->range = first_range + float(i);
    }
}

TEST_F(RenderOrderTest, SectorsWithEqualLightsAndFlagShareAKey) {
    Sector* a = scene.add_sector();
    Sector* b = scene.add_sector();
    Sector* unlit = scene.add_sector();
    for (Sector* s : {a, b, unlit}) {
        s->init({{0, 0, 0}, {1, 1, 1}}, 0);
        add_lights(*s, 2, 10.0f);
    }
    unlit->unlit = 1;
    for (Sector* s : {a, b, unlit}) s->collect_ordered(order, view);
    EXPECT_NE(a->order_key, 0u);
    EXPECT_EQ(a->order_key, b->order_key);
    EXPECT_NE(a->order_key, unlit->order_key);
    EXPECT_EQ(order.lights().used(), 2u); // the two lights of each sector are equal to the others'
    // A light that changes gets a new key, and so does its sector.
    b->get_light(1)->range = 99.0f;
    b->collect_ordered(order, view);
    EXPECT_NE(a->order_key, b->order_key);
}

TEST_F(RenderOrderTest, OnlyTheFirstThirtyTwoLightsOfASectorCount) {
    Sector* a = scene.add_sector();
    Sector* b = scene.add_sector();
    a->init({{0, 0, 0}, {1, 1, 1}}, 0);
    b->init({{0, 0, 0}, {1, 1, 1}}, 0);
    add_lights(*a, 40, 10.0f);
    add_lights(*b, 32, 10.0f);
    // The first 32 ranges are 10 to 41 in both sectors. After them `a` has 42 to 49 and `b` has
    // 500 to 507, which must not reach the key.
    add_lights(*b, 8, 500.0f); // lights 33 to 40 differ
    a->collect_ordered(order, view);
    b->collect_ordered(order, view);
    EXPECT_EQ(a->order_key, b->order_key);
    EXPECT_EQ(order.sectors().get(a->order_key)->value.light_count, 32u);
}

TEST_F(RenderOrderTest, RunBlocksAreSharedAndFreedWithTheLastOrder) {
    EXPECT_EQ(RenderOrder::pool_users(), 1);
    {
        RenderOrder second;
        second.init();
        EXPECT_EQ(RenderOrder::pool_users(), 2);
        second.select_list(0);
        second.set_key();
        // Fifty runs need more blocks than the pool may keep. The blocks stay pooled after
        // second.deinit because the fixture's order still uses the pool; only the last user's
        // deinit empties it.
        for (int i = 0; i < 50; ++i) second.add_vertices(triangle, 0, 3, 1, nullptr, 0);
        second.deinit();
        EXPECT_EQ(RenderOrder::pooled_blocks(), RenderOrder::pool_limit); // 10 did not fit
    }
    order.deinit();
    EXPECT_EQ(RenderOrder::pool_users(), 0);
    EXPECT_EQ(RenderOrder::pooled_blocks(), 0u);
}

// ---- On GL: the ordered render draws what the sectors draw one by one ----

struct StandardVertex {
    // The layout must match VERTEX_STANDARD, 36 bytes a vertex, because `quad` casts the plane's
    // raw vertex memory to this type.
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

// Quads in the plane x = 40 facing the camera (which looks along +x), one per sector.
plane* quad(float y0, float z0, float size, Colour diffuse, uint8_t buffer_mode) {
    auto* p = new plane(VERTEX_STANDARD, buffer_mode);
    p->create(4, 2, 1, 1);
    auto* v = static_cast<StandardVertex*>(p->get_vertices());
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        v[i] = {40.0f, y0 + corners[i][0] * size, z0 + corners[i][1] * size, -1, 0, 0, 0xFFFFFFFF, 0, 0};
    p->set_triangle(0, 0, 0, 1, 2);
    p->set_triangle(1, 0, 0, 2, 3);
    Material& m = p->materials[0];
    m.diffuse = diffuse;
    m.ambient = diffuse;
    m.texture_mode = 0;
    m.raster_flags = 2;
    // Vertices and materials were written directly, so the plane has to be told which of its parts
    // changed.
    p->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    return p;
}

// Draws its visible sectors one by one, or through the view's render order.
struct SectorScene : Scene {
    void render(View3D& view) override {
        lights_on();
        lights_switched_off = 0;
        // This branch collects nothing itself, so the view's order must have been filled before
        // the call.
        if (ordered) {
            view.order->render(*this, view, 1);
            return;
        }
        collect_visible(&view);
        for (int32_t i = visible_count(); i-- > 0;) {
            Sector* s = visible_sector(i);
            // The scene lights are switched only where the flag differs from the previous
            // sector's; `lights_switched_off` carries that state from one sector to the next.
            if (s->unlit != lights_switched_off) {
                if (s->unlit) lights_off();
                else lights_on();
                lights_switched_off = s->unlit;
            }
            for (Light* l : s->lights) l->enable();
            s->mesh->draw(&view, 1);
            // A sector's own lights go off right after its draw, or they would also light the
            // sectors drawn next.
            for (Light* l : s->lights) l->disable();
        }
    }
    bool ordered = false;
};

TEST_F(RenderOrderTest, OnGlTheOrderedRenderDrawsTheSameImage) {
    // Everything made on the first device is released before the backend changes. The fixture's
    // `order` is not initialised again, since the view brings its own through enable_render_order.
    order.deinit();
    view.deinit();
    screen_surface.deinit();
    depth_surface.deinit();
    device_object.deinit();
    d3d::set_backend(Backend::gl);
    if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
    attach_view();
    SectorScene sectors;
    view.set_scene(&sectors);
    view.set_clear(1, 1, {0, 0, 0, 255});
    view.enable_render_order(true);
    Camera c;
    c.centre = {0, 0, 0};
    view.set_camera(c);

    Light* sky = sectors.add_light();
    sky->set_kind(Light::ambient);
    sky->colour = {0, 0, 160, 255};
    sky->mark_changed();
    // The rows hold three lighting states: red for the first two, green with the unlit flag, and
    // no light of its own. The first two also get different second arguments in Sector::init,
    // which does not keep them from sharing a state.
    const struct {
        float y, z;
        Colour light; // an own ambient light, or none (alpha 0)
        uint8_t unlit;
        Colour diffuse;
        uint8_t buffer_mode;
    } rows[] = {
        {-12, -12, {200, 0, 0, 255}, 0, {255, 255, 255, 255}, 0},
        {0, -12, {200, 0, 0, 255}, 0, {255, 255, 255, 255}, 1}, // same state and material, dynamic
        {-12, 0, {0, 200, 0, 255}, 1, {255, 255, 255, 255}, 0},
        {0, 0, {0, 0, 0, 0}, 0, {255, 128, 255, 255}, 0},
    };
    int16_t key = 0;
    for (const auto& r : rows) {
        Sector* s = sectors.add_sector();
        s->init({{39, r.y, r.z}, {41, r.y + 10, r.z + 10}}, key++ % 2);
        s->unlit = r.unlit;
        s->set_mesh(quad(r.y, r.z, 10, r.diffuse, r.buffer_mode));
        if (r.light.a) {
            Light* l = s->add_light();
            l->set_kind(Light::ambient);
            l->colour = r.light;
            l->mark_changed();
        }
    }

    test::Image images[2];
    // Pass 0 draws the sectors one by one and pass 1 goes through the order, with the same scene
    // and camera.
    for (int pass = 0; pass < 2; ++pass) {
        sectors.ordered = pass == 1;
        ++app_frame_counter;
        if (sectors.ordered) view.render_ordered();
        view.render();
        // Rendering may leave the scene lights on, so they are switched off before the next pass.
        sectors.lights_off();
        ASSERT_TRUE(test::read_back(device_object.device, images[pass]));
    }
    // Something of every sector shows: its own colour differs from the background.
    int32_t x, y;
    // The point is the middle of the first quad, which spans -12 to -2 in y and z.
    ASSERT_TRUE(view.project({40, -7, -7}, x, y, nullptr));
    // The mask removes alpha, which the clear colour sets to 255, so an untouched black pixel
    // compares as 0.
    EXPECT_NE(images[0].at(uint32_t(x), uint32_t(y)) & 0xFFFFFF, 0u);
    EXPECT_TRUE(test::images_near(images[0], images[1], 1));
    ASSERT_NE(view.order->list(0), nullptr);
    EXPECT_EQ(view.order->sectors().used(), 3u); // two sectors share their lighting state
    view.enable_render_order(false);
    // `sectors` is local and is gone before TearDown uses the view, so the view goes back to the
    // fixture's scene first.
    view.set_scene(&scene);
    sectors.deinit();
}

} // namespace
