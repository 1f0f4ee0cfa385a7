#pragma once
// Audio for a test: off (forced, as without a device) or on OpenAL Soft's null output. The scope shuts the
// audio layer down again and lifts the forcing.
#include "engine/sound/audio_system.h"
#include "platform/audio.h"

#include <cstdlib>
#include <string>

namespace test {

enum class AudioMode { off, null_output };

inline std::string audio_mode_name(AudioMode m) { return m == AudioMode::off ? "Off" : "NullOutput"; }

class AudioScope {
public:
    explicit AudioScope(AudioMode mode) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        platform::al_force_off(mode == AudioMode::off);
        audio_system.init();
    }
    ~AudioScope() {
        audio_system.shutdown();
        platform::al_force_off(false);
    }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;
};

} // namespace test
