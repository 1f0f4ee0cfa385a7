# The library sources compile in unity groups, as the test sources do (tests/test_groups.cmake): the files of one
# group are one translation unit, which parses the headers they share once. The groups are written out so that
# they never shift: a file in no group compiles alone, so a new source needs no change here. The files of one
# group share their file-local names (static and anonymous-namespace functions, types and constants, macros,
# using-directives): no two may define the same one. Each group keeps to one topic and a few files, so that an
# edit rebuilds little.
function(tw_library_group folder group)
  if(NOT TARGET tw_${folder})
    return()
  endif()
  set(paths)
  foreach(file ${ARGN})
    set(path ${CMAKE_SOURCE_DIR}/${folder}/${file})
    if(EXISTS ${path})
      list(APPEND paths ${path})
    else()
      message(WARNING "Library group ${folder} ${group} names ${folder}/${file}, which is not there")
    endif()
  endforeach()
  if(paths)
    tw_unity_source(tw_${folder} ${folder}_${group} ${paths})
  endif()
endfunction()

tw_library_group(platform platform audio.cpp clock.cpp crash.cpp dinput/dinput.cpp fs.cpp jpeg_encoder.cpp window.cpp)
tw_library_group(platform d3d d3d/d3dx9.cpp d3d/device.cpp d3d/device_cursor.cpp d3d/direct3d.cpp d3d/format_info.cpp
  d3d/vertex_decl.cpp d3d/vertex_layout.cpp)
tw_library_group(platform backends d3d/gl/gl_backend.cpp d3d/gl/gl_program.cpp d3d/null/null_backend.cpp
  d3d/resources.cpp d3d/shaders/ffp_pixel_uniforms.cpp d3d/shaders/shader_pipeline.cpp)
tw_library_group(platform image d3d/image/bmp.cpp d3d/image/d3dx_image.cpp d3d/image/dds.cpp d3d/image/dxt.cpp
  d3d/image/tga.cpp)
tw_library_group(platform shaders d3d/shaders/ffp_key.cpp d3d/shaders/ffp_pipeline.cpp d3d/shaders/ffp_shader_gen.cpp
  d3d/shaders/fragment_linker.cpp d3d/shaders/shader_constants.cpp)
tw_library_group(platform media media/media_encoder.cpp media/media_reader.cpp media/video_writer_backend.cpp
  media/video_writer_profile.cpp)
tw_library_group(platform 2 dialog.cpp jpeg_decoder.cpp)

tw_library_group(engine 1 ambient_player.cpp animation_names.cpp app_globals.cpp audio_system.cpp block_file.cpp
  byte_buffer.cpp)
tw_library_group(engine 2 calendar.cpp config_options.cpp direction.cpp display_preset.cpp dyn_array.cpp
  error_reporter.cpp)
tw_library_group(engine 3 file.cpp file_list.cpp fixed_string.cpp format_text.cpp frame_profiler.cpp frame_timer.cpp)
tw_library_group(engine 4 game_app_side.cpp game_text.cpp input.cpp lzw.cpp match_key.cpp math3d.cpp)
tw_library_group(engine 5 media_stream.cpp mem_block.cpp message_box_scope.cpp misc.cpp music_player.cpp
  read_file_at.cpp)
tw_library_group(engine 6 resource_pack.cpp resource_set_list.cpp resource_table.cpp safe_path.cpp service.cpp
  sound_man.cpp)
tw_library_group(engine 7 sound_res.cpp sound_services.cpp string_pool.cpp text_encoding.cpp text_reader.cpp
  text_res.cpp)
tw_library_group(engine 8 text_scanner.cpp video_settings.cpp video_texture.cpp video_writer.cpp window.cpp
  file_pieces.cpp)

# render3d: the files with `using namespace d3d` apart from the others.
tw_library_group(render3d scene_1 actor.cpp anim_template.cpp billboard.cpp bone_name_res.cpp bone_table.cpp camera.cpp)
tw_library_group(render3d scene_2 camera_move.cpp colour.cpp geometry.cpp jpeg_writer.cpp lens_flare.cpp
  load_request.cpp)
tw_library_group(render3d scene_3 main_view.cpp material.cpp model3d.cpp model_catalogue.cpp model_handle.cpp morph.cpp)
tw_library_group(render3d scene_4 oriented_box.cpp overlay_2d.cpp park_scene_side.cpp particle_emitter.cpp
  particle_sequence.cpp pixel_2d.cpp)
tw_library_group(render3d scene_5 particle_event.cpp particle_tokenizer.cpp plane_order.cpp plane_shadow.cpp scene.cpp
  screen_side.cpp)
tw_library_group(render3d scene_6 skin_data.cpp sky_box.cpp texture_effect.cpp transform_frame.cpp vertex_kind.cpp
  window3d.cpp)
tw_library_group(render3d d3d_1 device_object.cpp display_mode.cpp fog_block.cpp light.cpp mesh_file.cpp
  mouse_cursor.cpp)
tw_library_group(render3d d3d_2 pixel_shaders.cpp plane.cpp plane_draw.cpp plane_mirror.cpp render_order.cpp
  texture.cpp)
tw_library_group(render3d d3d_3 render_states.cpp scene_render.cpp shader.cpp)
tw_library_group(render3d d3d_4 surface.cpp texture_manager.cpp view3d.cpp)

tw_library_group(gx2d 1 font2d.cpp game_fonts.cpp help_text.cpp sprite_set.cpp)

tw_library_group(data 1 action_names.cpp advice_res.cpp animation_res.cpp award_res.cpp biome_res.cpp
  bounding_sphere_res.cpp)
tw_library_group(data 2 catalogue_constants.cpp catalogue_table.cpp catalogue_tables.cpp decor_res.cpp disease_res.cpp
  dynamic_grass_res.cpp)
tw_library_group(data 3 education_res.cpp environment_sys_res.cpp expression_service.cpp game_play_res.cpp game_side.cpp
  goods_res.cpp)
tw_library_group(data 4 human_res.cpp item_res.cpp media_res.cpp message_res.cpp model_catalogue_link.cpp
  model_human_res.cpp)
tw_library_group(data 5 item_script.cpp model_res.cpp model_species_res.cpp music_res.cpp name_table_res.cpp
  order_desc_res.cpp)
tw_library_group(data 6 opinion_res.cpp pack_text.cpp particle_emitter_res.cpp people_side.cpp road_res.cpp
  script_input.cpp)
tw_library_group(data 7 order_res.cpp scenario_res.cpp species_res.cpp texture_effect_loader.cpp tips_res.cpp
  unit_script_side.cpp)
tw_library_group(data 8 respond_res.cpp terrain_res.cpp walk_graph.cpp)

tw_library_group(world root_1 animal_profile_side.cpp animal_side.cpp crown.cpp economy_side.cpp human_side.cpp
  park_drawing_side.cpp park_view_side.cpp rider_side.cpp)
tw_library_group(world root_2 thought_bubble.cpp unit_scene_side.cpp unit_side.cpp visitor_side.cpp world_install.cpp
  world_object.cpp zoo_list.cpp)
tw_library_group(world items_1 items/animal_theater.cpp items/education_center.cpp items/feeding_station.cpp
  items/fence.cpp items/item.cpp items/item_array.cpp)
tw_library_group(world items_2 items/item_constants.cpp items/item_factory.cpp items/item_location_flags.cpp
  items/item_orders.cpp items/item_process.cpp items/item_records.cpp)
tw_library_group(world items_3 items/lamp.cpp items/prop.cpp items/repair_marker.cpp items/shop.cpp
  items/small_items.cpp items/sprinkler.cpp)
tw_library_group(world items_4 items/tank_item.cpp items/tank_stair.cpp items/walkable_item.cpp regions/tank.cpp)
tw_library_group(world nature nature/cloud_layer.cpp nature/decor.cpp nature/decor_zoo.cpp nature/dynamic_grass.cpp
  nature/flock_list.cpp nature/flock_member.cpp)
tw_library_group(world park_1 park/cell_set.cpp park/fade_out_list.cpp park/hot_area_analyzer.cpp
  park/item_edit_undo.cpp park/item_parts_undo.cpp park/rect_list.cpp park/zoo_placement.cpp)
tw_library_group(world park_2 park/zoo.cpp park/zoo_boat_lakes.cpp park/zoo_flocks.cpp park/zoo_items.cpp
  park/zoo_lists.cpp park/zoo_recal.cpp)
tw_library_group(world park_3 park/zoo_item_runs.cpp park/zoo_regions.cpp park/zoo_scene_side.cpp park/zoo_tick.cpp
  park/zoo_dressing.cpp park/zoo_ground.cpp)
tw_library_group(world regions regions/cage.cpp regions/tank_walls.cpp regions/water_surface.cpp)
tw_library_group(world rides_1 rides/boat.cpp rides/boat_channel.cpp rides/boat_fleet.cpp rides/boat_route.cpp
  rides/car_system.cpp)
tw_library_group(world rides_2 rides/boat_lake.cpp rides/train_station.cpp rides/train_system.cpp
  rides/train_track_point.cpp rides/train_vehicle.cpp)
tw_library_group(world routes routes/path_curve.cpp routes/path_finder.cpp routes/road_finder.cpp
  routes/road_network.cpp routes/road_tile.cpp)

tw_library_group(units 1 math_expression.cpp task_desc_res.cpp task_table.cpp unit.cpp unit_answers.cpp unit_array.cpp)
tw_library_group(units 2 unit_order_names.cpp unit_records.cpp unit_scripts.cpp unit_tasks.cpp unit_tick.cpp
  units_install.cpp)
tw_library_group(units 3 mx_task.cpp order.cpp task_constants.cpp task_res.cpp unit_order.cpp)
tw_library_group(units 4 task_catalogue.cpp unit_action.cpp unit_constants.cpp unit_order_table.cpp)

tw_library_group(game app_1 app/config_record.cpp app/crash_report.cpp app/game_app.cpp app/game_shell_side.cpp
  app/game_speed.cpp app/game_app_record.cpp)
tw_library_group(game app_2 app/main_loop.cpp app/music_selection.cpp app/panel_steps.cpp app/park_view_shell.cpp
  app/start_up.cpp)
tw_library_group(game career career/animal_record.cpp career/career_progress.cpp career/player_data.cpp
  career/player_profile.cpp)
tw_library_group(game economy economy/economy_constants.cpp economy/economy_install.cpp economy/firm.cpp
  economy/group.cpp economy/ledger.cpp)
tw_library_group(game economy_2 economy/economy_records.cpp economy/firm_ratings.cpp economy/firm_research.cpp
  economy/staff_applicant.cpp)
tw_library_group(game media_1 media/jpeg_reader.cpp media/media_folders.cpp media/picture_scaling.cpp
  media/video_array.cpp)
tw_library_group(game media_2 media/photo.cpp media/photo_collection.cpp media/web_album.cpp)
tw_library_group(game shell interface_side.cpp shell/game.cpp shell/game_clock.cpp shell/game_shell.cpp
  shell/message_log.cpp)
tw_library_group(game zoomap zoomap/zoo_file_array.cpp zoomap/zoo_file_record.cpp zoomap/zoo_map_land.cpp
  zoomap/zoo_name_res.cpp zoomap/zoo_map_objects.cpp)

tw_library_group(view 1 terrain_block.cpp terrain_mesh.cpp view_drawing.cpp view_panels.cpp view_shell.cpp
  zoo_drawing.cpp zoo_view.cpp zoo_view_frame.cpp)

tw_library_group(units 5 move_area.cpp path_plan.cpp swim_plan.cpp unit_chase.cpp)
tw_library_group(units 6 unit_collision.cpp unit_curves.cpp unit_height.cpp)
tw_library_group(units 7 unit_pairs.cpp unit_wait.cpp unit_walk.cpp)

tw_library_group(animals 1 animal.cpp animal_answers.cpp animal_comfort.cpp animals_install.cpp)
tw_library_group(animals 2 animal_health.cpp animal_needs.cpp animal_value.cpp)

tw_library_group(people 1 human.cpp manager.cpp people_install.cpp staff.cpp staff_answers.cpp)
tw_library_group(people 2 visitor.cpp visitor_answers.cpp visitor_enjoyment.cpp visitor_needs.cpp)

tw_library_group(game save save/game_file_array.cpp save/game_file_record.cpp save/park_view_saves.cpp
  save/save_header.cpp save/save_pieces.cpp save/save_records.cpp save/save_thumbnail.cpp)
tw_library_group(game exhibit exhibit/cage_data.cpp exhibit/cage_file_array.cpp exhibit/cage_file_record.cpp
  exhibit/exhibit_frame.cpp exhibit/exhibit_placement.cpp exhibit/exhibit_undo.cpp)

tw_library_group(view 2 camera.cpp cursor_shape.cpp park_meshes.cpp picking.cpp view_park_side.cpp view_saves.cpp
  water_drawing.cpp water_grid.cpp)
tw_library_group(view 3 exhibit_modes.cpp pre_render.cpp status_line.cpp view_modes.cpp)

tw_library_group(units 8 mx_advice.cpp mx_scenario.cpp mx_unit_pair.cpp mx_zoo.cpp park_variables.cpp)
tw_library_group(units 9 unit_doors.cpp unit_generic_tasks.cpp unit_interact.cpp unit_items.cpp unit_meeting.cpp)
tw_library_group(units 10 unit_orders_basic.cpp unit_orders_rest.cpp unit_props.cpp unit_rides.cpp)
tw_library_group(units 11 unit_save.cpp unit_sub_orders.cpp zoo_units.cpp)
tw_library_group(animals 3 animal_base_tasks.cpp animal_recipes.cpp animal_tasks.cpp animal_variables.cpp)
tw_library_group(animals 4 animal_walk.cpp camel.cpp sea_species.cpp)
tw_library_group(people 3 human_save.cpp manager_tasks.cpp people_variables.cpp visitor_base_tasks.cpp
  visitor_enter.cpp)
tw_library_group(game shell_2 shell/animal_game_side.cpp shell/game_flow.cpp shell/game_saves.cpp shell/history.cpp
  shell/message_system.cpp)
tw_library_group(game shell_3 shell/park_figures.cpp shell/shell_records.cpp shell/staff_game_side.cpp
  shell/unit_game_side.cpp economy/firm_staff.cpp)
tw_library_group(game zoomap_2 zoomap/zoo_map_units.cpp exhibit/unit_snapshot.cpp)
tw_library_group(world park_4 park/zoo_arrivals.cpp park/zoo_records.cpp)
tw_library_group(units 12 unit_orders_staff.cpp unit_orders_visitor.cpp)
tw_library_group(animals 5 animal_cure.cpp animal_drink.cpp animal_eat.cpp animal_idle.cpp animal_life.cpp)
tw_library_group(animals 6 animal_mating.cpp animal_shelter.cpp animal_sleep.cpp animal_water.cpp)
tw_library_group(people 4 animal_carers.cpp keeper_droppings.cpp keeper_feed.cpp marine_spec.cpp zoo_keeper.cpp)
tw_library_group(people 5 visitor_choice.cpp visitor_eat.cpp visitor_item_tasks.cpp visitor_leave.cpp
  visitor_main.cpp visitor_rest.cpp)
tw_library_group(animals 7 animal_pairs.cpp animal_visitors.cpp deer.cpp elephant.cpp elephant_items.cpp giraffe.cpp)
tw_library_group(animals 8 big_cats.cpp ostrich.cpp panda.cpp rhino.cpp species_frame.cpp species_install.cpp
  tiger.cpp)
tw_library_group(animals 9 bear.cpp bear_food.cpp bear_polar.cpp sea_mammal.cpp)
tw_library_group(animals 10 cheetah.cpp leopard.cpp lion.cpp)
tw_library_group(animals 11 amphibious.cpp fish_sharks.cpp penguin.cpp tortoise.cpp zebra.cpp)
tw_library_group(people 6 carer_capture.cpp carer_cure.cpp keeper_cure.cpp marine_cure.cpp marine_feed.cpp)
tw_library_group(people 7 groundskeeper.cpp maintenance_worker.cpp player_character.cpp staff_moves.cpp
  tour_guide.cpp worker_training.cpp)
tw_library_group(people 8 visitor_see.cpp visitor_walk_in.cpp)
tw_library_group(world park_5 park/cell_node_list.cpp park/fence_edit.cpp park/zoo_remove.cpp park/zoo_tank_food.cpp)
tw_library_group(world park_6 park/zoo_drags.cpp park/zoo_tank_parts.cpp park/zoo_water_fill.cpp)
