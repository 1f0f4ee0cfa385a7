#pragma once
// The player's videos: "VIDEO\" + prefix + two digits + ".WMV", each with a large (278 × 209) and a small
// (122 × 91) JPEG thumbnail beside it, listed newest first. A new recording takes the lowest free number
// of its prefix and never writes over a file; the album plays a video on album_video_stream.
//
/// video_array owns its entries; an entry holds its thumbnail texture while the album shows it.
#include "engine/dyn_array.h"
#include "engine/sound/media_stream.h"

#include <cstdint>

class Texture;

class VideoEntry {
public:
    static constexpr int path_size = 261;
    static constexpr int large_width = 278, large_height = 209;
    static constexpr int small_width = 122, small_height = 91;

    // The thumbnail's path: the video's without its extension, "s" for the small one, then ".JPG".
    char* thumbnail_name(char* out, bool large) const;
    // Opens the video writer on the entry's file for the screen's frames at 30 a second, the capture
    // surface made for them. 0, and nothing started, when the file exists already.
    int32_t start_recording();
    // Both thumbnails from the first picture of the recorded video. 0 when the video does not open.
    int32_t make_thumbnails();
    // Plays the video on the album's stream, its sound at the listener.
    void play();
    // Closes the album's stream and gives the thumbnail texture back.
    void release_thumbnail();

    uint16_t id = 0;
    char path[path_size] = {};
    uint64_t write_time = 0; // FILETIME; 0 for a recording made since the list was read
    Texture* thumbnail = nullptr;
};

class VideoArray {
public:
    static constexpr int max_numbers = 100; // two digits a prefix

    VideoArray();
    ~VideoArray();
    VideoArray(const VideoArray&) = delete;
    VideoArray& operator=(const VideoArray&) = delete;

    // Lists every plain file of "VIDEO\*.WMV" (the folder made when missing), newest first.
    void init();
    void clear();
    int32_t count() const { return entries.count; }
    VideoEntry* entry(int64_t i) const;
    // A new entry for the path, listed after every video with a file time.
    VideoEntry* add(const char* path);
    // On entry the buffer holds the prefix; on return the path of the lowest number no listed video of
    // that prefix uses. False (the buffer then names number 99) when all 100 are listed.
    bool next_free_name(char* buffer) const;
    // The entry of that path (compared without regard to case), or null.
    VideoEntry* find(const char* path) const;
    // Newest first, then every entry's id set to its position.
    void sort_and_number();
    // Takes the entry of that id out of the list (its thumbnail texture given back), then renumbers. False
    // for an id of no entry. Files stay.
    bool remove(int64_t id);
    // Deletes the video of that id: its file and both thumbnails, each only when it lies directly in the
    // video folder, then its entry. False for an id of no entry.
    bool delete_video(int64_t id);

    DynArray entries; // VideoEntry pointers
};

// qsort order of two VideoEntry pointers: the later file time first.
int video_entry_newer_first(const void* a, const void* b);

extern VideoArray video_array;
extern MediaStream album_video_stream;
extern uint32_t album_play_clock;
