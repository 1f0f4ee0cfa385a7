/*
 * Drives the full-screen flow around a scenario as one step number: character creation, player
 * choice and selection before it, then the result title, result pages, questions, notices, final
 * grade and ending after it. open() sets the step and opens the page or popup that belongs to it,
 * while detect(), process() and draw() branch on the same step. next_step() decides where the
 * results go from the current step, the game's outcome and the player's group. Fades are timed
 * from fade_start and advanced by process(). Faces, buttons and the fade are drawn by separate
 * calls outside draw().
 */
#include "ui/front/scenario_panel.h"

#include "data/career/scenario_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/game_app.h"
#include "game/career/player_profile.h"
#include "game/economy/group.h"
#include "game/media/photo_collection.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"
#include "platform/clock.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/character_select_panel.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

ScenarioPanel scenario_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int tutorial_levels = PlayerProfile::tutorial_levels;
// Selection 17 is level (17 + 2) / 3 = 6, variant 16 % 3 + 1 = 2.
constexpr int tutorial_six_selection = 17;

const char* const background_names[3] = {"SCENFLW1", "SCENFLW2", "SCENARIO"};

// Resolution index 0 gets the 800 by 600 layout, every higher one the 1024 by 768 layout.
bool large_layout() { return current_display.resolution_index > 0; }

// Asked before tutorial 6 starts while an earlier tutorial was never played; OK starts it.
int32_t tutorial_six_answer(uint8_t answer) {
    // start_selection() closes the panel itself, so nothing is closed here.
    if (answer == PopupBox::answer_ok) scenario_panel.start_selection(tutorial_six_selection);
    return 1;
}

// Back on the selection while a scenario is loaded: OK leaves for the main menu.
int32_t leave_scenario_answer(uint8_t answer) {
    // Any other answer leaves the selection open and the scenario loaded.
    if (answer != PopupBox::answer_ok) return 1;
    scenario_panel.close();
    progress_screen.set_mode(ProgressScreen::mode_leave_game);
    progress_screen.step("");
    progress_screen.step("");
    game.open_main_menu(true);
    progress_screen.finish();
    return 1;
}

// Enter (13) or Escape (27) as this frame's typed key.
bool typed(uint16_t key) { return input.key_value == key; }

} // namespace

ScenarioPanel::~ScenarioPanel() {
    if (initialised) deinit();
}

// Sets the panel to one of two fixed sizes and puts the buttons at matching positions. Result
// pages and popups are centred on the real display size instead, so they stay in the middle when
// the display is larger than the layout.
int32_t ScenarioPanel::on_init() {
    const bool large = large_layout();
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(large ? 1024 : 800);
    height = int16_t(large ? 768 : 600);
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    sprite_set = &scenario_sprites;
    back_button.init(large ? 835 : 611, large ? 728 : 564, &scenario_sprites, "can_ou", "can_do", "can_ov", "can_di", 1,
                     0, 0, 1, 1, 0, -1, -1);
    back_button.set_help("ScenBack");
    back_button.set_disabled_help("ScenBacD");
    go_button.init(large ? 873 : 649, large ? 728 : 564, &scenario_sprites, "con_ou", "con_do", "con_ov", "con_di", 1,
                   0, 0, 1, 1, 0, -1, -1);
    go_button.set_help("ScenGo");
    go_button.set_disabled_help("ScenGoD1");
    fade_state = no_fade;
    failed = 0;
    step = 0;
    closed_at_ms = 0;
    const int32_t w = current_display.width, h = current_display.height;
    for (ScenarioResultPage* page : result_pages())
        page->init((w - ScenarioResultPage::page_width) / 2, (h - ScenarioResultPage::page_height) / 2,
                   ScenarioResultPage::page_width, ScenarioResultPage::page_height, 0, 1, 0, 0, 1, 0);
    for (ScenarioQuestionPopup* popup : question_popups())
        popup->init((w - ScenarioQuestionPopup::popup_width) / 2, (h - ScenarioQuestionPopup::popup_height) / 2,
                    ScenarioQuestionPopup::popup_width, ScenarioQuestionPopup::popup_height, 0, 1, 0, 0, 1, 0);
    return 1;
}

int32_t ScenarioPanel::on_deinit() {
    release_textures();
    go_button.reset();
    back_button.reset();
    // Each child is tested on its own, so a page that failed to initialise is not taken down.
    for (ScenarioResultPage* page : result_pages())
        if (page->initialised) page->deinit();
    for (ScenarioQuestionPopup* popup : question_popups())
        if (popup->initialised) popup->deinit();
    return 1;
}

std::array<ScenarioResultPage*, 4> ScenarioPanel::result_pages() {
    return {&goals_page, &awards_page, &reputation_page, &grade_page};
}

std::array<ScenarioQuestionPopup*, 6> ScenarioPanel::question_popups() {
    return {&go_on_popup, &transfer_popup, &photo_popup, &exhibit_popup, &map_popup, &species_popup};
}

// Null for a step without a result page. Callers try this and question_popup() in turn, and since
// no step is in both switches at most one of them answers.
ScenarioResultPage* ScenarioPanel::result_page(int16_t of_step) {
    switch (of_step) {
    case goals_page_step: return &goals_page;
    case awards_page_step: return &awards_page;
    case reputation_page_step: return &reputation_page;
    case final_grade_step: return &grade_page;
    default: return nullptr;
    }
}

ScenarioQuestionPopup* ScenarioPanel::question_popup(int16_t of_step) {
    switch (of_step) {
    case go_on_question_step: return &go_on_popup;
    case transfer_question_step: return &transfer_popup;
    case photo_question_step: return &photo_popup;
    case exhibit_notice_step: return &exhibit_popup;
    case map_notice_step: return &map_popup;
    case species_notice_step: return &species_popup;
    default: return nullptr;
    }
}

// The pointers are cleared after the release, which makes the next draw() load the textures again.
void ScenarioPanel::release_textures() {
    if (foreground_texture) texture_manager.release(foreground_texture);
    foreground_texture = nullptr;
    for (Texture*& t : background_textures) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
}

void ScenarioPanel::open(int16_t new_step) {
    close_view_panels(0, 1);
    step = new_step;
    // Opening a step cancels a running fade. A caller that wants the new step to fade in has to
    // set the fade after this call, as process() does for the goals page.
    fade_state = no_fade;
    // A lost career scenario returns to the selection once its results are seen.
    if (new_step == result_title_step && game.scenario_result == 255 && game.scenario_level > tutorial_levels)
        failed = 1;
    Panel::open();
    // Cancels the texture release that an earlier close() had scheduled.
    closed_at_ms = 0;
    switch (new_step) {
    case creation_step: character_creation_panel.open(); break;
    case player_step: character_select_panel.open(); break;
    case selection_step:
        if (scenario_path_panel.initialised) scenario_path_panel.open();
        break;
    // The ending has no page of its own here: it starts fading out at once, and process() opens
    // the ending screen when the fade is over.
    case ending_step:
        fade_state = fading_out;
        fade_start = platform::clock_ms();
        break;
    default:
        if (ScenarioResultPage* page = result_page(new_step); page && page->initialised) page->open(uint8_t(new_step));
        if (ScenarioQuestionPopup* popup = question_popup(new_step); popup && popup->initialised)
            popup->open(uint8_t(new_step));
        break;
    }
    open_time = uint32_t(platform::clock_unix_seconds());
}

void ScenarioPanel::close() {
    if (character_creation_panel.is_open) character_creation_panel.close();
    if (scenario_path_panel.is_open) scenario_path_panel.close();
    for (ScenarioResultPage* page : result_pages())
        if (page->is_open) page->close();
    for (ScenarioQuestionPopup* popup : {&go_on_popup, &transfer_popup, &photo_popup})
        if (popup->is_open) popup->close();
    // Zero means that no release is pending, so a clock reading of 0 is stored as 1. is_open is
    // tested before Panel::close(), so closing a closed panel does not restart the timer.
    if (is_open) closed_at_ms = app_real_time_ms ? app_real_time_ms : 1;
    Panel::close();
}

// Splits a 1-based selection into level and variant: 7 gives 3 and 1, 9 gives 3 and 3. The outputs
// stay untouched for a selection out of range, but are already written when the scenario itself is
// not found, so use them only after true.
bool ScenarioPanel::selection_level(int selection, uint16_t& level, uint16_t& variant) {
    if (selection < 1 || selection > scenario_res.count()) return false;
    level = uint16_t((selection + 2) / 3);
    variant = uint16_t((selection - 1) % 3 + 1);
    return variant >= 1 && variant <= 3 && scenario_res.get_scenario(level, variant) != nullptr;
}

// Describes a fresh start: no restart, no load and no file name.
GameRequest ScenarioPanel::selection_request(uint16_t level, uint16_t variant) {
    GameRequest request;
    request.mode = 1;
    request.level = level;
    request.variant = variant;
    request.restart = 0;
    request.load = 0;
    request.file = nullptr;
    return request;
}

bool ScenarioPanel::start_selection(int selection) {
    uint16_t level = 0, variant = 0;
    // Checked before close(), so an invalid selection returns false with the panel still open.
    if (!selection_level(selection, level, variant)) return false;
    close();
    run_request(selection_request(level, variant));
    return true;
}

void ScenarioPanel::run_request(const GameRequest& request) {
    progress_screen.set_mode(ProgressScreen::mode_start_scenario);
    progress_screen.step("");
    progress_screen.step("");
    // A start_game callback, when set, takes the place of the game's own start. The progress
    // screen is run around either one.
    if (start_game) start_game(request);
    else game.start_game(request);
    progress_screen.finish();
}

// Closes the panel, then takes one of three ways out. A loaded scenario goes to the menu behind
// the progress screen. With none loaded, a profile without progress opens the main menu panel
// directly, and one with progress goes through game.open_main_menu().
void ScenarioPanel::leave_to_menu() {
    close();
    if (game.scenario_level != 0) {
        progress_screen.set_mode(ProgressScreen::mode_leave_game);
        progress_screen.step("");
        progress_screen.step("");
        game.open_main_menu(true);
        progress_screen.finish();
        return;
    }
    if (player_profile.progress.empty()) main_menu.open();
    else game.open_main_menu(true);
}

// Turns the working profile filled in by the creation screen into a stored one. The stored profile
// is made by name, given the chosen values and written, then selected and copied back into the
// working profile. If none was made, that part is skipped and the selection still opens.
void ScenarioPanel::finish_creation() {
    step = selection_step;
    character_creation_panel.close();
    // The profile in use until now is written first, while current() still returns it; the next
    // line resets the index.
    if (PlayerProfile* current = player_profile_array.current()) current->write();
    player_profile_array.current_index = 0;
    const int number = player_profile_array.create(player_profile.name());
    if (PlayerProfile* made = player_profile_array.get(number)) {
        made->gender = player_profile.gender;
        made->character = player_profile.character;
        made->creation_value = player_profile.creation_value;
        for (int k = 0; k < 4; ++k) made->skills[k] = player_profile.skills[k];
        // Written before it is selected and read back, so the file already holds the chosen
        // values.
        made->write();
        player_profile_array.select(number);
        player_profile.copy_from(*made);
        player_profile.read();
    }
    if (scenario_path_panel.initialised) scenario_path_panel.open();
}

void ScenarioPanel::detect_creation() {
    // The 13 makes Enter act as this button's key, so unlike detect_selection() there is no
    // separate test for Enter.
    if (go_button.detect(13, 0, -1, 0, 0, 0) > 0 && go_button.enabled) {
        finish_creation();
        return;
    }
    const int32_t back = back_button.detect(0, 0, -1, 0, 0, 0);
    if (back == Button::left_click || typed(TextField::key_escape)) leave_to_menu();
}

void ScenarioPanel::detect_selection() {
    // While the save screen is open it takes the frame: Escape closes that screen only, and
    // neither the selection nor the two buttons below see the input.
    if (save_load_panel.is_open) {
        if (typed(TextField::key_escape)) save_load_panel.close();
        return;
    }
    // Run before the buttons, so a level picked this frame is already in selection when go is
    // handled.
    if (scenario_path_panel.initialised) scenario_path_panel.run_detect(0);
    const int32_t go = go_button.detect(0, 0, -1, 0, 0, 0);
    if ((go == Button::left_click && go_button.enabled) || typed(TextField::key_enter)) {
        const int selection = scenario_path_panel.selection;
        // Enter gets here without the button's enabled test, so an empty selection has to be
        // stopped here.
        if (selection <= 0) return;
        if (selection == tutorial_six_selection) {
            bool all_played = true;
            // Looks for each level below the last tutorial among the shared scenarios; a single
            // one not found is enough to ask.
            for (int level = 1; level < tutorial_levels; ++level)
                if (!player_profile_array.shared.find_scenario(level)) all_played = false;
            if (!all_played) {
                popup_box.show(&font_verdana_10, t_scenar.get(121), tutorial_six_answer, 2, white, "i_que");
                // Leaves with the selection still open; tutorial_six_answer() starts the scenario
                // later if the player agrees.
                return;
            }
        }
        start_selection(selection);
        return;
    }
    const int32_t back = back_button.detect(0, 0, -1, 0, 0, 0);
    if (!((back == Button::left_click && back_button.enabled) || typed(TextField::key_escape))) return;
    // The order matters: a loaded scenario must be asked about before anything closes. Only
    // without one does the tutorial path go through leave_to_menu(), and otherwise the main menu
    // opens directly.
    if (game.scenario_level != 0) {
        popup_box.show(&font_verdana_10, t_scenar.get(59), leave_scenario_answer, 2, white, "i_que");
        return;
    }
    if (main_menu.tutorial_path) {
        leave_to_menu();
        return;
    }
    close();
    main_menu.open();
}

int32_t ScenarioPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    // A press or click inside the panel counts as used even if no child took it, so it does not
    // reach what lies behind. Creation and selection go further and claim every frame.
    int32_t consumed = (input.mouse_pressed_in(x1, y1, x2, y2, 1) || input.mouse_clicked_in(x1, y1, x2, y2, 1)) ? 1 : 0;
    switch (step) {
    case creation_step:
        if (character_creation_panel.run_detect(0)) return 1;
        detect_creation();
        return 1;
    case player_step: return character_select_panel.run_detect(0) ? 1 : consumed;
    case selection_step: detect_selection(); return 1;
    case result_title_step:
        // The fade test lets only the first press start the fade; holding the button or pressing
        // again would otherwise keep resetting its start.
        if (fade_state == no_fade && input.mouse_down(1)) {
            fade_state = fading_out;
            fade_start = platform::clock_ms();
            return 1;
        }
        return consumed;
    default:
        if (ScenarioResultPage* page = result_page(step); page && page->initialised)
            return page->run_detect(0) ? 1 : consumed;
        if (ScenarioQuestionPopup* popup = question_popup(step); popup && popup->initialised)
            return popup->run_detect(0) ? 1 : consumed;
        return consumed;
    }
}

void ScenarioPanel::process() {
    if (!is_open) {
        // The textures outlive the panel by texture_keep_ms, so reopening it soon needs no new
        // load.
        if (closed_at_ms && app_real_time_ms - closed_at_ms > texture_keep_ms) {
            release_textures();
            closed_at_ms = 0;
        }
        return;
    }
    const uint32_t now = platform::clock_ms();
    // False whenever no fade is running, so the steps below need not test fade_state again.
    const bool faded = fade_state != no_fade && now - fade_start > fade_ms;
    switch (step) {
    case selection_step:
        if (scenario_path_panel.initialised) scenario_path_panel.run_process();
        // While the goals page lies over the selection only go is offered. With it closed, go
        // depends on a selection and back is on in both cases.
        if (scenario_path_panel.goals_page.is_open) {
            back_button.enabled = 0;
            go_button.enabled = 1;
        } else if (scenario_path_panel.selection <= 0) {
            go_button.enabled = 0;
            go_button.set_disabled_help(go_unselected_help);
            back_button.enabled = 1;
        } else {
            go_button.enabled = back_button.enabled = 1;
        }
        break;
    case creation_step:
        // Sets the help again because the selection step may have left its own disabled text on
        // the shared button.
        go_button.set_help("ScenGo");
        go_button.set_disabled_help("ScenGoD1");
        back_button.enabled = 1;
        break;
    case result_title_step:
        if (faded) {
            // open() clears the fade, so the fade in is set after it. Swapped, the goals page
            // would appear at once.
            open(goals_page_step);
            fade_state = fading_in;
            fade_start = now;
        }
        break;
    case goals_page_step:
        if (faded) fade_state = no_fade;
        break;
    case pause_step:
        // Tested on time alone, not through faded, so the pause ends even when no fade is running.
        // open() does not set fade_start for this step, so whoever enters it must.
        if (now - fade_start > fade_ms) {
            // next_step() reads the step being left, and as an argument it is worked out before
            // open() replaces that step.
            open(next_step());
            fade_state = no_fade;
        }
        break;
    case ending_step:
        if (faded) {
            close();
            // The best ending needs both grade S and five reputation stars.
            const bool best = player_profile.grade() == 'S' && player_profile.reputation_stars() == 5;
            if (ending_screen.initialised) ending_screen.open(best);
        }
        break;
    default: break;
    }
}

int32_t ScenarioPanel::draw() {
    if (!is_open) return 0;
    // Loaded on the first draw after opening and kept until release_textures(), so a panel that is
    // never shown costs no textures.
    if (!foreground_texture) foreground_texture = texture_manager.load("SCENFGIN", 1);
    for (int k = 0; k < 3; ++k)
        if (!background_textures[k]) background_textures[k] = texture_manager.load(background_names[k], 1);
    // Asked on each draw, so a game set running again while the panel is open is paused once more.
    if (game_app.speed != 0) game_app.pause_game();
    const int32_t w = width, h = height;
    // The result title draws no background, so what was drawn before it stays visible around the
    // title.
    if (step != result_title_step)
        draw_sprite(0, 0, "scenBg", large_layout() ? &scenbg2_sprites : &scenbg1_sprites, white);
    switch (step) {
    case creation_step: character_creation_panel.run_draw(); break;
    case player_step: character_select_panel.run_draw(); break;
    case selection_step:
        if (scenario_path_panel.initialised) scenario_path_panel.run_draw();
        break;
    case result_title_step:
        // Result 1 is a win and 255 a loss; any other value draws no title. At 1024 by 768 the won
        // title is at x (1024 - 700) / 2 = 162 and y (768 - 224) / 2 - 50 = 222.
        if (game.scenario_result == 1) {
            draw_sprite((w - 700) / 2, (h - 224) / 2 - 50, "sc", &scenfgin_sprites, white);
            draw_sprite((w - 208) / 2, h - 128, "scc", &scenfgin_sprites, white);
        } else if (game.scenario_result == 255) {
            // The lost title's top edge is taken from the width too.
            draw_sprite((w - 572) / 2, (w - 572) / 2, "sf", &scenfgin_sprites, white);
            draw_sprite((w - 208) / 2, h - 128, "sfc", &scenfgin_sprites, white);
        }
        break;
    default:
        // Relies on the step constants from goals page to final grade being one unbroken range; a
        // new result step has to be numbered inside it to be drawn.
        if (step >= goals_page_step && step <= final_grade_step) {
            for (ScenarioResultPage* page : result_pages())
                if (page->initialised) page->run_draw();
            for (ScenarioQuestionPopup* popup : question_popups())
                if (popup->initialised) popup->run_draw();
        }
        break;
    }
    return 1;
}

// Draws the face of the current step only. It returns at once for a closed panel or a step without
// a face.
void ScenarioPanel::render_face_views() {
    if (!is_open) return;
    if (step == creation_step) character_creation_panel.face.render_view();
    else if (step == player_step) character_select_panel.face.render_view();
    else if (step == selection_step) scenario_path_panel.face.render_view();
    else if (step == reputation_page_step) reputation_page.face.render_view();
    else if (step == final_grade_step) grade_page.face.render_view();
}

void ScenarioPanel::draw_buttons() {
    if (!is_open || (step != creation_step && step != selection_step)) return;
    // Drawn before the buttons, which therefore end up on top where they overlap.
    if (step == creation_step) character_creation_panel.draw_skill_popup();
    back_button.draw();
    go_button.draw();
    const bool large = large_layout();
    // The back label is placed left of its icon, at 833 against 835 in the large layout and 609
    // against 611 in the small one. Moving a button in on_init() means moving its label here.
    font_verdana_12_bold.draw_text_right(large ? 833 : 609, large ? 737 : 573, t_scenar.get(118), white);
    font_verdana_12_bold.draw_text(large ? 911 : 687, large ? 737 : 573,
                                   t_scenar.get(step == selection_step ? 119 : 16), white);
}

// Gives the blackness of the screen, 0 clear and 255 black. At 500 ms the share is 500 * 0.0005 *
// 255 = 63.75, so fading out gives 63 and fading in 191. From fade_ms on the share is held at 255.
// The factor reaches full at 2000 ms, so a longer fade_ms needs a smaller factor or the value
// overflows the byte.
uint8_t ScenarioPanel::fade_alpha(uint8_t state, uint32_t elapsed) {
    const float share = elapsed < fade_ms ? float(elapsed) * 0.0005f * 255.0f : 255.0f;
    if (state == fading_out) return uint8_t(share);
    if (state == fading_in) return uint8_t(255.0f - share);
    return 0;
}

void ScenarioPanel::draw_fade() {
    if (!is_open) return;
    // The sub panels are drawn even without a fade, and before the black quad so that a fade
    // covers them too.
    if (step == transfer_question_step && transfer_popup.initialised) transfer_popup.draw_sub_panel();
    if (step == photo_question_step && photo_popup.initialised) photo_popup.draw_sub_panel();
    if (fade_state == no_fade) return;
    const uint8_t alpha = fade_alpha(fade_state, platform::clock_ms() - fade_start);
    overlay_2d.draw_quad(x1, y1, x2, y2, Colour{0, 0, 0, alpha});
}

void ScenarioPanel::keep_all_photos() {
    // Photo numbers start at 1, so the loop ends at 1, and with no photos it does not run.
    for (int64_t i = current_photos.count(); i >= 1; --i) current_photos.copy_photo_to(i, photo_collection);
}

// Detaches every animal of the park in view from whatever it is attached to and takes it out of
// any item it uses. next_step() calls this just before the transfer question.
void ScenarioPanel::release_animals() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo) return;
    const float none[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t id = unit_array.count(); id >= 1; --id) {
        // Looked up by id each time: an animal gone meanwhile is skipped.
        Unit* unit = unit_array.get(id);
        if (!unit || !unit->is_animal() || unit->zoo_index != zoo->zoo_id) continue;
        unit->attach_to(nullptr, 0, none, none);
        unit->leave_item(-1, -1);
    }
}

int16_t ScenarioPanel::leave_step() const {
    const int careers = scenario_res.level_count_minus_6;
    // The test for a positive count matters: with no careers, a completed count of 0 would already
    // pass as everything done and lead to the final grade.
    const bool done = careers > 0 && player_profile.completed_count >= careers;
    return done ? final_grade_step : selection_step;
}

bool ScenarioPanel::scenario_has_awards() {
    // The list is rebuilt first because this is asked before the awards page opens, when it could
    // still hold an earlier scenario's awards.
    awards_page.rebuild_awards();
    return !awards_page.award_list.empty();
}

bool ScenarioPanel::stars_changed() const {
    // The stars at the scenario's start are the working profile's copy taken then; without the player's
    // own character in any park they count as unchanged.
    for (int32_t k = zoo_list.count(); k >= 1; --k) {
        const ZooGrid* zoo = zoo_list.grid(k);
        if (!zoo) continue;
        for (int32_t id = 1; id <= unit_array.count(); ++id) {
            const Unit* unit = unit_array.get(id);
            if (!unit || unit->zoo_index != zoo->zoo_id) continue;
            // The first own character found settles the answer for all parks, since the stars
            // belong to the profile and not to a unit.
            if (unit->is_player_zoo_keeper() || unit->is_player_marine_specialist())
                return player_profile_backup.reputation_stars() != player_profile.reputation_stars();
        }
    }
    return false;
}

bool ScenarioPanel::player_zoo_holds_animals() const {
    for (int32_t k = 1; k <= zoo_list.count(); ++k) {
        const ZooGrid* zoo = zoo_list.grid(k);
        // Only parks of group 1, the group whose counters common_tail() reads, are searched.
        if (!zoo || zoo->group_id != 1) continue;
        for (int32_t id = 1; id <= unit_array.count(); ++id) {
            const Unit* unit = unit_array.get(id);
            if (unit && unit->is_animal() && unit->zoo_index == zoo->zoo_id) return true;
        }
    }
    return false;
}

// Picks the next step after the questions: photos first, then for a win the exhibit, map and
// species notices, each only when it has something to show. The flags leave out what was already
// seen: the photo question passes (true, false), the exhibit notice (true, true). Without the
// flags the same step would come up again as long as its count stays above zero.
int16_t ScenarioPanel::common_tail(bool skip_photos, bool skip_exhibits) {
    const bool won = game.scenario_result == 1;
    if (!skip_photos && current_photos.count() > 0) return photo_question_step;
    // Photos are offered after a loss as well; the notices below are for a win only.
    if (!won) return leave_step();
    const Group* group = group_array.get(1);
    if (!skip_exhibits && group && group->happy_exhibit_count > 0) return first_notice(exhibit_notice_step);
    if (group && group->unlocked_name_count > 0) return first_notice(map_notice_step);
    if (group && group->bred_locked_count > 0) return first_notice(species_notice_step);
    return leave_step();
}

int16_t ScenarioPanel::first_notice(int16_t notice_step) {
    // Puts the popup before its first entry. This is done ahead of open(), so a notice does not
    // carry on from where an earlier scenario left it.
    if (ScenarioQuestionPopup* popup = question_popup(notice_step)) popup->entry_index = -1;
    return notice_step;
}

// Works out the step after the current one but does more than answer: it can clear failed, release
// the animals and reset a notice. Call it once for each change of step and open the result, never
// just to look ahead.
int16_t ScenarioPanel::next_step() {
    const bool won = game.scenario_result == 1;
    switch (step) {
    case goals_page_step:
        if (scenario_has_awards()) return awards_page_step;
        return stars_changed() ? reputation_page_step : go_on_question_step;
    case awards_page_step: return stars_changed() ? reputation_page_step : go_on_question_step;
    case reputation_page_step: return go_on_question_step;
    case go_on_question_step:
    case pause_step:
        // Set by open() for a lost career scenario. It is used up here, so the player returns to
        // the selection without the photo question and the next scenario starts with it cleared.
        if (failed) {
            failed = 0;
            return selection_step;
        }
        // The transfer question needs a win above level 5 on the first attempt, more careers still
        // to play and at least one animal in the player's parks.
        if (won && game.scenario_level > 5 && leave_step() != final_grade_step && player_zoo_holds_animals() &&
            game.first_attempt) {
            release_animals();
            return transfer_question_step;
        }
        return common_tail(false, false);
    case transfer_question_step: return common_tail(false, false);
    case photo_question_step: return common_tail(true, false);
    case exhibit_notice_step: return common_tail(true, true);
    case map_notice_step: {
        const Group* group = group_array.get(1);
        // Does not use common_tail(), which would give the map notice again while names are still
        // counted as unlocked.
        if (!won || !group || group->bred_locked_count == 0) return leave_step();
        return first_notice(species_notice_step);
    }
    case species_notice_step: return leave_step();
    case final_grade_step: return ending_step;
    default: return selection_step;
    }
}

void open_scenario_flow(int step) {
    // Does nothing until the panel is initialised.
    if (scenario_panel.initialised) scenario_panel.open(int16_t(step));
}

// These three return without drawing while the panel is closed, so they can be called on every
// frame.
void render_scenario_faces() { scenario_panel.render_face_views(); }
void draw_scenario_buttons() { scenario_panel.draw_buttons(); }
void draw_scenario_fade() { scenario_panel.draw_fade(); }
