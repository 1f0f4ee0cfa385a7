// The view folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/global_state_rows.h"

#include "view/drawing/terrain_mesh.h"
#include "view/drawing/water_drawing.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "view/park_camera.h"
#include "view/zoo_view.h"

namespace test {

// Gives the driver the rows for the drawings, the zoo view, its modes, the camera tuning, the
// settings and the terrain sprites. Two rows share zoo_view: the driver runs the table from the
// end, so the mode row drops its undo records and buffers before the zoo view row calls deinit.
// Rows with a check want the test itself to tidy up, while those with nullptr are only put back.
std::vector<GlobalRow> view_globals() {
    return {
        {"zoo drawings", [] { zoo_drawings.clear(); },
         [] { return when(zoo_drawings.count() != 0, "zoo scenes left"); }},
        {"water drawings", [] { water_drawings.clear(); },
         [] { return when(water_drawings.count() != 0, "drawn water left"); }},
        {"zoo view",
         [] {
             // Only the view pointer and zoo_id are checked after a test; the scalars below may be
             // left changed and are put back here.
             zoo_view.deinit();
             zoo_view.zoo_id = 0;
             zoo_view.mode = zoo_view.prev_mode = 0;
             zoo_view.fog_read = 0;
             zoo_view.fog_enabled = 0;
             zoo_view.fog_distance = 0.0f;
             zoo_view.follow_unit_id = zoo_view.first_person_unit_id = 0;
             zoo_view.follow_unit_serial = zoo_view.first_person_unit_serial = 0;
             zoo_view.scroll_start_ms = 0;
         },
         [] { return when(zoo_view.view != nullptr || zoo_view.zoo_id != 0, "views left made or a zoo shown"); }},
        {"view modes",
         [] {
             ZooView& v = zoo_view;
             // The undo records are let go through their setters, not by writing the fields, and
             // the check for this row expects both pointers to be null after a test.
             v.set_terrain_undo(nullptr);
             v.set_undo(nullptr, 0);
             // The whole array is zeroed, not just its first character, so no tail of an earlier
             // text stays behind the terminator.
             std::fill(std::begin(v.status_text), std::end(v.status_text), '\0');
             v.in_mode_step = 0;
             v.view_flags = v.view_flags2 = 0;
             // Swapping with an empty temporary gives the storage back as well; clear() would keep
             // the capacity from one test to the next.
             std::vector<ZooView::RidgePoint>().swap(v.ridge_points);
             std::vector<uint8_t>().swap(v.fence_cell_state);
             std::vector<uint8_t>().swap(v.wall_cell_state);
             // The vector holds plain pointers, so emptying it deletes no Light.
             std::vector<Light*>().swap(v.saved_lights);
             // The count is kept apart from the vector and does not follow the swap.
             v.saved_light_count = 0;
             v.move_item_id = 0;
             v.move_unit_id = 0;
             v.move_kind = v.move_picked = 0;
             v.remove_kind = 0;
             v.path_road_type = 0;
             v.animal_from_profile = 0;
             v.confirm_tank_id = 0;
             v.confirm_unit_id = 0;
             v.confirm_unit_stamp = 0;
             v.stroke_amount = 0.0f;
             v.stroke_corner_count = 0;
             v.boat_lake_id = v.boat_lake_stamp = v.boat_lake_remove_id = v.boat_lake_remove_stamp = 0;
             v.track_station_id = v.track_station_stamp = v.track_anchor_id = v.track_anchor_stamp = 0;
             v.track_elevation = v.track_ground = 0.0f;
             // This flag starts at 1, unlike the other track fields around it.
             v.track_end_ok = 1;
             // Cells count from 0, so -1 matches no cell, whereas 0 would look like a cursor
             // already on the first one.
             v.track_cursor_x = v.track_cursor_z = -1;
             v.cursor_flags = 0;
             v.place_variant = 0;
             // As with the track cursor, -1 on all four corners stands for no earlier rectangle.
             v.fence_prev_x0 = v.fence_prev_z0 = v.fence_prev_x1 = v.fence_prev_z1 = -1;
             v.fence_prev_ok = 0;
             v.wall_prev_x0 = v.wall_prev_z0 = v.wall_prev_x1 = v.wall_prev_z1 = -1;
             v.wall_prev_ok = 0;
             v.fill_check_time = 0;
             v.exhibit_x = v.exhibit_z = 0;
             v.exhibit_orientation = v.exhibit_preview_full = 0;
             v.exhibit_cage_id = v.exhibit_tank_id = 0;
             v.exhibit_file = nullptr;
             // The brush is a global of its own, not a ZooView member, but goes back together with
             // the mode state.
             terrain_brush = TerrainBrush();
         },
         [] {
             const ZooView& v = zoo_view;
             // Only pointers and buffers count as left over; a test may leave ids, flags and
             // cursor cells changed.
             return when(v.undo || v.terrain_undo || v.preview_model || !v.saved_lights.empty() ||
                             !v.fence_cell_state.empty() || !v.wall_cell_state.empty() || !v.ridge_points.empty(),
                         "mode buffers or undo records left");
         }},
        {"camera tuning",
         [] {
             camera_mouse_tuning = CameraMouseTuning();
             camera_limit_tuning = CameraLimitTuning();
         },
         nullptr},
        {"view settings", [] { view_settings = ViewSettings(); }, nullptr},
        {"terrain atlas sprites", [] { terrain_sprites_free(); }, nullptr},
    };
}

} // namespace test
