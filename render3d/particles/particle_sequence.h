#pragma once
// One compiled event sequence of a particle script: how its particles are emitted, move and look, and the
// time-ordered events that change them during their lives.
#include "engine/dyn_array.h"
#include "render3d/particles/particle_tokenizer.h"

#include <cstdint>

class ModelHandle;
class ParticleEvent;
class Sector;
class View3D;
class plane;
struct Matrix44;
struct Particle;
struct SequenceState;

/// Owns its events and its model; owned by its emitter's sequence list.
class ParticleSequence {
public:
    static constexpr int name_capacity = 33;

    ParticleSequence();
    ~ParticleSequence();
    ParticleSequence(const ParticleSequence&) = delete;
    ParticleSequence& operator=(const ParticleSequence&) = delete;

    const FloatRange& lifetime_range() const { return lifetime; }
    // Stores the name and, when there is one, loads the model from MODEL\ at once.
    void set_model(const char* name);
    void set_texture(const char* name);
    void set_name(const char* name);
    // Destroys every event and frees the model.
    void release();

    int32_t event_count() const { return events.count; }
    // 1-based; null outside the list.
    ParticleEvent* event(int64_t i) const;
    // Takes ownership.
    void add_event(ParticleEvent* event);
    // Draws every event's time, sorts the list by time and links each event to the next fading one of
    // its property.
    void finish_events();

    // One frame of the sequence's particles: ageing, texture frames, gravity, orbit, events, then emission.
    // Motion is the emitter's movement since the last frame; m is the world matrix of its actor's frame.
    void update(float dt, const float origin[3], const float motion[3], const Matrix44& m, int mode, bool game_clock,
                uint16_t src_blend, uint16_t dest_blend, Sector* sector, SequenceState& state);
    // A new particle at the point; a model sequence's particle gets its own actor, blended with the
    // emitter's factors and turned by the sequence's orientation.
    void emit(const float point[3], float dt, int mode, Sector* sector, SequenceState& state, uint16_t src_blend = 0,
              uint16_t dest_blend = 0);
    // Turns a model sequence's particle actors for the view: by the emitter's heading, the camera, the
    // velocity or the orientation as follow_camera says, then their spin.
    void orient_models(View3D& view, float heading, float dt, SequenceState& state);
    // The yaw, pitch and roll a model particle is born with; angles the orientation leaves alone keep
    // their values.
    void birth_angles(float& yaw, float& pitch, float& roll) const;
    // Applies the events whose time the particle's event clock has reached.
    void apply_due_events(Particle& particle) const;
    // Appends one camera-turned quad per live particle to the mesh, with one new material.
    void render(plane& mesh, View3D& view, const Matrix44& m, uint16_t src_blend, uint16_t dest_blend, float dt,
                SequenceState& state);
    // Frees a particle's slot and its model actor.
    static void free_particle(SequenceState& state, int32_t slot);

    uint8_t initialised = 0;
    FloatRange lifetime{};     // seconds
    FloatRange emit_rate{};    // particles per second
    VectorRange spawn_dir{};   // initial velocity
    VectorRange emit_radius{}; // spawn offset box
    VectorRange gravity{};     // acceleration
    uint8_t follow_camera = 0; // orientation mode 0..4
    float orientation[3] = {};
    float orir = 0.0f; // degrees
    float offset[3] = {};
    float time_delay = 0.0f; // milliseconds
    uint8_t self_rotation = 0;
    float self_rot_axis[3] = {};
    FloatRange self_rot_speed{}; // turns per second
    uint8_t has_rotation = 0;
    FloatRange rotation_speed{}; // turns per second
    float rotation_center[3] = {};
    float rotation_axis[3] = {};
    char model_name[name_capacity] = {};
    char texture_name[name_capacity] = {};
    char name[name_capacity] = {};
    uint8_t rchange = 0;
    float texture_period = 0.0f; // seconds
    int32_t texture_number = 0;
    uint32_t color_op = 0; // 0, 1, 2
    uint32_t alpha_op = 0; // 0, 16, 32
    int32_t num_particles = 0;
    int32_t loop = 0;
    uint8_t is_smo = 0;
    ModelHandle* model = nullptr;
    DynArray events{}; // ParticleEvent pointers
};

// Copies at most 32 characters of a name into a 33-character field.
void copy_particle_name(char* field, const char* name);
