#pragma once
// The particle scripts of RESOURCE\PSCRIPT.RES, one pack entry per effect, found by name with case
// ignored. A script is compiled only when its effect is first asked for, into a template emitter that
// every instance of the effect shares; the entry owns the template.
#include <cstdint>

class ParticleEmitter;

struct ParticleScriptEntry {
    char name[34];            // at most 32 characters of the pack entry's name
    uint16_t sorted_index;    // 1-based position in the sorted array
    uint16_t pack_index;      // 1-based position in the pack's own directory
    ParticleEmitter* emitter; // the template, null until first needed
};

class ParticleScriptRes {
public:
    ParticleScriptRes() = default;
    ~ParticleScriptRes() { deinit(); }
    ParticleScriptRes(const ParticleScriptRes&) = delete;
    ParticleScriptRes& operator=(const ParticleScriptRes&) = delete;

    // deinit, then load; a missing pack leaves the catalogue empty.
    void init();
    void load();
    // 1-based position of the first entry of that name (case ignored), 0 when none. With compile set a
    // found entry's template is prepared first.
    int32_t find(const char* name, bool compile);
    // Compiles the entry's template on first need: 1 when it exists already, else the compilation's result.
    // A template that failed stays (empty) and later requests return 1.
    int32_t get_template(int32_t position);
    // The entry of a position, null outside 1..count.
    ParticleScriptEntry* entry(int32_t position) const;
    void deinit();

    int32_t count = 0;
    ParticleScriptEntry* entries = nullptr;
    uint8_t loaded = 0;
};

extern ParticleScriptRes particle_emitter_res;
