#pragma once
// The photo overlay: a full-screen viewfinder over the running park, with a hint and the number of photos
// of the current game. A left click takes a photo (its pictures come from the next 3D frame, so no panel
// shows in them); the click that opened the overlay takes none. The bottom bar hides while it is open.
//
/// The overlay holds its atlas texture until it is set down; its sprite set is borrowed.
#include "gx2d/panel.h"

#include <cstdint>

class PhotoCapturePanel : public Panel {
public:
    ~PhotoCapturePanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Closes the other park panels and the bottom bar, then opens.
    void open();
    // Brings the bottom bar back, then closes.
    void close();

    uint8_t first_frame = 0;
};

extern PhotoCapturePanel photo_capture_panel;
