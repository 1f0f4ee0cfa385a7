// Shadow volumes of meshes under lights: caps and silhouette quads of a closed cube, welded seams, the
// lights that build nothing, and meshes with many open edges or too many vertices.
#include "render3d/geometry.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "tests/support/render3d/light_aim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

struct StandardVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};

// A unit cube around the origin, outward faces (the cross product of the edges points out). With seams
// every face has its own four vertices, as a textured cube does.
void build_cube(plane& p, bool seams) {
    static const int faces[6][4] = {
        {0, 2, 3, 1}, // -z
        {4, 5, 7, 6}, // +z
        {0, 1, 5, 4}, // -y
        {2, 6, 7, 3}, // +y
        {0, 4, 6, 2}, // -x
        {1, 3, 7, 5}, // +x
    };
    auto corner = [](int i) { return Vec3{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}; };
    p.create(seams ? 24 : 8, 12, 1, 1);
    auto* v = static_cast<StandardVertex*>(p.get_vertices());
    if (!seams)
        for (int i = 0; i < 8; ++i) v[i] = {corner(i), {}, 0xFFFFFFFF, 0, 0};
    for (int f = 0; f < 6; ++f) {
        uint16_t q[4];
        for (int k = 0; k < 4; ++k) {
            q[k] = uint16_t(seams ? f * 4 + k : faces[f][k]);
            if (seams) v[q[k]] = {corner(faces[f][k]), {}, 0xFFFFFFFF, float(k & 1), float(k >> 1)};
        }
        p.set_triangle(f * 2, 0, q[0], q[1], q[2]);
        p.set_triangle(f * 2 + 1, 0, q[0], q[2], q[3]);
    }
}

struct Volume {
    const void* vertices = nullptr;
    int32_t vertex_count = 0;
    const uint16_t* indices = nullptr;
    int32_t triangles = 0;
    uint32_t flag = 7;
    Matrix44 world{};

    const StandardVertex& vertex(int32_t i) const { return static_cast<const StandardVertex*>(vertices)[i]; }
};

Volume build(plane& p, const Light& light, float far_plane = 100.0f) {
    View3D view;
    view.far_plane = far_plane;
    Volume v;
    p.build_shadow_volume(view, light, v.vertices, v.vertex_count, v.indices, v.triangles, v.flag, v.world);
    return v;
}

// A directional light whose direction (the view direction of its yaw and pitch) is the given vector.
void aim(Light& light, Vec3 d) {
    light.set_kind(Light::directional);
    vector_normalize(d);
    test::aim_light(light, d);
    light.mark_changed();
    light.update();
    ASSERT_NEAR(light.d3d_light.Direction.z, d.z, 1e-4f);
    ASSERT_NEAR(light.d3d_light.Direction.x, d.x, 1e-4f);
}

struct CubeCase {
    const char* name;
    uint32_t kind; // directional: the light's direction; point: the light's position
    Vec3 vector;
    int caps;       // triangles facing the light (edge-on faces count as facing)
    int silhouette; // edges between a facing and a turned-away face
    int vertices;   // cube corners used and extruded corners
};

class ShadowCube : public ::testing::TestWithParam<std::tuple<CubeCase, bool>> {};

TEST_P(ShadowCube, CapsAndSilhouetteQuads) {
    const CubeCase& c = std::get<0>(GetParam());
    const bool seams = std::get<1>(GetParam());
    plane cube(VERTEX_STANDARD, 1);
    build_cube(cube, seams);
    Light light;
    Vec3 d = c.vector;
    if (c.kind == Light::directional) {
        aim(light, c.vector);
        d = {light.d3d_light.Direction.x, light.d3d_light.Direction.y, light.d3d_light.Direction.z};
    } else {
        light.set_kind(Light::point);
        light.position[0] = c.vector.x;
        light.position[1] = c.vector.y;
        light.position[2] = c.vector.z;
        light.mark_changed();
        light.update();
        d = {-c.vector.x, -c.vector.y, -c.vector.z};
        vector_normalize(d);
    }
    Volume v = build(cube, light);
    EXPECT_EQ(v.flag, 0u);
    EXPECT_EQ(v.triangles, c.caps + 2 * c.silhouette);
    EXPECT_EQ(v.vertex_count, c.vertices);
    // Every vertex is opaque black; extruded ones lie the far-plane distance along the light.
    int extruded = 0;
    for (int32_t i = 0; i < v.vertex_count; ++i) {
        const StandardVertex& x = v.vertex(i);
        EXPECT_EQ(x.diffuse, 0xFF000000u);
        bool on_cube = std::fabs(x.position.x) <= 1.0001f && std::fabs(x.position.y) <= 1.0001f &&
                       std::fabs(x.position.z) <= 1.0001f;
        if (on_cube) continue;
        ++extruded;
        Vec3 back = {x.position.x - 100.0f * d.x, x.position.y - 100.0f * d.y, x.position.z - 100.0f * d.z};
        EXPECT_NEAR(std::fabs(back.x), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(back.y), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(back.z), 1.0f, 1e-3f);
    }
    EXPECT_EQ(extruded, c.silhouette); // one extruded corner per silhouette corner, shared by two quads
    for (int32_t i = 0; i < v.triangles * 3; ++i) ASSERT_LT(v.indices[i], v.vertex_count);
    light.deinit();
}

const CubeCase cube_cases[] = {
    // From a corner: three faces, a six-edge outline.
    {"FromACorner", Light::directional, {-1, -1, -1}, 6, 6, 13},
    {"FromAnotherCorner", Light::directional, {0.5f, -1, -2}, 6, 6, 13},
    {"FromBelow", Light::directional, {0.3f, 0.2f, 1}, 6, 6, 13},
    // Straight above (a point light's direction is exact): the top and the four edge-on sides; the
    // bottom's outline.
    {"PointAbove", Light::point, {0, 0, 50}, 10, 4, 12},
    // Level on a diagonal: two lit sides, top and bottom edge-on; six edges.
    {"PointLevelDiagonal", Light::point, {50, 50, 0}, 8, 6, 14},
};

INSTANTIATE_TEST_SUITE_P(Lights, ShadowCube, ::testing::Combine(::testing::ValuesIn(cube_cases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithSeams" : "Welded");
                         });

TEST(ShadowVolume, ASpotLightOrAnAmbientLightBuildsNothing) {
    plane cube(VERTEX_STANDARD, 1);
    build_cube(cube, false);
    for (uint32_t kind : {Light::spot, Light::ambient}) {
        Light light;
        light.set_kind(kind);
        light.position[2] = 10;
        light.mark_changed();
        light.update();
        Volume v = build(cube, light);
        EXPECT_EQ(v.triangles, 0) << kind;
        EXPECT_EQ(v.vertex_count, 0) << kind;
        light.deinit();
    }
}

// Many separate triangles facing the light leave three open edges each, far more than 1,800.
TEST(ShadowVolume, AMeshWithThousandsOfOpenEdgesBuildsWhole) {
    const int count = 1000;
    plane p(VERTEX_STANDARD, 1);
    p.create(count * 3, count, 1, 1);
    auto* v = static_cast<StandardVertex*>(p.get_vertices());
    for (int t = 0; t < count; ++t) {
        float x = float(t % 40) * 3.0f, y = float(t / 40) * 3.0f;
        v[t * 3] = {{x, y, 0}, {}, 0, 0, 0};
        v[t * 3 + 1] = {{x + 1, y, 0}, {}, 0, 0, 0};
        v[t * 3 + 2] = {{x, y + 1, 0}, {}, 0, 0, 0};
        p.set_triangle(t, 0, uint16_t(t * 3), uint16_t(t * 3 + 1), uint16_t(t * 3 + 2));
    }
    Light light;
    aim(light, {0, 0, -1});
    Volume volume = build(p, light);
    EXPECT_EQ(volume.triangles, count + 2 * 3 * count);
    EXPECT_EQ(volume.vertex_count, count * 6);
}

// Every vertex of a full-size mesh used on both ends of the volume would pass 16-bit indices.
TEST(ShadowVolume, AVolumePastSixteenBitIndicesIsNotBuilt) {
    const int count = 21845; // 65,535 vertices
    plane p(VERTEX_STANDARD, 1);
    p.create(count * 3, count, 1, 1);
    auto* v = static_cast<StandardVertex*>(p.get_vertices());
    for (int t = 0; t < count; ++t) {
        float x = float(t % 200) * 3.0f, y = float(t / 200) * 3.0f;
        v[t * 3] = {{x, y, 0}, {}, 0, 0, 0};
        v[t * 3 + 1] = {{x + 1, y, 0}, {}, 0, 0, 0};
        v[t * 3 + 2] = {{x, y + 1, 0}, {}, 0, 0, 0};
        p.set_triangle(t, 0, uint16_t(t * 3), uint16_t(t * 3 + 1), uint16_t(t * 3 + 2));
    }
    Light light;
    aim(light, {0, 0, -1});
    Volume volume = build(p, light);
    EXPECT_EQ(volume.triangles, 0);
    EXPECT_EQ(volume.vertex_count, 0);
}

// The volume of a placed mesh is built in its own space and drawn with its frame's world matrix.
TEST(ShadowVolume, APlacedMeshKeepsItsSpaceAndGivesItsWorldMatrix) {
    plane cube(VERTEX_STANDARD, 1);
    build_cube(cube, false);
    matrix_translation(cube.get_frame(0).local, {10, 0, 0});
    cube.get_frame(0).set_dirty();
    Light light;
    aim(light, {-1, -1, -1});
    Volume v = build(cube, light);
    EXPECT_EQ(v.world.m[3][0], 10.0f);
    EXPECT_EQ(v.triangles, 18);
    int on_cube = 0;
    for (int32_t i = 0; i < v.vertex_count; ++i) on_cube += std::fabs(v.vertex(i).position.x) <= 1.0001f;
    EXPECT_EQ(on_cube, 7); // the corners stay where the mesh has them
    cube.world_space = 1;
    v = build(cube, light);
    EXPECT_EQ(v.world.m[3][0], 0.0f);
}

// A shared copy (an actor's mesh) builds from its source's geometry; moved vertices are welded again.
TEST(ShadowVolume, ASharedCopyBuildsFromItsSourceAndMovedVerticesWeldAgain) {
    plane cube(VERTEX_STANDARD, 1);
    build_cube(cube, true);
    Light light;
    aim(light, {-1, -1, -1});
    std::unique_ptr<plane> copy(plane::copy(cube, true));
    ASSERT_EQ(copy->shared, 1);
    EXPECT_EQ(build(*copy, light).triangles, 6 + 2 * 6);
    // Lift the top face's copy of the corner all three lit faces share: the seams there open.
    auto* v = static_cast<StandardVertex*>(cube.get_vertices());
    ASSERT_EQ(v[6].position.x, 1.0f);
    ASSERT_EQ(v[6].position.y, 1.0f);
    v[6].position.z += 0.5f;
    cube.set_changed(plane::changed_vertices);
    EXPECT_GT(build(cube, light).triangles, 6 + 2 * 6);
}

TEST(ShadowEdges, ToggleCancelsEitherDirectionAndKeepsOrder) {
    std::vector<plane::ShadowEdge> edges;
    plane::toggle_edge(edges, 5, 2);
    plane::toggle_edge(edges, 1, 9);
    plane::toggle_edge(edges, 5, 1);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0].a, 1);
    EXPECT_EQ(edges[1].b, 1);
    EXPECT_EQ(edges[2].b, 2);
    plane::toggle_edge(edges, 2, 5); // the reversed edge cancels
    plane::toggle_edge(edges, 1, 9); // so does the same edge again
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].a, 5);
    EXPECT_EQ(edges[0].b, 1);
}

} // namespace
