/*
 * Keeps tests from influencing each other through process-wide state. A table pairs a global's
 * name with a function that restores it and a function that tells what a test left behind; either
 * may be null. The listener runs the restoring functions when a test starts and the checks when it
 * ends, and turns each finding into a failure of that test. Restoring walks from the last row to
 * the first, so a row's place decides what is still alive when it is torn down. The game folder
 * and locale to return to come from remember_start_state, which has to run before the first test.
 */
#include "tests/support/global_state.h"

#include "data/advice_res.h"
#include "data/animation_res.h"
#include "data/award_res.h"
#include "data/biome_res.h"
#include "data/bounding_sphere_res.h"
#include "data/catalogue_constants.h"
#include "data/decor_res.h"
#include "data/disease_res.h"
#include "data/dynamic_grass_res.h"
#include "data/education_res.h"
#include "data/environment_sys_res.h"
#include "data/expression_service.h"
#include "data/game_play_res.h"
#include "data/goods_res.h"
#include "data/human_res.h"
#include "data/item_res.h"
#include "data/media_res.h"
#include "data/message_res.h"
#include "data/model_human_res.h"
#include "data/model_res.h"
#include "data/model_species_res.h"
#include "data/music_res.h"
#include "data/name_table_res.h"
#include "data/opinion_res.h"
#include "data/order_desc_res.h"
#include "data/order_res.h"
#include "data/particle_emitter_res.h"
#include "data/respond_res.h"
#include "data/road_res.h"
#include "data/scenario_res.h"
#include "data/species_res.h"
#include "data/terrain_res.h"
#include "data/texture_effect_loader.h"
#include "data/thought_bubble_res.h"
#include "data/tips_res.h"
#include "engine/animation_names.h"
#include "engine/app_globals.h"
#include "engine/audio_system.h"
#include "engine/config_options.h"
#include "engine/display_preset.h"
#include "engine/dyn_array.h"
#include "engine/error_reporter.h"
#include "engine/frame_timer.h"
#include "engine/game_text.h"
#include "engine/input.h"
#include "engine/message_box_scope.h"
#include "engine/misc.h"
#include "engine/music_player.h"
#include "engine/resource_set_list.h"
#include "engine/sound_man.h"
#include "engine/sound_res.h"
#include "engine/sound_services.h"
#include "engine/text_encoding.h"
#include "engine/text_res.h"
#include "engine/video_texture.h"
#include "engine/video_writer.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_set.h"
#include "platform/audio.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/image/dxt.h"
#include "platform/d3d/null_adapter.h"
#include "platform/dialog.h"
#include "platform/dinput/dinput_script.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "render3d/actor.h"
#include "render3d/bone_name_res.h"
#include "render3d/device_object.h"
#include "render3d/display_mode.h"
#include "render3d/lens_flare.h"
#include "render3d/light.h"
#include "render3d/main_view.h"
#include "render3d/model3d.h"
#include "render3d/model_catalogue.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"
#include "render3d/particle_emitter.h"
#include "render3d/pixel_2d.h"
#include "render3d/plane.h"
#include "render3d/render_order.h"
#include "render3d/scene_services.h"
#include "render3d/surface.h"
#include "render3d/texture_effect.h"
#include "render3d/texture_manager.h"
#include "render3d/window3d.h"
#include "tests/support/test_env.h"
#include "world/crown.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/item_records.h"
#include "world/items/repair_marker.h"
#include "world/nature/decor.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/nature/flock_list.h"
#include "world/park/fade_out_list.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/car_system.h"
#include "world/rides/train_system.h"
#include "world/routes/path_finder.h"
#include "world/routes/road_finder.h"
#include "world/thought_bubble.h"
#include "world/world_object.h"
#include "world/zoo_list.h"
#include "world/zoo_services.h"

#include <clocale>
#include <cstring>
#include <iterator>

namespace test {

namespace {

// Used as they are until remember_start_state has run: the current directory and the locale a C
// program starts in. The rows below read both strings when they are called, so a later change
// takes effect without rebuilding the table.
std::string start_root = ".";
std::string start_locale = "C";

// One global the engine keeps. `reset` puts it back to its start state before every test.
// `left_changed` names what a test changed and had to put back itself (an object it initialised and did
// not release, a hook it installed, the game folder it moved); "" when nothing is left.
struct Global {
    // Stands before the colon in the failure text, so the row named item list reports as "item
    // list: items left in the list".
    const char* name;
    // Null where there is nothing to put back from here, as for windows and the 3D window, which
    // are only checked. A reset also has to cope with a global that was never set up, since it
    // runs before the first test and after tests that never touched it.
    void (*reset)();
    // Null where a change need not be put back by the test, as for the random generator: the reset
    // restores it and nothing is reported. Both members are plain function pointers, so the
    // lambdas in the table cannot capture.
    std::string (*left_changed)();
};

// Turns a condition into the answer a check gives: when(true, "left open") is "left open", and
// when(false, "left open") is the empty string, which globals_left_changed takes as nothing to
// report.
std::string when(bool changed, const char* what) { return changed ? what : ""; }

// Every global of every folder, bottom up. New globals are added here.
const Global globals[] = {
    // platform
    {"C library locale", [] { std::setlocale(LC_ALL, start_locale.c_str()); },
     [] { return when(start_locale != std::setlocale(LC_ALL, nullptr), "changed"); }},
    {"headless environment", [] { make_headless(); }, [] { return when(!is_headless(), "changed"); }},
    {"game folder", [] { platform::fs_set_root(start_root); },
     [] { return platform::fs_root() == start_root ? std::string() : "moved to " + platform::fs_root(); }},
    {"file failure injection",
     [] {
         // A count of zero cancels what a test asked for and did not use up; otherwise the next
         // test's first file accesses would fail in its place.
         platform::fs_fail_next_reads(0);
         platform::fs_fail_next_writes(0);
     },
     [] { return when(platform::fs_failures_pending(), "failures still waiting"); }},
    {"scripted input devices", [] { dinput::script_end(); }, nullptr},
    {"audio device switches",
     [] {
         platform::al_force_off(false);
         platform::al_trace_unqueues(nullptr);
     },
     nullptr},
    {"scripted boxes", [] { platform::dialog_script_end(); },
     [] { return when(platform::dialog_script_active(), "script still active"); }},
    {"windows", nullptr,
     [] { return platform::window_count() ? std::to_string(platform::window_count()) + " left open" : ""; }},
    {"window messages",
     [] {
         // The hook goes first, so that the messages pumped on the next line do not reach a
         // finished test's hook. Pumping is done only for a posted quit message, which would
         // otherwise wait in the queue and be met by the next test.
         platform::set_event_hook(nullptr, nullptr);
         if (platform::quit_message_posted()) platform::pump_messages();
     },
     nullptr},
    {"device backend",
     [] {
         // The device object's row stands further down, so it has already been torn down when the
         // backend is switched back to GL. Switching first could leave it to be released under
         // another backend than the one it was made on.
         d3d::set_backend(d3d::Backend::gl);
         d3d::reset_null_device_knobs();
         d3d::set_s3tc_upload_allowed(true);
     },
     nullptr},

    // engine
    {"error reporter hooks",
     [] { error_reporter.before_fatal = error_reporter.before_box = error_reporter.after_box = nullptr; },
     [] {
         return when(error_reporter.before_fatal || error_reporter.before_box || error_reporter.after_box,
                     "hooks left installed");
     }},
    {"message box scope hooks", [] { MessageBoxScope::on_enter = MessageBoxScope::on_leave = nullptr; },
     [] { return when(MessageBoxScope::on_enter || MessageBoxScope::on_leave, "hooks left installed"); }},
    {"application globals",
     [] {
         main_window_handle = nullptr;
         app_real_time_ms = app_game_time_ms = app_frame_counter = app_last_frame_ms = 0;
         // The start value here is 1000, not zero, so it cannot join the chain above. Of this row
         // only the window handle is checked; the times, the flags and this distance may be left
         // changed.
         view_detail_distance = 1000;
         app_windows_media = 0;
         app_initialised = app_quit_requested = 0;
     },
     [] { return when(main_window_handle != nullptr, "main window handle left set"); }},
    {"configuration options",
     [] {
         // Start values are written out one by one, because the options are separate variables
         // with no object to make anew. An option whose initial value changes needs the same
         // change here, and a new option needs a line, or tests would run with different settings
         // depending on what ran before.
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
         // The start state of this list is set up and ready, not merely released, so freeing it is
         // followed at once by init. Freeing first gives up what a test made it hold.
         scratch_list.free();
         scratch_list.init(4, 100, 100);
     },
     nullptr},
    {"audio services",
     [] {
         // Null uninstalls a service. The audio system, music player and sound manager stand
         // further down and are therefore shut down before this, while the services are still
         // installed.
         install_animation_names(nullptr);
         install_actor_sounds(nullptr);
         install_listener_view(nullptr);
         install_video_textures(nullptr);
     },
     nullptr},
    {"audio system", [] { audio_system.shutdown(); }, nullptr},
    {"sound table", [] { sound_res.deinit(); }, nullptr},
    {"music player", [] { music_player.deinit(); }, nullptr},
    {"sound manager", [] { sound_man.deinit(); }, nullptr},
    {"input", [] { input.deinit(); }, nullptr},
    {"video writer", [] { video_writer.deinit(); }, nullptr},
    {"frame timer", [] { frame_timer = FrameTimer(); }, nullptr},
    {"display preset", [] { use_display_preset(1); }, nullptr},
    {"resource sets", [] { resource_set_list.deinit(); },
     [] { return when(resource_set_list.initialised || resource_set_list.set_open, "left open"); }},
    {"text tables",
     [] {
         // The tables are freed while the pool is still there; the pool then drops whatever texts
         // remain.
         free_game_texts();
         text_pool::free_all();
     },
     [] {
         for (const GameTextTable& t : game_text_tables)
             if (t.table->loaded) return std::string("game texts left loaded");
         return when(text_pool::block_count() != 0, "text pool left holding texts");
     }},

    // render3d
    {"device object", [] { device_object.deinit(); },
     [] {
         return when(device_object.initialised || device_object.state != DeviceObject::state_none, "left initialised");
     }},
    {"mouse cursor",
     [] {
         mouse_cursor.release();
         mouse_cursor.deinit();
     },
     nullptr},
    {"texture manager", [] { texture_manager.deinit(); }, nullptr},
    {"lens flare texture", [] { LensFlare::reset_shared(); },
     [] { return when(LensFlare::shared_users() != 0, "flares left initialised"); }},
    {"lens flare sprites", [] { lens_flare_sprites = nullptr; },
     [] { return when(lens_flare_sprites != nullptr, "left installed"); }},
    {"model catalogue", [] { install_model_catalogue(nullptr); },
     [] { return when(model_catalogue_installed(), "a model catalogue left installed"); }},
    {"models loading", nullptr, [] { return when(!model3d_loads_idle(), "a model left part-way through loading"); }},
    {"bone names", [] { bone_name_res.deinit(); },
     [] { return when(bone_name_res.count() != 0, "bone names left in the table"); }},
    {"2D overlay", [] { overlay_2d.deinit(); },
     [] { return when(overlay_2d.overlay_scene != nullptr, "left initialised"); }},
    {"main view and scene",
     [] {
         // The view points at a scene, so it is taken down before the scene it may be showing. The
         // check tests the two apart: a view without a scene still fails the test if the main
         // scene has sectors.
         deinit_main_view();
         main_scene.deinit();
     },
     [] { return when(main_view.scene != nullptr || !main_scene.sectors.empty(), "left initialised"); }},
    {"fade-out list clear", [] { fade_out_list_clear = nullptr; },
     [] { return when(fade_out_list_clear != nullptr, "left installed"); }},
    {"active ambient lights", [] { active_ambient_lights.clear(); },
     [] { return when(active_ambient_lights.count != 0, "ambient lights left in the active table"); }},
    {"scene sun", [] { scene_sun.deinit(); },
     [] { return when(scene_sun.light != nullptr, "the scene's sun left set"); }},
    {"mesh strip switch", [] { mesh_strip_switch.deinit(); },
     [] { return when(mesh_strip_switch.enabled, "left on"); }},
    {"screen surfaces",
     [] {
         screen_surface.deinit();
         depth_surface.deinit();
         display_format.release();
     },
     nullptr},
    {"2D pixel format", [] { gx2d::reset_pixel_format(); }, nullptr},
    {"particle compile message", [] { reset_particle_compile_message(); }, nullptr},
    {"display mode choice", [] { display_mode_choice = DisplayModeChoice(); }, nullptr},
    {"texture effects", [] { texture_effect_res.clear(); },
     [] { return when(texture_effect_res.loaded || texture_effect_res.count, "left loaded"); }},
    // The fade-out list destroys its actors through the actor list, so it goes first.
    {"fade-out list", [] { fade_out_list.clear(); },
     [] { return when(fade_out_list.count() != 0, "fading actors left"); }},
    {"actor list", [] { actor_list.destroy_all(); },
     [] { return when(actor_list.live_count() != 0, "actors left in the list"); }},
    {"scene services", [] { scene_services = SceneServices(); }, nullptr},
    {"actor services", [] { actor_services = ActorServices(); },
     [] {
         // Hooks are tested by name, while the reset replaces the whole struct. A hook added to
         // ActorServices is thus cleared without further work but is reported only once it is
         // added to this condition.
         const ActorServices& s = actor_services;
         return when(s.item_record || s.decor_class || s.bubble || s.unit_kind || s.menu_scene_open || s.is_anteater ||
                         s.sphere_offset || s.unit_head_turn || s.item_head_turn || s.face_head_turn ||
                         s.keeps_bone_box || s.add_model_morphs,
                     "hooks left installed");
     }},
    {"render-order run pools", nullptr,
     [] { return when(RenderOrder::pool_users() != 0, "render orders left registered"); }},
    {"3D window", nullptr, [] { return when(Window3D::instance() != nullptr, "left existing"); }},

    // gx2d
    {"terrain sprite sets",
     [] {
         terrain_a_sprites.free();
         terrain_b_sprites.free();
     },
     [] { return when(terrain_a_sprites.loaded || terrain_b_sprites.loaded, "left loaded"); }},
    {"flare sprite set", [] { flare_sprites.free(); }, [] { return when(flare_sprites.loaded, "left loaded"); }},
    {"hover help", [] { help_text.deinit(); }, nullptr},
    {"game fonts",
     [] {
         free_game_fonts();
         reset_font_state();
     },
     [] {
         for (const GameFontSpec& f : game_fonts)
             if (f.font->loaded) return std::string("left loaded");
         return std::string();
     }},

    // data
    {"game-play constants", [] { game_play_res.release(); },
     [] { return when(!game_play_res.sections.empty(), "left loaded"); }},
    {"item catalogue", [] { item_res.deinit(); }, [] { return when(item_res.loaded, "left loaded"); }},
    {"animation catalogue", [] { animation_res.deinit(); },
     [] { return when(animation_res.entry_count() || animation_res.group_count(), "left loaded"); }},
    {"model catalogue", [] { model_res.deinit(); }, [] { return when(model_res.count != 0, "left loaded"); }},
    {"species models", [] { model_species_res.deinit(); },
     [] { return when(model_species_res.count() != 0, "left loaded"); }},
    {"human models", [] { model_human_res.deinit(); },
     [] { return when(model_human_res.count() != 0, "left loaded"); }},
    {"bounding spheres", [] { bounding_sphere_res.deinit(); },
     [] { return when(bounding_sphere_res.count() != 0, "left loaded"); }},
    {"data orders", [] { order_res.deinit(); }, [] { return when(order_res.count() != 0, "left loaded"); }},
    {"order descriptions",
     [] {
         order_desc_res.deinit();
         sub_order_desc_res.deinit();
         unit_order_lookup = nullptr;
     },
     [] {
         return when(order_desc_res.loaded || sub_order_desc_res.loaded || unit_order_lookup,
                     "left loaded or installed");
     }},

    {"catalogue constants", [] { catalogue_constants.deinit(); }, nullptr},
    {"biome catalogue", [] { biome_res.deinit(); }, [] { return when(biome_res.loaded, "left loaded"); }},
    {"terrain catalogue",
     [] {
         mix_terrain_res.deinit();
         terrain_res.deinit();
     },
     [] { return when(terrain_res.loaded || mix_terrain_res.loaded, "left loaded"); }},
    {"road surfaces", [] { road_res.deinit(); }, [] { return when(road_res.count() != 0, "left loaded"); }},
    {"dynamic grass sets", [] { dynamic_grass_res.deinit(); },
     [] { return when(dynamic_grass_res.count != 0, "left loaded"); }},
    {"diseases", [] { disease_res.deinit(); }, [] { return when(disease_res.count() != 0, "left loaded"); }},
    {"advice entries", [] { advice_res.deinit(); }, [] { return when(advice_res.count() != 0, "left loaded"); }},
    {"thought-bubble pictures", [] { thought_bubble_res.deinit(); },
     [] { return when(thought_bubble_res.category_count != 0, "left loaded"); }},
    {"thought-bubble constants", [] { tbubble_constants = TBubbleConstants(); }, nullptr},
    {"advice bubble codes", [] { advice_bubble_code = nullptr; },
     [] { return when(advice_bubble_code != nullptr, "left installed"); }},
    {"decor types", [] { decor_res.deinit(); },
     [] { return when(decor_res.loaded || decor_res.count, "left loaded"); }},
    {"light stages and weathers", [] { environment_sys_res.deinit(); },
     [] { return when(environment_sys_res.loaded || environment_sys_res.light_stage_count, "left loaded"); }},
    {"texture effect pack", [] { texture_effect_loader.deinit(); },
     [] { return when(texture_effect_loader.pack_open, "left open"); }},
    {"species catalogue", [] { species_res.deinit(); }, nullptr},
    {"human types", [] { human_res.deinit(); }, nullptr},
    {"goods, education and awards",
     [] {
         // Three catalogues share a row without a check, so a test may leave them loaded and the
         // next test still starts without them.
         goods_res.deinit();
         education_res.deinit();
         award_res.deinit();
     },
     nullptr},
    {"message types", [] { message_res.deinit(); }, [] { return when(message_res.loaded, "left loaded"); }},
    {"advertising media", [] { media_res.deinit(); }, [] { return when(media_res.count != 0, "left loaded"); }},
    {"music tracks", [] { music_res.deinit(); }, [] { return when(music_res.count != 0, "left loaded"); }},
    {"tips", [] { tips_res.deinit(); }, [] { return when(tips_res.loaded, "left loaded"); }},
    {"particle scripts", [] { particle_emitter_res.deinit(); },
     [] { return when(particle_emitter_res.loaded || particle_emitter_res.count, "left loaded"); }},
    {"tip queue", [] { tip_queue.deinit(); },
     [] { return when(!tip_queue.slots.empty() || tip_queue.hooks.scenario_level, "left filled"); }},
    {"name tables",
     [] {
         // One row covers three tables: the failure reads "name tables: left loaded" whichever of
         // them it was, and several left loaded still give a single line.
         animal_name_res.deinit();
         unit_name_res.deinit();
         country_res.deinit();
     },
     [] { return when(animal_name_res.loaded || unit_name_res.loaded || country_res.loaded, "left loaded"); }},

    {"scenario catalogue",
     [] {
         scenario_res.deinit();
         scenario_goals_always_met = false;
     },
     [] { return when(scenario_res.loaded, "left loaded"); }},
    {"response rules",
     [] {
         respond_res.deinit();
         respond_task_index = nullptr;
     },
     [] { return when(respond_res.loaded, "left loaded"); }},
    {"visitor opinions",
     [] {
         // The list goes before the catalogue and the hooks go last, so the hooks are still
         // installed while the other two are taken down.
         opinion_list.clear();
         opinion_res.deinit();
         opinion_hooks = OpinionHooks();
     },
     [] { return when(opinion_res.loaded || opinion_list.count() != 0, "left loaded"); }},
    {"condition factory", [] { condition_factory = nullptr; },
     [] { return when(condition_factory != nullptr, "left installed"); }},

    // world
    {"zoo list", [] { zoo_list.clear(); }, [] { return when(zoo_list.count() != 0, "zoos left in the list"); }},
    {"item list", [] { item_array.clear(); },
     [] { return when(item_array.slot_count() != 0, "items left in the list"); }},
    {"zoo settings", [] { zoo_settings = ZooSettings(); }, nullptr},
    {"item map parts", [] { clear_item_map_parts(); }, [] { return when(!item_map_parts_empty(), "records left"); }},
    {"water surfaces", [] { water_surface_list.clear(); },
     [] { return when(water_surface_list.slot_count() != 0, "surfaces left in the list"); }},
    {"zoo flags",
     [] {
         zoo_items_changed = 0;
         zoo_auto_decorate_switch = 0;
     },
     [] { return when(zoo_auto_decorate_switch != 0, "auto decoration left on"); }},
    {"slope limits", [] { zoo_slope_limits = ZooSlopeLimits(); }, nullptr},
    {"item constants", [] { item_constants = ItemConstants(); }, nullptr},
    {"train constants", [] { train_constants = TrainConstants(); }, nullptr},
    {"thought bubbles", [] { thought_bubble_list.clear(); },
     [] { return when(thought_bubble_list.slot_count() != 0, "bubbles left in the list"); }},
    {"world frame game time", [] { world_frame_game_ms = 0; }, nullptr},
    {"world game minute", [] { world_game_minute = 0; }, nullptr},
    {"flock list",
     [] {
         flock_list.clear();
         flock_model = 0;
     },
     [] { return when(flock_list.count() != 0, "flocks left in the list"); }},
    {"dynamic grass",
     [] {
         dynamic_grass.deinit();
         // The hook is dropped after the grass has been taken down. The check looks for planted
         // tufts or a zoo still set, not for the hook, so a test may leave that installed.
         grass_car_route_near = nullptr;
     },
     [] { return when(dynamic_grass.tufts.slot_count() != 0 || dynamic_grass.zoo, "grass left planted"); }},
    {"decor list", [] { decor_list.clear(); },
     [] { return when(decor_list.slot_count() != 0, "decor left in the list"); }},
    {"bus settings", [] { bus_settings = BusSettings(); }, nullptr},
    {"marker models",
     [] {
         reset_crown_models();
         reset_repair_model();
     },
     nullptr},
    {"pending attachments", [] { pending_attachments = nullptr; },
     [] { return when(pending_attachments != nullptr, "left current"); }},
    {"attachment units", [] { attachment_units = AttachmentUnits(); },
     [] { return when(attachment_units.id_of || attachment_units.unit, "left installed"); }},
    {"cage view constants", [] { cage_view_settings = CageViewSettings(); }, nullptr},
    {"hot-area constants", [] { hot_area_constants = HotAreaConstants(); }, nullptr},
    {"path finder", [] { path_finder.deinit(); }, [] { return when(path_finder.initialised(), "left initialised"); }},
    {"road finder", [] { road_finder.deinit(); }, nullptr},
    {"zoo service hooks",
     [] {
         unit_hooks = UnitHooks();
         firm_hooks = FirmHooks();
         park_view_hooks = ParkViewHooks();
         zoo_placement_hooks = ZooPlacementHooks();
         zoo_system_hooks = ZooSystemHooks();
         poll_input_hook = nullptr;
     },
     [] {
         // Newly made objects serve as the pattern of an untouched state. A const object declared
         // without an initialiser needs a type that sets its own start values, so these structs
         // must keep giving their hooks defaults for this to compile.
         const UnitHooks u;
         const FirmHooks f;
         const ParkViewHooks v;
         const ZooPlacementHooks p;
         const ZooSystemHooks y;
         // Compares raw bytes with the new objects, so a hook added to one of these structs is
         // covered without a change here. That holds as long as the structs contain plain pointers
         // without padding: padding bytes are unspecified and could differ between two equal
         // objects, and a member such as std::function does not compare by its bytes. One
         // differing byte makes the result false.
         bool same = std::memcmp(&u, &unit_hooks, sizeof u) == 0 && std::memcmp(&f, &firm_hooks, sizeof f) == 0 &&
                     std::memcmp(&v, &park_view_hooks, sizeof v) == 0 &&
                     std::memcmp(&p, &zoo_placement_hooks, sizeof p) == 0 &&
                     std::memcmp(&y, &zoo_system_hooks, sizeof y) == 0 && !poll_input_hook;
         return when(!same, "hooks left installed");
     }},
    {"environment services", [] { environment_services = EnvironmentServices(); },
     [] {
         const EnvironmentServices& h = environment_services;
         return when(h.main_view || h.minute_of_day || h.unit || h.remove_flagged_items || h.apply_shadow_detail ||
                         h.screens_open,
                     "hooks left installed");
     }},
    {"environment constants", [] { environment_constants = EnvironmentConstants(); }, nullptr},
    {"boat settings", [] { boat_settings_deinit(); }, nullptr},
};

} // namespace

// Must run once the game folder and locale are as the tests should find them and before the first
// reset_globals, which would otherwise move the process to "." and the "C" locale. Called in the
// middle of a run, it would take a test's changes for the start state.
void remember_start_state() {
    start_root = platform::fs_root();
    // A null locale asks for the current one without setting it. The returned text belongs to the
    // C library and a later setlocale call may overwrite it, which is why it is copied into a
    // string.
    start_locale = std::setlocale(LC_ALL, nullptr);
}

// The index starts at the number of rows and is tested before it is lowered: with three rows the
// body sees 2, 1 and 0, and no index below zero is used. Rows without a reset are passed over.
// Nothing ties the function to the start of a test, so calling it inside one throws away what the
// fixture has set up.
void reset_globals() {
    // Top down, so that nothing is released before what refers to it.
    for (size_t i = std::size(globals); i-- > 0;)
        if (globals[i].reset) globals[i].reset();
}

// Goes through the rows in table order and returns a line for each finding, or an empty vector
// when there is none. It only looks; putting things back is left to reset_globals.
std::vector<std::string> globals_left_changed() {
    std::vector<std::string> found;
    for (const Global& g : globals) {
        if (!g.left_changed) continue;
        std::string what = g.left_changed();
        // With two windows open the row answers "2 left open" and the line becomes "windows: 2
        // left open"; an empty answer adds no line.
        if (!what.empty()) found.push_back(std::string(g.name) + ": " + what);
    }
    return found;
}

// Google Test calls this before the fixture is built, so what the constructor and SetUp install is
// kept. Resetting at the start and not at the end also gives the first test a known state and
// leaves a finished test's globals in place for the checks.
void GlobalStateListener::OnTestStart(const ::testing::TestInfo&) { reset_globals(); }

// Runs after TearDown and the fixture's destructor, so a fixture has had its chance to release
// things before anything is reported. The failures still count against the test that has just
// ended, and being non-fatal they let the loop go on: three globals left changed give three
// messages.
void GlobalStateListener::OnTestEnd(const ::testing::TestInfo&) {
    for (const std::string& line : globals_left_changed()) ADD_FAILURE() << "The test left a global changed: " << line;
}

} // namespace test
