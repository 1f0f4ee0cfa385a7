// The view folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "view/drawing/water_drawing.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/build_modes.h"
#include "view/modes/default_mode.h"
#include "view/modes/designer_modes.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/lake_modes.h"
#include "view/modes/look_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/remove_mode.h"
#include "view/modes/tank_modes.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/track_mode.h"
#include "view/modes/view_modes.h"
#include "view/park_camera.h"
#include "view/zoo_view.h"

namespace test {

// Each row gives a name, a reset that puts its globals back to their rest values, and a check that
// names what is left over. A row whose third entry is nullptr has a reset only, so nothing is
// reported for it. The lambdas capture nothing and work straight on the globals.
std::vector<GlobalRow> view_globals() {
    return {
        {"zoo drawings", [] { zoo_drawings.clear(); },
         [] { return when(zoo_drawings.count() != 0, "zoo scenes left"); }},
        {"water drawings", [] { water_drawings.clear(); },
         [] { return when(water_drawings.count() != 0, "drawn water left"); }},
        {"zoo view",
         [] {
             // The reset never assigns zoo_view.view itself, so the null view that the check looks
             // for rests on this call.
             zoo_view.deinit();
             zoo_view.zoo_id = 0;
             zoo_view.mode = zoo_view.prev_mode = 0;
             zoo_view.fog_read = 0;
             zoo_view.fog_enabled = 0;
             zoo_view.fog_distance = 0.0f;
             // Ids and serials are cleared together because a unit is recognised by the pair. Test
             // units start with serial 1, so a leftover id 4 with serial 1 would match a unit 4
             // added by the next test.
             zoo_view.follow_unit_id = zoo_view.first_person_unit_id = 0;
             zoo_view.follow_unit_serial = zoo_view.first_person_unit_serial = 0;
             zoo_view.scroll_start_ms = 0;
         },
         [] { return when(zoo_view.view != nullptr || zoo_view.zoo_id != 0, "views left made or a zoo shown"); }},
        {"view modes",
         [] {
             ViewModes& v = zoo_view.modes();
             v.set_terrain_undo(nullptr);
             v.set_undo(nullptr, 0);
             // Fills the whole array, not just the first character, so no tail of a longer text
             // stays behind the terminator.
             std::fill(std::begin(v.status_text), std::end(v.status_text), '\0');
             v.in_mode_step = 0;
             zoo_view.view_flags = zoo_view.view_flags2 = 0;
             // Swapping with an empty temporary gives the storage back at the end of the
             // statement; clear() would drop the elements but keep the capacity into the next
             // test.
             std::vector<DesignerModes::RidgePoint>().swap(v.designer_modes().ridge_points);
             std::vector<uint8_t>().swap(v.build_modes().fence_cell_state);
             std::vector<uint8_t>().swap(v.tank_modes().wall_cell_state);
             LookModes& look = v.look_modes();
             // This frees the array of pointers only; the lights themselves are not deleted here.
             std::vector<Light*>().swap(look.saved_lights);
             // The count is kept apart from the vector, so it has to drop with it or it would
             // describe entries that are gone.
             look.saved_light_count = 0;
             MoveMode& move = v.move_mode();
             move.move_item_id = 0;
             move.move_unit_id = 0;
             move.move_kind = move.move_picked = 0;
             RemoveMode& remove = v.remove_mode();
             remove.remove_kind = 0;
             BuildModes& build = v.build_modes();
             build.path_road_type = 0;
             v.place_unit_modes().animal_from_profile = 0;
             remove.confirm_tank_id = 0;
             v.default_mode().confirm_unit_id = 0;
             v.default_mode().confirm_unit_stamp = 0;
             TerrainModes& terrain = v.terrain_modes();
             terrain.stroke_amount = 0.0f;
             terrain.stroke_corner_count = 0;
             LakeModes& lake = v.lake_modes();
             lake.boat_lake_id = lake.boat_lake_stamp = lake.boat_lake_remove_id = lake.boat_lake_remove_stamp = 0;
             TrackMode& track = v.track_mode();
             track.track_station_id = track.track_station_stamp = track.track_anchor_id = track.track_anchor_stamp = 0;
             track.track_elevation = track.track_ground = 0.0f;
             // Unlike the flags around it, this one rests at 1.
             track.track_end_ok = 1;
             // The rest value is -1 because 0 could be read as a real cursor coordinate.
             track.track_cursor_x = track.track_cursor_z = -1;
             v.cursor_flags = 0;
             v.place_variant = 0;
             // With zeros here, a first fence at (0, 0) could look the same as the previous one.
             build.fence_prev_x0 = build.fence_prev_z0 = build.fence_prev_x1 = build.fence_prev_z1 = -1;
             build.fence_prev_ok = 0;
             TankModes& tank = v.tank_modes();
             tank.wall_prev_x0 = tank.wall_prev_z0 = tank.wall_prev_x1 = tank.wall_prev_z1 = -1;
             tank.wall_prev_ok = 0;
             tank.fill_check_time = 0;
             ExhibitModes& exhibit = v.exhibit_modes();
             exhibit.exhibit_x = exhibit.exhibit_z = 0;
             exhibit.exhibit_orientation = exhibit.exhibit_preview_full = 0;
             exhibit.exhibit_cage_id = exhibit.exhibit_tank_id = 0;
             exhibit.exhibit_file = nullptr;
             // The brush is a global of its own, not part of the modes; assigning a fresh object
             // also covers fields added to the type later.
             terrain_brush = TerrainBrush();
         },
         [] {
             ViewModes& v = zoo_view.modes();
             // Only undo records, the preview model and the vectors are examined. A plain value
             // such as path_road_type left at 3 is not reported.
             return when(v.undo || v.terrain_undo || v.designer_modes().preview_model ||
                             !v.look_modes().saved_lights.empty() || !v.build_modes().fence_cell_state.empty() ||
                             !v.tank_modes().wall_cell_state.empty() || !v.designer_modes().ridge_points.empty(),
                         "mode buffers or undo records left");
         }},
        {"camera tuning",
         [] {
             camera_mouse_tuning = CameraMouseTuning();
             camera_limit_tuning = CameraLimitTuning();
         },
         nullptr},
        {"view settings", [] { view_settings = ViewSettings(); }, nullptr},
    };
}

} // namespace test
