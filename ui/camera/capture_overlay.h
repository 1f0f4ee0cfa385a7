#pragma once
// What the photo and the video overlays draw alike: a nine-piece frame round the screen, a centre sprite,
// an optional marker, a hint from the album's texts and a count, placed by the screen's layout.
#include <cstdint>

class Panel;

struct CaptureLayout {
    const char* frame;  // the nine pieces' prefix
    const char* centre; // the centre sprite
    int32_t centre_large[2], centre_small[2];
    const char* extra; // a marker sprite, or null
    int32_t extra_large[2], extra_small[2];
    const char* counter; // the plate under the count
    int32_t hint_number; // of the album's texts
    int32_t hint_large[4], hint_small[4];
    int32_t count_large[4], count_small[4];
};

// The overlay's full-screen place by the screen's layout, without a slide or a texture yet.
void place_capture_overlay(Panel& panel);
void draw_capture_overlay(Panel& panel, const CaptureLayout& layout, int32_t count);
