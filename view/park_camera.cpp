// The park camera: scrolling, zooming and turning by mouse and keys, the limits, keeping the eye off the water
// surface, looking at places, items and units, following a unit and seeing through its eyes.
#include "view/park_camera.h"

#include "data/game_play_res.h"
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "render3d/camera_move.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/transform_frame.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include "game/app/config_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

// Turns mouse, wheel and arrow keys into moves of an orbit camera, and aims the same camera at
// points, items and units. A pass of process_camera first advances the running glide, then steers
// the eye past the water surface, then lets a followed or first-person unit place the camera, and
// only then reads the player's input. Player moves share one path: copy the view's current camera,
// change the copy, limit it with clamp_camera and hand it to glide_to. The main and back views are
// set together so that they stay in step. Units are remembered as id plus serial and looked up
// anew at each use.
CameraMouseTuning camera_mouse_tuning;
CameraLimitTuning camera_limit_tuning;

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float two_pi = 2.0f * pi;
// The push of a screen edge or an arrow key, in the same unit as the pixels of a two-button drag,
// so that both kinds feed one speed formula.
constexpr float scroll_step = 49.0f;
// The first tutorial's camera lessons: flags of the tutorial panel's progress.
constexpr uint32_t lesson_scroll = 0x02, lesson_turn = 0x04, lesson_tilt = 0x08, lesson_drag = 0x20;
constexpr float lesson_turn_step = 0.2617994f; // 15°
constexpr float tutorial_distance = 2000.0f;
constexpr float pan_scale = 0.000017f;
constexpr float max_yaw_step = 2.9670596f; // 170 degrees
constexpr float turn_scale = 0.027f;
constexpr float degrees = 0.01745329f;
constexpr uint32_t water_glide_ms = 10;

float mouse_value(const char* key) { return game_play_res.get_float("MOUSEVAR", key); }
float limit_value(const char* key) { return game_play_res.get_float("MOUSELIM", key); }

// Into -π..π: above π loses whole turns, at or below -π gains them.
float wrap_angle(float a) {
    // An infinity would come out of the remainder as NaN, so non-finite angles are handed back as
    // they came.
    if (!std::isfinite(a)) return a;
    // The remainder drops the nearest whole number of turns in one go, however far off the angle
    // is: 7.0 becomes 7.0 - 6.283 = 0.717, and 5π/4 becomes -3π/4.
    if (a > pi || a <= -pi) a = float(std::remainder(double(a), 2.0 * std::numbers::pi));
    if (a > pi) a -= two_pi;
    // Exactly -π becomes π, so a direction has a single value. That matters because same_camera
    // compares bits, not angles.
    if (a <= -pi) a += two_pi;
    return a;
}

bool same_camera(const Camera& a, const Camera& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Glides from the view's camera to `wanted` unless the glide already heads there.
void glide_to(ZooView& v, const Camera& wanted, uint32_t time_ms) {
    // Held input asks for a camera again and again. Without this test, a request for the target
    // already set, as when pushing against a limit, would restart the glide.
    if (same_camera(wanted, v.camera_move->target)) return;
    v.camera_move->begin(v.view->current_camera, wanted);
    v.camera_move->duration = time_ms;
    v.camera_move->ease_out = mouse_tuning().decel;
}

void glide_to(ZooView& v, const Camera& wanted) {
    // A negative move time from the resource would turn into a huge unsigned duration, so it is
    // raised to 0 first.
    glide_to(v, wanted, static_cast<uint32_t>(std::max(mouse_tuning().move_time, 0)));
}

void take_at_once(ZooView& v, const Camera& camera) {
    // Marks any running glide as finished, since a progress below 1 is read here as a glide still
    // under way.
    v.camera_move->progress = 1.0f;
    v.view->set_camera(camera);
    v.back_view->set_camera(camera);
}

bool has_views(const ZooView& v) { return v.view && v.back_view && v.camera_move; }

// The target of a look-at: the first candidate the limits leave alone (with search), else the last one
// limited; without search the centre at the first angle.
Camera look_at_rect(ZooView& v, Camera base, float base_yaw, int x1, int z1, int x2, int z2, bool search) {
    // Cells are 32 units wide and the last cell is included, hence the + 1: cells 2 to 3 span 64
    // to 128, with the centre at 96.
    const float fx0 = float(x1) * 32.0f, fz0 = float(z1) * 32.0f;
    const float fx1 = float(x2 + 1) * 32.0f, fz1 = float(z2 + 1) * 32.0f;
    const float targets[5][2] = {
        {(fx0 + fx1) * 0.5f, (fz0 + fz1) * 0.5f}, {fx0, fz0}, {fx1, fz1}, {fx1, fz0}, {fx0, fz1}};
    // The four diagonals relative to the base angle. With five target points this gives up to 20
    // candidates, and the four angles at the centre are tried before any corner.
    const float offsets[4] = {pi / 4.0f, 3.0f * pi / 4.0f, 5.0f * pi / 4.0f, 7.0f * pi / 4.0f};
    Camera candidate = base;
    for (const auto& t : targets)
        for (float offset : offsets) {
            candidate.centre.x = t[0];
            candidate.centre.y = t[1];
            candidate.yaw = wrap_angle(base_yaw + offset);
            if (!search) {
                v.clamp_camera(candidate);
                return candidate;
            }
            Camera limited = candidate;
            v.clamp_camera(limited);
            // The whole camera must survive the limits, not just the centre and yaw. A base whose
            // distance or pitch is out of range therefore fails for every candidate and ends in
            // the fallback below.
            if (same_camera(limited, candidate)) return candidate;
        }
    v.clamp_camera(candidate);
    return candidate;
}

// The running tutorial's number (0 for none), and its step.
int running_tutorial(int* step = nullptr) {
    int number = 0, at = 0;
    tutorial_side().tutorial_state(number, at);
    if (step) *step = at;
    return number;
}

void show(ZooView& v, const Camera& camera, bool instant) {
    // Unlike glide_to, this sets neither duration nor deceleration and does not check whether the
    // glide already has this target.
    if (instant) take_at_once(v, camera);
    else v.camera_move->begin(v.view->current_camera, camera);
}

Unit* unit_by(int16_t id, uint32_t serial) {
    Unit* unit = id > 0 ? unit_array.get(id) : nullptr;
    // The serial tells the remembered unit from a later one that has taken over its id; on a
    // mismatch the unit counts as gone.
    return unit && unit->serial == serial ? unit : nullptr;
}

} // namespace

const CameraMouseTuning& mouse_tuning() {
    CameraMouseTuning& t = camera_mouse_tuning;
    if (t.read) return t;
    t.move_time = game_play_res.get_int("MOUSEVAR", "moveTime");
    t.decel = mouse_value("decelPer");
    t.drag_factor = mouse_value("sc-lr-mf");
    t.edge_factor = mouse_value("sc-ed-mf");
    t.drag_term = mouse_value("sc-lr-mt");
    t.edge_term = mouse_value("sc-ed-mt");
    t.drag_accel = mouse_value("sc-lr-ap");
    t.edge_accel = mouse_value("sc-ed-ap");
    t.drag_distance = mouse_value("sc-lr-dp");
    t.edge_distance = mouse_value("sc-ed-dp");
    t.wheel_zoom = mouse_value("zm-mw-mf");
    t.drag_zoom = mouse_value("zm-sd-mf");
    t.yaw_factor = mouse_value("rt-xh-mf");
    t.pitch_factor = mouse_value("rt-yv-mf");
    // Set after the last value is in; from then on calls return the stored record without touching
    // the resource.
    t.read = true;
    return t;
}

const CameraLimitTuning& limit_tuning() {
    CameraLimitTuning& t = camera_limit_tuning;
    if (t.read) return t;
    t.scroll_offset = limit_value("scoffset");
    // The resource gives the pitch limits in degrees, while the cameras work in radians: 45
    // becomes about 0.785.
    t.min_pitch = limit_value("min_vdir") * degrees;
    t.max_pitch = limit_value("max_vdir") * degrees;
    t.min_distance = limit_value("minCamDs");
    t.max_distance = limit_value("maxCamDs");
    const char* bound = game_play_res.text("MOUSELIM", "boundEye");
    while (bound && *bound == ' ') ++bound;
    // Only the first letter after leading spaces counts, in either case; a missing entry means
    // false.
    t.bound_eye = bound && (bound[0] == 'T' || bound[0] == 't');
    t.fov_tangent = limit_value("perspfld");
    t.read = true;
    return t;
}

void ZooView::process_camera() {
    // The views and the glide are used without further tests below, so nothing runs until all
    // three exist.
    if (!has_views(*this)) return;
    if (camera_move->step()) {
        view->set_camera(camera_move->current);
        back_view->set_camera(camera_move->current);
    }
    // Comes after the glide step so that it judges the camera just set, and before the input so
    // that a player's move can still replace its correction.
    keep_eye_above_water();
    const bool follow_camera = update_camera();
    ViewPanels& panels = view_panels();
    for (ViewPanel p : {main_menu, demo_screen, free_game_panel, scenario_panel})
        if (panels.is_open(p)) return;
    // In first person the unit alone decides the camera. update_camera returns false in that case,
    // so its result cannot be used to block the input.
    if (first_person_unit()) return;
    // A tutorial's own camera move runs to its end before the player may move the camera again.
    const bool tutorial = running_tutorial() != 0;
    if (!(tutorial && tutorial_camera_lock && camera_move->progress < 1.0f)) {
        // A followed unit fixes the centre, so scrolling is dropped, but zooming and turning still
        // work. Scrolling also stops while text is being typed, where the arrow keys may be meant
        // for the text.
        if (!follow_camera && !panels.is_open(input_box) && !panels.text_focus()) scroll_camera();
        // Scroll, zoom and turn each start from the view's current camera, which a new glide does
        // not change at once. If two act in the same pass, the later glide takes the place of the
        // earlier.
        zoom_camera();
        rotate_camera();
    }
    if (tutorial && camera_move->progress >= 1.0f) tutorial_camera_lock = 0;
}

Unit* ZooView::followed_unit() const { return unit_by(follow_unit_id, follow_unit_serial); }

Unit* ZooView::first_person_unit() const { return unit_by(first_person_unit_id, first_person_unit_serial); }

void ZooView::clamp_camera(Camera& c) {
    ZooGrid* zoo = grid_of(current_zoo());
    // The first-person camera uses a negative distance and a unit's own position, which the limits
    // below would spoil, so it passes through untouched.
    if (!zoo || first_person_unit()) return;
    const CameraLimitTuning& lim = limit_tuning();
    c.mode = Camera::perspective;
    c.fov_tangent = lim.fov_tangent;
    c.ortho_scale = lim.fov_tangent;
    c.roll = 0.0f;
    c.yaw = wrap_angle(c.yaw);
    c.pitch = wrap_angle(c.pitch);
    // With the limits off, the lens, roll and angle range are still made regular; only the bounds
    // are skipped.
    if (camera_limits_off()) return;
    // std::clamp needs a lower bound no greater than the upper one, so swapped or missing resource
    // values are evened out with std::max, here and below.
    c.pitch = std::clamp(c.pitch, lim.min_pitch, std::max(lim.min_pitch, lim.max_pitch));
    c.distance = std::clamp(c.distance, lim.min_distance, std::max(lim.min_distance, lim.max_distance));
    // The centre of a followed unit is taken from the unit, so only pitch and distance are
    // limited.
    if (followed_unit()) return;
    const float off = lim.scroll_offset;
    // The far limit lies one cell beyond the park plus the offset: a width of 100 with an offset
    // of 64 gives 101 * 32 + 64 = 3296. The camera's centre.y is the park's depth axis; its height
    // is centre.z.
    const float bound[2] = {float(zoo->width + 1) * 32.0f + off, float(zoo->depth + 1) * 32.0f + off};
    c.centre.x = std::clamp(c.centre.x, -off, std::max(-off, bound[0]));
    c.centre.y = std::clamp(c.centre.y, -off, std::max(-off, bound[1]));
    if (lim.bound_eye) {
        CameraEye e = Camera::from_orbit(c);
        float* target[2] = {&c.centre.x, &c.centre.y};
        const float eye[2] = {e.eye.x, e.eye.y};
        for (int axis = 0; axis < 2; ++axis) {
            // Shifting the target carries the eye along by the same amount. An eye 10 units
            // outside moves the target 10 units inward, which puts the eye right on the limit.
            if (eye[axis] < -off) *target[axis] += -off - eye[axis];
            else if (eye[axis] > bound[axis]) *target[axis] += bound[axis] - eye[axis];
        }
    }
    c.centre.z = 0.0f;
}

void ZooView::scroll_camera() {
    if (!has_views(*this)) return;
    float dx = 0.0f, dy = 0.0f;
    bool edge = false;
    if (input.left_button && input.right_button) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        const MouseButtonRecord& right = input.buttons[BUTTON_RIGHT];
        // The drag is measured from where the second button went down. The signed difference keeps
        // the order right even when the millisecond counter wraps between the two presses.
        const MouseButtonRecord& last = int32_t(left.press_time - right.press_time) > 0 ? left : right;
        // This is the distance from the press point, not the movement since the last pass, so
        // holding the mouse still away from that point keeps scrolling.
        dx = float(input.mouse_x - last.press_x);
        dy = float(input.mouse_y - last.press_y);
        if (running_tutorial() == 1) tutorial_side().set_tutorial_progress(lesson_drag);
    } else {
        edge = true;
        // The mouse at an edge scrolls only while the window has it.
        if (input.mouse_focus) {
            if (input.mouse_x <= 1) dx = -scroll_step;
            if (input.mouse_y <= 1) dy = -scroll_step;
            // Adding rather than assigning lets opposite pushes cancel and equal ones add up: the
            // left edge together with the left arrow gives -98.
            if (input.mouse_x >= view->width - 2) dx += scroll_step;
            if (input.mouse_y >= view->height - 2) dy += scroll_step;
        }
        if (mode != mode_scattering) {
            if (input.arrows & 0x1) dx -= scroll_step;
            if (input.arrows & 0x4) dy -= scroll_step;
            if (input.arrows & 0x2) dx += scroll_step;
            if (input.arrows & 0x8) dy += scroll_step;
        }
        if ((dx != 0.0f || dy != 0.0f) && running_tutorial() == 1) tutorial_side().set_tutorial_progress(lesson_scroll);
    }
    if (dx == 0.0f && dy == 0.0f) {
        // Zero means that no scroll is under way, so the next push starts its acceleration afresh.
        scroll_start_ms = 0;
        return;
    }
    const CameraMouseTuning& t = mouse_tuning();
    const float ap = edge ? t.edge_accel : t.drag_accel;
    const float dp = edge ? t.edge_distance : t.drag_distance;
    const float mf = edge ? t.edge_factor : t.drag_factor;
    const float mt = edge ? t.edge_term : t.drag_term;
    const float held = scroll_start_ms ? float(app_real_time_ms - scroll_start_ms) : 0.0f;
    // The first pass of a scroll has no held time yet and uses a factor of 1; later passes raise
    // the held milliseconds to the tuned power.
    const float accel = scroll_start_ms ? std::pow(held, ap) : 1.0f;
    Camera c = view->current_camera;
    const float speed = std::pow(c.distance, dp) * mf * accel + mt;
    // Scaling by the frame time keeps the pace about the same at different frame rates.
    const float step = float(app_last_frame_ms) * speed;
    const float a = dx * step * pan_scale, b = dy * step * pan_scale;
    // Turns the screen push into park axes by the camera's yaw. At yaw 0 a push to the right
    // lowers centre.y and a push downwards lowers centre.x.
    c.centre.x += std::sin(c.yaw) * a - std::cos(c.yaw) * b;
    c.centre.y += -std::cos(c.yaw) * a - std::sin(c.yaw) * b;
    clamp_camera(c);
    glide_to(*this, c);
    // A clock reading of 0 is stored as 1, because 0 is kept for "not scrolling".
    if (!scroll_start_ms) scroll_start_ms = app_real_time_ms ? app_real_time_ms : 1;
}

void ZooView::zoom_camera() {
    if (!has_views(*this) || (input.modifiers & (KEYMOD_SHIFT | KEYMOD_CONTROL))) return;
    const bool alt = (input.modifiers & KEYMOD_ALT) != 0;
    const CameraMouseTuning* t = nullptr;
    float amount = 0.0f;
    const int32_t w = input.last_dwheel;
    // A wheel step against the direction of the previous one is ignored. The product is taken in
    // 64 bits so that it cannot overflow.
    if (w != 0 && int64_t(w) * input.prev_dwheel >= 0 && !alt) {
        t = &mouse_tuning();
        const int32_t granularity = input.wheel_granularity ? input.wheel_granularity : 120;
        // The last factor is 1/120, so at a granularity of 120 one step of 1 gives exactly
        // -wheel_zoom, and a positive step brings the camera nearer.
        amount = -float(w * granularity) * t->wheel_zoom * 0.008333334f;
    }
    if (input.right_button && alt) {
        t = &mouse_tuning();
        amount = float(input.mouse_y - input.buttons[BUTTON_RIGHT].press_y) * t->drag_zoom;
    }
    if (amount == 0.0f) return;
    Camera c = view->current_camera;
    const int8_t zoom_setting = static_cast<int8_t>(config.scroll_speed);
    // A setting of 5 gives a factor of 1. The cast cuts off the fraction, so a product between -1
    // and 1 does not zoom at all.
    c.distance += float(static_cast<int16_t>(float(zoom_setting) * 0.2f * amount));
    clamp_camera(c);
    // update_camera writes follow_distance into the camera while a unit is followed, so without
    // this the zoom would be undone on the next pass.
    follow_distance = c.distance;
    glide_to(*this, c);
}

void ZooView::rotate_camera() {
    if (!has_views(*this) || (input.modifiers & (KEYMOD_SHIFT | KEYMOD_CONTROL | KEYMOD_ALT))) return;
    if (!input.right_button || input.left_button) return;
    const CameraMouseTuning& t = mouse_tuning();
    const MouseButtonRecord& right = input.buttons[BUTTON_RIGHT];
    const float hx = float(input.mouse_x - right.press_x) * t.yaw_factor;
    const float vy = float(input.mouse_y - right.press_y) * t.pitch_factor;
    if (hx == 0.0f && vy == 0.0f) return;
    const float ms = float(app_last_frame_ms);
    Camera c = view->current_camera;
    // Caps a single step at 170 degrees, just short of a half turn. In a 20 ms frame the step is
    // 0.54 * hx, so the cap takes hold at an hx of about 5.5.
    const float yaw_step = std::clamp(ms * hx * turn_scale, -max_yaw_step, max_yaw_step);
    const float pitch_step = ms * vy * turn_scale;
    c.yaw += yaw_step;
    c.pitch -= pitch_step;
    clamp_camera(c);
    glide_to(*this, c);
    // A turn of either sense counts for the lesson.
    if (running_tutorial() == 1) {
        if (std::fabs(yaw_step) > lesson_turn_step) tutorial_side().set_tutorial_progress(lesson_turn);
        else if (std::fabs(pitch_step) > lesson_turn_step) tutorial_side().set_tutorial_progress(lesson_tilt);
    }
}

void ZooView::keep_eye_above_water() {
    ZooGrid* zoo = grid_of(current_zoo());
    if (!zoo || !has_views(*this)) return;
    const Camera& now = view->current_camera;
    const CameraEye eye = Camera::from_orbit(now);
    const ZooCell* cell = zoo->cell(int(eye.eye.x / 32.0f), int(eye.eye.y / 32.0f));
    // Outside the park, or over a cell without water, there is no surface to avoid.
    if (!cell || cell->water_level() == zoo_no_water_level) return;
    const float h = ZooGrid::level_to_height(cell->water_level());
    float sign;
    if (camera_move->progress < 1.0f) {
        // During a glide it is the end point that counts: only a target eye within 1 unit of the
        // surface is corrected, towards the side the eye is already heading for.
        const float target_eye = Camera::from_orbit(camera_move->target).eye.z;
        if (std::fabs(target_eye - h) >= 1.0f) return;
        sign = target_eye < eye.eye.z ? -1.0f : 1.0f;
    } else {
        if (std::fabs(eye.eye.z - h) >= 1.0f) return;
        sign = eye.eye.z < h ? -1.0f : 1.0f;
    }
    // The eye moves along the view ray; a level ray cannot change its height.
    const float vertical = -std::sin(now.pitch);
    if (std::fabs(vertical) < 1e-4f) return;
    Camera c = now;
    // Moves the eye one unit in height along the view ray, up for sign 1 and down for -1. At a
    // pitch of 30 degrees vertical is -0.5, so going up adds 2 to the distance.
    c.distance -= sign / vertical;
    // clamp_camera will push the distance back up to the minimum, so the pitch is lowered by about
    // 5 degrees to change the eye's height instead.
    if (c.distance < limit_tuning().min_distance) c.pitch -= 0.087222f;
    clamp_camera(c);
    glide_to(*this, c, water_glide_ms);
}

bool ZooView::update_camera() {
    if (!has_views(*this)) return false;
    if (Unit* unit = followed_unit(); unit && unit->actor) {
        Camera c = view->current_camera;
        Sphere s = unit->actor->get_bounding_sphere(true);
        // Aims 36 units above the middle of the unit. Only centre, pitch and distance are
        // replaced, so the yaw stays the player's to turn.
        c.centre = {s.centre.x, s.centre.y, s.centre.z + 36.0f};
        c.pitch = follow_pitch;
        c.distance = follow_distance;
        if (!same_camera(c, view->current_camera)) {
            view->set_camera(c);
            back_view->set_camera(c);
        }
        return true;
    }
    Unit* unit = first_person_unit();
    if (!unit) return false;
    if (Actor* actor = unit->actor) {
        Vec3 eye{};
        // Without a usable bone the eye falls back to the centre of the bounding sphere.
        if (!actor->bone_position(1, eye)) {
            Sphere s = actor->get_bounding_sphere(true);
            eye = s.centre;
        }
        float heading = actor->yaw;
        if (unit->attach_owner() && actor->frame) {
            const Matrix44& m = actor->frame->world_matrix();
            // An attached unit is turned by what carries it, so the heading is read from the first
            // row of the world matrix: a row starting (0, 1) gives π/2.
            heading = std::atan2(m.m[0][1], m.m[0][0]);
        }
        Camera c;
        c.centre = eye;
        c.yaw = heading;
        c.distance = -20.0f;
        view->set_camera(c);
        back_view->set_camera(c);
    } else if (unit->inside_item && camera_move->progress >= 1.0f) {
        if (Item* item = item_array.item(unit->inside_item)) look_at_item(item, false, false);
    }
    return false;
}

void ZooView::look_at(float x, float z, bool instant) {
    int step = 0;
    const int tutorial = running_tutorial(&step);
    // Holds back the player's input until this move ends; process_camera clears the lock when the
    // glide's progress reaches 1.
    if (tutorial) tutorial_camera_lock = 1;
    if (!has_views(*this)) return;
    Camera c = view->current_camera;
    c.centre.x = x;
    c.centre.y = z;
    if (tutorial) {
        c.distance = tutorial_distance;
        if (tutorial == 2 && step == 7) c.yaw = 0.65f;
    }
    clamp_camera(c);
    show(*this, c, instant);
}

void ZooView::look_at_item(const Item* item, bool instant, bool search) {
    if (running_tutorial()) tutorial_camera_lock = 1;
    if (!item || !current_zoo() || !has_views(*this)) return;
    float base;
    switch (item->orientation) {
    case 0: base = pi; break;
    case 2: base = 3.0f * pi / 2.0f; break;
    case 4: base = 0.0f; break;
    case 6: base = pi / 2.0f; break;
    // Orientations other than the four quarter turns leave the camera where it is.
    default: return;
    }
    const ItemInfo* info = item->info();
    const float size = info ? float(std::max(info->width, info->height)) : 1.0f;
    Camera c = view->current_camera;
    c.pitch = pi / 4.0f;
    // The floor of 1320 applies up to 13 cells: an item 5 cells long stays at 1320, one of 14 gets
    // 1400.
    c.distance = std::max(100.0f * size, 1320.0f);
    show(*this, look_at_rect(*this, c, base, item->x, item->y, item->x2, item->y2, search), instant);
}

void ZooView::look_at_unit(const Unit* unit, bool instant, int default_size) {
    if (running_tutorial()) tutorial_camera_lock = 1;
    if (!unit || !current_zoo() || !has_views(*this)) return;
    static constexpr float sector_yaw[8] = {pi,   5.0f * pi / 4.0f, 3.0f * pi / 2.0f, 7.0f * pi / 4.0f,
                                            0.0f, pi / 4.0f,        pi / 2.0f,        3.0f * pi / 4.0f};
    // Splits the heading into eight sectors of 32 steps: 70 >> 5 is 2, which picks 3π/2. The table
    // starts at π and adds 45 degrees per sector.
    const int sector = (unit->heading.get_heading() >> 5) & 7;
    float size = float(default_size);
    if (unit->is_animal()) {
        const SpeciesModelInfo* model = model_species_res.get(unit->species_model());
        size = model ? float(std::max(model->sizes[0], model->sizes[1])) : 1.0f;
    } else if (unit->is_human()) {
        size = 1.0f;
    }
    Camera c = view->current_camera;
    c.pitch = pi / 4.0f;
    c.distance = 300.0f * size;
    const int s = std::max<int>(unit->size, 1);
    const float half = float(s * 32) / 2.0f;
    // Finds the first cell of the unit's footprint: size 2 at x = 128 gives (128 - 32) / 32 = 3,
    // so cells 3 to 4, centred on 128 again.
    const int x1 = int((unit->x - half) / 32.0f), z1 = int((unit->z - half) / 32.0f);
    show(*this, look_at_rect(*this, c, sector_yaw[sector], x1, z1, x1 + s - 1, z1 + s - 1, false), instant);
}

void ZooView::follow_unit(int16_t unit_id, float distance, float pitch) {
    Unit* unit = unit_id > 0 ? unit_array.get(unit_id) : nullptr;
    follow_unit_id = unit ? unit_id : 0;
    follow_unit_serial = unit ? unit->serial : 0;
    follow_distance = distance;
    follow_pitch = pitch;
    // Ends any first-person view, as the two modes exclude each other. An argument of 0 leaves the
    // follow fields just set untouched.
    set_first_person(0);
}

void ZooView::set_first_person(int16_t unit_id) {
    if (Unit* unit = unit_id > 0 ? unit_array.get(unit_id) : nullptr) {
        // Kept so that leaving first person can put the player back where they were.
        if (view) saved_camera = view->current_camera;
        follow_unit_id = 0;
        follow_unit_serial = 0;
        first_person_unit_id = unit_id;
        first_person_unit_serial = unit->serial;
        return;
    }
    // Reached for 0 and for an id without a unit. The saved camera returns only if the
    // first-person unit can still be found, and the test must come before its id is cleared.
    if (first_person_unit() && view && back_view) {
        back_view->set_camera(saved_camera);
        view->set_camera(saved_camera);
    }
    first_person_unit_id = 0;
    first_person_unit_serial = 0;
}
