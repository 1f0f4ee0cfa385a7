/*
 * Plays one looping stream per channel on the sound manager's dedicated sources. init must come
 * before play, and update then feeds each stream with the time since its loop began. A non-empty
 * file_name marks a channel as active; stop clears it but keeps the stream object for reuse until
 * deinit.
 */
#include "engine/sound/ambient_player.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/media_stream.h"
#include "engine/sound/sound_man.h"

#include <cstring>

AmbientPlayer ambient_player;

AmbientPlayer::~AmbientPlayer() { deinit(); }

void AmbientPlayer::init() {
    deinit();
    volume = config_stream_volume;
    initialised = 1;
}

void AmbientPlayer::deinit() {
    for (int c = 0; c < channel_count; ++c) {
        stop(c);
        delete loops[c].stream;
        loops[c].stream = nullptr;
    }
    initialised = 0;
    volume = 0;
}

bool AmbientPlayer::play(int channel, const char* file_name) {
    if (!initialised || channel < 0 || channel >= channel_count || !sound_man.dedicated[channel]) return false;
    stop(channel);
    Loop& loop = loops[channel];
    if (!loop.stream) loop.stream = new MediaStream();
    loop.stream->open(file_name, &sound_man.dedicated[channel]);
    if (!loop.stream->has_audio()) {
        loop.stream->close();
        // stop has already cleared the name, so update skips this channel.
        return false;
    }
    AudioSource* source = sound_man.dedicated[channel];
    source->set_position(0, 0, 0);
    source->set_relative(true);
    // Volume 100 gives a gain of 0.5.
    source->set_gain(float(volume) * 0.005f);
    // The last byte is never written and stays zero, so a long name is cut but still terminated.
    std::strncpy(loop.file_name, file_name, sizeof loop.file_name - 1);
    loop.start = app_real_time_ms;
    return true;
}

void AmbientPlayer::stop(int channel) {
    if (channel < 0 || channel >= channel_count) return;
    Loop& loop = loops[channel];
    if (loop.stream) loop.stream->close();
    loop.file_name[0] = 0;
}

void AmbientPlayer::update() {
    for (Loop& loop : loops) {
        if (!loop.file_name[0] || !loop.stream) continue;
        int status = loop.stream->update(app_real_time_ms - loop.start);
        if (status == 3 || status == 4) {
            loop.stream->seek(0);
            // Restarted together with the seek, or the elapsed time would still include the
            // finished pass.
            loop.start = app_real_time_ms;
        }
    }
}

const char* AmbientPlayer::file(int channel) const {
    return channel >= 0 && channel < channel_count ? loops[channel].file_name : "";
}
