// The save record of a unit (its root part, the unit block, the callback codes, the route, the animation
// keys, the name and the data orders of its queue) and the unit list's record.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "platform/byte_stream.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/routes/path_curve.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace unit_save {

// The unit block takes this many bytes on file whatever it holds: write() pads a shorter one with
// zeros and fails on a longer one, and read() asks for this length.
constexpr uint32_t block_size = 2492;
// Must match the header fields put together in Unit::write(): nine of 4 bytes and one of 2 make
// 38. A field added there needs this number and the reads in Unit::read() changed too.
constexpr uint32_t route_header_size = 38;
// Three 16-bit coordinates a waypoint, so a route of 10 waypoints makes a piece of 60 bytes.
constexpr uint32_t point_size = 6;
// The most a route's header can count; the reader also checks them against the bytes left.
constexpr int32_t max_route_points = 32767;
constexpr int32_t max_route_curves = 32767;
// Codes run from 0 to 6. Saving turns a higher word into 0, but loading refuses the whole unit
// over one, so both sides must share this limit.
constexpr uint32_t highest_callback_code = 6;

// An address means nothing to a later run, so a pointer is stored as a flag: 1 for set, 0 for
// null. Where the target is needed again, its index or keys follow after the block.
uint32_t ref(const void* p) { return p ? 1u : 0u; }

// The put_ and get_ pairs must name the same fields in the same order and widths. Nothing in the
// block marks where a field starts, so one difference shifts whatever is read after it.
void put_direction(ByteWriter& w, const Direction& d) {
    w.u8(d.heading);
    w.f32(d.pitch);
    w.f32(d.second_angle);
}

void get_direction(ByteReader& r, Direction& d) {
    d.heading = r.u8();
    d.pitch = r.f32();
    d.second_angle = r.f32();
}

void put_vec(ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

void get_vec(ByteReader& r, Vec3& v) {
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
}

void put_task(ByteWriter& w, const TaskRecord& t) {
    w.u32(t.task);
    w.i32(t.parameter);
    w.u32(t.value);
    w.f32(t.start_minute);
    w.u32(t.state);
    w.u32(t.result_state);
    w.u8(t.counter);
}

void get_task(ByteReader& r, TaskRecord& t) {
    t.task = r.u32();
    t.parameter = r.i32();
    t.value = r.u32();
    t.start_minute = r.f32();
    t.state = r.u32();
    t.result_state = r.u32();
    t.counter = r.u8();
}

void put_action(ByteWriter& w, const ActionRecord& a) {
    w.u16(a.kind);
    w.u16(a.x);
    w.u16(a.z);
    w.i16(a.height);
    w.u16(a.value);
}

void get_action(ByteReader& r, ActionRecord& a) {
    a.kind = r.u16();
    a.x = r.u16();
    a.z = r.u16();
    a.height = r.i16();
    a.value = r.u16();
}

// Writes the Order half and the UnitOrder half whatever the entry's kind, so an entry takes 61
// bytes (1 for the kind, 34 and 26 for the halves) and the fields behind the queue keep their
// offsets.
void put_order(ByteWriter& w, const OrderQueueEntry& e) {
    w.u8(e.kind);
    const Order& o = e.order;
    w.u32(ref(o.unit));
    w.u32(ref(o.definition));
    w.u16(o.x);
    w.u16(o.z);
    w.i16(o.value);
    w.u32(o.item);
    w.u16(o.para1);
    w.u16(o.para2);
    w.u16(o.para3);
    w.u32(ref(o.mapping));
    w.i16(o.sub_order);
    w.u32(o.sub_order_start_ms);
    const UnitOrder& u = e.unit_order;
    w.u32(u.id);
    w.u32(u.item);
    w.u16(u.x);
    w.u16(u.z);
    w.i16(u.value);
    w.u16(u.para1);
    w.i16(u.para2);
    w.u16(u.para3);
    w.u32(u.start_ms);
    w.u16(u.extra);
}

// The stored references of a data order, resolved after the block.
struct StoredOrderRefs {
    // Flags, not indices: a nonzero definition means a 2-byte order index follows the name on
    // file, and a nonzero mapping means four animation keys follow.
    uint32_t definition = 0;
    uint32_t mapping = 0;
};

// Leaves the three pointers null and hands the flags back in refs, because the index and keys they
// announce lie further on in the file. Unit::read() fills the pointers in once it gets there.
void get_order(ByteReader& r, OrderQueueEntry& e, StoredOrderRefs& refs) {
    e.kind = r.u8();
    Order& o = e.order;
    r.u32(); // owner: this unit
    refs.definition = r.u32();
    o.x = r.u16();
    o.z = r.u16();
    o.value = r.i16();
    o.item = r.u32();
    o.para1 = r.u16();
    o.para2 = r.u16();
    o.para3 = r.u16();
    refs.mapping = r.u32();
    o.sub_order = r.i16();
    o.sub_order_start_ms = r.u32();
    o.unit = nullptr;
    o.definition = nullptr;
    o.mapping = nullptr;
    UnitOrder& u = e.unit_order;
    u.id = r.u32();
    u.item = r.u32();
    u.x = r.u16();
    u.z = r.u16();
    u.value = r.i16();
    u.para1 = r.u16();
    u.para2 = r.i16();
    u.para3 = r.u16();
    u.start_ms = r.u32();
    u.extra = r.u16();
}

int put_mapping_keys(File& file, const AnimationMapping* m) {
    // A null mapping is written as four zeros. The pieces are there either way, and group 0 is
    // what get_mapping_keys() turns back into null.
    const int16_t keys[4] = {m ? m->group : int16_t(0), m ? m->action : int16_t(0), m ? m->condition : int16_t(0),
                             m ? m->condition2 : int16_t(0)};
    for (int16_t k : keys)
        if (!put_u16_piece(file, static_cast<uint16_t>(k))) return 0;
    return 1;
}

// The four keys read back; the mapping they find, null for group 0.
bool get_mapping_keys(File& file, const AnimationMapping*& out) {
    // On a failed read the function returns before touching out, so the caller keeps the pointer
    // it had.
    uint16_t k[4] = {};
    for (uint16_t& v : k)
        if (!get_u16_piece(file, v)) return false;
    // Undoes the unsigned cast made on saving: a key of -1 is stored as 65535 and comes back as
    // -1.
    const auto s = [](uint16_t v) { return static_cast<int16_t>(v); };
    // Group alone decides whether a lookup is made. Keys that find no mapping are not a read
    // failure: the function still returns true.
    out = k[0] ? animation_res.find_mapping(s(k[0]), s(k[1]), s(k[2]), s(k[3])) : nullptr;
    return true;
}

// A name as a 2-byte length and its characters, or a lone zero length.
int put_name(File& file, const char* name) {
    // A null name and an empty one both give length 0, so after loading they are the same: no
    // name.
    const size_t length = name ? std::strlen(name) : 0;
    // A name over the limit fails the save instead of being cut.
    if (length > Unit::max_name_bytes) return 0;
    if (!put_u16_piece(file, static_cast<uint16_t>(length))) return 0;
    // The characters go out without a terminating zero; the reader supplies it from its cleared
    // buffer.
    return length == 0 || file.write(name, static_cast<uint32_t>(length));
}

bool read_unit_name(File& file, char (&text)[Unit::max_name_bytes + 1]) {
    // The buffer has one byte more than the longest name and is cleared first, so the text stays
    // terminated even when the copy fills all max_name_bytes.
    std::memset(text, 0, sizeof text);
    uint16_t length = 0;
    if (!get_u16_piece(file, length)) return false;
    if (length == 0) return true;
    // The piece is read whole, tagged or not; a longer name is cut to the field.
    std::vector<uint8_t> piece;
    if (!get_piece(file, piece, length)) return false;
    std::memcpy(text, piece.data(), std::min<size_t>(piece.size(), Unit::max_name_bytes));
    return true;
}

// A running effect: its script and placement, on the unit's bone or free-standing, and its start.
struct StoredEffect {
    char script[WorldObject::script_name_size] = {};
    // on_unit is 1 when the effect was attached to the unit being saved; 0 covers an effect with
    // no owner or another one.
    uint8_t attach_mode = 0, time_mode = 0, on_unit = 0;
    // Filled from the object's attach_flags and given back to attach_to() when on_unit is set;
    // otherwise 0 is passed in its place.
    uint32_t bone = 0;
    float offset[3] = {}, rotation[3] = {};
    uint32_t start_ms = 0;
};

void put_effects(ByteWriter& w, const Unit& u) {
    // Counts the entries that have an object instead of storing effect_count. With three effects
    // of which the second is null, 2 is written, and the loaded unit holds them without the gap.
    int8_t n = 0;
    for (int k = 0; k < u.effect_count && k < Unit::max_effects; ++k) n += u.effects[k].object != nullptr;
    w.i8(n);
    for (int k = 0; k < u.effect_count && k < Unit::max_effects; ++k) {
        const WorldObject* o = u.effects[k].object;
        if (!o) continue;
        w.fixed_string(o->particle_script, WorldObject::script_name_size);
        w.u8(o->particle_place.attach_mode);
        w.u8(o->particle_place.time_mode);
        w.u8(o->attach_owner() == &u ? 1 : 0);
        w.u32(o->attach_flags);
        for (float v : o->start_position) w.f32(v);
        for (float v : o->start_rotation) w.f32(v);
        w.u32(u.effects[k].start_ms);
    }
}

bool get_effects(ByteReader& r, std::vector<StoredEffect>& out) {
    const int8_t n = r.i8();
    // The count is checked before the list is sized by it. It is a signed byte, so a stored 200
    // reads as -56 and is refused.
    if (n < 0 || n > Unit::max_effects) return false;
    out.resize(static_cast<size_t>(n));
    for (StoredEffect& e : out) {
        if (!r.fixed_string(e.script, sizeof e.script, sizeof e.script)) return false;
        e.attach_mode = r.u8();
        e.time_mode = r.u8();
        e.on_unit = r.u8();
        e.bone = r.u32();
        for (float& v : e.offset) v = r.f32();
        for (float& v : e.rotation) v = r.f32();
        e.start_ms = r.u32();
    }
    return true;
}

// Appends at effect_count without a bounds check. That holds because get_effects() allows at most
// max_effects entries and Unit::read() sets the count to 0 before the first call. The new object
// belongs to the unit's effects array, which Unit::read() deletes from on a later load.
void restart_effect(Unit& u, const StoredEffect& e) {
    auto* effect = new WorldObject;
    effect->set_active();
    effect->attach_to(e.on_unit ? &u : nullptr, e.on_unit ? e.bone : 0, e.offset, e.rotation);
    effect->particle_place.zoo = u.zoo_index;
    // When the script does not start, its name and modes are copied in by hand, so the object
    // still carries what put_effects() needs and the next save writes the same effect.
    if (!effect->start_particle_script(e.script, e.attach_mode, e.time_mode, false)) {
        std::memcpy(effect->particle_script, e.script, sizeof effect->particle_script);
        effect->particle_place.attach_mode = e.attach_mode;
        effect->particle_place.time_mode = e.time_mode;
    }
    // The saved start time is kept, not the time of loading.
    u.effects[u.effect_count++] = UnitEffect{effect, e.start_ms};
}

} // namespace unit_save

// Maps a callback word to the code kept on file: 6 stays 6, while 7 or more becomes 0.
uint32_t Unit::callback_code(uint32_t word) { return word <= unit_save::highest_callback_code ? word : 0; }

// Returns 1 when the whole record is written and 0 at the first failure; what was already written
// stays in the file. The order of the parts is fixed by read(), which takes them in the same
// sequence.
int Unit::write(File& file) {
    using namespace unit_save;
    if (!WorldObject::write(file)) return 0;

    // The fields are gathered in memory first, so the block's size can be checked and padded
    // before any of it reaches the file.
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.u8(pending_callback_byte);
    w.u8(callback_byte);
    w.u32(serial);
    w.i16(id);
    w.i16(size);
    w.u16(zoo_index);
    w.u16(zoo_number);
    // Loading skips this flag: the length in front of the name tells whether there is one.
    w.u32(ref(name()));
    for (float v : {x, z, height, floor_height, previous_height}) w.f32(v);
    w.i16(cell_x);
    w.i16(cell_z);
    put_direction(w, heading);
    put_direction(w, heading2);
    w.u8(height_flags);
    w.f32(walk.distance_countdown);
    w.i16(walk.failed_searches);
    w.f32(moved_distance);
    put_vec(w, collision_box.centre);
    for (const Vec3& a : collision_box.axes) put_vec(w, a);
    for (float v : collision_box.half_extents) w.f32(v);
    w.u8(walk.collision_wait);
    w.i32(walk.arrival_octant);
    w.u8(on_platform);
    w.u32(created_day);
    w.f32(created_minute);
    w.u32(created_ms);
    w.f32(speed);
    w.u8(room_reserved);
    w.i16(room_x);
    w.i16(room_z);
    w.u8(room_octant);
    w.i16(room_width);
    w.i16(room_length);
    w.u8(in_water);
    w.u8(flags);
    // The arrays of the block are written in full, unused entries included, with their count
    // behind them. This keeps the fields that follow at the same offset however many entries are
    // in use.
    for (const OrderQueueEntry& e : orders) put_order(w, e);
    w.i16(order_count);
    w.f32(watch_start_minute);
    put_action(w, action);
    w.u32(action_start_ms);
    // The keys themselves come after the route. read() needs this flag as well, since it clears
    // the mapping when the flag is 0.
    w.u32(ref(action_mapping));
    put_task(w, task);
    put_task(w, last_task);
    for (const TaskRecord& t : saved_tasks) put_task(w, t);
    w.i8(saved_task_count);
    for (const InteractReservation& r : reservations) {
        w.u32(r.item);
        w.u16(r.group);
        w.u16(r.index);
    }
    w.i16(reservation_count);
    w.u16(partner_id);
    w.u32(partner_serial);
    for (const AttachedProp& p : props) {
        w.u8(p.slots);
        w.u32(p.item);
    }
    w.i16(prop_count);
    for (float v : head_angles) w.f32(v);
    for (float v : head_targets) w.f32(v);
    w.u32(floor_item);
    w.i16(floor_unit);
    w.i16(advice_entry);
    w.u32(advice_time_ms);
    w.u32(inside_item);
    for (const TaskHistoryEntry& h : history) {
        w.u32(h.task);
        w.i32(h.parameter);
        w.u32(h.word);
        w.f32(h.start_minute);
    }
    w.i16(history_count);
    w.u8(meeting.leader);
    w.i16(meeting.offset_x);
    w.i16(meeting.offset_z);
    w.u8(meeting.facing);
    w.u8(meeting.flag);
    w.u8(walk.retries);
    w.u8(walk.movement_options);
    w.u16(walk.wait_ms);
    for (const UnitGoal& g : walk.goals) {
        w.i16(g.x);
        w.i16(g.z);
        w.i16(g.height);
    }
    w.i8(walk.goal_count);
    for (uint32_t d : walk.doors) w.u32(d);
    w.i8(walk.door_count);
    // Past the fields above the block is zero in older files: a unit read from one has taken no turns and
    // runs no effects.
    w.u8(walk.clearance_turns);
    // The list varies in length with the number of effects, so it comes after the fixed fields and
    // takes its space from the padding.
    put_effects(w, *this);
    // An oversized block has to fail here: the resize below would silently cut off its tail.
    if (!w.ok() || bytes.size() > block_size) return 0;
    bytes.resize(block_size, 0);
    if (!file.write(bytes.data(), block_size)) return 0;

    // Both words pass through callback_code(), so the record never carries a code that read()
    // would refuse.
    if (!put_u32_piece(file, callback_code(pending_cell_callback)) ||
        !put_u32_piece(file, callback_code(cell_callback)))
        return 0;

    // The route: its header, its waypoints and its curves.
    const size_t points = walk.route.points.size();
    const size_t curves = walk.route.curves.size();
    // The waypoint count is stored in 16 signed bits, where 32768 would turn into -32768. Both
    // limits are the ones read() applies.
    if (points > static_cast<size_t>(max_route_points) || curves > static_cast<size_t>(max_route_curves)) return 0;
    ByteWriter h;
    h.u32(points ? 1u : 0u);
    h.i16(static_cast<int16_t>(points));
    h.i32(walk.route.count);
    h.f32(walk.route.max_handle);
    h.u32(curves ? 1u : 0u);
    h.i32(static_cast<int32_t>(curves));
    // The count a second time, in the place of a capacity; read() skips it.
    h.i32(static_cast<int32_t>(curves));
    h.i32(walk.route.curve_index);
    h.f32(walk.route.curve_distance);
    h.i32(walk.route.current);
    if (!put_piece(file, h)) return 0;
    // Without waypoints no piece is written at all, and read() skips it on the same condition.
    if (points) {
        ByteWriter p;
        for (const RouteWaypoint& q : walk.route.points) {
            p.i16(q.x);
            p.i16(q.z);
            p.i16(q.height);
        }
        if (!put_piece(file, p)) return 0;
    }
    // The header has already promised this many curves, so a null one fails the save instead of
    // being left out.
    for (const auto& c : walk.route.curves)
        if (!c || !c->write(file)) return 0;

    if (!put_mapping_keys(file, action_mapping)) return 0;
    if (!put_name(file, name())) return 0;

    // Adds the parts that the flags in the block announce, in queue order. A definition or mapping
    // written here without its flag set, or the reverse, would put the reader out of step for the
    // rest of the file.
    for (int k = 0; k < order_count && k < max_orders; ++k) {
        const OrderQueueEntry& e = orders[k];
        if (e.kind != OrderQueueEntry::data_order) continue;
        if (e.order.definition && !put_u16_piece(file, e.order.definition->index)) return 0;
        if (e.order.mapping && !put_mapping_keys(file, e.order.mapping)) return 0;
    }
    return 1;
}

// Loads in the order write() saved. On a return of 0 the unit may hold a mix of old and loaded
// fields, so the caller must drop it, as UnitArray::read() does.
int Unit::read(File& file) {
    using namespace unit_save;
    if (!WorldObject::read(file)) return 0;

    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, block_size)) return 0;
    ByteReader r(bytes.data(), bytes.size());
    pending_callback_byte = r.u8();
    callback_byte = r.u8();
    serial = r.u32();
    id = r.i16();
    size = r.i16();
    zoo_index = r.u16();
    zoo_number = r.u16();
    r.u32(); // name: follows the route
    for (float* v : {&x, &z, &height, &floor_height, &previous_height}) *v = r.f32();
    cell_x = r.i16();
    cell_z = r.i16();
    get_direction(r, heading);
    get_direction(r, heading2);
    height_flags = r.u8();
    walk.distance_countdown = r.f32();
    walk.failed_searches = r.i16();
    moved_distance = r.f32();
    get_vec(r, collision_box.centre);
    for (Vec3& a : collision_box.axes) get_vec(r, a);
    for (float& v : collision_box.half_extents) v = r.f32();
    walk.collision_wait = r.u8();
    walk.arrival_octant = r.i32();
    on_platform = r.u8();
    created_day = r.u32();
    created_minute = r.f32();
    created_ms = r.u32();
    speed = r.f32();
    room_reserved = r.u8();
    room_x = r.i16();
    room_z = r.i16();
    room_octant = r.u8();
    room_width = r.i16();
    room_length = r.i16();
    in_water = r.u8();
    flags = r.u8();
    // Kept under the same index as the orders until their definitions and mappings are reached
    // after the name.
    StoredOrderRefs order_refs[max_orders];
    for (int k = 0; k < max_orders; ++k) get_order(r, orders[k], order_refs[k]);
    const int16_t orders_read = r.i16();
    watch_start_minute = r.f32();
    get_action(r, action);
    action_start_ms = r.u32();
    const uint32_t mapping_ref = r.u32();
    get_task(r, task);
    get_task(r, last_task);
    for (TaskRecord& t : saved_tasks) get_task(r, t);
    const int8_t saved_tasks_read = r.i8();
    for (InteractReservation& v : reservations) {
        v.item = r.u32();
        v.group = r.u16();
        v.index = r.u16();
    }
    const int16_t reservations_read = r.i16();
    partner_id = r.u16();
    partner_serial = r.u32();
    for (AttachedProp& p : props) {
        p.slots = r.u8();
        p.item = r.u32();
    }
    const int16_t props_read = r.i16();
    for (float& v : head_angles) v = r.f32();
    for (float& v : head_targets) v = r.f32();
    floor_item = r.u32();
    floor_unit = r.i16();
    advice_entry = r.i16();
    advice_time_ms = r.u32();
    inside_item = r.u32();
    for (TaskHistoryEntry& v : history) {
        v.task = r.u32();
        v.parameter = r.i32();
        v.word = r.u32();
        v.start_minute = r.f32();
    }
    const int16_t history_read = r.i16();
    meeting.leader = r.u8();
    meeting.offset_x = r.i16();
    meeting.offset_z = r.i16();
    meeting.facing = r.u8();
    meeting.flag = r.u8();
    walk.retries = r.u8();
    walk.movement_options = r.u8();
    walk.wait_ms = r.u16();
    for (UnitGoal& g : walk.goals) {
        g.x = r.i16();
        g.z = r.i16();
        g.height = r.i16();
    }
    const int8_t goals_read = r.i8();
    for (uint32_t& d : walk.doors) d = r.u32();
    const int8_t doors_read = r.i8();
    walk.clearance_turns = r.u8();
    std::vector<StoredEffect> stored_effects;
    if (!get_effects(r, stored_effects)) return 0;
    // Tested once, after the last field of the block and before a count from it is used.
    if (!r.ok()) return 0;
    // Both ends are allowed, since a count equal to the array's size means a full array.
    const auto within = [](int v, int n) { return v >= 0 && v <= n; };
    // The counts become the unit's only once each fits its array: a refused unit is torn down with none.
    if (!within(orders_read, max_orders) || !within(saved_tasks_read, max_saved_tasks) ||
        !within(reservations_read, max_reservations) || !within(props_read, max_props) ||
        !within(history_read, max_history) || !within(goals_read, UnitWalk::max_goals) ||
        !within(doors_read, UnitWalk::max_doors))
        return 0;
    order_count = orders_read;
    saved_task_count = saved_tasks_read;
    reservation_count = reservations_read;
    prop_count = props_read;
    history_count = history_read;
    walk.goal_count = goals_read;
    walk.door_count = doors_read;

    uint32_t codes[2] = {};
    if (!get_u32_piece(file, codes[0]) || !get_u32_piece(file, codes[1])) return 0;
    // Checked before either code is stored, so the unit's callback words never hold a value
    // outside 0 to 6.
    if (codes[0] > highest_callback_code || codes[1] > highest_callback_code) return 0;
    pending_cell_callback = codes[0];
    cell_callback = codes[1];

    // The route. Its counts are checked against their limits and the bytes left before anything is made.
    std::vector<uint8_t> header;
    if (!get_piece(file, header, route_header_size)) return 0;
    ByteReader hr(header.data(), header.size());
    const uint32_t points_ref = hr.u32();
    const int16_t points = hr.i16();
    const int32_t route_count = hr.i32();
    const float max_handle = hr.f32();
    hr.u32(); // the curves' reference: the count says
    const int32_t curves = hr.i32();
    hr.i32(); // capacity: the count is what is made
    const int32_t curve_index = hr.i32();
    const float curve_distance = hr.f32();
    const int32_t route_current = hr.i32();
    // Without the reference flag the count is ignored: a flag of 0 with a count of 12 gives 0
    // waypoints, and no waypoint piece is read.
    const int32_t stored_points = points_ref ? points : 0;
    // Negative counts are turned away before the casts to uint64_t, which would make -1 an
    // enormous number.
    if (!hr.ok() || points < 0 || !within(curves, max_route_curves) ||
        !count_fits(file, static_cast<uint64_t>(stored_points), point_size, max_route_points) ||
        !count_fits(file, static_cast<uint64_t>(curves), PathCurve::line_record_size, max_route_curves))
        return 0;
    // With 5 waypoints count may be 0 to 4 and current 0 to 5, so current may stand one past the
    // last waypoint. Without waypoints count must be 0 and current at most 1.
    const bool route_sound = stored_points == 0 ? route_count == 0 && route_current <= 1
                                                : route_count >= 0 && route_count < stored_points &&
                                                      route_current >= 0 && route_current <= stored_points;
    // For 3 curves the index may be -1 to 3; both the value before the first curve and the one
    // past the last are accepted.
    if (!route_sound || curve_index < -1 || curve_index > curves) return 0;
    // Curves are appended below, so those the unit already had must go first. This waits until the
    // header has passed its checks.
    walk.route.clear();
    if (stored_points) {
        std::vector<uint8_t> p;
        // The product cannot overflow: at most 32767 waypoints of 6 bytes make 196602.
        if (!get_piece(file, p, static_cast<uint32_t>(stored_points) * point_size)) return 0;
        ByteReader pr(p.data(), p.size());
        walk.route.points.resize(static_cast<size_t>(stored_points));
        for (RouteWaypoint& q : walk.route.points) {
            q.x = pr.i16();
            q.z = pr.i16();
            q.height = pr.i16();
        }
    }
    // Room is made for all the curves now, so the list need not grow between the release of a
    // curve and its storing.
    walk.route.curves.reserve(static_cast<size_t>(curves));
    for (int32_t k = 0; k < curves; ++k) {
        // The pointer owns the curve until its kind is known, so a refused one is freed on return.
        // The kind check is also what makes the cast to BezierCurve valid.
        std::unique_ptr<PathCurve> c = PathCurve::read(file);
        // A unit's route follows Bézier curves only: a line or an arc has no place in it.
        if (!c || c->kind != PathCurve::kind_bezier) return 0;
        walk.route.curves.emplace_back(static_cast<BezierCurve*>(c.release()));
    }
    walk.route.count = route_count;
    walk.route.current = route_current;
    walk.route.max_handle = max_handle;
    walk.route.curve_index = curve_index;
    walk.route.curve_distance = curve_distance;

    // The four keys are read even when mapping_ref is 0, because write() puts them in the file in
    // any case and the name comes after them.
    action_mapping = nullptr;
    if (!get_mapping_keys(file, action_mapping)) return 0;
    // Without a mapping on file the unit has none, whatever its keys would find.
    if (!mapping_ref) action_mapping = nullptr;

    char text[max_name_bytes + 1];
    if (!read_unit_name(file, text)) return 0;
    // The old name is released even if the record has none, so a unit that had a name does not
    // keep it.
    free_name();
    if (text[0]) set_name(text);

    for (int k = 0; k < order_count; ++k) {
        OrderQueueEntry& e = orders[k];
        if (e.kind != OrderQueueEntry::data_order) continue;
        Order& o = e.order;
        o.unit = this;
        // The file holds an index only for a flagged definition. An index that order_res does not
        // know refuses the unit, while a mapping that is not found just stays null.
        if (order_refs[k].definition) {
            uint16_t index = 0;
            if (!get_u16_piece(file, index)) return 0;
            o.definition = order_res.get(index);
            if (!o.definition) return 0;
        }
        // The running order indexes its sub-orders by this number.
        if (o.sub_order < 0 || o.sub_order > (o.definition ? o.definition->sub_order_count() : 0)) return 0;
        if (order_refs[k].mapping && !get_mapping_keys(file, o.mapping)) return 0;
    }
    // Entries past the count hold nothing live.
    for (int k = order_count; k < max_orders; ++k) {
        orders[k].order.unit = nullptr;
        orders[k].order.definition = nullptr;
        orders[k].order.mapping = nullptr;
    }

    // What belongs to this run only: the crown is made again, the actor by the park view. The effects are
    // started again where they ran.
    delete attached;
    attached = nullptr;
    // The objects are deleted while the array still points at them. The array and count are then
    // cleared, as restart_effect() appends from that count.
    for (int k = 0; k < effect_count && k < max_effects; ++k) delete effects[k].object;
    for (UnitEffect& e : effects) e = UnitEffect{};
    effect_count = 0;
    for (const StoredEffect& e : stored_effects) restart_effect(*this, e);
    // Set here because the flags byte read from the block has replaced whatever the unit had.
    flags |= flag_actor_built;
    return 1;
}

// The unit list

int UnitArray::write(File& file) const {
    const int32_t n = count();
    // The limit comes before the cast: 65536 slots would otherwise be stored as 0.
    if (n > 0xFFFF || !put_u32_piece(file, serial) || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        Unit* u = get(k);
        // The flag is 1 for an empty slot. Gaps are written too, so a unit in slot 5 returns to
        // slot 5 and ids held elsewhere still match.
        if (!put_u8_piece(file, u ? 0 : 1)) return 0;
        if (!u) continue;
        // Type and subspecies stand in front of the record because the reader must create the
        // right object before it can call read() on it.
        if (!put_u16_piece(file, u->human_type()) || !put_u16_piece(file, u->subspecies()) || !u->write(file)) return 0;
    }
    return slots.write_free_list(file);
}

// Appends the stored slots to the list. A return of 0 leaves the units read so far in it, and the
// serial unchanged.
int UnitArray::read(File& file) {
    uint32_t stored_serial = 0;
    uint16_t n = 0;
    // An occupied slot takes more than three bytes: the flag alone is a piece of one.
    if (!get_u32_piece(file, stored_serial) || !get_u16_piece(file, n) ||
        !count_fits(file, n, 3, static_cast<uint64_t>(max_live_units)))
        return 0;
    // Slots are numbered from 1, so record k goes to slot first + k: in an empty list the third
    // record gets slot 3.
    const int32_t first = count();
    for (int32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!get_u8_piece(file, empty) || empty > 1) return 0;
        if (empty) {
            ++changes;
            slots.add_empty();
            continue;
        }
        uint16_t type = 0, subspecies = 0;
        if (!get_u16_piece(file, type) || !get_u16_piece(file, subspecies)) return 0;
        // The subspecies counts only for type 0; for other types it is read to stay in step with
        // the file and 0 is passed.
        std::unique_ptr<Unit> u(create_unit(type, type ? 0 : subspecies));
        if (!u) return 0;
        const int32_t slot = first + k;
        // The id must be known before the unit is added, so the slot the list would hand out next
        // has to be the expected one.
        if (static_cast<int32_t>(slots.next_id()) != slot) return 0;
        // read() overwrites this with the id from the block, and the test after it demands that
        // the two agree.
        u->id = static_cast<int16_t>(slot);
        // Listed only once its record is read and its id checked: a refused unit is never found by id.
        if (!u->read(file) || u->id != slot) return 0;
        ++changes;
        slots.add(u.release());
    }
    // The free list's count is no tagged piece: a file that ends inside it is cut, not a list of none.
    ++changes;
    if (bytes_left(file) < 4 || !slots.read_free_list(file) || !slots.free_slots_valid()) return 0;
    // Taken over only after the slots and the free list have been accepted.
    serial = stored_serial;
    // A second pass, made when the whole list is in place, so a unit can reach others whose
    // records came after its own.
    for (int32_t k = count(); k >= 1; --k)
        if (Unit* u = get(k)) u->share_loaded_group();
    return 1;
}
