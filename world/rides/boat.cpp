/*
 * Sails one boat from the dock along the lake's waypoints and back. On each tick process looks for
 * a rider, may call depart, and while departed is set passes the tick's time to move, which steps
 * toward target and asks next_waypoint_target where to go next. Once move reports the dock, the
 * riders are set down and the boat can leave again. Seats hold a unit's id and serial rather than
 * a pointer, so seat_unit checks the rider at each lookup. The dock, the lake and the last
 * departure time all come from the fleet.
 */
#include "world/rides/boat.h"

#include "data/game_side.h"
#include "data/media/model_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/nature/environment_system.h"
#include "world/rides/boat_fleet.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float two_pi = 6.2831855f;

// Seats a boat of the kind has: the constant's value, never more than there is seat data for.
int seat_count_of(uint8_t kind) {
    float value = kind == Boat::kind_small ? boat_settings.small_seats : boat_settings.big_seats;
    int data = kind == Boat::kind_small ? BoatSettings::small_seat_data : BoatSettings::big_seat_data;
    // Written as a negated test so that NaN gives 0 seats too.
    if (!(value >= 1.0f)) return 0;
    // The cap at 1000 comes before the cast, since converting a float too large for int is
    // undefined. A setting of 2.7 gives 2 seats if there is data for them.
    return std::min(static_cast<int>(std::min(value, 1000.0f)), data);
}

const float* seat_offset(uint8_t kind, int k) {
    return kind == Boat::kind_small ? boat_settings.small_offset[k] : boat_settings.big_offset[k];
}
const float* seat_rotation(uint8_t kind, int k) {
    return kind == Boat::kind_small ? boat_settings.small_rotation[k] : boat_settings.big_rotation[k];
}

} // namespace

Boat::~Boat() {
    release_model(false);
    release_effects();
}

Zoo* Boat::zoo() { return fleet && fleet->lake ? fleet->lake->boat_lake_zoo() : nullptr; }

ModelInfo* Boat::model_record() const { return model_res.get(model); }

void Boat::init(BoatFleet* owner, uint8_t boat_kind, uint8_t model_variant) {
    fleet = owner;
    kind = boat_kind == kind_big ? kind_big : kind_small;
    variant = model_variant;
    char name[model_name_size];
    std::snprintf(name, sizeof name, "BOAT0%u_%s", static_cast<unsigned>(variant),
                  kind == kind_small ? "SMALL" : "BIG");
    model = static_cast<int16_t>(model_res.find_model(name, 0));
    seats.assign(static_cast<size_t>(seat_count_of(kind)), UnitRef());
    // The fleet's dock must be worked out by now; BoatFleet::init does that before it creates its
    // boats.
    for (int i = 0; i < 3; ++i) position[i] = owner ? owner->dock[i] : 0.0f;
    for (float& t : target) t = 0;
    yaw = pitch = yaw_step = yaw_rate = bob_phase = 0;
    waypoint = 0;
    departed = 0;
}

// Seats

UnitRef* Boat::seat(int k) {
    return k >= 1 && k <= static_cast<int>(seats.size()) ? &seats[static_cast<size_t>(k - 1)] : nullptr;
}

UnitBody* Boat::seat_unit(int k) {
    UnitRef* s = seat(k);
    if (!s || s->empty()) return nullptr;
    UnitBody* unit = s->unit();
    uint32_t lake = fleet && fleet->lake ? fleet->lake->boat_lake_id() : 0;
    // With no lake, or a lake id of 0, no rider can match, so the lookup empties the seat.
    if (!unit || !lake || unit->riding_boat_lake() != lake) {
        *s = UnitRef();
        return nullptr;
    }
    return unit;
}

// Counting goes through seat_unit, so a seat with a stale rider is cleared on the way and counts
// as free.
int8_t Boat::free_seats() {
    int n = 0;
    for (int k = 1; k <= static_cast<int>(seats.size()); ++k)
        if (!seat_unit(k)) ++n;
    return static_cast<int8_t>(n);
}

bool Boat::sit(UnitBody* unit) {
    UnitRef rider;
    // A seat can hold only what identify supplies, so a unit it refuses is turned away before any
    // seat changes.
    if (!unit || !unit->identify(rider.id, rider.serial)) return false;
    for (int k = 1; k <= static_cast<int>(seats.size()); ++k) {
        if (seat_unit(k)) continue;
        seats[static_cast<size_t>(k - 1)] = rider;
        float offset[3], rotation[3];
        const float* o = seat_offset(kind, k - 1);
        const float* h = seat_rotation(kind, k - 1);
        for (int i = 0; i < 3; ++i) {
            offset[i] = o[i];
            rotation[i] = h[i];
        }
        // An animal is shifted along the seat's heading. rotation[0] is an angle in radians: at 0
        // the whole of animal_forward goes to offset[0], at a quarter turn to offset[1].
        if (unit->unit_kind() == UnitKind::animal) {
            offset[0] += boat_settings.animal_forward * std::cos(rotation[0]);
            offset[1] += boat_settings.animal_forward * std::sin(rotation[0]);
            offset[2] += boat_settings.animal_up;
        }
        if (WorldObject* o = unit) o->attach_to(this, 0, offset, rotation);
        return true;
    }
    return false;
}

void Boat::clear_seats(int result) {
    for (int k = 1; k <= static_cast<int>(seats.size()); ++k) {
        UnitBody* unit = seat_unit(k);
        // The rider was fetched first, so the seat can be emptied before the unit is told;
        // whatever the unit then does finds the seat free.
        seats[static_cast<size_t>(k - 1)] = UnitRef();
        if (!unit) continue;
        unit->remove_from_scene(false);
        WorldObject* o = unit;
        // A unit that has meanwhile been attached to something else keeps that attachment.
        if (o && o->attach_owner() == this) o->attach_to(nullptr, 0, nullptr, nullptr);
        if (result >= 0) unit->notify_task(result);
    }
}

void Boat::unload() { clear_seats(1); }

// Sailing

void Boat::process() {
    if (!fleet) return;
    bool taken = false;
    for (int k = 1; k <= static_cast<int>(seats.size()) && !taken; ++k) taken = seat_unit(k) != nullptr;
    // last_departure belongs to the fleet, so one boat's departure holds back the other docked
    // boats until separation minutes have passed.
    if (taken && minutes_since(game_side().minute_of_day(), fleet->last_departure) >= boat_settings.separation)
        depart();
    // An empty boat sails on too: riders are needed to depart, not to finish the trip.
    if (departed && move(world_frame_game_ms)) {
        unload();
        departed = 0;
    }
}

void Boat::depart() {
    // process also calls this for a boat already sailing with riders; the departed test keeps its
    // course from starting over.
    if (departed || !fleet || !fleet->lake) return;
    int count = fleet->lake->boat_waypoint_count();
    const BoatWaypoint* points = fleet->lake->boat_waypoints();
    if (count <= 0 || !points) return; // nowhere to sail: the boat stays docked
    // A reversed fleet runs the list backwards: with 5 waypoints it starts at 4 and counts down to
    // 0, and -1 then stands for the dock.
    waypoint = static_cast<int16_t>(fleet->reverse ? count - 1 : 0);
    target[0] = 32.0f * points[waypoint].x;
    target[1] = 32.0f * points[waypoint].z;
    // Starting at one of the limits makes the first move draw a new yaw_step.
    yaw_rate = misc.random(2) ? boat_settings.max_h_step : boat_settings.min_h_step;
    fleet->last_departure = game_side().minute_of_day();
    departed = 1;
}

// Moves the index on and aims at the next waypoint, or at the dock past either end; true when the
// target just reached was the dock.
bool Boat::next_waypoint_target() {
    int count = fleet && fleet->lake ? fleet->lake->boat_waypoint_count() : 0;
    const BoatWaypoint* points = fleet && fleet->lake ? fleet->lake->boat_waypoints() : nullptr;
    // Without waypoints every index lies outside the list, so the target just reached counts as
    // the dock and the trip ends.
    if (!points) count = 0;
    bool was_dock = waypoint < 0 || waypoint >= count;
    int next = waypoint + (fleet && fleet->reverse ? -1 : 1);
    // The clamp leaves room for the dock index and one step past it. With 3 waypoints, index 3
    // aims at the dock; reaching it moves the index to 4 and returns true.
    waypoint = static_cast<int16_t>(std::clamp(next, -2, count + 1));
    if (was_dock) return true;
    if (waypoint >= 0 && waypoint < count) {
        target[0] = 32.0f * points[waypoint].x;
        target[1] = 32.0f * points[waypoint].z;
    } else {
        // fleet cannot be null here, because without it count is 0 and the function has already
        // returned.
        target[0] = fleet->dock[0];
        target[1] = fleet->dock[1];
    }
    return false;
}

bool Boat::move(uint32_t ms) {
    const float elapsed = static_cast<float>(ms);
    float step = std::clamp(elapsed * boat_settings.speed, 0.0f, max_step);
    // NaN passes through clamp and is caught here; otherwise it would spread into the position.
    if (!(step >= 0.0f)) step = 0.0f;

    // A boat moving in whole steps would rarely land exactly on its target, so anything within one
    // step on both axes counts as reached. With target 320 and step 4 that is 316 up to just under
    // 324. A step of 0 leaves the window empty, so nothing is reached.
    if (target[0] - step <= position[0] && position[0] < target[0] + step && target[1] - step <= position[1] &&
        position[1] < target[1] + step) {
        position[0] = target[0];
        position[1] = target[1];
        if (next_waypoint_target()) return true;
    }

    float dx = target[0] - position[0], dy = target[1] - position[1];
    float distance = std::sqrt(dx * dx + dy * dy);
    // Two waypoints at the same spot give distance 0, which must not be divided by.
    if (distance > 0.0f) {
        position[0] += dx / distance * step;
        position[1] += dy / distance * step;
    }

    // The phase is an angle in radians for the sine, so it wraps at a full turn.
    bob_phase += elapsed * boat_settings.z_step;
    if (bob_phase >= two_pi || bob_phase < 0.0f) bob_phase = std::fmod(bob_phase, two_pi);
    // fmod keeps the sign, so a negative phase needs a full turn added: -1 becomes about 5.28.
    if (bob_phase < 0.0f) bob_phase += two_pi;
    // The height swings by 32 * max_z around -20; a max_z of 0.1 gives -23.2 to -16.8.
    position[2] = std::sin(bob_phase) * 32.0f * boat_settings.max_z - 20.0f;

    // The sway keeps its yaw_step until yaw_rate meets a limit. The step is added once per call
    // whatever ms is, while yaw itself grows with ms.
    if (yaw_rate >= boat_settings.max_h_step || yaw_rate <= boat_settings.min_h_step) {
        yaw_step = misc.random_float(boat_settings.min_h_inc, boat_settings.max_h_inc);
        if (yaw_rate >= boat_settings.max_h_step) yaw_step = -yaw_step;
    }
    yaw_rate += yaw_step;
    yaw += yaw_rate * elapsed;
    if (yaw >= two_pi) yaw = 0.0f;
    else if (yaw < 0.0f) yaw = two_pi;
    return false;
}

// Record

int Boat::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    ModelInfo* info = model_record();
    // The fields below fill the 63 bytes exactly, and read takes them in the same order, so a
    // changed field means changing write, read and block_size together.
    uint8_t block[block_size];
    ByteWriter w(block, sizeof block);
    w.u8(kind);
    w.u8(variant);
    w.u32(info ? 1u : 0u);
    w.u32(fleet ? 1u : 0u);
    for (float v : position) w.f32(v);
    for (float v : target) w.f32(v);
    w.f32(yaw);
    w.f32(pitch);
    w.f32(yaw_step);
    w.f32(yaw_rate);
    w.f32(bob_phase);
    w.i16(waypoint);
    w.u8(departed);
    w.u32(seats.empty() ? 0u : 1u);
    w.i16(static_cast<int16_t>(seats.size()));
    if (!file.write(block, sizeof block)) return 0;
    if (!seats.empty()) {
        std::vector<uint8_t> bytes(seats.size() * seat_size);
        ByteWriter sw(bytes.data(), bytes.size());
        for (const UnitRef& s : seats) {
            sw.u16(s.id);
            sw.u32(s.serial);
        }
        if (!file.write(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
    }
    if (info) {
        uint8_t name[model_name_size] = {};
        ByteWriter nw(name, sizeof name);
        // The model is saved by name because read looks its index up again in the catalogue.
        nw.fixed_string(info->name, model_name_size);
        if (!file.write(name, sizeof name)) return 0;
    }
    return 1;
}

int Boat::read(File& file) {
    if (!WorldObject::read(file)) return 0;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    kind = r.u8();
    variant = r.u8();
    uint32_t model_ref = r.u32();
    r.u32(); // the fleet: set by the fleet that reads the boat
    for (float& v : position) v = r.f32();
    for (float& v : target) v = r.f32();
    yaw = r.f32();
    pitch = r.f32();
    yaw_step = r.f32();
    yaw_rate = r.f32();
    bob_phase = r.f32();
    waypoint = r.i16();
    departed = r.u8();
    uint32_t seats_ref = r.u32();
    int16_t seat_count = r.i16();
    if (!r.ok() || (kind != kind_small && kind != kind_big)) return 0;
    int most = kind == kind_small ? BoatSettings::small_seat_data : BoatSettings::big_seat_data;
    // sit indexes the seat tables by seat number, so a larger count would make it read past their
    // end.
    if (seat_count < 0 || seat_count > most) return 0;

    // Only ids and serials are restored here; seat_unit finds the units at the first lookup.
    seats.assign(seats_ref ? static_cast<size_t>(seat_count) : 0u, UnitRef());
    if (!seats.empty()) {
        std::vector<uint8_t> bytes(seats.size() * seat_size);
        if (!file.read(bytes.data(), static_cast<uint32_t>(bytes.size()))) return 0;
        ByteReader sr(bytes.data(), bytes.size());
        for (UnitRef& s : seats) {
            s.id = sr.u16();
            s.serial = sr.u32();
        }
        if (!sr.ok()) return 0;
    }
    model = 0;
    if (model_ref) {
        uint8_t name[model_name_size];
        if (!file.read(name, sizeof name)) return 0;
        ByteReader nr(name, sizeof name);
        char text[model_name_size];
        nr.fixed_string(text, sizeof text, model_name_size);
        model = static_cast<int16_t>(model_res.find_model(text, 0));
    }
    return 1;
}
