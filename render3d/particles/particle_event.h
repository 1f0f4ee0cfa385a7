#pragma once
// Particle events: at a time of a particle's life one event sets its size, its colour or one component,
// its velocity or one component, or its event clock, and when the next event of the same property fades
// also the rate that brings the property there on time.
#include "render3d/particles/particle_tokenizer.h"

#include <cstdint>

struct Particle;
class ParticleSequence;

enum ParticleProperty : int32_t {
    pp_size = 0,
    pp_colour = 1,
    pp_colour_red = 2,
    pp_colour_green = 3,
    pp_colour_blue = 4,
    pp_colour_alpha = 5,
    pp_velocity = 6,
    pp_velocity_x = 7,
    pp_velocity_y = 8,
    pp_velocity_z = 9,
    pp_event_timer = 10,
};

/// Owned by its sequence's event list.
class ParticleEvent {
public:
    virtual ~ParticleEvent() = default;
    virtual void apply(Particle& particle) const = 0;
    virtual bool can_fade() const = 0;
    // Reads the property word, the equals sign and the value; throws a ParticleScriptError.
    virtual void parse(ParticleTokenizer& tokens) = 0;

    int32_t property = -1;
    uint8_t fade = 0;
    FloatRange time_range{};
    float time = 0.0f;
    const ParticleSequence* sequence = nullptr;
    uint16_t fade_link = 0; // 1-based position of the next fading event of the property, 0 for none

protected:
    // The event this one fades towards, or null.
    const ParticleEvent* linked() const;
    // Seconds from this event to the linked one; 1 when they fall at the same time.
    float seconds_to(const ParticleEvent& next) const;
};

// Events whose value is one number range.
class ScalarEvent : public ParticleEvent {
public:
    void parse(ParticleTokenizer& tokens) override;
    bool can_fade() const override { return true; }

    FloatRange value{};

protected:
    explicit ScalarEvent(const char* equals_message) : equals_message(equals_message) {}
    void apply_float(float& field, float& rate) const;
    void apply_colour(uint8_t& field, float& rate) const;

private:
    const char* equals_message;
};

class SizeEvent final : public ScalarEvent {
public:
    SizeEvent();
    void apply(Particle& particle) const override;
};

class ColorRedEvent final : public ScalarEvent {
public:
    ColorRedEvent();
    void apply(Particle& particle) const override;
};

class ColorGreenEvent final : public ScalarEvent {
public:
    ColorGreenEvent();
    void apply(Particle& particle) const override;
};

class ColorBlueEvent final : public ScalarEvent {
public:
    ColorBlueEvent();
    void apply(Particle& particle) const override;
};

class ColorAlphaEvent final : public ScalarEvent {
public:
    ColorAlphaEvent();
    void apply(Particle& particle) const override;
};

class VelocityXEvent final : public ScalarEvent {
public:
    VelocityXEvent();
    void apply(Particle& particle) const override;
};

class VelocityYEvent final : public ScalarEvent {
public:
    VelocityYEvent();
    void apply(Particle& particle) const override;
};

class VelocityZEvent final : public ScalarEvent {
public:
    VelocityZEvent();
    void apply(Particle& particle) const override;
};

class EventTimerEvent final : public ScalarEvent {
public:
    EventTimerEvent();
    void apply(Particle& particle) const override;
    bool can_fade() const override { return false; }
};

class ColorEvent final : public ParticleEvent {
public:
    ColorEvent() { property = pp_colour; }
    void apply(Particle& particle) const override;
    bool can_fade() const override { return true; }
    void parse(ParticleTokenizer& tokens) override;

    ColorRange value{};
};

class VelocityEvent final : public ParticleEvent {
public:
    VelocityEvent() { property = pp_velocity; }
    void apply(Particle& particle) const override;
    bool can_fade() const override { return true; }
    void parse(ParticleTokenizer& tokens) override;

    VectorRange value{};
};

// The event of a property name (case ignored), with a zero value; null for a name no event has.
ParticleEvent* create_particle_event(const char* name);
