#pragma once
// A particle system: the settings and event sequences compiled from a particle script. The emitter that
// compiles a script is its template and owns the sequences.
#include "engine/dyn_array.h"
#include "render3d/particles/particle_tokenizer.h"

#include <cstdint>

class ParticleSequence;
class View3D;
struct SequenceState;

/// Owns its sequence list and the sequences in it.
class ParticleEmitter {
public:
    static constexpr int name_capacity = 33;

    ParticleEmitter() = default;
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Makes the (empty) mesh and sequence list: the emitter owns its sequences until it shares.
    void init();
    // Uses the sequences of a template (of the template's template when given an instance); a given
    // emitter without a sequence list changes nothing.
    void share_from(ParticleEmitter& source);
    // Stamps every sequence's start time and lets it emit again; live particles and counts stay.
    void start();
    // Ends emission; live particles go on until they die.
    void stop();
    // Particles alive in all sequences.
    int32_t live_particles() const;
    // The frame step: ages, moves and emits, and with a view builds what is drawn. Nothing while inactive
    // or without an actor.
    void update(float dt, View3D* view);
    // Frees the particles, the sequences (or the share), the actor and, unless kept, the mesh.
    void release(bool keep_mesh);
    // Every sequence stopped and no particle left.
    bool finished() const;

    // Compiles a zero-terminated script into this emitter. On failure the sequences are gone, the message
    // says why (particle_compile_message) and what was read of the system settings stays.
    bool compile(const char* text);
    // Releases and frees every sequence; the list stays, empty.
    void clear_sequences();
    // At most 32 characters.
    void set_name(const char* text);

    int32_t sequence_count() const { return sequences ? sequences->count : 0; }
    // 1-based; null outside the list.
    ParticleSequence* sequence(int64_t i) const;

    char name[name_capacity] = {};
    VectorRange position_box{}; // POSITION as written
    float position[3] = {};     // one point drawn inside position_box
    uint16_t src_blend = 0;     // Direct3D blend factors
    uint16_t dest_blend = 0;
    uint8_t need_on_water = 0;
    DynArray* sequences = nullptr; // ParticleSequence pointers
    uint8_t created = 0;
    uint8_t active = 0;
    uint8_t attach_mode = 0; // 0 world, 1 follow, 2 attached, 3 trail
    uint8_t game_time = 0;   // 1: game clock, 0: real clock
    float previous_position[3] = {};
    float heading = 0.0f; // the owner's yaw, radians
    uint16_t water_zoo = 0;
    uint32_t owns_sequences = 1;
    uint32_t users = 0; // instances sharing this template
    ParticleEmitter* template_emitter = nullptr;
    SequenceState* states = nullptr; // one per sequence, made on first need
    class plane* mesh = nullptr;     // the mesh it draws with (an effect actor's while one shows it)
    struct Actor* actor = nullptr;   // the actor that shows it, or null

private:
    void make_states();
    void free_states();
    void drop_sequences();

    class plane* own_mesh = nullptr; // the mesh init made
    int32_t state_count = 0;

    void read_head(ParticleTokenizer& tokens);
    void read_system_block(ParticleTokenizer& tokens);
    void read_sequence(ParticleTokenizer& tokens, ParticleSequence& sequence);
    void read_event(ParticleTokenizer& tokens, ParticleSequence& sequence);
};

// The message of the last compilation (at most 255 characters). Starts empty.
extern char particle_compile_message[256];
void set_compile_message(const char* text);
// Back to the start state: empty.
void reset_particle_compile_message();
