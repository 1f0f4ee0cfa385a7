/*
 * Saves and loads the item list and the records in it. Each slot leads to an item, which writes
 * its world object part first, then a fixed block, then the optional and variable pieces that
 * block announces. Writer and reader walk the same fields in the same order, so a change to one
 * needs the matching change to the other. Pointers are saved as presence flags and rebuilt on
 * load. An owner is saved as kind, id and index and collected in the current PendingAttachments,
 * whose resolve() must run once the owners exist. The read and write calls return 0 on failure.
 */
#include "world/items/item_records.h"

#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "platform/byte_stream.h"
#include "render3d/particles/particle_emitter.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"
#include "world/items/prop.h"
#include "world/items/repair_marker.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/unit_side.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

// The innermost live collector. While it is null, WorldObject::read refuses any object that was
// saved with an owner.
PendingAttachments* pending_attachments = nullptr;

namespace {

constexpr uint32_t root_block_size = 90;
constexpr uint32_t item_block_size = 165;
// The sum of the fields Item::write puts out per entry: 8 for owner and def, 6 for x, z and value,
// 4 for item_id, 6 for the parameters, 4 for the mapping, 12 for the callbacks, 4 for start_check,
// 2 for sub_order and 4 for its start make 50.
constexpr uint32_t order_entry_size = 50;

// A pointer has no meaning in a file, so just its presence is saved; the reader tests the word for
// nonzero to know whether a further piece follows or something must be rebuilt.
uint32_t ref(const void* p) { return p ? 1u : 0u; }

// The reference under which an object hanging on `owner` is saved; false for an owner of no listed kind.
bool attachment_reference(WorldObject* owner, uint32_t& kind, uint32_t& owner_id, int32_t& index) {
    // Stays 0 for the kinds found by id alone; train vehicles and boats put their place in the
    // train or fleet here.
    index = 0;
    if (TrainVehicle* vehicle = owner->as_train_vehicle()) {
        // A vehicle is named through its station's item, so without a train or station there is
        // nothing to save it under.
        if (!vehicle->train || !vehicle->train->station) return false;
        kind = attachment_train_vehicle;
        owner_id = vehicle->train->station->track_item().id;
        index = vehicle->index_in_train();
        return true;
    }
    if (owner->as_unit()) {
        std::optional<int16_t> id = owner->unit_id();
        if (!id) return false;
        kind = attachment_unit;
        // The id is widened with its sign, -2 becoming 0xFFFFFFFE. resolve() cuts it to 0xFFFE,
        // the same 16 bits.
        owner_id = static_cast<uint32_t>(static_cast<int32_t>(*id));
        return true;
    }
    // A prop is saved under the item that carries it, and resolve() finds it again as that item's
    // server. A prop with no item as carrier can't be referred to.
    if (Prop* prop = owner->as_prop()) {
        WorldObject* carrier = prop->attach_owner();
        Item* item = carrier ? carrier->as_item() : nullptr;
        if (!item) return false;
        kind = attachment_prop;
        owner_id = item->id;
        return true;
    }
    if (Item* item = owner->as_item()) {
        kind = attachment_item;
        owner_id = item->id;
        return true;
    }
    if (Boat* boat = owner->as_boat()) {
        if (!boat->fleet || !boat->fleet->lake) return false;
        kind = attachment_boat;
        owner_id = boat->fleet->lake->boat_lake_id();
        index = boat->fleet->boat_index(boat);
        return true;
    }
    return false;
}

template <class T>
T* make() {
    T* object = new (std::nothrow) T;
    if (!object) error_reporter.out_of_memory();
    return object;
}

} // namespace

// Pending attachments

PendingAttachments::PendingAttachments() : previous(pending_attachments) { pending_attachments = this; }

// Collectors nest: the constructor remembers the outer one and this puts it back, so they must be
// destroyed in the reverse order of their making.
PendingAttachments::~PendingAttachments() { pending_attachments = previous; }

// Turns the saved references back into owners, from the last recorded to the first. It stops at
// the first one whose target isn't found; objects attached before that stay attached.
bool PendingAttachments::resolve() const {
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        WorldObject* target = nullptr;
        switch (e->kind) {
        case attachment_unit: target = unit_side().get(static_cast<uint16_t>(e->owner_id)); break;
        case attachment_item: target = item_array.item(e->owner_id); break;
        case attachment_prop:
            if (Item* item = item_array.item(e->owner_id)) target = item->server;
            break;
        case attachment_train_vehicle:
            if (Item* item = item_array.item(e->owner_id))
                if (TrainStation* station = item->as_train_station())
                    if (station->train) target = station->train->vehicle(e->index);
            break;
        case attachment_boat:
            if (Item* item = item_array.item(e->owner_id))
                if (BoatLake* lake = item->as_boat_lake())
                    if (lake->fleet) target = lake->fleet->boat(e->index);
            break;
        default: break;
        }
        if (!target || !e->object) return false;
        WorldObject& o = *e->object;
        // The flags, position and rotation are the ones WorldObject::read restored, so the object
        // hangs on its owner as it did when saved.
        o.attach_to(target, o.attach_flags, o.start_position, o.start_rotation);
    }
    return true;
}

// Root part

int WorldObject::write(File& file) {
    WorldObject* owner = attach_owner();
    uint32_t kind = 0, owner_id = 0;
    int32_t index = 0;
    // The reference is worked out before anything is written, so an owner that can't be named
    // fails the save without leaving half a record behind.
    if (owner && !attachment_reference(owner, kind, owner_id, index)) return 0;

    ByteWriter w;
    w.u32(ref(actor));
    w.u32(ref(owner));
    w.u32(attach_flags);
    for (float v : start_position) w.f32(v);
    for (float v : start_rotation) w.f32(v);
    w.fixed_string(particle_script, script_name_size);
    for (float v : particle_offset) w.f32(v);
    w.u32(ref(emitter));
    w.u32(ref(emitter ? emitter->actor : nullptr));
    // Just the high byte of state is kept: 0x1234 is saved as 0x12. Reading it into an object
    // whose state is 0x0056 gives 0x1256.
    w.u8(static_cast<uint8_t>(state >> 8));
    if (!put_piece(file, w)) return 0;

    // Two more bytes follow the block when there is an emitter, and three words after them when
    // there is an owner. The flags in the block tell the reader which to expect.
    if (emitter && (!put_u8_piece(file, particle_place.attach_mode) || !put_u8_piece(file, particle_place.time_mode)))
        return 0;
    if (!owner) return 1;
    return put_u32_piece(file, kind) && put_u32_piece(file, owner_id) &&
                   put_u32_piece(file, static_cast<uint32_t>(index))
               ? 1
               : 0;
}

int WorldObject::read(File& file) {
    uint8_t block[root_block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    r.u32(); // actor: rebuilt by the park view
    uint32_t owner_ref = r.u32();
    attach_flags = r.u32();
    for (float& v : start_position) v = r.f32();
    for (float& v : start_rotation) v = r.f32();
    r.fixed_string(particle_script, script_name_size, script_name_size);
    for (float& v : particle_offset) v = r.f32();
    uint32_t emitter_ref = r.u32();
    r.u32(); // particle actor: made anew with the emitter
    state = static_cast<uint16_t>((state & 0x00FF) | (r.u8() << 8));
    // The object is unattached for now; an owner named in the file may not be loaded yet.
    parent = nullptr;
    if (!r.ok()) return 0;

    if (emitter_ref) {
        uint8_t attach_mode = 0, time_mode = 0;
        if (!get_u8_piece(file, attach_mode) || !get_u8_piece(file, time_mode)) return 0;
        char name[script_name_size];
        // The name is passed as a copy, so the argument doesn't point into the particle_script
        // member of the object being started.
        std::memcpy(name, particle_script, sizeof name);
        start_particle_script(name, attach_mode, time_mode, false);
    }
    if (!owner_ref) return 1;
    PendingAttachment p;
    uint32_t index = 0;
    if (!get_u32_piece(file, p.kind) || !get_u32_piece(file, p.owner_id) || !get_u32_piece(file, index)) return 0;
    // The kind must lie within the listed range, since resolve() would find no target for another,
    // and a collector must be alive to take the entry.
    if (p.kind < attachment_unit || p.kind > attachment_boat || !pending_attachments) return 0;
    p.object = this;
    p.index = static_cast<int32_t>(index);
    pending_attachments->entries.push_back(p);
    return 1;
}

// Item part

int Item::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    ByteWriter w;
    w.u32(id);
    w.u16(zoo_id);
    // Both the flag in the block and the length further down come from this, so an item without
    // its own name saves length 0 and no name bytes.
    bool has_own_name = named && own_name_length > 0;
    w.u32(has_own_name ? 1u : 0u);
    w.i16(info_index);
    w.u8(orientation);
    w.i16(x);
    w.i16(y);
    w.i16(x2);
    w.i16(y2);
    w.f32(z);
    w.f32(elevation);
    w.f32(tilt);
    w.f32(damage);
    w.u8(portions);
    w.u16(texture_variant);
    w.u32(created_at);
    w.u8(item_flags);
    w.u32(class_word);
    w.u32(effect_minute);
    w.u32(ref(server));
    w.u32(ref(repair_marker));
    for (int g = 1; g <= ItemInfo::max_groups; ++g) w.u16(group_occupants[g]);
    w.u32(1); // the inside list is always there
    w.i8(inside_count);
    w.u32(ref(orders.get()));
    w.i8(order_count);
    w.u16(action);
    w.u32(action_start);
    w.u8(action_flags);
    w.u8(busy);
    w.u32(last_run);
    for (uint16_t v : performers) w.u16(v);
    w.u16(stage_position);
    w.bytes(seats, sizeof seats);
    w.u16(ball_id);
    w.u8(on_stage);
    w.u8(turn_back);
    w.u16(figure_variant);
    if (!put_piece(file, w)) return 0;

    // The figure's record stands between the block and the inside ids; Item::read creates its Prop
    // at the same point.
    if (server && !server->write(file)) return 0;

    ByteWriter ids;
    for (int32_t k = 0; k < inside_count; ++k) ids.u16(inside[k]);
    if (!put_piece(file, ids)) return 0;

    uint32_t length = has_own_name ? own_name_length : 0;
    if (!put_u16_piece(file, static_cast<uint16_t>(length))) return 0;
    if (length && !file.write(own_name, length)) return 0;

    if (!orders) return 1;
    ByteWriter q;
    // Unused entries are written too, so the queue has a fixed size and the reader takes it in one
    // go. Definition and mapping follow afterwards, for the first order_count entries.
    for (int k = 0; k < max_orders; ++k) {
        const ItemOrder& o = orders[k];
        q.u32(ref(o.owner));
        q.u32(ref(o.def));
        q.u16(o.x);
        q.u16(o.z);
        q.i16(o.value);
        q.u32(o.item_id);
        q.u16(o.para1);
        q.u16(o.para2);
        q.u16(o.para3);
        q.u32(ref(o.mapping));
        q.u32(o.on_start ? 1u : 0u);
        q.u32(o.on_end ? 1u : 0u);
        q.u32(o.done ? 1u : 0u);
        q.u32(o.start_check);
        q.i16(o.sub_order);
        q.u32(o.sub_order_start);
    }
    if (!put_piece(file, q)) return 0;
    for (int k = 0; k < order_count; ++k) {
        const ItemOrder& o = orders[k];
        // The definition is saved by its index and the mapping by its four key values, which the
        // loader looks up again.
        if (o.def && !put_u16_piece(file, o.def->index)) return 0;
        if (o.mapping) {
            const AnimationMapping& m = *o.mapping;
            if (!put_u16_piece(file, static_cast<uint16_t>(m.group)) ||
                !put_u16_piece(file, static_cast<uint16_t>(m.action)) ||
                !put_u16_piece(file, static_cast<uint16_t>(m.condition)) ||
                !put_u16_piece(file, static_cast<uint16_t>(m.condition2)))
                return 0;
        }
    }
    return 1;
}

int Item::read(File& file) {
    // An item the list made for a catalogue entry reads only a block of that entry: another one would make
    // the next load create another class for the same data.
    const int16_t made_for = info_index;
    if (!WorldObject::read(file)) return 0;
    uint8_t block[item_block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    id = r.u32();
    zoo_id = r.u16();
    r.u32(); // name: follows the block
    info_index = r.i16();
    orientation = r.u8();
    x = r.i16();
    y = r.i16();
    x2 = r.i16();
    y2 = r.i16();
    z = r.f32();
    elevation = r.f32();
    tilt = r.f32();
    damage = r.f32();
    portions = r.u8();
    int16_t variant = r.i16();
    created_at = r.u32();
    item_flags = r.u8();
    class_word = r.u32();
    effect_minute = r.u32();
    uint32_t server_ref = r.u32();
    const uint32_t marker_ref = r.u32(); // the repair sign: only whether there was one
    for (int g = 1; g <= ItemInfo::max_groups; ++g) group_occupants[g] = r.u16();
    r.u32(); // inside list: always made
    int8_t stored_inside = r.i8();
    uint32_t orders_ref = r.u32();
    int8_t stored_orders = r.i8();
    action = r.u16();
    action_start = r.u32();
    action_flags = r.u8();
    busy = r.u8();
    last_run = r.u32();
    for (uint16_t& v : performers) v = r.u16();
    stage_position = r.u16();
    r.bytes(seats, sizeof seats);
    ball_id = r.u16();
    on_stage = r.u8();
    turn_back = r.u8();
    figure_variant = r.u16();
    // made_for is 0 for an object not created for a particular entry, and then any index passes
    // here.
    if (!r.ok() || (made_for != 0 && info_index != made_for)) return 0;

    const ItemInfo* record = info();
    if (!record) return 0;
    // Checked before use: the order count bounds the loop over fixed arrays of max_orders, and the
    // inside count sizes the id buffer and fills the inside list.
    if (stored_orders < 0 || stored_orders > max_orders) return 0;
    if (stored_inside < 0 || stored_inside > record->max_inside_count) return 0;

    if (server_ref) {
        Prop* figure = make<Prop>();
        // The figure becomes the item's server only after its record was read; until then it has
        // to be deleted here on failure.
        if (!figure->read(file)) {
            delete figure;
            return 0;
        }
        server = figure;
    }

    // The list must exist before the ids are stored in it, and it needs the record already checked
    // above.
    make_inside_list();
    std::vector<uint8_t> ids(static_cast<size_t>(stored_inside) * 2);
    if (!file.read(ids.data(), static_cast<uint32_t>(ids.size()))) return 0;
    ByteReader ir(ids.data(), ids.size());
    for (int32_t k = 0; k < stored_inside; ++k) inside[k] = ir.u16();
    inside_count = stored_inside;

    uint16_t length = 0;
    if (!get_u16_piece(file, length)) return 0;
    // Refused before reading, as the buffer below is sized from max_name_bytes.
    if (length > max_name_bytes) return 0;
    if (length) {
        char name[max_name_bytes + sizeof empty_text] = {}; // a whole zero unit after any name

        if (!file.read(name, length)) return 0;
        set_name(name);
    }

    if (orders_ref) {
        uint8_t queue[order_entry_size * max_orders];
        if (!file.read(queue, sizeof queue)) return 0;
        make_order_queue();
        ByteReader qr(queue, sizeof queue);
        // The flags are kept aside because the definitions and mappings they announce come after
        // the whole queue block, not inside each entry.
        uint32_t def_ref[max_orders], mapping_ref[max_orders];
        for (int k = 0; k < max_orders; ++k) {
            ItemOrder& o = orders[k];
            qr.u32(); // owner
            def_ref[k] = qr.u32();
            o.x = qr.u16();
            o.z = qr.u16();
            o.value = qr.i16();
            o.item_id = qr.u32();
            o.para1 = qr.u16();
            o.para2 = qr.u16();
            o.para3 = qr.u16();
            mapping_ref[k] = qr.u32();
            for (int c = 0; c < 3; ++c) qr.u32(); // callbacks: installed anew
            o.start_check = qr.u32();
            o.sub_order = qr.i16();
            o.sub_order_start = qr.u32();
        }
        order_count = stored_orders;
        for (int k = 0; k < order_count; ++k) {
            ItemOrder& o = orders[k];
            o.owner = this;
            if (def_ref[k]) {
                uint16_t index = 0;
                if (!get_u16_piece(file, index)) return 0;
                o.def = order_res.get(index);
                // An order whose definition is gone refuses the load. A mapping lookup further
                // down isn't checked that way.
                if (!o.def) return 0;
            }
            // The runtime indexes the sub-orders by this number.
            if (o.sub_order < 0 || o.sub_order > (o.def ? o.def->sub_order_count() : 0)) return 0;
            install_order_callbacks(o);
            o.start_check = 0;
            if (mapping_ref[k]) {
                uint16_t v[4] = {};
                // The order must match the writer's: group, action, condition, condition2.
                for (uint16_t& value : v)
                    if (!get_u16_piece(file, value)) return 0;
                o.mapping = animation_res.find_mapping(static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                                                       static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]));
            }
        }
    }

    item_flags |= flag_loaded;
    // The variant was read as a signed number, so a stored 0xFFFF arrives as -1 and becomes 0,
    // while one above the record's count becomes that count.
    texture_variant = static_cast<uint16_t>(std::clamp<int>(variant, 0, record->texture_variant_count));
    // A broken facility shows its repair sign again, as when it broke.
    repair_marker = marker_ref ? new (std::nothrow) RepairMarker(static_cast<int16_t>(id)) : nullptr;
    if (marker_ref && !repair_marker) error_reporter.out_of_memory();
    return 1;
}

// Item list

int ItemArray::write(File& file) {
    int32_t n = items.slot_count();
    // The count includes empty slots, and it must fit the 16 bits it is saved in.
    if (n > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        Item* it = items.get(static_cast<uint32_t>(k));
        // The byte marks emptiness, so 1 means an empty slot and 0 means an item follows.
        if (!put_u8_piece(file, it ? 0 : 1)) return 0;
        if (!it) continue;
        // The catalogue index stands in front of the record as well as inside it: the loader needs
        // it to create the right class before that object can read itself.
        if (!put_u16_piece(file, static_cast<uint16_t>(it->info_index)) || !it->write(file)) return 0;
    }
    return items.write_free_list(file);
}

int ItemArray::read(File& file) {
    clear();
    uint16_t n = 0;
    if (!get_u16_piece(file, n)) return 0;
    // The counter is wider than n: a 16-bit one could never get past an n of 65535.
    for (uint32_t k = 1; k <= n; ++k) {
        uint8_t empty = 0;
        if (!get_u8_piece(file, empty) || empty > 1) return 0;
        if (empty) {
            // Empty slots are added as well, so the items behind them keep their numbers and saved
            // ids still find them.
            items.add_empty();
            continue;
        }
        uint16_t index = 0;
        if (!get_u16_piece(file, index)) return 0;
        const auto info_index = static_cast<int16_t>(index);
        if (!item_res.get_item_info(info_index)) return 0;
        // Listed only once its record is read and its id checked: a refused item is never found by id.
        std::unique_ptr<Item> it(create_item(info_index));
        // Set before reading, because Item::read compares the index in the block with this one.
        it->info_index = info_index;
        // An item's id is its slot number. The third item slot must hold id 3, and the list must
        // be about to hand out 3, or the load fails. On refusal the unique_ptr frees the item.
        if (!it->read(file) || it->id != k || items.next_id() != k) return 0;
        items.add(it.get());
        // The list holds the item from here, so the unique_ptr lets go; after_add() runs once the
        // item can be found by its id.
        it.release()->after_add();
    }
    // The saved free list comes after the last slot and is checked against the slots just loaded.
    return items.read_free_list(file) && items.free_slots_valid();
}
