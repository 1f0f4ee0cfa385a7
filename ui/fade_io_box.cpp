/*
 * Runs a timed notice from the frame clock. show() stores the text and times, the first process()
 * after it stamps the start, and later ticks open the panel once the delay has passed and hide it
 * past the end. hide() clears the state, so process() does nothing until the next show().
 */
#include "ui/fade_io_box.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "gx2d/font2d.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/popup_box.h"

FadeIoBox fade_io_box;

void FadeIoBox::init() {
    Panel::init((current_display.width - box_width) / 2, (current_display.height - box_height) / 2, box_width,
                box_height, 0, 1, 0, 1, 1, 0);
    sprite_set = &popup_sprites;
    font = nullptr;
    text[0] = 0;
    showing = started = false;
}

int32_t FadeIoBox::on_deinit() {
    font = nullptr;
    text[0] = 0;
    showing = started = false;
    return 1;
}

void FadeIoBox::show(const Font* text_font, const char* message_text, uint32_t delay, uint32_t duration,
                     uint32_t colour) {
    elapsed_ms = start_ms = 0;
    started = false;
    delay_ms = delay;
    duration_ms = duration;
    font = text_font;
    copy_box_text(text, sizeof text, message_text);
    text_colour = colour;
    showing = true;
}

void FadeIoBox::hide() {
    Panel::close();
    font = nullptr;
    text[0] = 0;
    showing = false;
    started = false;
}

void FadeIoBox::process() {
    if (!showing) return;
    if (!started) {
        start_ms = app_real_time_ms;
        started = true;
    }
    elapsed_ms = app_real_time_ms - start_ms;
    // Summed in 64 bits so that a long delay plus duration cannot wrap. With delay 500 and
    // duration 2000 the box is open from 501 to 2499 ms, stays as it is at exactly 2500 and is
    // hidden from 2501.
    const uint64_t end = uint64_t(delay_ms) + duration_ms;
    if (elapsed_ms > delay_ms && elapsed_ms < end) open();
    else if (elapsed_ms > end) hide();
}

int32_t FadeIoBox::draw() {
    if (!background_texture) background_texture = texture_manager.load("popup", 1);
    draw_sprite(x1, y1, "panel", sprite_set);
    if (font && text[0])
        font->draw_aligned(x1 + 14, y1 + 25, x1 + 364, y1 + 69, text, text_colour, 0, 0, 1, 2, 0, 1.0f, 1.0f, 2);
    return 1;
}
