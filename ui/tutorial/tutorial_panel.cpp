/*
 * Runs the tutorial box: its input, its placing, its drawing and the hand-over to the current
 * tutorial's script. On input, detect serves the box's own buttons and dragging first and passes
 * on to the script only what is left. Then process advances the arrow blink and runs the script's
 * step logic, and draw starts the step's voice and paints the box between the script's two draw
 * hooks. The box is either full size or collapsed to a title bar, and minimise and restore carry
 * its rectangle between the two. Step, number and finished flag live in tutorial_state, which is
 * reset last when a tutorial ends.
 */
#include "ui/tutorial/tutorial_panel.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "game/app/game_app.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/option_menu.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"

#include <cstdio>

TutorialPanel tutorial_panel;
// Set by detect when a press lands on the box's body; cleared on release and when the tutorial
// ends.
uint8_t tutorial_box_dragging = 0;
uint32_t tutorial_next_blink_ms = 0;

// Flags only accumulate here. The cast keeps the low eight bits, so a flag of 0x100 would add
// nothing.
void add_tutorial_progress(uint32_t flag) { tutorial_panel.script.progress |= uint8_t(flag); }

namespace {

constexpr uint32_t white = 0xFFFFFFFFu, highlight = 0xFFFFCC00u;
constexpr int arrow_size = 34;

bool over_open_note(const Panel& note) { return note.is_open && input.mouse_in(note.x1, note.y1, note.x2, note.y2); }

bool fired(Button& b, int32_t key = 0) { return b.detect(key, 0, -1, 0, 0, 0) > 0; }

void hide(Button& b) { b.visible = b.is_drawn = 0; }

} // namespace

// A hidden button does not count, so a press on its area still drags the box.
bool TutorialPanel::over(const Button& b) { return b.visible && input.mouse_in(b.x1, b.y1, b.x2, b.y2); }

int32_t TutorialPanel::bar_title_width() { return font_verdana_10_bold.text_width(t_tutor.get(4), -1, 0, 0, 1.0f); }

// A number outside 1 to tutorial_count yields an empty script, so callers test each hook for null
// before calling it. Tutorial 6 is entry 5 of the table.
const TutorialScript& TutorialPanel::script_of(int tutorial) {
    static const TutorialScript none;
    if (tutorial < 1 || tutorial > Tutorial::tutorial_count) return none;
    return tutorial_scripts[tutorial - 1];
}

int32_t TutorialPanel::on_init() {
    sprite_set = &tutor_sprites;
    second_set = &tutor2_sprites;
    const struct {
        Button* button;
        const char* stem;
        const char* help;
    } rows[] = {{&minimise_button, "min_", "HELPMIN"},
                {&next_button, "next_", "HELPNEXT"},
                {&complete_button, "con_", "HELPCOMP"},
                {&skip_button, "can_", "HELPSKIP"}};
    for (const auto& r : rows) init_state_button(*r.button, 0, 0, &tutor_sprites, r.stem, r.help);
    restore_button.init_plain(0, 0, 24, 24, draw_button_callback, 1, 0, 0, 1, 0);
    restore_button.set_help("HELPMAX");
    // The ids pick the picture in draw_button_callback, and id 1 also gets the title text beside
    // it.
    minimise_button.id = 0, restore_button.id = 1, next_button.id = 2, complete_button.id = 3, skip_button.id = 4;
    // Enter is passed to detect by the callers instead, which lets a script accept next by click
    // only.
    complete_button.key = next_button.key = 0;
    collapsed = 0;
    close_time_ms = 0;
    background_texture = nullptr;
    second_texture = nullptr;
    place(box_x, box_y, box_size, box_size);
    return 1;
}

int32_t TutorialPanel::on_deinit() {
    for (Button* b : {&minimise_button, &restore_button, &next_button, &complete_button, &skip_button}) b->reset();
    second_set = nullptr;
    if (second_texture) texture_manager.release(second_texture);
    second_texture = nullptr;
    return 1;
}

void TutorialPanel::open() {
    // Collapsing and restoring at once leaves the box full size whichever state it was in, and
    // sets the buttons' visibility from the current finished flag.
    minimise();
    restore();
    Panel::open();
    minimised_by_menu = 0;
}

void TutorialPanel::place(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The right and bottom edges are clamped before the left and top, so a box larger than the
    // display sticks to 0 and keeps its top left corner in view. With a display 800 wide, x 600
    // and w 300 give x1 500 and x2 799, as the corners are inclusive.
    if (x + w > current_display.width) x = current_display.width - w;
    if (y + h > current_display.height) y = current_display.height - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    x1 = int16_t(x), y1 = int16_t(y);
    x2 = int16_t(x + w - 1), y2 = int16_t(y + h - 1);
    width = int16_t(w), height = int16_t(h);
    minimise_button.move(x2 - 35, y1 + 6, -1, -1, 0);
    // Next and complete share one spot, so only one of them may be visible at a time; the finished
    // flag decides which.
    next_button.move(x2 - 47, y2 - 41, x2 - 18, y2 - 12, 0);
    complete_button.move(x2 - 47, y2 - 41, x2 - 18, y2 - 12, 0);
    skip_button.move(x2 - 79, y2 - 41, x2 - 50, y2 - 12, 0);
}

void TutorialPanel::minimise() {
    if (collapsed) return;
    const int32_t w = bar_title_width();
    const int32_t h = font_verdana_10_bold.line_height(1.0f) * 2;
    // Kept for restore. The early return above protects it: a second call would save the bar's
    // rectangle over the full box's.
    saved_x1 = x1, saved_y1 = y1, saved_x2 = x2, saved_y2 = y2;
    y1 = 32;
    x1 = int16_t(current_display.width - w - 80);
    x2 = int16_t(x1 + 120);
    y2 = int16_t(h + 57);
    width = int16_t(w), height = int16_t(h);
    for (Button* b : {&minimise_button, &next_button, &complete_button, &skip_button}) hide(*b);
    restore_button.visible = 1;
    restore_button.is_drawn = 0;
    // A press left from the last click would otherwise show the pressed picture when the bar
    // appears.
    restore_button.pressed = 0;
    collapsed = 1;
}

void TutorialPanel::restore() {
    if (!collapsed) return;
    collapsed = 0;
    // The corners are inclusive, hence the + 1: 100 to 399 is 300 wide. Going through place also
    // pulls the box back in if the display has shrunk meanwhile.
    place(saved_x1, saved_y1, saved_x2 - saved_x1 + 1, saved_y2 - saved_y1 + 1);
    minimise_button.visible = skip_button.visible = 1;
    complete_button.visible = tutorial_state.finished ? 1 : 0;
    next_button.visible = tutorial_state.finished ? 0 : 1;
    restore_button.visible = 0;
    for (Button* b : {&minimise_button, &restore_button, &next_button, &complete_button, &skip_button}) b->is_drawn = 0;
}

void TutorialPanel::end_tutorial(bool complete) {
    // Only skipping puts the view back to mode 0; completing leaves the mode alone.
    if (!complete) zoo_view.set_mode(0, 1);
    close();
    tutorial_box_dragging = 0;
    tutorial_state.set_finished();
    tutorial_state.unlock_terrain();
    // The scripts clear their remembered state before tutorial_state itself is reset.
    tutorial_script_ended();
    tutorial_state.reset();
    if (complete && option_menu.is_open) option_menu.close();
    game_app.resume_game();
}

void TutorialPanel::leave_game() {
    // Used when the game itself is being left: unlike end_tutorial, it does not resume play or
    // touch the view mode or the option menu.
    tutorial_state.free_steps();
    close();
    tutorial_box_dragging = 0;
    tutorial_state.set_finished();
    tutorial_script_ended();
    tutorial_state.reset();
}

int32_t TutorialPanel::detect(int32_t blocked) {
    if (blocked) return 0;
    bool used = false;
    if (input.key_pressed(uint16_t(escape_key))) {
        if (option_menu.is_open) option_menu.close();
        else option_menu.open();
        used = true;
    }
    // The button handlers return at once, because the tutorial may have ended or the box changed
    // shape, and nothing below should act on the same input.
    if (fired(complete_button, enter_key)) {
        end_tutorial(true);
        return 1;
    }
    if (fired(minimise_button)) {
        if (tutorial_state.tutorial_number == 1 && tutorial_state.get_step() == 1) script.progress |= tried_minimise;
        minimise();
        return 1;
    }
    if (fired(restore_button)) {
        restore();
        return 1;
    }
    if (fired(skip_button)) {
        end_tutorial(false);
        return 1;
    }
    // A note open under the mouse takes the press, so the box does not start dragging through it.
    if (!over_open_note(note_consultant_panel) && !over_open_note(note_preference_panel)) {
        if (!collapsed && !over(minimise_button) && !over(next_button) && !over(complete_button) &&
            !over(skip_button) && input.mouse_pressed_in(x1, y1, x2, y2, BUTTON_LEFT)) {
            anchor_x = int16_t(input.mouse_x), anchor_y = int16_t(input.mouse_y);
            tutorial_box_dragging = 1;
            used = true;
        }
    }
    if (input.mouse_released(BUTTON_LEFT)) {
        tutorial_box_dragging = 0;
    } else if (tutorial_box_dragging && (input.left_button || input.mouse_held(BUTTON_LEFT)) && !collapsed) {
        // The box moves by the mouse's step since the last frame, and the anchor follows even when
        // place clamps. Pushing 20 pixels past the left edge leaves x1 at 0, and moving 20 back
        // brings it to 20.
        const int32_t dx = input.mouse_x - anchor_x, dy = input.mouse_y - anchor_y;
        anchor_x = int16_t(input.mouse_x), anchor_y = int16_t(input.mouse_y);
        place(x1 + dx, y1 + dy, width, height);
    }
    if (used) return 1;
    // Reached only when neither escape nor a new drag used the input; a drag already under way
    // still lets the script run.
    const TutorialScript& s = script_of(tutorial_state.tutorial_number);
    return s.detect ? s.detect() : 0;
}

void TutorialPanel::process() {
    if (is_open) {
        if (app_real_time_ms > tutorial_next_blink_ms) {
            // The counter runs from 1 to 10 and starts over at 1.
            if (++blink > 10) blink = 1;
            tutorial_next_blink_ms = app_real_time_ms + blink_ms;
        }
        // Placing again each time keeps the box on screen after a change of display size.
        place(x1, y1, width, height);
        const TutorialScript& s = script_of(tutorial_state.tutorial_number);
        if (s.process) s.process();
        // The script may have closed the panel just now, so is_open is read again before falling
        // through to the texture release.
        if (is_open) return;
    }
    // The second texture outlives the panel for a while, so reopening soon needs no reload;
    // draw_box loads it again once it is null.
    if (close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms && second_texture) {
        texture_manager.release(second_texture);
        second_texture = nullptr;
    }
}

int32_t TutorialPanel::draw() {
    const TutorialStep* step = tutorial_state.current_step_record();
    if (!step) return 0;
    // The voice starts on the second draw, not the first, and state 2 stops it from starting
    // again. A missing sound bank also ends in state 2, so the file is looked for once.
    if (voice_state == 0) {
        voice_state = 1;
    } else if (voice_state == 1) {
        sound_man.stop_voice();
        char bank[32], sample[16];
        std::snprintf(bank, sizeof bank, "SOUND\\Wav_tut%d.res", tutorial_state.tutorial_number);
        // Samples count steps from 1: tutorial 6 at step 0 plays TUT06_01. The remainders hold
        // both numbers to two digits.
        std::snprintf(sample, sizeof sample, "TUT%02d_%02d", tutorial_state.tutorial_number % 100,
                      (tutorial_state.get_step() + 1) % 100);
        if (Misc::file_exists(bank)) sound_man.play_voice(bank, sample, true);
        voice_state = 2;
    }
    help_text.hover_key(x1, y1, x2, y2, "");
    if (!collapsed) {
        // Set afresh on every draw, so a script that hides the next button must do so each time,
        // from draw_before.
        next_button.visible = tutorial_state.finished ? 0 : 1;
        complete_button.visible = tutorial_state.finished ? 1 : 0;
        next_button.is_drawn = complete_button.is_drawn = 0;
    }
    const TutorialScript& s = script_of(tutorial_state.tutorial_number);
    if (s.draw_before) s.draw_before();
    draw_box();
    if (collapsed) {
        restore_button.visible = 1;
        for (Button* b : {&minimise_button, &next_button, &complete_button, &skip_button}) hide(*b);
        restore_button.draw();
    } else {
        // The text ends 50 above the bottom edge, clear of the button row that starts at 41.
        font_verdana_12.draw_wrapped(x1 + 25, y1 + 30, x2 - 25, y2 - 50, step->text, white, 2, 0, 1, 1, 2, 0, 1.0f,
                                     1.0f, 1, -1, highlight);
        hide(restore_button);
        for (Button* b : {&minimise_button, &next_button, &complete_button, &skip_button}) b->draw();
    }
    if (s.draw_after) s.draw_after();
    return 1;
}

void TutorialPanel::draw_box() {
    if (!background_texture) background_texture = texture_manager.load("TUTOR", 1);
    if (!second_texture) second_texture = texture_manager.load("TUTOR2", 1);
    if (!tutorial_state.current_step_record()) return;
    if (!collapsed) {
        const int32_t l = x1, t = y1, r = x2, b = y2;
        draw_sprite(l, t, "bg_t", &tutor_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r, t + 7);
        // The middle band has three columns; the centre spans l + 11 to r - 12 and stretches with
        // the box.
        draw_sprite(l, t + 8, "bg_cL", &tutor2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, b - 8);
        draw_sprite(l + 11, t + 8, "bg_cC", &tutor2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r - 12, b - 8);
        draw_sprite(r - 11, t + 8, "bg_cR", &tutor2_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r, b - 8);
        draw_sprite(l, b - 9, "bg_b", &tutor_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r, -1);
        draw_sprite(l + 5, t + 9, "bgbar", &tutor_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r - 5, -1);
        font_verdana_12_bold_italic.draw_text(l + 12, t + 10, t_tutor.get(6), highlight);
        draw_sprite(l + 9, b - 48, "bolder", &tutor_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, r - 9, -1);
        return;
    }
    // The same sum as in minimise, taken from the present display width, so the bar stays at the
    // right edge.
    const int32_t x = current_display.width - bar_title_width() - 80;
    restore_button.move(x + 3, 36, x + 27, 60, 0);
    draw_sprite(x, 32, "bg_min", &tutor_sprites);
}

int32_t TutorialPanel::draw_button_callback(Button& b) {
    const char* stem = b.id == 0 ? "min" : b.id == 1 ? "max" : b.id == 4 ? "can" : "next";
    // Disabled wins over pressed, and pressed over hover.
    const char* state = !b.enabled ? "_di" : b.pressed ? "_do" : input.mouse_in(b.x1, b.y1, b.x2, b.y2) ? "_ov" : "_ou";
    char name[12];
    std::snprintf(name, sizeof name, "%s%s", stem, state);
    draw_sprite(b.x1, b.y1, name, &tutor_sprites);
    if (b.id == 1) font_verdana_10_bold.draw_text_vcentred(b.x2 + 10, b.y1, b.y2, t_tutor.get(4), white);
    return 1;
}

void TutorialPanel::draw_arrow(int32_t x, int32_t y, const char* name) { draw_sprite(x, y, name, &tutor_sprites); }

// Mode 0 draws all four corners, 1 the upper two and any other value the lower two. The blink
// offset moves the arrows inward: for a corner at 100 and an offset of 3, the arrow starts at 100
// - 34 + 3 = 69.
void TutorialPanel::draw_arrows(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t mode) const {
    const int32_t d = blink_offset();
    if (mode == 0 || mode == 1) {
        draw_arrow(ax1 - arrow_size + d, ay1 - arrow_size + d, "ArrDR");
        draw_arrow(ax2 - d, ay1 - arrow_size + d, "ArrDL");
    }
    if (mode != 1) {
        draw_arrow(ax1 - arrow_size + d, ay2 - d, "ArrUR");
        draw_arrow(ax2 - d, ay2 - d, "ArrUL");
    }
}
