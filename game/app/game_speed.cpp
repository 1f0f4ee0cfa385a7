// The game speed, the pause, the fast mode (the highest speed, drawing the park once every 2 s) and the
// global keys that the main loop handles before the park view sees the input.
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/economy/group.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t fast_draw_interval_ms = 2000;
constexpr int fastest_speed = 4;

bool cursor_visible() { return input.cursor && !input.cursor->is_hidden(); }

// The event carries a typed character (not a function or navigation key).
bool event_character() { return input.key_value != 0 && input.key_value < 0x100; }

// The event's key is the letter under the flags (a key held with Alt carries no character of its own).
bool key_is(uint16_t letter, uint16_t flags) {
    return input.key_code != 0 && Input::match_key(uint32_t(input.key_code), input.event_modifiers, letter, flags);
}

bool speed_keys_blocked() {
    PanelSteps& panels = panel_steps();
    for (GamePanel p : {GamePanel::main_menu, GamePanel::demo_screen, GamePanel::input_box, GamePanel::scenario_panel})
        if (panels.is_open(p)) return true;
    return panels.text_entry_active() || panels.tutorial_number() != 0;
}

// A scenario that is running, outside a tutorial: the win and loss keys end it.
bool scenario_running() {
    GameShellSide& game = game_shell_side();
    return game.scenario_level() != 0 && game.scenario_result() == 0 && panel_steps().tutorial_number() == 0;
}

void end_scenario(uint8_t result, bool all_goals) {
    if (!scenario_running()) return;
    GameShellSide& game = game_shell_side();
    if (all_goals) game.set_all_goals_met();
    game.set_scenario_result(result);
    game.record_scenario(result == 1);
    panel_steps().open_scenario_panel(3);
}

void more_visitors() {
    if (Zoo* zoo = park_view_shell().current_zoo())
        zoo->extra_visitors = int8_t(Misc::clamp(zoo->extra_visitors + 10, 0, 100));
}

struct DebugKey {
    char letter;
    void (*effect)(); // null: its owner has not landed yet
};

// Shift+Alt and the letter, tested in this order.
const DebugKey debug_keys[] = {
    {'A',
     [] {
         panel_steps().unlock_all_scenarios();
         if (panel_steps().is_open(GamePanel::scenario_path_panel)) panel_steps().build_scenario_list();
     }},
    {'E',
     [] {
         unlock_every_exhibit();
         if (panel_steps().is_open(GamePanel::save_load_exhibit_panel)) panel_steps().refill_exhibit_list();
     }},
    {'T', [] { panel_steps().unlock_free_game_choices(); }},
    {'C', debug_add_cash},
    // Full skills for the staff wait for the staff classes.
    {'S', nullptr},
    {'V', more_visitors},
    // Finished research for every manager waits for the staff classes.
    {'R', nullptr},
    {'W', [] { end_scenario(1, false); }},
    {'L', [] { end_scenario(255, false); }},
    {'O', [] { end_scenario(1, true); }},
};

} // namespace

void GameApp::pause_game() {
    if (running != 1) return;
    kept_speed = speed;
    running = 0;
    speed = 0;
    sound_man.stop_all(3);
    kept_fast_since = fast_since;
    set_fast_since(0);
}

void GameApp::resume_game() {
    if (running != 0) return;
    running = 1;
    speed = kept_speed;
    set_fast_since(kept_fast_since);
}

void GameApp::set_speed(int16_t new_speed, uint8_t fast) {
    if (new_speed == 0) {
        pause_game();
        return;
    }
    if (fast) {
        if (fast_since == 0) {
            speed_before_fast = speed;
            set_fast_since(real_time);
        }
    } else {
        set_fast_since(0);
    }
    running = 1;
    speed = float(new_speed);
}

void GameApp::set_fast_since(uint32_t t) {
    if (fast_since == 0 && t != 0) {
        cursor_was_visible = cursor_visible() ? 1 : 0;
        input.hide_cursor();
    } else if (fast_since != 0 && t == 0 && cursor_was_visible == 1) {
        input.set_mouse_position(current_display.width / 2, current_display.height / 2, input.wheel);
        input.show_cursor();
    }
    fast_since = t;
}

bool GameApp::fast_mode_active() const { return speed > 0 && fast_since != 0; }

bool GameApp::fast_mode_may_draw() const {
    return speed == 0 || fast_since == 0 || real_time - fast_since > fast_draw_interval_ms;
}

void GameApp::change_speed(int new_speed, bool keep_paused) {
    panel_steps().show_speed(new_speed);
    if (new_speed == 0) {
        if (running) pause_game();
        else if (!keep_paused) resume_game();
    } else if (new_speed < fastest_speed) {
        set_speed(int16_t(new_speed), 0);
    } else {
        set_speed(fastest_speed, 1);
    }
    if (!running) sound_man.stop_all(3);
}

void GameApp::process_keys() {
    input.next_event();
    if (fast_mode_active() && (input.mouse_down(BUTTON_LEFT) || event_character())) {
        set_speed(int16_t(speed_before_fast), 0);
        return;
    }
    if (key_is('C', MATCH_ALT | MATCH_LOWERED)) {
        capture_screen();
        return;
    }
    if (event_character() && !speed_keys_blocked()) {
        uint16_t c = input.key_value;
        if (c == '+') change_speed(std::min(int(speed) + 1, fastest_speed), false);
        else if (c == '-') change_speed(std::max(int(speed) - 1, 0), true);
        else if (c >= '0' && c <= '4') change_speed(c - '0', false);
    }
    for (const DebugKey& key : debug_keys)
        if (key.effect && key_is(uint16_t(key.letter), MATCH_SHIFT | MATCH_ALT | MATCH_LOWERED)) key.effect();
    if (mode == 1) park_view_shell().process();
}
