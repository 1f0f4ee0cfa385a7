#include "game/app/start_up.h"

#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "game/app/config_record.h"
#include "game/app/crash_report.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/shell/game_clock.h"
#include "platform/clock.h"
#include "platform/crash.h"
#include "platform/d3d/d3d9.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "platform/media/video_writer_backend.h"
#include "render3d/states/display_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

Misc second_misc;

namespace {

// The crashed game, started anew in its own process: shows the report and ends with the crash's status.
int show_crash_report(const char* path) {
    std::string text;
    if (FILE* f = std::fopen(path, "rb")) {
        char chunk[1024];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
    }
    if (!text.empty())
        platform::message_box(nullptr, text.c_str(), "Tidewild Call Stack", platform::MB_OK | platform::MB_ICONHAND);
    return platform::crash_exit_status;
}

// While the game runs, an exit() from inside it (Xlib's when the display goes away, a fatal error's) ends
// the process at once with its status: the orderly shut-down did not run, and the globals, destroyed in
// an order of their own, would reach into others that are gone already.
class EndAtOnceOnExit {
public:
    EndAtOnceOnExit() {
        running = true;
        on_exit(end_at_once, nullptr);
    }
    ~EndAtOnceOnExit() { running = false; }
    EndAtOnceOnExit(const EndAtOnceOnExit&) = delete;
    EndAtOnceOnExit& operator=(const EndAtOnceOnExit&) = delete;

private:
    static void end_at_once(int status, void*) {
        if (!running) return;
        std::fflush(nullptr);
        std::_Exit(status);
    }
    static inline bool running = false;
};

} // namespace

int game_main(int argc, char** argv) {
    size_t crash_argument_size = std::strlen(crash_report_argument);
    if (argc == 2 && std::strncmp(argv[1], crash_report_argument, crash_argument_size) == 0)
        return show_crash_report(argv[1] + crash_argument_size);

    // The game folder: TW_GAME_DIR when set, else the working directory.
    const char* game_dir = std::getenv("TW_GAME_DIR");
    platform::fs_set_root(game_dir && *game_dir ? game_dir : ".");
    bool headless = platform::dialog_headless();
    install_crash_reporter(nullptr, !headless);
    EndAtOnceOnExit end_at_once;
    app_windows_media = platform::media_writer_available() ? 1 : 0;
    if (!Misc::folder_exists("RESOURCE")) {
        if (game_dir && *game_dir)
            error_reporter.fatal("The game folder %s named in TW_GAME_DIR has no RESOURCE folder.", game_dir);
        error_reporter.fatal("%s", "The working folder has no RESOURCE folder: start the game from its own folder, "
                                   "or name that folder in TW_GAME_DIR.");
    }

    if (!config.load()) config.set_defaults();

    // Without a display the device keeps everything in memory (TW_DEVICE=gl asks for an offscreen GL one).
    const char* device_kind = std::getenv("TW_DEVICE");
    bool gl = device_kind ? std::strcmp(device_kind, "gl") == 0 : !headless;
    d3d::set_backend(gl ? d3d::Backend::gl : d3d::Backend::null);
    // A mode taken without asking anyone, or for the null device, is not kept: the first run on a real
    // display still asks.
    display_mode_choice.remember = !headless && gl;
    // Without a display the run closes its window after a few frames (TW_FRAMES=n: after n frames).
    game_app.frame_limit = headless ? 3 : 0;
    if (const char* f = std::getenv("TW_FRAMES")) game_app.frame_limit = uint32_t(std::strtoul(f, nullptr, 10));

    if (!game_app.init(nullptr)) {
        game_app.deinit();
        // The player's cancel in the display-mode box ends the game quietly.
        if (display_mode_choice.cancelled) return 0;
        std::puts("Tidewild: the display could not be set up.");
        return 1;
    }

    uint32_t seconds = uint32_t(platform::clock_unix_seconds());
    misc.set_seed(seconds);
    second_misc.set_seed(seconds);
    game_shell_side().run();
    game_app.deinit();
    std::printf("Tidewild: the window showed %u frames of the park; its clock stood at %.2f minutes of day %u.\n",
                game_app.frame_count, static_cast<double>(game_clock.minutes), game_clock.day);
    return 0;
}
