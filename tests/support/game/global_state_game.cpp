// The game folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "engine/input/input.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/app/music_selection.h"
#include "game/app/start_up.h"
#include "game/career/player_data.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/exhibit/cage_file_array.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "game/save/game_file_array.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"
#include "render3d/textures/surface.h"

namespace test {

// Lists the game layer's process-wide objects as rows of a name, a function that puts the object
// back to its start values and, where the row has one, a check that returns what was left behind
// or an empty string. The functions are captureless lambdas working straight on the globals, so a
// row holds no state of its own. Lists are cleared, streams and surfaces closed, and plain
// settings overwritten with a newly made value. The application object's address is handed out
// beside the table as an untyped pointer, without any ownership.
const void* program_window() { return &game_app; }

// Builds a new vector on each call. A null third entry means the row reports nothing, so a test
// may leave such a global, the settings or the game clock for instance, in whatever state it
// likes.
std::vector<GlobalRow> game_globals() {
    return {
        {"application",
         [] {
             GameApp& a = game_app;
             // Fields are written one by one, so a field added to GameApp needs a line here to be
             // reset. initialised and window_handle are not written, only read by the check.
             a.tick_count = a.frame_count = a.real_time = a.elapsed = a.game_time = a.game_elapsed = 0;
             a.video_capture_available = 0;
             a.mode = a.previous_mode = a.requested_mode = 0;
             a.speed = a.kept_speed = a.speed_before_fast = 0;
             a.running = a.cursor_was_visible = 0;
             a.fast_since = a.kept_fast_since = 0;
             a.music_folder[0] = 0;
             a.last_pass = 0;
             a.last_pass_counter = 0;
             a.frame_limit = 0;
             // Both pointers are only let go of; nothing is deleted here, so whoever made a fake
             // clock or music still has to free it.
             a.clock = nullptr;
             a.music = nullptr;
             a.active = a.paused = a.closing = a.redraw = 0;
         },
         [] {
             // One of the four being set is enough. A changed mode, speed or tick count is put
             // back by the reset and is not reported.
             return when(game_app.initialised || game_app.window_handle || game_app.music || game_app.clock,
                         "left initialised or with a fake clock or music");
         }},
        {"main loop state",
         [] {
             draw_next_pass = 0;
             video_recording = video_frame_number = video_last_frame_ms = 0;
             capture_surface.deinit();
         },
         [] { return when(capture_surface.surface != nullptr, "capture surface left made"); }},
        {"music selection", [] { music_selection = MusicSelectionState(); }, nullptr},
        {"settings",
         [] {
             config = ConfigRecord();
             // The mouse speed lives in the input object, not in the configuration record, so a
             // new record alone would leave a test's speed in place.
             input.mouse_speed = 1.0f;
         },
         nullptr},
        {"second random generator", [] { second_misc = Misc(); }, nullptr},
        {"exhibit list", [] { cage_file_array.clear(); },
         [] { return when(cage_file_array.count() != 0, "designs left in the list"); }},
        {"zoo map list", [] { zoo_file_array.clear(); },
         [] { return when(zoo_file_array.count() != 0, "maps left in the list"); }},
        {"firms", [] { firm_array.clear(); },
         [] { return when(firm_array.slot_count() != 0, "firms left in the list"); }},
        {"groups", [] { group_array.clear(); },
         [] { return when(group_array.slot_count() != 0, "groups left in the list"); }},
        {"goods entries", [] { goods_array.clear(); },
         [] { return when(goods_array.slot_count() != 0, "goods entries left in the list"); }},
        {"message log", [] { message_log.clear(); },
         [] { return when(message_log.slot_count() != 0, "messages left in the log"); }},
        {"message system", [] { message_system.init(); }, nullptr},
        {"game clock", [] { game_clock = GameClock(); }, nullptr},
        {"game shell",
         [] {
             Game& g = game;
             g.game_kind = 0;
             g.scenario_level = g.scenario_variant = g.previous_level = 0;
             g.begun = g.initialised = g.sprites_loaded = g.world_created = g.constants_read = 0;
             g.time_limit = 0;
             g.scenario_result = g.autosave_requested = g.loading = g.all_goals_met = g.first_attempt = 0;
             g.researched_species.clear(1);
             g.common_texture = nullptr;
         },
         [] {
             return when(game.begun || game.initialised || game.sprites_loaded || game.world_created,
                         "the game left begun, initialised or with a world");
         }},
        {"loading screen", [] { progress_screen = ProgressScreen(); },
         [] {
             // The first texture found ends the search. Both returns are spelled std::string
             // because a lambda without a stated return type needs the same type from each return.
             for (const Texture* t : progress_screen.textures)
                 if (t) return std::string("its textures left loaded");
             return std::string();
         }},
        {"clock constants", [] { clock_constants = ClockConstants(); }, nullptr},
        {"firm constants", [] { firm_constants = FirmConstants(); }, nullptr},
        {"group constants", [] { group_constants = GroupConstants(); }, nullptr},
        {"economy constants", [] { economy_constants = EconomyConstants(); }, nullptr},
        {"player data",
         [] {
             player_data.clear();
             player_data.granted_percentage = 0;
             player_data.next_serial = 0;
         },
         nullptr},
        {"player profiles",
         [] {
             player_profile = PlayerProfile();
             // The backup is replaced along with the profile, and the shared profile further down
             // along with the list, so that no copy of an earlier test's profile stays behind.
             player_profile_backup = PlayerProfile();
             player_profile_array.clear();
             player_profile_array.shared = PlayerProfile();
             player_constants = PlayerConstants();
         },
         [] { return when(player_profile_array.slot_count() != 0, "profiles left in the list"); }},
        {"save slots",
         [] {
             // Emptied while it is still the old object, then overwritten by a new one, so that
             // fields the clear does not touch go back to their start values as well.
             game_file_array.clear();
             game_file_array = GameFileArray();
         },
         [] { return when(game_file_array.count() != 0, "slots left in the list"); }},
        {"zoo names", [] { zoo_name_res.deinit(); },
         [] { return when(zoo_name_res.entries != nullptr, "names left loaded"); }},
        {"current game's photos",
         [] {
             current_photos.clear();
             // Zeroed beside the list; the check counts photos only and does not look at it.
             current_photos.waiting = 0;
         },
         [] { return when(current_photos.count() != 0, "photos left in the list"); }},
        {"kept photos",
         [] {
             photo_collection.clear();
             photo_collection.waiting = 0;
         },
         [] { return when(photo_collection.count() != 0, "photos left in the list"); }},
        {"videos", [] { video_array.clear(); },
         [] { return when(video_array.count() != 0, "videos left in the list"); }},
        {"album playback",
         [] {
             // The stream is closed before the clock goes back to zero; an open stream is
             // reported, a clock left running on is not.
             album_video_stream.close();
             album_play_clock = 0;
         },
         [] { return when(album_video_stream.is_open(), "album stream left open"); }},
    };
}

} // namespace test
