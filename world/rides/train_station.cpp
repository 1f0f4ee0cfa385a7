/*
 * Keeps a train station's track, its train and the boarding of passengers. The track is a closed
 * loop of curves derived from the platform and an ordered list of track point ids, and
 * build_track() makes it anew from these. open() needs that loop and creates the train; process()
 * then steps the train, unboards, and fills it while it stands. Closing takes two stages: the flag
 * drops at once, but the train stays until nobody is inside, which process() checks by calling
 * close() again at each step.
 */
#include "world/rides/train_station.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/items/item_array.h"
#include "world/park_drawing_side.h"
#include "world/rides/train_track_point.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

namespace {

// The least bytes one stored curve takes: a tagged kind and a tagged 32-byte record.
constexpr uint32_t min_stored_curve = 2 + 4 + 2 + 32;

Vec3 add(const Vec3& p, const Vec3& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3 sub(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 scale(const Vec3& p, float k) { return {p.x * k, p.y * k, p.z * k}; }

bool is_visitor(const UnitBody* unit) { return unit->unit_kind() == UnitKind::visitor; }

// Vehicles are counted from 0 but seats from 1.
bool seated_in(TrainSystem& train, const UnitBody* unit) {
    for (int32_t i = 0; i < train.vehicle_count; ++i)
        if (TrainVehicle* v = train.vehicle(i))
            for (int k = 1; k <= v->seat_count; ++k)
                if (v->seat_unit(k) == unit) return true;
    return false;
}

} // namespace

TrainStation::TrainStation() { track_points.init(4, 5, 0); }

TrainStation::~TrainStation() {
    // Drops the train and the curves but not the id list, which is freed separately below.
    TrainStation::release();
    track_points.free();
}

int TrainStation::set_up(uint16_t zoo_number, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    int result = Item::set_up(zoo_number, info_i, orient, cell_x, cell_y);
    vehicle_count = train_constants.default_train;
    admission = train_constants.default_admission;
    return result;
}

void TrainStation::release() {
    // The train goes first, as it refers to this station and runs on its curves.
    if (train) {
        train->release();
        train.reset();
    }
    free_curves();
    Item::release();
}

void TrainStation::free_curves() {
    curves.clear();
    // loop_length is the sum of the curves' lengths, so the two are reset together.
    loop_length = 0.0f;
}

void TrainStation::reseat() {
    const float before = z;
    Item::reseat();
    // The track's height comes from z alone here, so the mesh and curves are redone only when the
    // ground has moved the station up or down.
    if (z == before) return;
    if (Zoo* park = zoo()) park_drawing_side().reset_track_mesh(*park);
    build_track();
}

// Track points

void TrainStation::insert_point(TrainTrackPoint& point, const Item* after) {
    const uint32_t point_id = point.id;
    // A null `after`, or the station itself, puts the point first. Otherwise it goes behind the
    // named point, or last when that point is not listed: with 7, 9, 4 and after = 9 it takes
    // place 3. The curves do not change until build_track() runs.
    int32_t at = 1;
    if (after && after != this) {
        at = track_points.count + 1;
        for (int32_t k = track_points.count; k >= 1; --k)
            if (track_points.id_at(k) == after->id) {
                at = k + 1;
                break;
            }
    }
    track_points.insert(static_cast<uint32_t>(at), &point_id);
    point.station = id;
}

void TrainStation::remove_point(TrainTrackPoint& point) {
    for (int32_t k = track_points.count; k >= 1; --k)
        if (track_points.id_at(k) == point.id) {
            track_points.remove(k);
            break;
        }
    // Cleared even when the id was not in the list. As with inserting, the curves stay as they
    // were until build_track() runs.
    point.station = 0;
}

// Null for an id whose item is gone or is no longer a track point; callers have to skip those.
TrainTrackPoint* TrainStation::track_point(int32_t k) const {
    Item* item = item_array.item(track_points.id_at(k));
    return item ? item->as_train_track_point() : nullptr;
}

PathCurve* TrainStation::curve(int32_t k) const {
    return k >= 1 && k <= curve_count() ? curves[static_cast<size_t>(k - 1)].get() : nullptr;
}

void TrainStation::append_curve(std::unique_ptr<PathCurve> piece) {
    if (!piece) return;
    loop_length += piece->length;
    curves.push_back(std::move(piece));
}

// The loop

void TrainStation::end_points(const ItemInfo& record, int cell_x, int cell_z, int rotation, float base_height,
                              TrackRecord& front, TrackRecord& back) {
    const float w = record.get_width(rotation), d = record.get_height(rotation);
    // A cell is 32 units wide, so 16 per cell of width reaches the middle: cell 10 with a width of
    // 4 gives 320 + 64 = 384.
    const float cx = 32.0f * static_cast<float>(cell_x) + 16.0f * w;
    const float cy = 32.0f * static_cast<float>(cell_z) + 16.0f * d;
    const float h = train_constants.station_offset[2] + base_height;
    const float sx = train_constants.station_offset[0], sy = train_constants.station_offset[1];
    // The first offset runs along the platform and the second to its side. Both ends share one
    // direction, from back to front, so the train leaves at the front and comes in at the back
    // heading the same way.
    switch (rotation) {
    case 0:
        front = {{cx - sy, cy + sx, h}, {0, 1, 0}};
        back = {{cx - sy, cy - sx, h}, {0, 1, 0}};
        break;
    case 2:
        front = {{cx - sx, cy - sy, h}, {-1, 0, 0}};
        back = {{cx + sx, cy - sy, h}, {-1, 0, 0}};
        break;
    case 4:
        front = {{cx + sy, cy - sx, h}, {0, -1, 0}};
        back = {{cx + sy, cy + sx, h}, {0, -1, 0}};
        break;
    case 6:
        front = {{cx + sx, cy + sy, h}, {1, 0, 0}};
        back = {{cx - sx, cy + sy, h}, {1, 0, 0}};
        break;
    default: front = back = {{cx, cy, h}, {0, 0, 0}}; break;
    }
}

void TrainStation::curve_between(BezierCurve& out, const TrackRecord& from, const TrackRecord& to) {
    // The inner control points lie on the two tangents, at a distance that grows with the gap: 100
    // units with a factor of 0.4 put them 40 away. Neighbouring pieces share a record and so meet
    // without a kink.
    const float k = length(sub(to.point, from.point)) * train_constants.curve_tangent;
    out.init(from.point, add(from.point, scale(from.direction, k)), sub(to.point, scale(to.direction, k)), to.point);
}

// Checks the length, then walks the curve in steps of about one unit, looking at the rise of each
// step and at how evenly the steps are spaced.
bool TrainStation::is_valid_curve(const PathCurve& piece) {
    const float total = piece.length;
    // Written so that a length that is not a number fails too.
    if (!(total >= train_constants.min_valid_turn && total <= train_constants.max_valid_turn)) return false;
    // A piece shorter than one unit is sampled in one step.
    const int steps = std::max(1, static_cast<int>(std::min(total, 1.0e6f)));
    // Starts above any chord the piece can have, so that the first sample replaces it.
    float shortest = 10.0f * total, longest = 0.0f;
    Vec3 previous = piece.point_at(0.0f);
    for (int i = 1; i <= steps; ++i) {
        Vec3 here = piece.point_at(static_cast<float>(i) / static_cast<float>(steps));
        if (std::fabs(here.z - previous.z) > train_constants.max_valid_rise) return false;
        const float chord = length(sub(here, previous));
        shortest = std::min(shortest, chord);
        longest = std::max(longest, chord);
        previous = here;
    }
    // The limit is a percentage of the shortest step: with 50 and a shortest step of 0.8, the
    // longest may be 1.2.
    return std::fabs(longest - shortest) <= train_constants.max_valid_stretch * shortest * 0.01f;
}

// Mirrors the previous direction about the line to the new point, which is the direction a
// circular arc through both points would have on arrival. From (1, 0, 0) with u = (0.6, 0.8, 0),
// along is 1.2 and the result is (-0.28, 0.96, 0).
TrainStation::TrackRecord TrainStation::record_toward(const TrackRecord& previous, const Vec3& point) {
    Vec3 u;
    vector_normalize(u, sub(point, previous.point));
    const float along = 2.0f * dot_product(previous.direction, u);
    return {point, sub(scale(u, along), previous.direction)};
}

void TrainStation::build_track() {
    free_curves();
    std::vector<Vec3> points;
    for (int32_t k = 1; k <= track_points.count; ++k)
        if (TrainTrackPoint* p = track_point(k)) points.push_back(p->track_position()); // stale ids are skipped
    const ItemInfo* record = info();
    // Without a track point there is no loop, not even the platform piece, so the station cannot
    // open.
    if (!points.empty() && record) {
        TrackRecord front, back;
        end_points(*record, x, y, orientation, z, front, back);

        auto platform = std::unique_ptr<LineCurve>(new (std::nothrow) LineCurve);
        if (platform) {
            // Runs from back to front, so the first Bezier piece carries on from its end.
            platform->init(back.point, front.point);
            append_curve(std::move(platform));
        }
        std::vector<TrackRecord> records;
        records.push_back(front);
        // Each direction builds on the one before, so moving one point reshapes the track after it
        // as well. Three points make five records and four Bezier pieces, five curves with the
        // platform.
        for (const Vec3& p : points) records.push_back(record_toward(records.back(), p));
        records.push_back(back);

        for (size_t i = 0; i + 1 < records.size(); ++i) {
            auto piece = std::unique_ptr<BezierCurve>(new (std::nothrow) BezierCurve);
            if (!piece) {
                free_curves();
                break;
            }
            curve_between(*piece, records[i], records[i + 1]);
            if (!is_valid_curve(*piece)) {
                // One bad piece drops the whole track, platform included, so that no loop with a
                // gap is left behind.
                free_curves();
                break;
            }
            append_curve(std::move(piece));
        }
    }
    // Runs even when the track came out empty, as an existing train still has its place on the old
    // curves.
    if (train) train->keep_on_track();
}

// Opening and the ride

bool TrainStation::can_open() const { return !is_open() && curve_count() >= 2 && inside_count == 0; }

void TrainStation::open() {
    if (is_open() || curve_count() < 2) return;
    // A train kept since closing, because people were still inside, is used again as it is.
    // Direction, variant and vehicle count are therefore taken over only when a new one is made.
    if (!train) {
        train.reset(new (std::nothrow) TrainSystem);
        if (!train) return;
        train->init(this, is_reversed(), static_cast<int8_t>(variant), static_cast<int8_t>(vehicle_count));
    }
    station_flags |= flag_open;
}

void TrainStation::close() {
    station_flags &= static_cast<uint8_t>(~flag_open);
    if (!train) return;
    if (inside_count == 0) {
        train->release();
        train.reset();
        return;
    }
    // A copy, so that a unit leaving the list while being told does not shift the places still to
    // be visited.
    std::vector<uint16_t> inside_now;
    for (int32_t k = 1; k <= inside_count; ++k) inside_now.push_back(inside_unit(k));
    const bool standing = train->is_stopped();
    for (uint16_t unit_id : inside_now) {
        UnitBody* unit = unit_id ? unit_side().get(unit_id) : nullptr;
        if (!unit || !train) continue;
        // Those waiting for this station are told at once, but seated ones only while the train
        // stands; riders under way finish their trip first.
        if (unit->waiting_train_station() == id || (standing && seated_in(*train, unit))) unit->notify_task(0);
    }
}

void TrainStation::process() {
    Item::process();
    // Repeats the closing at each step until the last person has left and the train can go.
    if (!is_open()) close();
    if (!train) return;
    // Unboarding comes before boarding, so that new passengers are not seated among riders who
    // have yet to get off.
    if (train->process()) train->unboard(nullptr);
    if (is_open() && train->is_stopped()) board_waiting();
}

// Needs a train, which process() has checked. The inside list is copied first, as boarding may
// change it.
void TrainStation::board_waiting() {
    std::vector<uint16_t> inside_now;
    for (int32_t k = 1; k <= inside_count; ++k) inside_now.push_back(inside_unit(k));
    for (uint16_t unit_id : inside_now) {
        if (train->is_full()) break;
        UnitBody* unit = unit_id ? unit_side().get(unit_id) : nullptr;
        if (!unit) continue;
        if (!is_visitor(unit)) {
            if (unit->waiting_train_station() == id) train->board(unit);
            continue;
        }
        // A visitor boards for its whole group, and only once every member waits here.
        UnitBody* leader = visitor_side().group_leader(unit);
        // Members are passed over here; their leader's own turn in the loop boards the group.
        if (leader && leader != unit) continue;
        UnitBody* members[64];
        int32_t count = visitor_side().group_members(unit, members, 64);
        // A group larger than the array is not boarded, since not every member could be checked;
        // the clamp below keeps the loop inside the array.
        bool all_waiting = unit->waiting_train_station() == id && count <= 64;
        count = std::clamp<int32_t>(count, 0, 64);
        for (int32_t m = 0; m < count && all_waiting; ++m)
            all_waiting = members[m] && members[m]->waiting_train_station() == id;
        if (all_waiting) train->board(unit);
    }

    // An empty train does not leave, however long it has stood.
    if (train->occupied_count() == 0) return;
    bool depart = train->is_full();
    if (!depart) {
        // The wait is an unsigned difference, which stays right when the millisecond counter
        // wraps: seated at 4294967000 and now at 500 gives 796. One rider over the limit is enough
        // to send off a train that is not full.
        const uint32_t now = app_game_time_ms;
        for (int32_t i = 0; i < train->vehicle_count && !depart; ++i)
            if (TrainVehicle* v = train->vehicle(i))
                for (int k = 1; k <= v->seat_count && !depart; ++k)
                    if (UnitBody* rider = v->seat_unit(k))
                        if (std::optional<uint32_t> seated = rider->ride_start_time())
                            depart = now - *seated > train_constants.max_seated_wait;
    }
    if (!depart) return;
    train->start();
    if (server) start_order("ORDER_STDSVR_TRAIN_START", 0, -1, 0);
}

// Save records

int TrainStation::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[station_block_size];
    ByteWriter w(block, sizeof block);
    w.u8(station_flags);
    w.u8(variant);
    w.u8(vehicle_count);
    // Only a mark that a train record follows; read() tests it for non-zero.
    w.u32(train ? 1u : 0u);
    w.f32(admission);
    w.f32(loop_length);
    if (!w.ok() || !file.write(block, sizeof block)) return 0;
    if (train && !train->write(file)) return 0;

    uint8_t count[4];
    ByteWriter cw(count, sizeof count);
    cw.u32(static_cast<uint32_t>(curves.size()));
    if (!file.write(count, sizeof count)) return 0;
    for (const auto& piece : curves)
        if (!piece->write(file)) return 0;
    return track_points.write(file);
}

int TrainStation::read(File& file) {
    if (!Item::read(file)) return 0;
    // A station read over an existing one first gives up its old train and curves, which would
    // otherwise mix with the stored ones.
    if (train) {
        train->release();
        train.reset();
    }
    free_curves();

    uint8_t block[station_block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    station_flags = r.u8();
    variant = r.u8();
    vehicle_count = r.u8();
    const uint32_t train_reference = r.u32();
    admission = r.f32();
    const float stored_length = r.f32();
    if (!r.ok()) return 0;

    if (train_reference) {
        train.reset(new (std::nothrow) TrainSystem);
        if (!train) return 0;
        // Set before reading, so that the train knows its station meanwhile, and again afterwards,
        // so that it holds whatever the reading did to it.
        train->station = this;
        if (!train->read(file)) return 0;
        train->station = this;
    }

    uint8_t count_bytes[4];
    if (!file.read(count_bytes, sizeof count_bytes)) return 0;
    ByteReader cr(count_bytes, sizeof count_bytes);
    const uint32_t count = cr.u32();
    const uint32_t size = file.size(), at = file.tell();
    // Dividing the bytes left avoids the overflow a multiplied count could cause. A curve takes at
    // least 40 bytes, so 400 bytes left allow no more than 10.
    if (at > size || count > (size - at) / min_stored_curve) return 0;
    for (uint32_t k = 0; k < count; ++k) {
        std::unique_ptr<PathCurve> piece = PathCurve::read(file);
        if (!piece) return 0;
        // Added directly instead of through append_curve(), because the total length comes from
        // the record.
        curves.push_back(std::move(piece));
    }
    loop_length = stored_length;

    // The list holds 32-bit item ids, so another element size would make id_at() misread it.
    if (!track_points.read(file) || track_points.element_size != 4) return 0;
    return 1;
}
