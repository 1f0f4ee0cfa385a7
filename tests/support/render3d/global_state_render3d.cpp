// The render3d folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"
#include "render3d/particles/lens_flare.h"
#include "render3d/particles/particle_emitter.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/states/device_object.h"
#include "render3d/states/display_mode.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_effect.h"
#include "render3d/textures/texture_manager.h"
#include "render3d/window3d.h"

namespace test {

// Each row has a name, a function that puts the global back and a function that tells what a test
// left behind. Either function may be null. The rows for models loading, render-order run pools
// and the 3D window only check, so what they find is reported but not put back here.
std::vector<GlobalRow> render3d_globals() {
    return {
        {"device object", [] { device_object.deinit(); },
         [] {
             // The flag and the state are tested separately, so a device no longer marked
             // initialised but still in some state other than state_none is reported too.
             return when(device_object.initialised || device_object.state != DeviceObject::state_none,
                         "left initialised");
         }},
        {"mouse cursor",
         [] {
             // With no check in this row, a cursor that a test left up is put back without a
             // report.
             mouse_cursor.release();
             mouse_cursor.deinit();
         },
         nullptr},
        {"texture manager", [] { texture_manager.deinit(); }, nullptr},
        {"lens flare texture", [] { LensFlare::reset_shared(); },
         [] { return when(LensFlare::shared_users() != 0, "flares left initialised"); }},
        {"lens flare sprites", [] { lens_flare_sprites = nullptr; },
         [] { return when(lens_flare_sprites != nullptr, "left installed"); }},
        {"models loading", nullptr,
         [] { return when(!model3d_loads_idle(), "a model left part-way through loading"); }},
        {"bone names", [] { bone_name_res.deinit(); },
         [] { return when(bone_name_res.count() != 0, "bone names left in the table"); }},
        {"2D overlay", [] { overlay_2d.deinit(); },
         [] { return when(overlay_2d.overlay_scene != nullptr, "left initialised"); }},
        {"main view and scene",
         [] {
             // The view holds a pointer to a scene, so it goes down before the scene does. The
             // check looks at both sides: the view's pointer and the scene's sectors.
             deinit_main_view();
             main_scene.deinit();
         },
         [] { return when(main_view.scene != nullptr || !main_scene.sectors.empty(), "left initialised"); }},
        {"active ambient lights", [] { active_ambient_lights.clear(); },
         [] { return when(active_ambient_lights.count != 0, "ambient lights left in the active table"); }},
        {"scene sun", [] { scene_sun.deinit(); },
         [] { return when(scene_sun.light != nullptr, "the scene's sun left set"); }},
        {"mesh strip switch", [] { mesh_strip_switch.deinit(); },
         [] { return when(mesh_strip_switch.enabled, "left on"); }},
        {"screen surfaces",
         [] {
             // Both surfaces and the display format share this row, and whatever a test left in
             // them is dropped without a report.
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
        {"actor list", [] { actor_list.destroy_all(); },
         [] { return when(actor_list.live_count() != 0, "actors left in the list"); }},
        {"render-order run pools", nullptr,
         [] { return when(RenderOrder::pool_users() != 0, "render orders left registered"); }},
        {"3D window", nullptr,
         [] {
             // The program's own window may stay between tests. Only some other instance still
             // existing is reported, and with no window at all the row passes.
             const Window3D* w = Window3D::instance();
             return when(w != nullptr && w != program_window(), "left existing");
         }},
    };
}

} // namespace test
