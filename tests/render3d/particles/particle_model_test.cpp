// Model particles: each particle's own actor, its material words, its angles at birth and how it turns
// with the camera, its velocity, its orientation and its spin.
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_sequence.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float pi = 3.14159265f;

// The emitters only borrow mesh and handle, which are members here, so a test's particles point
// into the fixture itself. SetUp fixes the random seed and the camera, run() builds a template
// emitter and a playing one from script text, and TearDown takes everything apart in reverse.
class ModelParticles : public ::testing::Test {
protected:
    void SetUp() override {
        old_seed = misc.get_seed();
        // The fixed seed makes anything random at birth repeatable; the old seed is put back in
        // TearDown so that other tests are not affected.
        misc.set_seed(7);
        mesh.create(4, 2, 2, 1);
        // The two triangles share the edge 0-2 and so span all four vertices. The mesh has two
        // materials, which lets the first test check that the words reach each of them.
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 1, 0, 2, 3);
        handle.first_mesh = &mesh;
        handle.bounding_radius = 1.0f;
        view.init();
        Camera c;
        // Yaw and pitch are different and not zero, so an expected angle shows which of them it
        // came from: 1 - pi/2 from the yaw, -0.25 from the pitch.
        c.yaw = 1.0f;
        c.pitch = 0.25f;
        c.distance = 10.0f;
        view.set_camera(c);
    }
    void TearDown() override {
        if (templ && templ->sequence(1)) templ->sequence(1)->model = nullptr; // the handle is the test's
        // The playing emitter goes before the template whose sequences it shares, and both go
        // before the actor list is emptied.
        e.reset();
        templ.reset();
        actor_list.destroy_all();
        handle.first_mesh = nullptr;
        view.deinit();
        misc.set_seed(old_seed);
        reset_particle_compile_message();
    }

    // One model particle of size 2, born on the first frame; the second frame (with a view) turns it.
    Actor& run(const std::string& body, bool with_view = true, float dt = 0.0f) {
        // The order matters: compile fills the template, the handle is put in its sequence, and
        // only then does the second emitter share the result and start.
        templ = std::make_unique<ParticleEmitter>();
        templ->init();
        std::string text = "ParticleSystem \"Fx\" 1.00 { SourceBlending = 5 DestBlending = 2 EventSequence \"[s]\" {"
                           " Lifetime = 100 EmitRate = 1 NumParticles = 1 IsSmo = 1 " +
                           body + " Initial Size = 2 Initial Color = RGBA(10, 20, 30, 40) } }";
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(templ->compile(text.c_str())) << particle_compile_message;
        templ->sequence(1)->model = &handle;
        e = std::make_unique<ParticleEmitter>();
        e->init();
        e->share_from(*templ);
        // The blend words are set on the playing emitter itself, besides what share_from brings
        // over.
        e->src_blend = templ->src_blend;
        e->dest_blend = templ->dest_blend;
        e->heading = 0.5f;
        e->actor = actor_list.create_actor(ActorCreateInfo{});
        e->active = 1;
        e->start();
        // One second at EmitRate 1 gives one birth, and NumParticles = 1 caps it there. Without a
        // view the angles stay as born.
        e->update(1.0f, nullptr);
        EXPECT_EQ(e->live_particles(), 1);
        // With the default dt of 0 this frame turns the model but adds no age or spin; the spin
        // tests pass 1.0.
        e->update(dt, with_view ? &view : nullptr);
        Actor* a = particle().model;
        EXPECT_NE(a, nullptr);
        return *a;
    }
    // Particles are counted from 1, as sequences are in sequence(1), while states starts at 0.
    // Valid only after run() and while the particle lives.
    Particle& particle() { return *static_cast<Particle*>(e->states[0].particles.get(1)); }

    plane mesh{VERTEX_STANDARD, 1};
    ModelHandle handle;
    View3D view;
    std::unique_ptr<ParticleEmitter> templ, e;
    uint32_t old_seed = 0;
};

TEST_F(ModelParticles, EachParticleShowsTheModelBlendedWithTheScriptsWords) {
    Actor& a = run("FollowCamera = 2 ColorOp = COLOR_TEXTURE AlphaOp = ALPHA_TEXTURE", false);
    ASSERT_NE(a.mesh, nullptr);
    EXPECT_EQ(a.model, &handle);
    // The scale is the script's Initial Size.
    EXPECT_EQ(a.scale, 2.0f);
    EXPECT_EQ(a.mesh->get_colour().r, 10);
    EXPECT_EQ(a.mesh->get_colour().a, 40);
    const ParticleSequence& s = *templ->sequence(1);
    ASSERT_EQ(a.mesh->material_count(), 2);
    for (const Material& m : a.mesh->materials) {
        // Destination 2 goes in the second hex digit and source 5 in the lowest: 32 + 0x10000 + 5
        // = 0x10025.
        EXPECT_EQ(m.blend_mode, 2u * 16 + 0x10000 + 5);
        EXPECT_EQ(m.texture_mode, s.alpha_op + s.color_op + 0x20000u);
        EXPECT_EQ(m.pass, 2u);
    }
    // The model's own mesh keeps its materials.
    EXPECT_EQ(mesh.materials[0].pass, 1u);
    // No quads for a model sequence.
    EXPECT_EQ(e->mesh->get_vertex_count(), 0);
}

TEST_F(ModelParticles, ADeadParticleTakesItsActorWithIt) {
    run("FollowCamera = 2 Loop = 1", false); // one particle, no second
    // Taken after run(), so it counts the emitter's own actor as well; a drop of exactly one shows
    // that only the particle's actor went.
    int32_t live = actor_list.live_count();
    // The script gives a lifetime of 100, so it is cut here to let a single one-second frame
    // outlast it.
    particle().lifetime = 0.5f;
    e->update(1.0f, nullptr);
    EXPECT_EQ(e->live_particles(), 0);
    EXPECT_EQ(actor_list.live_count(), live - 1);
}

struct BirthCase {
    const char* name;
    const char* orientation;
    float yaw, pitch;
};

class ModelBirthAngles : public ModelParticles, public ::testing::WithParamInterface<BirthCase> {};

TEST_P(ModelBirthAngles, FromTheOrientation) {
    // Mode 2 sets only the yaw each frame: the pitch stays as born; without a view nothing turns.
    Actor& a = run(std::string("FollowCamera = 2 Orientation = ") + GetParam().orientation, false);
    EXPECT_NEAR(a.yaw, GetParam().yaw, 1e-5f);
    EXPECT_NEAR(a.pitch, GetParam().pitch, 1e-5f);
    EXPECT_EQ(a.roll, 0.0f);
}

// Yaw is atan2(y, x), from -pi to pi, and pitch is the elevation with its sign turned, so up is
// -pi/2. Length does not matter: (0, 2, -2) points 45 degrees down along +y, which gives yaw pi/2
// and pitch pi/4.
const BirthCase birth_cases[] = {
    {"Zero", "XYZ(0, 0, 0)", 0, 0},
    {"AlongX", "XYZ(1, 0, 0)", 0, 0},
    {"BackAlongX", "XYZ(-1, 0, 0)", pi, 0},
    {"AlongY", "XYZ(0, 1, 0)", pi / 2, 0},
    {"BackAlongY", "XYZ(0, -1, 0)", -pi / 2, 0},
    {"Up", "XYZ(0, 0, 1)", 0, -pi / 2},
    {"Down", "XYZ(0, 0, -1)", 0, pi / 2},
    {"Diagonal", "XYZ(1, 1, 0)", pi / 4, 0},
    {"DiagonalBehind", "XYZ(-1, -1, 0)", -3 * pi / 4, 0},
    {"RisingAlongX", "XYZ(1, 0, 1)", 0, -pi / 4},
    {"FallingAlongY", "XYZ(0, 2, -2)", pi / 2, pi / 4},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Orientations, ModelBirthAngles, ::testing::ValuesIn(birth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelParticles, OrirRollsAtBirth) {
    Actor& a = run("FollowCamera = 2 Orir = 90", false);
    EXPECT_NEAR(a.roll, pi / 2, 1e-5f);
}

// The yaw is the heading of 0.5 set in run(), while the pitch is still the one born from an upward
// orientation.
TEST_F(ModelParticles, ModeZeroTakesTheEmittersHeading) {
    Actor& a = run("FollowCamera = 0 Orientation = XYZ(0, 0, 1)");
    EXPECT_NEAR(a.yaw, 0.5f, 1e-6f);
    EXPECT_NEAR(a.pitch, -pi / 2, 1e-5f);
}

TEST_F(ModelParticles, ModeOneFacesTheCameraAndRollsAgainstItsPitch) {
    Actor& a = run("FollowCamera = 1");
    EXPECT_NEAR(a.yaw, 1.0f - pi / 2, 1e-5f);
    EXPECT_NEAR(a.roll, -0.25f, 1e-6f);
}

// The roll stays at the script's 10 degrees; the camera's pitch of 0.25 does not enter it as it
// does in mode 1.
TEST_F(ModelParticles, ModeTwoTurnsWithTheCamerasHeadingOnly) {
    Actor& a = run("FollowCamera = 2 Orir = 10");
    EXPECT_NEAR(a.yaw, 1.0f - pi / 2, 1e-5f);
    EXPECT_NEAR(a.roll, 10 * pi / 180, 1e-5f);
}

struct DirectionCase {
    const char* name;
    const char* velocity;
    float yaw, pitch;
};

class ModelVelocity : public ModelParticles, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ModelVelocity, ModeThreeFollowsTheVelocity) {
    // The downward orientation gives a birth pitch of pi/2, which the case at rest must still
    // show.
    Actor& a = run(std::string("FollowCamera = 3 Orientation = XYZ(0, 0, -1) SpawnDir = ") + GetParam().velocity);
    EXPECT_NEAR(a.yaw, GetParam().yaw, 1e-5f);
    EXPECT_NEAR(a.pitch, GetParam().pitch, 1e-5f);
    EXPECT_FALSE(std::isnan(a.pitch));
}

// Here pitch is the angle from +z, acos(z / length), and yaw runs from 0 to 2 pi, so -y is 3 pi/2
// and not -pi/2 as at birth. DiagonalDown has length 2 and z / length = -0.7071, which gives 3
// pi/4.
const DirectionCase velocity_cases[] = {
    {"AlongX", "XYZ(2, 0, 0)", 0, pi / 2},
    {"BackAlongX", "XYZ(-2, 0, 0)", pi, pi / 2},
    {"AlongY", "XYZ(0, 3, 0)", pi / 2, pi / 2},
    {"BackAlongY", "XYZ(0, -3, 0)", 3 * pi / 2, pi / 2},
    {"StraightUp", "XYZ(0, 0, 5)", 0, 0},
    {"DiagonalDown", "XYZ(1, 1, -1.41421356)", pi / 4, 3 * pi / 4},
    // At rest: no heading (0) and the pitch it was born with.
    {"AtRest", "XYZ(0, 0, 0)", 0, pi / 2},
};

INSTANTIATE_TEST_SUITE_P(Velocities, ModelVelocity, ::testing::ValuesIn(velocity_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelParticles, ModeFourFollowsTheOrientation) {
    // The spawn direction along +x would give yaw 0 and pitch pi/2, so the expected angles can
    // only come from the orientation.
    Actor& a = run("FollowCamera = 4 Orientation = XYZ(0, -1, 1) SpawnDir = XYZ(5, 0, 0)");
    EXPECT_NEAR(a.yaw, 3 * pi / 2, 1e-5f);
    EXPECT_NEAR(a.pitch, pi / 4, 1e-5f);
}

TEST_F(ModelParticles, SpinRollsTheModelWhenItFollowsTheCamera) {
    // The speed is in turns per second: 0.25 over the second frame's one second is a quarter turn,
    // pi/2. The birth frame adds nothing.
    Actor& a = run("FollowCamera = 2 SelfRotation = 1 SelfRotSpeed = 0.25", true, 1.0f);
    EXPECT_NEAR(particle().self_angle, pi / 2, 1e-5f);
    EXPECT_NEAR(a.roll, pi / 2, 1e-5f);
}

TEST_F(ModelParticles, SpinInModeZeroTurnsTheBornOrientationAboutTheAxis) {
    // Born lying along +x; a quarter turn about z swings it to +y.
    Actor& a = run("FollowCamera = 0 Orientation = XYZ(1, 0, 0) SelfRotation = 1 SelfRotAxis = XYZ(0, 0, 1)"
                   " SelfRotSpeed = 0.25 Orir = 30",
                   true, 1.0f);
    // The yaw comes from the turned orientation alone; the emitter's heading of 0.5, which mode 0
    // uses without spin, is not in it. Orir still gives the roll.
    EXPECT_NEAR(a.yaw, pi / 2, 1e-4f);
    EXPECT_NEAR(a.pitch, 0.0f, 1e-4f);
    EXPECT_NEAR(a.roll, 30 * pi / 180, 1e-4f);
}

} // namespace
