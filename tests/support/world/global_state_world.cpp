// The world folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "world/crown.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/item_records.h"
#include "world/items/repair_marker.h"
#include "world/nature/decor.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/nature/flock_list.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/lists/fade_out_list.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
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

#include <cstring>

namespace test {

// Builds a fresh table on each call, one row per global or small group of globals: a name, a
// function that puts the state back, and a function that reports what was left behind. The
// functions capture nothing, so they act on the globals as they stand when run, not when the table
// was built. The vector keeps the written order, which the fade-out list's row depends on, so a
// new row whose reset needs another global still alive must stand before that global's row.
std::vector<GlobalRow> world_globals() {
    // Either function may be nullptr. Plain settings have a reset and no check, so a test may
    // change them freely; assigning a default-constructed object brings back the defaults declared
    // in the type. The mute row is the reverse: it has only a check, so nothing here lifts a mute
    // that is still active.
    return {
        // The fade-out list destroys its actors through the actor list (render3d), so it goes before it.
        {"fade-out list", [] { fade_out_list.clear(); },
         [] { return when(fade_out_list.count() != 0, "fading actors left"); }},
        {"zoo list", [] { zoo_list.clear(); }, [] { return when(zoo_list.count() != 0, "zoos left in the list"); }},
        {"item list", [] { item_array.clear(); },
         [] { return when(item_array.slot_count() != 0, "items left in the list"); }},
        {"zoo settings", [] { zoo_settings = ZooSettings(); }, nullptr},
        {"visitor arrival settings", [] { visitor_arrival_settings = VisitorArrivalSettings(); }, nullptr},
        {"item map parts", [] { clear_item_map_parts(); },
         [] { return when(!item_map_parts_empty(), "records left"); }},
        {"water surfaces", [] { water_surface_list.clear(); },
         [] { return when(water_surface_list.slot_count() != 0, "surfaces left in the list"); }},
        {"zoo flags",
         [] {
             // This flag is reset but not checked: a test may leave it set without a report,
             // whereas the lake dressing switch below is both reset and reported.
             zoo_items_changed = 0;
             zoo_lake_dressing_switch = 0;
         },
         [] { return when(zoo_lake_dressing_switch != 0, "lake dressing left on"); }},
        {"slope limits", [] { zoo_slope_limits = ZooSlopeLimits(); }, nullptr},
        {"item constants", [] { item_constants = ItemConstants(); }, nullptr},
        {"train constants", [] { train_constants = TrainConstants(); }, nullptr},
        {"thought bubbles", [] { thought_bubble_list.clear(); },
         [] { return when(thought_bubble_list.slot_count() != 0, "bubbles left in the list"); }},
        {"world frame game time", [] { world_frame_game_ms = 0; }, nullptr},
        {"world game minute", [] { world_game_minute = 0; }, nullptr},
        {"flock list",
         [] {
             // The list and the model number are reset together, but the check counts flocks only,
             // so a leftover flock_model is put back without being reported.
             flock_list.clear();
             flock_model = 0;
         },
         [] { return when(flock_list.count() != 0, "flocks left in the list"); }},
        {"dynamic grass", [] { dynamic_grass.deinit(); },
         [] { return when(dynamic_grass.tufts.slot_count() != 0 || dynamic_grass.zoo, "grass left planted"); }},
        {"decor list", [] { decor_array.clear(); },
         [] { return when(decor_array.slot_count() != 0, "decor left in the list"); }},
        {"bus settings", [] { bus_settings = BusSettings(); }, nullptr},
        {"marker models",
         [] {
             // The crown and repair models share one row and have no check, so leaving either of
             // them set is not reported.
             reset_crown_models();
             reset_repair_model();
         },
         nullptr},
        {"pending attachments", [] { pending_attachments = nullptr; },
         [] { return when(pending_attachments != nullptr, "left current"); }},
        {"cage view constants", [] { cage_view_settings = CageViewSettings(); }, nullptr},
        {"hot-area constants", [] { hot_area_constants = HotAreaConstants(); }, nullptr},
        {"path finder", [] { path_finder.deinit(); },
         [] { return when(path_finder.initialised(), "left initialised"); }},
        {"road finder", [] { road_finder.deinit(); }, nullptr},
        {"park message mute", nullptr, [] { return when(ParkMessageMute::active(), "left muted"); }},
        {"environment constants", [] { environment_constants = EnvironmentConstants(); }, nullptr},
        {"boat settings", [] { boat_settings_deinit(); }, nullptr},
    };
}

} // namespace test
