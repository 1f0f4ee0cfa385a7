#pragma once
// The fading notice: a text in a box without buttons that opens at the first tick after its delay, stays
// for its duration and closes; while open it takes every input. 378 x 94 screen pixels, centred, drawn
// from the set "POPUP" over the texture "popup". Its times are unsigned 32-bit milliseconds of the frame
// clock, so a clock that wraps round keeps the notice's timing.
//
/// The box owns its copy of the text (cut to text_size); its font and sprite set are borrowed.
#include "gx2d/panel.h"

#include <cstddef>
#include <cstdint>

class Font;

class FadeIoBox : public Panel {
public:
    static constexpr int32_t box_width = 378, box_height = 94;
    static constexpr size_t text_size = 1024;

    int32_t on_init() override { return 1; }
    int32_t on_deinit() override;
    // Every input while open.
    int32_t detect(int32_t) override { return 1; }
    int32_t draw() override;
    // Opens the box in each tick inside its time and hides it after.
    void process() override;

    // Set up closed and centred.
    void init();
    // Starts the timing at the next tick; the box opens later.
    void show(const Font* text_font, const char* message, uint32_t delay, uint32_t duration, uint32_t colour);
    // Closed, without text or font; the timing stops.
    void hide();
    const char* message() const { return text; }

    uint32_t elapsed_ms = 0, start_ms = 0, delay_ms = 0, duration_ms = 0;
    bool showing = false;
    bool started = false; // start_ms holds the clock of the first tick
    uint32_t text_colour = 0;
    const Font* font = nullptr;

private:
    char text[text_size] = {};
};

extern FadeIoBox fade_io_box;
