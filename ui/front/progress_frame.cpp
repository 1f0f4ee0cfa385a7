/*
 * Draws and presents the loading screen one frame at a time from a table with one look per mode.
 * The mode, the step count and the textures live in progress_screen; the count measured against
 * the mode's expected steps gives the bar's filled width. Finishing sets the count to the expected
 * one and steps twice before the cursor returns. Textures load on first use, and modes with the
 * same slot share one.
 */
#include "ui/front/progress_frame.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/sound/music_player.h"
#include "game/shell/game.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/native_window.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/window3d.h"

#include <algorithm>
#include <cstdio>

namespace {

struct ModeLook {
    int slot; // the picture's texture slot
    const char* picture;
    const char* caption;
    // Index 0 belongs to the 8x6 layout, 1 to the 1x7 one. The width serves to centre the caption:
    // 286 on an 800 pixel screen puts it at (800 - 286) / 2 = 257.
    int32_t caption_width[2], caption_y[2];
    bool bar;
    uint32_t expected;
};

// Modes 1 to 7.
const ModeLook looks[] = {
    {1, "QQx", "TLoQx", {383, 488}, {560, 726}, true, 211},  {2, "load", "TLoGa", {286, 364}, {562, 728}, true, 26},
    {2, "load", "TStGa", {347, 442}, {562, 728}, true, 49},  {2, "load", "TLoGa", {286, 364}, {562, 728}, true, 26},
    {2, "load", "TStGa", {347, 442}, {562, 728}, true, 51},  {3, "exit", "TLeQx", {373, 475}, {569, 729}, false, 201},
    {4, "exitg", "TLeGa", {302, 383}, {569, 729}, false, 6},
};
constexpr int bar_slot = 0;
constexpr int32_t bar_width[2] = {421, 539}, bar_y[2] = {538, 704};

// Mode n is row n - 1. Mode 0 and those above 7 give null, which callers take as nothing to draw.
const ModeLook* look_of(uint8_t mode) {
    return mode >= 1 && mode <= sizeof looks / sizeof looks[0] ? &looks[mode - 1] : nullptr;
}

// The name counts only while the slot is empty; afterwards the texture already there is returned.
// A load that gives null is tried again at the next frame.
Texture* slot_texture(int slot, const char* name) {
    Texture*& t = progress_screen.textures[slot];
    if (!t) t = texture_manager.load(name, 1);
    return t;
}

void draw_bar(int32_t filled, int layout, const char* suffix) {
    const int32_t x = (current_display.width - bar_width[layout]) / 2, y = bar_y[layout];
    char name[16];
    auto sprite = [&](const char* base, int32_t at_x, int32_t at_y, int32_t columns) {
        std::snprintf(name, sizeof name, "%s%s", base, suffix);
        // A negative count draws the whole sprite; otherwise the last column is inclusive, so 210
        // columns end at 209.
        if (columns < 0) draw_sprite(at_x, at_y, name, &progress_sprites);
        else draw_sprite(at_x, at_y, name, &progress_sprites, 0xFFFFFFFFu, 0, 0, 0, 0, -1, columns - 1, -1);
    };
    sprite("t01", x, y, -1);
    sprite("t02", x + 2, y + 2, -1);
    // With 0 columns the last one would come out as -1, so the filling is left out.
    if (filled > 0) sprite("t03", x + 2, y + 2, filled);
    sprite("t04", x + 3, y + 3, -1);
}

} // namespace

int32_t progress_bar_columns(uint8_t mode, uint32_t steps, int layout) {
    const ModeLook* look = look_of(mode);
    if (!look || !look->bar) return -1;
    // Mode 2 expects 26 steps: 13 of them give half of 421, cut to 210 columns. Further steps are
    // capped at the full width.
    const float fraction = std::min(float(steps) * (1.0f / float(look->expected)), 1.0f);
    return int32_t(float(bar_width[layout > 0 ? 1 : 0]) * fraction);
}

uint32_t progress_steps_expected(uint8_t mode) {
    const ModeLook* look = look_of(mode);
    return look ? look->expected : 0;
}

void draw_progress_frame() {
    const ModeLook* look = look_of(progress_screen.mode);
    if (!look) return;
    input.hide_cursor();
    progress_screen.cursor_hidden = 1;
    const int layout = current_display.resolution_index > 0 ? 1 : 0;
    const char* suffix = layout ? "1x7" : "8x6";
    char name[16];
    slot_texture(bar_slot, "Progress");
    std::snprintf(name, sizeof name, "%s%s", look->picture, suffix);
    if (Texture* picture = slot_texture(look->slot, name))
        draw_texture(0, 0, picture, 0xFFFFFFFFu, 0, 0, 0, -1, -1, -1, -1, 0, current_display.width - 1,
                     current_display.height - 1);
    std::snprintf(name, sizeof name, "%s%s", look->caption, suffix);
    draw_sprite((current_display.width - look->caption_width[layout]) / 2, look->caption_y[layout], name,
                &progress_sprites);
    const int32_t filled = progress_bar_columns(progress_screen.mode, progress_screen.steps, layout);
    // Modes 6 and 7 have no bar and give -1 here, while 0 still draws the empty frame.
    if (filled >= 0) draw_bar(filled, layout, suffix);
    // A device that cannot render shows nothing of this frame.
    if (overlay_2d.can_render()) {
        overlay_2d.render();
        if (Window3D* window = Window3D::instance()) window->end_frame();
    } else {
        overlay_2d.reset_batch();
    }
    music_player.is_playing(nullptr);
    music_player.update();
    // A quit asked for meanwhile stays for the main loop.
    if (!platform::pump_messages()) platform::post_quit_message(0);
}

void finish_progress_frames() {
    // Without a look, as in mode 0, only the cursor is put back.
    if (const ModeLook* look = look_of(progress_screen.mode)) {
        progress_screen.steps = look->expected;
        progress_screen.step("");
        progress_screen.step("");
    }
    input.show_cursor();
    progress_screen.cursor_hidden = 0;
}
