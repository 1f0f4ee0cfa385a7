/*
 * Owns the boats of one lake together with the dock and departure time they share.
 * boat_settings_init must run before boats are created, because each boat takes its seat count
 * from the settings at that point. init derives the dock from the lake's footprint and then makes
 * the boats, process passes each tick on to them, and board finds docked boats for a visitor's
 * group or for a single other unit. init, read and the destructor all go through release, which
 * empties the seats before the boats are destroyed.
 */
#include "world/rides/boat_fleet.h"

#include "data/game_play_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/rides/boat.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <algorithm>
#include <cstdio>

BoatSettings boat_settings;

namespace {

constexpr int max_group = 127; // a group's member count is a signed byte

bool is_visitor(const UnitBody* unit) { return unit->unit_kind() == UnitKind::visitor; }

} // namespace

void boat_settings_init() {
    const char* g = "BOAT";
    BoatSettings& s = boat_settings;
    s.def_admission = game_play_res.get_float(g, "DefAdmi$");
    s.min_admission = game_play_res.get_float(g, "MinAdmi$");
    s.max_admission = game_play_res.get_float(g, "MaxAdmi$");
    s.admission_step = game_play_res.get_float(g, "StpAdmi$");
    s.max_boats = game_play_res.get_float(g, "MaxBoat");
    s.small_seats = game_play_res.get_float(g, "SmalBoat");
    s.big_seats = game_play_res.get_float(g, "BigBoat");
    s.speed = game_play_res.get_float(g, "Speed");
    s.separation = game_play_res.get_float(g, "SBoatSep");
    s.max_z = game_play_res.get_float(g, "MaxZ");
    s.z_step = game_play_res.get_float(g, "ZStep");
    s.min_h_step = game_play_res.get_float(g, "MinHStep");
    s.max_h_step = game_play_res.get_float(g, "MaxHStep");
    s.min_h_inc = game_play_res.get_float(g, "MinHInc");
    s.max_h_inc = game_play_res.get_float(g, "MaxHInc");
    s.visitor_wait = game_play_res.get_float(g, "VisMxWBT");
    // Room for 8 characters and the terminator, as in SeatS0xy; a seat number of two digits would
    // be cut short.
    char key[9];
    for (int k = 0; k < BoatSettings::small_seat_data; ++k) {
        std::snprintf(key, sizeof key, "SeatS%dxy", k);
        game_play_res.get_floats(g, key, s.small_offset[k]);
        std::snprintf(key, sizeof key, "SeatS%dhv", k);
        game_play_res.get_floats(g, key, s.small_rotation[k]);
    }
    for (int k = 0; k < BoatSettings::big_seat_data; ++k) {
        std::snprintf(key, sizeof key, "SeatB%dxy", k);
        game_play_res.get_floats(g, key, s.big_offset[k]);
        std::snprintf(key, sizeof key, "SeatB%dhv", k);
        game_play_res.get_floats(g, key, s.big_rotation[k]);
    }
    s.animal_forward = game_play_res.get_float(g, "SeatAEXO");
    s.animal_up = game_play_res.get_float(g, "SeatAEZO");
}

void boat_settings_deinit() { boat_settings = BoatSettings(); }

BoatFleet::~BoatFleet() { release(); }

void BoatFleet::init(BoatFleetLake* owner, bool reversed, int small, int big, uint8_t variant) {
    release();
    lake = owner;
    reverse = reversed ? 1 : 0;
    dock[0] = dock[1] = dock[2] = 0;
    if (lake) {
        int rotation = 0, x = 0, z = 0, x2 = 0, z2 = 0;
        lake->boat_lake_footprint(rotation, x, z, x2, z2);
        // The dock lies midway along one axis and 7 cells in from an edge on the other. x2 and z2
        // are the last cells inside the footprint, so its far edge is x2 + 1 and 7 cells in from
        // there is x2 - 6. For rotation 2 with z 10, z2 29 and x2 40, the dock is at cell 34, 20,
        // or 1088, 640 in world units.
        switch (rotation) {
        case 2:
            dock[0] = 32.0f * static_cast<float>(x2 - 6);
            dock[1] = 32.0f * static_cast<float>((z + z2 + 1) / 2);
            break;
        case 4:
            dock[0] = 32.0f * static_cast<float>((x + x2 + 1) / 2);
            dock[1] = 32.0f * static_cast<float>(z2 - 6);
            break;
        case 6:
            dock[0] = 32.0f * static_cast<float>(x + 7);
            dock[1] = 32.0f * static_cast<float>((z + z2 + 1) / 2);
            break;
        default:
            dock[0] = 32.0f * static_cast<float>((x + x2 + 1) / 2);
            dock[1] = 32.0f * static_cast<float>(z + 7);
            break;
        }
    }
    small = std::max(small, 0);
    big = std::max(big, 0);
    boats.reserve(static_cast<size_t>(small + big));
    for (int k = 0; k < small + big; ++k) {
        auto b = std::make_unique<Boat>();
        // Small boats come first: small 2 and big 1 give small, small, big. The dock is already
        // set, as the boat copies its position from it.
        b->init(this, k < small ? Boat::kind_small : Boat::kind_big, variant);
        boats.push_back(std::move(b));
    }
}

void BoatFleet::release() {
    // Anyone still aboard is taken off first, so that no unit hangs on a destroyed boat.
    for (auto& b : boats) b->clear_seats(-1);
    boats.clear();
}

void BoatFleet::process() {
    for (auto& b : boats) b->process();
}

// Boats are numbered from 0, unlike seats, which start at 1.
Boat* BoatFleet::boat(int k) const {
    return k >= 0 && k < static_cast<int>(boats.size()) ? boats[static_cast<size_t>(k)].get() : nullptr;
}

int BoatFleet::boat_index(const Boat* b) const {
    for (size_t k = 0; k < boats.size(); ++k)
        if (boats[k].get() == b) return static_cast<int>(k);
    return -1;
}

Boat* BoatFleet::find_boat_of(const UnitBody* unit) const {
    // An empty seat gives null from seat_unit, so a null unit would otherwise match the first free
    // seat.
    if (!unit) return nullptr;
    for (auto& b : boats)
        for (int k = 1; k <= static_cast<int>(b->seats.size()); ++k)
            if (b->seat_unit(k) == unit) return b.get();
    return nullptr;
}

int8_t BoatFleet::occupied_count() const {
    int n = 0;
    for (auto& b : boats)
        for (int k = 1; k <= static_cast<int>(b->seats.size()); ++k)
            if (b->seat_unit(k)) ++n;
    // The result is a signed byte, so the count stops at 127 instead of wrapping to a negative
    // number.
    return static_cast<int8_t>(std::min(n, 127));
}

bool BoatFleet::board(UnitBody* unit) {
    if (!unit) return false;
    if (!is_visitor(unit)) {
        for (auto& b : boats) {
            // Only docked boats take riders; one that already has some but still has room will do.
            if (b->under_way() || b->free_seats() <= 0) continue;
            if (!b->sit(unit)) continue;
            unit->notify_task(1);
            return true;
        }
        return false;
    }

    // A visitor stands for its group; without group data it is a group of one.
    UnitBody* members[max_group];
    // The count is cut to the size of the array, so the loops below stay inside members.
    int n = std::min(visitor_side().group_members(unit, members, max_group), max_group);
    if (n <= 0) {
        members[0] = unit;
        n = 1;
    }

    for (auto& b : boats) {
        // The first docked boat with room for the whole group is taken: a group of 4 passes over a
        // boat with 3 free seats and boards the next one with 6.
        if (b->under_way() || b->free_seats() < n) continue;
        // Each member is told as soon as it sits. The next sit checks the seats again through
        // seat_unit, which empties any seat whose unit does not report riding this lake.
        for (int k = 0; k < n; ++k)
            if (b->sit(members[k])) members[k]->notify_task(1);
        return true;
    }

    // No single boat holds the group: spread it over the docked boats, seating only the members that
    // wait for this lake.
    uint32_t lake_id = lake ? lake->boat_lake_id() : 0;
    bool seated = false;
    int next = 0;
    for (auto& b : boats) {
        if (next >= n) break;
        if (b->under_way()) continue;
        int room = b->free_seats();
        if (room <= 0) continue;
        // next carries on from boat to boat: 5 members over boats with 3 and 4 free seats are
        // split into members 0 to 2 and 3 to 4.
        int end = std::min(n, next + room);
        for (; next < end; ++next) {
            UnitBody* m = members[next];
            uint32_t waiting = m->waiting_boat_lake();
            // 0 means waiting for no lake. Without the first test such a unit would match a fleet
            // that has no lake, whose lake_id is 0 as well.
            if (!waiting || waiting != lake_id) continue;
            if (b->sit(m)) {
                m->notify_task(1);
                seated = true;
            }
        }
    }
    // True as soon as one member got a seat, even if others are left on the shore.
    return seated;
}

int BoatFleet::write(File& file) const {
    uint8_t block[block_size];
    ByteWriter w(block, sizeof block);
    // The lake is written only as a mark; read skips it and takes the lake from its caller.
    w.u32(lake ? 1u : 0u);
    w.u8(reverse);
    for (float v : dock) w.f32(v);
    w.f32(last_departure);
    w.u32(boats.empty() ? 0u : 1u);
    w.i16(static_cast<int16_t>(boats.size()));
    if (!file.write(block, sizeof block)) return 0;
    for (auto& b : boats)
        if (!b->write(file)) return 0;
    return 1;
}

int BoatFleet::read(File& file, BoatFleetLake* owner) {
    release();
    lake = owner;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    r.u32(); // the lake: the caller's
    reverse = r.u8();
    for (float& v : dock) v = r.f32();
    last_departure = r.f32();
    uint32_t boats_ref = r.u32();
    int16_t count = r.i16();
    if (!r.ok() || count < 0) return 0;
    // A fleet without boats is a valid record and ends here.
    if (!boats_ref || count == 0) return 1;
    // Every boat record takes far more than a byte: a count beyond the bytes left is a broken file.
    uint32_t size = file.size(), at = file.tell();
    // at is compared with size first because the subtraction is unsigned and would wrap to a huge
    // number.
    if (at > size || static_cast<uint32_t>(count) > size - at) return 0;
    boats.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        auto b = std::make_unique<Boat>();
        // The boat's record holds only a mark for its fleet, so the pointer is set here; without
        // it process would return at once.
        b->fleet = this;
        // On failure the boat being read is dropped, while those read before it stay in the fleet.
        if (!b->read(file)) return 0;
        b->fleet = this;
        boats.push_back(std::move(b));
    }
    return 1;
}
