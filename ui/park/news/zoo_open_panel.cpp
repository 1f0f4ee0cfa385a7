/*
 * Shows a modest gate window as a notice or as a question and passes the player's answer to a
 * callback. open stores the message, mode, zoo and callback, then place_buttons arranges one or
 * two buttons. While the box is open and not blocked, detect works out one answer per frame, calls
 * the callback with it, and only then plays the sound and closes. confirm_close_zoo is a callback
 * for the closing question and reads the zoo from the global zoo_open_panel.
 */
#include "ui/park/news/zoo_open_panel.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <cstring>

ZooOpenPanel zoo_open_panel;

namespace {

constexpr int32_t key_enter = 13, key_escape = 27, no_hot_key = -1;
constexpr uint32_t white = 0xFFFFFFFFu;

void copy_sound_name(char (&field)[ZooOpenPanel::sound_name_size], const char* name) {
    // The limit leaves room for the terminator: 32 characters and the zero fill the 33 bytes
    // exactly, while 33 characters are refused and the old name stays.
    if (!name || std::strlen(name) >= ZooOpenPanel::sound_name_size) return;
    std::strcpy(field, name);
}

} // namespace

// Done here because once the base destructor runs, a virtual on_deinit no longer reaches this
// class.
ZooOpenPanel::~ZooOpenPanel() {
    if (initialised) deinit();
}

int32_t ZooOpenPanel::on_init() {
    // Centres the box: on a 1024 by 768 screen x is (1024 - 476) / 2 = 274 and y is 231, so the
    // inclusive right edge x2 is 748.
    const int32_t x = (current_display.width - box_width - 1) / 2, y = (current_display.height - box_height - 1) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = box_width, height = box_height;
    x2 = int16_t(x + box_width - 1), y2 = int16_t(y + box_height - 1);
    closing_sound[0] = opening_sound[0] = 0;
    sprite_set = &zoopenin_sprites;
    cancel_button.init(x + 409, y + 262, sprite_set, "Can_ou", "Can_do", "Can_ov", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    cancel_button.set_help("WrongD");
    confirm_button.init(x + 371, y + 262, sprite_set, "Con_ou", "Con_do", "Con_ov", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    confirm_button.set_help("CloseD");
    set_closing_sound("I_CL_PK");
    set_opening_sound("I_OP_PK");
    return 1;
}

int32_t ZooOpenPanel::on_deinit() {
    text.clear();
    text.shrink_to_fit();
    cancel_button.reset();
    confirm_button.reset();
    return 1;
}

// Also works on an open box, whose content it replaces. A null message becomes empty text, and any
// selector other than opening counts as closing.
void ZooOpenPanel::open(uint8_t selector, uint8_t question_flag, const char* message, Answer answer, int16_t zoo_id) {
    callback = answer;
    text = message ? message : "";
    question = question_flag;
    mode = selector == opening ? opening : closing;
    asked_zoo = zoo_id;
    place_buttons();
    Panel::open();
}

void ZooOpenPanel::set_closing_sound(const char* name) { copy_sound_name(closing_sound, name); }
void ZooOpenPanel::set_opening_sound(const char* name) { copy_sound_name(opening_sound, name); }

// A notice has no Cancel, so Confirm moves from x1 + 371 into Cancel's place at x1 + 409.
void ZooOpenPanel::place_buttons() {
    if (question) {
        cancel_button.enabled = 1;
        confirm_button.move(x1 + 371, y1 + 262, -1, -1, 0);
        confirm_button.set_help("TickD");
    } else {
        cancel_button.enabled = 0;
        confirm_button.move(x1 + 409, y1 + 262, -1, -1, 0);
        confirm_button.set_help("CloseD");
    }
}

int32_t ZooOpenPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    uint8_t answer = answer_none;
    // The first match wins, so Enter counts as answer_enter only when the confirm button did not
    // take it.
    if (confirm_button.detect(key_enter, 0, no_hot_key, 0, 0, 0) > 0) answer = answer_confirm;
    else if (input.key_value == key_enter) answer = answer_enter;
    else if (cancel_button.detect(0, 0, no_hot_key, 0, 0, 0) > 0) answer = answer_cancel;
    else if (input.key_value == key_escape) answer = answer_escape;
    // Called in every such frame, also with answer_none. It may close the box itself, which is why
    // is_open is tested again below.
    if (callback) callback(answer);
    if (answer == answer_confirm) {
        const char* sound = mode == closing ? closing_sound : opening_sound;
        if (sound[0]) sound_man.play(sound, nullptr);
        if (is_open) close();
    } else if (answer == answer_cancel && is_open) {
        close();
    }
    return answer;
}

int32_t ZooOpenPanel::draw() {
    if (!is_open) return 0;
    // Loaded at the first draw and kept for the later ones.
    if (!background_texture) background_texture = texture_manager.load("ZOOPENIN", 1);
    const SpriteSet* set = sprite_set;
    draw_sprite(x1, y1, "zoopen1L", set);
    draw_sprite(x1 + 34, y1, "zoopen1C", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 437, -1);
    draw_sprite(x1 + 438, y1, "zoopen1R", set);
    draw_sprite(x1 + 71, y1 + 10, "zoopen2L", set);
    draw_sprite(x1 + 75, y1 + 10, "zoopen2C", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 394, -1);
    draw_sprite(x1 + 395, y1 + 10, "zoopen2R", set);
    draw_sprite(x1 + 75, y1 + 13, mode == opening ? "open" : "close", set);
    draw_sprite(x1 + 52, y1 + 264, "msg", set);
    if (!text.empty())
        font_verdana_10.draw_wrapped(x1 + 70, y1 + 263, x1 + 369, y1 + 322, text.c_str(), white, 0, 0, 1, 1, 2, 0, 1.0f,
                                     1.0f, 0, -1, 0);
    place_buttons();
    if (question) cancel_button.draw();
    confirm_button.draw();
    return 1;
}

int32_t confirm_close_zoo(uint8_t answer) {
    if (answer == ZooOpenPanel::answer_confirm)
        if (Zoo* zoo = zoo_list.zoo(zoo_open_panel.asked_zoo)) zoo->close();
    return answer == ZooOpenPanel::answer_confirm || answer == ZooOpenPanel::answer_cancel ? 1 : 0;
}
