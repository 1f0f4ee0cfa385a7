/*
 * Sizes a panel to a fixed full-screen rectangle and draws a capture overlay on it from a table of
 * coordinates. Placement and drawing each test the resolution index afresh, so a panel placed
 * under one index must be placed again before it is drawn under another.
 */
#include "ui/camera/capture_overlay.h"

#include "engine/display_preset.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/panel.h"
#include "gx2d/sprite_draw.h"

void place_capture_overlay(Panel& panel) {
    const bool large = current_display.resolution_index > 0;
    const int16_t w = large ? 1024 : 800, h = large ? 768 : 600;
    panel.x1 = panel.home_x = panel.rest_x = 0;
    panel.y1 = panel.home_y = panel.rest_y = 0;
    panel.width = w;
    panel.height = h;
    // The far corner is inclusive: a width of 800 gives x2 = 799.
    panel.x2 = int16_t(w - 1);
    panel.y2 = int16_t(h - 1);
    panel.slide_direction = 0;
    panel.background_texture = nullptr;
}

void draw_capture_overlay(Panel& panel, const CaptureLayout& layout, int32_t count) {
    const bool large = current_display.resolution_index > 0;
    const SpriteSet* set = panel.sprite_set;
    draw_frame(panel.x1, panel.y1, panel.x2, panel.y2, layout.frame, set);
    // Layout coordinates are used as they stand, without adding x1 and y1, which works because
    // placement puts the panel at 0, 0.
    draw_sprite(large ? layout.centre_large[0] : layout.centre_small[0],
                large ? layout.centre_large[1] : layout.centre_small[1], layout.centre, set);
    // With a zero extra, its coordinates are never read.
    if (layout.extra)
        draw_sprite(large ? layout.extra_large[0] : layout.extra_small[0],
                    large ? layout.extra_large[1] : layout.extra_small[1], layout.extra, set);
    const int32_t* hint = large ? layout.hint_large : layout.hint_small;
    font_verdana_12_bold_italic.draw_aligned(hint[0], hint[1], hint[2], hint[3],
                                             t_basic.get_in_section("PHOTOALB", layout.hint_number), 0xFFFFFFFFu, 0, 0,
                                             1, 2, 0, 1.0f, 1.0f, 2);
    // The plate goes down before the number, which would otherwise be covered. A box from x 100 to
    // 200 has its middle at 150, so the plate is drawn at 118.
    const int32_t* box = large ? layout.count_large : layout.count_small;
    // The plate is centred under the count's box.
    draw_sprite((box[0] + box[2]) / 2 - 32, (box[1] + box[3]) / 2 - 11, layout.counter, set);
    font_verdana_12_bold_italic.draw_text_centred(box[0], box[1], box[2], box[3], Misc::number_text(count, 1),
                                                  0xFF000000u);
}
