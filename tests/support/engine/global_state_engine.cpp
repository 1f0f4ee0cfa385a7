// The engine folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/display_preset.h"
#include "engine/dyn_array.h"
#include "engine/files/resource_set_list.h"
#include "engine/frame_profiler.h"
#include "engine/frame_timer.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/service.h"
#include "engine/sound/ambient_player.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "engine/text/game_text.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_res.h"
#include "engine/video_writer.h"

namespace test {

// Each row holds a group's name, a lambda that puts the group back to fixed values, and a lambda
// that returns a text about what a test left behind, or nullptr where nothing is looked for. An
// empty text means there is nothing to report. A new engine global needs a place in one of these
// rows, or its value carries over from one test to the next.
std::vector<GlobalRow> engine_globals() {
    return {
        {"installed services", [] { uninstall_all_services(); },
         [] {
             // With 2 services still installed the text is "2 left installed"; with 0 it is empty.
             int32_t n = installed_service_count();
             return n ? std::to_string(n) + " left installed" : std::string();
         }},
        {"application globals",
         [] {
             main_window_handle = nullptr;
             app_real_time_ms = app_game_time_ms = app_frame_counter = app_last_frame_ms = 0;
             // Not zero like the counters above, so it needs its own line.
             view_detail_distance = 1000;
             app_windows_media = 0;
             app_initialised = app_quit_requested = 0;
         },
         [] { return when(main_window_handle != nullptr, "main window handle left set"); }},
        {"configuration options",
         [] {
             // Most of these values are not zero, so clearing the options would not do. An option
             // left out here would keep what the last test gave it.
             config_mip_filter = 1;
             config_brightness = 5;
             texture_quality = 1;
             config_terrain_images_off = 0;
             config_stream_volume = config_music_volume = 50;
             config_sound_volume = 70;
             config_particle_effects = config_item_group_a = config_item_group_b = config_decor_class_one = 1;
             config_animal_bubbles = config_visitor_bubbles = 3;
             config_shadow_detail = 2;
             config_grass_distance = 768.0f;
             config_grass_enabled = config_flocks_enabled = 1;
         },
         nullptr},
        {"random generator", [] { misc = Misc(); }, nullptr},
        {"text encoding", [] { reset_text_encoding(); }, nullptr},
        {"scratch list",
         [] {
             // Freed first, so that init sets up an emptied list and not one that still holds a
             // test's entries.
             scratch_list.free();
             scratch_list.init(4, 100, 100);
         },
         nullptr},
        {"audio system", [] { audio_system.shutdown(); }, nullptr},
        {"sound table", [] { sound_res.deinit(); }, nullptr},
        {"music player", [] { music_player.deinit(); }, nullptr},
        {"ambient player", [] { ambient_player.deinit(); }, nullptr},
        {"sound manager", [] { sound_man.deinit(); }, nullptr},
        {"input", [] { input.deinit(); }, nullptr},
        {"video writer", [] { video_writer.deinit(); }, nullptr},
        {"frame timer", [] { frame_timer = FrameTimer(); }, nullptr},
        {"frame profiler",
         [] {
             // Stopped before the two figures are cleared, so that nothing stopping does to them
             // outlasts the reset.
             frame_profiler.stop();
             frame_profiler.count = frame_profiler.longest = 0;
         },
         nullptr},
        {"display preset", [] { use_display_preset(1); }, nullptr},
        {"resource sets", [] { resource_set_list.deinit(); },
         [] { return when(resource_set_list.initialised || resource_set_list.set_open, "left open"); }},
        {"text tables",
         [] {
             free_game_texts();
             text_pool::free_all();
         },
         [] {
             // The first table still loaded ends the check, so one text stands for any number of
             // them.
             for (const GameTextTable& t : game_text_tables)
                 if (t.table->loaded) return std::string("game texts left loaded");
             // Reached only when no game text table is loaded, so this text points to pool blocks
             // that were left without one.
             return when(text_pool::block_count() != 0, "text pool left holding texts");
         }},
    };
}

} // namespace test
