/*
 * Runs the park view: it makes the two 3D views, binds them to the shown zoo's scenes, switches
 * interaction modes and carries out the frame steps. Both views draw into the same target, the
 * back view first and the main view over it. init must come before the views are used; set_zoo
 * then attaches scenes, weather and fog. tick refreshes the fog and advances the park, and
 * pre_render brings lights, objects and terrain up to date before the ordered drawing. The
 * scattering block is shared: the sun is placed by it, and the scattering mode also takes its fog
 * colour from it.
 */
#include "view/zoo_view.h"

#include "data/game_play_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/math3d.h"
#include "engine/sound/sound_man.h"
#include "game/app/game_app.h"
#include "game/shell/message_system.h"
#include "render3d/camera_move.h"
#include "render3d/geometry.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

ViewSettings view_settings;
ZooView zoo_view;

namespace {

float view3d_float(const char* key) { return game_play_res.get_float("VIEW3D", key); }

void make_view(View3D& v, bool clear_target) {
    v.init();
    v.enable_render_order(false);
    v.setting = 1;
    // Both views take the target and rectangle of main_view, so clearing in the view drawn second
    // would wipe out the first one's picture.
    v.set_viewport(main_view.target, main_view.depth_target, main_view.x0, main_view.y0, main_view.x1, main_view.y1);
    v.set_clear(clear_target ? 1 : 0, 1, v.clear_colour);
}

// One channel of the light scattered into a level view ray; a channel that scatters nothing keeps `last`.
float scattered(const ScatteringParams& p, int i, float c, float last) {
    float beta_r = p.rayleigh[i] * (p.rayleigh_multiplier * 100.0f);
    float beta_m = (p.mie1[i] + p.mie2[i]) * (p.mie_multiplier * 100.0f);
    float extinction = (beta_r + beta_m) * p.distance_modifier;
    // Extinction is a divisor further down, so zero has to leave here.
    if (extinction == 0.0f) return last;
    float beta_r_theta = p.rayleigh[i] * (p.rayleigh_multiplier * 5.9683104f);
    float beta_m_theta = p.mie1[i] * (p.mie_multiplier * 7.957747f);
    // g shapes how strongly the light depends on the sun's angle. With g 0.5 the phase is 0.75 /
    // 0.5^1.5 = 2.12 at c = -1 and 0.75 / 2.5^1.5 = 0.19 at c = 1.
    float g = p.phase_g;
    // With a negative g the base can fall below zero; its magnitude counts, as in the sky shader.
    float phase = (1.0f - g * g) / std::pow(std::max(std::fabs((2.0f * c + 1.0f) * g + 1.0f), 1e-4f), 1.5f);
    float l = beta_r_theta * (c * c + 1.0f) + beta_m_theta * phase;
    // The light gathered along a ray of length 2000: it grows with the distance but levels off as
    // extinction rises.
    float colour = (1.0f - std::exp(-2000.0f * extinction)) / extinction * p.sun_colour[i] * l;
    colour *= p.inscattering_multiplier * p.sun_intensity;
    return std::clamp(colour * 255.0f, 0.0f, 255.0f);
}

// Clamping comes first because converting an out-of-range float to a byte is undefined; 300
// becomes 255.
uint8_t byte_of(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

} // namespace

ZooView::ZooView() : modes_(std::make_unique<ViewModes>(*this)) {
    // The scattering block has its own defaults, but the record starts zeroed like the rest.
    std::fill(reinterpret_cast<float*>(&scattering), reinterpret_cast<float*>(&scattering) + 24, 0.0f);
}

ZooView::~ZooView() { deinit(); }

void ZooView::init() {
    view = new View3D;
    make_view(*view, false);
    // Needs the main view to exist already; without it set_clip_planes returns at once.
    set_clip_planes();
    back_view = new View3D;
    make_view(*back_view, true);
    // Starting values: a tick of a running game replaces them with the main view's planes.
    back_view->set_clip_planes(1.0f, 65537.0f, 65537.0f);

    first_person_draw_dist = game_play_res.get_float("FIRSTPER", "DRAWDIST");
    camera_move = new (std::nothrow) CameraMove;
    if (!camera_move) error_reporter.out_of_memory();
    camera_move->init();

    def_cam = new Camera;
    def_cam->mode = Camera::perspective;
    def_cam->centre = {game_play_res.get_float("DEF_CAM", "def_x"), game_play_res.get_float("DEF_CAM", "def_y"),
                       game_play_res.get_float("DEF_CAM", "def_z")};
    def_cam->yaw = game_play_res.get_float("DEF_CAM", "def_hDir");
    def_cam->pitch = game_play_res.get_float("DEF_CAM", "def_vDir");
    def_cam->roll = 0.0f;
    def_cam->distance = game_play_res.get_float("DEF_CAM", "cam_dist");
    def_cam->fov_tangent = game_play_res.get_float("DEF_CAM", "perspfld");
    def_cam->ortho_scale = 1.0f;
    view->set_camera(*def_cam);
    back_view->set_camera(*def_cam);

    mode = prev_mode = 0;
    modes_->init();
}

void ZooView::deinit() {
    // The destructor calls this again after an explicit deinit; with the pointers cleared, the
    // second call ends here.
    if (!view && !back_view && !camera_move) return;
    // Leaving comes before the deletions, as the current mode may still reach the main view
    // through its host while it ends.
    leave();
    screen_glow.release();
    delete camera_move;
    camera_move = nullptr;
    for (View3D** v : {&view, &back_view})
        if (*v) {
            (*v)->deinit();
            delete *v;
            *v = nullptr;
        }
    delete def_cam;
    def_cam = nullptr;
    modes_->deinit();
}

void ZooView::attach_weather(Zoo* zoo, bool attach) {
    if (!zoo || !zoo->environment) return;
    if (attach) zoo->environment->attach_to_camera();
    else zoo->environment->detach_from_camera();
}

void ZooView::enter() {
    attach_weather(current_zoo(), true);
    // These values hold until pre_render copies the zoo's own block over them, which it does in
    // every mode but the scattering one.
    scattering.set_defaults();
    scattering.sun_direction[0] = 0.0f;
    scattering.sun_direction[1] = 0.0f;
    scattering.sun_direction[2] = 1.0f;
    for (float& c : scattering.sun_colour) c = 1.0f;
    scattering.rayleigh_multiplier = 1.0f;
    scattering.mie_multiplier = 1.0f;
    scattering.inscattering_multiplier = 0.2f;
    scattering.phase_g = 0.5f;
    scattering.distance_modifier = 1.0f;
}

void ZooView::leave() {
    attach_weather(current_zoo(), false);
    set_mode(0, 1);
    modes_->set_terrain_undo(nullptr);
    modes_->set_undo(nullptr, 0);
}

void ZooView::set_zoo(int16_t id) {
    // Must run before zoo_id changes, since current_zoo looks the old zoo up by it.
    attach_weather(current_zoo(), false);
    zoo_id = id;
    // Without views the id is still stored, so current_zoo answers for it.
    if (!view || !back_view) return;
    Zoo* zoo = current_zoo();
    ZooDrawing* drawing = zoo_drawings.find(zoo);
    back_view->set_scene(drawing ? drawing->back_scene : nullptr);
    view->set_scene(drawing ? drawing->scene : nullptr);
    if (!drawing) return;
    attach_weather(zoo, true);
    if (!fog_read) {
        fog_enabled = game_play_res.get_int("VIEW3D", "FOGENABL");
        fog_distance = view3d_float("FOGDIST");
        fog_read = 1;
    }
    // Fog is kept off the back view, which draws the sky.
    back_view->set_fog_enabled(0);
    if (fog_enabled) {
        float near = 0, far = 0;
        fog_range(near, far);
        view->set_fog_mode(2);
        view->set_fog_colour(255, 255, 255, 255);
        view->set_fog_range(near, far);
        view->set_fog_enabled(1);
    }
    // Unit ids kept from the previous zoo could match other units here, so following and first
    // person end.
    follow_unit_id = 0;
    first_person_unit_id = 0;
    follow_distance = 800.0f;
    follow_pitch = 0.376f;
}

Zoo* ZooView::current_zoo() const { return zoo_id >= 1 ? zoo_list.zoo(zoo_id) : nullptr; }

Scene* ZooView::park_scene() const { return view ? view->scene : nullptr; }

// ---- Interaction modes ----

void ZooView::set_mode(int8_t new_mode, uint8_t skip_if_same) {
    if (skip_if_same && mode == new_mode) return;
    // mode already holds the new value while the old mode's leave step runs, so code there that
    // asks current_mode gets the new one. With skip_if_same 0 the same mode is left and entered
    // again.
    prev_mode = mode;
    mode = new_mode;
    modes_->leave(prev_mode);
    modes_->enter(mode);
}

void ZooView::run_mode_step(bool render_step) { modes_->run_step(render_step); }

// ---- Display settings ----

void ZooView::set_clip_planes() {
    if (!view) return;
    float near = view3d_float("NEARCLIP");
    // Maps 2049..8193 to 0..1: 5121 gives 3072 * 0.00016276042 = 0.5, a far plane halfway between
    // the two configured distances.
    float t = static_cast<float>(view_settings.far_clip - 2049) * 0.00016276042f;
    float far = (1.0f - t) * view3d_float("MIFARCLI") + t * view3d_float("MAFARCLI");
    view->set_clip_planes(near, far, far);
}

void ZooView::fog_range(float& near, float& far) const {
    far = view->current_camera.mode == Camera::orthographic ? view->ortho_far : view->perspective_far;
    // Fog begins fog_distance before the far plane, or at the eye if that would be negative: far
    // 2000 with distance 3000 gives near 0.
    near = std::max(0.0f, far - fog_distance);
}

void ZooView::update_fog() {
    if (!view || !view->scene) return;
    // The range is worked out again each time because the far plane depends on the camera's
    // projection and on the clip planes.
    float near = 0, far = 0;
    fog_range(near, far);
    view->set_fog_range(near, far);
    Zoo* zoo = current_zoo();
    ZooDrawing* drawing = zoo_drawings.find(zoo);
    EnvironmentSystem* environment = zoo ? zoo->environment : nullptr;
    if (!drawing || !environment) return;
    const float* fog = environment->fog;
    plane* sky = drawing->back_scene ? drawing->back_scene->sky : nullptr;
    if (!sky) {
        view->set_fog_colour(byte_of(fog[0]), byte_of(fog[1]), byte_of(fog[2]), byte_of(fog[3]));
        // With no sky plane behind the park, the clear colour takes the fog's colour too.
        view->clear_colour = {byte_of(fog[0]), byte_of(fog[1]), byte_of(fog[2]), byte_of(fog[3])};
        return;
    }
    // Other skies use the environment's fog colour as it is; the scattering sum below is for
    // texture mode 14.
    if (sky->materials.empty() || sky->materials[0].texture_mode != 14) {
        view->set_fog_colour(byte_of(fog[0]), byte_of(fog[1]), byte_of(fog[2]), byte_of(fog[3]));
        return;
    }
    // In the scattering mode the view's own block counts, so changes made to it show in the fog.
    const ScatteringParams& p = mode == mode_scattering ? scattering : environment->scattering;
    // For a unit sun direction its x component is the cosine of the angle to a level ray along x.
    float c = p.sun_direction[0];
    Colour last = view->fog_colour;
    // The current fog colour is the fallback for a channel without scattering, which so keeps its
    // value.
    const float last_channel[3] = {float(last.r), float(last.g), float(last.b)};
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(scattered(p, i, c, last_channel[i]));
    view->set_fog_colour(rgb[0], rgb[1], rgb[2], 255);
}

uint16_t ZooView::draw_distance() const {
    // Seen through the eyes of a unit that stands outside items, the distance takes the first-person factor.
    const Unit* unit = first_person_unit();
    if (unit && !unit->inside_item)
        return static_cast<uint16_t>(static_cast<int32_t>(float(view_settings.lod_distance) * first_person_draw_dist));
    return static_cast<uint16_t>(view_settings.lod_distance);
}

// ---- Frame steps ----

void ZooView::tick() {
    // Fog, grass and the sound listener run before the pause test, so they go on while the game is
    // paused.
    update_fog();
    dynamic_grass.process(app_last_frame_ms);
    sound_man.update_listener();
    // A paused game leaves the park and the views as they are.
    if (game_app.speed == 0.0f) return;
    if (Zoo* zoo = current_zoo()) zoo->process();
    if (view && back_view) {
        // The back view follows the main view's planes, so both cover the same depth range.
        back_view->set_clip_planes(view->near_plane, view->perspective_far, view->ortho_far);
        // With both clears off, the main view draws over what the back view left in the target.
        view->set_clear(0, 0, view->clear_colour);
    }
    // The park's messages are checked after the park's own step.
    message_system.process();
}

void ZooView::pre_render() {
    Zoo* zoo = current_zoo();
    ZooDrawing* drawing = zoo_drawings.find(zoo);
    if (!drawing) return;
    pre_render_light();
    pre_render_item();
    pre_render_unit();
    pre_render_item_carried_item();
    pre_render_decor();
    pre_render_train();
    pre_render_boat();
    pre_render_thought_bubble();
    if (zoo->environment) {
        zoo->environment->pre_render();
        // Has to precede pre_render_sun, which reads the sun's direction from this block.
        if (mode != mode_scattering) scattering = zoo->environment->scattering;
    }
    pre_render_sun();
    drawing->draw_terrain(1);
    drawing->draw_train_track(0);
}

void ZooView::pre_render_light() {
    ZooDrawing* drawing = zoo_drawings.find(current_zoo());
    if (!view || !drawing || !drawing->scene) return;
    Scene& scene = *drawing->scene;
    // Counts down to 0: three lights are visited as 2, 1, 0.
    for (int i = scene.light_count(); i-- > 0;) {
        Light* light = scene.get_light(i);
        if (!light || light->kind != Light::directional) continue;
        light->yaw = view->current_camera.yaw;
        light->pitch = 0.7853982f;
        light->mark_changed();
    }
}

void ZooView::pre_render_sun() {
    ZooDrawing* drawing = zoo_drawings.find(current_zoo());
    if (!view || !drawing || !drawing->sun) return;
    Vec3 eye = matrix_get_translation(view->camera_world_matrix());
    Vec3 d = {scattering.sun_direction[0], scattering.sun_direction[1], scattering.sun_direction[2]};
    vector_normalize(d);
    // The sun stands against the light's direction, 1500 from the eye. With the eye at (100, 50,
    // 0) and direction (0, 0, 1) it lands at (100, 50, -1500). Placing it from the eye every pass
    // keeps it equally far as the camera moves.
    drawing->sun->set_position({eye.x - 1500.0f * d.x, eye.y - 1500.0f * d.y, eye.z - 1500.0f * d.z});
}

void ZooView::pre_render_step() {
    // Preparation depends on the main view's render order alone; the loop then draws each view
    // that has an order and can render, back view first.
    if (view && view->order) pre_render();
    for (View3D* v : {back_view, view})
        if (v && v->order && v->can_render()) v->render_ordered();
}
