/*
 * Turns the value ranges of particle events into numbers on a particle. An event is made by name,
 * reads its value from the tokenizer and joins a sequence, which later fixes its time and fade
 * link. On apply it draws a value from its range, unless it fades, and when a fading event of the
 * same property follows it also sets the rate that leads there. A fading event takes over the
 * value that rate has reached instead of drawing a new one.
 */
#include "render3d/particles/particle_event.h"

#include "engine/misc.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_sequence.h"

#include <cstring>
#include <new>

namespace {

// The colour on the line between two colours at t / 256 from the high one; alpha drawn by itself.
Colour draw_colour(const ColorRange& range) {
    // One t serves the three channels, so the result stays on the line between the two colours.
    // With high 200, low 100 and t = 64 a channel gets (200 * 192 + 100 * 64) >> 8 = 175.
    uint32_t t = misc.random(256);
    auto mix = [t](uint8_t high, uint8_t low) { return static_cast<uint8_t>((high * (256 - t) + low * t) >> 8); };
    Colour c;
    c.r = mix(range.high.r, range.low.r);
    c.g = mix(range.high.g, range.low.g);
    c.b = mix(range.high.b, range.low.b);
    c.a = static_cast<uint8_t>(misc.random_range(range.low.a, range.high.a));
    return c;
}

// Expects the property word as the current token and leaves the tokenizer on the first token of
// the value, where the read functions take over.
void expect_equals(ParticleTokenizer& tokens, const char* message) {
    tokens.next();
    if (tokens.kind() != ptk_equals) throw ParticleScriptError{message};
    tokens.next();
}

} // namespace

// The property test is what makes the static_cast in the callers valid: a property number belongs
// to one event class, set in its constructor.
const ParticleEvent* ParticleEvent::linked() const {
    if (!sequence || fade_link == 0) return nullptr;
    const ParticleEvent* next = sequence->event(fade_link);
    return next && next->property == property ? next : nullptr;
}

float ParticleEvent::seconds_to(const ParticleEvent& next) const {
    float dt = next.time - time;
    return dt == 0.0f ? 1.0f : dt;
}

void ScalarEvent::parse(ParticleTokenizer& tokens) {
    expect_equals(tokens, equals_message);
    tokens.read_number(value);
}

// The target is drawn here, since the linked event fades and so won't draw a value itself. A size
// of 2 at second 1 with a target of 6 at second 3 gives a rate of (6 - 2) / 2 = 2 per second.
// Without a link the rate must be cleared, or an earlier fade would run on.
void ScalarEvent::apply_float(float& field, float& rate) const {
    if (!fade) field = misc.random_float(value.low, value.high);
    const auto* next = static_cast<const ScalarEvent*>(linked());
    if (!next) {
        rate = 0.0f;
        return;
    }
    float target = misc.random_float(next->value.low, next->value.high);
    rate = (target - field) / seconds_to(*next);
}

// The same scheme for a byte channel: the drawn value is truncated, while the rate stays a float
// and is negative when the channel has to fall.
void ScalarEvent::apply_colour(uint8_t& field, float& rate) const {
    if (!fade) field = static_cast<uint8_t>(truncate_to_integer(misc.random_float(value.low, value.high)));
    const auto* next = static_cast<const ScalarEvent*>(linked());
    if (!next) {
        rate = 0.0f;
        return;
    }
    float target = misc.random_float(next->value.low, next->value.high);
    rate = (target - static_cast<float>(field)) / seconds_to(*next);
}

SizeEvent::SizeEvent() : ScalarEvent("Expecting = after Size.") { property = pp_size; }
void SizeEvent::apply(Particle& p) const { apply_float(p.size, p.size_rate); }

ColorRedEvent::ColorRedEvent() : ScalarEvent("Expecting = after ColorRed.") { property = pp_colour_red; }
void ColorRedEvent::apply(Particle& p) const { apply_colour(p.colour.r, p.colour_rate[0]); }

ColorGreenEvent::ColorGreenEvent() : ScalarEvent("Expecting = after ColorGreen.") { property = pp_colour_green; }
void ColorGreenEvent::apply(Particle& p) const { apply_colour(p.colour.g, p.colour_rate[1]); }

ColorBlueEvent::ColorBlueEvent() : ScalarEvent("Expecting = after ColorBlue.") { property = pp_colour_blue; }
void ColorBlueEvent::apply(Particle& p) const { apply_colour(p.colour.b, p.colour_rate[2]); }

ColorAlphaEvent::ColorAlphaEvent() : ScalarEvent("Expecting = after ColorAlpha.") { property = pp_colour_alpha; }
void ColorAlphaEvent::apply(Particle& p) const { apply_colour(p.colour.a, p.colour_rate[3]); }

VelocityXEvent::VelocityXEvent() : ScalarEvent("Expecting = after VelocityX.") { property = pp_velocity_x; }
void VelocityXEvent::apply(Particle& p) const { apply_float(p.velocity[0], p.acceleration[0]); }

VelocityYEvent::VelocityYEvent() : ScalarEvent("Expecting = after VelocityY.") { property = pp_velocity_y; }
void VelocityYEvent::apply(Particle& p) const { apply_float(p.velocity[1], p.acceleration[1]); }

VelocityZEvent::VelocityZEvent() : ScalarEvent("Expecting = after VelocityZ.") { property = pp_velocity_z; }
void VelocityZEvent::apply(Particle& p) const { apply_float(p.velocity[2], p.acceleration[2]); }

EventTimerEvent::EventTimerEvent() : ScalarEvent("Expecting = after EventTimer.") { property = pp_event_timer; }
// Moves the event clock and leaves the age alone, so the lifetime isn't stretched.
// ParticleSequence::apply_due_events notices the changed clock and looks up the place to go on
// from.
void EventTimerEvent::apply(Particle& p) const { p.event_clock = misc.random_float(value.low, value.high); }

void ColorEvent::parse(ParticleTokenizer& tokens) {
    expect_equals(tokens, "Expecting = after Color.");
    tokens.read_colour(value);
}

// Writes all four rates in either case, so a whole-colour event also replaces a fade that a
// single-channel event had started.
void ColorEvent::apply(Particle& p) const {
    if (!fade) p.colour = draw_colour(value);
    const auto* next = static_cast<const ColorEvent*>(linked());
    if (!next) {
        for (float& rate : p.colour_rate) rate = 0.0f;
        return;
    }
    Colour target = draw_colour(next->value);
    float dt = seconds_to(*next);
    p.colour_rate[0] = (static_cast<float>(target.r) - static_cast<float>(p.colour.r)) / dt;
    p.colour_rate[1] = (static_cast<float>(target.g) - static_cast<float>(p.colour.g)) / dt;
    p.colour_rate[2] = (static_cast<float>(target.b) - static_cast<float>(p.colour.b)) / dt;
    p.colour_rate[3] = (static_cast<float>(target.a) - static_cast<float>(p.colour.a)) / dt;
}

void VelocityEvent::parse(ParticleTokenizer& tokens) {
    expect_equals(tokens, "Expecting = after Velocity.");
    tokens.read_vector(value);
}

// The acceleration is the rate of the velocity: from 1 to 4 over 1.5 seconds gives 2 on that axis.
// The three axes are drawn independently, for the start as well as for the target.
void VelocityEvent::apply(Particle& p) const {
    if (!fade) {
        p.velocity[0] = misc.random_float(value.low_x, value.high_x);
        p.velocity[1] = misc.random_float(value.low_y, value.high_y);
        p.velocity[2] = misc.random_float(value.low_z, value.high_z);
    }
    const auto* next = static_cast<const VelocityEvent*>(linked());
    if (!next) {
        for (float& a : p.acceleration) a = 0.0f;
        return;
    }
    float target[3] = {misc.random_float(next->value.low_x, next->value.high_x),
                       misc.random_float(next->value.low_y, next->value.high_y),
                       misc.random_float(next->value.low_z, next->value.high_z)};
    float dt = seconds_to(*next);
    for (int i = 0; i < 3; ++i) p.acceleration[i] = (target[i] - p.velocity[i]) / dt;
}

// Matches by substring in an upper-case copy cut at 400 characters, so the order of the tests
// matters: a name containing SIZE becomes a size event whatever else it holds. The caller owns the
// result; null also stands for a failed allocation.
ParticleEvent* create_particle_event(const char* name) {
    constexpr size_t max_copy = 400;
    char upper[max_copy + 1];
    size_t n = name ? strnlen(name, max_copy) : 0;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[n] = 0;
    auto has = [&](const char* word) { return std::strstr(upper, word) != nullptr; };

    if (has("SIZE")) return new (std::nothrow) SizeEvent;
    // The length test makes this an exact match. ColorRed contains COLOR too, but has 8 characters
    // and falls through to the single-channel tests; VELOCITY below works the same way.
    if (has("COLOR") && n == 5) return new (std::nothrow) ColorEvent;
    if (has("COLORRED")) return new (std::nothrow) ColorRedEvent;
    if (has("COLORGREEN")) return new (std::nothrow) ColorGreenEvent;
    if (has("COLORBLUE")) return new (std::nothrow) ColorBlueEvent;
    if (has("COLORALPHA")) return new (std::nothrow) ColorAlphaEvent;
    if (has("VELOCITY") && n == 8) return new (std::nothrow) VelocityEvent;
    if (has("VELOCITYX")) return new (std::nothrow) VelocityXEvent;
    if (has("VELOCITYY")) return new (std::nothrow) VelocityYEvent;
    if (has("VELOCITYZ")) return new (std::nothrow) VelocityZEvent;
    if (has("EVENTTIMER")) return new (std::nothrow) EventTimerEvent;
    return nullptr;
}
