/*
 * Runs the pause menu from one table of round buttons: set-up builds the buttons from it, while
 * drawing and clicks look entries up by command id. Opening fits the visible and enabled buttons
 * to the scenario level, its result, a running tutorial and the main menu. Settings, save and load
 * clicks open their panel; a leaving click mostly asks a question first. Its answer either opens
 * the save screen with the step pending or takes the step at once, and the step stores the career
 * profile before it restarts, leaves or quits.
 */
#include "ui/front/option_menu.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/question_box.h"

#include <cstdio>
#include <utility>

OptionMenu option_menu;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

// One row of the button table. The sprite name is the prefix plus a two-letter state, so "load_"
// becomes "load_ou" at rest and "load_di" when greyed.
struct RoundButton {
    uint16_t id;
    int16_t x1, y1, x2, y2; // from the box's corner
    const char* prefix;
    const char* help; // the help key set up front; the level's keys come with open
    bool leads_somewhere;
};

// In the buttons' array order.
const RoundButton round_buttons[OptionMenu::round_buttons] = {
    {OptionMenu::video_id, 43, 46, 81, 84, "grap_", "VideoSet", true},
    {OptionMenu::graphics_id, 43, 87, 81, 125, "video_", "GraphSet", true},
    {OptionMenu::audio_id, 43, 128, 81, 166, "audio_", "AudioSet", true},
    {OptionMenu::input_id, 43, 169, 81, 207, "input_", "InputSet", true},
    {OptionMenu::load_id, 43, 210, 81, 248, "load_", "LoadMen", true},
    {OptionMenu::save_id, 43, 251, 81, 289, "save_", "SaveMen", true},
    {OptionMenu::restart_id, 291, 46, 329, 84, "rstar_", "ReGame", true},
    {OptionMenu::selection_id, 291, 87, 329, 125, "escen_", "", true},
    {OptionMenu::next_id, 291, 128, 329, 166, "nscen_", "", true},
    {OptionMenu::main_menu_id, 291, 210, 329, 248, "exitg_", "FreeMain", true},
    {OptionMenu::quit_id, 291, 251, 329, 289, "exitw_", "QuitGame", true},
};
constexpr int close_x = 468;

// Null for an id outside the table; drawing then shows nothing and leads_somewhere answers false.
const RoundButton* entry_of(uint16_t id) {
    for (const RoundButton& b : round_buttons)
        if (b.id == id) return &b;
    return nullptr;
}

// A tutorial number of 0 counts as none running; the step is fetched only because the call fills
// both.
bool tutorial_runs() {
    int number = 0, step = 0;
    running_tutorial(number, step);
    return number != 0;
}

// Ids whose label names the tutorial below a level: the restart below 7, the next button below 6 and the
// selection below 7.
int32_t label_text(uint16_t id, int level) {
    if (id == OptionMenu::restart_id && level < 7) return 21;
    if (id == OptionMenu::next_id && level < 6) return 23;
    if (id == OptionMenu::selection_id && level < 7) return 24;
    // The command ids double as text numbers in t_opmenu. At level 6 the restart gives 21 and the
    // selection 24, while the next button keeps its own 14, as its bound is one lower.
    return id;
}

// Draw callback handed to each round button in on_init. The greyed state is tested before the
// pressed and the hovered one, so a disabled button shows no reaction to the mouse.
int32_t draw_round_button(Button& b) {
    const RoundButton* e = entry_of(b.id);
    if (!e) return 0;
    const char* state = "ou";
    if (!b.enabled || !e->leads_somewhere) state = "di";
    else if (b.pressed) state = "do";
    else if (input.mouse_in_circle(b.x1, b.y1, b.x2, b.y2)) state = "ov";
    char name[16];
    std::snprintf(name, sizeof name, "%s%s", e->prefix, state);
    draw_sprite(b.x1, b.y1, name, &opmenu_sprites, white);
    // The buttons are 38 wide, so the label starts 4 pixels right of the button's edge and has 140
    // pixels up to its limit.
    font_verdana_10_bold.draw_text(b.x1 + 42, b.y1 + 13, t_opmenu.get(label_text(b.id, game.scenario_level)), white,
                                   b.x1 + 182);
    return 1;
}

// A career scenario's animal serial counter goes back into the player's profile, which is written.
void keep_profile() {
    // Reads the live level and serial counter, so the leaving steps call it before anything
    // starts, leaves or replaces the running game.
    if (game.game_kind != 1 || game.scenario_level < 7) return;
    if (PlayerProfile* p = player_profile_array.current()) {
        p->animal_serial = unit_array.serial;
        p->write();
    }
}

// Makes two steps right after setting the mode, so the leaving picture is up before the caller
// goes on to the work itself.
void show_leaving(uint8_t mode) {
    progress_screen.set_mode(mode);
    progress_screen.step("");
    progress_screen.step("");
}

// The wording for one leaving step in three situations; ask takes the tutorial text first,
// whatever the level, then decides by level.
struct LeaveQuestion {
    int32_t career_text, level_text, tutorial_text; // t_opmenu; career from level 7
    QuestionAnswer answer;
};

// The question box hands its callback nothing but the answer, so the leaving step is bound as a
// template argument, one instance per step.
template <OptionMenu::Leave what>
int32_t answer_of(uint8_t answer) {
    OptionMenu::answer(what, answer);
    return 1;
}

// By leaving step.
const LeaveQuestion questions[] = {
    {11, 22, 15, answer_of<OptionMenu::leave_restart>},
    {12, 12, 16, answer_of<OptionMenu::leave_main_menu>},
    {13, 13, 17, answer_of<OptionMenu::leave_quit>},
    {19, 25, 20, answer_of<OptionMenu::leave_selection>},
};

} // namespace

bool OptionMenu::leads_somewhere(uint16_t id) {
    const RoundButton* e = entry_of(id);
    return e && e->leads_somewhere;
}

// The index found in the table is used on the buttons array, so both must keep the same order. The
// global round_buttons is the table, the member of that name the count. Callers in this class
// dereference the result unchecked and so may pass table ids only.
Button* OptionMenu::button(uint16_t id) {
    for (int i = 0; i < round_buttons; ++i)
        if (::round_buttons[i].id == id) return &buttons[i];
    return nullptr;
}

int32_t OptionMenu::on_init() {
    // Comes before the buttons, whose places are counted from the corner it sets.
    centre(box_width, box_height);
    sprite_set = &opmenu_sprites;
    for (int i = 0; i < round_buttons; ++i) {
        const RoundButton& e = ::round_buttons[i];
        Button& b = buttons[i];
        b.init_plain(x1 + e.x1, y1 + e.y1, x1 + e.x2, y1 + e.y2, draw_round_button, 1, 0, 0, 1, 1);
        // Matches the circle test that draw_round_button uses for the hovered look.
        b.set_round_hit();
        b.id = e.id;
        // The selection and next buttons get an empty key here; open gives them theirs at each
        // level but 0.
        b.set_help(e.help);
    }
    close_button.init(x1 + close_x, y1, &opmenu_sprites, "Close_ou", "Close_do", "Close_ov", "Close_di", 1, 0, 0, 1, 1,
                      0, 0, 0);
    close_button.set_help("CloseD");
    return 1;
}

int32_t OptionMenu::on_deinit() {
    for (Button& b : buttons) b.reset();
    close_button.reset();
    return 1;
}

// Visibility depends on the level and its result, the enabled flags on the tutorial and the main
// menu. The tutorial box is folded last.
void OptionMenu::open() {
    close_view_panels(0, 0);
    // The box follows the screen; the buttons stay where set-up put them.
    const int32_t x = (current_display.width - box_width) / 2, y = (current_display.height - box_height) / 2;
    // On an 800 x 600 screen x is (800 - 518) / 2 = 141 and y is (600 - 306) / 2 = 147. The far
    // corner is inclusive, so it falls at 658, 452.
    x1 = home_x = int16_t(x), y1 = home_y = int16_t(y);
    x2 = int16_t(x + box_width - 1), y2 = int16_t(y + box_height - 1);

    const int level = game.scenario_level;
    Button &restart = *button(restart_id), &next = *button(next_id), &selection = *button(selection_id);
    // Level 0 has no scenario to restart, follow or leave, so those three buttons go.
    if (level == 0) {
        restart.visible = next.visible = selection.visible = 0;
        button(quit_id)->visible = 1;
    } else {
        restart.visible = 1;
        restart.set_help(level < 7 ? "ReTut" : "ReGame");
        selection.set_help(level < 7 ? "QTutTOTS" : "QSceTOSS");
        next.set_help(level < 6 ? "PlayNTUT" : "PlayNSCE");
        // A result of 1 swaps the selection button for the next one, except at level 6, where
        // neither shows; level 5 or 7 does show the next button.
        if (game.scenario_result == 1) {
            selection.visible = 0;
            next.visible = level != 6;
        } else {
            next.visible = 0;
            selection.visible = 1;
        }
    }
    Panel::open();

    const bool tutorial = tutorial_runs();
    for (uint16_t id : {video_id, graphics_id, audio_id, input_id}) button(id)->enabled = !tutorial;
    for (uint16_t id : {save_id, load_id, main_menu_id, quit_id}) button(id)->enabled = !main_menu.is_open;
    // Must follow the main-menu rule above, which it overrides: a tutorial takes saving and
    // loading away but keeps both ways out.
    if (tutorial) {
        button(save_id)->enabled = button(load_id)->enabled = 0;
        button(main_menu_id)->enabled = button(quit_id)->enabled = 1;
    }

    int number = 0, step = 0;
    running_tutorial(number, step);
    // At these tutorial steps the box is left unfolded beside the menu.
    const bool exempt = (number == 1 && (step == 14 || step == 15)) || (number == 2 && step == 11);
    if (tutorial_panel.is_open && !tutorial_panel.collapsed && !exempt) {
        tutorial_panel.minimise();
        // Marks the fold as the menu's own, so that close leaves a box alone that was already
        // collapsed when the menu opened.
        tutorial_panel.minimised_by_menu = 1;
    }
}

void OptionMenu::close() {
    Panel::close();
    if (!tutorial_panel.is_open || !tutorial_panel.minimised_by_menu) return;
    int number = 0, step = 0;
    running_tutorial(number, step);
    // Leaves the box folded and its mark set at this step, so a later close can still unfold it.
    if (number == 2 && step == 11) return;
    tutorial_panel.restore();
    tutorial_panel.minimised_by_menu = 0;
}

void OptionMenu::process() {
    for (uint16_t id : {save_id, load_id, main_menu_id, quit_id}) button(id)->visible = !main_menu.is_open;
}

int32_t OptionMenu::draw() {
    // Loaded at the first draw rather than at set-up.
    if (!background_texture) background_texture = texture_manager.load("OPMENU", 1);
    const SpriteSet* set = &opmenu_sprites;
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, set);
    // Lies just above the main-menu and quit buttons, which start at 210, and disappears along
    // with them.
    if (!main_menu.is_open) draw_sprite(x + 261, y + 200, "bolder", set, white);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 9, t_opmenu.get(1), white);
    for (uint16_t id : {video_id, graphics_id, audio_id, input_id, load_id, save_id, restart_id, selection_id,
                        main_menu_id, quit_id, next_id})
        button(id)->draw();
    close_button.draw();
    return 1;
}

// Handles at most one click a call and returns 1 for it, 0 when nothing was hit.
int32_t OptionMenu::detect(int32_t) {
    // The table flag is tested first, so a button that leads nowhere is not polled at all.
    auto clicked = [this](uint16_t id) {
        Button& b = *button(id);
        return leads_somewhere(id) && b.detect(0, 0, -1, 0, 0, 0) == Button::left_click;
    };
    // The settings pages: view, graphics detail, sound and game.
    const std::pair<uint16_t, int32_t> pages[] = {{video_id, 4}, {graphics_id, 2}, {audio_id, 1}, {input_id, 3}};
    for (auto [id, page] : pages)
        if (clicked(id)) {
            game_option_menu.open(page);
            return 1;
        }
    // With 1 the save screen lists the current player's scenario games, with 0 all saves but the
    // career ones.
    const uint8_t career = game.scenario_level > 6 ? 1 : 0;
    if (clicked(save_id)) {
        save_load_panel.open(SaveLoadPanel::save_mode, career, SaveLoadPanel::no_action);
        return 1;
    }
    if (clicked(load_id)) {
        save_load_panel.open(SaveLoadPanel::load_mode, career, SaveLoadPanel::no_action);
        return 1;
    }
    if (game.scenario_level != 0) {
        if (clicked(restart_id)) {
            ask(leave_restart);
            return 1;
        }
        if (clicked(selection_id)) {
            // The question comes only while the scenario is undecided; the click counts as handled
            // either way.
            if (game.scenario_result == 0) ask(leave_selection);
            return 1;
        }
    }
    if (clicked(main_menu_id)) {
        ask(leave_main_menu);
        return 1;
    }
    if (clicked(quit_id)) {
        ask(leave_quit);
        return 1;
    }
    if (clicked(next_id)) {
        close();
        // Levels 1 to 5 go on along the tutorial path and those from 7 along the career; at 0 and
        // 6 the next button is hidden.
        main_menu.tutorial_path = game.scenario_level < 6 ? 1 : 0;
        scenario_panel.open(ScenarioPanel::pause_step);
        return 1;
    }
    if (close_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        close();
        return 1;
    }
    return 0;
}

void OptionMenu::ask(Leave what) {
    // The steps count from 1, so the rows of questions must stay in the order of the Leave values.
    const LeaveQuestion& q = questions[what - 1];
    const bool tutorial = tutorial_runs();
    // For a restart, a tutorial gives text 15, level 8 outside one text 11 and level 3 outside one
    // text 22.
    const int32_t text = tutorial ? q.tutorial_text : game.scenario_level >= 7 ? q.career_text : q.level_text;
    question_box().show(t_opmenu.get(text), q.answer, tutorial ? 2 : 3, "i_que");
}

void OptionMenu::answer(Leave what, uint8_t answer) {
    // Inside a tutorial an answer of 1 leaves directly. Outside one the step travels as the save
    // screen's close action, and SaveLoadPanel::finish hands it back to leave.
    if (answer != 1 && answer != 5) return;
    // Saving first: the save screen takes the leaving step on, once the game is saved or the player leaves.
    if (answer == 1 && !tutorial_runs())
        save_load_panel.open(SaveLoadPanel::save_mode, game.scenario_level > 6 ? 1 : 0, what);
    else leave(what);
}

// Reached from a question's answer or from the save screen's finish, so it works on the globals
// and not on a panel instance.
void OptionMenu::leave(Leave what) {
    switch (what) {
    case leave_restart: {
        option_menu.close();
        show_leaving(ProgressScreen::mode_start_scenario);
        // Has to run before start_game, while the counter still belongs to the game being left.
        keep_profile();
        GameRequest request;
        request.mode = 1;
        request.level = game.scenario_level;
        request.variant = game.scenario_variant;
        request.restart = 1;
        game.start_game(request);
        progress_screen.finish();
        break;
    }
    case leave_main_menu:
        option_menu.close();
        keep_profile();
        show_leaving(ProgressScreen::mode_leave_game);
        game.open_main_menu(true);
        progress_screen.finish();
        break;
    case leave_quit:
        keep_profile();
        show_leaving(ProgressScreen::mode_exit);
        // Only raises the flag; the menu stays open and no finish call follows, unlike after the
        // other progress pictures.
        app_quit_requested = 1;
        break;
    case leave_selection:
        option_menu.close();
        keep_profile();
        scenario_panel.open(ScenarioPanel::selection_step);
        break;
    }
}

// Does nothing before set-up, when the buttons have no ids or places yet.
void open_pause_menu() {
    if (option_menu.initialised) option_menu.open();
}

void close_pause_menu() {
    if (option_menu.is_open) option_menu.close();
}

// Answers from the enabled flag that open sets for a tutorial or the main menu; whether the button
// is visible is not asked.
bool pause_menu_allows(bool load) {
    const Button* b = option_menu.button(load ? OptionMenu::load_id : OptionMenu::save_id);
    return b && b->enabled;
}
