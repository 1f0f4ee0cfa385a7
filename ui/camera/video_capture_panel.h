#pragma once
// The video overlay: a full-screen film-camera frame with a hint and the number of videos. A left click
// starts a recording of the park (the screen then shows the bare 3D park), a right click stops it and the
// video's thumbnails are made; closing the overlay while recording finishes the file first. The click
// that opened the overlay starts nothing. The bottom bar hides while it is open.
//
/// The overlay holds its atlas texture until it is set down; the recording's entry is video_array's.
#include "gx2d/panel.h"

#include <cstdint>

class VideoCapturePanel : public Panel {
public:
    ~VideoCapturePanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Closes the other park panels, opens, then closes the bottom bar.
    void open();
    // Closes, brings the bottom bar back and finishes a recording under way.
    void close();
    // Starts a recording into the next free video name. False, with the recorder idle, no new entry and a
    // line on the message bar, when it cannot start.
    bool start_recording();
    // Finishes the recording and makes its thumbnails.
    void stop_recording();

    int16_t recording_id = 0;
    uint8_t first_frame = 0;
};

extern VideoCapturePanel video_capture_panel;
