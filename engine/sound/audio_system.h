#pragma once
// The engine's sound layer: audio_system opens the device, owns every buffer and source in two pools
// sorted by device name, and owns the one listener. Without a device it stays off: the pools give null
// and everything that needs the device does nothing.
#include <cstdint>

// A device buffer with what was last uploaded and how many source queues hold it. Made and freed only
// by audio_system.
struct AudioBuffer {
    AudioBuffer() = default;

    // Decodes a whole WAV image and uploads it; an image the loader refuses leaves the buffer as it was.
    void load_wav(const void* image, uint32_t size);
    // Chooses the format from channels and bits (other pairs keep the previous one) and uploads.
    void set_pcm(const void* data, uint32_t size, uint16_t channels, uint32_t frequency, uint16_t bits);
    void set_release_when_unqueued(bool flag) { release_when_unqueued = flag ? 1 : 0; }
    // Loads a WAV entry of a pack (a LongNamePack when long_names is set). A missing pack or entry leaves
    // the buffer empty.
    void load_from_pack(const char* pack_file, const char* entry_name, bool long_names);

    uint32_t name = 0;
    int16_t queue_count = 0;
    uint32_t format = 0;
    uint32_t size = 0;
    uint32_t frequency = 0;
    uint8_t release_when_unqueued = 0;
};

// A device source with a copy of every parameter sent to it. Made and freed only by audio_system.
struct AudioSource {
    void set_pitch(float v);
    void set_gain(float v);
    void set_min_gain(float v);
    void set_max_gain(float v);
    void set_cone_outer_gain(float v);
    void set_cone_inner_angle(float radians);
    void set_cone_outer_angle(float radians);
    void set_max_distance(float v);
    void set_reference_distance(float v);
    void set_rolloff(float v);
    void set_looping(bool on);
    void set_relative(bool on);
    void set_position(float x, float y, float z);

    void play();
    void stop();
    // Back to the initial state, so that buffers queued next wait for play instead of counting as played.
    void rewind();
    // 1 initial, 2 playing, 3 paused, 4 stopped, 0 anything else.
    int get_state() const;
    int32_t buffers_queued() const;
    int32_t buffers_processed() const;
    void queue(AudioBuffer* buffer);
    // Unqueues n processed buffers, at most 128 a device call; flagged buffers whose count reaches 0 are freed.
    void unqueue(int16_t n);
    // Stops (and stops looping); a source that never played is played and stopped once so that its queue
    // counts as processed; then unqueues everything queued.
    void stop_and_flush();

    uint32_t name = 0;
    float pitch = 0, gain = 0, min_gain = 0, max_gain = 0, cone_outer_gain = 0;
    float cone_inner_angle = 0, cone_outer_angle = 0;
    float max_distance = 0, reference_distance = 0, rolloff = 0;
    uint8_t looping = 0, relative = 0;
    float x = 0, y = 0, z = 0;
};

// The camera record the listener is placed from: orbit centre, yaw and pitch (radians), distance back.
struct ListenerCamera {
    float centre[3] = {0, 0, 0};
    float yaw = 0, pitch = 0;
    float distance = 0;
};

struct AudioListener {
    // Gain 1, placed from a default camera: at the origin looking along +x, up +z.
    void init();
    void set_gain(float g);
    void set_position(float px, float py, float pz);
    void set_orientation(const float at_vector[3], const float up_vector[3]);
    // At the camera's eye: at = (cos y·cos p, sin y·cos p, −sin p), up = (sin p·cos y, sin y·sin p, cos p),
    // position = centre − distance · at.
    void set_from_camera(const ListenerCamera& camera);

    float gain = 0;
    float x = 0, y = 0, z = 0;
    float at[3] = {0, 0, 0};
    float up[3] = {0, 0, 0};
};

class AudioSystem {
public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the device; stays off when it cannot (no box: the audio layer says so in one line).
    void init();
    // Frees the listener, every source and every buffer, closes the device. Off afterwards.
    void shutdown();
    bool is_on() const { return device_marker != nullptr; }

    void set_distance_model(uint8_t model);
    void set_doppler_factor(float f);
    void set_doppler_velocity(float v);

    AudioBuffer* new_buffer();
    void delete_buffer(AudioBuffer* buffer);
    AudioBuffer* find_buffer(uint32_t name) const;
    AudioSource* new_source();
    void delete_source(AudioSource* source);
    AudioSource* find_source(uint32_t name) const;

    static constexpr uint16_t pool_step = 32;

    uint8_t distance_model = 0;
    float doppler_factor = 0;
    float doppler_velocity = 0;
    uint8_t* device_marker = nullptr;
    AudioBuffer** buffers = nullptr;
    int16_t buffer_count = 0;
    uint16_t buffer_capacity = 0;
    AudioSource** sources = nullptr;
    int16_t source_count = 0;
    uint16_t source_capacity = 0;
    AudioListener* listener = nullptr;
};

extern AudioSystem audio_system;
