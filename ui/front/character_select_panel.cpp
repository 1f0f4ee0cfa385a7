/*
 * Browses the saved players one slot at a time and offers to play on, create, delete or leave.
 * While browsing, detect only moves profile_index and raises profile_changed; the next draw then
 * calls load_shown, which copies the slot into shown_profile and rebuilds the head, before the
 * name, bars and list are drawn from that copy. The screen sits over the scenario panel, whose go
 * and back buttons draw hides every frame, so each way out has to call hand_back_buttons. open and
 * close must pair, since open overrides the configured shadow detail and close puts the saved
 * value back.
 */
#include "ui/front/character_select_panel.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/economy/economy_constants.h"
#include "game/shell/game.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/main_menu.h"
#include "ui/front/scenario_panel.h"
#include "ui/popup_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

CharacterSelectPanel character_select_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t label_colour = 0xFF00CCFFu;
// Texts inside the light boxes.
constexpr uint32_t box_ink = 0xFF0A2A34u;
// The screen's own, the icons', and the boxes' and bars' pages it borrows from the creation screen and the
// common set.
const char* const texture_names[CharacterSelectPanel::held_count] = {"CHARSELP", "ANIMGOOD", "AWARDRES", "CREACHAR",
                                                                     "COMMONIS"};
// Species whose female has an icon of its own.

bool large_layout() { return current_display.resolution_index > 0; }

// The popup's callback gets only the answer, so it works through the global panel and removes
// whichever player is shown when the answer arrives. Any answer other than OK changes nothing.
int32_t delete_answer(uint8_t answer) {
    if (answer == PopupBox::answer_ok) character_select_panel.delete_shown();
    return 1;
}

// Handed to list_bar in on_init as its drawing callback. The caps take 8 pixels at either end and
// the middle piece is stretched between them: for a bar from 338 to 511 it runs from 346 to 502,
// and the lower cap starts at 503.
int32_t draw_scroll(ScrollBar& bar) {
    draw_sprite(bar.x1, bar.y1, "scrollvt", &commonis_sprites, white);
    draw_sprite(bar.x1, bar.y1 + 8, "scrollvc", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, bar.y2 - 9);
    draw_sprite(bar.x1, bar.y2 - 8, "scrollvb", &commonis_sprites, white);
    // The order of the tests matters: a disabled bar shows neither of the other states, and
    // dragging comes before hovering so that the thumb keeps its dragged look when the mouse slips
    // off the bar.
    const char* thumb = !bar.enabled                                     ? "sbDi"
                        : bar.dragging                                   ? "sbD"
                        : input.mouse_in(bar.x1, bar.y1, bar.x2, bar.y2) ? "sbO"
                                                                         : "sbU";
    draw_sprite(bar.x1 - 3, bar.thumb_start_y() - 8, thumb, &commonis_sprites, white);
    return 1;
}

} // namespace

CharacterSelectPanel::~CharacterSelectPanel() {
    if (initialised) deinit();
}

// Closes the gap to 100 by the finished share and cuts the fraction off: skill 40 with 5 of 20
// finished gives 40 + 60 x 0.25 = 55, and skill 45 with 1 of 3 gives 63. With no scenarios the
// share is 0, which avoids the division and leaves the skill as it is, apart from the cut.
int CharacterSelectPanel::raised_skill(float skill, int finished, int scenarios) {
    const float f = scenarios > 0 ? float(finished) / float(scenarios) : 0.0f;
    return int(std::trunc(skill + (100.0f - skill) * f));
}

// Fixes the layout: dx and dy feed lx() and ly(), and the buttons, face and scroll bar get their
// places here and not again in draw. A change of resolution therefore needs a new set-up.
int32_t CharacterSelectPanel::on_init() {
    const bool large = large_layout();
    dx = large ? 28 : 0;
    dy = large ? 20 : 0;
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(current_display.width);
    height = int16_t(current_display.height - 30);
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    sprite_set = &charselp_sprites;
    for (int k = 0; k < held_count; ++k)
        if (!textures[k]) textures[k] = texture_manager.load(texture_names[k], 1);
    const SpriteSet* set = &charselp_sprites;
    // One row per button, with a position for each layout. The lx() and ly() offsets would not do
    // for all of them: the arrows and tabs move by 28 and 20 in the large layout, but the bottom
    // row moves by 224 and 168.
    struct Made {
        Button* button;
        int32_t x, y, lx, ly;
        const char *up, *down, *over, *off, *help;
        int32_t push, pressed;
    };
    const Made made[] = {
        {&previous_button, 24, 84, 52, 104, "prev_u", "prev_d", "prev_o", "prev_di", "CSelPrev", 1, 0},
        {&next_button, 250, 84, 278, 104, "next_u", "next_d", "next_o", "next_di", "CSelNext", 1, 0},
        {&animals_tab, 201, 511, 229, 531, "ap_u", "ap_d", "ap_o", "ap_di", "CSelAnim", 0, 1},
        {&awards_tab, 239, 511, 267, 531, "award_u", "award_d", "award_o", "award_di", "CSelAwar", 0, 0},
        {&create_button, 613, 560, 837, 728, "add_u", "add_d", "add_o", "add_di", "CSelCrea", 1, 0},
        {&delete_button, 651, 560, 875, 728, "del_u", "del_d", "del_o", "del_di", "CSelDele", 1, 0},
        {&cancel_button, 695, 560, 919, 728, "cancel_u", "cancel_d", "cancel_o", "canceldi", "CSelCanc", 1, 0},
        {&ok_button, 733, 560, 957, 728, "ok_u", "ok_d", "ok_o", "ok_di", "CSelConf", 1, 0},
    };
    for (const Made& m : made) {
        m.button->init(large ? m.lx : m.x, large ? m.ly : m.y, set, m.up, m.down, m.over, m.off, m.push, m.pressed, 0,
                       1, 1, 0, -1, -1);
        m.button->set_help(m.help);
    }
    // Has to agree with the table above, which starts the animals tab pressed and the awards tab
    // released.
    list_mode = 0;
    if (large) face.init(485, 140, 530, 500, 0, 1, 0, 0, 1, 0);
    else face.init(310, 110, 490, 400, 0, 1, 0, 0, 1, 0);
    list_bar.init_slider(lx(279), ly(338), lx(288), ly(511), 1, draw_scroll, 0, 1, 1);
    // No range yet; draw_list sets it once it knows how many entries the shown player has.
    list_bar.configure(0, 0, 0);
    // The wheel area spans the rows as well as the bar, so the list scrolls with the mouse over
    // any row.
    list_bar.set_wheel_area(lx(20), ly(340), lx(288), ly(511));
    shown_profile.init();
    profile_index = 0;
    profile_changed = 0;
    return 1;
}

int32_t CharacterSelectPanel::on_deinit() {
    for (Texture*& t : textures) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
    // shut copes with a face that is open, one that is only set up, and one that is neither.
    face.shut();
    for (Button* b : {&previous_button, &next_button, &animals_tab, &awards_tab, &create_button, &delete_button,
                      &cancel_button, &ok_button})
        b->reset();
    list_bar.reset();
    shown_profile.clear();
    profile_index = 0;
    profile_changed = 0;
    return 1;
}

// Slots count from 1 and may be empty in between, so slot_count is just the upper bound of the
// walk.
int CharacterSelectPanel::live_count() const {
    int n = 0;
    for (int k = 1; k <= player_profile_array.slot_count(); ++k)
        if (player_profile_array.get(k)) ++n;
    return n;
}

// Walks from the shown slot in the given direction, skipping empty slots and wrapping at both
// ends: with 5 slots of which 2 and 5 are live, stepping by 1 from 5 goes to 1, finds it empty and
// returns 2. The walk is bounded by the slot count, so its last try is the starting slot itself,
// and a lone live player is its own neighbour.
int CharacterSelectPanel::neighbour(int step) const {
    const int slots = player_profile_array.slot_count();
    if (slots <= 0) return 0;
    int k = profile_index;
    for (int tries = 0; tries < slots; ++tries) {
        k += step;
        if (k > slots) k = 1;
        if (k < 1) k = slots;
        if (player_profile_array.get(k)) return k;
    }
    return 0;
}

// The flag is raised first and cleared only after the copy, so an empty slot leaves it set and
// draw tries again next frame. Until then shown_profile keeps its former contents.
void CharacterSelectPanel::load_shown() {
    profile_changed = 1;
    const PlayerProfile* slot = player_profile_array.get(profile_index);
    if (!slot) return;
    shown_profile.copy_from(*slot);
    shown_profile.read();
    profile_changed = 0;
    face.close();
    // Gender and type must be in place before the face opens, because opening already picks a
    // model by them. A profile without a gender gets the male head.
    face.gender = shown_profile.gender ? shown_profile.gender : uint8_t('M');
    face.human_type = CharacterCreationPanel::keeper_type;
    face.open();
    // open has loaded a head by the global player's reputation; this replaces it with one chosen
    // by the shown player's.
    face.load_head(&shown_profile);
    // load_head installs a camera of its own, slightly turned, so the front view can only be set
    // after it.
    Camera c;
    face.get_camera(c);
    c.yaw = FaceWidget::front_yaw;
    c.pitch = FaceWidget::front_pitch;
    face.set_camera(c);
}

// Starts at the lowest live slot; the loop stops as soon as profile_index is no longer 0, and the
// index stays 0 when no slot is live.
void CharacterSelectPanel::open() {
    Panel::open();
    profile_index = 0;
    for (int k = 1; k <= player_profile_array.slot_count() && !profile_index; ++k)
        if (player_profile_array.get(k)) profile_index = int16_t(k);
    load_shown();
    // Saved before it is overwritten; close writes this value back, so a second open without a
    // close would save the override instead.
    saved_shadow_detail = config.shadow_detail;
    config.shadow_detail = 3;
}

void CharacterSelectPanel::close() {
    face.close();
    config.shadow_detail = saved_shadow_detail;
    Panel::close();
}

void CharacterSelectPanel::hand_back_buttons() {
    scenario_panel.go_button.visible = 1;
    scenario_panel.back_button.visible = 1;
}

// Closes first, so the configured shadow detail is back before the creation step opens. The
// creation panel is reset before that too, so that the step starts from its defaults.
void CharacterSelectPanel::start_creation() {
    close();
    hand_back_buttons();
    character_creation_panel.reset();
    scenario_panel.open(ScenarioPanel::creation_step);
}

// Reached from the delete question. The number is checked again here, since the delete button asks
// its question without looking at whether the slot is live.
void CharacterSelectPanel::delete_shown() {
    const int number = profile_index;
    if (!player_profile_array.get(number)) return;
    player_profile_array.remove_profile(number);
    if (live_count() > 0) {
        // The search goes on from the removed number, so the next higher live player is shown, or
        // the lowest one after a wrap. Loading is left to draw.
        profile_index = int16_t(neighbour(1));
        profile_changed = 1;
        return;
    }
    // Nobody is left to browse, so the flow goes straight on to making a new player.
    profile_index = 0;
    start_creation();
}

// The offset is measured from where the button went down, not from the previous frame. The head
// therefore keeps turning while the mouse is held away from that point, and turns faster the
// further away it is, up to the limits in turn_by.
void CharacterSelectPanel::turn_head() {
    const MouseButtonRecord& press = input.buttons[1];
    face.turn_by(input.mouse_x - press.press_x, input.mouse_y - press.press_y);
}

// Tries the controls in a fixed order and stops at the first one that reacts, returning 1 for
// input it has used. Paths that close the panel return at once, so nothing further is tested on a
// closed screen.
int32_t CharacterSelectPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    for (auto [button, step] : {std::pair{&next_button, 1}, std::pair{&previous_button, -1}})
        if (button->detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
            profile_index = int16_t(neighbour(step));
            profile_changed = 1;
            return 1;
        }
    for (auto [tab, other, mode] : {std::tuple{&animals_tab, &awards_tab, 0}, std::tuple{&awards_tab, &animals_tab, 1}})
        if (tab->detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
            // A click that leaves the tab released has hit the one that was already active.
            // Pressing it again keeps one tab down, and the list stays where it was scrolled.
            if (!tab->pressed) {
                tab->pressed = 1;
                return 0;
            }
            other->pressed = 0;
            list_bar.set_position(0);
            list_mode = uint8_t(mode);
            return 1;
        }
    if (create_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        start_creation();
        return 1;
    }
    if (delete_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // Only asks; the removal happens in delete_answer once the question is answered.
        popup_box.show(&font_verdana_10, t_scenar.get(115), delete_answer, 2, white, "i_que");
        return 1;
    }
    const int32_t cancel = cancel_button.detect(27, 0, -1, 0, 0, 0);
    if (cancel == Button::left_click || cancel == Button::key_press) {
        close();
        scenario_panel.close();
        hand_back_buttons();
        // At scenario level 0 with empty progress the menu panel alone is opened; any other state
        // goes through the game's own open_main_menu.
        if (game.scenario_level == 0 && player_profile.progress.empty()) {
            main_menu.open();
        } else {
            if (game.scenario_level != 0) {
                progress_screen.set_mode(ProgressScreen::mode_leave_game);
                progress_screen.step("");
                progress_screen.step("");
            }
            game.open_main_menu(true);
            if (game.scenario_level != 0) progress_screen.finish();
        }
        return 1;
    }
    const int32_t ok = ok_button.detect(13, 0, -1, 0, 0, 0);
    // With no live slot behind the index, OK does nothing and the screen stays open.
    if ((ok == Button::left_click || ok == Button::key_press) && player_profile_array.get(profile_index)) {
        close();
        hand_back_buttons();
        // Selecting comes first so that current() yields the chosen slot. The game then plays on
        // player_profile, filled by the same copy and read pair as shown_profile in load_shown.
        player_profile_array.select(profile_index);
        if (PlayerProfile* selected = player_profile_array.current()) player_profile.copy_from(*selected);
        player_profile.read();
        scenario_panel.open(ScenarioPanel::selection_step);
        return 1;
    }
    if (list_bar.detect_vertical() != 0) return 1;
    // The point where the press began decides, not where the mouse is now, so a drag begun on the
    // face goes on turning it outside the frame.
    const MouseButtonRecord& press = input.buttons[1];
    if (input.mouse_held(1) && press.press_x > face.x1 && press.press_x < face.x2 && press.press_y > face.y1 &&
        press.press_y < face.y2) {
        turn_head();
        return 1;
    }
    return 0;
}

void CharacterSelectPanel::process() {
    if (!is_open) return;
    face.run_process();
}

// The bar's filling is up to 26 pixels wide, in whole pixels: value 60 gives 15.6, cut to 15, and
// the sprite is cropped at column 14. A value below about 4 gives 0 and draws no filling, and
// values outside 0 to 100 are clamped. A null title means no hover text.
void CharacterSelectPanel::draw_bar(int32_t x, int32_t y, float value, const char* title, const char* text) {
    draw_sprite(x, y, "pillbar", &commonis_sprites, white);
    const int fill = int(std::trunc(std::clamp(value, 0.0f, 100.0f) * 0.01f * 26.0f));
    if (fill > 0) draw_sprite(x + 2, y + 2, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, fill - 1, 10);
    if (title) help_text.hover_text(x, y, x + 30, y + 14, title, text);
}

// Shows a window of list_rows entries starting at the scroll position. Entries count from 1, hence
// position + 1 + k: with 10 animals the range is 4, and at position 4 the rows show entries 5 to
// 10.
void CharacterSelectPanel::draw_list() {
    const bool animals = list_mode == 0;
    font_verdana_12_bold.draw_text(lx(20), ly(325), t_scenar.get(animals ? 109 : 110), label_colour);
    const int count = animals ? shown_profile.animals.count() : int(shown_profile.awards.size());
    if (animals) {
        const std::string counted = std::to_string(count) + " / " + std::to_string(firm_constants.max_animal_records);
        font_verdana_12_bold.draw_text_right(lx(272), ly(325), counted.c_str(), label_colour);
    }
    // An empty list shows a single box with a message. The bar is hidden and the return skips its
    // drawing.
    if (count == 0) {
        character_creation_panel.draw_box(lx(20), ly(340), lx(274));
        font_verdana_12.draw_text(lx(28), ly(347), t_scenar.get(animals ? 111 : 112), box_ink);
        list_bar.visible = 0;
        return;
    }
    const int range = count > list_rows ? count - list_rows : 0;
    // Reconfigured only when the range changes, so scrolling survives from frame to frame. The
    // position is cut to the new range: at 4 of 4, a switch to a player with 8 entries gives range
    // 2 and position 2.
    if (list_bar.range != range) list_bar.configure(0, range, std::min(list_bar.position, range));
    list_bar.visible = range > 0;
    for (int k = 0; k < list_rows; ++k) {
        const int i = list_bar.position + 1 + k;
        if (i > count) break;
        const int32_t left = lx(20), top = ly(340 + 28 * k), right = lx(274);
        character_creation_panel.draw_box(left, top, right);
        std::string name;
        if (animals) {
            const AnimalRecord* record = shown_profile.animals.get(i);
            // The row's box is already drawn by now, so a missing record leaves an empty row
            // rather than moving the later ones up.
            if (!record) continue;
            name = record->display_name();
            if (const SubspeciesInfo* s = species_res.get_subspecies(record->subspecies)) {
                draw_sprite(left + 8, top + 2, subspecies_icon_name(*s, char(record->gender)).c_str(),
                            &animgood_sprites, white);
            }
            const int rating = int(record->rating());
            draw_bar(left - 32, top + 6, float(rating), t_animal.get(3), Misc::number_text(rating, 1));
        } else {
            const PlayerProfile::Award* entry = shown_profile.award(i);
            const AwardInfo* award = entry ? award_res.get_award(entry->award) : nullptr;
            if (!award) continue;
            name = award->title;
            // Sixteen bytes hold "icon", the longest 32-bit number with its sign (11 characters)
            // and the end mark exactly.
            char icon[16] = {};
            std::snprintf(icon, sizeof icon, "icon%d", int(award->index));
            draw_sprite(left + 8, top + 2, icon, &awardres_sprites, white);
        }
        font_verdana_12.draw_text(left + 46, top + 7, name.c_str(), box_ink, right - 5);
        help_text.hover_text(left, top, right, top + 27, name.c_str(), nullptr);
    }
    list_bar.draw();
}

// Besides drawing, this does the loading that detect left pending, and sets the states that depend
// on the number of players. Later pieces are drawn over earlier ones, the head in its frame last.
int32_t CharacterSelectPanel::draw() {
    for (int k = 0; k < held_count; ++k)
        if (!textures[k]) textures[k] = texture_manager.load(texture_names[k], 1);
    const bool large = large_layout();
    const SpriteSet* set = &charselp_sprites;
    draw_sprite(0, 0, "titlebar", set, white);
    draw_sprite(large ? 642 : 418, large ? 724 : 560, "selebar", set, white);
    font_verdana_24_bold.draw_text(22, 6, t_scenar.get(100), label_colour);
    scenario_panel.go_button.visible = 0;
    scenario_panel.back_button.visible = 0;
    // With a single player, stepping would only come back to the same one, so both arrows need at
    // least two.
    previous_button.enabled = next_button.enabled = live_count() >= 2;
    // Has to precede everything below that reads shown_profile, or the frame would still show the
    // former player.
    if (profile_changed) load_shown();

    character_creation_panel.draw_box(lx(20), ly(80), lx(274));
    // Shown only as text, centred in its box, in the box's dark ink.
    const int32_t name_width = font_verdana_12.text_width(shown_profile.name(), -1, 0, 0, 1.0f);
    // Centred between the box's edges but never starting left of 24: in the small layout a name
    // 100 pixels wide starts at (20 + 274 - 100) / 2 = 97, while one of 300 would start at -3 and
    // is moved to 24. The last argument ends the text short of the box's right edge.
    font_verdana_12.draw_text(std::max(lx(24), (lx(20) + lx(274) - name_width) / 2), ly(86), shown_profile.name(),
                              box_ink, lx(270));
    previous_button.draw();
    next_button.draw();
    // Anything other than 'M' counts as a keeper, a character that was never set included.
    const bool keeper = shown_profile.character != 'M';
    draw_sprite(lx(276), ly(80), keeper ? "zk_u" : "ms_u", &creachar_sprites, white);
    help_text.hover_text(lx(276), ly(80), lx(305), ly(109), t_career.get(35), t_career.get(keeper ? 36 : 37));

    draw_sprite(lx(20), ly(144), "infobg", set, white);
    font_verdana_12_bold.draw_text(lx(20), ly(128), t_scenar.get(101), label_colour);
    const int finished = shown_profile.completed_count;
    const int scenarios = scenario_res.level_count_minus_6;
    struct Stat {
        int32_t y;
        float value;
        int label;
        bool shown;
    };
    const float reputation = shown_profile.reputation();
    // Rows follow the screen's order, not the profile's: skills 0, 2, 3 and then 1. Skill 1 comes
    // last because it is shown for keepers only, and hiding the bottom row leaves no gap.
    const Stat stats[] = {
        {153, reputation, 102, true},
        {175, float(raised_skill(shown_profile.skills[0], finished, scenarios)), 103, true},
        {197, float(raised_skill(shown_profile.skills[2], finished, scenarios)), 105, true},
        {219, float(raised_skill(shown_profile.skills[3], finished, scenarios)), 106, true},
        {241, float(raised_skill(shown_profile.skills[1], finished, scenarios)), 104, keeper},
    };
    for (const Stat& s : stats) {
        if (!s.shown) continue;
        // Only the first row, the reputation, keeps its fraction; the raised skills are whole
        // numbers already.
        const char* text = &s == &stats[0] ? Misc::float_text(s.value, 1) : Misc::number_text(int32_t(s.value), 1);
        draw_bar(lx(31), ly(s.y), s.value, text, nullptr);
        font_verdana_10_bold.draw_text(lx(68), ly(s.y + 2), t_scenar.get(s.label), box_ink);
    }
    font_verdana_12_bold.draw_text(lx(31), ly(268), t_scenar.get(107), label_colour);
    font_verdana_12.draw_text_right(lx(258), ly(270), Misc::float_text(shown_profile.cash, 2), box_ink);
    font_verdana_12_bold.draw_text(lx(31), ly(284), t_scenar.get(108), label_colour);
    font_verdana_12.draw_text_right(lx(258), ly(286), Misc::number_text(finished, 1), box_ink);

    animals_tab.draw();
    awards_tab.draw();
    draw_list();
    for (Button* b : {&create_button, &delete_button, &cancel_button, &ok_button}) b->draw();
    // The frame is three sprites, the middle one stretched to end one pixel before the right
    // piece: up to 897 before 898, or 706 before 707 in the small layout.
    const char* frame = large ? "bg1024" : "bg800";
    const std::string piece[3] = {std::string(frame) + "L", std::string(frame) + "C", std::string(frame) + "R"};
    if (large) {
        draw_sprite(478, 60, piece[0].c_str(), set, white);
        draw_sprite(514, 60, piece[1].c_str(), set, white, 0, 0, 0, -1, -1, -1, -1, 0, 897, -1);
        draw_sprite(898, 60, piece[2].c_str(), set, white);
    } else {
        draw_sprite(377, 46, piece[0].c_str(), set, white);
        draw_sprite(407, 46, piece[1].c_str(), set, white, 0, 0, 0, -1, -1, -1, -1, 0, 706, -1);
        draw_sprite(707, 46, piece[2].c_str(), set, white);
    }
    // Sets the flag directly because FaceWidget::open would build the scene and load the head anew
    // every frame.
    face.is_open = 1;
    face.run_draw();
    return 1;
}
