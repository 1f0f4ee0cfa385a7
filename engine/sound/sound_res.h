#pragma once
// The catalogue of sound effects: the "SOUND" table of the selected resource set, copies of some unit
// sounds for related models, an index by name and one by (animation group, action, condition). Samples
// are WAV entries of the banks SOUND\<category>.RES, loaded on first use and cached per record.
#include <cstdint>

struct AudioBuffer;

struct SoundInfo {
    static constexpr int cache_slots = 10;

    // The cached sample of a variant (1-based) and gender, loaded on first use; null without a buffer.
    AudioBuffer* get_sample(int variant, bool male);
    // A random variant; the male set when the unit's gender letter is 'M'.
    AudioBuffer* get_sample_for_unit(char gender);
    void release_sample(int variant, bool male);
    void release_all_samples();
    // Cache slot of (variant, male), −1 outside the cache.
    int slot(int variant, bool male) const;

    uint16_t number = 0;
    char category[9] = {};
    char name[11] = {};
    char pattern[49] = {};
    int8_t variants = 0;
    uint8_t gendered = 0;
    float gain = 0, reference_distance = 0, max_distance = 0, rolloff = 0;
    uint8_t looping = 0;
    int16_t group = 0, action = 0, condition = 0;
    int16_t window_start = 0, window_end = 0;
    AudioBuffer* cache[cache_slots] = {};
};

class SoundRes {
public:
    // Table record layout: field offsets and the record's size.
    static constexpr int record_size = 180;
    static constexpr uint32_t trim_period = 401;

    struct NameEntry {
        uint16_t record;
        char name[11];
    };
    struct KeyEntry {
        uint16_t record;
        int16_t group, action, condition;
    };

    SoundRes() = default;
    ~SoundRes();
    SoundRes(const SoundRes&) = delete;
    SoundRes& operator=(const SoundRes&) = delete;

    void init();
    void deinit();

    void read_table();
    void build_name_index();
    void build_key_index();

    // Record number (1-based) by name, any case; 0 when unknown.
    uint16_t find_by_name(const char* sound_name) const;
    // Record number by key; 0 when none.
    uint16_t find_by_key(int16_t group, int16_t action, int16_t condition) const;
    // Once a tick: every 401st call frees the cached samples no source holds.
    void release_idle_samples();
    static const char* bank_file(const SoundInfo& record);
    // Record i (1-based), null outside 1..count.
    SoundInfo* record(uint16_t i) const;
    // Records the array has room for.
    int32_t room() const { return capacity; }

    SoundInfo* records = nullptr;
    int16_t count = 0;
    NameEntry* name_index = nullptr;
    int16_t name_count = 0;
    KeyEntry* key_index = nullptr;
    int16_t key_count = 0;
    uint32_t trim_calls = 0; // counts up to the next trimming; kept for the run, cleared by deinit

private:
    int32_t capacity = 0;
    void append_copy(const SoundInfo& source, int16_t target_group);
};

extern SoundRes sound_res;
