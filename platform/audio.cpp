/*
 * Opens and closes one OpenAL device through ALUT and passes buffer, source and listener calls on
 * to it. al_open checks the off switches, probes the device with stderr silenced and sets the flag
 * that al_close and al_is_open go by. The plain wrappers don't look at that flag: they hand their
 * arguments straight to OpenAL and report no error. The switches, the flag and the trace pointer
 * are plain globals without a lock.
 */
#include "platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// The wrappers cast the header's numbers straight to ALenum, so each must equal OpenAL's own. A
// mismatch in a code tested here stops the build.
static_assert(al_format_mono8 == AL_FORMAT_MONO8 && al_format_stereo16 == AL_FORMAT_STEREO16);
static_assert(uint32_t(AlParam::pitch) == AL_PITCH && uint32_t(AlParam::max_distance) == AL_MAX_DISTANCE);
static_assert(uint32_t(AlParam::cone_outer_gain) == AL_CONE_OUTER_GAIN &&
              uint32_t(AlParam::source_relative) == AL_SOURCE_RELATIVE);
static_assert(uint32_t(AlParam::buffers_processed) == AL_BUFFERS_PROCESSED && al_stopped == AL_STOPPED);
static_assert(al_inverse_distance_clamped == AL_INVERSE_DISTANCE_CLAMPED);

namespace {
bool forced_off = false;
bool open_now = false;
// Borrowed: the list must live until the pointer is replaced or set to null.
std::vector<int32_t>* unqueue_trace = nullptr;

// ALUT refuses to act while an error of an earlier call is pending; the game ignores those errors.
void clear_errors() {
    // Reading an error also resets it, so the result is dropped. ALC keeps its errors separately,
    // per device, and the device is reached through the current context.
    alGetError();
    if (ALCcontext* c = alcGetCurrentContext()) alcGetError(alcGetContextsDevice(c));
}

bool off_by_environment() {
    // Only the exact lower-case word counts; an unset variable or another value leaves sound on.
    const char* v = std::getenv("TW_AUDIO");
    return v && std::strcmp(v, "off") == 0;
}

// While the device is probed, stderr goes nowhere: without sound hardware every driver that OpenAL tries
// (and ALSA underneath) complains in lines of its own, which say nothing to a player.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old stderr was saved, since otherwise it could not be brought
        // back.
        if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

bool probe_device() {
    QuietStderr quiet;
    if (!alutInit(nullptr, nullptr)) return false;
    // ALUT has already made a context here, so it is taken down again before failure is reported.
    if (alGetError() != AL_NO_ERROR) {
        alutExit();
        return false;
    }
    return true;
}
} // namespace

// The final 0 keeps a value that the environment already has.
void al_use_silent_output() { ::setenv("ALSOFT_DRIVERS", "null", 0); }

bool al_open() {
    // An open device stays open and reports success even if al_force_off was called since.
    if (open_now) return true;
    if (forced_off || off_by_environment()) return false;
    if (!probe_device()) {
        // The probe's QuietStderr is gone by now, so this line reaches the real stderr.
        std::fputs("Tidewild: no sound device could be opened; the game runs without sound.\n", stderr);
        std::fflush(stderr);
        return false;
    }
    open_now = true;
    return true;
}

void al_close() {
    if (!open_now) return;
    // With an error still pending, alutExit would refuse and the device would stay open while
    // open_now said otherwise.
    clear_errors();
    alutExit();
    open_now = false;
}

bool al_is_open() { return open_now; }
void al_force_off(bool off) { forced_off = off; }

uint32_t al_gen_buffer() {
    // Stays 0 when OpenAL makes no buffer, so 0 means none.
    ALuint name = 0;
    alGenBuffers(1, &name);
    return name;
}
bool al_is_buffer(uint32_t name) { return name != 0 && alIsBuffer(name); }
void al_delete_buffer(uint32_t name) {
    ALuint n = name;
    alDeleteBuffers(1, &n);
}
void al_buffer_data(uint32_t name, uint32_t format, const void* data, uint32_t size, uint32_t frequency) {
    alBufferData(name, ALenum(format), data, ALsizei(size), ALsizei(frequency));
}

bool al_buffer_wav(uint32_t name, const void* image, uint32_t size, uint32_t* format, uint32_t* data_size,
                   uint32_t* frequency) {
    ALenum f = 0;
    ALsizei n = 0;
    ALfloat rate = 0;
    // An error left by an earlier, unrelated call would otherwise make a good WAV fail to load.
    clear_errors();
    void* data = alutLoadMemoryFromFileImage(image, ALsizei(size), &f, &n, &rate);
    // The three outputs are written only on success; here they keep the caller's values.
    if (!data) return false;
    alBufferData(name, f, data, n, ALsizei(rate));
    std::free(data); // ALUT's unload of the decoded copy
    *format = uint32_t(f);
    *data_size = uint32_t(n);
    *frequency = uint32_t(rate);
    return true;
}

void al_buffer_info(uint32_t name, int32_t* bits, int32_t* channels, int32_t* size, int32_t* frequency) {
    alGetBufferi(name, AL_BITS, bits);
    alGetBufferi(name, AL_CHANNELS, channels);
    alGetBufferi(name, AL_SIZE, size);
    alGetBufferi(name, AL_FREQUENCY, frequency);
}

uint32_t al_gen_source() {
    ALuint name = 0;
    alGenSources(1, &name);
    return name;
}
bool al_is_source(uint32_t name) { return name != 0 && alIsSource(name); }
void al_delete_source(uint32_t name) {
    ALuint n = name;
    alDeleteSources(1, &n);
}
void al_source_float(uint32_t source, AlParam p, float v) { alSourcef(source, ALenum(p), v); }
void al_source_int(uint32_t source, AlParam p, int32_t v) { alSourcei(source, ALenum(p), v); }
void al_source_vec(uint32_t source, AlParam p, float x, float y, float z) { alSource3f(source, ALenum(p), x, y, z); }
int32_t al_source_get_int(uint32_t source, AlParam p) {
    // The answer is 0 when OpenAL rejects the query and writes nothing.
    ALint v = 0;
    alGetSourcei(source, ALenum(p), &v);
    return v;
}
float al_source_get_float(uint32_t source, AlParam p) {
    ALfloat v = 0;
    alGetSourcef(source, ALenum(p), &v);
    return v;
}
void al_source_get_vec(uint32_t source, AlParam p, float out[3]) { alGetSourcefv(source, ALenum(p), out); }
void al_source_play(uint32_t source) { alSourcePlay(source); }
void al_source_stop(uint32_t source) { alSourceStop(source); }
void al_source_rewind(uint32_t source) { alSourceRewind(source); }
void al_source_queue(uint32_t source, uint32_t buffer) {
    ALuint b = buffer;
    alSourceQueueBuffers(source, 1, &b);
}
void al_source_unqueue(uint32_t source, int32_t n, uint32_t* names) {
    // Records the size asked for, before OpenAL accepts or refuses the call.
    if (unqueue_trace) unqueue_trace->push_back(n);
    alSourceUnqueueBuffers(source, n, names);
}

void al_listener_gain(float g) { alListenerf(AL_GAIN, g); }
void al_listener_position(float x, float y, float z) { alListener3f(AL_POSITION, x, y, z); }
void al_listener_orientation(const float at_up[6]) { alListenerfv(AL_ORIENTATION, at_up); }
void al_listener_get_position(float out[3]) { alGetListenerfv(AL_POSITION, out); }
void al_listener_get_orientation(float out[6]) { alGetListenerfv(AL_ORIENTATION, out); }

void al_distance_model(int32_t model) { alDistanceModel(model); }
void al_doppler_factor(float f) { alDopplerFactor(f); }
void al_doppler_velocity(float v) { alDopplerVelocity(v); }
void al_clear_error() { alGetError(); }

void al_trace_unqueues(std::vector<int32_t>* sizes) { unqueue_trace = sizes; }

} // namespace platform
