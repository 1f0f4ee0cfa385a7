#pragma once
// The sound device: a thin layer over OpenAL and ALUT so that no caller sees their headers. Names are
// OpenAL's buffer and source names; parameter and format codes keep OpenAL's values.
#include <cstdint>
#include <vector>

namespace platform {

// Format codes of uploaded PCM.
enum : uint32_t {
    al_format_mono8 = 0x1100,
    al_format_mono16 = 0x1101,
    al_format_stereo8 = 0x1102,
    al_format_stereo16 = 0x1103,
};

// Source and listener parameters.
enum class AlParam : uint32_t {
    pitch = 0x1003,
    position = 0x1004,
    looping = 0x1007,
    gain = 0x100A,
    min_gain = 0x100D,
    max_gain = 0x100E,
    cone_inner_angle = 0x1001,
    cone_outer_angle = 0x1002,
    cone_outer_gain = 0x1022,
    reference_distance = 0x1020,
    rolloff_factor = 0x1021,
    max_distance = 0x1023,
    source_relative = 0x0202,
    source_state = 0x1010,
    buffers_queued = 0x1015,
    buffers_processed = 0x1016,
};

// Source states as OpenAL reports them.
enum : int32_t {
    al_initial = 0x1011,
    al_playing = 0x1012,
    al_paused = 0x1013,
    al_stopped = 0x1014,
};

// Distance models.
enum : int32_t {
    al_distance_none = 0,
    al_inverse_distance = 0xD001,
    al_inverse_distance_clamped = 0xD002,
};

// Opens the default device with a current context; false (nothing left open) when that fails or the
// device is forced off. The drivers probe without a word on stderr; a failed probe says in one line that
// sound is off.
bool al_open();
void al_close();
bool al_is_open();
// While set, al_open fails as if there were no device (tests, and TW_AUDIO=off).
void al_force_off(bool off);
// For runs without a display: the next open plays into OpenAL Soft's silent output instead of probing the
// sound hardware, unless the environment already names the drivers (ALSOFT_DRIVERS).
void al_use_silent_output();

uint32_t al_gen_buffer();
bool al_is_buffer(uint32_t name);
void al_delete_buffer(uint32_t name);
void al_buffer_data(uint32_t name, uint32_t format, const void* data, uint32_t size, uint32_t frequency);
// Decodes a WAV image in memory and uploads it; false when the image is not a WAV the loader reads.
bool al_buffer_wav(uint32_t name, const void* image, uint32_t size, uint32_t* format, uint32_t* data_size,
                   uint32_t* frequency);
// Format, size in bytes and frequency of a buffer's data, as OpenAL holds them.
void al_buffer_info(uint32_t name, int32_t* bits, int32_t* channels, int32_t* size, int32_t* frequency);

uint32_t al_gen_source();
bool al_is_source(uint32_t name);
void al_delete_source(uint32_t name);
void al_source_float(uint32_t source, AlParam p, float v);
void al_source_int(uint32_t source, AlParam p, int32_t v);
void al_source_vec(uint32_t source, AlParam p, float x, float y, float z);
int32_t al_source_get_int(uint32_t source, AlParam p);
float al_source_get_float(uint32_t source, AlParam p);
void al_source_get_vec(uint32_t source, AlParam p, float out[3]);
void al_source_play(uint32_t source);
void al_source_stop(uint32_t source);
// Back to the initial state: buffers queued afterwards wait to be played instead of counting as processed.
void al_source_rewind(uint32_t source);
void al_source_queue(uint32_t source, uint32_t buffer);
// Unqueues n processed buffers into names (n at most what the caller's array holds).
void al_source_unqueue(uint32_t source, int32_t n, uint32_t* names);

void al_listener_gain(float g);
void al_listener_position(float x, float y, float z);
void al_listener_orientation(const float at_up[6]);
void al_listener_get_position(float out[3]);
void al_listener_get_orientation(float out[6]);

void al_distance_model(int32_t model);
void al_doppler_factor(float f);
void al_doppler_velocity(float v);
void al_clear_error();

// Test hook: while set, the size of every unqueue call is appended to the list.
void al_trace_unqueues(std::vector<int32_t>* sizes);

} // namespace platform
