/*
 * Runs a train once round its station's closed loop and keeps its vehicles placed and its riders
 * seated. The train is described by one reference point, a curve index and a distance along that
 * curve; each tick process moves the point, normalise wraps it onto the loop, and place_vehicles
 * derives every vehicle's pose from it. Curves and lap length are read from the station on each
 * call, so a rebuilt loop takes effect without copying. Boarding fills seats vehicle by vehicle,
 * and release lets riders go before their vehicles are deleted. The constants have to be loaded
 * before a train is placed or moved.
 */
#include "world/rides/train_system.h"

#include "data/game_play_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/math3d.h"
#include "platform/byte_stream.h"
#include "world/routes/path_curve.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <cmath>
#include <new>

// All zero until train_constants_init has run; process divides by accel and place_vehicles spaces
// the vehicles by car_spacing, so the load comes first.
TrainConstants train_constants;

void train_constants_init() {
    const char* s = "TRAIN";
    TrainConstants& c = train_constants;
    auto f = [s](const char* key) { return game_play_res.get_float(s, key); };
    // The cast keeps the low 8 bits only, so a configured 300 would arrive as 44.
    auto u8 = [s](const char* key) { return static_cast<uint8_t>(game_play_res.get_int(s, key)); };
    auto u32 = [s](const char* key) { return static_cast<uint32_t>(game_play_res.get_int(s, key)); };
    c.default_admission = f("DefAdmi$");
    c.min_admission = f("MinAdmi$");
    c.max_admission = f("MaxAdmi$");
    c.admission_step = f("StpAdmi$");
    c.default_train = u8("DefTrain");
    c.min_train = u8("MinTrain");
    c.max_train = u8("MaxTrain");
    c.speed = f("StdSpeed");
    c.accel = f("StdAccel");
    c.car_spacing = f("CarSeper");
    c.max_seated_wait = u32("VisMxOTT");
    c.max_visitor_wait = u32("VisMxWTT");
    c.seat_row_spacing = f("SeatFSep");
    c.seat_forward = f("SeatFOff");
    c.seat_side_spacing = f("SeatSSep");
    c.seat_height = f("SeatZOff");
    c.animal_forward = f("SeatAEXO");
    c.animal_height = f("SeatAEZO");
    c.driver_offset[0] = f("StdSvr_X");
    c.driver_offset[1] = f("StdSvr_Y");
    c.driver_offset[2] = f("StdSvr_Z");
    c.station_offset[0] = f("Statio_X");
    c.station_offset[1] = f("Statio_Y");
    c.station_offset[2] = f("Statio_Z");
    c.pillar_height = f("Pillar_Z");
    c.curve_tangent = f("CurvTanR");
    c.min_valid_turn = f("MnVlTtAL");
    c.max_valid_turn = f("MxVlTtAL");
    c.max_valid_rise = f("MxVlZRng");
    c.max_valid_stretch = f("MxVlLn%E");
    c.min_elevation = f("MinExtrZ");
    c.max_elevation = f("MaxExtrZ");
    c.elevation_step = f("StpExtrZ");
    c.track_width = f("TrackWid");
    c.track_line_width = f("TrackLWd");
    c.track_height = f("TrackHei");
    c.track_width_height = f("TrackW/H");
    c.track_subdivision = u32("TrackUPS");
}

namespace {

// The step count times the step must stay 1 (200 * 0.005), or the walk in placement_t stops short
// of the curve's end or runs past it; change both together.
constexpr int placement_steps = 200;
constexpr float placement_step = 0.005f;
// Only has to exceed the six seats of a vehicle, since a group must fit into a single one.
constexpr int max_group = 16;

// The parameter at distance p along c, from chords of 200 equal parameter steps.
float placement_t(const PathCurve& c, float p) {
    if (!(c.length > 0.0f)) return 0.0f; // a curve of no length places at its start
    float sum = 0.0f;
    Vec3 previous = c.point_at(0.0f);
    for (int k = 1; k <= placement_steps; ++k) {
        Vec3 here = c.point_at(static_cast<float>(k) * placement_step);
        Vec3 d{here.x - previous.x, here.y - previous.y, here.z - previous.z};
        float chord = length(d);
        // The rest of the way inside the step is turned into a parameter by dividing by the whole
        // curve's length, as if the parameter ran evenly. On an even straight curve of length 20
        // each chord is 0.1; p = 5.05 stops at k = 51 with sum 5.0 and gives 0.25 + 0.05 / 20 =
        // 0.2525.
        if (sum + chord > p) return static_cast<float>(k - 1) * placement_step + (p - sum) / c.length;
        sum += chord;
        previous = here;
    }
    // Reached when p is at or beyond the summed chords, which can come out slightly shorter than
    // the curve's own length.
    return 1.0f;
}

} // namespace

TrainSystem::~TrainSystem() { release(); }

void TrainSystem::init(TrainTrack* owner, bool reverse, int8_t variant, int8_t count) {
    // Lets go of an earlier train first, so init can be called again on the same object.
    release();
    station = owner;
    flags = static_cast<uint8_t>(reverse ? (flags | flag_reverse) : (flags & ~flag_reverse));
    // A negative count becomes 0; no vehicles are then allocated and place_vehicles returns at
    // once.
    vehicle_count = count > 0 ? count : 0;
    if (vehicle_count > 0) {
        vehicles.reset(new (std::nothrow) TrainVehicle[static_cast<size_t>(vehicle_count)]);
        if (!vehicles) error_reporter.out_of_memory();
        for (int i = 0; i < vehicle_count; ++i)
            vehicles[i].init(this, variant, i == 0 ? TrainVehicle::kind_engine : TrainVehicle::kind_cart);
    }
    stop();
    place_vehicles(1, 0.0f);
}

void TrainSystem::release() {
    for (int i = 0; i < vehicle_count && vehicles; ++i) {
        TrainVehicle& v = vehicles[i];
        // Riders still aboard must not keep hanging on a vehicle that goes.
        for (UnitRef& s : v.seats) {
            WorldObject* o = s.unit();
            // Detaches only a unit that still hangs on this very vehicle; one attached elsewhere
            // in the meantime keeps its new owner.
            if (o && o->attach_owner() == &v) o->attach_to(nullptr, 0, nullptr, nullptr);
            s = UnitRef();
        }
        v.release_driver();
    }
    vehicles.reset();
    vehicle_count = 0;
}

void TrainSystem::start() {
    running = 1;
    speed = 0.0f;
    distance = 0.0f;
    segment = 1;
    position = 0.0f;
}

void TrainSystem::stop() {
    // Reuses start for the reset to the platform, then clears running, which start has just set.
    start();
    running = 0;
}

TrainVehicle* TrainSystem::vehicle(int32_t index) const {
    return vehicles && index >= 0 && index < vehicle_count ? &vehicles[index] : nullptr;
}

int TrainSystem::process() {
    if (is_stopped()) return 0;
    const float dt = static_cast<float>(world_frame_game_ms) * 0.001f;
    if (dt <= 0.0f) return 0;
    const TrainConstants& c = train_constants;
    const float track = station ? station->track_length() : 0.0f;
    // The distance needed to brake from cruising speed to rest, v * v / (2 * a): speed 10 and
    // acceleration 2 give 25.
    const float brake = c.speed * c.speed * 0.5f / c.accel;
    const float remaining = track - distance;
    float a = -c.accel;
    // Asks for exactly the change that reaches cruising speed in this tick, limited to the
    // acceleration either way, so the speed settles without overshooting. Within the braking
    // distance the full deceleration set above stands.
    if (remaining > brake) a = std::fmax(-c.accel, std::fmin(c.accel, (c.speed - speed) / dt));
    // Distance under constant acceleration, using the speed from the start of the tick; that is
    // why speed is updated only at the end. From rest with acceleration 2 and dt 0.05 this is
    // 0.0025, and the speed then becomes 0.1.
    const float ds = (a * dt * 0.5f + speed) * dt;
    distance += ds;
    if (distance >= track) {
        stop();
        place_vehicles(1, 0.0f);
        return 1;
    }
    // Only the place on the loop runs backwards for a reversed train; distance adds the same ds in
    // both directions, so the lap test above serves both.
    position += is_reversed() ? -ds : ds;
    if (!normalise(segment, position)) { // no loop to run on: the trip is over
        stop();
        place_vehicles(1, 0.0f);
        return 1;
    }
    place_vehicles(segment, position);
    speed += a * dt;
    return 0;
}

bool TrainSystem::normalise(int32_t& at_segment, float& at_position) const {
    const int32_t n = station ? station->track_curve_count() : 0;
    float total = 0.0f;
    for (int32_t k = 1; k <= n; ++k)
        if (const PathCurve* c = station->track_curve(k)) total += c->length;
    // A total above 0 is what lets the two loops below end. The finite test keeps NaN and infinity
    // out of fmod and the comparisons.
    if (n < 1 || !(total > 0.0f) || !std::isfinite(at_position)) {
        at_segment = 1;
        at_position = 0.0f;
        return false;
    }
    if (at_segment < 1 || at_segment > n) at_segment = 1;
    auto curve_length = [this](int32_t k) {
        const PathCurve* c = station->track_curve(k);
        return c ? c->length : 0.0f;
    };
    // Whole laps first, so a far point costs no more than one lap of steps.
    if (at_position >= total || at_position < -total) at_position = std::fmod(at_position, total);
    // A position exactly at a curve's end belongs to the start of the next, and curves of length 0
    // are stepped over. With lengths 20, 30 and 50, (1, 65) becomes (2, 45) and then (3, 15).
    while (at_position >= curve_length(at_segment)) {
        at_position -= curve_length(at_segment);
        at_segment = at_segment == n ? 1 : at_segment + 1;
    }
    // Going back from curve 1 enters the last curve from its end: with the same lengths, (1, -5)
    // becomes (3, 45).
    while (at_position < 0.0f) {
        at_segment = at_segment == 1 ? n : at_segment - 1;
        at_position += curve_length(at_segment);
    }
    return true;
}

void TrainSystem::keep_on_track() {
    const int32_t n = station ? station->track_curve_count() : 0;
    // Checks the index only: a train on curve 5 of a loop rebuilt with 4 curves goes back to the
    // platform, while one on curve 4 is left where it is.
    if (segment >= 1 && segment <= n) return;
    segment = 1;
    position = 0.0f;
    place_vehicles(1, 0.0f);
}

void TrainSystem::place_vehicles(int32_t at_segment, float at_position) {
    if (!station || !vehicles) return;
    const TrainConstants& c = train_constants;
    const PathCurve* platform = station->track_curve(1);
    const float half_platform = platform ? platform->length * 0.5f : 0.0f;
    const bool reverse = is_reversed();
    const float middle = static_cast<float>(vehicle_count - 1) * 0.5f;
    for (int i = 0; i < vehicle_count; ++i) {
        // Ranks lie evenly around 0 and are mirrored for a reversed train, so the engine leads in
        // either direction. Four vehicles get 1.5, 0.5, -0.5, -1.5; with spacing 4 and a platform
        // of 20 the offsets below are 16, 12, 8 and 4, centred on the platform when the reference
        // point is (1, 0).
        const float rank = reverse ? static_cast<float>(i) - middle : middle - static_cast<float>(i);
        float offset = rank * c.car_spacing + half_platform;
        // A train of the maximum size is moved half a spacing towards its direction of travel.
        if (vehicle_count == c.max_train) offset += (reverse ? -0.5f : 0.5f) * c.car_spacing;
        int32_t seg = at_segment;
        float pos = at_position + offset;
        // Each vehicle is wrapped on its own, so a train can span several curves. Without a usable
        // loop the vehicle keeps its last pose.
        if (!normalise(seg, pos)) continue;
        const PathCurve* curve = station->track_curve(seg);
        if (!curve) continue;
        TrainVehicle& v = vehicles[i];
        const float t = placement_t(*curve, pos);
        const Vec3 p = curve->point_at(t);
        Vec3 d = curve->tangent_at(t);
        vector_normalize(d);
        if (reverse) d = Vec3{-d.x, -d.y, -d.z};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.heading = std::atan2(d.y, d.x);
        // z is the vertical component, so climbing gives a negative pitch: d.z = 0.5 gives about
        // -0.524. The clamp stops rounding just beyond 1 from making asin return NaN.
        v.pitch = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.z)));
    }
}

int TrainSystem::board(UnitBody* unit) {
    if (!unit) return 0;
    const bool visitor = unit->unit_kind() == UnitKind::visitor;
    if (!visitor) {
        for (int i = 0; i < vehicle_count; ++i)
            if (vehicles[i].free_seats() > 0) {
                vehicles[i].sit(unit);
                unit->notify_task(1);
                return 1;
            }
        return 0;
    }
    // A visitor stands for its group, which rides together in one vehicle or not at all.
    UnitBody* members[max_group] = {};
    // The count may exceed the array size passed in, so it is checked before members is read.
    int count = visitor_side().group_members(unit, members, max_group);
    if (count > max_group) return 0; // larger than any vehicle
    if (count < 1) {                 // no group: the visitor alone
        members[0] = unit;
        count = 1;
    }
    for (int i = 0; i < vehicle_count; ++i) {
        TrainVehicle& v = vehicles[i];
        // Nobody sits down until one vehicle has room for the whole group: a group of 4 passes by
        // a vehicle with 3 free seats and takes the next one with 4 or more.
        if (v.free_seats() < count) continue;
        // Each member is told at once, so that it counts as riding when the next one looks for a seat.
        for (int k = 0; k < count; ++k) {
            if (!members[k]) continue;
            v.sit(members[k]);
            members[k]->notify_task(1);
        }
        return 1;
    }
    return 0;
}

void TrainSystem::unboard(UnitBody* unit) {
    for (int i = 0; i < vehicle_count; ++i) {
        TrainVehicle& v = vehicles[i];
        for (int k = 1; k <= v.seat_count; ++k) {
            UnitBody* rider = v.seat_unit(k);
            // A null unit matches every rider; a given unit ends the search once it has been taken
            // off.
            if (!rider || (unit && rider != unit)) continue;
            v.leave_seat(rider);
            rider->notify_task(1);
            if (unit) return;
        }
    }
}

int8_t TrainSystem::occupied_count() {
    int n = 0;
    for (int i = 0; i < vehicle_count; ++i) n += vehicles[i].seat_count - vehicles[i].free_seats();
    return static_cast<int8_t>(n);
}

bool TrainSystem::is_full() {
    // A vehicle without seats does not stop the train from being full, and a train without
    // vehicles counts as full.
    for (int i = 0; i < vehicle_count; ++i)
        if (vehicles[i].free_seats() > 0) return false;
    return true;
}

int TrainSystem::write(File& file) {
    ByteWriter w;
    // The two 32-bit values only record whether a station and vehicles exist. Field order and
    // widths must match read and add up to block_size, 29 bytes including the zero padding bytes.
    w.u32(station ? 1u : 0u);
    w.u8(flags);
    w.u8(0);
    w.u32(vehicles ? 1u : 0u);
    w.i8(vehicle_count);
    w.u8(running);
    w.f32(speed);
    w.f32(distance);
    w.i32(segment);
    w.f32(position);
    w.u8(0);
    if (!file.write(w.buffer().data(), static_cast<uint32_t>(w.position()))) return 0;
    // A train without vehicles is written successfully as the bare block, but read returns 0 for
    // such a block.
    if (!vehicles || vehicle_count < 1) return 1;
    for (int i = 0; i < vehicle_count; ++i)
        if (!vehicles[i].write(file)) return 0;
    return 1;
}

int TrainSystem::read(File& file) {
    release();
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    r.u32(); // the station: its owner sets it
    flags = r.u8();
    r.u8();
    const uint32_t vehicles_ref = r.u32();
    const int8_t count = r.i8();
    running = r.u8();
    speed = r.f32();
    distance = r.f32();
    segment = r.i32();
    position = r.f32();
    // By now the flags and trip fields already hold the stored values, so a refused block still
    // changes them.
    if (!r.ok() || !vehicles_ref || count < 1) return 0;
    vehicles.reset(new (std::nothrow) TrainVehicle[static_cast<size_t>(count)]);
    if (!vehicles) error_reporter.out_of_memory();
    vehicle_count = count;
    for (int i = 0; i < vehicle_count; ++i) {
        // Set before the record is read and again after it, so the link to this train holds during
        // the read and whatever the read leaves there.
        vehicles[i].train = this;
        if (!vehicles[i].read(file)) return 0;
        vehicles[i].train = this;
    }
    return 1;
}
