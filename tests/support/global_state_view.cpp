// The view folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/global_state_rows.h"

#include "view/camera.h"
#include "view/terrain_mesh.h"
#include "view/water_drawing.h"
#include "view/zoo_drawing.h"
#include "view/zoo_view.h"

namespace test {

std::vector<GlobalRow> view_globals() {
    return {
        {"zoo drawings", [] { zoo_drawings.clear(); },
         [] { return when(zoo_drawings.count() != 0, "zoo scenes left"); }},
        {"water drawings", [] { water_drawings.clear(); },
         [] { return when(water_drawings.count() != 0, "drawn water left"); }},
        {"zoo view",
         [] {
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
