/*
 * Shares out the device's sources among the game's sounds: one for music, a few fixed ones for
 * named sounds, one for speech, and a pool of channels for the rest. A pool channel is busy while
 * its source has anything queued, and it remembers the actor it plays for, if there is one. An
 * actor's update picks a record, then starts, moves or stops that actor's channel. The listener
 * update clears finished channels, which would otherwise stay busy. Zero as a record or channel
 * number means none.
 */
#include "engine/sound/sound_man.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/files/safe_path.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_res.h"
#include "engine/sound/sound_services.h"
#include "engine/text/animation_names.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

SoundMan sound_man;

namespace {

constexpr float listener_height_cap = 2400.0f;

void stop_and_unqueue(AudioSource* s) {
    if (s) s->stop_and_flush();
}

} // namespace

// ---- SoundChannel ----

void SoundChannel::stop() {
    if (source) source->stop_and_flush();
    owner = nullptr;
}

// An empty queue, not the play state, decides: a sound that has ended still holds its channel
// until stop flushes it.
bool SoundChannel::is_free() const { return source && source->buffers_queued() <= 0; }

// ---- SoundMan ----

SoundMan::~SoundMan() { deinit(); }

void SoundMan::init() {
    deinit();
    // The single sources are claimed before the pool, so that when sources run short it is the
    // pool that shrinks.
    music_source = audio_system.new_source();
    for (auto& d : dedicated) d = audio_system.new_source();
    voice_source = audio_system.new_source();
    while (channel_count < channel_max) {
        AudioSource* s = audio_system.new_source();
        if (!s) break;
        channels[channel_count++].source = s;
    }
    set_music_volume(config_music_volume);
    next_animal_call = 0;
}

void SoundMan::deinit() {
    stop_all(0);
    audio_system.delete_source(music_source);
    // The music stream holds the address of this member, so the null tells it that its source is
    // gone.
    music_source = nullptr;
    for (auto& d : dedicated) {
        audio_system.delete_source(d);
        d = nullptr;
    }
    stop_voice();
    audio_system.delete_source(voice_source);
    voice_source = nullptr;
    for (int i = 0; i < channel_count; ++i) {
        channels[i].stop();
        audio_system.delete_source(channels[i].source);
        channels[i] = SoundChannel{};
    }
    channel_count = 0;
    next_animal_call = 0;
}

bool SoundMan::is_active() const { return app_initialised && audio_system.listener != nullptr && !app_quit_requested; }

SoundChannel* SoundMan::owned_channel(const Actor* actor) {
    // A null owner marks unowned channels, so without this test a null actor would match one of
    // them.
    if (!actor) return nullptr;
    for (int i = 0; i < channel_count; ++i)
        if (channels[i].owner == actor) return &channels[i];
    return nullptr;
}

SoundChannel* SoundMan::free_channel() {
    for (int i = 0; i < channel_count; ++i)
        if (channels[i].is_free()) return &channels[i];
    return nullptr;
}

void SoundMan::update_listener() {
    for (int i = 0; i < channel_count; ++i) {
        AudioSource* s = channels[i].source;
        if (s && !s->looping && s->buffers_queued() > 0 && s->get_state() == 4) channels[i].stop();
    }
    if (voice_source && voice_source->buffers_queued() > 0 && voice_source->get_state() == 4) stop_voice();
    ListenerCamera camera;
    if (!is_active() || !listener_view().current_camera(camera)) return;
    float sin_pitch = std::sin(camera.pitch);
    float eye_distance = camera.distance == 0.0f ? 1.0f : camera.distance;
    // The height set_from_camera would give the eye. With the centre at height 0, a distance of
    // 6000 and a sine of 0.5 put it at 3000; the distance is then cut to 2400 / 0.5 = 4800, which
    // brings the eye to 2400.
    float eye_z = camera.centre[2] + eye_distance * sin_pitch;
    // Looking level or upwards the eye cannot be brought down along the view axis: keep the distance.
    if (eye_z > listener_height_cap && sin_pitch > 0.0f) camera.distance = listener_height_cap / sin_pitch;
    audio_system.listener->set_from_camera(camera);
}

int SoundMan::play(const char* name, const float* position) {
    uint16_t record = sound_res.find_by_name(name);
    if (!record) return 0;
    SoundChannel* c = free_channel();
    if (!c) return 0;
    int n = int(c - channels) + 1;
    start(record, n, nullptr, position);
    return n;
}

void SoundMan::start(uint16_t record, int channel, const Actor* owner, const float* position) {
    SoundInfo* r = sound_res.record(record);
    if (!r || channel < 1 || channel > channel_count) return;
    SoundChannel& c = channels[channel - 1];
    AudioBuffer* sample = nullptr;
    const ActorSounds& actors = actor_sounds();
    if (owner && actors.is_unit_actor(owner)) {
        ActorSoundState state;
        actors.describe(owner, state);
        sample = r->get_sample_for_unit(state.gender);
    } else {
        sample = r->get_sample(1, true);
    }
    if (!sample || !c.source) return;
    float at[3] = {0, 0, 0};
    if (position) {
        std::memcpy(at, position, sizeof at);
    } else if (owner && !actors.bounding_centre(owner, at)) {
        at[0] = at[1] = at[2] = 0;
    }
    AudioSource* s = c.source;
    // Nothing is queued until the checks above have passed, so a start refused there leaves the
    // channel free.
    s->queue(sample);
    s->set_looping(r->looping != 0);
    float volume = float(config_sound_volume);
    s->set_gain(volume * r->gain * 0.01f);
    s->set_max_distance(r->max_distance);
    s->set_reference_distance(r->reference_distance);
    s->set_position(at[0], at[1], at[2]);
    s->set_rolloff(10.0f);
    // Animals override the record's gain for these actions: at volume 100, sleeping gets 0.4 and
    // walking or turning 0.6.
    if (std::strcmp(r->category, "ANIMAL") == 0) {
        if (r->action == action_sleeping) {
            s->set_gain(volume * 0.004f);
        } else if (r->action == action_walk || r->action == action_turn_left || r->action == action_turn_right) {
            s->set_gain(volume * 0.006f);
            s->set_reference_distance(500.0f);
        }
    }
    s->set_relative(!owner && !position);
    s->play();
    c.owner = owner;
}

void SoundMan::update_unit_sound(const Actor* actor) {
    uint16_t r = choose_unit_sound(actor);
    SoundChannel* c = owned_channel(actor);
    // While the actor holds a channel only its position is updated. The record is not compared, so
    // a changed choice is not heard until the channel has been given up.
    if (r && c) {
        float at[3];
        if (actor_sounds().bounding_centre(actor, at)) c->source->set_position(at[0], at[1], at[2]);
    } else if (r) {
        SoundChannel* f = free_channel();
        if (f) start(r, int(f - channels) + 1, actor, nullptr);
    } else if (c) {
        c->stop();
    }
}

// Builds species, suffix and a digit: a young LION can become LIONS2. With the species cut at 32
// characters the longest result is 35 characters plus the terminator, which out must be able to
// hold.
void SoundMan::animal_call_name(char* out, const char* species, int16_t subspecies_id, char gender, uint8_t adult) {
    char name[48];
    std::snprintf(name, sizeof name, "%.32s", species ? species : "");
    if (subspecies_id == 22 && adult) std::strcat(name, gender == 'M' ? "_M" : "_F");
    if (!adult) std::strcat(name, "S");
    char digit[2] = {char('1' + misc.random_raw() % 3), 0};
    std::strcat(name, digit);
    std::strcpy(out, name);
}

uint16_t SoundMan::choose_unit_sound(const Actor* actor) {
    if (!is_active() || !actor) return 0;
    ActorSoundState st;
    actor_sounds().describe(actor, st);
    if (st.owner == ActorSoundState::Owner::train_vehicle)
        return st.vehicle_moving ? sound_res.find_by_name("A_TOURTR") : 0;
    if (st.owner == ActorSoundState::Owner::boat) return st.vehicle_moving ? sound_res.find_by_name("A_TOURBO") : 0;
    if (!st.has_animation || st.owner != ActorSoundState::Owner::unit) return 0;
    if (st.is_animal) {
        char call[48];
        if (st.task == unit_task_chasing) {
            animal_call_name(call, st.species_name, st.subspecies_id, st.animal_gender, st.adult);
            return sound_res.find_by_name(call);
        }
        if (st.action == action_idle) {
            uint32_t now = app_game_time_ms;
            // One timer serves all idle animals: the first to ask arms it, and the first to ask
            // once it has expired makes the call. A draw of 3 sets it 18000 ms ahead.
            if (next_animal_call == 0) {
                next_animal_call = now + uint32_t(misc.random_range(1, 5)) * 6000u;
                return 0;
            }
            if (now >= next_animal_call) {
                next_animal_call = now + uint32_t(misc.random_range(1, 5)) * 6000u;
                animal_call_name(call, st.species_name, st.subspecies_id, st.animal_gender, st.adult);
                float at[3] = {0, 0, 0};
                actor_sounds().bounding_centre(actor, at);
                // The call runs on an unowned channel, so the 0 returned next does not cut it off.
                play(call, at);
                return 0;
            }
        }
    }
    // The exact condition is tried first, then condition 0; a visitor with neither borrows from
    // the HNormAM1 group in the same order.
    uint16_t r = sound_res.find_by_key(st.group, st.action, st.condition);
    if (!r && st.condition != 0) r = sound_res.find_by_key(st.group, st.action, 0);
    if (!r && st.is_visitor) {
        int16_t human = animation_names().find_group("HNormAM1");
        r = sound_res.find_by_key(human, st.action, st.condition);
        if (!r) r = sound_res.find_by_key(human, st.action, 0);
    }
    SoundInfo* info = sound_res.record(r);
    if (!info || strcasecmp(info->pattern, "TEMP") == 0) return 0;
    // An action without length has one phase only.
    int64_t phase = 0;
    // Time into the current repeat of the action: clock 5300, start 1000 and length 2000 give 300.
    // The 64-bit difference goes negative instead of wrapping when the clock is behind the start.
    if (st.action_length > 0) phase = (int64_t(st.clock_ms) - int64_t(st.action_start)) % st.action_length;
    // Both ends belong to the window. Outside it, the 0 also makes update_unit_sound stop a sound
    // the actor still has running.
    if (phase < info->window_start || phase > info->window_end) return 0;
    return r;
}

void SoundMan::stop_unit_sound(const Actor* actor) {
    if (SoundChannel* c = owned_channel(actor)) c->stop();
}

// Kind 0 stops the fixed sources and the whole pool, 1 the fixed sources and the actors' channels,
// 2 only channels without an owner. Speech and music go on.
void SoundMan::stop_all(int kind) {
    if (kind == 0 || kind == 1) stop_channel(0);
    for (int i = 0; i < channel_count; ++i) {
        bool owned = channels[i].owner != nullptr;
        bool stop = kind == 0 || (kind == 2 ? !owned : owned);
        if (stop) channels[i].stop();
    }
}

// These numbers mean the fixed sources, not the pool channels whose numbers play returns.
void SoundMan::stop_channel(int n) {
    if (n == 0) {
        for (auto* d : dedicated) stop_and_unqueue(d);
    } else if (n >= 1 && n <= 3) {
        stop_and_unqueue(dedicated[n - 1]);
    }
}

int SoundMan::play_on_channel(int n, const char* name) {
    if (n < 1 || n > 3 || !dedicated[n - 1]) return 0;
    SoundInfo* r = sound_res.record(sound_res.find_by_name(name));
    if (!r) return 0;
    AudioBuffer* sample = r->get_sample(1, true);
    if (!sample) return 0;
    AudioSource* s = dedicated[n - 1];
    // Flushed only after the lookups, so an unknown name leaves the current sound playing.
    s->stop_and_flush();
    s->queue(sample);
    s->set_looping(r->looping != 0);
    // Half the scale used for pool channels: volume 100 and a record gain of 1 give 0.5.
    s->set_gain(float(config_sound_volume) * r->gain * 0.005f);
    s->set_max_distance(r->max_distance);
    s->set_reference_distance(r->reference_distance);
    s->set_rolloff(r->rolloff);
    s->set_position(0, 0, 0);
    s->set_relative(true);
    s->play();
    return 1;
}

void SoundMan::stop_voice() {
    if (voice_source) voice_source->stop_and_flush();
    // The source has to let go of the buffer before it is deleted, hence the flush first.
    audio_system.delete_buffer(voice_buffer);
    voice_buffer = nullptr;
}

void SoundMan::play_voice(const char* bank_file, const char* entry_name, bool long_names) {
    if (!voice_source) return;
    stop_voice();
    voice_buffer = audio_system.new_buffer();
    if (!voice_buffer) return;
    std::string bank;
    if (safe_game_path(bank, bank_file)) voice_buffer->load_from_pack(bank.c_str(), entry_name, long_names);
    voice_source->queue(voice_buffer);
    voice_source->set_looping(false);
    voice_source->set_position(0, 0, 0);
    voice_source->set_relative(true);
    voice_source->play();
}

void SoundMan::set_music_volume(int16_t volume) { music_player.set_volume(volume); }
