#pragma once
// One live particle of a sequence: what its events and its frame step change.
#include "engine/dyn_array.h"
#include "render3d/colour.h"

#include <cstdint>

struct Actor;

struct Particle {
    uint32_t in_use;
    float lifetime;    // seconds
    float age;         // seconds
    float catch_up;    // seconds added to the first time step
    float event_clock; // seconds; events compare their time with it
    Actor* model;      // a model particle's own actor, null for a quad
    float size;
    float size_rate; // per second
    Colour colour;
    float colour_rate[4]; // red, green, blue, alpha per second
    float orbit_speed;    // turns per second
    float self_angle;     // radians
    float self_speed;     // turns per second
    float position[3];    // relative to the emission origin
    float world[3];
    float velocity[3];
    float acceleration[3];
    int16_t next_event; // 1-based
    float frame_timer;
    int16_t frame;

    // Ages and moves the particle by dt seconds (origin and motion as the emitter's mode gives them);
    // false once it has lived its lifetime.
    bool update(float dt, const float origin[3], const float motion[3], int mode);
};

// The running state of one sequence of an emitter.
struct SequenceState {
    SlotArray particles{};   // Particle records; freed slots are reused
    uint32_t stopped = 0;    // no emission while set
    uint32_t emitted = 0;    // counted for LOOP sequences
    uint32_t start_time = 0; // clock milliseconds of the last start
    float emit_carry = 0.0f; // fraction of a particle carried between frames
};
