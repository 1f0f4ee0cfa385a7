/*
 * Keeps one MediaStream and reuses it from track to track. A non-empty file name marks the current
 * track: play sets it, stop clears it, and is_playing refuses without it and otherwise pumps the
 * stream. init must come first, since play and stop refuse until then.
 */
#include "engine/sound/music_player.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/media_stream.h"
#include "engine/sound/sound_man.h"

#include <cstring>
#include <strings.h>

MusicPlayer music_player;

MusicPlayer::~MusicPlayer() { deinit(); }

void MusicPlayer::init() {
    deinit();
    volume = config_stream_volume;
    initialised = 1;
}

void MusicPlayer::deinit() {
    if (initialised) {
        stop();
        delete stream;
        stream = nullptr;
    }
    initialised = 0;
    file_name[0] = 0;
    volume = 0;
    start_time = last_update = 0;
}

bool MusicPlayer::play(const char* name) {
    if (!initialised || !sound_man.music_source) return false;
    stop();
    if (!stream) stream = new MediaStream();
    // The stream gets the slot's address, not the source, so it sees the slot go null when the
    // sound manager deletes the source.
    stream->open(name, &sound_man.music_source);
    if (stream->has_audio_source()) {
        sound_man.music_source->set_position(0, 0, 0);
        sound_man.music_source->set_relative(true);
    }
    std::strncpy(file_name, name ? name : "", 260);
    file_name[260] = 0;
    start_time = app_game_time_ms;
    // Name and start time must be set before this: set_volume goes through is_playing, which needs
    // the name and pumps the stream at position 0.
    set_volume(volume);
    return stream->has_audio();
}

int MusicPlayer::stop() {
    if (!initialised) return -1;
    if (stream) stream->close();
    file_name[0] = 0;
    return 1;
}

bool MusicPlayer::is_playing(const char* name) {
    if (!initialised || !file_name[0] || !stream) return false;
    if (name && strcasecmp(name, file_name) != 0) return false;
    int status = stream->update(app_game_time_ms - start_time);
    return status != 3 && status != 4;
}

void MusicPlayer::set_volume(int32_t v) {
    volume = v;
    if (is_playing(nullptr) && sound_man.music_source) sound_man.music_source->set_gain(float(v) * 0.005f);
}

void MusicPlayer::update() {
    if (initialised) last_update = app_game_time_ms;
}
