/*
 * Builds the lower-left button block and the status strip, and ties the buttons to the park's
 * panels, speed and view modes. process() copies the state of the panels, the removal mode and the
 * speed onto the buttons' pressed flags; detect() goes the other way, polling the buttons and
 * acting on clicks; draw() paints buttons, strip and ticker. A panel button's pressed flag
 * therefore lasts only until the next process(), which reads the panel table again. The ticker is
 * split between two of them: process() moves the text, while draw_ticker() picks the message,
 * draws it and decides when it is over.
 */
#include "ui/park/bot_menu_bar.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "game/app/game_app.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <cstring>

namespace {

// One row of the table below, read by button index in on_init(). A null disabled_help skips the
// set_disabled_help() call. The options button has no disabled sprite; draw() sets that button
// enabled on each call.
struct ButtonLook {
    const char* sprites[4]; // up, down, over, disabled
    const char* help;
    const char* disabled_help;
    bool push;
    bool round;
};

// In the order of BotMenuBar::ButtonId.
const ButtonLook looks[BotMenuBar::button_count] = {
    {{"AnimalU", "AnimalD", "AnimalO", "AnimalDi"}, "AniPanel", nullptr, false, true},
    {{"StaffU", "StaffD", "StaffO", "StaffDi"}, "BStaff", nullptr, false, true},
    {{"VisitU", "VisitD", "VisitO", "VisitDi"}, "BAddViIt", nullptr, false, true},
    {{"InfoU", "InfoD", "InfoO", "InfoDi"}, "InfoCent", nullptr, false, true},
    {{"CapVidU", "CapVidD", "CapVidO", "CapVidDi"}, "TVideo", "TVideoD", false, true},
    {{"TfotoU", "TfotoD", "TfotoO", "TfotoDi"}, "BPhoto", nullptr, false, true},
    {{"PtabU", "PtabD", "PtabO", "PtabDi"}, "BPhotoA", nullptr, false, true},
    {{"MinmapU", "MinmapD", "MinmapO", "MinmapDi"}, "MiniMap", nullptr, false, true},
    {{"TipsU", "TipsD", "TipsO", "TipsDi"}, "TipsView", "TipDView", false, true},
    {{"PlayU", "PlayD", "PlayO", "PlayDi"}, "BPlay", nullptr, true, false},
    {{"PauseU", "PauseD", "PauseO", "PauseDi"}, "BStop", nullptr, true, false},
    {{"Speed1U", "Speed1D", "Speed1O", "Speed1Di"}, "BSp1", nullptr, false, false},
    {{"Speed2U", "Speed2D", "Speed2O", "Speed2Di"}, "BSp2", nullptr, false, false},
    {{"Speed3U", "Speed3D", "Speed3O", "Speed3Di"}, "BSp3", nullptr, false, false},
    {{"Speed4U", "Speed4D", "Speed4O", "Speed4Di"}, "BSp4", nullptr, false, false},
    {{"DeleteU", "DeleteD", "DeleteO", "DeleteDi"}, "VRem_D", nullptr, false, true},
    {{"UndoU", "UndoD", "UndoO", "UndoDi"}, "BUndo", "BUndoD", false, true},
    {{"car_ou", "car_do", "car_ov", "car_di"}, "BCareer", "BCareerD", false, true},
    {{"msgse_ou", "msgse_do", "msgse_ov", "msgse_di"}, "BMessage", nullptr, false, true},
    {{"GameopU", "GameopD", "GameopO", nullptr}, "Opmenu", nullptr, false, true},
};

// The 1024 x 768 layout; the 800 x 600 one lies 167 pixels higher.
constexpr int16_t layout_shift = 167;

// Only the y values take the shift: the strip's 724 becomes 557 with up at 167. The arithmetic is
// done in int, and braces refuse to narrow a non-constant int, so each shifted value needs its
// int16_t cast. The two button arrays follow ButtonId.
constexpr BotMenuBar::Layout layout_for(int16_t up) {
    return BotMenuBar::Layout{
        0,
        int16_t(584 - up),
        {83, 94, 109, 125, 15, 7, 44, 7, 35, 7, 7, 35, 51, 67, 83, 62, 7, 43, 764, 71},
        {int16_t(591 - up), int16_t(634 - up), int16_t(676 - up), int16_t(717 - up), int16_t(606 - up),
         int16_t(634 - up), int16_t(599 - up), int16_t(662 - up), int16_t(633 - up), int16_t(702 - up),
         int16_t(702 - up), int16_t(702 - up), int16_t(702 - up), int16_t(702 - up), int16_t(702 - up),
         int16_t(642 - up), int16_t(731 - up), int16_t(662 - up), int16_t(731 - up), int16_t(672 - up)},
        222,
        int16_t(724 - up),
        543,
        int16_t(734 - up),
        80,
        int16_t(738 - up),
        397,
        int16_t(734 - up),
        467,
        int16_t(738 - up),
        240,
        int16_t(734 - up),
        268,
        int16_t(733 - up),
        515,
        int16_t(737 - up),
    };
}

// The draw order of the buttons; Play or Pause goes between Messages and Undo.
const BotMenuBar::ButtonId draw_order_before[] = {
    BotMenuBar::animals_button, BotMenuBar::staff_button, BotMenuBar::visitors_button, BotMenuBar::information_button,
    BotMenuBar::video_button,   BotMenuBar::photo_button, BotMenuBar::album_button,    BotMenuBar::mini_map_button,
};
const BotMenuBar::ButtonId draw_order_after[] = {
    BotMenuBar::undo_button,   BotMenuBar::remove_button, BotMenuBar::speed1_button,
    BotMenuBar::speed2_button, BotMenuBar::speed3_button, BotMenuBar::speed4_button,
};

constexpr uint32_t white = 0xFFFFFFFFu;
// detect() sets this mode number to start removal and process() compares with it to show the
// button pressed, so both must use the same value.
constexpr int8_t removal_mode = 11;
// In game-clock minutes, for a message that has not begun to scroll: at exactly 60 it still gets
// its turn, past 60 it is dropped.
constexpr float ticker_max_age_minutes = 60.0f;

void play(const char* sound) { sound_man.play(sound, nullptr); }

// Follows the shown zoo's firm_id to its firm. With no zoo shown it gives null, and draw() then
// leaves out the stars and the ticker.
Firm* shown_firm() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

// The message's unit is gone, or its id now names another unit.
bool unit_gone(const MessageRecord& m) {
    // A unit of 0 stands for no unit, so such a message is never dropped on this ground.
    if (!m.unit) return false;
    const Unit* u = unit_array.get(m.unit);
    // The id alone does not settle it, because it can come to name another unit: a message stamped
    // 7 whose id now yields serial 9 counts as gone.
    return !u || u->serial != m.unit_stamp;
}

} // namespace

// on_init() chooses by these same positions: 0 is the raised layout with the panel's top at 417, 1
// the unshifted one with it at 584.
const BotMenuBar::Layout BotMenuBar::layouts[2] = {layout_for(layout_shift), layout_for(0)};

// Done here and not left to the base class, because virtual calls reach this class's overrides
// only until this destructor has finished.
BotMenuBar::~BotMenuBar() {
    if (initialised) deinit();
}

int32_t BotMenuBar::on_init() {
    // Index 1 takes the large layout, any other value the small one. This comes first because
    // layout() and the ticker's window both depend on it.
    layout_index = current_display.resolution_index == 1 ? 1 : 0;
    const Layout& l = layout();
    x1 = home_x = rest_x = l.panel_x;
    y1 = home_y = rest_y = l.panel_y;
    width = panel_width, height = panel_height;
    // The far corner is inclusive, hence the - 1: a panel at x 0 with width 178 ends at 177.
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    sprite_set = &botbar_sprites;
    for (int i = 0; i < button_count; ++i) {
        // Row i of looks, slot i of the layout arrays and ButtonId i must mean the same button, so
        // a new id needs its entry at the same position in all of them.
        const ButtonLook& look = looks[i];
        Button& b = buttons[i];
        b.init(l.button_x[i], l.button_y[i], &botbar_sprites, look.sprites[0], look.sprites[1], look.sprites[2],
               look.sprites[3], look.push ? 1 : 0, 0, 0, 1, 1, 0, 0, 0);
        if (look.round) b.set_round_hit();
        b.set_help(look.help);
        if (look.disabled_help) b.set_disabled_help(look.disabled_help);
    }
    buttons[photo_button].set_release_sound("");
    // Must follow the loop, which initialises the button and gives it its ordinary disabled help;
    // this replaces that text when capture is unavailable.
    if (!game_app.video_capture_available) {
        buttons[video_button].enabled = 0;
        buttons[video_button].set_disabled_help("TVidDNoL");
    }
    background_texture = texture_manager.load("botbar", 1);
    // Set before end_ticker(), which works out the text's starting edge from this width and the
    // layout.
    ticker_width = ticker_width_value;
    end_ticker();
    ticker_active = 0;
    load_shape_mask("buttonbg.txt");
    return 1;
}

int32_t BotMenuBar::on_deinit() {
    for (Button& b : buttons) b.reset();
    ticker_text.clear();
    ticker_text.shrink_to_fit();
    ticker_has_text = false;
    return 1;
}

// Leaves the message's own ticker_state alone, so a caller that is done with the message marks it
// 1 itself. One left at 255 can be picked up again and then starts over from the right edge.
void BotMenuBar::end_ticker() {
    ticker_active = 0;
    ticker_position = -1;
    ticker_x = float(ticker_right());
    ticker_text.clear();
    ticker_has_text = false;
}

// The four buttons work as a gauge: speed 3 presses 1, 2 and 3 and releases 4.
void BotMenuBar::show_speed(int speed) {
    if (speed == 0) return;
    for (int k = 1; k <= 4; ++k) buttons[speed1_button + k - 1].pressed = k <= speed ? 1 : 0;
}

// Works everything out afresh on each call, so a panel opened or closed by other code moves its
// button without having to tell the bar.
void BotMenuBar::process() {
    buttons[career_button].enabled = game.scenario_level != 0;
    ViewPanels& panels = view_panels();
    auto any_open = [&](std::initializer_list<ViewPanel> list) {
        for (ViewPanel p : list)
            if (panels.is_open(p)) return uint8_t(1);
        return uint8_t(0);
    };
    // Four panels share this button, and any one of them keeps it pressed. In detect() a click
    // opens just the adoption panel but closes all four.
    buttons[animals_button].pressed =
        any_open({terrain_editor, adopt_animal_panel, animal_panel, animal_enrichment_panel});
    buttons[staff_button].pressed = any_open({staff_panel});
    buttons[visitors_button].pressed = any_open({visitor_panel2, add_item_visitor_panel});
    buttons[information_button].pressed = any_open({report_panel});
    buttons[video_button].pressed = any_open({video_capture_panel});
    buttons[photo_button].pressed = any_open({photo_capture_panel});
    buttons[album_button].pressed = any_open({photo_album});
    buttons[mini_map_button].pressed = any_open({mini_map});
    buttons[tips_button].pressed = any_open({tips_panel});
    buttons[career_button].pressed = any_open({career_panel});
    buttons[messages_button].pressed = any_open({message_panel});
    buttons[options_button].pressed = any_open({option_menu, game_option_menu});
    // The editor's own removal tool chooses what it removes; the bar's removes anything.
    buttons[remove_button].pressed =
        zoo_view.mode == removal_mode && zoo_view.modes().remove_mode().remove_kind == -1 ? 1 : 0;
    // Undo is a single action and not a toggle, so its pressed flag is cleared as long as there is
    // something to undo.
    Button& undo = buttons[undo_button];
    undo.enabled = zoo_view.modes().undo != nullptr;
    if (undo.enabled) undo.pressed = 0;
    if (game_app.speed != 0) show_speed(int(game_app.speed));
    // Two pixels per call, so the scrolling pace follows the call rate. The flag is set when
    // draw_ticker() first draws a message, which is why the text starts exactly at the window's
    // right edge.
    if (ticker_active) ticker_x -= 2.0f;
}

bool BotMenuBar::undo_step() {
    if (!grid_of(zoo_view.current_zoo())) return false;
    zoo_view.modes().undo_step();
    return true;
}

// Polls the buttons in a fixed order. fired() runs the button's own detect() and has to come
// before now_pressed(), which reads the flag as the click left it. A return ends the scan, so the
// buttons after it are not polled in that call.
int32_t BotMenuBar::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    auto fired = [&](ButtonId id) { return buttons[id].detect(0, 0, -1, 0, 0, 0) > 0; };
    auto now_pressed = [&](ButtonId id) { return buttons[id].pressed != 0; };
    ViewPanels& panels = view_panels();
    // Takes the flag after the click as the wish: pressed opens the panel, released closes it. The
    // sound belongs to opening only, and null skips it.
    auto toggle = [&](ButtonId id, ViewPanel panel, const char* sound) {
        if (now_pressed(id)) {
            if (sound) play(sound);
            panels.open(panel, 0);
        } else {
            panels.close(panel);
        }
    };

    if (fired(animals_button)) {
        if (now_pressed(animals_button)) {
            play("I_EXB");
            panels.open(adopt_animal_panel, 0);
        } else {
            for (ViewPanel p : {adopt_animal_panel, animal_enrichment_panel, terrain_editor, animal_panel})
                panels.close(p);
        }
        return 1;
    }
    // The comma runs the toggle first and then returns 1, the sign that the click was used.
    if (fired(staff_button)) return toggle(staff_button, staff_panel, "I_STF"), 1;
    if (fired(visitors_button)) {
        toggle(visitors_button, visitor_panel2, "I_ACATT");
        // This panel also counts for the button in process(); left open, it would press the button
        // again straight after the click that released it.
        if (!now_pressed(visitors_button)) panels.close(add_item_visitor_panel);
        return 1;
    }
    if (fired(information_button)) return toggle(information_button, report_panel, "I_ACINFO"), 1;
    // Both buttons send the same request with speed 0; draw() later chooses which of them to show
    // from game_app.running.
    if (fired(play_button) || fired(pause_button)) {
        game_app.change_speed(0, false);
        int tutorial = 0, step = 0;
        tutorial_side().tutorial_state(tutorial, step);
        if (tutorial == 1) tutorial_side().set_tutorial_progress(0x01); // the first tutorial's pause lesson
        return 1;
    }
    if (fired(career_button)) return toggle(career_button, career_panel, nullptr), 1;
    if (fired(options_button)) return toggle(options_button, option_menu, nullptr), 1;
    if (fired(tips_button)) return toggle(tips_button, tips_panel, nullptr), 1;
    // Kind -1 together with the mode is what process() looks for. Going in, it is written after
    // set_mode(); going out, it is replaced by 0 before mode 0 is set.
    if (fired(remove_button)) {
        RemoveMode& remover = zoo_view.modes().remove_mode();
        if (now_pressed(remove_button)) {
            zoo_view.set_mode(removal_mode, 1);
            remover.remove_kind = -1;
        } else {
            remover.remove_kind = 0;
            zoo_view.set_mode(0, 1);
        }
    }
    if (fired(video_button)) return toggle(video_button, video_capture_panel, nullptr), 1;
    if (fired(messages_button)) {
        if (now_pressed(messages_button)) {
            panels.open(message_panel, 1);
            play("I_ACMSG");
        } else {
            panels.close(message_panel);
        }
    }
    if (fired(mini_map_button)) return toggle(mini_map_button, mini_map, nullptr), 1;
    if (fired(photo_button)) return toggle(photo_button, photo_capture_panel, nullptr), 1;
    if (fired(album_button)) return toggle(album_button, photo_album, "I_PH_AB"), 1;
    // The result tells whether a zoo was shown, not whether a step was really undone.
    if (fired(undo_button)) return undo_step() ? 1 : 0;
    // Relies on the four speed ids being consecutive in ButtonId: k = 3 gives speed3_button.
    for (int k = 1; k <= 4; ++k)
        if (fired(ButtonId(speed1_button + k - 1))) {
            game_app.change_speed(k, false);
            return 1;
        }
    return 0;
}

int32_t BotMenuBar::draw() {
    if (!is_open) return 0;
    // While the texture is null, the load is tried again on each draw of the open bar.
    if (!background_texture) background_texture = texture_manager.load("botbar", 1);
    const Layout& l = layout();
    draw_sprite(x1, y1, "buttonbg", &botbar_sprites);
    draw_sprite(l.strip_x, l.strip_y, "panbar06", &botbar_sprites);
    draw_sprite(l.strip_x + 7, l.strip_y + 6, "panbar02", &botbar_sprites);
    draw_sprite(l.strip_x + 163, l.strip_y + 6, "panbar03", &botbar_sprites);
    draw_sprite(l.strip_x + 285, l.strip_y + 4, "panbar04", &botbar_sprites);
    draw_sprite(l.ticker_x, l.ticker_y, "panbar05", &botbar_sprites);

    for (ButtonId id : draw_order_before) buttons[id].draw();
    buttons[tips_button].draw();
    buttons[tips_button].enabled = view_panels().has_tips();
    buttons[career_button].draw();
    buttons[messages_button].draw();
    const bool running = game_app.running != 0;
    // Play and Pause lie at the same place, x 7 in both layouts, so exactly one is enabled and
    // drawn: Play while the game runs, Pause otherwise.
    buttons[play_button].enabled = running;
    buttons[pause_button].enabled = !running;
    buttons[running ? play_button : pause_button].draw();
    for (ButtonId id : draw_order_after) buttons[id].draw();
    buttons[options_button].draw();
    buttons[options_button].enabled = 1;

    font_verdana_10_bold.draw_text_centred(
        l.date_x - 60, l.date_y - 10, l.date_x + 60, l.date_y + 20,
        month_year_text(int32_t(game_clock.base_year), int32_t(game_clock.month), int32_t(game_clock.year), false),
        white);
    draw_sprite(l.cash_x, l.cash_y, "cash", &botbar_sprites);
    help_text.hover_key(l.cash_x, l.cash_y, l.cash_x + 40, l.cash_y + 26, "bcash");
    // The amount is always that of group 1, whichever zoo is shown; without that group the field
    // stays blank.
    if (const Group* group = group_array.get(1))
        font_verdana_10_bold.draw_text_centred(l.value_x - 30, l.value_y - 10, l.value_x + 30, l.value_y + 20,
                                               cash_text(*group), white);
    draw_sprite(l.award_x, l.award_y, "awards", &botbar_sprites);
    help_text.hover_key(l.award_x, l.award_y, l.award_x + 40, l.award_y + 26, "brate");
    Firm* firm = shown_firm();
    if (firm) draw_rating_stars(firm->calc_rating());
    draw_sprite(l.message_x, l.message_y, "msg", &botbar_sprites);
    help_text.hover_key(l.message_x, l.message_y, l.message_x + 40, l.message_y + 26, "bmsg");
    draw_ticker(firm);
    return 1;
}

const char* BotMenuBar::cash_text(const Group& group) {
    return group.unlimited_cash ? t_freeg.get(24) : Misc::number_text(int32_t(group.cash()), 1);
}

// With three whole stars and a half, the whole ones stand at x 268, 286 and 304, the half at 322,
// and the hover box ends at 340. The extra star width keeps a box to hover over even when there
// are no stars.
void BotMenuBar::draw_rating_stars(float rating) {
    const Layout& l = layout();
    uint8_t half = 0;
    const int whole = int(rating_stars(rating, half));
    for (int i = 0; i < whole; ++i) draw_sprite(l.stars_x + i * star_step, l.stars_y, "starW", &botbar_sprites);
    if (half) draw_sprite(l.stars_x + whole * star_step, l.stars_y, "starH", &botbar_sprites);
    help_text.hover_key(l.stars_x, l.stars_y, l.stars_x + (whole + 1) * star_step, l.stars_y + star_step, "ZRRate");
}

// A message's ticker_state steers this: 255 means it is scrolling, 1 that it is finished or
// dropped, and other values that it is waiting. The loop takes the first one not finished, in list
// order, and returns after drawing it, so messages run one after another.
void BotMenuBar::draw_ticker(Firm* firm) {
    if (!firm) return;
    const int count = firm->message_count();
    // The message shown may have left the list, or another may have taken its place: its scroll ends.
    if (ticker_position != -1) {
        // Places are 1-based and can shift when the list changes, so the remembered one is checked
        // against the count and the 255 mark before it is used.
        const MessageRecord* shown = ticker_position <= count ? firm->message(ticker_position) : nullptr;
        if (!shown || shown->ticker_state != 255) end_ticker();
    }
    for (int i = 1; i <= count; ++i) {
        // While a message is scrolling, only its place is looked at. With no message current, the
        // loop moves past finished and dropped ones to the next candidate.
        if (ticker_position != -1 && i != ticker_position) continue;
        MessageRecord* m = firm->message(i);
        if (!m || m->ticker_state == 1) continue;
        // Applies before the start only: a message already at 255 completes its run even if its
        // unit goes or it passes the age limit meanwhile.
        if (m->ticker_state != 255 &&
            (unit_gone(*m) || game_clock.minutes_since(float(m->minute)) > ticker_max_age_minutes)) {
            m->ticker_state = 1;
            end_ticker();
            continue;
        }
        // Copied once per run, so the moving text stays the same even if the list changes under
        // it.
        if (!ticker_has_text) {
            ticker_text = m->text;
            ticker_has_text = true;
        }
        m->ticker_state = 255;
        ticker_position = int16_t(i);
        ticker_active = 1;
        const int32_t y = layout().ticker_y + 3;
        font_verdana_10_bold.draw_text(int32_t(ticker_x), y, ticker_text.c_str(), white, ticker_right(), 0, 1, 2, 0,
                                       1.0f, 1.0f, ticker_left(), 1, 1, highlight_colour);
        const int32_t w = font_verdana_10_bold.text_width(ticker_text.c_str(), -1, 0, 0, 1.0f);
        // True once the text's right end has reached the window's left edge. In both layouts the
        // window runs from 563 to 713, so a text 200 pixels wide ends at x 363, after 175 steps of
        // 2.
        if (float(w) <= float(ticker_left()) - ticker_x) {
            // Another message at 255 may have moved into this place; it is marked finished only if
            // its text is the one that was scrolled, and otherwise keeps its turn.
            if (ticker_text == m->text) m->ticker_state = 1;
            end_ticker();
        }
        return;
    }
}
