/*
 * Shows short-lived amounts that fade, rise and sway over the park, for money, animals or
 * visitors. init() must come first, as it reads the timings that the fades divide by. add() queues
 * an entry for the shown zoo, and draw() starts its clock, ages it, removes it when its time is up
 * and paints it through faded_alpha(). Times are in the milliseconds passed to draw().
 */
#include "ui/park/build/action_cost_display.h"

#include "data/game_play_res.h"
#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* section = "DRAWCOST";
// Turns cell numbers into the coordinates that the view projects.
constexpr int32_t cell_size = 32;
// Room kept to the left of the amount for an animal or visitor icon; the dollar sign is measured
// instead.
constexpr int32_t icon_width = 35;
constexpr int32_t icon_lift = 10;

// The bytes come as red, green, blue, alpha and are packed with alpha on top: {255, 128, 0, 64}
// gives 0x40FF8000.
uint32_t argb(const uint8_t c[4]) {
    return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

} // namespace

// fade_in is a length, but fade_out is the moment at which fading begins, counted from the start
// like show_time. The negated test also catches NaN values.
void ActionCostDisplay::init() {
    fade_in = game_play_res.get_float(section, "FADEIN");
    show_time = game_play_res.get_float(section, "SHOWTIME");
    fade_out = game_play_res.get_float(section, "FADEOUT");
    rise = int16_t(game_play_res.get_int(section, "YOFFSET"));
    wobble = int16_t(game_play_res.get_int(section, "XOFFSET"));
    wobble_frequency = int32_t(game_play_res.get_float(section, "SINCONST"));
    // Each fade divides by its length.
    if (!(fade_in >= 0 && fade_out >= 0 && show_time >= 0) || fade_in >= show_time)
        error_reporter.fatal("GAMEPLAY.RES [%s]: FADEIN %g, FADEOUT %g and SHOWTIME %g do not make a fade", section,
                             double(fade_in), double(fade_out), double(show_time));
    entries.clear();
    entries.reserve(30);
}

// The null pointer lets a later draw() load the texture again.
void ActionCostDisplay::deinit() {
    if (texture) texture_manager.release(texture);
    texture = nullptr;
    entries.clear();
    entries.shrink_to_fit();
}

void ActionCostDisplay::add(int32_t x, int32_t y, int32_t right, int32_t bottom, float amount, const uint8_t colour[4],
                            uint8_t placement, uint8_t kind, float height) {
    // Without a shown zoo there is nothing to place the amount in, and the request is dropped.
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo) return;
    x = std::clamp(x, 0, int32_t(zoo->width));
    y = std::clamp(y, 0, int32_t(zoo->depth));
    auto e = std::make_unique<Entry>();
    e->kind = kind;
    e->zoo = zoo->zoo_id;
    // The corners may come in either order: x 12 with right 8 is stored as left 8, right 12.
    e->left = int16_t(std::min(x, right)), e->right = int16_t(std::max(x, right));
    e->top = int16_t(std::min(y, bottom)), e->bottom = int16_t(std::max(y, bottom));
    e->amount = amount;
    std::copy(colour, colour + 4, e->colour);
    e->placement = placement;
    e->height = height;
    entries.push_back(std::move(e));
    if (kind == kind_money) sound_man.play("I_SELL", nullptr);
}

// With fade_in 200, t = 50 gives 63. A fade_in of 0 never reaches the first division, since t is
// not negative, and the second runs only past fade_out. If fade_out is not below show_time, the
// entry simply vanishes at the end without fading.
uint8_t ActionCostDisplay::faded_alpha(float t, uint8_t alpha) const {
    if (t < fade_in) return uint8_t(int32_t(t * 255.0f / fade_in));
    if (t < fade_out) return 255;
    if (t - fade_out > 0) {
        const float f = std::clamp((t - fade_out) / (show_time - fade_out), 0.0f, 1.0f);
        if (f != 0) return uint8_t(std::clamp(int32_t(float(alpha) * (1.0f - f)), 0, 255));
    }
    return alpha;
}

void ActionCostDisplay::draw(uint32_t now_ms) {
    // The page is taken only once there is an amount to show.
    if (entries.empty()) return;
    if (!texture) texture = texture_manager.load("ActCost", 1);
    const float now = float(now_ms);
    ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    const int32_t line = font_large.line_height(1.0f);
    // The index moves on only when an entry is kept, because erasing brings the next one into the
    // same slot. It is raised before the drawing so that the later continue statements cannot
    // stall the loop.
    for (size_t i = 0; i < entries.size();) {
        Entry& e = *entries[i];
        // The clock starts at the first draw and not in add(), so time spent waiting to be drawn
        // does not shorten the display.
        if (!(e.start > 0)) e.start = now;
        const float t = now - e.start;
        if (t > show_time) {
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
        // The stored alpha is fed back in, so during the fade-out each call scales what the
        // previous one left: 255 at f 0.5 becomes 127, and then at f 0.6 it becomes 50.
        e.colour[3] = faded_alpha(t, e.colour[3]);
        const float p = t / show_time;
        const char* amount = Misc::number_text(int32_t(e.amount), 1);
        const int32_t w = font_large.text_width(amount, -1, 0, 0, 1.0f);
        // Used twice: to centre sign and amount as one block, and to set the amount to the right
        // of the sign.
        const int32_t prefix = e.kind == kind_money ? font_large.text_width("$", -1, 0, 0, 1.0f) + 3 : icon_width;
        // Drawn against the zoo shown now; another zoo's entry keeps ageing unseen.
        if (!zoo || zoo->zoo_id != e.zoo) continue;
        float bx, by;
        // A non-zero placement centres the block on the screen; zero ties it to the cells, and it
        // is skipped for this frame if that point cannot be projected.
        if (e.placement) {
            bx = float(current_display.width - w - prefix) / 2.0f;
            by = float(current_display.height - line) / 2.0f;
        } else {
            if (!zoo_view.view) continue;
            // The halving is in whole cells, before the scaling: cells 4 to 5 give 160, the line
            // between them, and cell 4 alone gives 128.
            const Vec3 at{float((e.left + e.right + 1) / 2 * cell_size), float((e.top + e.bottom + 1) / 2 * cell_size),
                          e.height};
            int32_t vx, vy, sx, sy;
            if (!zoo_view.view->project(at, vx, vy, nullptr) || !zoo_view.view->to_screen(vx, vy, sx, sy)) continue;
            bx = float(sx) - float(w + prefix) / 2.0f;
            by = float(sy - line);
        }
        // p runs from 0 to 1 over the display time, so wobble_frequency is the total angle in
        // radians and wobble the widest sway in pixels. The lift grows evenly, with a rise of 40
        // giving 20 at half time, and is subtracted because screen y grows downwards.
        const float dx = float(wobble) * std::sin(float(wobble_frequency) * p);
        const float lift = float(rise) * p;
        // The sign or icon stays white and takes only the entry's alpha, so it fades in step with
        // the coloured amount.
        const uint32_t alpha = uint32_t(e.colour[3]) << 24;
        if (e.kind == kind_money) {
            font_large.draw_text(int32_t(bx + dx), int32_t(by - lift), "$", 0x00FFFFFFu | alpha);
        } else {
            draw_sprite(int32_t(bx + dx), int32_t(by - float(icon_lift) - lift),
                        e.kind == kind_animal ? "animal_i" : "visitor_", &actcost_sprites, 0x00FFFFFFu | alpha);
        }
        font_large.draw_text(int32_t(bx + float(prefix) + dx), int32_t(by - lift), amount, argb(e.colour));
    }
}
