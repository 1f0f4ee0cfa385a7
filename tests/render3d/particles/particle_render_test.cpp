// Particle quads: corners per orientation, texture frames, material words, and what is not drawn.
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_sequence.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Laid over the start of each vertex in the emitter's mesh, so the order and sizes of the fields
// must match that vertex format.
struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Each test compiles a small script through run() and then reads the quads back from the playing
// emitter's mesh. SetUp and TearDown also save and restore the seed, which is shared with other
// tests.
class ParticleQuads : public ::testing::Test {
protected:
    void SetUp() override {
        old_seed = misc.get_seed();
        misc.set_seed(99);
        view.init();
        Camera c;
        c.centre = Vec3{0, -50, 10};
        view.set_camera(c);
    }
    void TearDown() override {
        // The playing emitter is dropped before the template it shares sequences with, and the
        // actor list is emptied after both.
        e.reset();
        templ.reset();
        actor_list.destroy_all();
        view.deinit();
        misc.set_seed(old_seed);
        reset_particle_compile_message();
    }

    // One particle of size 2 at the origin, at rest, then one frame drawn (or not, without a view).
    ParticleEmitter& run(const std::string& body, bool with_view = true) {
        templ = std::make_unique<ParticleEmitter>();
        templ->init();
        std::string text = "ParticleSystem \"Fx\" 1.00 { SourceBlending = 5 DestBlending = 2 EventSequence \"[s]\" {"
                           " Lifetime = 100 EmitRate = 1 NumParticles = 1 " +
                           body + " Initial Size = 2 Initial Color = RGBA(10, 20, 30, 40) } }";
        // A failed compile is reported with the compiler's message, but the function goes on,
        // since ASSERT cannot be used where a value is returned.
        EXPECT_TRUE(templ->compile(text.c_str())) << particle_compile_message;
        e = std::make_unique<ParticleEmitter>();
        e->init();
        e->share_from(*templ);
        e->src_blend = templ->src_blend;
        e->dest_blend = templ->dest_blend;
        e->attach_mode = 0;
        e->actor = actor_list.create_actor(ActorCreateInfo{});
        e->active = 1;
        e->start();
        e->update(1.0f, nullptr); // born
        // No time passes in this frame, so the quad is built from the particle exactly as it was
        // born.
        e->update(0.0f, with_view ? &view : nullptr);
        return *e;
    }

    // Steps by the mesh's own stride, which may be larger than QuadVertex, and copies the bytes
    // out so that alignment does not matter. The index is not checked, so tests assert the vertex
    // count before they read.
    QuadVertex vertex(int i) {
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(e->mesh->get_vertices(&stride));
        QuadVertex v;
        std::memcpy(&v, base + static_cast<size_t>(i) * stride, sizeof v);
        return v;
    }

    View3D view;
    std::unique_ptr<ParticleEmitter> templ, e;
    uint32_t old_seed = 0;
};

// The particle lives on without a view; only the building of quads depends on one.
TEST_F(ParticleQuads, WithoutAViewTheMeshStaysEmpty) {
    ParticleEmitter& em = run("", false);
    EXPECT_EQ(em.live_particles(), 1);
    EXPECT_EQ(em.mesh->get_vertex_count(), 0);
    EXPECT_EQ(em.mesh->get_triangle_count(), 0);
}

struct FlatCase {
    const char* name;
    const char* orientation;
    float corners[4][3]; // vertex order: c0, c2, c1, c3
};

class ParticleOrientation : public ParticleQuads, public ::testing::WithParamInterface<FlatCase> {};

// A size of 2 puts the corners at 1 on either side of the centre. The counts are asserted first,
// since reading corners from an empty mesh would be out of range.
TEST_P(ParticleOrientation, Corners) {
    run(std::string("FollowCamera = 0 Orientation = ") + GetParam().orientation);
    ASSERT_EQ(e->mesh->get_vertex_count(), 4);
    ASSERT_EQ(e->mesh->get_triangle_count(), 2);
    for (int i = 0; i < 4; ++i) {
        QuadVertex v = vertex(i);
        EXPECT_NEAR(v.x, GetParam().corners[i][0], 1e-5) << i;
        EXPECT_NEAR(v.y, GetParam().corners[i][1], 1e-5) << i;
        EXPECT_NEAR(v.z, GetParam().corners[i][2], 1e-5) << i;
    }
}

// A zero orientation gives the same quad as straight up. In the last case the corner (-1, 1, 0)
// moves to (0, 1, 1): y stays, and x = -1 becomes z = 1.
const FlatCase flat_cases[] = {
    {"Up", "XYZ(0, 0, 1)", {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}}},
    {"ZeroLiesFlat", "XYZ(0, 0, 0)", {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}}},
    // Turned a quarter about y: x goes to -z.
    {"AlongXStandsUpright", "XYZ(1, 0, 0)", {{0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}}},
};

INSTANTIATE_TEST_SUITE_P(Mode0, ParticleOrientation, ::testing::ValuesIn(flat_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleQuads, ColourTrianglesAndMaterialWords) {
    run("FollowCamera = 0 ColorOp = COLOR_TEXTURE AlphaOp = ALPHA_TEXTURE");
    ASSERT_EQ(e->mesh->get_triangle_count(), 2);
    EXPECT_EQ(vertex(0).colour, 0x280A141Eu); // alpha 40, red 10, green 20, blue 30
    const uint16_t* t = e->mesh->get_triangles();
    // The triangles 0, 1, 2 and 2, 1, 3 share the edge 1-2 and wind the same way, so both halves
    // face the same side.
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 1);
    EXPECT_EQ(t[2], 2);
    EXPECT_EQ(t[3], 2);
    EXPECT_EQ(t[4], 1);
    EXPECT_EQ(t[5], 3);
    ASSERT_EQ(e->mesh->material_count(), 1);
    const Material& m = e->mesh->materials[0];
    // Destination 2 times 16, plus 0x10000, plus source 5 makes 0x10025.
    EXPECT_EQ(m.blend_mode, 2u * 16 + 0x10000 + 5);
    const ParticleSequence& s = *templ->sequence(1);
    EXPECT_EQ(m.texture_mode, s.alpha_op + s.color_op + 0x20000u);
    EXPECT_EQ(m.pass, 2u);
    EXPECT_EQ(m.raster_flags & 0xF00u, 0u);
}

TEST_F(ParticleQuads, FourTextureFramesShowAQuarter) {
    run("FollowCamera = 0 TextureNumber = 4 TexturePeriod = 100");
    ASSERT_EQ(e->mesh->get_vertex_count(), 4);
    // The frame is read from the particle, not assumed, so the test holds whichever frame it was
    // born with.
    const Particle& p = *static_cast<Particle*>(e->states[0].particles.get(1));
    // Each of four frames is a quarter of the texture's width: frame 2 runs from u = 0.5 to 0.75.
    // Vertices 0 and 1 are the left edge, 2 and 3 the right, and v still reaches 1.
    float u0 = static_cast<float>(p.frame) / 4.0f;
    EXPECT_FLOAT_EQ(vertex(0).u, u0);
    EXPECT_FLOAT_EQ(vertex(1).u, u0);
    EXPECT_FLOAT_EQ(vertex(2).u, u0 + 0.25f);
    EXPECT_FLOAT_EQ(vertex(3).u, u0 + 0.25f);
    EXPECT_FLOAT_EQ(vertex(1).v, 1.0f);
}

// Mode 3 takes its direction from the velocity, and at rest there is none, so the quad is left out
// while the particle stays alive.
TEST_F(ParticleQuads, VelocityAlignedAtRestDrawsNothing) {
    run("FollowCamera = 3");
    EXPECT_EQ(e->live_particles(), 1);
    EXPECT_EQ(e->mesh->get_vertex_count(), 0);
    EXPECT_EQ(e->mesh->get_triangle_count(), 0);
}

// Mode 4 needs an axis, so a zero orientation draws nothing here, unlike mode 0, where the same
// value lies flat.
TEST_F(ParticleQuads, AxisAlignedWithZeroOrientationDrawsNothing) {
    run("FollowCamera = 4 Orientation = XYZ(0, 0, 0)");
    EXPECT_EQ(e->mesh->get_vertex_count(), 0);
}

// The script still compiles and the quad still gets its material; only the texture slot stays
// null.
TEST_F(ParticleQuads, TextureNamesOutsideTheFolderAreNotLoaded) {
    run("FollowCamera = 0 Texture = \"[../../etc/passwd]\"");
    ASSERT_EQ(e->mesh->material_count(), 1);
    EXPECT_EQ(e->mesh->materials[0].textures[0], nullptr);
}

} // namespace
