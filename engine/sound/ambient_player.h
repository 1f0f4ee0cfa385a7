#pragma once
// The park's ambient sounds: three looping streams, one on each of the sound manager's environment
// channels. Its owner pumps update() regularly; a stream that reaches its end starts again.
//
/// The player owns its streams; the sources belong to the sound manager.
#include <cstdint>

class MediaStream;

class AmbientPlayer {
public:
    static constexpr int channel_count = 3;

    AmbientPlayer() = default;
    ~AmbientPlayer();
    AmbientPlayer(const AmbientPlayer&) = delete;
    AmbientPlayer& operator=(const AmbientPlayer&) = delete;

    // Takes its volume from the settings' stream volume.
    void init();
    void deinit();
    // Loops the file on channel 0..2 in place of what played there; false when it has no sound to play.
    bool play(int channel, const char* file_name);
    void stop(int channel);
    // Feeds every channel; a finished loop starts again.
    void update();
    // The channel's file, "" when it is silent.
    const char* file(int channel) const;

    uint32_t initialised = 0;
    int32_t volume = 0;

private:
    struct Loop {
        MediaStream* stream = nullptr;
        uint32_t start = 0;
        char file_name[261] = {};
    };
    Loop loops[channel_count];
};

extern AmbientPlayer ambient_player;
