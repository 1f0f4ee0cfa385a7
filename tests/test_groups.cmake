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

# Compiles the target's grouped sources a group at a time (tests/<folder> for test_<folder>, tests/support for
# the support library). GCC warns about a test class deriving from a fixture in an anonymous namespace only
# when the fixture comes from an included file, as it does in a group.
function(tw_test_groups target folder)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_property(groups GLOBAL PROPERTY tw_test_groups_${folder})
  foreach(group ${groups})
    get_property(paths GLOBAL PROPERTY tw_test_group_${folder}_${group})
    if(paths)
      tw_unity_source(${target} ${folder}_${group} ${paths})
    endif()
  endforeach()
endfunction()

tw_test_group(data 1 advice_res_test.cpp animation_content_test.cpp animation_res_test.cpp catalogue_content_test.cpp
  catalogue_table_test.cpp content_test.cpp decor_res_test.cpp)
tw_test_group(data 2 bounding_sphere_res_test.cpp disease_res_test.cpp environment_sys_res_test.cpp
  game_play_res_test.cpp goods_res_test.cpp human_res_test.cpp item_res_test.cpp item_script_test.cpp
  location_flags_test.cpp)
tw_test_group(data 3 message_res_test.cpp messages_content_test.cpp model_catalogue_link_test.cpp model_res_test.cpp
  model_species_res_test.cpp music_res_test.cpp name_table_res_test.cpp)
tw_test_group(data 4 opinion_res_test.cpp order_res_test.cpp particle_emitter_res_test.cpp rare_models_test.cpp
  respond_res_test.cpp road_content_test.cpp road_res_test.cpp scenario_res_test.cpp)
tw_test_group(data 5 scenery_content_test.cpp species_res_test.cpp terrain_res_test.cpp texture_effect_loader_test.cpp
  thought_bubble_res_test.cpp tips_res_test.cpp walk_graph_test.cpp)

tw_test_group(engine 1 audio_system_test.cpp byte_buffer_test.cpp calendar_test.cpp direction_test.cpp
  dyn_array_test.cpp error_reporter_test.cpp file_list_test.cpp file_test.cpp fixed_string_test.cpp)
tw_test_group(engine 2 format_text_test.cpp frame_timer_test.cpp game_text_test.cpp global_state_test.cpp input_test.cpp
  lzw_test.cpp match_key_test.cpp math3d_test.cpp media_stream_test.cpp)
tw_test_group(engine 3 mem_block_test.cpp misc_test.cpp music_player_test.cpp resource_pack_test.cpp
  resource_set_list_test.cpp resource_table_test.cpp safe_path_test.cpp sound_content_test.cpp sound_man_test.cpp)
tw_test_group(engine 4 sound_res_test.cpp string_pool_test.cpp text_encoding_test.cpp text_reader_test.cpp
  text_res_test.cpp text_scanner_test.cpp video_writer_test.cpp window_test.cpp slot_list_test.cpp)

tw_test_group(game 1 app/config_record_test.cpp app/crash_report_test.cpp app/game_app_test.cpp app/game_speed_test.cpp
  app/main_loop_test.cpp app/music_selection_test.cpp economy/credit_test.cpp economy/economy_constants_test.cpp
  economy/firm_array_test.cpp economy/firm_hourly_test.cpp zoomap/zoo_map_refusal_test.cpp)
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

tw_test_group(platform 1 byte_stream_test.cpp dialog_test.cpp dinput_test.cpp fs_test.cpp video_writer_profile_test.cpp
  window_test.cpp)
tw_test_group(platform 2 d3d_device_test.cpp ffp_key_test.cpp format_fill_test.cpp fragment_linker_test.cpp
  image_loader_test.cpp image_writer_test.cpp)
tw_test_group(platform 3 atlas_packer_test.cpp dxt_blocks_test.cpp ffp_scene_test.cpp)

tw_test_group(render3d 1 actor_instance_test.cpp actor_pose_test.cpp actor_test.cpp anim_template_test.cpp
  billboard_test.cpp colour_test.cpp content_textures_test.cpp model_gl_test.cpp)
tw_test_group(render3d 2 bone_table_test.cpp camera_move_test.cpp device_object_test.cpp display_mode_test.cpp
  effects_gl_test.cpp fog_block_test.cpp jpeg_writer_test.cpp lens_flare_test.cpp light_test.cpp render_order_test.cpp)
tw_test_group(render3d 3 frame_golden_test.cpp load_request_test.cpp material_test.cpp mesh_file_test.cpp
  model_compiler_test.cpp model_content_test.cpp morph_test.cpp)
tw_test_group(render3d 4 lighting_scene_test.cpp model_handle_test.cpp model_look_test.cpp mouse_cursor_test.cpp
  oriented_box_test.cpp overlay_2d_test.cpp particle_compile_test.cpp)
tw_test_group(render3d 5 mirror_scene_test.cpp particle_emitter_test.cpp particle_event_test.cpp particle_model_test.cpp
  particle_render_test.cpp particle_tokenizer_test.cpp pixel_2d_test.cpp plane_draw_test.cpp)
tw_test_group(render3d 6 pixel_shaders_test.cpp plane_mirror_test.cpp plane_test.cpp render_states_scene_test.cpp
  render_states_test.cpp scene_render_test.cpp scene_test.cpp view3d_test.cpp)
tw_test_group(render3d 7 plane_shadow_test.cpp shader_test.cpp skin_data_test.cpp sky_box_test.cpp surface_test.cpp
  texture_manager_test.cpp transform_frame_test.cpp window3d_test.cpp)

tw_test_group(units 1 math_expression_test.cpp unit_array_test.cpp unit_base_test.cpp unit_order_names_test.cpp
  unit_pipeline_test.cpp unit_task_test.cpp)
tw_test_group(units 2 mx_task_test.cpp task_catalogue_test.cpp task_content_test.cpp task_desc_res_test.cpp
  task_res_test.cpp unit_action_test.cpp)
tw_test_group(units 3 unit_constants_test.cpp unit_height_test.cpp unit_order_test.cpp)
tw_test_group(units 4 move_area_test.cpp unit_collision_test.cpp unit_pairs_test.cpp)

tw_test_group(view 1 terrain_block_test.cpp view_content_test.cpp zoo_drawing_test.cpp zoo_view_frame_test.cpp
  zoo_view_test.cpp)
tw_test_group(view 2 camera_test.cpp park_frame_test.cpp park_meshes_test.cpp terrain_atlas_test.cpp view_shell_test.cpp
  water_drawing_test.cpp)
tw_test_group(view 3 cursor_shape_test.cpp pre_render_unit_test.cpp save_thumbnail_test.cpp status_line_test.cpp
  tool_draw_test.cpp view_park_side_test.cpp)
tw_test_group(view 4 picking_test.cpp pre_render_test.cpp view_modes_test.cpp)

tw_test_group(world 1 items/animal_theater_test.cpp items/fence_items_test.cpp items/item_actor_test.cpp
  items/item_array_test.cpp items/item_location_flags_test.cpp items/item_orders_content_test.cpp)
tw_test_group(world 2 items/item_orders_test.cpp items/item_records_test.cpp items/item_seat_test.cpp
  items/show_content_test.cpp items/small_items_content_test.cpp items/tank_item_test.cpp items/walkable_item_test.cpp
  nature/cloud_layer_test.cpp)
tw_test_group(world 3 items/prop_test.cpp items/small_items_test.cpp nature/decor_test.cpp nature/dynamic_grass_test.cpp
  nature/dynamic_grass_view_test.cpp nature/environment_content_test.cpp nature/environment_system_test.cpp
  nature/flock_content_test.cpp nature/flock_list_test.cpp nature/flock_member_test.cpp)
tw_test_group(world 4 nature/flock_scene_test.cpp nature/flock_test.cpp nature/zoo_environment_test.cpp
  owner_answers_test.cpp park/cell_set_test.cpp park/fade_out_list_test.cpp park/hot_area_analyzer_test.cpp
  park/zoo_region_wiring_test.cpp)
tw_test_group(world 5 park/rect_list_test.cpp park/zoo_item_runs_test.cpp park/zoo_item_traces_test.cpp
  park/zoo_items_test.cpp park/zoo_lists_test.cpp)
tw_test_group(world 6 park/zoo_placement_test.cpp park/zoo_regions_test.cpp park/zoo_settings_test.cpp
  park/zoo_tick_test.cpp park_view_side_test.cpp regions/cage_test.cpp regions/tank_test.cpp rides/boat_content_test.cpp
  rides/train_system_test.cpp)
tw_test_group(world 7 park/zoo_test.cpp rides/boat_fleet_test.cpp rides/boat_lake_content_test.cpp
  rides/boat_lake_test.cpp rides/traffic_content_test.cpp rides/train_content_test.cpp rides/train_station_test.cpp)
tw_test_group(world 8 park/zoo_recal_test.cpp rides/car_system_test.cpp routes/path_curve_test.cpp
  routes/path_finder_test.cpp routes/road_finder_test.cpp routes/road_network_test.cpp thought_bubble_gl_test.cpp
  thought_bubble_test.cpp world_object_test.cpp)
tw_test_group(world 9 park/zoo_dressing_test.cpp park/zoo_ground_test.cpp)

tw_test_group(support 1 cursor_fixtures.cpp data_fixtures.cpp fake_units.cpp flock_fixtures.cpp image_compare.cpp
  image_fixtures.cpp test_env.cpp unit_fixtures.cpp)
tw_test_group(support 2 global_state.cpp global_state_data.cpp global_state_engine.cpp global_state_game.cpp
  global_state_gx2d.cpp global_state_platform.cpp global_state_render3d.cpp global_state_units.cpp global_state_view.cpp
  global_state_world.cpp)

tw_test_group(animals 1 animal_answers_test.cpp animal_comfort_test.cpp animal_health_test.cpp)
tw_test_group(animals 2 animal_needs_test.cpp animal_place_test.cpp animal_shelter_test.cpp animal_test.cpp
  animal_value_test.cpp animal_variant_test.cpp)
tw_test_group(people 2 manager_test.cpp staff_test.cpp visitor_content_test.cpp)
tw_test_group(people 3 visitor_enjoyment_test.cpp visitor_needs_test.cpp visitor_test.cpp)
tw_test_group(game 8 save/autosave_test.cpp save/career_save_test.cpp save/opinion_record_test.cpp
  save/park_save_test.cpp)
tw_test_group(game 9 save/save_failure_test.cpp save/save_file_test.cpp save/save_records_test.cpp
  save/save_slots_test.cpp)
tw_test_group(game 10 exhibit/cage_capture_test.cpp exhibit/cage_file_array_test.cpp
  exhibit/exhibit_content_test.cpp)
tw_test_group(game 12 exhibit/cage_file_record_test.cpp exhibit/exhibit_frame_test.cpp)
tw_test_group(game 11 shell/animal_game_side_test.cpp shell/game_flow_test.cpp shell/staff_game_side_test.cpp)
tw_test_group(units 5 path_plan_test.cpp unit_chase_test.cpp unit_curves_test.cpp)
tw_test_group(units 6 unit_wait_test.cpp unit_walk_test.cpp walk_content_test.cpp)
tw_test_group(view 5 exhibit_input_test.cpp exhibit_modes_test.cpp exhibit_preview_gl_test.cpp
  exhibit_thumbnail_test.cpp)

tw_test_group(units 7 advice_variables_test.cpp condition_names_test.cpp pair_variables_test.cpp
  zoo_variables_test.cpp unit_meeting_test.cpp)
tw_test_group(units 8 door_content_test.cpp rest_content_test.cpp unit_doors_test.cpp unit_enter_item_test.cpp
  unit_interact_test.cpp scenario_variables_test.cpp)
tw_test_group(units 9 unit_generic_tasks_test.cpp unit_rides_test.cpp unit_rest_orders_test.cpp)
tw_test_group(units 10 unit_orders_basic_test.cpp unit_sub_orders_test.cpp)
tw_test_group(animals 3 animal_base_tasks_test.cpp animal_cells_test.cpp animal_content_test.cpp
  animal_recipes_test.cpp)
tw_test_group(animals 4 animal_species_test.cpp animal_variables_test.cpp animal_walk_test.cpp)
tw_test_group(people 4 manager_tasks_test.cpp people_variables_test.cpp visitor_base_tasks_test.cpp
  visitor_enter_test.cpp)
tw_test_group(game 13 economy/hire_staff_test.cpp exhibit/demo_animal_mood_test.cpp exhibit/unit_snapshot_test.cpp
  save/unit_records_test.cpp)
tw_test_group(game 14 shell/demo_managers_test.cpp shell/demo_visitors_test.cpp shell/park_figures_test.cpp
  shell/unit_game_side_test.cpp)
tw_test_group(game 15 zoomap/harbour_walk_test.cpp zoomap/zoo_map_animals_test.cpp zoomap/zoo_map_residents_test.cpp
  zoomap/zoo_map_staff_test.cpp zoomap/zoo_map_visitors_test.cpp)
tw_test_group(world 10 park/zoo_arrivals_test.cpp park/zoo_records_test.cpp park/zoo_roads_test.cpp)
tw_test_group(units 11 unit_staff_orders_test.cpp work_content_test.cpp)
tw_test_group(animals 5 animal_cure_test.cpp animal_drink_test.cpp animal_eat_test.cpp)
tw_test_group(animals 6 animal_sleep_test.cpp animal_stay_test.cpp animal_idle_test.cpp)
tw_test_group(animals 7 elephant_test.cpp)
tw_test_group(animals 8 elephant_content_test.cpp)
tw_test_group(animals 9 giraffe_test.cpp)
tw_test_group(animals 10 deer_test.cpp)
tw_test_group(animals 11 ostrich_test.cpp)
tw_test_group(people 5 visitor_eat_test.cpp visitor_item_tasks_test.cpp visitor_leave_test.cpp)
tw_test_group(people 6 visitor_stroll_test.cpp zoo_keeper_test.cpp visitor_rest_test.cpp)

# Files added since the groups above were written.
tw_test_group(animals 12 amphibious_test.cpp animal_life_test.cpp animal_mating_test.cpp animal_seabed_test.cpp animal_task_choice_test.cpp)
tw_test_group(animals 13 bear_test.cpp big_cats_test.cpp carried_baby_test.cpp cat_kinds_test.cpp crocodile_test.cpp)
tw_test_group(animals 14 fish_sharks_test.cpp gorilla_content_test.cpp gorilla_test.cpp hippo_content_test.cpp hippo_test.cpp)
tw_test_group(animals 15 kangaroo_test.cpp koala_test.cpp komodo_test.cpp lion_content_test.cpp octopus_test.cpp)
tw_test_group(animals 16 panda_test.cpp penguin_test.cpp rhino_test.cpp sea_mammal_test.cpp species_frame_test.cpp)
tw_test_group(animals 17 tiger_test.cpp tortoise_test.cpp zebra_content_test.cpp zebra_test.cpp)
tw_test_group(game 16 shell/curer_answers_test.cpp shell/demo_residents_test.cpp shell/visitor_game_side_test.cpp)
tw_test_group(game 17 undo/store_undo_test.cpp undo/unit_undo_test.cpp)
tw_test_group(people 7 carer_capture_test.cpp maintenance_worker_test.cpp player_character_test.cpp visitor_gear_test.cpp)
tw_test_group(people 8 park_workers_test.cpp visitor_misbehave_test.cpp visitor_see_test.cpp visitor_shows_test.cpp visitor_stands_test.cpp visitor_walk_in_test.cpp)
tw_test_group(units 12 unit_passing_test.cpp unit_visitor_orders_test.cpp zoo_animal_events_test.cpp zoo_units_test.cpp)
tw_test_group(view 6 build_modes_test.cpp construction_gl_test.cpp default_mode_test.cpp demo_quick_save_test.cpp)
tw_test_group(view 7 designer_modes_test.cpp edit_modes_gl_test.cpp hot_keys_test.cpp lake_modes_test.cpp)
tw_test_group(view 8 land_grid_gl_test.cpp land_grid_test.cpp look_modes_test.cpp map_designer_modes_test.cpp move_mode_test.cpp)
tw_test_group(view 9 place_item_mode_test.cpp place_unit_gl_test.cpp place_unit_modes_test.cpp remove_mode_test.cpp screen_glow_test.cpp)
tw_test_group(view 10 tank_frame_test.cpp tank_modes_test.cpp terrain_content_test.cpp terrain_modes_test.cpp terrain_stroke_gl_test.cpp)
tw_test_group(view 11 default_shortcuts_test.cpp track_mode_test.cpp view_sounds_test.cpp water_gl_test.cpp)
tw_test_group(world 11 park/cell_node_list_test.cpp park/fence_edit_test.cpp park/ground_undo_test.cpp park/item_parts_undo_test.cpp park/zoo_drags_test.cpp)
tw_test_group(world 12 park/zoo_remove_test.cpp park/zoo_terrain_admit_test.cpp park/zoo_terrain_brush_test.cpp park/zoo_terrain_flatten_test.cpp)
tw_test_group(world 13 park/zoo_terrain_paint_test.cpp park/zoo_terrain_smooth_test.cpp park/zoo_water_fill_test.cpp)
