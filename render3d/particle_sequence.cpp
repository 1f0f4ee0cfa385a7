/*
 * Runs the particles of one sequence: it ages and moves them, applies timed events and emits new
 * ones. Settings and events belong to the ParticleSequence, while the particles, the emission
 * carry and the stop flag sit in the SequenceState the caller passes in. finish_events() has to
 * run after the last add_event() and before the first update(), because emit() and
 * apply_due_events() walk the events in time order. update() handles the living particles first
 * and emits afterwards, so a new particle takes its first step in the next call.
 */
#include "render3d/particle_sequence.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/model_handle.h"
#include "render3d/actor.h"
#include "render3d/particle.h"
#include "render3d/particle_event.h"
#include "render3d/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float two_pi = 6.28318530717958647692f;

uint8_t colour_step(uint8_t c, float rate, float dt) {
    float v = static_cast<float>(c) + rate * dt;
    // Both ends are clamped before the cast, since converting an out-of-range float to uint8_t is
    // undefined. 250 at a rate of 20 for 0.5 s reaches 260 and gives 255.
    if (v >= 255.0f) return 255;
    if (v <= 0.0f) return 0;
    return static_cast<uint8_t>(v);
}

// Turns v about a unit axis by angle (right-handed).
void rotate_about(float v[3], const float axis_in[3], float angle) {
    Vec3 axis{axis_in[0], axis_in[1], axis_in[2]};
    vector_normalize(axis);
    // A zero axis has no direction to turn about, so v is left as it is.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) return;
    float c = std::cos(angle), s = std::sin(angle);
    Vec3 p{v[0], v[1], v[2]};
    Vec3 k_cross_p;
    cross_product(k_cross_p, axis, p);
    float k_dot_p = dot_product(axis, p);
    // Rodrigues' rotation formula. It reads from the copy p because v is overwritten one component
    // at a time. About z by a quarter turn, (1, 0, 0) becomes (0, 1, 0).
    v[0] = p.x * c + k_cross_p.x * s + axis.x * k_dot_p * (1.0f - c);
    v[1] = p.y * c + k_cross_p.y * s + axis.y * k_dot_p * (1.0f - c);
    v[2] = p.z * c + k_cross_p.z * s + axis.z * k_dot_p * (1.0f - c);
}

} // namespace

bool Particle::update(float dt, const float origin[3], const float motion[3], int mode) {
    // Used once, on the first step. dt is this method's own copy, so the caller's gravity, frame
    // and rotation steps keep the plain time step.
    if (catch_up > 0.0f) {
        dt += catch_up;
        catch_up = 0.0f;
    }
    age += dt;
    event_clock += dt;
    // Tested before anything moves: an expired particle keeps its last place and the caller frees
    // it.
    if (age >= lifetime) return false;
    for (int i = 0; i < 3; ++i) position[i] += velocity[i] * dt;
    // In mode 0 world advances by itself, so a moving origin does not drag particles along. The
    // other modes rebuild world from the origin and the relative position on each step.
    if (mode == 0) {
        for (int i = 0; i < 3; ++i) world[i] += velocity[i] * dt;
    } else {
        float k = 1.0f;
        // Limits the motion added per step to a length of 0.1: a motion of length 0.05 gives k = 1
        // and is added whole, one of length 2 gives k = 20 and adds 0.1.
        if (mode != 3) k = std::max(1.0f, 10.0f * length(Vec3{motion[0], motion[1], motion[2]}));
        for (int i = 0; i < 3; ++i) position[i] += motion[i] / k;
        float offset[3] = {position[0], position[1], position[2]};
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
    // Velocity changes after the position has used it, so acceleration shows in the movement from
    // the next step on.
    for (int i = 0; i < 3; ++i) velocity[i] += acceleration[i] * dt;
    if (model) {
        model->set_position(world[0], world[1], world[2]);
        model->scale = size;
        model->set_rotation(model->yaw, model->pitch, model->roll);
        model->set_colour(colour);
    }
    return true;
}

void ParticleSequence::free_particle(SequenceState& state, int32_t slot) {
    auto* p = static_cast<Particle*>(state.particles.get(slot));
    if (!p || !p->in_use) return;
    // The actor goes first, because removing the slot drops the pointer to it.
    if (p->model) actor_list.destroy_actor(p->model);
    state.particles.remove(slot);
}

void ParticleSequence::apply_due_events(Particle& p) const {
    int32_t i = p.next_event;
    // Event-timer events already applied in this call: a clock set back to before one of them would
    // otherwise bring it due again and again.
    std::vector<int32_t> timers;
    while (i >= 1 && i <= events.count) {
        const ParticleEvent* e = event(i);
        // Events are sorted by time, so the first one not yet due ends the walk.
        if (e->time > p.event_clock) break;
        if (e->property == pp_event_timer) {
            if (std::find(timers.begin(), timers.end(), i) != timers.end()) break;
            timers.push_back(i);
        }
        float before = p.event_clock;
        e->apply(p);
        // The event moved the clock, so the walk resumes at the first event not earlier than the
        // new time. With times 0, 0.5, 1, 2 and the clock set to 0.5, j is 2, i becomes 1 and the
        // increment below brings it to 2.
        if (p.event_clock != before) {
            for (int32_t j = 1; j <= events.count; ++j)
                if (event(j)->time >= p.event_clock) {
                    i = j - 1;
                    break;
                }
        }
        ++i;
    }
    // A value of count + 1 means that all events are done; the loop condition then fails at once.
    p.next_event = static_cast<int16_t>(std::clamp<int32_t>(i, 0, 0x7FFF));
}

void ParticleSequence::emit(const float point[3], float dt, int mode, Sector* sector, SequenceState& state) {
    Particle fresh{};
    fresh.in_use = 1;
    fresh.lifetime = 1.0f;
    fresh.size = 1.0f;
    fresh.colour = Colour{255, 255, 255, 255};
    state.particles.add(&fresh);
    // The remaining set-up writes to the stored particle, not to the local one.
    auto* p = static_cast<Particle*>(state.particles.get(state.particles.current));
    p->lifetime = misc.random_float(lifetime.low, lifetime.high);
    float off[3] = {misc.random_float(emit_radius.low_x, emit_radius.high_x) + offset[0],
                    misc.random_float(emit_radius.low_y, emit_radius.high_y) + offset[1],
                    misc.random_float(emit_radius.low_z, emit_radius.high_z) + offset[2]};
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
    // A random share of the step, so that particles born together do not move in lockstep. fmod
    // keeps it below the lifetime: with a lifetime of 0.2, a draw of 0.45 becomes 0.05. Zero is
    // left out because fmod by zero gives NaN.
    if (p->lifetime != 0.0f) p->catch_up = std::fmod(misc.random_float(0.0f, dt), p->lifetime);
    p->event_clock = 0.0f;
    p->age = 0.0f;
    // Events due at birth are applied here, before the actor exists, so they see a null p->model.
    // next_event is left at the first event with a time above zero.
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
        // A failed creation leaves the particle alive without an actor. Size and colour reach the
        // actor in the first Particle::update().
        if (p->model) p->model->set_position(p->world[0], p->world[1], p->world[2]);
    }
}

void ParticleSequence::update(float dt, const float origin[3], const float motion_in[3], const Matrix44& m, int mode,
                              bool game_clock, uint16_t, uint16_t, Sector* sector, SequenceState& state) {
    float motion[3] = {motion_in[0], motion_in[1], motion_in[2]};
    if (mode == 2) {
        Matrix44 inverse;
        // Mode 2 takes the motion through the inverse of m; when m has no inverse the motion is
        // used as given.
        if (matrix_inverse(inverse, m)) {
            Vec3 v{motion[0], motion[1], motion[2]};
            vector_transform(v, inverse);
            motion[0] = v.x;
            motion[1] = v.y;
            motion[2] = v.z;
        }
    }
    for (int32_t slot = state.particles.count; slot >= 1; --slot) {
        auto* p = static_cast<Particle*>(state.particles.get(slot));
        if (!p->in_use) continue;
        if (!p->update(dt, origin, motion, mode)) {
            free_particle(state, slot);
            continue;
        }
        if (!is_smo && texture_number > 1) {
            p->frame_timer += dt;
            if (p->frame_timer >= texture_period) {
                // Reset to zero and not reduced by the period, so one step advances at most one
                // frame and any overshoot is dropped.
                p->frame_timer = 0.0f;
                uint32_t n = static_cast<uint32_t>(texture_number);
                // With rchange the draw may repeat the current frame. Otherwise frames run in
                // order and wrap: with n = 4, frame 3 is followed by 0. A negative frame counts as
                // 0.
                p->frame = static_cast<int16_t>(rchange ? misc.random(n) : (static_cast<uint32_t>(std::max<int16_t>(p->frame, 0)) + 1) % n);
            }
        }
        // Drawn anew for each particle on each step, so a range of gravity makes the paths jitter.
        float g[3] = {misc.random_float(gravity.low_x, gravity.high_x), misc.random_float(gravity.low_y, gravity.high_y),
                      misc.random_float(gravity.low_z, gravity.high_z)};
        for (int i = 0; i < 3; ++i) p->velocity[i] += g[i] * dt;
        if (has_rotation) {
            // Turns per second to radians: 0.5 turns per second over 0.1 s is 0.05 turns, about
            // 0.314.
            float angle = dt * p->orbit_speed * two_pi;
            float rel[3];
            for (int i = 0; i < 3; ++i) rel[i] = p->world[i] - (rotation_center[i] + origin[i]);
            rotate_about(rel, rotation_axis, angle);
            for (int i = 0; i < 3; ++i) p->world[i] = rel[i] + rotation_center[i] + origin[i];
            // Particle::update() placed the actor before this turn, so it has to be moved again.
            if (p->model) p->model->set_position(p->world[0], p->world[1], p->world[2]);
        }
        apply_due_events(*p);
    }

    uint32_t now = game_clock ? app_game_time_ms : app_real_time_ms;
    // Stops emission alone; the loop above has already stepped the living particles.
    if (state.stopped) return;
    // Summed in double, so a late start time plus the delay does not wrap as a 32-bit sum would.
    // The delay is in milliseconds, like the clocks.
    if (static_cast<double>(state.start_time) + time_delay > static_cast<double>(now)) return;
    float r = misc.random_float(emit_rate.low, emit_rate.high) * dt;
    // Written as a negation so that NaN also becomes 0.
    if (!(r > 0.0f)) r = 0.0f;
    int32_t n = static_cast<int32_t>(std::min(r, 1.0e6f));
    // Keeps the fraction for later steps: r = 2.7 emits 2 and carries 0.7; the next 2.7 brings the
    // carry to 1.4, so 3 are emitted and 0.4 stays.
    state.emit_carry += r - static_cast<float>(n);
    if (state.emit_carry > 1.0f) {
        int32_t whole = static_cast<int32_t>(state.emit_carry);
        n += whole;
        state.emit_carry -= static_cast<float>(whole);
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t live = state.particles.count - static_cast<int32_t>(state.particles.free_count);
        // The rest of n is dropped at the limit and not added back to the carry.
        if (live >= num_particles) break;
        float point[3];
        for (int k = 0; k < 3; ++k)
            point[k] = mode == 3 ? origin[k] + motion[k] * static_cast<float>(i) / static_cast<float>(n) : origin[k];
        emit(point, dt, mode, sector, state);
        // With loop set, emission is finite: it stops for good once num_particles have been
        // emitted in total, however many have died.
        if (loop) {
            ++state.emitted;
            if (state.emitted >= static_cast<uint32_t>(std::max(num_particles, 0))) {
                state.stopped = 1;
                return;
            }
        }
    }
}

void copy_particle_name(char* field, const char* name) {
    // field must hold name_capacity bytes. Longer names are cut to leave room for the terminator,
    // and null gives an empty string.
    size_t n = name ? strnlen(name, ParticleSequence::name_capacity - 1) : 0;
    if (n) std::memcpy(field, name, n);
    field[n] = 0;
}

ParticleSequence::ParticleSequence() { events.init(sizeof(ParticleEvent*), 16, 0); }

ParticleSequence::~ParticleSequence() {
    // The events are reached through the list, so they are deleted before its memory is freed.
    release();
    events.free();
}

void ParticleSequence::set_model(const char* file) {
    copy_particle_name(model_name, file);
    delete model;
    model = nullptr;
    // An empty name leaves model null, and emit() then creates no actors.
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

// Takes ownership: release() deletes the event.
void ParticleSequence::add_event(ParticleEvent* e) { events.add(&e); }

void ParticleSequence::release() {
    for (int32_t i = events.count; i >= 1; --i) delete event(i);
    events.clear(0);
    delete model;
    model = nullptr;
}

void ParticleSequence::finish_events() {
    for (int32_t i = events.count; i >= 1; --i) {
        ParticleEvent* e = event(i);
        // Drawn once here, so all particles of the sequence share the same event times.
        e->time = misc.random_float(e->time_range.low, e->time_range.high);
    }
    // Events of equal time keep the order they were written in.
    auto* first = reinterpret_cast<ParticleEvent**>(events.storage);
    std::stable_sort(first, first + events.count,
                     [](const ParticleEvent* a, const ParticleEvent* b) { return a->time < b->time; });
    // Links are 1-based positions, so they are set after the sort; 0 means none. An event of the
    // same property without fade is passed over: if events 1, 2 and 3 share a property and just 3
    // fades, both 1 and 2 link to 3.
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

void ParticleSequence::render(plane&, View3D&, const Matrix44&, uint16_t, uint16_t, float, SequenceState&) {}
