// The main loop: window messages between passes, one pass per tick of the 30-a-second frame timer.
#include "engine/app_globals.h"
#include "engine/frame_profiler.h"
#include "engine/frame_timer.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "engine/video_writer.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/music_selection.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/shell/game.h"
#include "platform/clock.h"
#include "platform/d3d/d3d9.h"
#include "platform/native_window.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "world/park/lists/fade_out_list.h"
#include "world/thought_bubble.h"
#include "world/world_object.h"

#include <algorithm>
#include <cstring>

uint8_t draw_next_pass = 0;
uint32_t video_recording = 0;
uint32_t video_frame_number = 0;
uint32_t video_last_frame_ms = 0;
Surface capture_surface;

namespace {

// The most one pass adds to the clocks: after a stall of 5000 ms, real time moves on by 1000 ms
// only.
constexpr uint32_t elapsed_cap_ms = 1000;
constexpr uint32_t video_frame_ms = 33;
constexpr int profiler_entries = 125;

} // namespace

void GameApp::run(int from_start) {
    // Only a request: the first pass finds it different from the current mode and calls set_mode.
    if (!from_start) requested_mode = 1;
    progress_screen.finish();
    input.flush();
    redraw = 1;
    main_loop(from_start);
    music_player.stop();
    sound_man.stop_all(0);
}

void GameApp::main_loop(int from_start) {
    uint32_t (*now)() = clock ? clock : Misc::time_ms;
    loop_start(from_start, now());
    while (!closing && !app_quit_requested) {
        // Messages go to the window between passes, never inside one.
        if (!platform::pump_messages()) {
            closing = 1;
            break;
        }
        // The messages just pumped can run deinit, which sets closing and releases the resources,
        // so no pass may follow.
        if (closing || app_quit_requested) break;
        uint32_t t = now();
        // A pending redraw skips the wait. After a wait the loop starts over, so that a message
        // that ended it is pumped and the time is read afresh.
        uint32_t wait = redraw ? 0 : frame_timer.time_to_next(t);
        if (wait) {
            platform::wait_for_message(wait);
            continue;
        }
        pass(t);
    }
    frame_profiler.stop();
}

void GameApp::loop_start(int from_start, uint32_t now) {
    frame_profiler.start(profiler_entries);
    if (!from_start) tick_count = 1;
    uint32_t rate = tick_rate_flag ? 500 : 30;
    frame_timer.init(rate, rate, 1, now);
    frame_count = 0;
    // Both clocks start at the clock's reading, not at zero; read_record later replaces game_time
    // with the saved value.
    real_time = game_time = now;
    elapsed = game_elapsed = 0;
    last_pass = now;
    last_pass_counter = platform::perf_counter();
    publish_clocks();
}

void GameApp::pass(uint32_t now) {
    uint64_t counter = platform::perf_counter();
    frame_profiler.feed(counter - last_pass_counter);
    last_pass_counter = counter;
    frame_timer.frame_start(now);
    poll_input();
    if (requested_mode != mode) set_mode(requested_mode);

    // An inactive or minimised window only polls and notes the time: no clock moves while it waits.
    if (active && !paused) {
        // A redraw request stands in for the frame timer but does not override the fast mode. With
        // fast_since at 10000, a real time of 12000 still skips drawing and 12001 draws, unless
        // draw_next_pass is set.
        bool drew = (frame_timer.draw_due() || redraw) && (draw_next_pass || fast_mode_may_draw());
        if (!drew) {
            process_keys();
            poll_input();
            shift_mouse_deltas();
        } else {
            // Noted before process_keys, which can switch the fast mode on; the comparison below
            // then lets the next pass draw without the 2000 ms wait.
            bool fast_before = fast_mode_active();
            draw_frame();
            GameShellSide& game = game_shell_side();
            if (game.autosave_requested()) {
                game.autosave();
                game.clear_autosave_request();
            }
            ++frame_count;
            redraw = 0;
            poll_input();
            process_keys();
            poll_input();
            draw_next_pass = !fast_before && fast_mode_active() ? 1 : 0;
            shift_mouse_deltas();
        }

        // Unsigned subtraction survives the clock's wrap: from 4294967290 to 5 gives 11 ms.
        elapsed = std::min(now - last_pass, elapsed_cap_ms);
        if (video_recording) elapsed = video_frame_ms;
        // Uses the speed as the keys above left it: 33 ms at speed 3 adds 99 ms of game time, and
        // a paused game adds 0.
        game_elapsed = uint32_t(float(elapsed) * speed);
        real_time += elapsed;
        game_time += game_elapsed;
        // Restarts the 2 s wait from this drawn pass. The mode is tested again because the keys
        // may have ended it, and a non-zero fast_since would turn it back on.
        if (drew && fast_mode_active()) fast_since = real_time;
        // Must come before tick and prepare_frame, so that code reading the globals there gets
        // this pass's times.
        publish_clocks();

        if (frame_timer.tick_due()) {
            tick();
            ++tick_count;
            poll_input();
        }
        if (drew) {
            prepare_frame();
            poll_input();
            end_frame();
            if (video_recording) grab_video_frame();
            // A run with a frame limit ends as the player ends it: the window is asked to close.
            if (frame_limit && frame_count == frame_limit && window_handle)
                platform::window_post_message(window_handle, platform::WM_CLOSE, 0, 0);
        }
    }
    ++app_frame_counter;
    frame_timer.frame_end();
    // Updated in inactive passes too, so the time spent minimised is not added when the window
    // comes back.
    last_pass = now;
}

// The globals are copies: a change to game_time, such as read_record makes, reaches them only at
// the next call.
void GameApp::publish_clocks() {
    app_real_time_ms = real_time;
    app_game_time_ms = game_time;
    app_last_frame_ms = elapsed;
    world_frame_game_ms = game_elapsed;
}

void GameApp::poll_input() { input.update(); }

// Called after process_keys in both branches, so the keys are handled before the latest movement
// becomes the previous one and is zeroed.
void GameApp::shift_mouse_deltas() {
    input.prev_dx = input.last_dx;
    input.prev_dy = input.last_dy;
    input.prev_dwheel = input.last_dwheel;
    input.last_dx = input.last_dy = input.last_dwheel = 0;
}

void GameApp::set_mode(int8_t new_mode) {
    // Mode 1 again still leaves the park view's game mode and enters it anew.
    if (mode == 1) park_view_shell().leave_game_mode();
    if (new_mode != mode) {
        previous_mode = mode;
        // Setting the request as well keeps the next pass from switching back to an older
        // requested mode.
        mode = requested_mode = new_mode;
    }
    if (mode == 1) park_view_shell().enter_game_mode();
}

void GameApp::tick() {
    game_shell_side().process_clock();
    // Takes real time, which goes on advancing while the game is paused.
    fade_out_list.process(real_time);
    sound_res.release_idle_samples();
    if (mode == 1) park_view_shell().tick();
    thought_bubble_list.process();
    select_music();
    PanelSteps& panels = panel_steps();
    for (int p = 0; p < ticking_panel_count; ++p) panels.run_process(GamePanel(p));
}

void GameApp::draw_frame() {
    if (mode == 1) park_view_shell().render();
    texture_manager.purge(2);
    texture_manager.complete_loads();
}

void GameApp::prepare_frame() {
    if (mode == 1) park_view_shell().pre_render_step();
}

void GameApp::grab_video_frame() {
    // Direct3D cannot copy into a locked surface, so the lock is suspended around
    // GetRenderTargetData and resumed on the failure path too.
    capture_surface.suspend_lock();
    d3d::IDirect3DDevice9* device = device_object.device;
    d3d::IDirect3DSurface9* target = nullptr;
    // A frame whose copy fails is skipped; its number stays.
    if (device && capture_surface.surface && d3d::SUCCEEDED(device->GetRenderTarget(0, &target)) &&
        d3d::SUCCEEDED(device->GetRenderTargetData(target, capture_surface.surface))) {
        capture_surface.lock();
        int32_t rows = capture_surface.height;
        uint8_t* buffer = video_writer.sample_buffer;
        uint32_t row_bytes = video_writer.width * video_writer.bytes_per_pixel;
        if (buffer && capture_surface.bits) {
            // The writer takes its rows bottom-up.
            int32_t copy_rows = std::min(rows, int32_t(video_writer.height));
            // The pitch may exceed the row's bytes through padding, so the smaller of the two is
            // copied; a negative pitch copies nothing.
            uint32_t copy_bytes = std::min(row_bytes, uint32_t(std::max(capture_surface.pitch, 0)));
            // With a writer height of 480, source row 0 lands in row 479 of the buffer.
            for (int32_t r = 0; r < copy_rows; ++r)
                std::memcpy(buffer + size_t(video_writer.height - 1 - uint32_t(r)) * row_bytes,
                            capture_surface.bits + size_t(r) * size_t(capture_surface.pitch), copy_bytes);
        }
        // Worked out from the frame number, so rounding does not add up: frames 0 to 3 fall at 0,
        // 33, 66 and 100 ms.
        video_last_frame_ms = video_frame_number * 100 / 3;
        video_writer.write_frame(nullptr, video_last_frame_ms);
        ++video_frame_number;
        capture_surface.unlock();
    }
    capture_surface.resume_lock();
    // GetRenderTarget added a reference, which has to be given back even when the copy failed.
    if (target) target->Release();
}
