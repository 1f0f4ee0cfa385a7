// Running particle systems: emission timing, LOOP, lifetimes, orbit, drag per attach mode, events and
// the sharing of a template's sequences.
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_sequence.h"
#include "render3d/scene/actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Wraps the body as the only sequence of one system, so whatever a test runs lives in states[0].
std::string script(const std::string& body) {
    return "ParticleSystem \"Fx\" 1.00 {\nEventSequence \"[s]\" {\n" + body + "\n}\n}\n";
}

// The seed and both clocks are globals, so each test starts them from known values and puts the
// old ones back afterwards.
class ParticleRun : public ::testing::Test {
protected:
    void SetUp() override {
        old_seed = misc.get_seed();
        misc.set_seed(4242);
        old_game = app_game_time_ms;
        old_real = app_real_time_ms;
        app_game_time_ms = 0;
        app_real_time_ms = 0;
    }
    void TearDown() override {
        // The instances go before the template whose sequences they share, and both go before the
        // actors, which the instances may still point to.
        instances.clear();
        templ.reset();
        actor_list.destroy_all();
        misc.set_seed(old_seed);
        app_game_time_ms = old_game;
        app_real_time_ms = old_real;
        reset_particle_compile_message();
    }

    // A running instance of the script with its own actor.
    ParticleEmitter& instance(const std::string& body, uint8_t mode = 0) {
        // Only the first call in a test compiles its body; later calls share the template already
        // made and ignore theirs.
        if (!templ) {
            templ = std::make_unique<ParticleEmitter>();
            templ->init();
            EXPECT_TRUE(templ->compile(script(body).c_str())) << particle_compile_message;
        }
        auto e = std::make_unique<ParticleEmitter>();
        e->init();
        e->share_from(*templ);
        e->attach_mode = mode;
        e->actor = actor_list.create_actor(ActorCreateInfo{});
        e->active = 1;
        // Holding pointers keeps the references returned earlier valid when the vector grows.
        instances.push_back(std::move(e));
        return *instances.back();
    }

    // Slots count from 1 while states counts from 0, so the first particle born is in slot 1 of
    // states[0].
    static Particle* particle(ParticleEmitter& e, int32_t slot) {
        return static_cast<Particle*>(e.states[0].particles.get(slot));
    }

    std::unique_ptr<ParticleEmitter> templ;
    std::vector<std::unique_ptr<ParticleEmitter>> instances;
    uint32_t old_seed = 0, old_game = 0, old_real = 0;
};

TEST_F(ParticleRun, UpdateBeforeStartEmits) {
    ParticleEmitter& e = instance("Lifetime = 5 EmitRate = 10 NumParticles = 50");
    e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 10);
    EXPECT_EQ(e.states[0].start_time, 0u);
}

TEST_F(ParticleRun, InactiveNeitherAgesNorEmits) {
    ParticleEmitter& e = instance("Lifetime = 5 EmitRate = 10 NumParticles = 50");
    e.update(0.1f, nullptr);
    ASSERT_EQ(e.live_particles(), 1);
    float age = particle(e, 1)->age;
    e.active = 0;
    e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 1);
    EXPECT_EQ(particle(e, 1)->age, age);
}

TEST_F(ParticleRun, WithoutItsActorNothingHappens) {
    ParticleEmitter& e = instance("Lifetime = 5 EmitRate = 10 NumParticles = 50");
    Actor* a = e.actor;
    // Cleared before the actor is destroyed, so that the emitter holds no dangling pointer when
    // update runs.
    e.actor = nullptr;
    actor_list.destroy_actor(a);
    e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 0);
}

TEST_F(ParticleRun, LoopEmitsItsCountThenOneAfterARestart) {
    ParticleEmitter& e = instance("Lifetime = 100 EmitRate = 100 NumParticles = 5 Loop = 1");
    e.start();
    // Five seconds at 100 a second would make 500 due, but Loop = 1 stops the sequence at
    // NumParticles. The checks on emitted and stopped tell this from the plain cap on live
    // particles.
    for (int i = 0; i < 5; ++i) e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 5);
    EXPECT_EQ(e.states[0].emitted, 5u);
    EXPECT_TRUE(e.states[0].stopped);
    // Room for more: one dies early by hand.
    ParticleSequence::free_particle(e.states[0], 1);
    // A restart lifts the stop but leaves the count at 5. The next birth makes it 6, the sequence
    // stops again and the second update adds nothing: 4 left plus 1 is 5 live.
    e.start();
    e.update(1.0f, nullptr);
    e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 5);
    EXPECT_EQ(e.states[0].emitted, 6u);
    EXPECT_TRUE(e.states[0].stopped);
}

struct CountCase {
    const char* name;
    const char* body;
    int frames;
    float dt;
    int low, high;
};

class ParticleCounts : public ParticleRun, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ParticleCounts, LiveParticles) {
    ParticleEmitter& e = instance(GetParam().body);
    e.start();
    for (int i = 0; i < GetParam().frames; ++i) e.update(GetParam().dt, nullptr);
    EXPECT_GE(e.live_particles(), GetParam().low);
    EXPECT_LE(e.live_particles(), GetParam().high);
}

// With Lifetime = 0 the ten born in the first frame are still there at its end; the second frame
// removes them and bears ten more, giving 10 and not 20. At half a particle a second, 300 frames
// of 1/30 s come to 5 births, or 4 if the float sum falls just short.
const CountCase count_cases[] = {
    {"NumParticlesZero", "Lifetime = 100 EmitRate = 100 NumParticles = 0", 10, 0.1f, 0, 0},
    {"LifetimeZeroDiesAtOnce", "Lifetime = 0 EmitRate = 10 NumParticles = 50", 1, 1.0f, 10, 10},
    {"LifetimeZeroAfterTwoFrames", "Lifetime = 0 EmitRate = 10 NumParticles = 50", 2, 1.0f, 10, 10},
    {"HalfAParticleASecond", "Lifetime = 1000 EmitRate = 0.5 NumParticles = 50", 300, 1.0f / 30.0f, 4, 5},
    {"CappedByNumParticles", "Lifetime = 1000 EmitRate = 100 NumParticles = 7", 10, 1.0f, 7, 7},
};

INSTANTIATE_TEST_SUITE_P(Emission, ParticleCounts, ::testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rate past any integer: each frame emits up to NUMPARTICLES, and the carried fraction stays a
// number the next frame can turn into a count.
TEST_F(ParticleRun, AnEmitRateBeyondIntegersCarriesNoMoreThanAFrameMayEmit) {
    // One frame's share is about 3e28, and converting a float that large to an integer type is
    // undefined in C++.
    ParticleEmitter& e = instance("Lifetime = 1000 EmitRate = 1e30 NumParticles = 3");
    e.start();
    for (int i = 0; i < 3; ++i) e.update(1.0f / 30.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 3);
    // A NaN fails both comparisons, so the pair also shows that the carry is still a number.
    EXPECT_LE(e.states[0].emit_carry, 1.0e6f);
    EXPECT_GE(e.states[0].emit_carry, 0.0f);
}

TEST_F(ParticleRun, LifetimeZeroParticlesDieOnTheirFirstUpdate) {
    ParticleEmitter& e = instance("Lifetime = 0 EmitRate = 10 NumParticles = 50");
    e.start();
    e.update(1.0f, nullptr);
    // Without the stop, the second update would bear ten new particles and hide the deaths of the
    // first ten.
    e.stop();
    e.update(1.0f, nullptr);
    EXPECT_EQ(e.live_particles(), 0);
}

TEST_F(ParticleRun, AStoppedEmitterFallsToNoParticles) {
    ParticleEmitter& e = instance("Lifetime = 1 EmitRate = 20 NumParticles = 50");
    e.start();
    e.update(0.5f, nullptr);
    EXPECT_GT(e.live_particles(), 0);
    EXPECT_FALSE(e.finished());
    e.stop();
    e.update(0.2f, nullptr);
    EXPECT_GT(e.live_particles(), 0); // still drawn until they die
    for (int i = 0; i < 5; ++i) e.update(0.5f, nullptr);
    EXPECT_EQ(e.live_particles(), 0);
    EXPECT_TRUE(e.finished());
}

struct OrbitCase {
    const char* name;
    uint8_t mode;
    float x, y; // the drawn point after two more quarter-turn frames
};

class ParticleOrbit : public ParticleRun, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(ParticleOrbit, DrawnPoint) {
    ParticleEmitter& e = instance("Lifetime = 100 EmitRate = 1 NumParticles = 1 Offset = XYZ(1, 0, 0) "
                                  "Has_Rotation = 1 Rotation_Speed = 0.25 Rotation_Axis = XYZ(0, 0, 1)",
                                  GetParam().mode);
    e.start();
    e.update(1.0f, nullptr); // born at (1, 0, 0)
    e.update(1.0f, nullptr);
    e.update(1.0f, nullptr);
    ASSERT_EQ(e.live_particles(), 1);
    const Particle& p = *particle(e, 1);
    EXPECT_NEAR(p.world[0], GetParam().x, 1e-4);
    EXPECT_NEAR(p.world[1], GetParam().y, 1e-4);
}

// A speed of 0.25 is a quarter turn in a one-second frame. Mode 0 goes on from the last turned
// point: (1, 0), (0, 1), (-1, 0). Modes 1 and 3 turn the original offset by one frame's angle each
// time, so the second turn gives (0, 1) again.
const OrbitCase orbit_cases[] = {
    {"WorldAccumulates", 0, -1.0f, 0.0f},
    {"FollowTurnsOneFrame", 1, 0.0f, 1.0f},
    {"TrailTurnsOneFrame", 3, 0.0f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Modes, ParticleOrbit, ::testing::ValuesIn(orbit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    const char* name;
    uint8_t mode;
    float position_x; // of the particle after the emitter moved +1 in x
    float world_x;
};

class ParticleDrag : public ParticleRun, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ParticleDrag, PushedBack) {
    ParticleEmitter& e = instance("Lifetime = 100 EmitRate = 1 NumParticles = 1", GetParam().mode);
    e.start();
    e.update(1.0f, nullptr);
    ASSERT_EQ(e.live_particles(), 1);
    // The push comes from the step between these two positions, so both are set by hand to make it
    // exactly +1 in x.
    e.previous_position[0] = 0.0f;
    e.position[0] = 1.0f;
    e.update(0.5f, nullptr);
    const Particle& p = *particle(e, 1);
    EXPECT_NEAR(p.position[0], GetParam().position_x, 1e-5);
    EXPECT_NEAR(p.world[0], GetParam().world_x, 1e-5);
}

// In mode 3 the particle gives back the whole step: the emitter stands at 1 and the particle at -1
// from it, which is 0, its birthplace. Modes 1 and 2 give back only a tenth.
const DragCase drag_cases[] = {
    {"World", 0, 0.0f, 0.0f},      // stays where it was emitted
    {"Follow", 1, -0.1f, -0.1f},   // lags by a tenth of a unit
    {"Attached", 2, -0.1f, -0.1f}, // the actor's frame is the world's here
    {"Trail", 3, -1.0f, -1.0f},    // keeps its world place
};

INSTANTIATE_TEST_SUITE_P(Modes, ParticleDrag, ::testing::ValuesIn(drag_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleRun, TrailSpreadsBirthsAlongThePath) {
    ParticleEmitter& e = instance("Lifetime = 100 EmitRate = 4 NumParticles = 10", 3);
    e.start();
    e.previous_position[0] = 0.0f;
    e.position[0] = 4.0f;
    e.update(1.0f, nullptr);
    // Four births share the step of 4, so they lie 4 / 4 = 1 unit apart. Slot 1 is at the emitter
    // and slot 4 at -3, short of the previous place at -4.
    ASSERT_EQ(e.live_particles(), 4);
    // Born at 0, -1, -2, -3 before this frame's drag of -4 (none: drag comes on the next update).
    for (int32_t slot = 1; slot <= 4; ++slot) EXPECT_NEAR(particle(e, slot)->world[0], -(slot - 1.0f), 1e-5);
}

TEST_F(ParticleRun, EventTimerSettingTheClockBackAppliesOncePerFrame) {
    // The timer sets the clock to 0.5, the very time at which both events fall due, so they would
    // be due again within the same frame.
    ParticleEmitter& e = instance("Lifetime = 100 EmitRate = 1 NumParticles = 1 Initial Size = 1 "
                                  "At 0.5 Size = 3 At 0.5 EventTimer = 0.5");
    e.start();
    e.update(1.0f, nullptr);
    ASSERT_EQ(e.live_particles(), 1);
    particle(e, 1)->catch_up = 0.0f;
    e.update(1.0f, nullptr); // would loop for ever without the guard
    const Particle& p = *particle(e, 1);
    EXPECT_EQ(p.size, 3.0f);
    EXPECT_EQ(p.event_clock, 0.5f);
}

TEST_F(ParticleRun, UsersCountTheInstances) {
    ParticleEmitter& a = instance("Lifetime = 1 EmitRate = 1 NumParticles = 1");
    EXPECT_EQ(templ->users, 1u);
    ParticleEmitter& b = instance("");
    EXPECT_EQ(templ->users, 2u);
    ParticleEmitter c;
    c.init();
    c.share_from(b); // an instance passes on its template
    EXPECT_EQ(c.template_emitter, templ.get());
    EXPECT_EQ(c.sequences, templ->sequences);
    EXPECT_EQ(templ->users, 3u);
    c.release(false);
    a.release(false);
    // Only b still counts: a and c each gave up one use, and neither took the template's sequences
    // with it.
    EXPECT_EQ(templ->users, 1u);
    EXPECT_EQ(a.sequences, nullptr);
    EXPECT_EQ(templ->sequence_count(), 1);
}

TEST_F(ParticleRun, SharingFromAnEmitterWithoutAListChangesNothing) {
    ParticleEmitter empty; // never initialised: no sequence list
    ParticleEmitter e;
    e.init();
    // With no list to share, e keeps the ownership it had after init and gains no template.
    e.share_from(empty);
    EXPECT_EQ(e.owns_sequences, 1u);
    EXPECT_EQ(e.template_emitter, nullptr);
}

} // namespace
