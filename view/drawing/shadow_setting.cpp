/*
 * Turns the shadow detail setting into four switches, which the overloads below read afresh on
 * each call, so a changed setting reaches an object when its overload is applied again.
 */
#include "view/drawing/shadow_setting.h"

#include "engine/config_options.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"

namespace {

struct ShadowSwitches {
    bool marks, casting, light_tags, full_actor_marks;
};

ShadowSwitches shadow_switches() {
    switch (config_shadow_detail) {
    case 0: return {false, false, false, false};
    case 1:
    case 2:
    case 3: return {true, true, true, false};
    // Takes 4 and also any value outside 0 to 3.
    default: return {true, true, true, true};
    }
}

} // namespace

void apply_shadow_setting(Scene& scene) { scene.enable_stencil_marks(shadow_switches().marks); }
void apply_shadow_setting(plane& mesh) { mesh.set_stencil_mark(shadow_switches().marks ? 1 : 0); }
void apply_shadow_setting(Actor& actor) {
    ShadowSwitches s = shadow_switches();
    actor.set_cast_shadow(s.casting ? 1 : 0);
    // Besides full detail, the mark needs a mesh that has a shadow mesh; the null test must come
    // before the call through it.
    actor.set_stencil_mark(s.full_actor_marks && actor.mesh && actor.mesh->get_shadow_mesh() ? 1 : 0);
}
void apply_shadow_setting(Light& light) { light.set_casts_shadow(shadow_switches().light_tags ? 1 : 0); }
