#pragma once
// The application without a window: game_app's main loop driven pass by pass on a clock the test moves,
// with the park view, the interface and the game shell replaced by recorders that log every call in
// order, a music deck that logs what it picks, and input events pushed as the devices would queue them.
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/music_selection.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace test {

using CallLog = std::vector<std::string>;

class RecordingParkView : public ParkViewShell {
public:
    explicit RecordingParkView(CallLog& log) : log(log) {}
    void enter_game_mode() override { log.push_back("view enter"); }
    void leave_game_mode() override { log.push_back("view leave"); }
    void tick() override { log.push_back("view tick"); }
    void render() override { log.push_back("view render"); }
    void pre_render_step() override { log.push_back("view pre-render"); }
    void process() override { log.push_back("view process"); }
    Zoo* current_zoo() override { return zoo; }

    Zoo* zoo = nullptr;

private:
    CallLog& log;
};

class RecordingPanels : public PanelSteps {
public:
    explicit RecordingPanels(CallLog& log) : log(log) {}
    void run_process(GamePanel panel) override { log.push_back("panel " + std::to_string(int(panel))); }
    bool is_open(GamePanel panel) override { return open.count(panel) != 0; }
    bool text_entry_active() override { return typing; }
    int tutorial_number() override { return tutorial; }
    void show_speed(int speed) override { shown_speeds.push_back(speed); }
    void finish_progress() override { log.push_back("progress finish"); }
    void build_scenario_list() override { log.push_back("scenario list"); }
    void unlock_all_scenarios() override { log.push_back("unlock scenarios"); }
    void refill_exhibit_list() override { log.push_back("exhibit list refill"); }
    void unlock_free_game_choices() override { log.push_back("free game unlock"); }
    void open_scenario_panel(int step) override { log.push_back("scenario panel " + std::to_string(step)); }

    std::set<GamePanel> open;
    bool typing = false;
    int tutorial = 0;
    std::vector<int> shown_speeds;

private:
    CallLog& log;
};

class RecordingGame : public GameShellSide {
public:
    explicit RecordingGame(CallLog& log) : log(log) {}
    void clear_world() override { log.push_back("game clear world"); }
    void deinit() override { log.push_back("game deinit"); }
    void end() override { log.push_back("game end"); }
    void process_clock() override { log.push_back("game clock"); }
    bool autosave_requested() override { return autosave_asked; }
    void clear_autosave_request() override { autosave_asked = false; }
    void autosave() override { log.push_back("game autosave"); }
    uint16_t scenario_level() override { return level; }
    uint16_t scenario_variant() override { return 1; }
    uint8_t scenario_result() override { return result; }
    void set_scenario_result(uint8_t r) override { result = r; }
    void set_all_goals_met() override { log.push_back("all goals met"); }
    void record_scenario(bool won) override { log.push_back(won ? "profile won" : "profile lost"); }

    bool autosave_asked = false;
    uint16_t level = 0;
    uint8_t result = 0;

private:
    CallLog& log;
};

// A music catalogue of `tracks` tracks whose picks are logged as "music <kind>/<level>/<previous>".
class RecordingMusic : public MusicDeck {
public:
    explicit RecordingMusic(CallLog& log) : log(log) {}
    int track_count() override { return tracks; }
    bool playing() override { return still_playing; }
    int pick(uint32_t kind, int level, int previous) override {
        log.push_back("music " + std::to_string(kind) + "/" + std::to_string(level) + "/" + std::to_string(previous));
        return next_pick;
    }
    void play(int track) override { played.push_back(track); }

    int tracks = 3;
    bool still_playing = false;
    int next_pick = 2;
    std::vector<int> played;

private:
    CallLog& log;
};

// The mouse cursor as the input drives it.
class FakeCursor : public InputCursor {
public:
    bool is_hidden() const override { return hidden; }
    void set_hidden(bool h) override { hidden = h; }
    void move(int32_t nx, int32_t ny) override {
        x = nx;
        y = ny;
    }
    bool hidden = false;
    int32_t x = -1, y = -1;
};

// DirectInput key codes the tests type.
constexpr int32_t key_1 = 2, key_0 = 11, key_minus = 12, key_equals = 13, key_c = 46, key_v = 47, key_w = 17,
                  key_e = 18, key_a = 30, key_keypad_plus = 78;
// The left Shift and left Alt bits of the modifier word.
constexpr uint16_t shift = 0x0001, alt = 0x0010;

// Queues one event as the devices would.
inline void push_event(int32_t kind, int32_t key_code = 0, uint16_t modifiers = 0) {
    InputEvent& e = input.queue[input.write_index];
    e = InputEvent();
    e.kind = kind;
    e.key_code = key_code;
    e.modifiers = modifiers;
    e.time = 1;
    input.write_index = (input.write_index + 1) % Input::queue_size;
}
inline void press_key(int32_t key_code, uint16_t modifiers = 0) { push_event(INPUT_KEY_PRESSED, key_code, modifiers); }

// game_app with the recorders installed, active, running at speed 1, its loop started at `start`.
class AppLoop : public ::testing::Test {
protected:
    static constexpr uint32_t start = 100000;

    void SetUp() override {
        game_app.active = 1;
        game_app.speed = game_app.kept_speed = 1.0f;
        game_app.running = 1;
        game_app.music = &music;
        input.cursor = &cursor;
        game_app.loop_start(1, start);
    }
    void TearDown() override { game_app.music = nullptr; }

    // One pass `gap` ms after the last one.
    void pass_after(uint32_t gap) { game_app.pass(game_app.last_pass + gap); }
    // The calls logged from `from` on.
    CallLog calls_since(size_t from) const { return CallLog(log.begin() + long(from), log.end()); }

    CallLog log;
    RecordingParkView view{log};
    RecordingPanels panels{log};
    RecordingGame game{log};
    RecordingMusic music{log};
    FakeCursor cursor;
    Installed<ParkViewShell> view_scope{view};
    Installed<PanelSteps> panels_scope{panels};
    Installed<GameShellSide> game_scope{game};
};

} // namespace test
