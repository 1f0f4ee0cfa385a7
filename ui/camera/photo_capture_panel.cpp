/*
 * Puts a viewfinder over the park and turns left clicks into photos of the running game. open()
 * raises first_frame, and the first unblocked detect() after it throws the waiting mouse event
 * away, so only later clicks reach current_photos. The atlas is loaded by the first draw() while
 * open and stays loaded across close() until on_deinit().
 */
#include "ui/camera/photo_capture_panel.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/media/photo_collection.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/camera/camera_calls.h"
#include "ui/camera/capture_overlay.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"

PhotoCapturePanel photo_capture_panel;

namespace {

const CaptureLayout photo_layout = {
    "takepho",
    "takephoC",
    {384, 256},
    {272, 172},
    nullptr,
    {0, 0},
    {0, 0},
    "takephoN",
    5,
    {312, 692, 712, 704},
    {200, 539, 600, 551},
    {896, 64, 939, 78},
    {675, 62, 718, 76},
};

} // namespace

PhotoCapturePanel::~PhotoCapturePanel() {
    if (initialised) deinit();
}

int32_t PhotoCapturePanel::on_init() {
    place_capture_overlay(*this);
    sprite_set = &picphoto_sprites;
    first_frame = 0;
    return 1;
}

int32_t PhotoCapturePanel::on_deinit() {
    if (background_texture) texture_manager.release(background_texture);
    // Cleared so that a later draw() loads the atlas again and a second deinit has nothing to
    // release.
    background_texture = nullptr;
    return 1;
}

void PhotoCapturePanel::open() {
    close_view_panels(0, 0);
    bot_menu_bar.close();
    Panel::open();
    first_frame = 1;
}

void PhotoCapturePanel::close() {
    bot_menu_bar.open();
    Panel::close();
}

int32_t PhotoCapturePanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (first_frame) {
        first_frame = 0;
        input.clear_mouse_event();
        return 1;
    }
    if (!input.mouse_clicked(1)) return 0;
    // The album is refreshed only when the photo was accepted; the click counts as used either
    // way.
    if (current_photos.add_new_photo()) photo_album.refresh_current();
    return 1;
}

int32_t PhotoCapturePanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("PICPHOTO", 1);
    draw_capture_overlay(*this, photo_layout, current_photos.count());
    return 1;
}

void open_photo_capture() {
    if (photo_capture_panel.initialised) photo_capture_panel.open();
}
