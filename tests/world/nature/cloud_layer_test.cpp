// Cloud layers: built only for the scattering sky, turning faster near the camera, and drifting puffs that
// are drawn only in front of the camera.
#include "world/nature/cloud_layer.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "tests/support/platform/test_env.h"
#include "world/nature/environment_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const Box outer{{-1596.0f, -1596.0f, 0.0f}, {1596.0f, 1596.0f, 200.0f}};
// Both boxes are centred on the origin and share the height range 0 to 200; build takes the inner
// one first.
const Box inner{{-512.0f, -512.0f, 0.0f}, {512.0f, 512.0f, 200.0f}};

// The radii, the shader flag, the frame time and the random seed are globals, so TearDown puts
// them back for the tests that follow.
class Clouds : public ::testing::Test {
protected:
    void SetUp() override {
        // These two are the near and far radius that turn_speed_at reads at each call, so they
        // must be set before build gives the clouds their speeds.
        environment_constants.cl_mnd = 400.0f;
        environment_constants.cl_mxd = 1500.0f;
        // With this at 0 build refuses and makes nothing.
        device_object.use_vertex_shaders = 1;
        misc.set_seed(21);
        view.init();
        Camera c;
        c.centre = {0.0f, 0.0f, 50.0f};
        c.distance = 10.0f; // eye at (-10, 0, 50) looking along +x
        view.set_camera(c);
    }
    void TearDown() override {
        layer.release();
        view.deinit();
        environment_constants = EnvironmentConstants();
        device_object.use_vertex_shaders = 0;
        app_last_frame_ms = 0;
        misc.set_seed(0);
    }

    test::TempGameDir dir;
    View3D view;
    CloudLayer layer;
};

// A refused build must leave a layer that can still be updated and drawn without a mesh.
TEST_F(Clouds, NoneWithoutTheScatteringSky) {
    device_object.use_vertex_shaders = 0;
    EXPECT_FALSE(layer.build(10, inner, outer, "cloud2", 2));
    EXPECT_EQ(layer.built, 0);
    EXPECT_EQ(layer.mesh, nullptr);
    layer.update(view);
    layer.draw(view, 3);
    EXPECT_EQ(layer.drawn, 0);
}

TEST_F(Clouds, BuildsTwoPuffsACloudInOneMesh) {
    ASSERT_TRUE(layer.build(10, inner, outer, "cloud2", 2));
    ASSERT_EQ(layer.clouds.size(), 10u);
    ASSERT_EQ(layer.puffs.size(), 20u);
    ASSERT_EQ(layer.order.size(), 20u);
    // Each puff is a quad of 4 vertices and 2 triangles, so 10 clouds of 2 puffs give 80 and 40.
    EXPECT_EQ(layer.mesh->get_vertex_count(), 80);
    EXPECT_EQ(layer.mesh->get_triangle_count(), 40);
    ASSERT_EQ(layer.mesh->materials.size(), 1u);
    EXPECT_EQ(layer.mesh->materials[0].texture_mode, 21u);
    EXPECT_EQ(layer.mesh->materials[0].filter_mode, 15u);
    EXPECT_EQ(layer.mesh->materials[0].blend_mode, 0u);
    EXPECT_EQ(layer.mesh->scattering, 1);
    for (const Cloud& c : layer.clouds) {
        const float r = std::sqrt(c.centre.x * c.centre.x + c.centre.y * c.centre.y);
        EXPECT_FLOAT_EQ(c.turn_speed, CloudLayer::turn_speed_at(r));
        EXPECT_EQ(c.puff_count, 2u);
    }
    for (const CloudPuff& p : layer.puffs) {
        const Cloud& c = layer.clouds[p.cloud];
        EXPECT_LE(p.offset.x, c.size[1]);
        EXPECT_LE(p.offset.y, c.size[0]);
        EXPECT_LE(p.offset.z, c.size[2]);
    }
    // The rectangles cut the texture into a 4 x 4 grid. Number 5 is column 1 of row 1, spanning
    // 0.25 to 0.5 both ways, stored as four u, v pairs going round the cell.
    const float cell5[8] = {0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 0.5f, 0.25f, 0.5f};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(layer.rects[5][k], cell5[k]);
}

struct TurnCase {
    const char* name;
    float near_radius, far_radius, r, speed;
};

class CloudTurn : public Clouds, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CloudTurn, NearerCloudsTurnFaster) {
    environment_constants.cl_mnd = GetParam().near_radius;
    environment_constants.cl_mxd = GetParam().far_radius;
    const float s = CloudLayer::turn_speed_at(GetParam().r);
    EXPECT_TRUE(std::isfinite(s));
    // The speeds are a few millionths, so the tolerance has to be far smaller than usual to tell
    // the cases apart.
    EXPECT_NEAR(s, GetParam().speed, 1e-12f);
}

// Speed falls linearly from 5e-6 at the near radius to 2e-6 at the far one and is held at those
// values outside. Halfway, at 950, it is 3.5e-6. Equal radii leave no span to divide by and give
// the near speed at any distance, even 300 with both radii 0.
const TurnCase turn_cases[] = {
    {"AtTheNearRadius", 400, 1500, 400, 5e-6f},
    {"InsideTheNearRadius", 400, 1500, 100, 5e-6f},
    {"Halfway", 400, 1500, 950, 3.5e-6f},
    {"AtTheFarRadius", 400, 1500, 1500, 2e-6f},
    {"BeyondTheFarRadius", 400, 1500, 3000, 2e-6f},
    {"EqualRadii", 800, 800, 800, 5e-6f},
    {"ZeroRadii", 0, 0, 300, 5e-6f},
};
INSTANTIATE_TEST_SUITE_P(Radius, CloudTurn, ::testing::ValuesIn(turn_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clouds, ZeroRadiiBuildWithoutDividingByZero) {
    environment_constants.cl_mnd = environment_constants.cl_mxd = 0.0f;
    ASSERT_TRUE(layer.build(6, inner, outer, "cloud2", 1));
    for (const Cloud& c : layer.clouds) {
        EXPECT_TRUE(std::isfinite(c.centre.z));
        EXPECT_TRUE(std::isfinite(c.size[0]));
    }
    EXPECT_EQ(layer.mesh->tinted, 1); // the first layer's own draw flag
}

TEST_F(Clouds, CloudsTurnAboutTheCameraByTheirSpeed) {
    ASSERT_TRUE(layer.build(10, inner, outer, "cloud2", 2));
    // The turn is frame time times speed, so a cloud at 5e-6 turns 0.005 radians in this one
    // update.
    app_last_frame_ms = 1000;
    // A copy, because update moves the clouds in place.
    std::vector<Cloud> before = layer.clouds;
    layer.update(view);
    for (size_t i = 0; i < before.size(); ++i) {
        const Cloud& a = before[i];
        const Cloud& b = layer.clouds[i];
        EXPECT_NEAR(std::hypot(a.centre.x, a.centre.y), std::hypot(b.centre.x, b.centre.y), 1e-2f);
        // atan2 jumps between pi and -pi; the remainder brings the difference back to the short
        // way round, or a cloud crossing that line would seem to turn almost a full circle.
        const float turned =
            std::remainder(std::atan2(b.centre.y, b.centre.x) - std::atan2(a.centre.y, a.centre.x), 2.0f * 3.14159265f);
        EXPECT_NEAR(turned, 1000 * a.turn_speed, 1e-5f) << i;
    }
    // The mesh frame is moved to the eye, so cloud centres are relative to the camera and the
    // distances compared above are distances from it.
    const Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    const Vec3 at = matrix_get_translation(layer.mesh->get_frame(0).local);
    EXPECT_FLOAT_EQ(at.x, eye.x);
    EXPECT_FLOAT_EQ(at.z, eye.z);
}

TEST_F(Clouds, PuffsBehindTheCameraDriftButAreNotDrawn) {
    ASSERT_TRUE(layer.build(30, inner, outer, "cloud2", 2));
    app_last_frame_ms = 50;
    layer.update(view);
    // Taken after one update, so that the depths in the snapshot are already worked out for this
    // camera.
    std::vector<CloudPuff> first = layer.puffs;
    bool behind_moved = false;
    for (int frame = 0; frame < 60; ++frame) {
        layer.update(view);
        const auto in_front =
            std::count_if(layer.puffs.begin(), layer.puffs.end(), [](const CloudPuff& p) { return p.depth >= 0; });
        // The mesh is refilled each frame with just the puffs at depth 0 or more, so its vertex
        // and triangle counts follow drawn and not the number of puffs.
        ASSERT_EQ(layer.drawn, in_front);
        EXPECT_EQ(layer.mesh->get_vertex_count(), 4 * layer.drawn);
        EXPECT_EQ(layer.mesh->get_triangle_count(), 2 * layer.drawn);
    }
    // Some puffs must be in front and some behind, or the checks on hidden puffs would have
    // nothing to test.
    ASSERT_GT(layer.drawn, 0);
    ASSERT_LT(layer.drawn, static_cast<int32_t>(layer.puffs.size()));
    for (size_t i = 0; i < first.size(); ++i) {
        const CloudPuff& p = layer.puffs[i];
        // Only puffs behind the camera at both the first and the last frame are considered. One
        // that moved is enough to show that drifting does not depend on being drawn.
        if (p.depth < 0 && first[i].depth < 0 &&
            (p.offset.x != first[i].offset.x || p.offset.y != first[i].offset.y || p.offset.z != first[i].offset.z))
            behind_moved = true;
        const Cloud& c = layer.clouds[p.cloud];
        // Drifting must not carry a puff out of its cloud: after 60 frames of 50 ms the offset is
        // still between 0 and the cloud's size.
        EXPECT_GE(p.offset.x, 0.0f);
        EXPECT_LE(p.offset.x, c.size[0]);
    }
    EXPECT_TRUE(behind_moved);
}

} // namespace
