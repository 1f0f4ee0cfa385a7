#pragma once
// The application: the one main window with the 3D side behind it, the resources that live for the whole
// run (players, text encoding, text tables, fonts, help areas, resource sets), the main loop with its real
// and game clocks, the game speed with pause and the fast mode, the global keys and the current mode.
// Its one instance is game_app.
//
/// game_app holds the run's resources from init_resources until release_resources; whichever way the
/// window closes, its destroy message releases them once, before the 3D side goes.
#include "render3d/window3d.h"

#include <cstdint>

class File;
class MusicDeck;
class Surface;

class GameApp : public Window3D {
public:
    GameApp() = default;
    ~GameApp() override;

    // The window, the 3D side and the resources, then the speed and the media flag; 0 when the window or
    // the device cannot be set up (the display-mode box's cancel included).
    int init(void* instance);
    // Outside the window's destroy message: closes the window, whose destroy message comes back here.
    // Inside it, once: the quit flag, the game's shut-down, mode 0, the resources and the 3D side.
    void deinit() override;
    int create_window() override;
    // Always 1 (a missing file the resources need ends the program through the engine).
    int init_resources();
    void release_resources();

    // The main loop (from_start 0: the game's first run, which enters the park view's game mode), then
    // the music and every sound channel stop.
    void run(int from_start);
    // Message pump and timed wait until the quit flag is set or the quit message arrives.
    void main_loop(int from_start);
    // The loop's entry and one pass at the clock's time `now`; main_loop calls them, tests drive them.
    void loop_start(int from_start, uint32_t now);
    void pass(uint32_t now);
    void poll_input();
    void set_mode(int8_t new_mode);
    // The main loop applies it at the start of its next pass.
    void request_mode(int8_t new_mode) { requested_mode = new_mode; }
    void tick();
    void draw_frame();
    void prepare_frame();
    // One frame of the video being recorded, at video_frame_number × 100 / 3 ms.
    void grab_video_frame();

    // Speed, pause and the fast mode.
    void pause_game();
    void resume_game();
    void set_speed(int16_t new_speed, uint8_t fast);
    void set_fast_since(uint32_t t);
    bool fast_mode_active() const;
    bool fast_mode_may_draw() const;
    // What the bottom bar's speed buttons do to the game: 0 toggles the pause (a paused game stays paused
    // with keep_paused), 1 to 3 run at that speed, 4 enters the fast mode; a paused game's units fall
    // silent. The bar shows the speed.
    void change_speed(int new_speed, bool keep_paused);
    // The global keys of this pass's input event, then the park view's input step in mode 1.
    void process_keys();

    // The save record: speed, kept speed, running flag, game time (with the main loop's pass counter in its
    // piece), the kept fast-mode start and both random seeds, one piece each. A kept fast-mode start read back moves to
    // the current real time; a speed outside 0..4 is refused.
    int write_record(File& file) const;
    int read_record(File& file);

    uint32_t tick_count = 0;
    uint32_t frame_count = 0;
    uint32_t real_time = 0;
    uint32_t elapsed = 0;
    uint32_t game_time = 0;
    uint32_t game_elapsed = 0;
    uint8_t video_capture_available = 0;
    int8_t mode = 0;
    int8_t previous_mode = 0;
    int8_t requested_mode = 0;
    float speed = 0;
    float kept_speed = 0;
    uint8_t running = 0;
    uint8_t cursor_was_visible = 0;
    float speed_before_fast = 0;
    uint32_t fast_since = 0;
    uint32_t kept_fast_since = 0;
    char music_folder[261] = {};

    uint32_t last_pass = 0; // the clock's time at the end of the last pass
    uint64_t last_pass_counter = 0;
    // The settings are written back when the resources go (a run without a window keeps the folder's as
    // they are).
    bool save_settings = true;
    // Drawn frames after which the run closes its window as a player would (0: never).
    uint32_t frame_limit = 0;
    // The clock the main loop reads (the system's milliseconds).
    uint32_t (*clock)() = nullptr;
    // Where the music selection plays (null: the music catalogue and the music player).
    MusicDeck* music = nullptr;

    // Finishes the video being recorded: the writer closed, the capture surface let go, the flag cleared.
    void stop_video_capture();

private:
    void shift_mouse_deltas();
    void publish_clocks();

    bool resources = false;
};

extern GameApp game_app;

// The main loop's module state: the next pass draws even in the fast mode (set when a drawn pass turned
// the fast mode on).
extern uint8_t draw_next_pass;

// The video capture, started by the video panel: non-zero while a video is recorded, the frames written so
// far, the time at which the last one was written, and the system-memory copy of each frame.
extern uint32_t video_recording;
extern uint32_t video_frame_number;
extern uint32_t video_last_frame_ms;
extern Surface capture_surface;
