#include "game/app/game_app.h"

#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/ambient_player.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/music_player.h"
#include "engine/text/game_text.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "engine/video_writer.h"
#include "game/app/config_record.h"
#include "game/app/game_shell_side.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "platform/audio.h"
#include "platform/dialog.h"
#include "render3d/textures/surface.h"

#include <cstring>

GameApp game_app;

namespace {

// RESOURCE\CODEPAGE.RES: the locale name, the code page, the encoding mode and, unless the file ends
// after three lines, the lead-byte ranges. Without the file the default encoding stays.
void read_code_page() {
    if (!Misc::file_exists("RESOURCE\\CODEPAGE.RES")) return;
    TextReader reader;
    reader.open("RESOURCE\\CODEPAGE.RES");
    char locale_name[81] = {}, number[81] = {}, ranges[121] = {};
    reader.read_line(locale_name, 80);
    reader.read_line(number, 80);
    uint32_t code_page = uint32_t(parse_double(number));
    reader.read_line(number, 80);
    uint32_t mode = uint32_t(parse_double(number));
    if (!reader.at_end()) reader.read_line(ranges, 120);
    reader.close();
    set_code_page(locale_name, code_page, mode, ranges);
}

} // namespace

GameApp::~GameApp() { deinit(); }

int GameApp::init(void* instance) {
    if (!create(instance, "Tidewild")) return 0;
    if (!init_resources()) return 0;
    std::strcpy(music_folder, "MUSIC\\");
    speed = kept_speed = 1.0f;
    running = 1;
    video_capture_available = app_windows_media;
    app_initialised = 1;
    return 1;
}

int GameApp::create_window() {
    if (!Window3D::create_window()) return 0;
    // The new window is the active one from the start.
    active = 1;
    return 1;
}

int GameApp::init_resources() {
    resources = true;
    // The players, then the sound device (silent when none opens; without a display the silent output, so
    // nothing probes for sound hardware).
    if (platform::dialog_headless()) platform::al_use_silent_output();
    music_player.init();
    ambient_player.init();
    audio_system.init();
    read_code_page();
    load_game_texts();
    make_game_fonts();
    help_text.init();
    help_text.load("HELP.RES");
    resource_set_list.init();
    return 1;
}

void GameApp::release_resources() {
    if (!resources) return;
    resources = false;
    audio_system.shutdown();
    ambient_player.deinit();
    music_player.deinit();
    resource_set_list.deinit();
    help_text.deinit();
    free_game_fonts();
    free_game_texts();
    if (save_settings) config.save();
}

void GameApp::stop_video_capture() {
    if (!video_recording) return;
    capture_surface.deinit();
    video_writer.close();
    video_recording = 0;
}

void GameApp::deinit() {
    stop_video_capture();
    // With a window, closing it comes back here inside its destroy message.
    if (!destroying && window_handle) {
        close();
        return;
    }
    if (initialised) {
        closing = 1;
        GameShellSide& game = game_shell_side();
        game.clear_world();
        game.deinit();
        game.end();
        set_mode(0);
        release_resources();
        app_initialised = 0;
    }
    Window3D::deinit();
}
