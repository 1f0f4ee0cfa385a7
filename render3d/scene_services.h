#pragma once
// What a frame asks of the park that owns its scene and of the animal code. Until their owners install
// them the answers are neutral: no park, no scattering block, no sky layer, no sun, no animal on a tree,
// no species shadow offset, no set-up panel open and no "BALSAM" item.
#include "render3d/geometry.h"

class Billboard;
class Scene;
class View3D;
struct ScatteringParams;

struct SceneServices {
    // The park whose view or park list holds this scene (null: previews and menus).
    void* (*park_of)(Scene* scene) = nullptr;
    // The scattering block to hand to the vertex shaders (the park view's own in its mode 23); false: none.
    bool (*scattering)(void* park, ScatteringParams& out) = nullptr;
    // Prepares and draws the park's sky layer when it has an active one.
    void (*draw_sky_layer)(void* park, View3D& view) = nullptr;
    // The park's sun billboard, or null.
    Billboard* (*sun_billboard)(void* park) = nullptr;
    // An actor owner that is an animal sitting on a tree.
    bool (*animal_on_tree)(void* owner) = nullptr;
    // An animal owner's species shadow offset (subtracted from the first bone, turned by the actor).
    bool (*shadow_offset)(void* owner, Vec3& offset) = nullptr;
    // While the free-game set-up panel is open.
    bool (*setup_panel_open)() = nullptr;
    // An item owner whose type record is named "BALSAM".
    bool (*is_balsam)(void* owner) = nullptr;
};
extern SceneServices scene_services;
