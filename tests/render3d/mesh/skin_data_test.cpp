// Skin data: storage growth, bounds from the weights, software deformation through the bone frames, and the
// detail-level and detail-shadow records.
#include "render3d/geometry.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr Vec3 up{0.0f, 0.0f, 1.0f};

TEST(SkinData, OneVertexReservesThirtyThreeAndGrowthKeepsTheWeights) {
    SkinData skin;
    EXPECT_EQ(skin.add_vertices(1), 0);
    EXPECT_EQ(skin.count, 1);
    EXPECT_EQ(skin.capacity, 33);
    skin.add_bone(0, 2, {1.0f, 2.0f, 3.0f}, up, 1.0f);
    EXPECT_EQ(skin.add_vertices(40), 1);
    EXPECT_EQ(skin.capacity, 73);
    EXPECT_EQ(skin.vertices[0].count, 1);
    EXPECT_EQ(skin.vertices[0].influences[0].bone, 2);
    EXPECT_EQ(skin.vertices[0].influences[0].position.z, 3.0f);
    EXPECT_EQ(skin.vertices[40].count, 0);
}

TEST(SkinData, WeightOnlyOnBoneZeroGivesRadiusZero) {
    SkinData skin;
    skin.add_vertices(2);
    skin.add_bone(0, 0, {5.0f, 0.0f, 0.0f}, up, 1.0f);
    skin.add_bone(1, 0, {0.0f, 7.0f, 0.0f}, up, 0.5f);
    skin.add_bone(1, 6, {0.0f, 90.0f, 0.0f}, up, 0.0f); // weighs nothing: neither length nor bone counts
    skin.bounds_given = 1;
    skin.compute_bounds();
    EXPECT_EQ(skin.sphere[3], 0.0f);
    EXPECT_EQ(skin.bounds_given, 0u);
}

TEST(SkinData, RadiusIsTheLongestOffsetTimesLog2OfTheBoneCount) {
    SkinData skin;
    skin.add_vertices(2);
    skin.add_bone(0, 3, {0.0f, 2.0f, 0.0f}, up, 1.0f);
    skin.add_bone(1, 1, {0.0f, 0.0f, 1.5f}, up, 1.0f);
    skin.compute_bounds();
    EXPECT_FLOAT_EQ(skin.sphere[3], 2.0f * 2.0f); // bones 0 to 3: log2(4)
    EXPECT_EQ(skin.sphere[0], 0.0f);
}

// A kind-1 mesh of n vertices and the given number of frames, its change state cleared.
void make_mesh(plane& mesh, int vertices, int frames) {
    mesh.create(vertices, 0, 1, frames);
    mesh.change_bits = 0;
    mesh.changed = 0;
}

Matrix44 rotation_z_quarter_then(const Vec3& t) {
    Matrix44 m = Matrix44::identity();
    // Row vectors: x goes to y, y to -x.
    m.m[0][0] = 0.0f;
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.0f;
    m.m[1][1] = 0.0f;
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

TEST(SkinDeform, ATwoBoneBendMatchesHandComputedPositions) {
    plane mesh(VERTEX_STANDARD, 1);
    make_mesh(mesh, 2, 2);
    // Bone 0 lifted by 5; bone 1, its child, turned a quarter about z and moved 2 along its parent's x.
    mesh.frames[0].local = Matrix44::identity();
    mesh.frames[0].local.m[3][2] = 5.0f;
    mesh.frames[1].set_parent(&mesh.frames[0]);
    mesh.frames[1].local = rotation_z_quarter_then({2.0f, 0.0f, 0.0f});
    mesh.frames[0].set_dirty();
    mesh.frames[1].set_dirty();
    mesh.changed = 1;

    SkinData skin;
    skin.add_vertices(2);
    skin.add_bone(0, 0, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.0f);
    skin.add_bone(0, 1, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f);
    skin.normalize(0);
    skin.add_bone(1, 1, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 2.0f);
    skin.normalize(1);
    skin.deform(mesh);

    const auto* v = static_cast<const BaseVertex*>(mesh.get_vertices());
    // Vertex 0: half of (3, 0, 5) and half of (1, 0, 0) turned to (0, 1, 0), moved to (2, 1, 5).
    EXPECT_FLOAT_EQ(v[0].position.x, 2.5f);
    EXPECT_FLOAT_EQ(v[0].position.y, 0.5f);
    EXPECT_FLOAT_EQ(v[0].position.z, 5.0f);
    EXPECT_FLOAT_EQ(v[0].normal.y, 0.5f);
    EXPECT_FLOAT_EQ(v[0].normal.z, 0.5f);
    // Vertex 1: (0, 1, 0) turned to (-1, 0, 0), moved to (1, 0, 5).
    EXPECT_FLOAT_EQ(v[1].position.x, 1.0f);
    EXPECT_NEAR(v[1].position.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v[1].position.z, 5.0f);
    EXPECT_FLOAT_EQ(v[1].normal.x, -1.0f);

    EXPECT_EQ(mesh.world_space, 1u);
    EXPECT_NE(mesh.change_bits & plane::changed_vertices, 0u);
    EXPECT_EQ(mesh.changed, 1) << "the changed byte is kept";
    mesh.changed = 0;
    skin.deform(mesh);
    EXPECT_EQ(mesh.changed, 0);
}

TEST(SkinDeform, AHardwareSkinnedMeshOnlyHasItsFramesUpdated) {
    plane mesh(VERTEX_SKIN, 1);
    mesh.create(3, 0, 1, 2);
    uint32_t stride = 0;
    auto* bytes = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    ASSERT_EQ(stride, 84u);
    std::memset(bytes, 0x5A, size_t(3) * stride);
    mesh.change_bits = 0;
    mesh.changed = 0;
    mesh.frames[1].local.m[3][0] = 4.0f;
    mesh.frames[1].set_dirty();

    SkinData skin;
    skin.add_vertices(3);
    for (int i = 0; i < 3; ++i) skin.add_bone(i, 1, {1.0f, 1.0f, 1.0f}, up, 1.0f);
    skin.deform(mesh);

    EXPECT_EQ(mesh.frames[1].dirty, 0);
    EXPECT_EQ(mesh.frames[1].world.m[3][0], 4.0f);
    for (size_t i = 0; i < size_t(3) * stride; ++i) ASSERT_EQ(bytes[i], 0x5A) << "byte " << i;
    EXPECT_EQ(mesh.change_bits, 0u);
    EXPECT_EQ(mesh.changed, 0);
    EXPECT_EQ(mesh.world_space, 0u);
}

TEST(SkinDeform, WritesNoMoreThanTheMeshsVertices) {
    plane mesh(VERTEX_STANDARD, 1);
    make_mesh(mesh, 2, 1);
    SkinData skin;
    skin.add_vertices(5);
    for (int i = 0; i < 5; ++i) skin.add_bone(i, 0, {7.0f, 7.0f, 7.0f}, up, 1.0f);
    skin.deform(mesh);
    const auto* v = static_cast<const BaseVertex*>(mesh.get_vertices());
    EXPECT_EQ(v[1].position.x, 7.0f);
    // The storage past the mesh's vertices is untouched (it was zeroed when made).
    ASSERT_GT(mesh.vertex_capacity, 2);
    EXPECT_EQ(v[2].position.x, 0.0f);
}

TEST(SkinDeform, ABoneWithoutAFrameLeavesTheVerticesAlone) {
    plane mesh(VERTEX_STANDARD, 1);
    make_mesh(mesh, 1, 2);
    SkinData skin;
    skin.add_vertices(1);
    skin.add_bone(0, 2, {7.0f, 7.0f, 7.0f}, up, 1.0f);
    skin.deform(mesh);
    EXPECT_EQ(static_cast<const BaseVertex*>(mesh.get_vertices())[0].position.x, 0.0f);
    EXPECT_EQ(mesh.world_space, 0u);
}

TEST(SkinDeform, ASharedMeshGetsItsOwnVerticesBeforeTheyChange) {
    plane source(VERTEX_STANDARD, 1);
    make_mesh(source, 1, 1);
    plane* copy = plane::copy(source, true);
    ASSERT_EQ(copy->shared, 1);
    SkinData skin;
    skin.add_vertices(1);
    skin.add_bone(0, 0, {7.0f, 0.0f, 0.0f}, up, 1.0f);
    skin.deform(*copy);
    EXPECT_EQ(static_cast<const BaseVertex*>(copy->get_vertices())[0].position.x, 7.0f);
    EXPECT_EQ(static_cast<const BaseVertex*>(source.get_vertices())[0].position.x, 0.0f);
    delete copy;
}

// ---- Levels and the detail shadow ----

TEST(SkinDataLevels, ReplacingALevelDestroysTheFormerOne) {
    SkinData root;
    SkinData* first = root.get_or_create_level(2, nullptr);
    ASSERT_NE(first, nullptr);
    first->add_vertices(3);
    EXPECT_EQ(first->parent, &root);
    EXPECT_EQ(first->level_index, 2);
    auto* given = new SkinData;
    EXPECT_EQ(root.get_or_create_level(2, given), given); // the first record is gone (the leak check sees it)
    EXPECT_EQ(root.get_level(2), given);
    EXPECT_EQ(given->parent, &root);
    EXPECT_EQ(root.get_or_create_level(5, nullptr), nullptr);

    // Moving a record to another slot of the same parent empties the old slot.
    EXPECT_EQ(root.get_or_create_level(3, given), given);
    EXPECT_EQ(root.get_level(2), nullptr);
    EXPECT_EQ(given->level_index, 3);
    root.release_level(3);
    EXPECT_EQ(root.get_level(3), nullptr);
}

TEST(SkinDataLevels, LinkingToAnotherParentLeavesTheFormerOne) {
    SkinData a, b;
    SkinData* level = a.get_or_create_level(1, nullptr);
    level->link_to_parent(&b, 4);
    EXPECT_EQ(a.get_level(1), nullptr);
    EXPECT_EQ(b.get_level(4), level);
    level->link_to_parent(&b, 2); // the same parent: nothing happens
    EXPECT_EQ(b.get_level(4), level);
    b.set_level_count(1);
    b.deinit();
    EXPECT_EQ(b.get_level(4), nullptr);
    EXPECT_EQ(b.level_count, 0);
}

TEST(SkinDataLevels, TheDetailShadowBelongsToItsOwner) {
    SkinData skin;
    auto* shadow = new SkinData;
    skin.set_detail_shadow(shadow);
    EXPECT_EQ(skin.detail_shadow(), shadow);
    EXPECT_EQ(shadow->owner, &skin);
    SkinData other;
    skin.set_detail_shadow(&other); // the former one only loses its owner
    EXPECT_EQ(shadow->owner, nullptr);
    skin.set_detail_shadow(nullptr);
    delete shadow;
    auto* kept = new SkinData;
    skin.set_detail_shadow(kept);
    skin.add_vertices(2);
    skin.deinit(); // destroys the detail shadow with the rest
    EXPECT_EQ(skin.detail_shadow(), nullptr);
    EXPECT_EQ(skin.count, 0);
    EXPECT_EQ(skin.capacity, 0);
}

} // namespace
