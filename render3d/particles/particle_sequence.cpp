/*
 * Runs one stream of particles: it emits them, moves them, applies their timed events and shows
 * them either as quads in a mesh or as actors with a model. Settings and events sit in the
 * sequence, while particles, emission carry and stop flag sit in a SequenceState passed in, so one
 * sequence can serve several states. finish_events has to run after the last event is added,
 * because the frame step relies on sorted times and valid fade links. In a frame, update ages and
 * emits particles; orient_models then turns the actors, or render appends the quads.
 */
#include "render3d/particles/particle_sequence.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_event.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float two_pi = 6.28318530717958647692f;
// Particles one frame may emit, and the most its carried fraction may add: both stay integers.
constexpr float max_emit_per_frame = 1.0e6f;

// Clamps before the cast, so a fade that overshoots stops at the end of the range instead of
// wrapping: 250 at a rate of 100 for 0.1 seconds would be 260 and gives 255.
uint8_t colour_step(uint8_t c, float rate, float dt) {
    float v = static_cast<float>(c) + rate * dt;
    if (v >= 255.0f) return 255;
    if (v <= 0.0f) return 0;
    return static_cast<uint8_t>(v);
}

// Turns v about a unit axis by angle (right-handed).
void rotate_about(float v[3], const float axis_in[3], float angle) {
    // Rodrigues' rotation formula. The axis is normalised here, so callers may pass one of another
    // length; a zero axis leaves v as it is. Turning (1, 0, 0) about (0, 0, 1) by a quarter turn
    // gives (0, 1, 0).
    Vec3 axis{axis_in[0], axis_in[1], axis_in[2]};
    vector_normalize(axis);
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) return;
    float c = std::cos(angle), s = std::sin(angle);
    Vec3 p{v[0], v[1], v[2]};
    Vec3 k_cross_p;
    cross_product(k_cross_p, axis, p);
    float k_dot_p = dot_product(axis, p);
    v[0] = p.x * c + k_cross_p.x * s + axis.x * k_dot_p * (1.0f - c);
    v[1] = p.y * c + k_cross_p.y * s + axis.y * k_dot_p * (1.0f - c);
    v[2] = p.z * c + k_cross_p.z * s + axis.z * k_dot_p * (1.0f - c);
}

// Packs both factors into one word, with the source in the lowest four bits and the destination
// above it: source 5 and destination 6 give 6 * 16 + 5 + 0x10000 = 0x10065. A source of 16 or more
// would run into the destination.
uint32_t blend_word(uint16_t src_blend, uint16_t dest_blend) {
    return static_cast<uint32_t>(dest_blend) * 16u + 0x10000u + src_blend;
}

Vec3 v3(const float a[3]) { return Vec3{a[0], a[1], a[2]}; }

} // namespace

// Returns false once the lifetime is reached; the particle is then left unmoved and the caller has
// to free it. In mode 0 the world place moves by velocity alone and ignores the origin. In the
// other modes it is rebuilt from origin and position, which is how the particle follows its
// emitter.
bool Particle::update(float dt, const float origin[3], const float motion[3], int mode) {
    // The part of the birth frame given by emit is added to one step and then cleared, so
    // particles born together don't move in step.
    if (catch_up > 0.0f) {
        dt += catch_up;
        catch_up = 0.0f;
    }
    age += dt;
    event_clock += dt;
    if (age >= lifetime) return false;
    for (int i = 0; i < 3; ++i) position[i] += velocity[i] * dt;
    if (mode == 0) {
        for (int i = 0; i < 3; ++i) world[i] += velocity[i] * dt;
    } else {
        float k = 1.0f;
        // Limits how far the emitter's motion shifts the particle. A motion of length 0.05 gives k
        // = 1 and is taken whole; one of length 2 gives k = 20 and shifts it by 0.1.
        if (mode != 3) k = std::max(1.0f, 10.0f * length(Vec3{motion[0], motion[1], motion[2]}));
        for (int i = 0; i < 3; ++i) position[i] += motion[i] / k;
        float offset[3] = {position[0], position[1], position[2]};
        // Turns the copy and not position itself, as the yaw would otherwise add up from frame to
        // frame.
        if (model) {
            float up[3] = {0.0f, 0.0f, 1.0f};
            rotate_about(offset, up, model->yaw);
        }
        for (int i = 0; i < 3; ++i) world[i] = origin[i] + offset[i];
    }
    size += size_rate * dt;
    colour.r = colour_step(colour.r, colour_rate[0], dt);
    colour.g = colour_step(colour.g, colour_rate[1], dt);
    colour.b = colour_step(colour.b, colour_rate[2], dt);
    colour.a = colour_step(colour.a, colour_rate[3], dt);
    // Comes after the move, so this step still used the old velocity and the new one counts from
    // the next.
    for (int i = 0; i < 3; ++i) velocity[i] += acceleration[i] * dt;
    if (model) {
        model->set_position(world[0], world[1], world[2]);
        model->scale = size;
        model->set_rotation(model->yaw, model->pitch, model->roll);
        model->set_colour(colour);
    }
    return true;
}

// Accepts a slot that is empty or already free. The actor has to go first, because the particle in
// the slot holds the pointer to it.
void ParticleSequence::free_particle(SequenceState& state, int32_t slot) {
    auto* p = static_cast<Particle*>(state.particles.get(slot));
    if (!p || !p->in_use) return;
    if (p->model) actor_list.destroy_actor(p->model);
    state.particles.remove(slot);
}

// Walks the time-sorted events from next_event and stops at the first one that isn't due yet. What
// is left in next_event is where the following frame goes on; it is clamped because the field has
// 16 bits.
void ParticleSequence::apply_due_events(Particle& p) const {
    int32_t i = p.next_event;
    // Event-timer events already applied in this call: a clock set back to before one of them would
    // otherwise bring it due again and again.
    std::vector<int32_t> timers;
    while (i >= 1 && i <= events.count) {
        const ParticleEvent* e = event(i);
        if (e->time > p.event_clock) break;
        if (e->property == pp_event_timer) {
            if (std::find(timers.begin(), timers.end(), i) != timers.end()) break;
            timers.push_back(i);
        }
        float before = p.event_clock;
        e->apply(p);
        // The event moved the clock, so the walk resumes at the first event not earlier than the
        // new time; i is set one lower because of the increment below. With events at 0, 1 and 2,
        // where the last sets the clock to 0.5, j is 2 and the event at 1 comes up again. If no
        // event is that late, the walk simply goes on with the next one.
        if (p.event_clock != before) {
            for (int32_t j = 1; j <= events.count; ++j)
                if (event(j)->time >= p.event_clock) {
                    i = j - 1;
                    break;
                }
        }
        ++i;
    }
    p.next_event = static_cast<int16_t>(std::clamp<int32_t>(i, 0, 0x7FFF));
}

// Creates one particle at point. The caller checks the limit on live particles beforehand; nothing
// here does.
void ParticleSequence::emit(const float point[3], float dt, int mode, Sector* sector, SequenceState& state,
                            uint16_t src_blend, uint16_t dest_blend) {
    Particle fresh{};
    fresh.in_use = 1;
    fresh.lifetime = 1.0f;
    fresh.size = 1.0f;
    fresh.colour = Colour{255, 255, 255, 255};
    state.particles.add(&fresh);
    // From here on the element in the list is filled in, not the local one it was added from.
    auto* p = static_cast<Particle*>(state.particles.get(state.particles.current));
    p->lifetime = misc.random_float(lifetime.low, lifetime.high);
    float off[3] = {misc.random_float(emit_radius.low_x, emit_radius.high_x) + offset[0],
                    misc.random_float(emit_radius.low_y, emit_radius.high_y) + offset[1],
                    misc.random_float(emit_radius.low_z, emit_radius.high_z) + offset[2]};
    // In mode 3 position holds the full place in the world. In the other modes it holds the offset
    // from the emitter, to which Particle::update adds the origin anew.
    for (int i = 0; i < 3; ++i) {
        if (mode == 3) {
            p->position[i] = off[i] + point[i];
            p->world[i] = p->position[i];
        } else {
            p->position[i] = off[i];
            p->world[i] = off[i] + point[i];
        }
    }
    p->velocity[0] = misc.random_float(spawn_dir.low_x, spawn_dir.high_x);
    p->velocity[1] = misc.random_float(spawn_dir.low_y, spawn_dir.high_y);
    p->velocity[2] = misc.random_float(spawn_dir.low_z, spawn_dir.high_z);
    p->orbit_speed = misc.random_float(rotation_speed.low, rotation_speed.high);
    p->self_speed = misc.random_float(self_rot_speed.low, self_rot_speed.high);
    // Picks a random moment within the frame as the time already lived. The remainder keeps it
    // below the lifetime: 0.45 with a lifetime of 0.2 becomes 0.05. A zero lifetime is left out
    // because fmod by zero gives no number.
    if (p->lifetime != 0.0f) p->catch_up = std::fmod(misc.random_float(0.0f, dt), p->lifetime);
    p->event_clock = 0.0f;
    p->age = 0.0f;
    // Events at time zero or before run at birth, so size and colour are set before the actor
    // below copies them and before the first drawing.
    int32_t i = 1;
    while (i <= events.count && event(i)->time <= 0.0f) event(i++)->apply(*p);
    p->next_event = static_cast<int16_t>(std::min<int32_t>(i, 0x7FFF));
    if (is_smo && model) {
        ActorCreateInfo info;
        info.sector = sector;
        info.model = model;
        info.share_geometry = 1;
        info.kind = 16;
        p->model = actor_list.create_actor(info);
        if (Actor* a = p->model) {
            a->set_position(p->world[0], p->world[1], p->world[2]);
            a->set_translucent(1);
            a->scale = p->size;
            a->set_colour(p->colour);
            // The blend settings are written to the materials of the actor's mesh, which is then
            // told that they changed.
            if (a->mesh) {
                for (Material& material : a->mesh->materials) {
                    material.blend_mode = blend_word(src_blend, dest_blend);
                    material.texture_mode = alpha_op + color_op + 0x20000u;
                    material.pass = 2;
                }
                a->mesh->set_changed(plane::changed_materials);
            }
            // Starts from the actor's own angles, since birth_angles overwrites just those that
            // the orientation or orir determines.
            float yaw = a->yaw, pitch = a->pitch, roll = a->roll;
            birth_angles(yaw, pitch, roll);
            a->set_rotation(yaw, pitch, roll);
        }
    }
}

// Sets the angles from the orientation vector in passes: first a direction along single axes, then
// the cases with two parts, which overwrite the first result. An angle whose components are zero
// keeps the value passed in.
void ParticleSequence::birth_angles(float& yaw, float& pitch, float& roll) const {
    const float ox = orientation[0], oy = orientation[1], oz = orientation[2];
    constexpr float pi = two_pi / 2.0f;
    if (ox > 0.0f) yaw = 0.0f;
    if (ox < 0.0f) yaw = pi;
    if (oy > 0.0f) yaw = pi / 2.0f;
    if (oy < 0.0f) yaw = -pi / 2.0f;
    if (oz > 0.0f) pitch = -pi / 2.0f;
    if (oz < 0.0f) pitch = pi / 2.0f;
    // For ox = 1 and oy = 1 the angle is acos(1 / sqrt(2)), an eighth of a turn. acos has no sign,
    // so that is taken from oy.
    if (ox != 0.0f && oy != 0.0f) {
        float a = std::acos(std::clamp(ox / std::sqrt(ox * ox + oy * oy), -1.0f, 1.0f));
        yaw = oy < 0.0f ? -a : a;
    }
    // The elevation: the angle between the horizontal part and the vector in the upright plane through it.
    float flat = ox != 0.0f ? ox : oy;
    // Upward directions get a negative pitch: ox = 1, oy = 0, oz = 1 gives minus an eighth of a
    // turn.
    if (flat != 0.0f && oz != 0.0f) {
        float a = std::acos(std::clamp(std::fabs(flat) / std::sqrt(flat * flat + oz * oz), 0.0f, 1.0f));
        pitch = oz > 0.0f ? -a : a;
    }
    if (orir != 0.0f) roll = orir * pi / 180.0f;
}

namespace {

// The heading of a direction in the ground plane (0 along +x, counter-clockwise), 0 for none.
float heading_of(float x, float y) {
    constexpr float pi = two_pi / 2.0f;
    // Handled apart because y / x can't be formed. The arctangent below covers just the half with
    // x > 0, so half a turn is added for the other: (-1, 1) gives -pi / 4 + pi = 3 pi / 4.
    if (x == 0.0f) return y > 0.0f ? pi / 2.0f : y < 0.0f ? 3.0f * pi / 2.0f : 0.0f;
    float a = std::atan(y / x);
    return x < 0.0f ? a + pi : a;
}

} // namespace

// Sets the rotation of the model actors for the current view and does nothing for a sequence drawn
// as quads. It starts from the angles the actor has, so whatever the chosen mode doesn't set
// carries over from the frame before.
void ParticleSequence::orient_models(View3D& view, float heading, float dt, SequenceState& state) {
    if (!is_smo) return;
    constexpr float pi = two_pi / 2.0f;
    Camera camera;
    view.get_camera(camera);
    for (int32_t slot = 1; slot <= state.particles.count; ++slot) {
        auto* p = static_cast<Particle*>(state.particles.get(slot));
        if (!p->in_use || !p->model) continue;
        Actor* a = p->model;
        float yaw = a->yaw, pitch = a->pitch, roll = a->roll;
        switch (follow_camera) {
        case 0: yaw = heading; break;
        case 1:
            yaw = camera.yaw - pi / 2.0f;
            roll = -camera.pitch;
            break;
        case 2: yaw = camera.yaw - pi / 2.0f; break;
        case 3:
        case 4: {
            const float* d = follow_camera == 3 ? p->velocity : orientation;
            yaw = heading_of(d[0], d[1]);
            // Without a direction there is no elevation to take: the pitch stays.
            float len = length(Vec3{d[0], d[1], d[2]});
            // The pitch is measured from straight up: a direction along +z gives 0, a level one pi
            // / 2 and one along -z gives pi. The clamp keeps rounding from pushing asin out of its
            // domain.
            if (len > 0.0f) pitch = pi / 2.0f - std::asin(std::clamp(d[2] / len, -1.0f, 1.0f));
            break;
        }
        default: break;
        }
        if (self_rotation) {
            // self_speed counts turns per second: a speed of 0.5 over half a second adds a quarter
            // turn. One correction brings the angle back into range as long as a frame adds less
            // than a full turn.
            p->self_angle += dt * p->self_speed * two_pi;
            if (p->self_angle > two_pi) p->self_angle -= two_pi;
            else if (p->self_angle < 0.0f) p->self_angle += two_pi;
            if (follow_camera != 0) {
                roll = p->self_angle;
            } else {
                // Without camera following, the spin is about self_rot_axis and is built afresh
                // from the birth angles and the total angle, so rounding errors don't pile up. The
                // result replaces yaw, pitch and roll, including the heading set above; orir is
                // left out of the base and added to the roll at the end.
                float by = 0.0f, bp = 0.0f, br = 0.0f;
                birth_angles(by, bp, br);
                Matrix44 base, turn, combined;
                matrix_yaw_pitch_roll(base, by, bp, 0.0f);
                matrix_rotation_axis(turn, v3(self_rot_axis), p->self_angle);
                matrix_multiply(combined, base, turn);
                matrix_to_yaw_pitch_roll(combined, yaw, pitch, roll);
                roll += orir * pi / 180.0f;
            }
        }
        a->set_rotation(yaw, pitch, roll);
    }
}

// The frame step for one state. Living particles are handled first and emission comes last, so a
// stopped or delayed sequence still ages what it has, and new particles take their first step in
// the next frame.
void ParticleSequence::update(float dt, const float origin[3], const float motion_in[3], const Matrix44& m, int mode,
                              bool game_clock, uint16_t src_blend, uint16_t dest_blend, Sector* sector,
                              SequenceState& state) {
    float motion[3] = {motion_in[0], motion_in[1], motion_in[2]};
    // Mode 2 needs the motion in the emitter's own axes, as the offsets are kept there. If the
    // matrix has no inverse the motion is used as it came.
    if (mode == 2) {
        Matrix44 inverse;
        if (matrix_inverse(inverse, m)) {
            Vec3 v{motion[0], motion[1], motion[2]};
            vector_transform(v, inverse);
            motion[0] = v.x;
            motion[1] = v.y;
            motion[2] = v.z;
        }
    }
    // Goes from the last slot down, so freeing the visited slot doesn't disturb those still to
    // come.
    for (int32_t slot = state.particles.count; slot >= 1; --slot) {
        auto* p = static_cast<Particle*>(state.particles.get(slot));
        if (!p->in_use) continue;
        if (!p->update(dt, origin, motion, mode)) {
            free_particle(state, slot);
            continue;
        }
        // Steps through the pictures side by side in the texture, in order or at random with
        // rchange. With 4 pictures, frame 3 is followed by (3 + 1) % 4 = 0; a negative frame
        // counts as 0 before the unsigned arithmetic.
        if (!is_smo && texture_number > 1) {
            p->frame_timer += dt;
            if (p->frame_timer >= texture_period) {
                p->frame_timer = 0.0f;
                uint32_t n = static_cast<uint32_t>(texture_number);
                p->frame = static_cast<int16_t>(
                    rchange ? misc.random(n) : (static_cast<uint32_t>(std::max<int16_t>(p->frame, 0)) + 1) % n);
            }
        }
        // Gravity is drawn anew for this particle in this frame, so a wide range makes it jitter.
        // It acts on the velocity after the move and therefore shows from the next step.
        float g[3] = {misc.random_float(gravity.low_x, gravity.high_x),
                      misc.random_float(gravity.low_y, gravity.high_y),
                      misc.random_float(gravity.low_z, gravity.high_z)};
        for (int i = 0; i < 3; ++i) p->velocity[i] += g[i] * dt;
        if (has_rotation) {
            float angle = dt * p->orbit_speed * two_pi;
            float rel[3];
            // The centre is given relative to the emitter, so the orbit travels with the origin.
            // The actor was already placed by Particle::update and has to be moved again
            // afterwards.
            for (int i = 0; i < 3; ++i) rel[i] = p->world[i] - (rotation_center[i] + origin[i]);
            rotate_about(rel, rotation_axis, angle);
            for (int i = 0; i < 3; ++i) p->world[i] = rel[i] + rotation_center[i] + origin[i];
            if (p->model) p->model->set_position(p->world[0], p->world[1], p->world[2]);
        }
        // Comes after gravity, so a velocity event without fade sets its value exactly instead of
        // having this frame's pull added.
        apply_due_events(*p);
    }

    uint32_t now = game_clock ? app_game_time_ms : app_real_time_ms;
    if (state.stopped) return;
    // The sum is formed in double, so a start time near the end of the integer range doesn't wrap
    // when the delay is added.
    if (static_cast<double>(state.start_time) + time_delay > static_cast<double>(now)) return;
    // Emission works in whole particles and carries the fraction over. At 24 per second and dt =
    // 0.0625, r is 1.5: the first frame emits 1 and carries 0.5, the second emits 1 and carries
    // 1.0, the third emits 2 and carries 0.5. The test written as !(r > 0) also turns a NaN into
    // 0.
    float r = misc.random_float(emit_rate.low, emit_rate.high) * dt;
    if (!(r > 0.0f)) r = 0.0f;
    int32_t n = static_cast<int32_t>(std::min(r, max_emit_per_frame));
    state.emit_carry = std::min(state.emit_carry + (r - static_cast<float>(n)), max_emit_per_frame);
    if (state.emit_carry > 1.0f) {
        int32_t whole = static_cast<int32_t>(state.emit_carry);
        n += whole;
        state.emit_carry -= static_cast<float>(whole);
    }
    for (int32_t i = 0; i < n; ++i) {
        // Freed slots still count in count, hence the subtraction. Particles that don't fit under
        // the limit are dropped, not carried to a later frame.
        int32_t live = state.particles.count - static_cast<int32_t>(state.particles.free_count);
        if (live >= num_particles) break;
        // In mode 3 the births are spread along the path of this frame, so a fast emitter leaves a
        // continuous trail: 4 particles start at 0, 1/4, 1/2 and 3/4 of the motion.
        float point[3];
        for (int k = 0; k < 3; ++k)
            point[k] = mode == 3 ? origin[k] + motion[k] * static_cast<float>(i) / static_cast<float>(n) : origin[k];
        emit(point, dt, mode, sector, state, src_blend, dest_blend);
        // With loop set, num_particles limits the births in total and the sequence then stops
        // itself. With it clear, the number alive is the sole limit and emission goes on.
        if (loop) {
            ++state.emitted;
            if (state.emitted >= static_cast<uint32_t>(std::max(num_particles, 0))) {
                state.stopped = 1;
                return;
            }
        }
    }
}

// The field must hold name_capacity bytes. Longer names are cut to leave room for the closing
// zero, and null gives an empty name.
void copy_particle_name(char* field, const char* name) {
    size_t n = name ? strnlen(name, ParticleSequence::name_capacity - 1) : 0;
    if (n) std::memcpy(field, name, n);
    field[n] = 0;
}

ParticleSequence::ParticleSequence() { events.init(sizeof(ParticleEvent*), 16, 0); }

// The events have to be deleted while the list that holds their pointers still exists.
ParticleSequence::~ParticleSequence() {
    release();
    events.free();
}

// Replaces the former model. With an empty name the handle stays null, and emit then creates no
// actors.
void ParticleSequence::set_model(const char* file) {
    copy_particle_name(model_name, file);
    delete model;
    model = nullptr;
    if (!model_name[0]) return;
    model = new ModelHandle;
    model->load("MODEL\\", model_name);
}

void ParticleSequence::set_texture(const char* texture) { copy_particle_name(texture_name, texture); }

void ParticleSequence::set_name(const char* text) { copy_particle_name(name, text); }

ParticleEvent* ParticleSequence::event(int64_t i) const {
    auto* slot = static_cast<ParticleEvent**>(events.get(i));
    return slot ? *slot : nullptr;
}

// Stores the pointer and takes ownership: release deletes the event.
void ParticleSequence::add_event(ParticleEvent* e) { events.add(&e); }

void ParticleSequence::release() {
    for (int32_t i = events.count; i >= 1; --i) delete event(i);
    events.clear(0);
    delete model;
    model = nullptr;
}

// Draws one time per event, sorts by it and then links, in that order: the links are positions in
// the list and a later sort would make them point elsewhere. The times are fixed here once, so
// particles of this sequence share them.
void ParticleSequence::finish_events() {
    for (int32_t i = events.count; i >= 1; --i) {
        ParticleEvent* e = event(i);
        e->time = misc.random_float(e->time_range.low, e->time_range.high);
    }
    // Events of equal time keep the order they were written in.
    auto* first = reinterpret_cast<ParticleEvent**>(events.storage);
    std::stable_sort(first, first + events.count,
                     [](const ParticleEvent* a, const ParticleEvent* b) { return a->time < b->time; });
    // Links to the nearest later fading event of the same property and passes over other events in
    // between. With Size at 0, Color at 1 and a fading Size at 2, the first gets link 3 and the
    // second 0.
    for (int32_t i = 1; i <= events.count; ++i) {
        ParticleEvent* e = event(i);
        e->fade_link = 0;
        for (int32_t j = i + 1; j <= events.count; ++j) {
            const ParticleEvent* later = event(j);
            if (later->property == e->property && later->fade) {
                e->fade_link = static_cast<uint16_t>(j);
                break;
            }
        }
    }
}

namespace {

// Copied byte by byte into the mesh's vertex memory, so order and size of the fields have to match
// the vertex layout there.
struct QuadVertex {
    float x, y, z;
    uint32_t colour; // blue, green, red, alpha in memory
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

// A texture name from a script serves only as a bare name.
bool bare_name(const char* name) {
    // Refuses an empty name, the two dot names and anything with a path or drive separator. render
    // then draws the quads with a null texture.
    if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':') return false;
    return true;
}

// Rows of the turn whose axes are a, b and c (row vectors: p' = p.x a + p.y b + p.z c).
Vec3 turn(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    return Vec3{p.x * a.x + p.y * b.x + p.z * c.x, p.x * a.y + p.y * b.y + p.z * c.y,
                p.x * a.z + p.y * b.z + p.z * c.z};
}

bool is_zero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

} // namespace

// Appends one material and, for each particle drawn, four vertices and two triangles to the mesh.
// The corners common to the particles are prepared first; modes 3 and 4 turn them further inside
// the loop.
void ParticleSequence::render(plane& mesh, View3D& view, const Matrix44& m, uint16_t src_blend, uint16_t dest_blend,
                              float dt, SequenceState& state) {
    int32_t live = state.particles.count - static_cast<int32_t>(state.particles.free_count);
    if (live <= 0) return;
    // Quads past what 16-bit indices reach are left out this frame.
    int32_t room = (max_mesh_vertices + 1 - mesh.get_vertex_count()) / 4;
    if (room <= 0) return;
    int32_t n = std::min(live, room);

    Texture* texture = bare_name(texture_name) ? texture_manager.load(texture_name, 1) : nullptr;
    int32_t material = mesh.add_materials(1);
    Material& mat = mesh.materials[static_cast<size_t>(material)];
    mat.set_texture(0, texture);
    mat.blend_mode = blend_word(src_blend, dest_blend);
    mat.texture_mode = alpha_op + color_op + 0x20000u;
    mat.pass = 2;
    mat.raster_flags &= ~0xF00u;

    const Matrix44& cam = view.camera_world_matrix();
    Vec3 right{cam.m[0][0], cam.m[0][1], cam.m[0][2]};
    Vec3 up{cam.m[1][0], cam.m[1][1], cam.m[1][2]};
    Vec3 eye{cam.m[3][0], cam.m[3][1], cam.m[3][2]};
    Camera camera;
    view.get_camera(camera);

    // The corners lie one unit from the centre on both axes and are later scaled by half the size,
    // so size is the edge length: 3 gives corners at -1.5 and 1.5.
    Vec3 c[4] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    // Mode 1 spans the quad with the camera's right and up axes, so it faces the view fully. Mode
    // 2 keeps it upright and turns it about z with the camera's yaw.
    if (follow_camera == 1) {
        c[0] = Vec3{-right.x - up.x, -right.y - up.y, -right.z - up.z};
        c[1] = Vec3{right.x - up.x, right.y - up.y, right.z - up.z};
        c[2] = Vec3{up.x - right.x, up.y - right.y, up.z - right.z};
        c[3] = Vec3{up.x + right.x, up.y + right.y, up.z + right.z};
    } else if (follow_camera == 2) {
        Vec3 base[4] = {{0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
        float axis[3] = {0, 0, 1};
        for (int i = 0; i < 4; ++i) {
            float p[3] = {base[i].x, base[i].y, base[i].z};
            rotate_about(p, axis, camera.yaw);
            c[i] = v3(p);
        }
    } else if (follow_camera != 3 && follow_camera != 4) {
        Vec3 o = v3(orientation);
        vector_normalize(o); // a zero orientation stays zero and lies flat
        orientation[0] = o.x;
        orientation[1] = o.y;
        orientation[2] = o.z;
        Vec3 axis;
        // Tilts the flat quad so that its normal moves from +z towards the orientation. The length
        // of the cross product is the sine of the angle: (1, 0, 0) gives the axis (0, 1, 0) and a
        // quarter turn. A length near zero has no usable axis and leaves the quad flat.
        cross_product(axis, Vec3{0, 0, 1}, o);
        float len = length(axis);
        if (len > 0.00001f) {
            float a[3] = {axis.x / len, axis.y / len, axis.z / len};
            float angle = std::asin(std::min(len, 1.0f));
            for (auto& corner : c) {
                float p[3] = {corner.x, corner.y, corner.z};
                rotate_about(p, a, angle);
                corner = v3(p);
            }
        }
    }
    // Takes the corners into the space of m. The camera axes go along because the spin axis is
    // built from them below and must be in the same space.
    Matrix44 inverse;
    if (matrix_inverse(inverse, m)) {
        for (auto& corner : c) vector_transform(corner, inverse);
        vector_transform(right, inverse);
        vector_transform(up, inverse);
    }

    // Room for n quads is taken in advance and the vertex pointer fetched after that, so it covers
    // the new vertices.
    int32_t first_vertex = mesh.add_vertices(4 * n);
    int32_t first_triangle = mesh.add_triangles(2 * n);
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    int32_t drawn = 0;
    bool have_axis_turn = false;
    Vec3 ta{}, tb{}, tc{};
    for (int32_t slot = 1; slot <= state.particles.count && drawn < n; ++slot) {
        auto* p = static_cast<Particle*>(state.particles.get(slot));
        if (!p->in_use) continue;
        Vec3 k[4] = {c[0], c[1], c[2], c[3]};
        if (follow_camera == 3) {
            Vec3 d{eye.x - p->world[0] - m.m[3][0], eye.y - p->world[1] - m.m[3][1], eye.z - p->world[2] - m.m[3][2]};
            Vec3 vel = v3(p->velocity);
            Vec3 nrm;
            // Mode 3 lays the quad's long axis along the velocity and turns it about that towards
            // the eye. A particle that stands still or flies straight along the line of sight
            // gives a zero product, has no such plane and is skipped.
            cross_product(nrm, vel, d);
            if (is_zero(nrm)) continue;
            Vec3 a1, a2, a3;
            vector_normalize(a1, nrm);
            vector_normalize(a2, vel);
            cross_product(a3, a1, a2);
            for (auto& q : k) q = turn(q, a1, a2, a3);
        } else if (follow_camera == 4) {
            // Depends on the camera and the orientation alone, so it is worked out once and reused
            // for the remaining particles.
            if (!have_axis_turn) {
                Vec3 o = v3(orientation);
                vector_normalize(o);
                Vec3 q{eye.x + 100.0f * std::cos(camera.yaw), eye.y + 100.0f * std::sin(camera.yaw), eye.z};
                Vec3 v{eye.x - q.x, eye.y - q.y, eye.z - q.z};
                vector_normalize(v);
                Vec3 a, b;
                cross_product(a, o, v);
                cross_product(b, a, o);
                if (is_zero(a) || is_zero(b)) continue;
                ta = a;
                tb = o;
                tc = b;
                have_axis_turn = true;
            }
            for (auto& q : k) q = turn(q, ta, tb, tc);
        }
        if (self_rotation) {
            p->self_angle += dt * p->self_speed * two_pi;
            if (p->self_angle > two_pi) p->self_angle -= two_pi;
            else if (p->self_angle < 0.0f) p->self_angle += two_pi;
            Vec3 axis = v3(self_rot_axis);
            // When the quad follows the camera it spins about the axis at right angles to the
            // camera's right and up, which keeps the turn in the picture plane.
            if (follow_camera != 0) cross_product(axis, right, up);
            float ax[3] = {axis.x, axis.y, axis.z};
            for (auto& q : k) {
                float pt[3] = {q.x, q.y, q.z};
                rotate_about(pt, ax, p->self_angle);
                q = v3(pt);
            }
        }
        float h = p->size * 0.5f;
        float w = 1.0f, u0 = 0.0f;
        // Selects one picture of the strip: with 4 pictures, frame 2 covers u from 0.5 to 0.75.
        if (texture_number > 1) {
            w = 1.0f / static_cast<float>(texture_number);
            u0 = static_cast<float>(p->frame) * w;
        }
        uint32_t colour = static_cast<uint32_t>(p->colour.b) | static_cast<uint32_t>(p->colour.g) << 8 |
                          static_cast<uint32_t>(p->colour.r) << 16 | static_cast<uint32_t>(p->colour.a) << 24;
        // Corners 1 and 2 swap places to match the texture coordinates, which run down the left
        // edge and then down the right.
        const Vec3* order[4] = {&k[0], &k[2], &k[1], &k[3]};
        const float us[4] = {u0, u0, u0 + w, u0 + w};
        const float vs[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        // Counts drawn quads rather than slots, so free slots and skipped particles leave no gaps.
        int32_t b = first_vertex + 4 * drawn;
        for (int i = 0; i < 4; ++i) {
            QuadVertex qv{p->world[0] + h * order[i]->x,
                          p->world[1] + h * order[i]->y,
                          p->world[2] + h * order[i]->z,
                          colour,
                          us[i],
                          vs[i]};
            std::memcpy(base + static_cast<size_t>(b + i) * stride, &qv, sizeof qv);
        }
        int32_t t = first_triangle + 2 * drawn;
        mesh.set_triangle(t, static_cast<uint16_t>(material), static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1),
                          static_cast<uint16_t>(b + 2));
        // Shares the diagonal with the first triangle and lists it in reverse, which gives both
        // the same winding.
        mesh.set_triangle(t + 1, static_cast<uint16_t>(material), static_cast<uint16_t>(b + 2),
                          static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3));
        ++drawn;
    }
    // Gives back the room of skipped particles, which lies at the end because the quads are
    // packed: with n = 10 and 7 drawn, 12 vertices and 6 triangles go.
    mesh.vertex_count -= 4 * (n - drawn);
    mesh.triangle_count -= 2 * (n - drawn);
    mesh.set_changed(0xFFFFFFFFu);
    // Pairs with the load at the top, which happens on each call that gets this far with a usable
    // name.
    if (texture) texture_manager.release(texture);
}
