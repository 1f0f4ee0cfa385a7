# The test sources compile in unity groups: the files of one group are one translation unit, which parses the
# headers they share (GoogleTest's above all) and generates their templates once rather than once per file.
# The groups are written out so that they never shift: a file in no group compiles alone, so a new test file
# needs no change here. The files of one group share their file-local names: no two may define the same one.
function(tw_test_group folder group)
  set(paths)
  foreach(file ${ARGN})
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${file})
    if(EXISTS ${path})
      list(APPEND paths ${path})
    else()
      message(WARNING "Test group ${folder} ${group} names ${folder}/${file}, which is not there")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY tw_test_groups_${folder} ${group})
  set_property(GLOBAL PROPERTY tw_test_group_${folder}_${group} ${paths})
endfunction()

# Compiles the target's grouped sources a group at a time (tests/<folder> for test_<folder>,
# tests/support/<folder> for the folder's support library). GCC warns about a test class deriving from a
# fixture in an anonymous namespace only when the fixture comes from an included file, as it does in a group.
function(tw_test_groups target folder)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_property(groups GLOBAL PROPERTY tw_test_groups_${folder})
  foreach(group ${groups})
    get_property(paths GLOBAL PROPERTY tw_test_group_${folder}_${group})
    if(paths)
      string(REPLACE "/" "_" name ${folder}_${group})
      tw_unity_source(${target} ${name} ${paths})
    endif()
  endforeach()
endfunction()

tw_test_group(data 1 media/advice_res_test.cpp living/animation_content_test.cpp living/animation_res_test.cpp
  catalogue_content_test.cpp catalogue_table_test.cpp content_test.cpp park/decor_res_test.cpp)
tw_test_group(data 2 living/bounding_sphere_res_test.cpp living/disease_res_test.cpp park/environment_sys_res_test.cpp
  game_play_res_test.cpp park/goods_res_test.cpp living/human_res_test.cpp park/item_res_test.cpp
  park/item_script_test.cpp park/location_flags_test.cpp)
tw_test_group(data 3 media/message_res_test.cpp media/messages_content_test.cpp media/model_catalogue_link_test.cpp
  media/model_res_test.cpp living/model_species_res_test.cpp media/music_res_test.cpp living/name_table_res_test.cpp)
tw_test_group(data 4 living/opinion_res_test.cpp living/order_res_test.cpp media/particle_emitter_res_test.cpp
  living/rare_models_test.cpp living/respond_res_test.cpp park/road_content_test.cpp park/road_res_test.cpp
  career/scenario_res_test.cpp)
tw_test_group(data 5 park/scenery_content_test.cpp living/species_res_test.cpp park/terrain_res_test.cpp
  media/texture_effect_loader_test.cpp living/thought_bubble_res_test.cpp media/tips_res_test.cpp
  park/walk_graph_test.cpp)

tw_test_group(engine 1 sound/audio_system_test.cpp files/byte_buffer_test.cpp calendar_test.cpp direction_test.cpp
  dyn_array_test.cpp error_reporter_test.cpp files/file_list_test.cpp files/file_test.cpp text/fixed_string_test.cpp)
tw_test_group(engine 2 text/format_text_test.cpp frame_timer_test.cpp text/game_text_test.cpp global_state_test.cpp
  input/input_test.cpp files/lzw_test.cpp text/match_key_test.cpp math3d_test.cpp sound/media_stream_test.cpp)
tw_test_group(engine 3 files/mem_block_test.cpp misc_test.cpp sound/music_player_test.cpp files/resource_pack_test.cpp
  files/resource_set_list_test.cpp files/resource_table_test.cpp files/safe_path_test.cpp sound/sound_content_test.cpp
  sound/sound_man_test.cpp)
tw_test_group(engine 4 slot_list_test.cpp sound/sound_res_test.cpp text/string_pool_test.cpp
  text/text_encoding_test.cpp text/text_reader_test.cpp text/text_res_test.cpp text/text_scanner_test.cpp
  video_writer_test.cpp input/window_test.cpp)

tw_test_group(game 1 app/config_record_test.cpp app/crash_report_test.cpp app/game_app_test.cpp
  app/game_speed_test.cpp app/main_loop_test.cpp app/music_selection_test.cpp economy/credit_test.cpp
  economy/economy_constants_test.cpp economy/firm_array_test.cpp economy/firm_hourly_test.cpp
  zoomap/zoo_map_refusal_test.cpp)
tw_test_group(game 2 economy/firm_opinions_test.cpp economy/ledger_booking_test.cpp economy/month_close_test.cpp
  economy/park_bookings_test.cpp economy/record_image_test.cpp zoomap/harbour_content_test.cpp
  zoomap/zoo_file_array_test.cpp zoomap/zoo_map_round_trip_test.cpp zoomap/zoo_map_sections_test.cpp)
tw_test_group(game 3 career/player_data_test.cpp economy/firm_ratings_test.cpp economy/goods_test.cpp
  economy/research_progress_test.cpp)
tw_test_group(game 4 economy/staff_applicant_test.cpp shell/game_clock_test.cpp shell/game_test.cpp
  shell/message_system_test.cpp)
tw_test_group(game 5 career/animal_record_test.cpp career/career_content_test.cpp career/career_progress_test.cpp
  career/player_profile_test.cpp)
tw_test_group(game 6 media/jpeg_reader_test.cpp media/photo_collection_test.cpp media/photo_content_test.cpp
  media/photo_take_test.cpp)
tw_test_group(game 7 media/video_array_test.cpp media/web_album_content_test.cpp media/web_album_test.cpp)

tw_test_group(gx2d 1 font2d_test.cpp font_layout_test.cpp game_fonts_test.cpp help_text_test.cpp sprite_set_test.cpp)

tw_test_group(people 1 human_test.cpp human_textures_test.cpp)

tw_test_group(platform 1 byte_stream_test.cpp dialog_test.cpp dinput_test.cpp fs_test.cpp
  video_writer_profile_test.cpp native_window_test.cpp)
tw_test_group(platform 2 d3d_device_test.cpp ffp_key_test.cpp format_fill_test.cpp fragment_linker_test.cpp
  image_loader_test.cpp image_writer_test.cpp)
tw_test_group(platform 3 atlas_packer_test.cpp dxt_blocks_test.cpp ffp_scene_test.cpp)

tw_test_group(render3d 1 scene/actor_instance_test.cpp scene/actor_pose_test.cpp scene/actor_test.cpp
  mesh/anim_template_test.cpp particles/billboard_test.cpp colour_test.cpp textures/content_textures_test.cpp
  mesh/model_gl_test.cpp)
tw_test_group(render3d 2 mesh/bone_table_test.cpp camera_move_test.cpp states/device_object_test.cpp
  states/display_mode_test.cpp particles/effects_gl_test.cpp scene/fog_block_test.cpp textures/jpeg_writer_test.cpp
  particles/lens_flare_test.cpp scene/light_test.cpp scene/render_order_test.cpp)
tw_test_group(render3d 3 frame_golden_test.cpp load_request_test.cpp mesh/material_test.cpp mesh/mesh_file_test.cpp
  mesh/model_compiler_test.cpp mesh/model_content_test.cpp mesh/morph_test.cpp mesh/land_animal_models_test.cpp
  mesh/model_draw_gl_test.cpp mesh/person_models_test.cpp mesh/sea_animal_models_test.cpp)
tw_test_group(render3d 4 scene/lighting_scene_test.cpp mesh/model_handle_test.cpp mesh/model_look_test.cpp
  mouse_cursor_test.cpp oriented_box_test.cpp overlay_2d_test.cpp particles/particle_compile_test.cpp)
tw_test_group(render3d 5 scene/mirror_scene_test.cpp particles/particle_emitter_test.cpp
  particles/particle_event_test.cpp particles/particle_model_test.cpp particles/particle_render_test.cpp
  particles/particle_tokenizer_test.cpp textures/pixel_2d_test.cpp scene/plane_draw_test.cpp)
tw_test_group(render3d 6 states/pixel_shaders_test.cpp scene/plane_mirror_test.cpp scene/plane_test.cpp
  states/render_states_scene_test.cpp states/render_states_test.cpp scene/scene_render_test.cpp scene/scene_test.cpp
  scene/view3d_test.cpp)
tw_test_group(render3d 7 scene/plane_shadow_test.cpp states/shader_test.cpp mesh/skin_data_test.cpp
  scene/sky_box_test.cpp textures/surface_test.cpp textures/texture_manager_test.cpp transform_frame_test.cpp
  window3d_test.cpp)

tw_test_group(units 1 script/math_expression_test.cpp unit_array_test.cpp unit_base_test.cpp
  orders/unit_order_names_test.cpp unit_pipeline_test.cpp tasks/unit_task_test.cpp)
tw_test_group(units 2 script/mx_task_test.cpp tasks/task_catalogue_test.cpp tasks/task_content_test.cpp
  tasks/task_desc_res_test.cpp tasks/task_res_test.cpp orders/unit_action_test.cpp tasks/task_choice_test.cpp)
tw_test_group(units 3 unit_constants_test.cpp unit_height_test.cpp orders/unit_order_test.cpp)
tw_test_group(units 4 walking/move_area_test.cpp walking/unit_collision_test.cpp unit_pairs_test.cpp)

tw_test_group(view 1 drawing/terrain_block_test.cpp view_content_test.cpp drawing/zoo_drawing_test.cpp
  zoo_view_frame_test.cpp zoo_view_test.cpp)
tw_test_group(view 2 park_camera_test.cpp park_frame_test.cpp drawing/park_meshes_test.cpp
  drawing/terrain_atlas_test.cpp view_shell_test.cpp drawing/water_drawing_test.cpp)
tw_test_group(view 3 cursor_shape_test.cpp drawing/pre_render_unit_test.cpp save_thumbnail_test.cpp
  status_line_test.cpp modes/tool_draw_test.cpp view_park_side_test.cpp)
tw_test_group(view 4 picking_test.cpp drawing/pre_render_test.cpp modes/view_modes_test.cpp)

tw_test_group(world 1 items/attractions/animal_theater_test.cpp items/fence_items_test.cpp items/item_actor_test.cpp
  items/item_array_test.cpp items/item_location_flags_test.cpp items/item_orders_content_test.cpp)
tw_test_group(world 2 items/item_orders_test.cpp items/item_records_test.cpp items/item_seat_test.cpp
  items/show_content_test.cpp items/small_items_content_test.cpp items/tank/tank_item_test.cpp
  items/walkable_item_test.cpp nature/cloud_layer_test.cpp)
tw_test_group(world 3 items/prop_test.cpp items/small_items_test.cpp nature/decor_test.cpp
  nature/dynamic_grass_test.cpp nature/dynamic_grass_view_test.cpp nature/environment_content_test.cpp
  nature/environment_system_test.cpp nature/flock_content_test.cpp nature/flock_list_test.cpp
  nature/flock_member_test.cpp)
tw_test_group(world 4 nature/flock_scene_test.cpp nature/flock_test.cpp nature/zoo_environment_test.cpp
  owner_answers_test.cpp park/lists/cell_set_test.cpp park/lists/fade_out_list_test.cpp park/hot_area_analyzer_test.cpp
  park/zoo_region_wiring_test.cpp)
tw_test_group(world 5 park/lists/rect_list_test.cpp park/zoo_item_runs_test.cpp park/zoo_item_traces_test.cpp
  park/zoo_items_test.cpp park/zoo_lists_test.cpp)
tw_test_group(world 6 park/placement/zoo_placement_test.cpp park/zoo_regions_test.cpp park/zoo_settings_test.cpp
  park/zoo_tick_test.cpp park_view_side_test.cpp regions/cage_test.cpp regions/tank_test.cpp
  rides/boat_content_test.cpp rides/train_system_test.cpp)
tw_test_group(world 7 park/zoo_test.cpp rides/boat_fleet_test.cpp rides/boat_lake_content_test.cpp
  rides/boat_lake_test.cpp rides/traffic_content_test.cpp rides/train_content_test.cpp rides/train_station_test.cpp)
tw_test_group(world 8 park/zoo_recal_test.cpp rides/car_system_test.cpp routes/path_curve_test.cpp
  routes/path_finder_test.cpp routes/road_finder_test.cpp routes/road_network_test.cpp thought_bubble_gl_test.cpp
  thought_bubble_test.cpp world_object_test.cpp)
tw_test_group(world 9 park/zoo_dressing_test.cpp park/zoo_ground_test.cpp)

tw_test_group(support/platform 1 global_state.cpp global_state_platform.cpp image_compare.cpp image_fixtures.cpp
  test_env.cpp)
tw_test_group(support/engine 1 global_state_engine.cpp pack_fixtures.cpp)
tw_test_group(support/render3d 1 cursor_fixtures.cpp global_state_render3d.cpp model_content.cpp)
tw_test_group(support/data 1 data_fixtures.cpp global_state_data.cpp)
tw_test_group(support/world 1 fake_units.cpp flock_fixtures.cpp global_state_world.cpp)
tw_test_group(support/units 1 global_state_units.cpp moves_park.cpp unit_fixtures.cpp)
tw_test_group(support/animals 1 animal_world.cpp demo_animals.cpp)
tw_test_group(support/people 1 global_state_people.cpp people_fixtures.cpp visitor_fixtures.cpp)

tw_test_group(animals 1 animal_answers_test.cpp life/animal_comfort_test.cpp life/animal_health_test.cpp
  species_row_test.cpp)
tw_test_group(animals 2 life/animal_needs_test.cpp animal_place_test.cpp life/animal_shelter_test.cpp animal_test.cpp
  animal_value_test.cpp animal_variant_test.cpp)
tw_test_group(people 2 staff/manager_test.cpp staff/staff_test.cpp visitors/visitor_content_test.cpp)
tw_test_group(people 3 visitors/visitor_enjoyment_test.cpp visitors/visitor_needs_test.cpp visitors/visitor_test.cpp)
tw_test_group(game 8 save/autosave_test.cpp save/career_save_test.cpp save/opinion_record_test.cpp
  save/park_save_test.cpp)
tw_test_group(game 9 save/save_failure_test.cpp save/save_file_test.cpp save/save_records_test.cpp
  save/save_slots_test.cpp)
tw_test_group(game 10 exhibit/cage_capture_test.cpp exhibit/cage_file_array_test.cpp exhibit/exhibit_content_test.cpp)
tw_test_group(game 12 exhibit/cage_file_record_test.cpp exhibit/exhibit_frame_test.cpp)
tw_test_group(game 11 shell/animal_game_answers_test.cpp shell/game_flow_test.cpp shell/staff_game_answers_test.cpp)
tw_test_group(units 5 walking/path_plan_test.cpp walking/unit_chase_test.cpp walking/unit_curves_test.cpp)
tw_test_group(units 6 walking/unit_wait_test.cpp walking/unit_walk_test.cpp walking/walk_content_test.cpp)
tw_test_group(view 5 modes/exhibit_input_test.cpp modes/exhibit_modes_test.cpp modes/exhibit_preview_gl_test.cpp
  exhibit_thumbnail_test.cpp)

tw_test_group(units 7 script/advice_variables_test.cpp script/condition_names_test.cpp script/pair_variables_test.cpp
  unit_meeting_test.cpp script/zoo_variables_test.cpp)
tw_test_group(units 8 walking/door_content_test.cpp orders/rest_content_test.cpp script/scenario_variables_test.cpp
  walking/unit_doors_test.cpp unit_enter_item_test.cpp unit_interact_test.cpp)
tw_test_group(units 9 tasks/unit_generic_tasks_test.cpp orders/unit_rest_orders_test.cpp unit_rides_test.cpp)
tw_test_group(units 10 orders/unit_orders_basic_test.cpp orders/unit_sub_orders_test.cpp)
tw_test_group(animals 3 animal_base_tasks_test.cpp animal_cells_test.cpp animal_content_test.cpp
  animal_recipes_test.cpp animal_calls_content_test.cpp species/bear_content_test.cpp species/camel_content_test.cpp
  species/panda_content_test.cpp species/zebra_life_content_test.cpp sea/sea_content_test.cpp
  species_rows_content_test.cpp)
tw_test_group(animals 4 animal_species_test.cpp animal_variables_test.cpp life/animal_walk_test.cpp
  animal_task_rows_test.cpp)
tw_test_group(people 4 staff/manager_tasks_test.cpp people_variables_test.cpp visitors/visitor_base_tasks_test.cpp
  visitors/visitor_enter_test.cpp)
tw_test_group(game 13 economy/hire_staff_test.cpp exhibit/demo_animal_mood_test.cpp exhibit/unit_snapshot_test.cpp
  save/unit_records_test.cpp)
tw_test_group(game 14 shell/demo_managers_test.cpp shell/demo_visitors_test.cpp shell/park_figures_test.cpp
  shell/unit_game_answers_test.cpp)
tw_test_group(game 15 zoomap/harbour_walk_test.cpp zoomap/zoo_map_animals_test.cpp zoomap/zoo_map_residents_test.cpp
  zoomap/zoo_map_staff_test.cpp zoomap/zoo_map_visitors_test.cpp)
tw_test_group(world 10 park/zoo_arrivals_test.cpp park/zoo_records_test.cpp park/zoo_roads_test.cpp)
tw_test_group(units 11 orders/unit_staff_orders_test.cpp orders/work_content_test.cpp)
tw_test_group(animals 5 life/animal_cure_test.cpp life/animal_drink_test.cpp life/animal_eat_test.cpp)
tw_test_group(animals 6 life/animal_idle_test.cpp life/animal_sleep_test.cpp life/animal_stay_test.cpp)
tw_test_group(animals 7 species/elephant_test.cpp)
tw_test_group(animals 8 species/elephant_content_test.cpp)
tw_test_group(animals 9 species/giraffe_test.cpp)
tw_test_group(animals 10 species/deer_test.cpp)
tw_test_group(animals 11 birds_reptiles/ostrich_test.cpp)
tw_test_group(people 5 visitors/visitor_eat_test.cpp visitors/visitor_item_tasks_test.cpp
  visitors/visitor_leave_test.cpp)
tw_test_group(people 6 visitors/visitor_rest_test.cpp visitors/visitor_stroll_test.cpp staff/zoo_keeper_test.cpp)

# Files added since the groups above were written.
tw_test_group(animals 12 species/amphibious_test.cpp life/animal_life_test.cpp life/animal_mating_test.cpp
  life/animal_seabed_test.cpp animal_task_choice_test.cpp)
tw_test_group(animals 13 species/bear_test.cpp cats/big_cats_test.cpp life/carried_baby_test.cpp
  cats/cat_kinds_test.cpp birds_reptiles/crocodile_test.cpp)
tw_test_group(animals 14 sea/fish_sharks_test.cpp species/gorilla_content_test.cpp species/gorilla_test.cpp
  species/hippo_content_test.cpp species/hippo_test.cpp)
tw_test_group(animals 15 species/kangaroo_test.cpp species/koala_test.cpp birds_reptiles/komodo_test.cpp
  cats/lion_content_test.cpp sea/octopus_test.cpp)
tw_test_group(animals 16 species/panda_test.cpp birds_reptiles/penguin_test.cpp species/rhino_test.cpp
  sea/sea_mammal_test.cpp species/species_frame_test.cpp)
tw_test_group(animals 17 cats/tiger_test.cpp birds_reptiles/tortoise_test.cpp species/zebra_content_test.cpp
  species/zebra_test.cpp)
tw_test_group(game 16 shell/curer_answers_test.cpp shell/demo_residents_test.cpp shell/visitor_game_answers_test.cpp)
tw_test_group(game 17 undo/store_undo_test.cpp undo/unit_undo_test.cpp)
tw_test_group(game 18 shell/demo_bears_test.cpp shell/demo_grazers_test.cpp shell/demo_keepers_test.cpp
  shell/demo_land_animals_test.cpp shell/demo_residents_test.cpp shell/demo_water_animals_test.cpp)
tw_test_group(people 7 staff/carer_capture_test.cpp staff/maintenance_worker_test.cpp player_character_test.cpp
  visitors/visitor_gear_test.cpp)
tw_test_group(people 8 staff/park_workers_test.cpp visitors/visitor_misbehave_test.cpp visitors/visitor_see_test.cpp
  visitors/visitor_shows_test.cpp visitors/visitor_stands_test.cpp visitors/visitor_walk_in_test.cpp)
tw_test_group(units 12 walking/unit_passing_test.cpp orders/unit_visitor_orders_test.cpp zoo_animal_events_test.cpp
  zoo_units_test.cpp)
tw_test_group(view 6 modes/build_modes_test.cpp modes/construction_gl_test.cpp modes/default_mode_test.cpp
  demo_quick_save_test.cpp)
tw_test_group(view 7 modes/designer_modes_test.cpp modes/edit_modes_gl_test.cpp modes/hot_keys_test.cpp
  modes/lake_modes_test.cpp)
tw_test_group(view 8 drawing/land_grid_gl_test.cpp drawing/land_grid_test.cpp modes/look_modes_test.cpp
  modes/map_designer_modes_test.cpp modes/move_mode_test.cpp)
tw_test_group(view 9 modes/place_item_mode_test.cpp modes/place_unit_gl_test.cpp modes/place_unit_modes_test.cpp
  modes/remove_mode_test.cpp drawing/screen_glow_test.cpp)
tw_test_group(view 10 tank_frame_test.cpp modes/tank_modes_test.cpp drawing/terrain_content_test.cpp
  modes/terrain_modes_test.cpp modes/terrain_stroke_gl_test.cpp)
tw_test_group(view 11 modes/default_shortcuts_test.cpp modes/track_mode_test.cpp view_sounds_test.cpp
  drawing/water_gl_test.cpp)
tw_test_group(world 11 park/lists/cell_node_list_test.cpp park/edit/fence_edit_test.cpp park/edit/ground_undo_test.cpp
  park/edit/item_parts_undo_test.cpp park/edit/zoo_drags_test.cpp)
tw_test_group(world 12 park/zoo_remove_test.cpp park/terrain/zoo_terrain_admit_test.cpp
  park/terrain/zoo_terrain_brush_test.cpp park/terrain/zoo_terrain_flatten_test.cpp)
tw_test_group(world 13 park/terrain/zoo_terrain_paint_test.cpp park/terrain/zoo_terrain_smooth_test.cpp
  park/terrain/zoo_water_fill_test.cpp)
