#pragma once
// The background music: one file at a time streamed into the sound manager's music source. Asking
// whether the file still plays pumps its stream; the game's music selection asks once a tick.
#include <cstdint>

class MediaStream;

class MusicPlayer {
public:
    MusicPlayer() = default;
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void init();
    void deinit();
    // Whether the opened file has sound; false when not initialised or there is no music source.
    bool play(const char* file_name);
    // 1, or −1 when not initialised.
    int stop();
    // Pumps the stream of the current file (null: whatever plays); false for another name, no file, or
    // when the stream reports its end.
    bool is_playing(const char* file_name);
    // Music gain is volume × 0.005.
    void set_volume(int32_t volume);
    void update();

    uint32_t initialised = 0;
    char file_name[261] = {};
    int32_t volume = 0;
    uint32_t start_time = 0;
    uint32_t last_update = 0;
    MediaStream* stream = nullptr;
};

extern MusicPlayer music_player;
