/*
 * Lets the player build a profile: name, gender, character type and skill levels bought from one
 * pool of points. detect() turns input into changes of the rows, points_left and player_profile,
 * and refreshes the face preview and the plus and minus buttons to match. process() ties the
 * scenario panel's go button to a spent pool and a name that is not empty. An open question popup
 * comes before the other controls, and name editing comes before the skill rows and the face.
 */
#include "ui/front/character_creation_panel.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/career/player_profile.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/main_menu.h"
#include "ui/front/scenario_panel.h"

#include <algorithm>
#include <cstring>
#include <tuple>

CharacterCreationPanel character_creation_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// Texts inside the light boxes.
constexpr uint32_t box_ink = 0xFF0A2A34u;
// Labels of rows 0..3 and their question buttons' help keys.
constexpr int row_labels[CharacterCreationPanel::used_rows] = {12, 14, 15, 13};
constexpr const char* row_help[CharacterCreationPanel::used_rows] = {"SenSubu", "SenFeed", "SenHeal", "SenCle"};

// Index 0 keeps the base coordinates; any higher one gets the shift in dx and dy and a larger face
// area. on_init() fixes the shift, while draw() asks again for the bottom bar.
bool large_layout() { return current_display.resolution_index > 0; }

// The name the text field holds, cut to the profile's 32 characters with its terminator.
void copy_name(const char* text) {
    // strncpy writes no terminator when the text fills max_name, so the zeroed buffer has to
    // supply it; max_name must stay below name_size. A null text becomes an empty name.
    char name[PlayerProfile::name_size] = {};
    std::strncpy(name, text ? text : "", PlayerProfile::max_name);
    player_profile.set_name(name);
}

} // namespace

CharacterCreationPanel::~CharacterCreationPanel() {
    if (initialised) deinit();
}

// Rows on screen and skills in the profile are ordered differently: rows 0, 1, 2, 3 belong to
// skills 0, 2, 3, 1. Any other row gives -1, which store_skill() takes as nothing to store.
int CharacterCreationPanel::profile_skill(int row) {
    static constexpr int skill_of_row[used_rows] = {0, 2, 3, 1};
    return row >= 0 && row < used_rows ? skill_of_row[row] : -1;
}

// The row counts from 1 here, as popup_row does, because 0 there means no popup. Type 0 has four
// pictures and the other type three, so type 1 with row 4 gives null.
const char* CharacterCreationPanel::picture_name(uint8_t type, int row) {
    static constexpr const char* keeper[used_rows] = {"zkSubdue", "zkFeed", "zkHeal", "zkClean"};
    static constexpr const char* specialist[used_rows - 1] = {"msSubdue", "msFeed", "msHeal"};
    if (type == 0) return row >= 1 && row <= used_rows ? keeper[row - 1] : nullptr;
    return row >= 1 && row <= used_rows - 1 ? specialist[row - 1] : nullptr;
}

int32_t CharacterCreationPanel::on_init() {
    const bool large = large_layout();
    dx = large ? shift_x : 0;
    dy = large ? shift_y : 0;
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(current_display.width);
    height = int16_t(current_display.height - 30);
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    sprite_set = &creachar_sprites;
    name_field.init_box(lx(26), ly(85), lx(225), ly(103), "test", PlayerProfile::name_size, &font_verdana_12, box_ink,
                        1, 2, 0, 0x11, 0);
    points_left = points;
    set_character_type(0);
    player_profile.creation_value = 100.0f;
    // One step matches the level 1 at which each row starts, on the scale store_skill() uses.
    for (float& s : player_profile.skills) s = skill_step;
    if (large) face.init(485, 140, 530, 500, 0, 1, 0, 0, 1, 0);
    else face.init(310, 110, 490, 400, 0, 1, 0, 0, 1, 0);
    popup_row = 0;
    const SpriteSet* set = &creachar_sprites;
    for (int r = 0; r < used_rows; ++r) {
        SkillRow& row = rows[r];
        row.level = 1;
        // Rows lie 48 pixels apart. draw() and the press test in detect() repeat this spacing, so
        // all three must change together.
        const int y = 48 * r;
        row.minus.init(lx(54), ly(312 + y), set, "left_ou", "left_do", "left_ov", "left_di", 1, 0, 0, 0, 1, 0, -1, -1);
        row.minus.set_help("SenSub");
        row.plus.init(lx(252), ly(312 + y), set, "right_ou", "right_do", "right_ov", "right_di", 1, 0, 0, 1, 1, 0, -1,
                      -1);
        row.plus.set_help("SenAdd");
        row.question.init(lx(20), ly(308 + y), set, "que_ou", "que_do", "que_ov", "que_di", 0, 0, 0, 1, 1, 0, -1, -1);
        row.question.set_help(row_help[r]);
    }
    male_button.init(lx(20), ly(200), set, "M_ou", "M_do", "M_ov", nullptr, 0, 1, 0, 1, 1, 0, -1, -1);
    male_button.set_help("SenMale");
    female_button.init(lx(50), ly(200), set, "F_ou", "F_do", "F_ov", nullptr, 0, 0, 0, 1, 1, 0, -1, -1);
    female_button.set_help("SenFema");
    keeper_button.init(lx(20), ly(140), set, "zk_u", "zk_d", "zk_o", "zk_di", 0, 1, 0, 1, 1, 0, -1, -1);
    keeper_button.set_help("SenZK");
    specialist_button.init(lx(50), ly(140), set, "ms_u", "ms_d", "ms_o", "ms_di", 0, 0, 0, 1, 1, 0, -1, -1);
    specialist_button.set_help("SenMS");
    edit_button.init(lx(250), ly(84), set, "bkm_ou", "bkm_do", "bkm_ov", nullptr, 0, 0, 0, 1, 1, 0, -1, -1);
    edit_button.set_help("SenName");
    // Placed from the centred picture and not through lx and ly, by the same formula
    // draw_skill_popup() uses, so that the button stays on the picture's corner in both layouts.
    const int32_t px = (current_display.width - picture_width) / 2, py = (current_display.height - picture_height) / 2;
    popup_close.init(px + 503, py + 6, set, "Can_ou", "Can_do", "Can_ov", "Can_di", 1, 0, 0, 1, 1, 0, -1, -1);
    popup_close.set_help("CloseD");
    return 1;
}

int32_t CharacterCreationPanel::on_deinit() {
    popup_close.reset();
    face.shut();
    for (SkillRow& row : rows) {
        row.minus.reset();
        row.plus.reset();
        row.question.reset();
    }
    for (Button* b : {&male_button, &female_button, &keeper_button, &specialist_button, &edit_button}) b->reset();
    name_field.free();
    return 1;
}

void CharacterCreationPanel::reset() {
    player_profile.set_name(t_basic.get_in_section("NAME", main_menu.tutorial_path ? 4 : 1));
    player_profile.gender = 'M';
    player_profile.character = 'Z';
    player_profile.creation_value = 100.0f;
    for (float& s : player_profile.skills) s = skill_step;
    points_left = points;
    for (SkillRow& row : rows) {
        row.level = 1;
        // At level 1 there is nothing to give back, and the whole pool is still there to spend.
        row.minus.enabled = 0;
        row.plus.enabled = 1;
    }
    male_button.pressed = 1;
    female_button.pressed = 0;
    keeper_button.pressed = 1;
    specialist_button.pressed = 0;
    set_character_type(0);
    // The field is set up in on_init(), so before that only the profile, the rows and the buttons
    // are reset.
    if (initialised) name_field.set_text(player_profile.name());
}

void CharacterCreationPanel::open() {
    Panel::open();
    face.gender = player_profile.gender ? player_profile.gender : uint8_t('M');
    face.human_type = keeper_type;
    face.open();
    Camera c;
    face.get_camera(c);
    c.yaw = FaceWidget::front_yaw;
    c.pitch = FaceWidget::front_pitch;
    face.set_camera(c);
    popup_row = 0;
    // close() puts this value back. Each open() needs its close() before the next one, or the
    // temporary 3 would be saved over the player's own setting.
    saved_shadow_detail = config.shadow_detail;
    config.shadow_detail = 3;
    set_character_type(0);
}

void CharacterCreationPanel::close() {
    face.close();
    config.shadow_detail = saved_shadow_detail;
    if (name_field.focused) name_field.unfocus();
    // The edit button is pressed while the name field has focus, so each place that ends editing
    // also releases it.
    edit_button.pressed = 0;
    Panel::close();
}

// Any type other than 0 counts as 1. That type shows one row fewer, and loops bounded by
// skill_rows then leave row 3 alone.
void CharacterCreationPanel::set_character_type(uint8_t type) {
    character_type = type ? 1 : 0;
    skill_rows = character_type ? used_rows - 1 : used_rows;
}

void CharacterCreationPanel::store_skill(int row) {
    const int skill = profile_skill(row);
    if (skill < 0) return;
    // For example, row 1 at level 3 writes three steps into skill 2.
    player_profile.skills[skill] = float(rows[row].level) * skill_step;
}

// Moves a row straight to a level, as far as the pool allows. A row at level 1 asked for 3 with 1
// point left has d = 2, ends at level 2 and empties the pool; going from 3 down to 1 has d = -2
// and returns 2 points. It does not touch the profile or the buttons, so the caller must follow
// with store_skill() and update_skill_buttons().
void CharacterCreationPanel::set_skill_level(int row, int level) {
    if (row < 0 || row >= skill_rows) return;
    level = std::clamp(level, 1, int(top_level));
    SkillRow& r = rows[row];
    const int d = level - int(r.level);
    if (d > points_left) {
        r.level = uint16_t(r.level + points_left);
        points_left = 0;
    } else {
        r.level = uint16_t(level);
        points_left = int16_t(points_left - d);
    }
}

// Minus needs a level above the floor of 1 and at least one point spent; plus needs a point left
// and room below top_level. change_row() tests the same limits.
void CharacterCreationPanel::update_skill_buttons() {
    for (int r = 0; r < skill_rows; ++r) {
        rows[r].minus.enabled = rows[r].level > 1 && points_left != points;
        rows[r].plus.enabled = points_left > 0 && rows[r].level < top_level;
    }
}

void CharacterCreationPanel::reset_skills() {
    points_left = points;
    // Covers all used rows, even one the current type hides, so that no hidden row keeps levels
    // while the pool is full again.
    for (int r = 0; r < used_rows; ++r) {
        rows[r].level = 1;
        store_skill(r);
    }
    update_skill_buttons();
}

void CharacterCreationPanel::refresh_face() {
    face.human_type = character_type ? specialist_type : keeper_type;
    face.gender = player_profile.gender;
    face.load_head(nullptr);
    // Reading the camera first keeps its other settings; only yaw and pitch go back to the front
    // view, which undoes any turn the player made by dragging.
    Camera c;
    face.get_camera(c);
    c.yaw = FaceWidget::front_yaw;
    c.pitch = FaceWidget::front_pitch;
    face.set_camera(c);
    face.set_light_yaw(FaceWidget::light_yaw);
}

void CharacterCreationPanel::choose_type(uint8_t type) {
    const uint8_t t = type ? 1 : 0;
    keeper_button.pressed = t == 0;
    specialist_button.pressed = t == 1;
    // Runs before the type is switched, while skill_rows still counts the old type's rows. Going
    // from four rows to three, row 3 thus gets its buttons refreshed for level 1 before it is
    // hidden. A click on the type already chosen keeps the spent points.
    if (character_type != t) reset_skills();
    set_character_type(t);
    player_profile.character = t ? 'M' : 'Z';
    refresh_face();
}

void CharacterCreationPanel::take_name() { copy_name(name_field.text()); }

// A level costs one point, so level and pool move by equal and opposite amounts. All the way up
// stops at whichever limit comes first: with 2 levels to go and 3 points left it takes 2. All the
// way down returns everything above level 1.
void CharacterCreationPanel::change_row(int row, int direction, bool all_the_way) {
    SkillRow& r = rows[row];
    if (direction < 0) {
        if (points_left == points || r.level == 1) return;
        const int back = all_the_way ? r.level - 1 : 1;
        r.level = uint16_t(r.level - back);
        points_left = int16_t(points_left + back);
    } else {
        if (points_left == 0 || r.level == top_level) return;
        const int up = all_the_way ? std::min(int(top_level) - int(r.level), int(points_left)) : 1;
        r.level = uint16_t(r.level + up);
        points_left = int16_t(points_left - up);
    }
    store_skill(row);
    update_skill_buttons();
}

int32_t CharacterCreationPanel::detect_name(int32_t consumed) {
    // The field handles the key first, so that take_name() below copies the text as it stands
    // after the keystroke. Enter needs no copy, since earlier keys were stored as they came.
    name_field.detect(false);
    if (input.key_value == TextField::key_enter) {
        name_field.unfocus();
        edit_button.pressed = 0;
        return 1;
    }
    if (input.key_value != 0) {
        take_name();
        return 1;
    }
    const bool right = input.mouse_down(2) != 0;
    const bool left_outside =
        input.mouse_down(1) && !(input.mouse_x >= name_field.x1 && input.mouse_x <= name_field.x2 &&
                                 input.mouse_y >= name_field.y1 && input.mouse_y <= name_field.y1 + 16);
    // Ending the edit by mouse does not mark the press as taken; the result stays what detect()
    // had gathered so far.
    if (right || left_outside) {
        name_field.unfocus();
        edit_button.pressed = 0;
    }
    return consumed;
}

int32_t CharacterCreationPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (popup_row == 0)
        for (int r = 0; r < skill_rows; ++r)
            if (rows[r].question.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
                rows[r].question.pressed = 1;
                // Stored as row + 1, since 0 means that no popup is open.
                popup_row = int16_t(r + 1);
                break;
            }
    // The call that opens the popup also enters here. While it is up, only its close button and
    // Escape do anything, and the panel's other controls are not polled.
    if (popup_row != 0) {
        if (popup_close.detect(0, 0, -1, 0, 0, 0) == Button::left_click || input.key_value == TextField::key_escape) {
            rows[popup_row - 1].question.pressed = 0;
            popup_row = 0;
            return 1;
        }
        return 0;
    }
    int32_t consumed = 0;
    for (auto [button, other, letter] :
         {std::tuple{&male_button, &female_button, 'M'}, std::tuple{&female_button, &male_button, 'F'}}) {
        if (button->detect(0, 0, -1, 0, 0, 0) != Button::left_click) continue;
        button->pressed = 1;
        other->pressed = 0;
        player_profile.gender = uint8_t(letter);
        face.gender = uint8_t(letter);
        refresh_face();
        consumed = 1;
    }
    if (keeper_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        choose_type(0);
        consumed = 1;
    }
    if (specialist_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        choose_type(1);
        return 1;
    }
    if (edit_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // The pressed state after the click decides: pressed starts editing with the whole name
        // selected, released ends it.
        if (edit_button.pressed) {
            name_field.focus();
            name_field.select_all();
        } else {
            name_field.unfocus();
        }
        return 1;
    }
    // Returning here keeps the skill rows and the face from reacting while a name is being edited.
    if (name_field.focused) return detect_name(consumed);
    for (int r = 0; r < skill_rows; ++r) {
        const int32_t minus = rows[r].minus.detect(0, 0, -1, 1, 0, 1);
        if (minus != 0) {
            // A right click or the result -2 goes all the way; any other result that is not zero
            // moves one level.
            change_row(r, -1, minus == Button::right_click || minus == -2);
            return 1;
        }
        const int32_t plus = rows[r].plus.detect(0, 0, -1, 1, 0, 1);
        if (plus != 0) {
            change_row(r, +1, plus == Button::right_click || plus == -2);
            return 1;
        }
    }
    // The tests use the point where the press began, so dragging off a box or the face does not
    // switch to another target. While the button is held this runs again on each call, but the row
    // is then already at the level or the pool is empty, so nothing more changes.
    const MouseButtonRecord& left = input.buttons[1];
    if (input.mouse_held(1)) {
        for (int r = 0; r < skill_rows; ++r)
            for (int i = 0; i < top_level; ++i) {
                // Must match where draw() puts the boxes: in the base layout row 1, box 2 starts
                // at 150, 357 and asks for level 3.
                const int32_t sx = lx(90 + 30 * i), sy = ly(309 + 48 * r);
                if (left.press_x > sx && left.press_x < sx + 23 && left.press_y > sy && left.press_y < sy + 23) {
                    set_skill_level(r, i + 1);
                    store_skill(r);
                    update_skill_buttons();
                    return 1;
                }
            }
        if (left.press_x > face.x1 && left.press_x < face.x2 && left.press_y > face.y1 && left.press_y < face.y2) {
            face.turn_by(left.press_x - input.mouse_x, left.press_y - input.mouse_y);
            return 1;
        }
    }
    return consumed;
}

void CharacterCreationPanel::process() {
    if (!is_open) return;
    // Set on each tick while the panel is open, so the button follows every change of name or
    // points without the methods that make them having to know about it.
    if (scenario_panel.initialised)
        scenario_panel.go_button.enabled = points_left == 0 && player_profile.name()[0] != 0;
    face.run_process();
}

// Builds a box of any width from fixed ends and a middle that fills the gap. From 20 to 275 the
// left end covers 20 to 37, the middle 38 to 250 and the right end 251 to 275.
void CharacterCreationPanel::draw_box(int32_t bx1, int32_t by1, int32_t bx2) {
    draw_sprite(bx1, by1, "28l", &creachar_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, bx1 + 17, by1 + 28);
    draw_sprite(bx1 + 18, by1, "28C", &creachar_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, bx2 - 25, by1 + 28);
    draw_sprite(bx2 - 24, by1, "28R", &creachar_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, bx2, by1 + 28);
}

int32_t CharacterCreationPanel::draw() {
    if (!background_texture) background_texture = texture_manager.load("CREACHAR", 1);
    const SpriteSet* set = &creachar_sprites;
    const bool large = large_layout();
    draw_sprite(0, 0, "titbar", set, white);
    draw_sprite(large ? 642 : 418, large ? 724 : 560, "selbar", set, white);
    font_verdana_24_bold.draw_text(22, 6, t_scenar.get(6), white);
    for (Button* b : {&male_button, &female_button, &keeper_button, &specialist_button}) b->draw();
    font_verdana_10_bold.draw_text(lx(20), ly(62), t_scenar.get(7), white);
    draw_box(lx(20), ly(80), lx(275));
    name_field.draw(true, name_field.focused);
    edit_button.draw();
    font_verdana_10_bold.draw_text(lx(20), ly(182), t_scenar.get(8), white);
    font_verdana_10_bold.draw_text(lx(20), ly(122), t_scenar.get(114), white);
    font_verdana_10_bold.draw_text(lx(20), ly(242), t_scenar.get(9), white);
    font_verdana_10_bold.draw_text(lx(70), ly(266), t_scenar.get(10), white);
    for (int i = 0; i < points; ++i) {
        // Unspent points are drawn full from the left, so with 3 left the first three are full and
        // the rest empty.
        const bool full = i < points_left;
        draw_sprite(lx(181 + 20 * i), ly(full ? 255 : 256), full ? "lfill" : "lempty", set, white);
    }
    for (int r = 0; r < skill_rows; ++r) {
        const int y = 48 * r;
        draw_box(lx(50), ly(308 + y), lx(275));
        font_verdana_10_bold.draw_text(lx(20), ly(294 + y), t_scenar.get(row_labels[r]), white);
        for (int i = 0; i < top_level; ++i) {
            if (i < rows[r].level) draw_sprite(lx(90 + 30 * i), ly(311 + y), "sfill", set, white);
            else draw_sprite(lx(89 + 30 * i), ly(309 + y), "sempty", set, white);
        }
        rows[r].minus.draw();
        rows[r].plus.draw();
        rows[r].question.draw();
    }
    face.is_open = 1;
    face.run_draw();
    return 1;
}

// Separate from draw(), so the caller must draw it later for it to lie on top. The picture is
// loaded and released within each call, so nothing is held between frames. If it cannot be loaded
// the close button is still drawn, and the popup can be left.
int32_t CharacterCreationPanel::draw_skill_popup() {
    if (popup_row == 0) return 0;
    if (const char* name = picture_name(character_type, popup_row))
        if (Texture* picture = texture_manager.load(name, 1)) {
            draw_texture((current_display.width - picture_width) / 2, (current_display.height - picture_height) / 2,
                         picture);
            texture_manager.release(picture);
        }
    popup_close.draw();
    return 1;
}
