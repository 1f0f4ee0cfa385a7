#pragma once
// One live particle of a sequence: what its events and its frame step change.
#include "render3d/colour.h"

#include <cstdint>

class Actor;

struct Particle {
    uint32_t in_use;
    float lifetime;   // seconds
    float age;        // seconds
    float catch_up;   // seconds added to the first time step
    float event_clock; // seconds; events compare their time with it
    Actor* model;     // a model particle's own actor, null for a quad
    float size;
    float size_rate;  // per second
    Colour colour;
    float colour_rate[4]; // red, green, blue, alpha per second
    float orbit_speed; // turns per second
    float self_angle;  // radians
    float self_speed;  // turns per second
    float position[3]; // relative to the emission origin
    float world[3];
    float velocity[3];
    float acceleration[3];
    int16_t next_event; // 1-based
    float frame_timer;
    int16_t frame;
};
