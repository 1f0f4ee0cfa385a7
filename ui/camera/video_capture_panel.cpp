/*
 * Runs the film-camera overlay and starts and stops recordings of the park. The global
 * video_recording flag decides which click detect() listens for: left while idle, right while
 * recording. start_recording() reserves an entry in video_array and keeps only its id, which
 * stop_recording() uses to find the entry again. As in the photo overlay, first_frame makes
 * detect() discard the click that opened it.
 */
#include "ui/camera/video_capture_panel.h"

#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/video_writer.h"
#include "game/app/game_app.h"
#include "game/media/video_array.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/camera/camera_calls.h"
#include "ui/camera/capture_overlay.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

VideoCapturePanel video_capture_panel;

namespace {

constexpr int32_t text_cannot_record = 8;

const CaptureLayout video_layout = {
    "capvide",
    "capvideC",
    {380, 284},
    {268, 200},
    "stop",
    {881, 118},
    {659, 110},
    "capvideN",
    6,
    {312, 692, 712, 704},
    {200, 539, 600, 551},
    {899, 86, 937, 100},
    {675, 62, 713, 76},
};

} // namespace

VideoCapturePanel::~VideoCapturePanel() {
    if (initialised) deinit();
}

int32_t VideoCapturePanel::on_init() {
    place_capture_overlay(*this);
    sprite_set = &picvideo_sprites;
    first_frame = 0;
    recording_id = 0;
    return 1;
}

int32_t VideoCapturePanel::on_deinit() {
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    return 1;
}

void VideoCapturePanel::open() {
    close_view_panels(0, 0);
    Panel::open();
    bot_menu_bar.close();
    first_frame = 1;
}

void VideoCapturePanel::close() {
    Panel::close();
    bot_menu_bar.open();
    // Leaving the overlay must not leave the recorder running, since the right click that stops it
    // is only handled while the panel is open.
    if (video_recording) stop_recording();
}

bool VideoCapturePanel::start_recording() {
    video_recording = 1;
    char name[VideoEntry::path_size] = "TWD";
    // add() runs only when a free name was found, so a failed search and a failed add both reach
    // the test below as a null entry.
    VideoEntry* entry = video_array.next_free_name(name) ? video_array.add(name) : nullptr;
    // A recording that cannot start leaves the recorder idle and no entry for a file that was never made.
    if (!entry || !entry->start_recording() || !video_writer.writer) {
        game_app.stop_video_capture();
        video_recording = 0;
        // An entry can exist here when add() worked but the recording or its writer did not start.
        if (entry) video_array.remove(entry->id);
        recording_id = 0;
        zoo_view.modes().set_status_text(t_basic.get_in_section("PHOTOALB", text_cannot_record));
        return false;
    }
    recording_id = int16_t(entry->id);
    return true;
}

void VideoCapturePanel::stop_recording() {
    game_app.stop_video_capture();
    video_recording = 0;
    // The capture ends before the thumbnails are made. If the id no longer leads to an entry, they
    // are skipped.
    if (VideoEntry* entry = video_array.entry(recording_id)) entry->make_thumbnails();
}

int32_t VideoCapturePanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (first_frame) {
        first_frame = 0;
        input.clear_mouse_event();
        return 1;
    }
    if (!video_recording && input.mouse_clicked(1)) {
        start_recording();
        return 1;
    }
    if (video_recording && input.mouse_clicked(2)) {
        stop_recording();
        return 1;
    }
    return 0;
}

int32_t VideoCapturePanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("PICVIDEO", 1);
    draw_capture_overlay(*this, video_layout, video_array.count());
    return 1;
}

void open_video_capture() {
    if (video_capture_panel.initialised) video_capture_panel.open();
}
