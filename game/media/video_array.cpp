/*
 * Keeps the list of recorded videos in step with the video folder and drives recording,
 * thumbnails, playback and deletion. The array holds pointers at positions counted from 1, and
 * init, add and remove finish with sort_and_number, so an entry's id is its position and entry(id)
 * finds it. Playback shares the one album stream: release_thumbnail closes it, so removing an
 * entry or clearing a list that has entries also stops a playing video. make_thumbnails reads
 * through a stream of its own and leaves the album's alone.
 */
#include "game/media/video_array.h"

#include "engine/display_preset.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/sound_man.h"
#include "engine/video_texture.h"
#include "engine/video_writer.h"
#include "game/app/game_app.h"
#include "game/media/media_folders.h"
#include "game/media/picture_scaling.h"
#include "platform/fs.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

// The stream first: the list closes it when it is emptied at exit.
MediaStream album_video_stream;
VideoArray video_array;
uint32_t album_play_clock = 0;

namespace {

constexpr uint32_t grow_step = 20;
// Must agree with PictureBuffer's two bytes a pixel, because make_thumbnails copies the rows into
// the surface without converting them.
constexpr int32_t format_r5g6b5 = 3;
constexpr const char* video_folder = "VIDEO\\";

// The first picture of a video, kept in memory as the stream hands it over (R5G6B5, rows from the top).
class PictureBuffer : public VideoTexture {
public:
    PictureBuffer(uint32_t w, uint32_t h) : w(w), h(h), bits(size_t(w) * h * 2) {}
    // The rows are packed, w * 2 bytes apart with no padding; make_thumbnails relies on that to
    // find row y.
    uint8_t* lock(uint32_t* pitch) override {
        *pitch = w * 2;
        return bits.data();
    }
    void unlock() override {}
    uint32_t width() const override { return w; }
    uint32_t height() const override { return h; }

    uint32_t w, h;
    std::vector<uint8_t> bits;
};

// A plain file (no link, no folder) whose real folder is the video folder itself.
bool directly_in_video_folder(const char* path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path host = platform::fs_host_path(path);
    // This is the status of a link itself and not of its target, so a link fails the regular-file
    // test.
    const fs::file_status status = fs::symlink_status(host, error);
    if (error || !fs::is_regular_file(status)) return false;
    // Both folders are resolved before they are compared, so a path that enters the folder and
    // leaves it again by ".." does not match.
    const fs::path parent = fs::weakly_canonical(host, error).parent_path();
    if (error) return false;
    const fs::path folder = fs::weakly_canonical(platform::fs_host_path("VIDEO"), error);
    return !error && parent == folder;
}

} // namespace

// out needs room for path_size bytes. "VIDEO\QX01.WMV" gives "VIDEO\QX01.JPG" for the large
// picture and "VIDEO\QX01s.JPG" for the small one.
char* VideoEntry::thumbnail_name(char* out, bool large) const {
    std::string name = path;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    name += large ? ".JPG" : "s.JPG";
    std::snprintf(out, path_size, "%s", name.c_str());
    return out;
}

int32_t VideoEntry::start_recording() {
    platform::FindEntry existing;
    if (platform::fs_stat(path, existing)) return 0;
    capture_surface.create_offscreen(current_display.width, current_display.height, 0, -1);
    video_frame_number = 0;
    video_writer.open(path, display_format.pixel_format, current_display.width, current_display.height);
    return 1;
}

// Returns 1 even when no picture could be read or no surface made; no thumbnail is written then.
int32_t VideoEntry::make_thumbnails() {
    MediaStream stream;
    stream.open(path, nullptr);
    if (!stream.is_open() || !stream.has_video()) return 0;
    PictureBuffer picture(stream.video_width, stream.video_height);
    uint32_t time = 0;
    int got = 0;
    // Reads on until a result of 1, taken as a picture in the buffer, or 0, which ends the search
    // without one.
    while ((got = stream.read_sample_into(&time, true, &picture)) != 0 && got != 1) {}
    stream.close();
    if (got != 1) return 1;

    Surface frame;
    frame.create_offscreen(int32_t(picture.w), int32_t(picture.h), 0, format_r5g6b5);
    if (!frame.surface) return 1;
    frame.lock();
    // Copied row by row, because the surface's pitch may be larger than the packed row.
    if (frame.locked && frame.bits)
        for (uint32_t y = 0; y < picture.h; ++y)
            std::memcpy(frame.bits + size_t(frame.pitch) * y, picture.bits.data() + size_t(y) * picture.w * 2,
                        size_t(picture.w) * 2);
    // Unlocked here because write_scaled_picture locks the frame itself.
    frame.unlock();
    char name[path_size];
    write_scaled_picture(frame, int32_t(picture.w), int32_t(picture.h), small_width, small_height,
                         thumbnail_name(name, false));
    write_scaled_picture(frame, int32_t(picture.w), int32_t(picture.h), large_width, large_height,
                         thumbnail_name(name, true));
    frame.deinit();
    return 1;
}

void VideoEntry::play() {
    if (album_video_stream.is_open()) album_video_stream.close();
    album_video_stream.open(path, &sound_man.voice_source);
    album_play_clock = 0;
    if (album_video_stream.has_audio_source()) {
        AudioSource* source = *album_video_stream.source_slot;
        source->set_position(0.0f, 0.0f, 0.0f);
        source->set_relative(true);
    }
}

// The pointer is cleared so that a second call does not release the texture again.
void VideoEntry::release_thumbnail() {
    if (album_video_stream.is_open()) album_video_stream.close();
    if (thumbnail) texture_manager.release(thumbnail);
    thumbnail = nullptr;
}

VideoArray::VideoArray() { entries.init(sizeof(VideoEntry*), grow_step, 0); }

VideoArray::~VideoArray() {
    clear();
    entries.free();
}

VideoEntry* VideoArray::entry(int64_t i) const {
    VideoEntry* const* slot = static_cast<VideoEntry* const*>(entries.get(i));
    return slot ? *slot : nullptr;
}

// Goes from the last position down, so a removal does not shift the entries still to be visited.
void VideoArray::clear() {
    for (int32_t i = count(); i >= 1; --i) {
        VideoEntry* e = entry(i);
        e->release_thumbnail();
        delete e;
        entries.remove(i);
    }
    entries.clear(1);
}

void VideoArray::init() {
    clear();
    platform::FindEntry folder;
    if (!platform::fs_stat("VIDEO", folder)) create_folder(video_folder);
    std::vector<platform::FindEntry> found;
    platform::fs_find("VIDEO\\*.WMV", found);
    // Entries of equal write time keep the order they are added in, so walking backwards lists the
    // one found last first.
    for (size_t i = found.size(); i-- > 0;) {
        const platform::FindEntry& f = found[i];
        if (f.is_dir || f.is_link) continue;
        auto* e = new VideoEntry;
        std::snprintf(e->path, sizeof e->path, "%s", (video_folder + f.name).c_str());
        e->write_time = f.write_time;
        entries.add(&e);
    }
    sort_and_number();
}

// The returned pointer stays good after the sort, which moves the slots and not the entries. A
// null path is stored as an empty one.
VideoEntry* VideoArray::add(const char* path) {
    auto* e = new VideoEntry;
    std::snprintf(e->path, sizeof e->path, "%s", path ? path : "");
    entries.add(&e);
    sort_and_number();
    return e;
}

// The prefix is copied out because each try overwrites the buffer. With "QX" and the numbers 00
// and 01 listed, the third try leaves "VIDEO\QX02.WMV". The list is asked here, not the disk;
// start_recording looks there.
bool VideoArray::next_free_name(char* buffer) const {
    const std::string prefix = buffer;
    for (int n = 0; n < max_numbers; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        std::snprintf(buffer, VideoEntry::path_size, "%s", (video_folder + prefix + number + ".WMV").c_str());
        if (!find(buffer)) return true;
    }
    return false;
}

VideoEntry* VideoArray::find(const char* path) const {
    for (int32_t i = count(); i >= 1; --i)
        if (strcasecmp(entry(i)->path, path) == 0) return entry(i);
    return nullptr;
}

void VideoArray::sort_and_number() {
    // A stable order for equal times, so ids never shuffle between two sorts.
    std::vector<VideoEntry*> list;
    for (int32_t i = 1; i <= count(); ++i) list.push_back(entry(i));
    std::stable_sort(list.begin(), list.end(),
                     [](VideoEntry* a, VideoEntry* b) { return video_entry_newer_first(&a, &b) < 0; });
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->id = uint16_t(i + 1);
        entries.set(&list[i], int64_t(i + 1));
    }
}

// Later ids move down by one: with three videos, removing id 2 turns id 3 into id 2, so an id kept
// by a caller may then mean another video.
bool VideoArray::remove(int64_t id) {
    VideoEntry* e = entry(id);
    if (!e) return false;
    e->release_thumbnail();
    delete e;
    entries.remove(id);
    sort_and_number();
    return true;
}

bool VideoArray::delete_video(int64_t id) {
    const VideoEntry* e = entry(id);
    if (!e) return false;
    char large[VideoEntry::path_size], small[VideoEntry::path_size];
    // The files go before the entry, because e->path is read here and remove deletes e. The entry
    // goes even when a file was passed over.
    for (const char* file :
         {static_cast<const char*>(e->path), static_cast<const char*>(e->thumbnail_name(large, true)),
          static_cast<const char*>(e->thumbnail_name(small, false))})
        if (directly_in_video_folder(file)) delete_file(file);
    return remove(id);
}

// Compared and not subtracted, since a 64-bit difference may not fit the int result.
int video_entry_newer_first(const void* a, const void* b) {
    const uint64_t ta = (*static_cast<VideoEntry* const*>(a))->write_time;
    const uint64_t tb = (*static_cast<VideoEntry* const*>(b))->write_time;
    return ta > tb ? -1 : ta < tb ? 1 : 0;
}
