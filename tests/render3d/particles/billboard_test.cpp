// Billboards: the quad they build, and where its corners land for each facing mode.
#include "render3d/camera.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Vertex order of the quad: top-left, bottom-left, top-right, bottom-right as seen from the front.
class BillboardQuad : public ::testing::Test {
protected:
    void SetUp() override { view.init(); }
    void TearDown() override {
        board.deinit(false);
        view.deinit();
    }
    // A camera 10 units back from the centre along its heading.
    void look(Vec3 centre, float yaw, float pitch) {
        Camera c;
        c.centre = centre;
        c.yaw = yaw;
        c.pitch = pitch;
        c.distance = 10.0f;
        view.set_camera(c);
    }
    void make(int mode, Vec3 at = {5, 0, 0}, float toward = 0.0f, Vec3 follow = {}) {
        board.create(at, 4.0f, 2.0f, "", mode, 10, 20, 30, 40, toward, follow.x, follow.y, follow.z, 6, 0x20000, 2, 0,
                     0);
        ASSERT_NE(board.mesh(), nullptr);
    }
    QuadVertex vertex(int i) {
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(board.mesh()->get_vertices(&stride));
        QuadVertex v;
        std::memcpy(&v, base + size_t(i) * stride, sizeof v);
        return v;
    }
    // Corner i placed by the frame's local matrix.
    Vec3 corner(int i) {
        QuadVertex v = vertex(i);
        Vec3 p{v.x, v.y, v.z};
        point_transform(p, board.mesh()->get_frame(0).local);
        return p;
    }
    void expect_corners(const Vec3 (&want)[4]) {
        for (int i = 0; i < 4; ++i) {
            Vec3 c = corner(i);
            EXPECT_NEAR(c.x, want[i].x, 1e-4f) << "corner " << i;
            EXPECT_NEAR(c.y, want[i].y, 1e-4f) << "corner " << i;
            EXPECT_NEAR(c.z, want[i].z, 1e-4f) << "corner " << i;
        }
    }

    View3D view;
    Billboard board;
};

TEST_F(BillboardQuad, CreateBuildsOneTexturedQuadWithTheColourAndMaterialWords) {
    make(0);
    plane& m = *board.mesh();
    EXPECT_EQ(board.created, 1);
    EXPECT_EQ(m.vertex_kind, VERTEX_UNLIT);
    EXPECT_EQ(m.owner_kind, plane::owner_billboard);
    ASSERT_EQ(m.get_vertex_count(), 4);
    ASSERT_EQ(m.get_triangle_count(), 2);
    const uint16_t* t = m.get_triangles();
    EXPECT_EQ((std::vector<uint16_t>(t, t + 6)), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertex(i).colour, 0x280A141Eu);
        EXPECT_EQ(vertex(i).u, uv[i][0]);
        EXPECT_EQ(vertex(i).v, uv[i][1]);
    }
    ASSERT_EQ(m.material_count(), 1);
    EXPECT_EQ(m.materials[0].blend_mode, 6u);
    EXPECT_EQ(m.materials[0].texture_mode, 0x20000u);
    EXPECT_EQ(m.materials[0].pass, 2u);
    EXPECT_EQ(m.materials[0].textures[0], nullptr); // no texture name: no texture
    // A second create changes nothing.
    plane* first = board.mesh();
    board.create({0, 0, 0}, 1, 1, "", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(board.mesh(), first);
    EXPECT_EQ(board.width, 4.0f);
}

TEST_F(BillboardQuad, DeinitKeepingTheMeshLeavesItToItsHolder) {
    make(0);
    plane* m = board.mesh();
    board.deinit(true);
    EXPECT_EQ(board.mesh(), nullptr);
    EXPECT_EQ(board.created, 0);
    delete m;
}

// The eye at (-10, 0, 0) looking along +x: right is -y, up is +z.
TEST_F(BillboardQuad, ModeZeroFacesTheCameraFully) {
    look({0, 0, 0}, 0, 0);
    make(0);
    board.update(view);
    expect_corners({{5, 2, 1}, {5, 2, -1}, {5, -2, 1}, {5, -2, -1}});
}

TEST_F(BillboardQuad, ModeZeroTiltsWithAPitchedCameraWhileModeTwoStaysUpright) {
    float pitch = std::atan2(1.0f, 1.0f); // 45 degrees: the eye above, looking down
    look({0, 0, 0}, 0, pitch);
    make(0);
    board.update(view);
    float s = std::sqrt(0.5f);
    // Up is (s, 0, s) and the normal points back and up at the eye.
    expect_corners({{5 + s, 2, s}, {5 - s, 2, -s}, {5 + s, -2, s}, {5 - s, -2, -s}});
    board.deinit(false);
    make(2);
    board.update(view);
    expect_corners({{5, 2, 1}, {5, 2, -1}, {5, -2, 1}, {5, -2, -1}});
}

TEST_F(BillboardQuad, ModeTwoTurnsWithTheHeading) {
    look({0, 0, 0}, std::atan2(1.0f, 0.0f), 0.3f); // heading +y: right is +x
    make(2, {0, 5, 0});
    board.update(view);
    expect_corners({{-2, 5, 1}, {-2, 5, -1}, {2, 5, 1}, {2, 5, -1}});
}

TEST_F(BillboardQuad, ModeOneLiesFlatAndTurnsWithTheHeading) {
    look({0, 0, 0}, 0, 0.4f);
    make(1);
    board.update(view);
    // Height along the view direction, width across it, all in the ground plane through the point.
    expect_corners({{6, 2, 0}, {4, 2, 0}, {6, -2, 0}, {4, -2, 0}});
}

TEST_F(BillboardQuad, ModeThreeTurnsUprightToTheEyeAndKeepsItsTurnWithTheEyeStraightAbove) {
    look({0, 0, 0}, 0, 0);
    make(3, {5, 0, 3});
    board.update(view);
    // Eye at (-10, 0, 0): the quad faces -x whatever the height difference.
    expect_corners({{5, 2, 4}, {5, 2, 2}, {5, -2, 4}, {5, -2, 2}});
    // The eye straight above the point (no view's camera lands exactly there).
    board.mesh()->get_frame(0).local = board.placement(Vec3{5, 0, 20}, Matrix44::identity(), 0, 0);
    expect_corners({{5, 2, 4}, {5, 2, 2}, {5, -2, 4}, {5, -2, 2}});
}

TEST_F(BillboardQuad, ModeThreeWithTheEyeAboveFromTheStartStaysUnturned) {
    make(3);
    board.mesh()->get_frame(0).local = board.placement(Vec3{5, 0, 10}, Matrix44::identity(), 0, 0);
    expect_corners({{5, -2, 1}, {5, -2, -1}, {5, 2, 1}, {5, 2, -1}});
}

TEST_F(BillboardQuad, TheOffsetMovesTowardTheEyeAndTheFollowFactorsWithIt) {
    look({0, 0, 0}, 0, 0);
    make(0, {5, 0, 0}, 3.0f, {0.5f, 0.0f, 0.0f});
    Vec3 p;
    board.effective_position(p, view);
    // 3 toward the eye at (-10, 0, 0), then half the eye's x.
    EXPECT_NEAR(p.x, 5 - 3 - 5, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    board.update(view);
    Vec3 centre = matrix_get_translation(board.mesh()->get_frame(0).local);
    EXPECT_NEAR(centre.x, -3, 1e-4f);
}

TEST_F(BillboardQuad, AnOffsetWithTheEyeOnThePointMovesNothing) {
    look({0, 0, 0}, 0, 0);
    make(0, {-10, 0, 0}, 3.0f);
    Vec3 p;
    board.effective_position(p, view);
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_NEAR(p.x, -10, 1e-3f);
}

} // namespace
