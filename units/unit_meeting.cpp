// Two units walking to each other until they stand in a formation (an offset and a facing), in lock step:
// each squares itself on its cell, they wait for each other, then the one not moving sends both on their
// way: turned in place when they are close, to a meeting point between them when they are far. Swimmers
// finally glide into line. The leader's saved task hears 1, the follower's 2; a failed meeting 0.
#include "engine/app_globals.h"
#include "engine/math3d.h"
#include "engine/misc.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace generic_step;

constexpr int meet_max_attempts = 10;
constexpr int meet_far_tries = 51;
constexpr uint8_t meet_block_limit = 50;
constexpr uint8_t meet_aborted = 0xFF;  // the attempt counter read as -1
constexpr float meet_climb_rate = 0.1f; // world units a millisecond
constexpr float meet_glide_rate = 0.1f; // world units a millisecond, along x and z each
constexpr float meet_pitch_rate = 0.003488888f;
constexpr float meet_turn_rate = 0.064f;   // degrees a millisecond
constexpr float meet_pitch_high = 0.0001f; // a pitch above or below these is off
constexpr float meet_pitch_low = -0.001f;

int8_t meet_attempts(const Unit& u) { return static_cast<int8_t>(u.task.counter); }

// The partner while it still runs this meeting with the unit; null when it is gone or paired elsewhere.
Unit* meet_partner(const Unit& u) {
    Unit* p = u.partner();
    return p && p->partner() == &u ? p : nullptr;
}

void meet_abort(Unit& u) {
    u.task.counter = meet_aborted;
    u.notify_task(0);
}

bool meet_amphibious(const Unit& u) { return u.is_animal() && u.is_amphibious(); }

// The height a swimmer of the pair keeps at a cell: the water surface less the larger swim offset.
int meet_swim_height(const Unit& s, const Unit& p, int cx, int cz) {
    const ZooGrid* park = grid_of(s.zoo());
    const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
    if (!c) return order_no_height;
    const float surface = ZooGrid::level_to_height(c->water_level());
    return static_cast<int>(surface - std::max(s.swim_offset(), p.swim_offset()));
}

// Where the partner stands for a heading octant of the unit at (x, z): its cell and facing.
void meet_formation_cell(int a, int x, int z, int s, int s2, const MeetingState& m, int& tx, int& tz, int& g) {
    const int dx = m.offset_x, dz = m.offset_z, f = m.facing;
    switch (a) {
    case 0: tx = x + dx, tz = z + dz, g = f; break;
    case 2: tx = x + s - s2 - dz, tz = z + dx, g = (f + 2) & 7; break;
    case 4: tx = x + s - s2 - dx, tz = z + s - s2 - dz, g = (f - 4) & 7; break;
    default: tx = x + dz, tz = z + s - s2 - dx, g = (f - 2) & 7; break;
    }
}

bool meet_in_formation(const Unit& u, const Unit& p) {
    const int x = u.cell_x, z = u.cell_z, s = u.size, x2 = p.cell_x, z2 = p.cell_z, s2 = p.size;
    const int dx = u.meeting.offset_x, dz = u.meeting.offset_z, f = u.meeting.facing;
    const int facing = p.heading.get_octant();
    switch (u.heading.get_octant()) {
    case 0: return x2 - x == dx && z2 - z == dz && facing == f;
    case 2: return z2 - z == dx && (x2 + s2 - 1) - (x + s - 1) == -dz && facing == ((f + 2) & 7);
    case 4: return (x2 + s2 - 1) - (x + s - 1) == -dx && (z2 + s2 - 1) - (z + s - 1) == -dz && facing == ((f - 4) & 7);
    case 6: return (z2 + s2 - 1) - (z + s - 1) == -dx && x2 - x == dz && facing == ((f - 2) & 7);
    default: return false;
    }
}

// The axis heading the unit takes toward its partner, turned by the formation's offset.
int meet_heading_toward(const Unit& u, const Unit& p) {
    const int ddx = p.cell_x - u.cell_x, ddz = p.cell_z - u.cell_z;
    int a = ddx > ddz ? (ddx > -ddz ? 0 : 6) : (ddx > -ddz ? 2 : 4);
    const int dx = u.meeting.offset_x, dz = u.meeting.offset_z;
    if (dx > dz) a = dx > -dz ? a : a + 2;
    else a = dx > -dz ? a - 2 : a - 4;
    return a & 7;
}

// The amphibious test of a footprint: the unit's land test on land, the swimmer's water test in water.
bool meet_medium_ok(const Unit& s, const Unit& water_tester, int cx, int cz) {
    if (!meet_amphibious(s)) return true;
    const int x2 = cx + s.size - 1, z2 = cz + s.size - 1;
    return s.in_water ? water_tester.water_rect_ok(cx, cz, x2, z2) : s.land_rect_ok(cx, cz, x2, z2);
}

void meet_finish(Unit& u, Unit& p) {
    if (u.meeting.leader) {
        u.end_task(1);
        p.end_task(2);
    } else {
        u.end_task(2);
        p.end_task(1);
    }
}

void meet_end_both(Unit& u, Unit& p) {
    u.end_task(0);
    p.end_task(0);
}

// Turns the heading toward a target in degrees by at most `step` degrees, the shorter way (either way at
// random when the target is about opposite); at least one heading step a call.
void meet_turn_toward(Direction& h, float target, float step) {
    const int goal = static_cast<int>(std::lround(target * 256.0f / 360.0f)) & 255;
    int diff = (goal - h.get_heading()) & 255;
    if (diff == 0) return;
    const int most = std::max(1, static_cast<int>(step * 256.0f / 360.0f));
    int sense = diff < 128 ? 1 : -1;
    if (diff == 128) sense = misc.random(2) ? 1 : -1;
    const int way = sense > 0 ? diff : 256 - diff;
    h.set_heading(static_cast<uint8_t>(h.get_heading() + sense * std::min(way, most)));
}

float meet_step_toward(float value, float target, float most) {
    return value < target ? std::min(target, value + most) : std::max(target, value - most);
}

// The swimmer glides onto its cell's centre at the swimming height, level and facing its partner; true
// once it and its partner are in line, false while it is still under way (or was stopped).
bool meet_align_swimmer(Unit& u, Unit& p, bool& stopped) {
    stopped = false;
    const float ms = static_cast<float>(world_frame_game_ms);
    const float target_height = static_cast<float>(meet_swim_height(u, p, u.cell_x, u.cell_z));
    const float tx = static_cast<float>(u.cell_x * zoo_cell_size + u.size * 16);
    const float tz = static_cast<float>(u.cell_z * zoo_cell_size + u.size * 16);
    float target_heading = -1;
    if (u.cell_x - p.cell_x == p.size) target_heading = 180;
    else if (p.cell_x - u.size == u.cell_x) target_heading = 0;
    else if (u.cell_z - p.cell_z == p.size) target_heading = 270;
    else if (p.cell_z - u.size == u.cell_z) target_heading = 90;
    auto heading_on = [&] {
        return target_heading < 0 ||
               u.heading.get_heading() == (static_cast<int>(std::lround(target_heading * 256.0f / 360.0f)) & 255);
    };
    const bool pitch_off = u.heading.pitch > meet_pitch_high || u.heading.pitch < meet_pitch_low;
    if (u.height != target_height || pitch_off || u.x != tx || u.z != tz || !heading_on()) {
        const float new_height = meet_step_toward(u.height, target_height, meet_climb_rate * ms);
        const float new_pitch = meet_step_toward(u.heading.pitch, 0, meet_pitch_rate * ms);
        u.x = meet_step_toward(u.x, tx, meet_glide_rate * ms);
        u.z = meet_step_toward(u.z, tz, meet_glide_rate * ms);
        if (target_heading >= 0) meet_turn_toward(u.heading, target_heading, meet_turn_rate * ms);
        Direction tested = u.heading;
        tested.pitch = new_pitch;
        if (u.check_dynamic_collision(Vec3{tx, tz, new_height}, tested)) {
            if (++u.meeting.blocked <= meet_block_limit) return false;
            u.meeting.blocked = 0;
            if (p.task.task == u.task.task) p.end_all_tasks();
            u.end_all_tasks();
            stopped = true;
            return false;
        }
        u.height = new_height;
        if (pitch_off) u.heading.pitch = new_pitch;
        const bool level = u.heading.pitch >= meet_pitch_low && u.heading.pitch <= -meet_pitch_low;
        if (u.height != target_height || !level || u.x != tx || u.z != tz) return false;
    }
    static constexpr float partner_heading[4] = {180, 270, 0, 90};
    const float expected = partner_heading[u.heading.get_axis_octant() / 2];
    const bool partner_in_line =
        p.heading.get_heading() == (static_cast<int>(std::lround(expected * 256.0f / 360.0f)) & 255) &&
        p.height == target_height && p.x == static_cast<float>(p.cell_x * zoo_cell_size + p.size * 16) &&
        p.z == static_cast<float>(p.cell_z * zoo_cell_size + p.size * 16);
    if (partner_in_line) return true;
    if (p.task.state == u.task.state) return false;
    u.notify_task(1);
    return true;
}

} // namespace

void Unit::meeting_begin() { task.state = meet_align; }

void Unit::meeting_process() {
    switch (task.state) {
    case meet_align: {
        if (!partner()) {
            meet_abort(*this);
            return;
        }
        const int h = in_water ? static_cast<int>(height) : order_no_height;
        order_move(cell_x, cell_z, (heading.get_octant() / 2) * 2, 0, h);
        return;
    }
    case meet_wait: {
        Unit* p = meet_partner(*this);
        if (!p) {
            meet_abort(*this);
            return;
        }
        if (meet_amphibious(*this) && in_water != p->in_water) {
            meet_abort(*this);
            return;
        }
        if (p->task.state == task.state) {
            notify_task(1);
            p->notify_task(1);
        }
        return;
    }
    case meet_approach: break;
    case meet_give_up:
        if (is_animal()) {
            push_task();
            set_task(unit_task::animal_walk_around, 0);
        } else {
            notify_task(1);
        }
        return;
    default: return;
    }

    Unit* p = meet_partner(*this);
    if (!p) {
        meet_abort(*this);
        return;
    }
    if (meet_amphibious(*this) && in_water != p->in_water) {
        meet_end_both(*this, *p);
        return;
    }
    if (p->task.state != task.state) return;

    if (meet_in_formation(*this, *p)) {
        if (!in_water) {
            meet_finish(*this, *p);
            return;
        }
        if (meet_amphibious(*this) && !p->in_water) {
            meet_end_both(*this, *p);
            return;
        }
        bool stopped = false;
        if (meet_align_swimmer(*this, *p, stopped) && !stopped) meet_finish(*this, *p);
        return;
    }

    const int a = meet_heading_toward(*this, *p);
    MoveArea own_area(*this), other_area(*p);
    own_area.random = other_area.random = meeting.flag ? 0 : 1;
    const int x0 = cell_x, z0 = cell_z, s = size, s2 = p->size;
    const int gap =
        Misc::rect_gap(x0, z0, x0 + s - 1, z0 + s - 1, p->cell_x, p->cell_z, p->cell_x + s2 - 1, p->cell_z + s2 - 1);
    if (gap <= 2 * std::max(s, s2)) {
        int tx, tz, g;
        meet_formation_cell(a, x0, z0, s, s2, meeting, tx, tz, g);
        if (p->is_valid_destination(tx, tz, other_area, false, false)) {
            if (!meet_medium_ok(*this, *p, tx, tz)) {
                notify_task(0);
                p->notify_task(0);
                return;
            }
            set_order("UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(a), -1, 0, 0, order_no_height);
            p->order_move(tx, tz, g, 2, p->in_water ? meet_swim_height(*this, *p, tx, tz) : order_no_height);
            return;
        }
    }

    // Far apart, or no room beside the unit: a meeting point between the two, small offsets likelier.
    const ZooGrid* park = grid_of(zoo());
    const int ddx = p->cell_x - x0, ddz = p->cell_z - z0;
    const float span_x = static_cast<float>(std::abs(ddx)) * 0.5f + 4.0f;
    const float span_z = static_cast<float>(std::abs(ddz)) * 0.5f + 4.0f;
    const int hx = ddx / 2, hz = ddz / 2;
    for (int k = 0; park && k < meet_far_tries; ++k) {
        const float ox = span_x / misc.random_float(1, span_x) - 1;
        const float oz = span_z / misc.random_float(1, span_z) - 1;
        const int sx = misc.random_range(0, 1) * 2 - 1;
        const int sz = misc.random_range(0, 1) * 2 - 1;
        const int mx = static_cast<int>(static_cast<float>(x0 + hx) + static_cast<float>(sx) * ox);
        const int mz = static_cast<int>(static_cast<float>(z0 + hz) + static_cast<float>(sz) * oz);
        const ZooCell* here = park->cell(mx, mz);
        if (!here || !is_valid_destination(mx, mz, own_area, false, false)) continue;
        if (!meet_medium_ok(*this, *this, mx, mz)) continue;
        int px, pz, g;
        meet_formation_cell(a, mx, mz, s, s2, meeting, px, pz, g);
        if (!meet_medium_ok(*this, *p, px, pz)) continue;
        const ZooCell* there = park->cell(px, pz);
        if (!there || there->water_kind() != here->water_kind()) continue;
        if (!p->is_valid_destination(px, pz, other_area, false, false)) continue;
        const auto height_at = [&](const ZooCell& c, int cx, int cz) {
            return c.water_kind() == water_pool ? meet_swim_height(*this, *p, cx, cz) : order_no_height;
        };
        order_move(mx, mz, a, 2, height_at(*here, mx, mz));
        p->order_move(px, pz, g, 2, height_at(*there, px, pz));
        return;
    }
    notify_task(0);
    p->notify_task(0);
}

void Unit::meeting_finished(int16_t result) {
    switch (task.state) {
    case meet_align: task.state = result ? meet_wait : meet_give_up; break;
    case meet_wait:
        if (!result) meeting.blocked = 0;
        task.state = result ? meet_approach : meet_give_up;
        break;
    case meet_approach:
        if (result) {
            task.state = meet_wait;
            break;
        }
        meeting.blocked = 0;
        if (meet_attempts(*this) == -1) {
            task.state = meet_give_up;
            break;
        }
        task.counter = static_cast<uint8_t>(task.counter + 1);
        task.state = meet_attempts(*this) >= meet_max_attempts ? meet_give_up : meet_wait;
        break;
    case meet_give_up: end_task(0); break;
    default: break;
    }
}
