/*
 * Applies compiled events by hand to single particles, with no emitter update in between, so that
 * the values and rates an event writes can be checked alone. The fixture's emitter owns the
 * compiled sequence, whose events are numbered from 1 in order of time. An event writes its value
 * at once and, if the next one for that property fades, also the rate that gets there: the
 * difference divided by the time between them. Random values come from the global generator, so
 * its seed is fixed for each test and restored. A separate group makes events straight from words,
 * without a script.
 */
#include "engine/misc.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/particles/particle_event.h"
#include "render3d/particles/particle_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Compiles one sequence from its events and applies them to particles, with a seeded generator.
class ParticleEvents : public ::testing::Test {
protected:
    void SetUp() override {
        old_seed = misc.get_seed();
        misc.set_seed(77);
    }
    void TearDown() override {
        misc.set_seed(old_seed);
        reset_particle_compile_message();
    }

    // The sequence returned belongs to the fixture's emitter, so the reference holds for the rest
    // of a test that compiles once.
    const ParticleSequence& compile(const std::string& events) {
        std::string script = "ParticleSystem \"Fx\" 1.00 { EventSequence \"[s]\" { " + events + " } }";
        EXPECT_TRUE(emitter.compile(script.c_str())) << particle_compile_message;
        return *emitter.sequence(1);
    }

    ParticleEmitter emitter;
    uint32_t old_seed = 0;
};

TEST_F(ParticleEvents, AFadeSetsTheRateThatReachesTheNextValueOnTime) {
    const ParticleSequence& s = compile("Initial Size = 1 Fade So At 2 Size = 5");
    Particle p{};
    s.event(1)->apply(p);
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    EXPECT_FLOAT_EQ(p.size_rate, 2.0f);
    // Reached, the fading event leaves the size where the glide brought it and stops the glide.
    p.size = 5.0f;
    s.event(2)->apply(p);
    EXPECT_FLOAT_EQ(p.size, 5.0f);
    EXPECT_FLOAT_EQ(p.size_rate, 0.0f);
}

TEST_F(ParticleEvents, EventsAtTheSameTimeFadeOverOneSecond) {
    // The gap between the events is zero and cannot be divided by, so one second stands in for it:
    // (4 - 1) / 1 = 3.
    const ParticleSequence& s = compile("At 1 Size = 1 Fade So At 1 Size = 4");
    Particle p{};
    s.event(1)->apply(p);
    EXPECT_FLOAT_EQ(p.size_rate, 3.0f);
}

TEST_F(ParticleEvents, AFadingEventWithNothingBeforeItSetsOnlyItsOwnRate) {
    const ParticleSequence& s = compile("Fade So At 1 Size = 5 Fade So At 3 Size = 9");
    Particle p{};
    p.size = 7.0f;
    s.event(1)->apply(p);
    EXPECT_FLOAT_EQ(p.size, 7.0f);
    EXPECT_FLOAT_EQ(p.size_rate, 1.0f); // (9 - 7) / 2
}

TEST_F(ParticleEvents, ColourComponentsAreCutToEightBitsAndFadeFromThere) {
    // 300.7 loses its fraction and then all but its low eight bits: 300 - 256 = 44. The rate
    // starts from that stored value, (20 - 44) / 4 = -6, not from 300.7.
    const ParticleSequence& s = compile("Initial ColorRed = 300.7 Fade So At 4 ColorRed = 20");
    Particle p{};
    s.event(1)->apply(p);
    EXPECT_EQ(p.colour.r, 44);
    EXPECT_FLOAT_EQ(p.colour_rate[0], -6.0f);
}

TEST_F(ParticleEvents, VelocityFadesPerComponentIntoTheAcceleration) {
    const ParticleSequence& s = compile("Initial Velocity = XYZ(1, 2, 3) Fade So At 2 Velocity = XYZ(3, 2, -1)");
    Particle p{};
    s.event(1)->apply(p);
    EXPECT_FLOAT_EQ(p.velocity[0], 1.0f);
    EXPECT_FLOAT_EQ(p.velocity[1], 2.0f);
    EXPECT_FLOAT_EQ(p.velocity[2], 3.0f);
    EXPECT_FLOAT_EQ(p.acceleration[0], 1.0f);
    EXPECT_FLOAT_EQ(p.acceleration[1], 0.0f);
    EXPECT_FLOAT_EQ(p.acceleration[2], -2.0f);
}

TEST_F(ParticleEvents, ColourFadesAllFourComponents) {
    const ParticleSequence& s = compile("Initial Color = RGBA(0, 0, 0, 0) Fade So At 2 Color = RGBA(100, 50, 10, 200)");
    Particle p{};
    s.event(1)->apply(p);
    EXPECT_FLOAT_EQ(p.colour_rate[0], 50.0f);
    EXPECT_FLOAT_EQ(p.colour_rate[1], 25.0f);
    EXPECT_FLOAT_EQ(p.colour_rate[2], 5.0f);
    EXPECT_FLOAT_EQ(p.colour_rate[3], 100.0f);
}

TEST_F(ParticleEvents, WhiteIsExactlyWhite) {
    const ParticleSequence& s = compile("Initial Color = RGBA(255, 255, 255, 255)");
    for (int i = 0; i < 100; ++i) {
        Particle p{};
        // A leftover rate, to show that a colour with no fade after it clears the glide.
        p.colour_rate[2] = 9.0f;
        s.event(1)->apply(p);
        EXPECT_EQ(p.colour.r, 255);
        EXPECT_EQ(p.colour.g, 255);
        EXPECT_EQ(p.colour.b, 255);
        EXPECT_EQ(p.colour.a, 255);
        EXPECT_EQ(p.colour_rate[2], 0.0f);
    }
}

TEST_F(ParticleEvents, ARandomRedLiesOnTheLineBetweenTheTwoColours) {
    const ParticleSequence& s = compile("Initial Color = RGBA(Random(0, 255), 0, 0, 255)");
    Misc expected;
    // A second generator with the same seed foretells each draw. The seed is read after compiling,
    // so draws made there could not put the two out of step.
    expected.set_seed(misc.get_seed());
    int lowest = 255;
    int highest = 0;
    for (int i = 0; i < 200; ++i) {
        uint32_t t = expected.random(256);
        int red = static_cast<int>((255 * (256 - t)) >> 8);
        // The result is not needed, but the event makes this draw too, and leaving it out would
        // shift every later t.
        expected.random_range(255, 255);
        Particle p{};
        s.event(1)->apply(p);
        ASSERT_EQ(p.colour.r, red) << i;
        EXPECT_EQ(p.colour.g, 0);
        EXPECT_EQ(p.colour.a, 255);
        lowest = std::min(lowest, red);
        highest = std::max(highest, red);
    }
    EXPECT_LT(lowest, 20);
    EXPECT_GT(highest, 235);
}

TEST_F(ParticleEvents, AnEventTimerSetsTheClockAndNothingElse) {
    const ParticleSequence& s = compile("Initial Size = 1 Fade So At 4 Size = 3 At 2 EventTimer = Random(0.5, 0.5)");
    // Second by time, although it is written last: 0, 2, 4.
    const ParticleEvent* timer = s.event(2);
    ASSERT_EQ(timer->property, pp_event_timer);
    Particle p{};
    p.size = 2.0f;
    p.size_rate = 0.5f;
    p.colour_rate[1] = 3.0f;
    p.acceleration[2] = -1.0f;
    p.event_clock = 2.0f;
    Particle before;
    // Copies the bytes, padding included, since the memcmp below compares those as well.
    std::memcpy(&before, &p, sizeof p);
    before.event_clock = 0.5f;
    timer->apply(p);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

struct FactoryCase {
    const char* name;
    std::string word;
    int32_t property; // -1: no event
};

class ParticleEventFactory : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(ParticleEventFactory, MakesTheEventOfTheName) {
    // The caller owns the event returned, and an unknown word gives null.
    std::unique_ptr<ParticleEvent> e(create_particle_event(GetParam().word.c_str()));
    if (GetParam().property < 0) {
        EXPECT_EQ(e, nullptr);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->property, GetParam().property);
    EXPECT_EQ(e->can_fade(), GetParam().property != pp_event_timer);
    EXPECT_EQ(e->fade, 0);
    EXPECT_EQ(e->fade_link, 0);
}

// Case is ignored. "size" matches anywhere in the word, while "color" and "velocity" with an extra
// letter match nothing. The name is cut to 400 characters first: 396 + 4 just fits, but 397 + 4
// loses the final "e" and finds no event.
const FactoryCase factory_cases[] = {
    {"Size", "Size", pp_size},
    {"SizeInsideAWord", "max_size", pp_size},
    {"Color", "color", pp_colour},
    {"ColorWithMore", "COLORS", -1},
    {"ColorRed", "ColorRed", pp_colour_red},
    {"ColorGreen", "COLORGREEN", pp_colour_green},
    {"ColorBlue", "colorblue", pp_colour_blue},
    {"ColorAlpha", "ColorAlpha", pp_colour_alpha},
    {"Velocity", "velocity", pp_velocity},
    {"VelocityWithMore", "VELOCITYW", -1},
    {"VelocityX", "VelocityX", pp_velocity_x},
    {"VelocityY", "velocityy", pp_velocity_y},
    {"VelocityZ", "VELOCITYZ", pp_velocity_z},
    {"EventTimer", "EventTimer", pp_event_timer},
    {"Unknown", "Sparkle", -1},
    {"Empty", "", -1},
    {"SizeAtTheEndOfTheCopy", std::string(396, 'x') + "size", pp_size},
    {"SizeBeyondTheCopy", std::string(397, 'x') + "size", -1},
};

INSTANTIATE_TEST_SUITE_P(Names, ParticleEventFactory, ::testing::ValuesIn(factory_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
