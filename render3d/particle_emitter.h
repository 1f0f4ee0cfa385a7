#pragma once
// A particle system: the settings and event sequences compiled from a particle script. The emitter that
// compiles a script is its template and owns the sequences.
#include "engine/dyn_array.h"
#include "render3d/particle_tokenizer.h"

#include <cstdint>

class ParticleSequence;

/// Owns its sequence list and the sequences in it.
class ParticleEmitter {
public:
    static constexpr int name_capacity = 33;

    ParticleEmitter() = default;
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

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
    class plane* mesh = nullptr;   // the mesh it draws with (an effect actor's while one shows it)
    struct Actor* actor = nullptr; // the actor that shows it, or null

private:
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
