#pragma once
// The owner of the game's sound sources: the music source, three looping environment channels, the voice
// channel and up to 26 positional channels shared by one-shot sounds and by the sounds units make while
// they animate (such a channel belongs to the unit's actor and follows it). It also places the listener
// at the park view's camera every tick and now and then lets an idle animal call.
#include <cstdint>

struct AudioBuffer;
struct AudioSource;
struct SoundInfo;
class Actor;

struct SoundChannel {
    // Stops the source, unqueues everything queued and forgets the owner.
    void stop();
    bool is_free() const;

    AudioSource* source = nullptr;
    const Actor* owner = nullptr; // null for one-shot sounds
};

class SoundMan {
public:
    static constexpr int channel_max = 26;

    SoundMan() = default;
    ~SoundMan();
    SoundMan(const SoundMan&) = delete;
    SoundMan& operator=(const SoundMan&) = delete;

    void init();
    void deinit();

    void update_listener();
    // Channel number (1..26) of a new one-shot sound, 0 when none plays. position null: at the listener.
    int play(const char* name, const float* position);
    void update_unit_sound(const Actor* actor);
    void stop_unit_sound(const Actor* actor);
    // 0 everything; 1 environment and unit sounds; 2 one-shot sounds; other: unit sounds.
    void stop_all(int kind);
    void stop_channel(int n);
    int play_on_channel(int n, const char* name);
    void stop_voice();
    // The bank and entry names go through the safe join.
    void play_voice(const char* bank_file, const char* entry_name, bool long_names);
    void set_music_volume(int16_t volume);
    bool is_active() const;

    void start(uint16_t record, int channel, const Actor* owner, const float* position);
    uint16_t choose_unit_sound(const Actor* actor);
    // The name of an animal's call: species name, "_M"/"_F" for adults of subspecies 22, "S" for young,
    // then a digit 1 to 3.
    static void animal_call_name(char* out, const char* species, int16_t subspecies_id, char gender, uint8_t adult);

    AudioSource* music_source = nullptr;
    AudioSource* dedicated[3] = {};
    AudioSource* voice_source = nullptr;
    AudioBuffer* voice_buffer = nullptr;
    SoundChannel channels[channel_max];
    int16_t channel_count = 0;
    uint32_t next_animal_call = 0;

private:
    SoundChannel* owned_channel(const Actor* actor);
    SoundChannel* free_channel();
};

extern SoundMan sound_man;
