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
    tw_code_target(${folder} code)
    tw_unity_source(${code} ${folder}_${group} ${paths})
  endif()
endfunction()

tw_library_group(platform platform audio.cpp clock.cpp crash.cpp dinput/dinput.cpp fs.cpp jpeg_encoder.cpp
  native_window.cpp)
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
tw_library_group(platform 2 dialog.cpp jpeg_decoder.cpp web_link.cpp)

tw_library_group(engine 1 sound/ambient_player.cpp text/animation_names.cpp app_globals.cpp sound/audio_system.cpp
  files/block_file.cpp files/byte_buffer.cpp)
tw_library_group(engine 2 calendar.cpp config_options.cpp direction.cpp display_preset.cpp dyn_array.cpp
  error_reporter.cpp)
tw_library_group(engine 3 files/file.cpp files/file_list.cpp text/fixed_string.cpp text/format_text.cpp
  frame_profiler.cpp frame_timer.cpp)
tw_library_group(engine 4 game_app_side.cpp text/game_text.cpp input/input.cpp files/lzw.cpp text/match_key.cpp
  math3d.cpp)
tw_library_group(engine 5 sound/media_stream.cpp files/mem_block.cpp message_box_scope.cpp misc.cpp
  sound/music_player.cpp files/read_file_at.cpp)
tw_library_group(engine 6 files/resource_pack.cpp files/resource_set_list.cpp files/resource_table.cpp
  files/safe_path.cpp service.cpp sound/sound_man.cpp)
tw_library_group(engine 7 sound/sound_res.cpp sound/sound_services.cpp text/string_pool.cpp text/text_encoding.cpp
  text/text_reader.cpp text/text_res.cpp)
tw_library_group(engine 8 files/file_pieces.cpp text/text_scanner.cpp video_settings.cpp video_texture.cpp
  video_writer.cpp input/window.cpp)

# render3d: the files with `using namespace d3d` apart from the others.
tw_library_group(render3d scene_1 scene/actor.cpp mesh/anim_template.cpp particles/billboard.cpp
  mesh/bone_name_res.cpp mesh/bone_table.cpp camera.cpp)
tw_library_group(render3d scene_2 camera_move.cpp colour.cpp geometry.cpp textures/jpeg_writer.cpp
  particles/lens_flare.cpp load_request.cpp)
tw_library_group(render3d scene_3 scene/main_view.cpp mesh/material.cpp mesh/model3d.cpp mesh/model_catalogue.cpp
  mesh/model_handle.cpp mesh/morph.cpp)
tw_library_group(render3d scene_4 oriented_box.cpp overlay_2d.cpp park_scene_side.cpp particles/particle_emitter.cpp
  particles/particle_sequence.cpp textures/pixel_2d.cpp)
tw_library_group(render3d scene_5 particles/particle_event.cpp particles/particle_tokenizer.cpp scene/plane_order.cpp
  scene/plane_shadow.cpp scene/scene.cpp screen_side.cpp)
tw_library_group(render3d scene_6 mesh/skin_data.cpp scene/sky_box.cpp textures/texture_effect.cpp transform_frame.cpp
  mesh/vertex_kind.cpp window3d.cpp)
tw_library_group(render3d d3d_1 states/device_object.cpp states/display_mode.cpp scene/fog_block.cpp scene/light.cpp
  mesh/mesh_file.cpp mouse_cursor.cpp)
tw_library_group(render3d d3d_2 states/pixel_shaders.cpp scene/plane.cpp scene/plane_draw.cpp scene/plane_mirror.cpp
  scene/render_order.cpp textures/texture.cpp)
tw_library_group(render3d d3d_3 states/render_states.cpp scene/scene_render.cpp states/shader.cpp)
tw_library_group(render3d d3d_4 textures/surface.cpp textures/texture_manager.cpp scene/view3d.cpp)

tw_library_group(gx2d 1 font2d.cpp game_fonts.cpp help_text.cpp sprite_set.cpp)

tw_library_group(data 1 living/action_names.cpp media/advice_res.cpp living/animation_res.cpp career/award_res.cpp
  living/biome_res.cpp living/bounding_sphere_res.cpp)
tw_library_group(data 2 catalogue_constants.cpp catalogue_table.cpp catalogue_tables.cpp park/decor_res.cpp
  living/disease_res.cpp park/dynamic_grass_res.cpp)
tw_library_group(data 3 career/education_res.cpp park/environment_sys_res.cpp expression_service.cpp game_play_res.cpp
  game_side.cpp park/goods_res.cpp)
tw_library_group(data 4 living/human_res.cpp park/item_res.cpp media/media_res.cpp media/message_res.cpp
  media/model_catalogue_link.cpp living/model_human_res.cpp)
tw_library_group(data 5 park/item_script.cpp media/model_res.cpp living/model_species_res.cpp media/music_res.cpp
  living/name_table_res.cpp living/order_desc_res.cpp)
tw_library_group(data 6 living/opinion_res.cpp pack_text.cpp media/particle_emitter_res.cpp people_side.cpp
  park/road_res.cpp script_input.cpp)
tw_library_group(data 7 living/order_res.cpp career/scenario_res.cpp living/species_res.cpp
  media/texture_effect_loader.cpp media/tips_res.cpp unit_script_side.cpp)
tw_library_group(data 8 living/respond_res.cpp park/terrain_res.cpp park/walk_graph.cpp)

tw_library_group(world root_1 animal_profile_side.cpp animal_side.cpp crown.cpp economy_side.cpp human_side.cpp
  park_drawing_side.cpp park_view_side.cpp)
tw_library_group(world root_2 thought_bubble.cpp unit_side.cpp visitor_side.cpp world_install.cpp
  world_object.cpp zoo_list.cpp)
tw_library_group(world items_1 items/attractions/animal_theater.cpp items/attractions/education_center.cpp
  items/attractions/feeding_station.cpp items/fence.cpp items/item.cpp items/item_array.cpp)
tw_library_group(world items_2 items/item_constants.cpp items/item_factory.cpp items/item_location_flags.cpp
  items/item_orders.cpp items/item_process.cpp items/item_records.cpp)
tw_library_group(world items_3 items/lamp.cpp items/prop.cpp items/repair_marker.cpp items/shop.cpp
  items/small_items.cpp items/attractions/sprinkler.cpp)
tw_library_group(world items_4 items/tank/tank_item.cpp items/tank/tank_stair.cpp items/walkable_item.cpp
  regions/tank.cpp)
tw_library_group(world nature nature/cloud_layer.cpp nature/decor.cpp nature/decor_zoo.cpp nature/dynamic_grass.cpp
  nature/flock_list.cpp nature/flock_member.cpp)
tw_library_group(world park_1 park/lists/cell_set.cpp park/lists/fade_out_list.cpp park/hot_area_analyzer.cpp
  park/edit/item_edit_undo.cpp park/edit/item_parts_undo.cpp park/lists/rect_list.cpp
  park/placement/placement_check.cpp)
tw_library_group(world park_2 park/zoo.cpp park/zoo_boat_lakes.cpp park/zoo_flocks.cpp park/zoo_items.cpp
  park/zoo_lists.cpp park/zoo_recal.cpp)
tw_library_group(world park_3 park/zoo_dressing.cpp park/zoo_ground.cpp park/zoo_item_runs.cpp park/zoo_regions.cpp
  park/zoo_scene_side.cpp park/zoo_tick.cpp)
tw_library_group(world regions regions/cage.cpp regions/tank_walls.cpp regions/water_surface.cpp)
tw_library_group(world rides_1 rides/boat.cpp rides/boat_channel.cpp rides/boat_fleet.cpp rides/boat_route.cpp
  rides/car_system.cpp)
tw_library_group(world rides_2 rides/boat_lake.cpp rides/train_station.cpp rides/train_system.cpp
  rides/train_track_point.cpp rides/train_vehicle.cpp)
tw_library_group(world routes routes/path_curve.cpp routes/path_finder.cpp routes/road_finder.cpp
  routes/road_network.cpp routes/road_tile.cpp)

tw_library_group(units 1 script/math_expression.cpp tasks/task_desc_res.cpp tasks/task_table.cpp unit.cpp
  unit_answers.cpp unit_array.cpp)
tw_library_group(units 2 orders/unit_order_names.cpp unit_records.cpp script/unit_scripts.cpp tasks/unit_tasks.cpp
  unit_tick.cpp units_install.cpp)
tw_library_group(units 3 script/mx_task.cpp orders/order.cpp tasks/task_choice.cpp tasks/task_constants.cpp tasks/task_res.cpp
  orders/unit_order.cpp)
tw_library_group(units 4 tasks/task_catalogue.cpp orders/unit_action.cpp unit_constants.cpp
  orders/unit_order_table.cpp)

tw_library_group(game app_1 app/config_record.cpp app/crash_report.cpp app/game_app.cpp app/game_app_record.cpp
  app/game_shell_side.cpp app/game_speed.cpp)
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
  zoomap/zoo_map_objects.cpp zoomap/zoo_name_res.cpp)

tw_library_group(view 1 drawing/terrain_block.cpp drawing/terrain_mesh.cpp drawing/view_drawing.cpp view_panels.cpp
  view_shell.cpp drawing/zoo_drawing.cpp zoo_view.cpp zoo_view_frame.cpp)

tw_library_group(units 5 walking/move_area.cpp walking/path_plan.cpp walking/swim_plan.cpp walking/unit_chase.cpp)
tw_library_group(units 6 walking/unit_collision.cpp walking/unit_curves.cpp unit_height.cpp)
tw_library_group(units 7 unit_pairs.cpp walking/unit_wait.cpp walking/unit_walk.cpp)

tw_library_group(animals 1 animal.cpp animal_answers.cpp life/animal_comfort.cpp animals_install.cpp)
tw_library_group(animals 2 life/animal_health.cpp life/animal_needs.cpp animal_value.cpp)

tw_library_group(people 1 human.cpp staff/manager.cpp people_install.cpp staff/staff.cpp staff/staff_answers.cpp)
tw_library_group(people 2 visitors/visitor.cpp visitors/visitor_answers.cpp visitors/visitor_enjoyment.cpp
  visitors/visitor_needs.cpp)

tw_library_group(game save save/game_file_array.cpp save/game_file_record.cpp save/park_view_saves.cpp
  save/save_header.cpp save/save_pieces.cpp save/save_records.cpp save/save_thumbnail.cpp)
tw_library_group(game exhibit exhibit/cage_data.cpp exhibit/cage_file_array.cpp exhibit/cage_file_record.cpp
  exhibit/exhibit_frame.cpp exhibit/exhibit_placement.cpp exhibit/exhibit_undo.cpp)

tw_library_group(view 2 park_camera.cpp cursor_shape.cpp drawing/park_meshes.cpp picking.cpp view_park_side.cpp
  view_saves.cpp drawing/water_drawing.cpp drawing/water_grid.cpp)
tw_library_group(view 3 modes/exhibit_modes.cpp drawing/pre_render.cpp status_line.cpp modes/view_modes.cpp)

tw_library_group(units 8 script/mx_advice.cpp script/mx_scenario.cpp script/mx_unit_pair.cpp script/mx_zoo.cpp
  script/park_variables.cpp)
tw_library_group(units 9 walking/unit_doors.cpp tasks/unit_generic_tasks.cpp unit_interact.cpp unit_items.cpp unit_meeting.cpp)
tw_library_group(units 10 orders/unit_orders_basic.cpp orders/unit_orders_rest.cpp unit_props.cpp unit_rides.cpp)
tw_library_group(units 11 unit_save.cpp orders/unit_sub_orders.cpp zoo_units.cpp)
tw_library_group(animals 3 animal_base_tasks.cpp animal_recipes.cpp animal_tasks.cpp animal_variables.cpp)
tw_library_group(animals 4 life/animal_walk.cpp species/camel.cpp sea/sea_species.cpp)
tw_library_group(people 3 human_save.cpp staff/manager_tasks.cpp people_variables.cpp visitors/visitor_base_tasks.cpp
  visitors/visitor_enter.cpp)
tw_library_group(game shell_2 shell/animal_game_answers.cpp shell/game_flow.cpp shell/game_saves.cpp shell/history.cpp
  shell/message_system.cpp)
tw_library_group(game shell_3 economy/firm_staff.cpp shell/park_figures.cpp shell/shell_records.cpp
  shell/staff_game_answers.cpp shell/unit_game_answers.cpp)
tw_library_group(game zoomap_2 exhibit/unit_snapshot.cpp zoomap/zoo_map_units.cpp)
tw_library_group(world park_4 park/zoo_arrivals.cpp park/zoo_records.cpp)
tw_library_group(units 12 orders/unit_orders_staff.cpp orders/unit_orders_visitor.cpp)
tw_library_group(animals 5 life/animal_cure.cpp life/animal_drink.cpp life/animal_eat.cpp life/animal_idle.cpp
  life/animal_life.cpp)
tw_library_group(animals 6 life/animal_mating.cpp life/animal_shelter.cpp life/animal_sleep.cpp life/animal_water.cpp)
tw_library_group(people 4 staff/animal_carers.cpp staff/keeper_droppings.cpp staff/keeper_feed.cpp
  staff/marine_spec.cpp staff/zoo_keeper.cpp)
tw_library_group(people 5 visitors/visitor_choice.cpp visitors/visitor_eat.cpp visitors/visitor_item_tasks.cpp
  visitors/visitor_leave.cpp visitors/visitor_main.cpp visitors/visitor_rest.cpp)
tw_library_group(animals 7 animal_pairs.cpp animal_visitors.cpp species/deer.cpp species/elephant.cpp
  species/elephant_items.cpp species/giraffe.cpp)
tw_library_group(animals 8 cats/big_cats.cpp birds_reptiles/ostrich.cpp species/panda.cpp species/rhino.cpp
  species/species_frame.cpp cats/tiger.cpp)
tw_library_group(animals 9 species/bear.cpp species/bear_food.cpp species/bear_polar.cpp sea/sea_mammal.cpp)
tw_library_group(animals 10 cats/cheetah.cpp cats/leopard.cpp cats/lion.cpp)
tw_library_group(animals 11 species/amphibious.cpp sea/fish_sharks.cpp birds_reptiles/penguin.cpp
  birds_reptiles/tortoise.cpp species/zebra.cpp)
tw_library_group(people 6 staff/carer_capture.cpp staff/carer_cure.cpp staff/keeper_cure.cpp staff/marine_cure.cpp
  staff/marine_feed.cpp)
tw_library_group(people 7 staff/groundskeeper.cpp staff/maintenance_worker.cpp player_character.cpp
  staff/staff_moves.cpp staff/tour_guide.cpp staff/worker_training.cpp)
tw_library_group(people 8 visitors/visitor_see.cpp visitors/visitor_walk_in.cpp)
tw_library_group(world park_5 park/lists/cell_node_list.cpp park/edit/fence_edit.cpp park/zoo_remove.cpp
  park/zoo_tank_food.cpp)
tw_library_group(world park_6 park/edit/zoo_drags.cpp park/zoo_tank_parts.cpp
  park/terrain/zoo_water_fill.cpp)
