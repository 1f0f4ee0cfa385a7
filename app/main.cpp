// Tidewild entry point. The game folder is TW_GAME_DIR, or else the working directory: RESOURCE\, MODEL\, ...
// are read from it and SAVE\, PROFILE\, CONFIG.DAT are written to it.
#include "data/particle_emitter_res.h"
#include "engine/app_globals.h"
#include "engine/audio_system.h"
#include "engine/error_reporter.h"
#include "engine/frame_timer.h"
#include "engine/game_app_side.h"
#include "engine/input.h"
#include "engine/message_box_scope.h"
#include "engine/misc.h"
#include "engine/music_player.h"
#include "engine/resource_set_list.h"
#include "engine/sound_man.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "platform/audio.h"
#include "platform/d3d/d3d9.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/media/video_writer_backend.h"
#include "platform/window.h"
#include "render3d/bone_name_res.h"
#include "render3d/device_object.h"
#include "render3d/display_mode.h"
#include "render3d/lens_flare.h"
#include "render3d/main_view.h"
#include "render3d/surface.h"
#include "render3d/texture_manager.h"
#include "render3d/window3d.h"
#include "units/units_install.h"
#include "world/park/fade_out_list.h"
#include "world/routes/path_finder.h"
#include "world/world_install.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

// The poll that long work below runs now and then: the input is brought up to date, nothing else runs.
class AppInputPoll : public GameAppSide {
public:
    void poll_input() override { input.update(); }
};

// The application: the 3D window and what the run holds above it. Whichever way the window closes (the
// player, or the end of the run), its destroy message releases the resources in the reverse order of
// start-up before the 3D side below them goes, so each is freed once and none outlives what it uses. The
// services installed for the folders below stay until the 3D side is down: its teardown asks them.
class AppWindow : public Window3D {
public:
    ~AppWindow() override { deinit(); }

    void init_resources(bool headless);
    void deinit() override;

private:
    void release_resources();

    bool resources = false;
    bool installed = false;
    AppInputPoll input_poll;
};

void AppWindow::init_resources(bool headless) {
    resources = true;
    // The 2D side sits above the 3D window: its fonts start once the window's texture manager runs.
    make_game_fonts();

    // What the folders below ask of the folders above, bottom up; long route searches poll the input.
    install_game_app_side(&input_poll);
    install_world();
    install_units();
    installed = true;
    // The attachment bones keep their fixed numbers ahead of every skeleton and animation loaded later.
    bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    // The particle scripts are listed now; each compiles when an effect first asks for it.
    particle_emitter_res.init();
    // The route planner's open list and visit map.
    path_finder.init();
    // The lens flares draw their sprites from the interface set's flare table.
    resource_set_list.init();
    if (uint16_t interface_set = resource_set_list.find("INTERFAC")) {
        resource_set_list.select(interface_set);
        flare_sprites.load("LFLARE");
        resource_set_list.close_set();
    }
    lens_flare_sprites = &flare_sprites;

    // The engine's sound: the music player, then the sound device (silent when none opens; without a display
    // the silent output, so nothing probes for sound hardware).
    if (headless) platform::al_use_silent_output();
    music_player.init();
    audio_system.init();
    sound_man.init();
}

void AppWindow::release_resources() {
    if (!resources) return;
    resources = false;
    sound_man.deinit();
    audio_system.shutdown();
    music_player.deinit();
    lens_flare_sprites = nullptr;
    flare_sprites.free();
    resource_set_list.deinit();
    path_finder.deinit();
    particle_emitter_res.deinit();
    bone_name_res.deinit();
    free_game_fonts();
}

void AppWindow::deinit() {
    // With a window, closing it comes back here inside its destroy message.
    if (!destroying && window_handle) {
        Window3D::deinit();
        return;
    }
    release_resources();
    Window3D::deinit();
    if (!installed) return;
    installed = false;
    uninstall_units();
    uninstall_world();
    install_game_app_side(nullptr);
}

} // namespace

int main(int, char**) {
    // The game folder: TW_GAME_DIR when set, else the working directory.
    const char* game_dir = std::getenv("TW_GAME_DIR");
    platform::fs_set_root(game_dir && *game_dir ? game_dir : ".");
    misc.seed_from_clock();
    app_windows_media = platform::media_writer_available() ? 1 : 0;

    if (!Misc::folder_exists("RESOURCE")) {
        if (game_dir && *game_dir)
            error_reporter.fatal("The game folder %s named in TW_GAME_DIR has no RESOURCE folder.", game_dir);
        error_reporter.fatal("%s", "The working folder has no RESOURCE folder: start the game from its own folder, "
                                   "or name that folder in TW_GAME_DIR.");
    }

    error_reporter.before_box = device_before_box;
    error_reporter.after_box = device_after_box;
    MessageBoxScope::on_enter = show_system_cursor;
    MessageBoxScope::on_leave = hide_system_cursor;

    // Without a display the device keeps everything in memory (TW_DEVICE=gl asks for an offscreen GL one).
    bool headless = platform::dialog_headless();
    const char* device_kind = std::getenv("TW_DEVICE");
    bool gl = device_kind ? std::strcmp(device_kind, "gl") == 0 : !headless;
    d3d::set_backend(gl ? d3d::Backend::gl : d3d::Backend::null);
    // A mode taken without asking anyone, or for the null device, is not kept: the first run on a real
    // display still asks.
    display_mode_choice.remember = !headless && gl;

    AppWindow app;
    if (!app.create(nullptr, "Tidewild")) {
        app.deinit();
        // The player's cancel in the display-mode box ends the game quietly.
        if (display_mode_choice.cancelled) return 0;
        std::puts("Tidewild: the display could not be set up.");
        return 1;
    }
    app.init_resources(headless);
    music_player.play("MUSIC\\MAINMENU.WMA");

    // Nothing to play yet: a cleared frame for a few seconds (a few frames headless), or until closed.
    uint32_t start = Misc::time_ms();
    uint32_t frames = 0;
    uint32_t frame_limit = headless ? 3 : 0;
    if (const char* f = std::getenv("TW_FRAMES")) frame_limit = uint32_t(std::strtoul(f, nullptr, 10));
    // 30 ticks a second, 500 while the window's tick-rate flag is set.
    uint32_t rate = app.tick_rate_flag ? 500 : 30;
    frame_timer.init(rate, rate, 1, start);
    input.flush();
    while (platform::pump_messages() && !app.closing) {
        uint32_t now = Misc::time_ms();
        if (frame_timer.time_to_next(now) == 0 || app.redraw) {
            frame_timer.frame_start(now);
            app.redraw = 0;
            fade_out_list.process(app_real_time_ms); // fading models that are done go
            music_player.is_playing(nullptr);        // keeps the music streaming
            // The mouse moves the cursor; nothing else answers the input yet.
            input.update();
            input.next_event();
            device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF1E3C50, 1.0f, 0);
            app.end_frame();
            texture_manager.purge(2);
            texture_manager.complete_loads();
            ++frames;
            bool done = frame_limit ? frames >= frame_limit : now - start >= 3000 && !env_set("TW_KEEP_OPEN");
            // The run ends as the player ends it: the window is asked to close.
            if (done) platform::window_send_message(app.window_handle, platform::WM_CLOSE, 0, 0);
        }
        platform::wait_for_message(frame_timer.time_to_next(Misc::time_ms()));
    }
    app.deinit();
    std::printf("Tidewild: the window showed %u cleared frames; the game itself is not built yet.\n", frames);
    return 0;
}
