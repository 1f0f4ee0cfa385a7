/*
 * Shows a person's head in a small 3D scene of its own, rendered into the main view's target
 * inside the widget's rectangle. open builds lights and sector and then load_head creates the
 * actor, which needs both an open widget and a sector; close takes them down in the reverse order.
 * The head's model, pose and shadow floor depend on which career panels are open at the moment of
 * loading, so a caller must load again after such a change. process runs the blinking and, on the
 * scenario path panel, aims the head at the mouse.
 */
#include "ui/front/face_widget.h"
#include "ui/front/face_calls.h"

#include "data/living/animation_res.h"
#include "data/living/model_human_res.h"
#include "data/media/model_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "game/career/player_profile.h"
#include "people/human.h"
#include "render3d/geometry.h"
#include "render3d/mesh/material.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/scenario_panel.h"
#include "ui/front/scenario_path_panel.h"
#include "world/items/prop.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <strings.h>

namespace {

const Box scene_box{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr uint32_t head_kind = 14;
constexpr const char* male_head_model = "FacialPlayerCharacter";
constexpr const char* female_head_model = "FacialPlayerCharacterF";
// The standing pose of a career screen's head.
constexpr int head_idle_action = 380;

} // namespace

FaceWidget::~FaceWidget() {
    if (initialised) deinit();
}

// The target and viewport are taken from main_view once, so main_view has to be set up before
// this. The camera given here serves until load_head fits one to the model.
int32_t FaceWidget::on_init() {
    scene.reset(nullptr);
    view = new View3D;
    view->init();
    view->set_clear(0, 1, Colour{0, 0, 0, 255});
    head_owner = nullptr;
    view->set_viewport(main_view.target, main_view.depth_target, x1 + 2, y1 + 2, x2 - 2, y2 - 2);
    view->set_clip_planes(8.0f, 16392.0f, 16392.0f);
    view->set_scene(&scene);
    camera = Camera{};
    camera.centre.z = 25.0f;
    camera.yaw = std::numbers::pi_v<float>;
    camera.pitch = std::numbers::pi_v<float> / 6.0f;
    camera.distance = 65.0f;
    view->set_camera(camera);
    return 1;
}

// The scene's contents go before the view that looks at it. free_head may run twice on this path,
// which does no harm because it nulls its pointer.
int32_t FaceWidget::on_deinit() {
    free_head();
    clear_scene();
    delete view;
    view = nullptr;
    return 0;
}

// Resetting the scene comes first, and the two lights are then added afresh on every call. The
// sector is added only when none is held, which relies on clear_scene nulling the pointer.
void FaceWidget::setup_scene() {
    scene.reset(&scene_box);
    if (Light* sun = scene.add_light()) {
        sun->set_kind(Light::directional);
        sun->position[0] = 25.0f;
        sun->yaw = light_yaw;
        sun->pitch = 0.9599f;
        sun->colour = Colour{255, 255, 255, 255};
        sun->intensity = 1.0f;
        sun->mark_changed();
    }
    if (Light* ambient = scene.add_light()) {
        ambient->set_kind(Light::ambient);
        ambient->colour = Colour{255, 255, 255, 255};
        ambient->intensity = 1.0f;
        ambient->mark_changed();
    }
    if (!sector) {
        sector = scene.add_sector();
        if (sector) sector->init(scene_box, 0);
    }
}

void FaceWidget::clear_scene() {
    free_head();
    if (sector) scene.remove_sector(sector);
    sector = nullptr;
    scene.reset(nullptr);
}

void FaceWidget::free_head() {
    delete head_owner;
    head_owner = nullptr;
}

// The order is needed: load_head returns without a head unless is_open is set and the sector
// exists.
void FaceWidget::open() {
    Panel::open();
    setup_scene();
    load_head(nullptr);
}

void FaceWidget::close() {
    free_head();
    clear_scene();
    Panel::close();
}

void FaceWidget::shut() {
    if (is_open) close();
    if (initialised) deinit();
}

// Brings the star count into 1 to variants: 0 stars of 4 variants gives 1, and 5 stars of 3 gives
// 3. With no variants the result is 0.
int FaceWidget::head_variant(int stars, int variants) { return variants < 1 ? 0 : Misc::clamp(stars, 1, variants); }

bool FaceWidget::shadow_floor_wanted() {
    return character_creation_panel.is_open || scenario_path_panel.is_open ||
           (scenario_panel.is_open && (scenario_panel.step == ScenarioPanel::reputation_page_step ||
                                       scenario_panel.step == ScenarioPanel::final_grade_step));
}

// Replaces the current head; a null profile means the global player's stars. Each early return
// leaves the widget without a head, which head_actor reports as null and the other methods allow
// for.
void FaceWidget::load_head(const PlayerProfile* profile) {
    free_head();
    if (!is_open || !sector) return;
    HumanModelInfo* record = model_human_res.pick_model(human_type, char(gender), 0, true, 1, 1);
    if (!record) return;
    const int level = head_variant((profile ? *profile : player_profile).reputation_stars(), int(record->heads.size()));
    ModelHandle* model = nullptr;
    // With the scenario panel open the dedicated head models are used, otherwise the person's own
    // model.
    if (scenario_panel.is_open) {
        ModelInfo* head =
            model_res.get(model_res.find_model(record->gender == 'M' ? male_head_model : female_head_model, 1));
        model = head ? head->get_model() : nullptr;
    } else {
        model = record->get_model();
    }
    if (!model) return;
    auto* owner = new WorldObject;
    owner->set_active();
    ActorCreateInfo create;
    create.owner_record = owner;
    create.owner = this;
    create.sector = sector;
    create.model = model;
    create.kind = head_kind;
    create.fade = 0;
    Actor* actor = actor_list.create_actor(create);
    // Without an actor the owner was made for nothing and is still held only here, so it is
    // deleted; on success head_owner keeps it for free_head.
    if (!actor) {
        delete owner;
        return;
    }
    head_owner = owner;
    // Measured before the actor is moved. The camera distance scales with it, so a radius of 10
    // puts the camera 18 away, and the actor is lowered by the sphere's centre height to bring
    // that centre to height 0.
    const Sphere sphere = actor->get_bounding_sphere(false);
    Camera fresh;
    fresh.yaw = 2.7925f;
    fresh.pitch = 0.17453f;
    fresh.distance = 1.8f * sphere.radius;
    camera = fresh;
    if (view) view->set_camera(fresh);
    actor->set_position(0.0f, 0.0f, -sphere.centre.z);
    if (actor->mesh) {
        // Fully lit by the ambient light, no highlight.
        for (Material& m : actor->mesh->materials) {
            m.ambient = Colour{255, 255, 255, 255};
            m.specular = Colour{0, 0, 0, 0};
            m.power = 0.0f;
        }
        actor->mesh->set_changed(plane::changed_materials);
    }
    UHuman::apply_model_textures(actor, record->index, 0, level);
    if (ModelInfo* own = model_res.get(record->model); own && own->anim_group > 0) {
        // A group on the loaded model wins over the one in the person's model record, but the
        // record must have one for any pose to be set. With no mapping found, the actor gets no
        // action.
        const int group = model->animation_group ? model->animation_group : own->anim_group;
        const int action = scenario_path_panel.is_open ? 0 : head_idle_action;
        if (const AnimationMapping* m = animation_res.find_mapping(group, action, 0, 0))
            actor->set_action(m->get_animation(), m->anim_name, 0, 1, 1, float(m->blend_time));
    }
    if (shadow_floor_wanted()) {
        scene.enable_stencil_marks(true);
        actor->set_cast_shadow(1);
        build_shadow_floor(sphere.centre, sphere.radius);
    }
}

// Lays a level square of two triangles under the head to catch its shadow. It lies at -c.z, the
// actor's own zero height after load_head has lowered it, and its side is 2.8 radii: 28 for a
// radius of 10.
void FaceWidget::build_shadow_floor(const Vec3& c, float r) {
    if (!sector) return;
    // Written straight into the mesh's vertex memory, so its fields must match the layout of
    // VERTEX_STANDARD in order and size.
    struct FloorVertex {
        Vec3 position;
        Vec3 normal;
        uint32_t diffuse;
        float u, v;
    };
    auto* mesh = new plane(VERTEX_STANDARD, 1);
    mesh->create(4, 2, 1, 1);
    const float h = 1.4f * r, z = -c.z;
    const Vec3 up{0.0f, 0.0f, 1.0f};
    const uint32_t grey = 0xFFF0F0F0u;
    auto* v = static_cast<FloorVertex*>(mesh->get_vertices());
    v[0] = {{-c.x - h, -c.y - h, z}, up, grey, 0.0f, 0.0f};
    v[1] = {{h - c.x, -c.y - h, z}, up, grey, 1.0f, 0.0f};
    v[2] = {{-c.x - h, h - c.y, z}, up, grey, 0.0f, 1.0f};
    v[3] = {{h - c.x, h - c.y, z}, up, grey, 1.0f, 1.0f};
    mesh->set_triangle(0, 0, 0, 1, 2);
    mesh->set_triangle(1, 0, 2, 1, 3);
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    mesh->group_by_material(true);
    // Works together with enable_stencil_marks, which load_head turns on before building the
    // floor.
    mesh->set_stencil_mark(1);
    sector->set_mesh(mesh);
}

Actor* FaceWidget::head_actor() const { return head_owner ? head_owner->actor : nullptr; }

void FaceWidget::turn_head(plane& mesh) const {
    if (!scenario_path_panel.is_open) return;
    const float angles[3] = {head_yaw, 0.0f, head_roll};
    turn_head_bone(head_actor(), mesh, angles);
}

// load_head passes the widget itself as the actor's owner, so comparing addresses is enough to
// tell this head from those of other screens, which are left alone.
void turn_selection_head(void* widget, plane& mesh) {
    if (widget == &scenario_path_panel.face) scenario_path_panel.face.turn_head(mesh);
}

// Returns 0 for open eyes, 1 for closed and -1 for a texture that is no head, going by the name's
// ending in any letter case: "MaleHead" gives 0 and "Female_head2" gives 1. The length tests keep
// the comparison from starting before the name, and a null name counts as empty.
int FaceWidget::eyes_of_texture(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    if (n >= 4 && strcasecmp(name + n - 4, "head") == 0) return 0;
    if (n >= 5 && strcasecmp(name + n - 5, "head2") == 0) return 1;
    return -1;
}

const char* FaceWidget::eye_texture(uint8_t gender, bool closed) {
    if (gender == 'M') return closed ? "MaleHead2" : "MaleHead";
    return closed ? "Female_head2" : "Female_head";
}

// Only the first material with a head texture is looked at. If it already shows the wanted eyes
// nothing is loaded, so the per-frame call costs a texture load only when the eyes change.
void FaceWidget::show_eyes() {
    Actor* actor = head_actor();
    if (!actor || !actor->mesh) return;
    for (Material& m : actor->mesh->materials) {
        const int shown = m.textures[0] ? eyes_of_texture(m.textures[0]->name) : -1;
        if (shown < 0) continue;
        if (shown == int(eyes_closed != 0)) return;
        if (Texture* t = texture_manager.load(eye_texture(gender, eyes_closed != 0), 1)) {
            m.set_texture(0, t);
            // Gives back the reference taken by the load just above, now that the material has the
            // texture.
            texture_manager.release(t);
            actor->mesh->set_changed(plane::changed_materials);
        }
        return;
    }
}

// Nothing is rendered while the panel slides.
void FaceWidget::render_view() {
    if (!is_open || slide_state != 0 || !view) return;
    if (view->can_render()) view->render();
}

void FaceWidget::get_camera(Camera& out) const {
    if (view) view->get_camera(out);
    else out = camera;
}

void FaceWidget::set_camera(const Camera& c) {
    camera = c;
    if (view) view->set_camera(c);
}

void FaceWidget::set_light_yaw(float yaw) {
    for (int32_t i = 0; i < scene.light_count(); ++i)
        if (Light* light = scene.get_light(i); light && light->kind == Light::directional) {
            light->yaw = yaw;
            light->mark_changed();
        }
}

// Turns by the same amount and sign as the camera in turn_by, so the light keeps its side as seen
// by the viewer.
void FaceWidget::turn_lights(float by) {
    for (int32_t i = 0; i < scene.light_count(); ++i)
        if (Light* light = scene.get_light(i); light && light->kind == Light::directional) {
            light->yaw -= by;
            light->mark_changed();
        }
}

// One step per call, limited on both axes: 20 pixels sideways turn the camera by 0.2 radians, and
// from 53 pixels on the step stays at about 0.52. The pitch is also held between level and 45
// degrees, so the camera cannot go under or over the head.
void FaceWidget::turn_by(int32_t dx, int32_t dy) {
    constexpr float yaw_limit = 0.5235988f, pitch_step_limit = 0.1745329f, pitch_top = 0.7853982f;
    const float a = Misc::clamp_float(float(dx) * 0.01f, -yaw_limit, yaw_limit);
    const float b = Misc::clamp_float(float(dy) * 0.0025f, -pitch_step_limit, pitch_step_limit);
    Camera c;
    get_camera(c);
    c.yaw -= a;
    c.pitch = Misc::clamp_float(c.pitch + b, 0.0f, pitch_top);
    set_camera(c);
    turn_lights(a);
}

namespace {

// atan of a quotient; a point on the anchor's own line gives no turn.
float turn_of(float num, float den) {
    // Only 0 / 0 needs catching, as it would give NaN; any other number over zero is infinite, and
    // atan turns that into a quarter turn.
    if (den == 0.0f && num == 0.0f) return 0.0f;
    return std::atan(num / den);
}

} // namespace

// Vertical mouse distance from the anchor drives the yaw and horizontal distance the roll, each
// against the anchor's distance from the screen's middle. The factors scale atan's quarter turn
// down to at most about 0.96 and 0.69 radians.
void FaceWidget::head_angles_toward(int32_t mouse_x, int32_t mouse_y, int32_t ax, int32_t ay, int32_t half_w,
                                    int32_t half_h, float& yaw, float& roll) {
    yaw = turn_of(float(mouse_y - ay), float(ax - half_w)) * 0.61086524f;
    roll = turn_of(float(mouse_x - ax), float(half_h - ay)) * 0.43633232f;
}

// A fast turn shuts the eyes. The speed is both changes together per second: 0.08 radians in a 20
// ms frame is 4 and closes them, 0.05 is 2.5 and does not. A frame time of 0 is left out because
// of the division.
void FaceWidget::set_head_angles(float yaw, float roll) {
    const float turned = std::fabs(head_roll - roll) + std::fabs(head_yaw - yaw);
    head_yaw = yaw;
    head_roll = roll;
    if (app_last_frame_ms != 0 && turned / (float(app_last_frame_ms) * 0.001f) > 3.0f) {
        eyes_closed = 1;
        // Makes the blink timer due at once, so the next process opens the eyes again, unless the
        // head is still turning fast and this shuts them anew.
        next_blink = 0;
    }
}

// The blink comes first so that set_head_angles can overrule it, and show_eyes last so that the
// result shows in the same pass. Eyes stay shut for 50 to 300 ms and open for 3 to 7 seconds.
void FaceWidget::process() {
    const uint32_t now = app_real_time_ms;
    if (now > next_blink) {
        eyes_closed = eyes_closed ? 0 : 1;
        next_blink = now + uint32_t(eyes_closed ? misc.random_range(50, 300) : misc.random_range(3000, 7000));
    }
    if (!is_open) return;
    if (scenario_path_panel.is_open) {
        const bool large = current_display.width >= 1024;
        const int32_t ax = large ? x2 - 140 : x2 - 45, ay = large ? y1 + 167 : y1 + 127;
        float yaw = 0, roll = 0;
        head_angles_toward(input.mouse_x, input.mouse_y, ax, ay, current_display.width / 2, current_display.height / 2,
                           yaw, roll);
        set_head_angles(yaw, roll);
    }
    // Tied to the same condition under which load_head picks the dedicated head models.
    if (scenario_panel.is_open) show_eyes();
}
