// Views on the null device: projections, the frustum and its culling answers, picking, occluders, LOD
// distances, fog and the render sequence; on GL a cube drawn by a view lands where the view projects it.
#include "render3d/scene/fog_block.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"

#include "engine/app_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace d3d;

namespace {

// Checks View3D on an 800 by 600 device by placing known points, boxes, spheres and quads before a
// known camera and comparing the answers with values worked out by hand. The fixture starts the
// device, attaches two surfaces to its buffers and binds the view to them and to a scene. Tests
// then change the camera, viewport or planes and query again; a query such as project() first
// rebuilds matrices that a change has made stale. Rendering is checked through the null device's
// counters and stored state, and the last test rebuilds the whole set on GL, where real pixels can
// be compared with project().
constexpr float pi = std::numbers::pi_v<float>;
// About 0.4142, the half height of the view at distance 1. At x = 100 the view therefore reaches
// 41.4 up, and 41.4 * 4 / 3 = 55.2 to the side.
const float tan_half_fov = std::tan(pi / 8); // 45 degrees vertically

void expect_vec(const Vec3& v, const Vec3& e, float tolerance) {
    EXPECT_NEAR(v.x, e.x, tolerance);
    EXPECT_NEAR(v.y, e.y, tolerance);
    EXPECT_NEAR(v.z, e.z, tolerance);
}

class View3DTest : public test::DeviceObjectFixture {
protected:
    // The mode file has to be written before init(), which reads the saved mode from it; the pixel
    // values in the tests depend on 800 by 600. A skip leaves SetUp before attach_view(), yet
    // TearDown still runs, so its deinit calls also meet a view that was never attached.
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        // A global shared with other tests, so it is set here and put back in TearDown. At 1000
        // the LOD range covers the whole depth; 500 halves it, as the LOD test shows.
        view_detail_distance = 1000;
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        if (!device_object.init()) GTEST_SKIP() << "no device";
        attach_view();
    }
    // Kept apart from SetUp because the GL test needs it a second time, after it has replaced the
    // device. The surfaces are attached first, since the view keeps pointers to them as its
    // target.
    void attach_view() {
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        // The corners are inclusive: 0 to 799 is 800 columns and 0 to 599 is 600 rows.
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_scene(&scene);
    }
    // Release runs from user to owner: the view and scene, then the surfaces that refer to the
    // device's buffers, and last the device itself in the base TearDown.
    void TearDown() override {
        view.deinit();
        scene.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        view_detail_distance = 1000;
        DeviceObjectFixture::TearDown();
    }

    // A camera whose eye stands at a point, looking along a heading and pitch.
    void look_from(const Vec3& eye, float yaw, float pitch) {
        // Fields not set here, such as the distance and the mode, keep the Camera's defaults, so
        // values from an earlier set_camera() do not carry over.
        Camera c;
        c.centre = eye;
        c.yaw = yaw;
        c.pitch = pitch;
        view.set_camera(c);
    }

    Scene scene;
    View3D view;
};

// ---- Projections ----

TEST_F(View3DTest, DefaultCameraSeesFortyFiveDegreesVertically) {
    EXPECT_NEAR(view.view_matrix().m[0][0], 0.0f, 1e-6f); // brings the matrices up
    EXPECT_NEAR(view.projection.m[1][1], 1.0f / tan_half_fov, 1e-4f);
    // The horizontal scale is the vertical one times height over width: 2.414 * 0.75 = 1.811.
    EXPECT_NEAR(view.projection.m[0][0], 1.0f / tan_half_fov * 600.0f / 800.0f, 1e-4f);
    // The eye at the origin looks along +x, world height up on the screen and world -y to the right.
    int32_t x, y;
    float depth;
    // A point at 0.99 of the half height lands 1 percent of 300 rows below the top edge, at about
    // row 3. The mirrored point below lands near 597, and the one at 0.99 of the half width near
    // column 400 + 396 = 796.
    EXPECT_TRUE(view.project({100, 0, 100 * tan_half_fov * 0.99f}, x, y, &depth));
    EXPECT_EQ(x, 400);
    EXPECT_LE(y, 3);
    EXPECT_TRUE(view.project({100, 0, -100 * tan_half_fov * 0.99f}, x, y, nullptr));
    EXPECT_GE(y, 596);
    EXPECT_FALSE(view.project({100, 0, 100 * tan_half_fov * 1.02f}, x, y, nullptr)); // above the top
    EXPECT_TRUE(view.project({100, -100 * tan_half_fov * 4 / 3 * 0.99f, 0}, x, y, nullptr));
    EXPECT_GE(x, 796);
}

TEST_F(View3DTest, OrthographicScaleTwoShowsTwiceTheWorld) {
    Camera c;
    c.mode = Camera::orthographic;
    c.ortho_scale = 1.0f;
    view.set_camera(c);
    int32_t x, y;
    // With scale 1 a world unit is one pixel. World -y is to the right, so y = -500 would land at
    // column 900, outside the viewport.
    EXPECT_FALSE(view.project({50, -500, 0}, x, y, nullptr)); // 500 units right: beyond the 400 of half the view
    c.ortho_scale = 2.0f;
    view.set_camera(c);
    EXPECT_TRUE(view.project({50, -500, 0}, x, y, nullptr));
    // Scale 2 halves the offset: 400 + 500 / 2 = 650. The depth of 50 has no influence on the
    // position in this mode.
    EXPECT_EQ(x, 650);
    EXPECT_EQ(y, 300);
    // The far plane in force follows the camera mode: the orthographic camera takes ortho_far, not
    // the perspective value of 8193.
    EXPECT_FLOAT_EQ(view.far_plane, 16385.0f);
}

// The arguments are the near plane, the perspective far plane and the orthographic far plane. Each
// is judged alone, so one call can change the near plane and leave both far planes as they were.
TEST_F(View3DTest, ClipPlaneValuesOfZeroOrLessAreIgnored) {
    view.set_clip_planes(2.0f, 0.0f, -5.0f);
    EXPECT_EQ(view.near_plane, 2.0f);
    EXPECT_EQ(view.perspective_far, 8193.0f);
    EXPECT_EQ(view.ortho_far, 16385.0f);
    view.set_clip_planes(-1.0f, 3000.0f, 0.0f);
    EXPECT_EQ(view.near_plane, 2.0f);
    EXPECT_EQ(view.perspective_far, 3000.0f);
    // far_plane is derived from the stored settings, so the matrices are brought up to date before
    // it is read.
    view.view_matrix();
    EXPECT_EQ(view.far_plane, 3000.0f);
}

TEST_F(View3DTest, CentreProjectsToTheMiddleAndBeyondFarIsRejected) {
    look_from({100, 200, 50}, 0.8f, 0.3f);
    // The z row of the camera's world matrix is the direction of view. Points built from it lie on
    // the axis whatever the yaw and pitch, so they must land on the middle pixel.
    Vec3 dir = matrix_row_z(view.camera_world_matrix());
    int32_t x, y;
    // Starts outside the valid range, so that a call which forgot to write the depth would fail
    // the check for a value above 0.
    float depth = -1;
    EXPECT_TRUE(view.project(vec3_add({100, 200, 50}, vec3_scale(dir, 500)), x, y, &depth));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
    EXPECT_FALSE(view.project(vec3_add({100, 200, 50}, vec3_scale(dir, 8300)), x, y, &depth));
    // 8300 lies past the far plane at 8193. The point is refused, but its depth is still written
    // and comes out above 1.
    EXPECT_GT(depth, 1.0f);
    // A point on the axis behind the eye would also divide out to the middle of the screen, so x
    // and y alone cannot show that it must be refused.
    EXPECT_FALSE(view.project(vec3_add({100, 200, 50}, vec3_scale(dir, -50)), x, y, nullptr)); // behind the eye
}

TEST_F(View3DTest, PickRayOfTheCentreRunsAlongTheViewAxis) {
    Camera c;
    c.centre = {10, 20, 30};
    c.yaw = 0.7f;
    c.pitch = 0.3f;
    c.distance = 50.0f;
    view.set_camera(c);
    const Matrix44& w = view.camera_world_matrix();
    Vec3 eye = matrix_get_translation(w), axis = matrix_row_z(w);
    // The eye stands back from the centre by the distance.
    EXPECT_NEAR(length(vec3_sub(eye, c.centre)), 50.0f, 1e-3f);
    Segment ray;
    view.pick_ray(400, 300, ray);
    // The ray starts on the near plane, 1 from the eye, and ends on the far plane, 8193 from it.
    // The far end gets a wider tolerance because float error grows with the distance.
    expect_vec(ray.p0, vec3_add(eye, vec3_scale(axis, 1.0f)), 1e-3f);
    expect_vec(ray.p1, vec3_add(eye, vec3_scale(axis, 8193.0f)), 0.05f);

    // Any pixel's ray projects back onto that pixel.
    view.pick_ray(123, 456, ray);
    int32_t x, y;
    // One hundredth of the way along is about 1 + 81.9 = 83 units deep, well between the two
    // planes. Rounding to whole pixels accounts for the tolerance of one.
    ASSERT_TRUE(view.project(segment_point_at(ray, 0.01f), x, y, nullptr));
    EXPECT_NEAR(x, 123, 1);
    EXPECT_NEAR(y, 456, 1);
}

TEST_F(View3DTest, AViewportWithoutAreaKeepsTheLastProjection) {
    view.view_matrix();
    Matrix44 before = view.projection;
    // Inclusive corners 10 to 9 give a width and height of 0. An aspect ratio taken from them
    // would be 0 / 0, and the NaN would spread into the projection and the frustum planes.
    view.set_viewport(nullptr, nullptr, 10, 10, 9, 9);
    view.view_matrix();
    EXPECT_EQ(std::memcmp(&before, &view.projection, sizeof before), 0);
    for (const Plane& p : view.planes) EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.d));
    EXPECT_EQ(view.target, &screen_surface); // a null surface keeps the current one
}

TEST_F(View3DTest, ScreenAndViewportPointsConvertByTheOrigin) {
    // Columns 100 to 499 and rows 50 to 349 make a viewport of 400 by 300. Both conversions shift
    // by the origin and report whether the point is inside: screen column 500 and viewport column
    // 400 are each one past the last.
    view.set_viewport(nullptr, nullptr, 100, 50, 499, 349);
    int32_t vx, vy, sx, sy;
    EXPECT_TRUE(view.from_screen(100, 50, vx, vy));
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_FALSE(view.from_screen(500, 60, vx, vy));
    EXPECT_TRUE(view.to_screen(399, 299, sx, sy));
    EXPECT_EQ(sx, 499);
    EXPECT_EQ(sy, 349);
    EXPECT_FALSE(view.to_screen(400, 0, sx, sy));
}

// ---- Culling ----

struct BoxCase {
    const char* name;
    Box box;
    // 0 means wholly outside, 1 crossing at least one plane, 2 wholly inside.
    int32_t result;
    // The same three answers with the near plane left out. A box between the eye and the near
    // plane changes from 0 to 2, while one behind the eye stays 0 because the side planes already
    // reject it.
    int32_t beyond_near;
};

class View3DBoxes : public View3DTest, public ::testing::WithParamInterface<BoxCase> {};

// Traced for the top plane: at x = 90 to 110 the view reaches 37.3 to 45.6 up. A box from 30 to 60
// therefore crosses it, and one from 50 to 60 lies wholly above. The far case spans 8000 to 8300
// around 8193.
TEST_P(View3DBoxes, ClassifyByFrustumPlanes) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(view.classify_box(c.box), c.result);
    EXPECT_EQ(view.classify_box_beyond_near(c.box), c.beyond_near);
}

// The eye at the origin looking along +x; at x = 100 the view reaches ±41.4 up and ±55.2 sideways.
INSTANTIATE_TEST_SUITE_P(
    Cases, View3DBoxes,
    ::testing::Values(BoxCase{"inside", {{90, -5, -5}, {110, 5, 5}}, 2, 2},
                      BoxCase{"straddling_the_top", {{90, -5, 30}, {110, 5, 60}}, 1, 1},
                      BoxCase{"above_the_top", {{90, -5, 50}, {110, 5, 60}}, 0, 0},
                      BoxCase{"straddling_the_far_plane", {{8000, -5, -5}, {8300, 5, 5}}, 1, 1},
                      BoxCase{"between_eye_and_near_plane", {{0.2f, -0.01f, -0.01f}, {0.5f, 0.01f, 0.01f}}, 0, 2},
                      BoxCase{"behind_the_eye", {{-20, -1, -1}, {-10, 1, 1}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(View3DTest, SpheresAndPointsUseTheRadiusAgainstEachPlane) {
    EXPECT_EQ(view.classify_sphere({{100, 0, 0}, 5}, 0), 2);
    // The centre at height 40 is 100 * sin 22.5° - 40 * cos 22.5° = 1.3 inside the top plane, less
    // than the radius of 5, so the sphere crosses it. At height 60 it is 17.2 outside, out of
    // reach for 5 but not for 5 + 20.
    EXPECT_EQ(view.classify_sphere({{100, 0, 40}, 5}, 0), 1);
    EXPECT_EQ(view.classify_sphere({{100, 0, 60}, 5}, 0), 0);
    EXPECT_EQ(view.classify_sphere({{100, 0, 60}, 5}, 20), 1); // the margin widens the sphere
    EXPECT_EQ(view.classify_point({-3, 0, 0}, 3.5f), 0);       // 4 behind the near plane
    EXPECT_EQ(view.classify_point({-3, 0, 0}, 4.5f), 1);
}

TEST_F(View3DTest, UserClipPlanesCountUpToSix) {
    const Box above{{90, -5, 10}, {110, 5, 20}};
    ASSERT_EQ(view.classify_box(above), 2);
    view.add_clip_plane({0, 0, -1, 0}); // keeps what lies below height 0
    EXPECT_EQ(view.classify_box(above), 0);
    EXPECT_EQ(view.classify_sphere({{100, 0, 15}, 1}, 0), 0);
    view.clear_clip_planes();
    // These six planes keep heights above -1000 and so leave the box inside. If the seventh were
    // accepted it would cut the box away, so the final answer of 2 shows that it was dropped.
    for (int i = 0; i < 6; ++i) view.add_clip_plane({0, 0, 1, 1000});
    view.add_clip_plane({0, 0, -1, 0}); // the seventh
    EXPECT_EQ(view.clip_plane_count(), 6);
    EXPECT_EQ(view.clip_plane(5).d, 1000.0f);
    EXPECT_EQ(view.classify_box(above), 2);
}

TEST_F(View3DTest, PolygonVisibility) {
    const Vec3 facing[4] = {{50, -5, -5}, {50, 5, -5}, {50, 5, 5}, {50, -5, 5}};
    EXPECT_TRUE(view.polygon_visible(4, facing));
    const Vec3 behind[4] = {{-50, -5, -5}, {-50, 5, -5}, {-50, 5, 5}, {-50, -5, 5}};
    EXPECT_FALSE(view.polygon_visible(4, behind));
    // A quad beside the view whose plane leaves the whole frustum on one side.
    const Vec3 floor_below[4] = {{-5, -5, -10000}, {5, -5, -10000}, {5, 5, -10000}, {-5, 5, -10000}};
    // At the far plane the frustum reaches down to about -0.414 * 8193 = -3394. The plane at
    // height -10000 has the whole frustum above it, so the quad cannot be seen.
    EXPECT_FALSE(view.polygon_visible(4, floor_below));
}

TEST_F(View3DTest, LodMarginsFollowTheDetailDistance) {
    view_detail_distance = 500;
    // The detail distance is a plain global and changing it does not mark the view stale. Without
    // this call the LOD distances would keep their old values.
    view.invalidate();
    view.view_matrix();
    EXPECT_NEAR(view.far_lod, (8193.0f - 1.0f) * 0.5f, 1e-2f);
    // 500 of 1000 halves the depth range: far_lod = 8192 * 0.5 = 4096, and near_lod = 0.7 * 4096 =
    // 2867.2.
    EXPECT_NEAR(view.near_lod, 0.7f * view.far_lod, 1e-2f);
    // Near-plane value of the centre minus the radius: 99 - 10 = 89 from the near plane at x = 1.
    const Sphere s{{100, 0, 0}, 10};
    EXPECT_NEAR(view.near_plane_distance({100, 0, 0}), 99.0f, 1e-3f);
    // The margin is what remains between the nearest point of the sphere and the limit of the
    // level: near_lod for level 0, far_lod for 1, the far plane for 2. Here it is 2867.2 - 89 =
    // 2778.2. Level 3 has no limit and gives 0.
    EXPECT_NEAR(view.lod_margin(s, 0), view.near_lod - 89.0f, 1e-2f);
    EXPECT_NEAR(view.lod_margin(s, 2), 8193.0f - 89.0f, 1e-2f);
    EXPECT_EQ(view.lod_margin(s, 3), 0.0f);
    // The nearest point is 4999 - 10 = 4989 deep, already past 2867.2, so the margin stops at 0
    // and does not turn negative.
    EXPECT_EQ(view.lod_margin({{5000, 0, 0}, 10}, 0), 0.0f);
    const Box box{{97, -3, -4}, {103, 3, 4}}; // centre 100, radius half of sqrt(36 + 36 + 64) ≈ 5.83
    EXPECT_NEAR(view.lod_margin_box(box, 1), view.far_lod - (99.0f - std::sqrt(136.0f) / 2), 1e-2f);
}

// ---- Occluders ----

TEST_F(View3DTest, OccluderSeenEdgeOnIsRejected) {
    Occluder o;
    const Vec3 q[4] = {{10, -5, 0}, {10, 5, 0}, {20, 5, 0}, {20, -5, 0}}; // in the eye's horizontal plane
    std::memcpy(o.corners, q, sizeof q);
    // The quad's plane passes through the eye, so the eye and the edges span no volume that could
    // hide anything.
    EXPECT_FALSE(view.build_occluder(o));
}

TEST_F(View3DTest, OccluderCloseToTheEyeBuildsItsEdgePlanesFromFurtherBack) {
    // A floor half a unit below the eye.
    Occluder o;
    const Vec3 q[4] = {{2, -5, -0.5f}, {2, 5, -0.5f}, {20, 5, -0.5f}, {20, -5, -0.5f}};
    std::memcpy(o.corners, q, sizeof q);
    ASSERT_TRUE(view.build_occluder(o));
    // Guards the loop below, which would otherwise pass without checking a single edge plane.
    ASSERT_GE(o.plane_count, 2);
    // Plane 0 is the quad's own plane and is built from the real eye, which lies half a unit on
    // its negative side.
    EXPECT_NEAR(plane_value(o.planes[0], {0, 0, 0}), -0.5f, 1e-5f);
    for (int i = 1; i < o.plane_count; ++i) {
        EXPECT_NEAR(plane_value(o.planes[i], {0, 0, 1}), 0.0f, 1e-4f) << i; // the eye moved up by one
        // The edge planes must miss the real eye. Planes through it would satisfy neither this
        // check nor the one for the raised point.
        EXPECT_GT(std::fabs(plane_value(o.planes[i], {0, 0, 0})), 1e-3f) << i;
    }
}

TEST_F(View3DTest, AWallHidesWhatLiesInItsShadow) {
    // A wall across the view at x = 50, built from either winding.
    const Vec3 q[4] = {{50, -20, -20}, {50, 20, -20}, {50, 20, 20}, {50, -20, 20}};
    const Vec3 reversed[4] = {q[3], q[2], q[1], q[0]};
    for (const Vec3* corners : {q, reversed}) {
        // Drops the occluder of the previous winding, so that the second pass is answered by the
        // reversed quad alone.
        scene.clear();
        Occluder& o = scene.add_occluder(corners);
        // The edge planes come from the current eye, so the occluder has to be built before the
        // occlusion questions below are asked.
        ASSERT_TRUE(view.build_occluder(o));
        EXPECT_EQ(o.plane_count, 5);
        // Four edge planes and the wall's own make five. The shadow widens with distance: at x =
        // 100 it reaches 40 to each side, which holds a sphere of radius 5 on the axis but not one
        // centred at y = 45.
        EXPECT_TRUE(view.sphere_occluded({{100, 0, 0}, 5}, 0));
        EXPECT_FALSE(view.sphere_occluded({{100, 0, 0}, 5}, 40)); // the margin makes it peek out
        EXPECT_FALSE(view.sphere_occluded({{40, 0, 0}, 5}, 0));   // in front of the wall
        EXPECT_FALSE(view.sphere_occluded({{100, 45, 0}, 5}, 0)); // beside its shadow
        EXPECT_TRUE(view.box_occluded({{90, -5, -5}, {110, 5, 5}}));
        EXPECT_FALSE(view.box_occluded({{45, -5, -5}, {110, 5, 5}})); // reaching in front of it
    }
}

// ---- Fog and rendering ----

TEST_F(View3DTest, FogGoesToTheFogBlockAndTheDevice) {
    scene.bounds = {{-1, -2, -3}, {4, 5, 6}};
    view.set_fog_range(100, 900);
    view.set_fog_density(0.02f, 0.5f, 0.25f);
    view.set_fog_colour(10, 20, 30, 255);
    EXPECT_EQ(view.fog->start, 100.0f);
    EXPECT_EQ(view.fog->end, 900.0f);
    EXPECT_EQ(view.fog->density, 0.02f);
    EXPECT_EQ(view.fog->p2, 0.5f);
    EXPECT_EQ(view.fog->p3, 0.25f);
    EXPECT_EQ(view.fog->colour.g, 20);
    // The scene's box is handed over as six floats, the minimum first and then the maximum, so
    // index 5 is the upper z.
    EXPECT_EQ(view.fog->scene_bounds[5], 6.0f);

    view.set_fog_mode(3);
    view.apply_fog(1.0f);
    // Starts at a value that is neither on nor off, so the check passes only if the device has
    // written the state.
    uint32_t on = 99;
    device_object.device->GetRenderState(D3DRS_FOGENABLE, &on);
    EXPECT_EQ(on, 0u); // not enabled yet
    EXPECT_EQ(view.render_flags(), 0u);
    view.set_fog_enabled(1);
    view.apply_fog(1.0f);
    device_object.device->GetRenderState(D3DRS_FOGENABLE, &on);
    EXPECT_EQ(on, 1u);
    uint32_t colour = 0;
    device_object.device->GetRenderState(D3DRS_FOGCOLOR, &colour);
    // The device takes the colour as alpha, red, green, blue: 255, 10, 20, 30 become FF, 0A, 14,
    // 1E.
    EXPECT_EQ(colour, 0xFF0A141Eu);
    view.mirrors = 1;
    EXPECT_EQ(view.render_flags(), 0x23u);
}

struct DrawCounter : Scene {
    void render(View3D& view) override {
        ++draws;
        // Copies the view's flag while the scene is being drawn; after render() returns it is
        // already back at 0.
        rendering_inside = view.rendering;
    }
    int draws = 0;
    uint8_t rendering_inside = 0;
};

TEST_F(View3DTest, RenderClearsSetsTheDeviceAndDrawsTheScene) {
    DrawCounter counter;
    view.set_scene(&counter);
    view.set_clear(1, 1, {0x10, 0x20, 0x30, 0xFF});
    look_from({5, 6, 7}, 1.0f, 0.2f);
    // Starting the device has already cleared buffers, so clears are counted from here.
    uint32_t clears = null_device_knobs().clears;
    view.render();
    EXPECT_EQ(null_device_knobs().clears, clears + 1);
    EXPECT_EQ(counter.draws, 1);
    EXPECT_EQ(counter.rendering_inside, 1);
    EXPECT_EQ(view.rendering, 0);
    // A rendered frame leaves its camera behind as the previous one, for the next frame to compare
    // with.
    EXPECT_EQ(view.previous_camera.yaw, 1.0f);
    D3DMATRIX m;
    device_object.device->GetTransform(D3DTS_VIEW, &m);
    EXPECT_EQ(std::memcmp(&m, &view.device_view, sizeof m), 0);
    D3DVIEWPORT9 vp;
    device_object.device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 800u);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    // The device view is the camera's inverse with its up row turned over.
    Matrix44 mirrored, expected;
    matrix_inverse(expected, matrix_mirror_y(mirrored, view.camera_world_matrix()));
    // Compared by value with a tolerance, since the two matrices come from different calculations.
    // The device's copy above was compared byte by byte because it has to be the very same matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(view.device_view.m[r][c], expected.m[r][c], 1e-4f);

    // Without a scene only the clear happens and the previous camera stays.
    view.set_scene(nullptr);
    // The new camera has yaw 2, so the final check of 1 shows that a frame without a scene does
    // not record it.
    look_from({0, 0, 0}, 2.0f, 0);
    view.render();
    EXPECT_EQ(null_device_knobs().clears, clears + 2);
    EXPECT_EQ(view.previous_camera.yaw, 1.0f);
}

TEST_F(View3DTest, CanRenderNeedsEverythingInPlace) {
    EXPECT_TRUE(view.can_render());
    // Each condition is broken alone and then restored, so that each refusal has a single cause.
    view.set_viewport(nullptr, nullptr, 0, 0, 800, 599); // one column past the target
    EXPECT_FALSE(view.can_render());
    view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
    null_device_knobs().cooperative_level = D3DERR_DEVICELOST;
    EXPECT_FALSE(view.can_render());
    null_device_knobs().cooperative_level = D3D_OK;
    view.set_scene(nullptr);
    EXPECT_FALSE(view.can_render());
}

TEST_F(View3DTest, OrderedRenderKeepsBatchesForThreeFrames) {
    view.enable_render_order(true);
    ASSERT_NE(view.order, nullptr);
    view.render_ordered();
    // The first ordered frame prepares the order; a key with a changed material then makes one
    // batch that nobody uses again.
    view.order->current_key().material_key = 7;
    view.order->set_key();
    // Looks the list up anew on every call, as frames may change it, and counts a missing list as
    // no batches.
    auto batches = [&] { return view.order->list(0) ? view.order->list(0)->batches.size() : 0u; };
    for (int i = 0; i < 3; ++i) {
        ++app_frame_counter;
        // The age of a batch is measured in app_frame_counter, so the counter has to advance
        // before each frame. After three unused frames the batch is still there; the fourth drops
        // it.
        view.render_ordered();
    }
    EXPECT_EQ(batches(), 1u);
    ++app_frame_counter;
    view.render_ordered();
    EXPECT_EQ(batches(), 0u);
    view.enable_render_order(false);
    EXPECT_EQ(view.order, nullptr);
}

TEST_F(View3DTest, AMovedParentFrameInvalidatesTheView) {
    TransformFrame parent;
    view.camera_frame()->set_parent(&parent);
    int32_t x, y;
    ASSERT_TRUE(view.project({100, 0, 0}, x, y, nullptr));
    EXPECT_EQ(view.dirty, 0);
    matrix_translation(parent.local, {0, 0, 30}); // the camera rises by 30
    // The local matrix was written directly, so the frame has to be told. The mark reaches the
    // camera frame below it and makes the view rebuild on the next query.
    parent.set_dirty();
    ASSERT_TRUE(view.project({100, 0, 0}, x, y, nullptr));
    // The point now lies 30 below the eye at depth 100, so it lands near row 300 + 300 * 30 / 41.4
    // = 517.
    EXPECT_GT(y, 400);
    // The parent is local to this test while the view lives until TearDown, so the link has to go
    // before the parent does.
    view.camera_frame()->set_parent(nullptr);
}

// ---- On GL: a cube where the view says ----

struct CubeScene : Scene {
    // Sets only the world transform and the states it needs; the camera's transforms are already
    // on the device when the view calls this.
    void render(View3D&) override {
        IDirect3DDevice9* d = device_object.device;
        struct V {
            float x, y, z;
            uint32_t colour;
        };
        const float s = 10.0f;
        const Vec3 c = centre;
        V corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = {c.x + (i & 1 ? s : -s), c.y + (i & 2 ? s : -s), c.z + (i & 4 ? s : -s), 0xFFFFFFFFu};
        // The bits of a corner's number choose the + side of x, y and z. Each face lists its
        // corners around its edge, so triangles 0 1 2 and 0 2 3 fill it. The winding differs
        // between faces, hence no culling.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        V tris[36];
        int n = 0;
        for (const auto& f : faces)
            for (int k : {0, 1, 2, 0, 2, 3}) tris[n++] = corner[f[k]];
        Matrix44 identity = Matrix44::identity();
        D3DMATRIX world = to_d3d(identity);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ZENABLE, 1);
        d->SetTexture(0, nullptr);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // With the stage passing on the diffuse colour and lighting off, covered pixels come out
        // pure white and can be told from the black clear.
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 12, tris, sizeof(V));
    }
    Vec3 centre{0, 0, 0};
};

TEST_F(View3DTest, CubeRenderedOnGlCoversTheProjectedPixels) {
    // The same order as in TearDown. The backend has to be switched before init(), which creates
    // the device on the backend then current.
    view.deinit();
    screen_surface.deinit();
    depth_surface.deinit();
    device_object.deinit();
    d3d::set_backend(Backend::gl);
    if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
    attach_view();
    CubeScene cube;
    cube.centre = {120, 15, -8};
    view.set_scene(&cube);
    view.set_clear(1, 1, {0, 0, 0, 255});
    look_from({0, 0, 20}, 0.1f, 0.15f);
    view.render();

    test::Image image;
    ASSERT_TRUE(test::read_back(device_object.device, image));
    // The projected corners bound the cube on the screen; every pixel of the bound is white or black
    // as the projection of the cube's outline says, give or take one pixel at the edges.
    int32_t min_x = 800, min_y = 600, max_x = -1, max_y = -1;
    // The cube is convex and lies in front of the eye, so its outermost pixels come from its
    // corners and eight projections give the exact bound.
    for (int i = 0; i < 8; ++i) {
        Vec3 p{cube.centre.x + (i & 1 ? 10.0f : -10.0f), cube.centre.y + (i & 2 ? 10.0f : -10.0f),
               cube.centre.z + (i & 4 ? 10.0f : -10.0f)};
        int32_t x, y;
        ASSERT_TRUE(view.project(p, x, y, nullptr));
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    // Guards against a tiny or collapsed bound, with which the comparisons within one pixel would
    // mean little.
    ASSERT_GT(max_x - min_x, 20);
    // Alpha is masked out because the black background is cleared with alpha 255.
    auto lit = [&](int32_t x, int32_t y) { return (image.at(uint32_t(x), uint32_t(y)) & 0xFFFFFF) != 0; };
    // Starting values are reversed, so an image without a lit pixel keeps 800 and -1 and fails the
    // comparisons.
    int32_t got_min_x = 800, got_min_y = 600, got_max_x = -1, got_max_y = -1;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            if (lit(x, y)) {
                got_min_x = std::min(got_min_x, x);
                got_max_x = std::max(got_max_x, x);
                got_min_y = std::min(got_min_y, y);
                got_max_y = std::max(got_max_y, y);
            }
    EXPECT_NEAR(got_min_x, min_x, 1);
    EXPECT_NEAR(got_max_x, max_x, 1);
    EXPECT_NEAR(got_min_y, min_y, 1);
    EXPECT_NEAR(got_max_y, max_y, 1);
    // The projected centre is covered.
    int32_t cx, cy;
    ASSERT_TRUE(view.project(cube.centre, cx, cy, nullptr));
    EXPECT_TRUE(lit(cx, cy));
}

} // namespace
