/*
 * Keeps a record for each OpenAL buffer and source, and passes changes on to the platform layer.
 * AudioSystem holds the records in two pointer arrays sorted by OpenAL name, so a name handed back
 * by the library leads to its record by binary search. device_marker is non-null only while the
 * system is on, and creation, lookup and deletion do nothing without it. Sources count their
 * queued buffers in the buffer records, which lets a buffer be released when its last queue entry
 * comes back.
 */
#include "engine/sound/audio_system.h"

#include "engine/files/resource_pack.h"
#include "engine/misc.h"
#include "platform/audio.h"

#include <cmath>
#include <cstdlib>
#include <new>

using platform::AlParam;

AudioSystem audio_system;

namespace {

constexpr float degrees_per_radian = 57.29578f;
constexpr float two_pi = 6.2831855f;

// The two sides differ: the key points straight at a name, while the element points at a pool slot
// that holds a record pointer. The records must therefore still be alive during a search.
template <typename T>
int compare_name(const void* key, const void* element) {
    uint32_t k = *static_cast<const uint32_t*>(key);
    uint32_t n = (*static_cast<T* const*>(element))->name;
    return k < n ? -1 : (k > n ? 1 : 0);
}

// Makes room for one more pointer: grows by the step when full.
template <typename T>
bool grow_pool(T**& pool, int16_t count, uint16_t& capacity) {
    if (uint16_t(count) < capacity) return true;
    uint32_t wanted = uint32_t(capacity) + AudioSystem::pool_step;
    // Counts are int16_t, so a pool may not grow beyond 32767 slots.
    if (wanted > 0x7FFF) return false;
    // The result goes into its own variable because a failed realloc leaves the old array valid,
    // and the pool must keep pointing to it.
    auto* grown = static_cast<T**>(std::realloc(pool, wanted * sizeof(T*)));
    if (!grown) return false;
    pool = grown;
    capacity = uint16_t(wanted);
    return true;
}

// Gives a step back when that many slots stand empty; an empty pool frees its array.
template <typename T>
void shrink_pool(T**& pool, int16_t count, uint16_t& capacity) {
    if (capacity - uint16_t(count) < AudioSystem::pool_step) return;
    capacity = uint16_t(capacity - AudioSystem::pool_step);
    // Freed explicitly, since what realloc returns for zero bytes depends on the library.
    if (capacity == 0) {
        std::free(pool);
        pool = nullptr;
        return;
    }
    pool = static_cast<T**>(std::realloc(pool, capacity * sizeof(T*)));
}

// Needs a free slot, so grow_pool has to succeed first. The array stores the pointer itself, which
// is why the address of record is passed as the element.
template <typename T>
void insert_sorted(T** pool, int16_t& count, T* record) {
    uint32_t position = 1;
    Misc::binary_search(&record->name, pool, uint32_t(count), sizeof(T*), compare_name<T>, &position);
    Misc::array_insert(pool, uint32_t(count), sizeof(T*), position, &record);
    ++count;
}

// Gives a 1-based slot, or 0 when the name is unknown; callers subtract 1 to index the pool.
template <typename T>
uint32_t find_slot(T* const* pool, int16_t count, uint32_t name) {
    if (!pool || count <= 0) return 0;
    return Misc::binary_search(&name, pool, uint32_t(count), sizeof(T*), compare_name<T>, nullptr);
}

// Drops only the pointer; the record is deleted by the caller. The count must go down before
// shrink_pool, which compares it with the capacity.
template <typename T>
void remove_slot(T**& pool, int16_t& count, uint16_t& capacity, uint32_t slot) {
    Misc::array_delete(pool, uint32_t(count), sizeof(T*), slot);
    --count;
    shrink_pool(pool, count, capacity);
}

} // namespace

// ---- AudioBuffer ----

void AudioBuffer::load_wav(const void* image, uint32_t image_size) {
    if (!audio_system.is_on() || !image) return;
    // Received in locals so that a rejected image leaves the record's format, size and frequency
    // untouched.
    uint32_t f = 0, n = 0, rate = 0;
    if (!platform::al_buffer_wav(name, image, image_size, &f, &n, &rate)) return;
    format = f;
    size = n;
    frequency = rate;
}

// The record is updated even while audio is off; only the upload is skipped.
void AudioBuffer::set_pcm(const void* data, uint32_t data_size, uint16_t channels, uint32_t rate, uint16_t bits) {
    if (channels == 1 && bits == 8) format = platform::al_format_mono8;
    else if (channels == 1 && bits == 16) format = platform::al_format_mono16;
    else if (channels == 2 && bits == 8) format = platform::al_format_stereo8;
    else if (channels == 2 && bits == 16) format = platform::al_format_stereo16;
    size = data_size;
    frequency = rate;
    if (audio_system.is_on()) platform::al_buffer_data(name, format, data, size, frequency);
}

void AudioBuffer::load_from_pack(const char* pack_file, const char* entry_name, bool long_names) {
    // Opening a missing pack would end the game: a missing bank stays silent instead.
    if (!pack_file || !entry_name || !Misc::file_exists(pack_file)) return;
    // A generic lambda, compiled once for each pack type, so both go through the same steps. find
    // answers 0 for an unknown entry; nothing is loaded then, but the pack is still closed.
    auto load = [&](auto& pack) {
        pack.open(pack_file);
        uint32_t i = pack.find(entry_name);
        const uint8_t* bytes = i ? pack.load(i) : nullptr;
        if (bytes) load_wav(bytes, pack.entry_size(i));
        pack.close();
    };
    if (long_names) {
        LongNamePack pack;
        load(pack);
    } else {
        ResourcePack pack;
        load(pack);
    }
}

// ---- AudioSource ----

void AudioSource::set_pitch(float v) {
    // This setter and those below keep the value in the record as well as sending it, so it can be
    // read without asking the library.
    pitch = v;
    platform::al_source_float(name, AlParam::pitch, v);
}
void AudioSource::set_gain(float v) {
    gain = v;
    platform::al_source_float(name, AlParam::gain, v);
}
void AudioSource::set_min_gain(float v) {
    min_gain = v;
    platform::al_source_float(name, AlParam::min_gain, v);
}
void AudioSource::set_max_gain(float v) {
    max_gain = v;
    platform::al_source_float(name, AlParam::max_gain, v);
}
void AudioSource::set_cone_outer_gain(float v) {
    cone_outer_gain = v;
    platform::al_source_float(name, AlParam::cone_outer_gain, v);
}
void AudioSource::set_cone_inner_angle(float radians) {
    // The record keeps radians while OpenAL takes degrees: 6.2831855 is sent as 360.
    cone_inner_angle = radians;
    platform::al_source_float(name, AlParam::cone_inner_angle, radians * degrees_per_radian);
}
void AudioSource::set_cone_outer_angle(float radians) {
    cone_outer_angle = radians;
    platform::al_source_float(name, AlParam::cone_outer_angle, radians * degrees_per_radian);
}
void AudioSource::set_max_distance(float v) {
    max_distance = v;
    platform::al_source_float(name, AlParam::max_distance, v);
}
void AudioSource::set_reference_distance(float v) {
    reference_distance = v;
    platform::al_source_float(name, AlParam::reference_distance, v);
}
void AudioSource::set_rolloff(float v) {
    rolloff = v;
    platform::al_source_float(name, AlParam::rolloff_factor, v);
}
void AudioSource::set_looping(bool on) {
    looping = on ? 1 : 0;
    platform::al_source_int(name, AlParam::looping, looping);
}
void AudioSource::set_relative(bool on) {
    relative = on ? 1 : 0;
    platform::al_source_int(name, AlParam::source_relative, relative);
}
void AudioSource::set_position(float px, float py, float pz) {
    x = px;
    y = py;
    z = pz;
    platform::al_source_vec(name, AlParam::position, px, py, pz);
}

void AudioSource::play() { platform::al_source_play(name); }
void AudioSource::stop() { platform::al_source_stop(name); }
void AudioSource::rewind() { platform::al_source_rewind(name); }

// Maps the library's states to 1 initial, 2 playing, 3 paused and 4 stopped, with 0 for anything
// else. stop_and_flush relies on the 1.
int AudioSource::get_state() const {
    switch (platform::al_source_get_int(name, AlParam::source_state)) {
    case platform::al_initial: return 1;
    case platform::al_playing: return 2;
    case platform::al_paused: return 3;
    case platform::al_stopped: return 4;
    default: return 0;
    }
}

int32_t AudioSource::buffers_queued() const { return platform::al_source_get_int(name, AlParam::buffers_queued); }
int32_t AudioSource::buffers_processed() const { return platform::al_source_get_int(name, AlParam::buffers_processed); }

void AudioSource::queue(AudioBuffer* buffer) {
    if (!buffer) return;
    platform::al_source_queue(name, buffer->name);
    // Counts queue entries, not sources: a buffer queued twice has to be unqueued twice before it
    // reaches zero.
    ++buffer->queue_count;
}

// Works in batches that fit the local array: 300 entries go as 128, 128 and 44. A count of zero or
// less does nothing.
void AudioSource::unqueue(int16_t n) {
    uint32_t names[128];
    int32_t remaining = n;
    while (remaining > 0) {
        int32_t k = remaining < 128 ? remaining : 128;
        // Cleared before each batch, so a call that fills in fewer names can't leave old ones to
        // be counted down a second time.
        for (int32_t i = 0; i < k; ++i) names[i] = 0;
        platform::al_source_unqueue(name, k, names);
        for (int32_t i = 0; i < k; ++i) {
            AudioBuffer* b = audio_system.find_buffer(names[i]);
            if (!b) continue;
            --b->queue_count;
            // A buffer marked for release goes with its last queue entry. The record is gone after
            // this call, so b must not be used again.
            if (b->queue_count == 0 && b->release_when_unqueued) audio_system.delete_buffer(b);
        }
        remaining -= k;
    }
}

// Empties the queue whatever state the source is in. OpenAL hands back only processed buffers, and
// stopping a source marks its whole queue as processed, so the steps before unqueue bring it to
// the stopped state with looping off.
void AudioSource::stop_and_flush() {
    stop();
    // A looping source never counts its buffers as processed: it cannot hand them back while it loops.
    if (looping) set_looping(false);
    // Stopping a source that has never played has no effect in OpenAL: it stays initial and its
    // buffers stay unprocessed. A brief play gets it to stopped.
    if (get_state() == 1) {
        play();
        stop();
    }
    int32_t queued = buffers_queued();
    // Limited to what the int16_t parameter can hold.
    unqueue(int16_t(queued > 0x7FFF ? 0x7FFF : queued));
}

// ---- AudioListener ----

void AudioListener::init() {
    set_gain(1.0f);
    set_from_camera(ListenerCamera{});
}

void AudioListener::set_gain(float g) {
    gain = g;
    platform::al_listener_gain(g);
}

void AudioListener::set_position(float px, float py, float pz) {
    x = px;
    y = py;
    z = pz;
    platform::al_listener_position(px, py, pz);
}

void AudioListener::set_orientation(const float at_vector[3], const float up_vector[3]) {
    // OpenAL takes both vectors in one array, the viewing direction first and the up vector after
    // it.
    float six[6];
    for (int i = 0; i < 3; ++i) {
        at[i] = at_vector[i];
        up[i] = up_vector[i];
        six[i] = at_vector[i];
        six[i + 3] = up_vector[i];
    }
    platform::al_listener_orientation(six);
}

// Builds the view direction and a perpendicular up vector with z pointing up, then places the
// listener behind the centre along that direction. With yaw and pitch 0 the direction is (1, 0, 0)
// and up is (0, 0, 1), so a distance of 10 puts the listener at centre x - 10. A positive pitch
// looks down and raises the listener.
void AudioListener::set_from_camera(const ListenerCamera& c) {
    float cy = std::cos(c.yaw), sy = std::sin(c.yaw), cp = std::cos(c.pitch), sp = std::sin(c.pitch);
    const float a[3] = {cy * cp, sy * cp, -sp};
    const float u[3] = {sp * cy, sy * sp, cp};
    set_orientation(a, u);
    set_position(c.centre[0] - c.distance * a[0], c.centre[1] - c.distance * a[1], c.centre[2] - c.distance * a[2]);
}

// ---- AudioSystem ----

AudioSystem::~AudioSystem() { shutdown(); }

// A second call while the system is on does nothing. If the device can't be opened the marker is
// removed again, and the system stays off with the other methods still callable.
void AudioSystem::init() {
    if (device_marker) return;
    device_marker = new uint8_t[4]();
    if (!platform::al_open()) {
        delete[] device_marker;
        device_marker = nullptr;
        return;
    }
    listener = new AudioListener();
    listener->init();
    // These three setters return early without device_marker, so it has to be set by now. Model 2
    // is the clamped inverse distance.
    set_distance_model(2);
    // A factor of 0 turns the Doppler effect off in OpenAL.
    set_doppler_factor(0.0f);
    set_doppler_velocity(343.0f);
}

void AudioSystem::shutdown() {
    if (!device_marker) return;
    // The marker must outlive the two loops below, because delete_source and delete_buffer return
    // early without it and the counts would never fall. Sources go first: flushing them returns
    // their buffers, and OpenAL refuses to delete a buffer that is still attached to a source.
    // Taking the last record each time means no pointers have to move.
    delete listener;
    listener = nullptr;
    while (source_count > 0) delete_source(sources[source_count - 1]);
    while (buffer_count > 0) delete_buffer(buffers[buffer_count - 1]);
    platform::al_close();
    delete[] device_marker;
    device_marker = nullptr;
    // The pools may already be null here, as shrink_pool frees an emptied array; free accepts
    // that.
    std::free(buffers);
    std::free(sources);
    buffers = nullptr;
    sources = nullptr;
    buffer_capacity = source_capacity = 0;
    distance_model = 0;
    doppler_factor = doppler_velocity = 0;
}

// Takes 0 for none, 1 for inverse and 2 for clamped inverse; another number is recorded but not
// sent.
void AudioSystem::set_distance_model(uint8_t model) {
    if (!device_marker) return;
    distance_model = model;
    if (model == 0) platform::al_distance_model(platform::al_distance_none);
    else if (model == 1) platform::al_distance_model(platform::al_inverse_distance);
    else if (model == 2) platform::al_distance_model(platform::al_inverse_distance_clamped);
}

void AudioSystem::set_doppler_factor(float f) {
    if (!device_marker) return;
    doppler_factor = f;
    platform::al_doppler_factor(f);
}

void AudioSystem::set_doppler_velocity(float v) {
    if (!device_marker) return;
    doppler_velocity = v;
    platform::al_doppler_velocity(v);
}

// Returns null when audio is off, when the library gives no valid name or when the pool can't
// grow. Room is made before the record is created, so a failure has only the name to give back.
AudioBuffer* AudioSystem::new_buffer() {
    if (!device_marker) return nullptr;
    uint32_t n = platform::al_gen_buffer();
    if (!platform::al_is_buffer(n)) return nullptr;
    if (!grow_pool(buffers, buffer_count, buffer_capacity)) {
        platform::al_delete_buffer(n);
        return nullptr;
    }
    auto* b = new AudioBuffer();
    b->name = n;
    insert_sorted(buffers, buffer_count, b);
    return b;
}

void AudioSystem::delete_buffer(AudioBuffer* buffer) {
    if (!device_marker || !buffer) return;
    uint32_t slot = find_slot(buffers, buffer_count, buffer->name);
    // The slot must hold this very record, not merely one with the same name.
    if (!slot || buffers[slot - 1] != buffer) return;
    // Copied out because the record is deleted before the library's buffer. The slot was looked up
    // earlier for a similar reason: the search reads names from the records.
    uint32_t n = buffer->name;
    delete buffer;
    remove_slot(buffers, buffer_count, buffer_capacity, slot);
    platform::al_delete_buffer(n);
}

AudioBuffer* AudioSystem::find_buffer(uint32_t n) const {
    if (!device_marker) return nullptr;
    uint32_t slot = find_slot(buffers, buffer_count, n);
    return slot ? buffers[slot - 1] : nullptr;
}

AudioSource* AudioSystem::new_source() {
    if (!device_marker) return nullptr;
    uint32_t n = platform::al_gen_source();
    if (!platform::al_is_source(n)) return nullptr;
    if (!grow_pool(sources, source_count, source_capacity)) {
        platform::al_delete_source(n);
        return nullptr;
    }
    auto* s = new AudioSource();
    s->name = n;
    insert_sorted(sources, source_count, s);
    // The defaults go through the setters so that the record and the library start out equal. Both
    // cone angles cover the full circle, which makes the source sound the same in every direction.
    s->set_pitch(1.0f);
    s->set_gain(1.0f);
    s->set_min_gain(0.0f);
    s->set_max_gain(1.0f);
    s->set_cone_outer_gain(1.0f);
    s->set_cone_inner_angle(two_pi);
    s->set_cone_outer_angle(two_pi);
    s->set_max_distance(10000000.0f);
    s->set_reference_distance(1000.0f);
    s->set_rolloff(1.0f);
    return s;
}

void AudioSystem::delete_source(AudioSource* source) {
    if (!device_marker || !source) return;
    uint32_t slot = find_slot(sources, source_count, source->name);
    if (!slot || sources[slot - 1] != source) return;
    // Flushed while the record and its OpenAL name still exist, so each queued buffer gets its
    // count lowered and those marked for release are deleted.
    source->stop_and_flush();
    uint32_t n = source->name;
    delete source;
    remove_slot(sources, source_count, source_capacity, slot);
    platform::al_delete_source(n);
}

AudioSource* AudioSystem::find_source(uint32_t n) const {
    if (!device_marker) return nullptr;
    uint32_t slot = find_slot(sources, source_count, n);
    return slot ? sources[slot - 1] : nullptr;
}
