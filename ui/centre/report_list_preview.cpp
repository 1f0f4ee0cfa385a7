// The lists page's animal preview: the chosen animal in its idle animation in a scene of its own with one
// ambient light, seen by its own camera through a fixed window of the screen after the 2D panels.
#include "animals/animal.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/media/model_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "render3d/camera.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "ui/centre/report_list_panel.h"
#include "units/unit_array.h"
#include "world/world_object.h"

#include <new>

namespace {

// Keeps a small 3D scene apart from the game world and shows the page's chosen animal in it. The
// scene and view are made first, then the light and sector are laid down, and only then can an
// animal be built, since its actor needs the sector. Choosing another animal replaces the world
// object and moves the camera to suit the model's size. Drawing just picks the window for the
// current list and renders the view, so the scene itself serves both animal lists.
const Box preview_box{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr uint32_t preview_actor_kind = 15;
constexpr float preview_heading = 23.0f, preview_start_distance = 160.0f;
// The camera looks at a point this share of its distance above the ground: at distance 160 the
// target height is about 48.4, at 75 about 22.7.
constexpr float target_height_share = 0.3021978f;

Camera preview_camera() {
    Camera c;
    c.yaw = preview_heading;
    c.distance = preview_start_distance;
    return c;
}

// Shared by lighting reset, building and teardown, and held outside the class, so it fits one
// panel instance only. While null, no actor is built.
Sector* preview_sector = nullptr;

} // namespace

// A radius of 40 gives 100 for variant 'B', but 68 for others, which the floor lifts to 75. A
// nonzero record distance replaces the result altogether, even below 75.
float ReportListPanel::preview_distance(float radius, char variant, float record_distance) {
    float d = radius * (variant == 'B' ? 2.5f : 1.7f);
    if (d <= 75.0f) d = 75.0f;
    if (record_distance != 0.0f) d = record_distance;
    return d;
}

void ReportListPanel::init_preview() {
    preview_scene = std::make_unique<Scene>();
    preview_scene->clear();
    preview_view.reset(new (std::nothrow) View3D);
    if (!preview_view) error_reporter.out_of_memory();
    preview_view->init();
    preview_view->set_clear(0, 1, Colour{0, 0, 0, 255});
    preview_view->set_viewport(main_view.target, main_view.depth_target, x1 + preview_x1, y1 + preview_y1,
                               x1 + preview_x2, y1 + preview_y2);
    preview_view->set_clip_planes(8.0f, 16392.0f, 16392.0f);
    preview_view->set_scene(preview_scene.get());
    preview_object = nullptr;
    preview_unit = 0;
    preview_view->set_camera(preview_camera());
}

// The sector leaves the scene before the scene is reset, and the view is destroyed before the
// scene because it was given the scene's raw pointer.
void ReportListPanel::deinit_preview() {
    if (preview_scene) {
        if (preview_sector) preview_scene->remove_sector(preview_sector);
        preview_sector = nullptr;
        preview_scene->reset(nullptr);
        preview_scene->deinit();
    }
    preview_view.reset();
    preview_scene.reset();
}

void ReportListPanel::reset_preview_lighting() {
    if (!preview_scene) return;
    // The old sector pointer must not outlive the scene reset; if no new sector can be added it
    // stays null and building stops early.
    preview_sector = nullptr;
    preview_scene->reset(&preview_box);
    if (Light* ambient = preview_scene->add_light()) {
        ambient->set_kind(Light::ambient);
        ambient->intensity = 1.0f;
        ambient->colour = Colour{255, 255, 255, 255};
        ambient->mark_changed();
    }
    preview_sector = preview_scene->add_sector();
    if (preview_sector) preview_sector->init(preview_box, 0);
}

void ReportListPanel::destroy_preview() {
    delete preview_object;
    preview_object = nullptr;
    preview_unit = 0;
}

void ReportListPanel::build_animal_preview() {
    destroy_preview();
    if (!is_open || !preview_view || (list_kind != star_kind && list_kind != ranking_kind)) return;
    if ((list_kind == star_kind ? star_row : ranking_row) == 0) return;
    UAnimal* a = selected_animal();
    if (!a) return;
    // Recorded before the model is looked up, so an animal without a usable model still has its id
    // here while the preview object stays null.
    preview_unit = a->id;
    const SpeciesModelInfo* record = model_species_res.get(a->species_model());
    if (!record) return;
    ModelHandle* model = record->get_model();
    // Without a model the radius counts as 0, which yields the floor of 75 unless the record names
    // its own distance.
    const float d = preview_distance(model ? model->bounding_radius : 0.0f, record->variant, record->preview_distance);
    preview_camera_distance = d;
    Camera camera = preview_camera();
    camera.distance = d;
    camera.centre = {0.0f, 0.0f, d * target_height_share};
    preview_view->set_camera(camera);
    if (!model || !preview_sector) return;
    auto* object = new WorldObject;
    object->set_active();
    ActorCreateInfo create;
    create.owner_record = object;
    create.sector = preview_sector;
    create.model = model;
    create.kind = preview_actor_kind;
    create.fade = 0;
    Actor* actor = actor_list.create_actor(create);
    if (!actor) {
        // The object joins the panel only once its actor exists, so on failure it is still owned
        // here and must be deleted.
        delete object;
        return;
    }
    preview_object = object;
    actor->set_position(0.0f, 0.0f, 0.0f);
    if (actor->mesh) {
        for (int32_t k = 0; k < actor->mesh->material_count(); ++k) {
            Material& m = actor->mesh->materials[k];
            m.ambient = Colour{255, 255, 255, 255};
            m.specular = Colour{0, 0, 0, 0};
            m.blend_mode = 0;
        }
        // The mesh has to be told that its materials were edited in place.
        actor->mesh->set_changed(plane::changed_materials);
    }
    const ModelInfo* info = model_res.get(record->model);
    const int16_t group = info ? info->anim_group : 0;
    // Group 0 means no animation, so the model stays in view without an action.
    if (group == 0) return;
    if (const AnimationMapping* mapping = animation_res.find_mapping(group, 1, 0, 0))
        actor->set_action(mapping->get_animation(), mapping->anim_name, uint32_t(app_real_time_ms), 1, 0,
                          float(mapping->blend_time));
}

void ReportListPanel::draw_preview() {
    if (!is_open || slide_state != 0 || (list_kind != star_kind && list_kind != ranking_kind) || !preview_view) return;
    // The ranking's rows lie under the star list's window: there the animal turns below its profile.
    const bool ranking = list_kind == ranking_kind;
    // Set on each draw because one view serves both windows: 165 by 98 for the star list, 220 by
    // 87 for the ranking.
    preview_view->set_viewport(main_view.target, main_view.depth_target, x1 + (ranking ? 81 : preview_x1),
                               y1 + (ranking ? 258 : preview_y1), x1 + (ranking ? 301 : preview_x2),
                               y1 + (ranking ? 345 : preview_y2));
    if (preview_view->can_render()) preview_view->render();
}
