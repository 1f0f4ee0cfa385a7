#pragma once
// One photo of the park: the names of its picture (278 × 209), its thumbnail (80 × 60) and its ".PHF"
// side file, and the content flags that say which photo subjects were in view when it was taken.
#include <cstdint>

class View3D;

// A photo subject: the flag it sets, the subspecies that sets it, how many of them must be in view and
// the name scenario goals read it under.
struct PhotoSubject {
    uint32_t flag;
    uint16_t subspecies;
    uint16_t needed;
    const char* goal_name;
};

constexpr int photo_subject_count = 12;
extern const PhotoSubject photo_subjects[photo_subject_count];

class Photo {
public:
    static constexpr int path_size = 261;
    static constexpr int photo_width = 278, photo_height = 209;
    static constexpr int thumbnail_width = 80, thumbnail_height = 60;
    static constexpr const char* shutter_sound = "I_TK_PH";

    // Sets the flags of the subjects the park view shows now: animals whose actor was drawn in the last
    // frame and whose bounding box meets the main view. Only adds bits; nothing without a park.
    void detect_content();
    bool has_flag(uint32_t bits) const { return (flags & bits) != 0; }
    void set_flag(uint32_t bits) { flags |= bits; }
    // The side file holds the flags as 4 little-endian bytes, replaced in one step. True when written.
    bool write_flags() const;
    // A side file that is missing or short reads as flags 0. True when 4 bytes were read.
    bool read_flags();
    // Writes the picture and the thumbnail from the frame just drawn (the view's viewport, scaled down
    // whole), then washes the next frame white and plays the shutter sound.
    void take(View3D& view);

    char photo_path[path_size] = {};
    char thumbnail_path[path_size] = {};
    char flags_path[path_size] = {};
    uint32_t flags = 0;
};
