#pragma once
// The loading screen's frames: the mode's picture stretched over the screen, its caption and, while the
// game loads or starts, the bar filled by the steps made; each frame presented at once, the music
// streamed on and the window's messages handled, since the main loop is not running meanwhile.
#include <cstdint>

// One step's frame in progress_screen's mode (nothing in mode 0). The cursor is hidden until the end or
// the park view's next frame. While the overlay cannot render the batch is emptied and nothing presented.
void draw_progress_frame();
// Two frames of the full bar, then the cursor shows again.
void finish_progress_frames();
// How many pixel columns of the bar's filling show after that many steps in that mode and layout (0 for
// 800 x 600, 1 for 1024 x 768); -1 when the mode draws no bar.
int32_t progress_bar_columns(uint8_t mode, uint32_t steps, int layout);
// The steps a mode's bar expects (0 for mode 0 or an unknown mode).
uint32_t progress_steps_expected(uint8_t mode);
