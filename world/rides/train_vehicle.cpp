/*
 * Runs one vehicle of a station's train: its model, its riders and, on an engine, a driver figure.
 * A vehicle is set up by init or restored by read; both drop the old driver first, and read leaves
 * the train pointer to the owner. Seats hold id and serial pairs instead of pointers, so a rider
 * is looked up again on each use and a stale seat is emptied on the way. The driver belongs to the
 * vehicle, which deletes it.
 */
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/items/item.h"
#include "world/items/prop.h"
#include "world/rides/train_system.h"
#include "world/unit_body.h"
#include "world/unit_side.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

TrainVehicle::~TrainVehicle() { release_driver(); }

bool TrainVehicle::make_model_name(const char* station_key, uint8_t vehicle_kind, bool reversed, int variant,
                                   char out[model_name_size]) {
    out[0] = 0;
    // The key is kept up to and including its first underscore. With the key "ab_cd", a reversed
    // cart and variant 2, the name becomes "ab_CartR-2"; a variant of 0 or less adds no number.
    const char* cut = station_key ? std::strchr(station_key, '_') : nullptr;
    if (!cut) return false;
    const char* tail = vehicle_kind == kind_engine ? "Toll" : reversed ? "CartR" : "CartL";
    char number[16] = {};
    if (variant > 0) std::snprintf(number, sizeof number, "-%d", variant);
    const int n = std::snprintf(out, model_name_size, "%.*s%s%s", static_cast<int>(cut - station_key + 1), station_key,
                                tail, number);
    // snprintf returns the length it wanted to write, so a result of model_name_size or more means
    // the name was cut. An empty name is left instead of a shortened one that might match another
    // model.
    if (n < 0 || n >= static_cast<int>(model_name_size)) {
        out[0] = 0;
        return false;
    }
    return true;
}

ModelInfo* TrainVehicle::model_info() const { return model_res.get(model); }

void TrainVehicle::init(TrainSystem* owner, int8_t variant_number, uint8_t vehicle_kind) {
    release_driver();
    set_active();
    train = owner;
    variant = variant_number;
    kind = vehicle_kind;
    // An engine gets 0 seats, which makes seat() return null and the seat loops end at once for
    // it.
    seat_count = kind == kind_cart ? max_seats : 0;
    for (UnitRef& s : seats) s = UnitRef();
    model = 0;
    Item* station = owner && owner->station ? &owner->station->track_item() : nullptr;
    const ItemInfo* info = station ? station->info() : nullptr;
    char name[model_name_size];
    if (info && make_model_name(info->name, kind, owner->is_reversed(), variant, name))
        model = static_cast<int16_t>(model_res.find_model(name, 0));
    if (kind != kind_engine) return;

    start_particle_script("TRAINSMOKE", 0, 1, false);
    const ItemInfo* look = item_res.random_item_info(misc.random(2) == 0 ? item_type_face_prop2 : item_type_face_prop);
    if (!look || !station) return; // no figure in the catalogue: the engine runs driverless
    Prop* figure = new (std::nothrow) Prop;
    if (!figure) error_reporter.out_of_memory();
    figure->set_up(station->zoo_id, static_cast<int16_t>(look->index), 0, 0, 0);
    const float zero[3] = {};
    figure->attach_to(this, 0, train_constants.driver_offset, zero);
    driver = figure;
}

void TrainVehicle::release_driver() {
    if (!driver) return;
    Prop* figure = driver;
    // The member is cleared before the figure is released, so a call back into this vehicle
    // meanwhile finds no driver.
    driver = nullptr;
    figure->release();
    delete figure;
}

Zoo* TrainVehicle::zoo() { return train && train->station ? train->station->track_item().zoo() : nullptr; }

int32_t TrainVehicle::handle_event(uint32_t event, const void*) {
    if (driver) driver->release_models(event != 0);
    release_model(event != 0);
    return 0;
}

int32_t TrainVehicle::index_in_train() const {
    if (!train) return -1;
    for (int32_t i = 0; i < train->vehicle_count; ++i)
        if (train->vehicle(i) == this) return i;
    return -1;
}

// Seat numbers start at 1, so seat k lies at index k - 1; 0 and numbers past seat_count give null.
UnitRef* TrainVehicle::seat(int k) { return k >= 1 && k <= seat_count && k <= max_seats ? &seats[k - 1] : nullptr; }

UnitBody* TrainVehicle::seat_unit(int k) {
    UnitRef* s = seat(k);
    if (!s || s->empty()) return nullptr;
    UnitBody* u = s->unit();
    if (u)
        if (std::optional<uint32_t> riding = u->riding_train_station()) {
            const uint32_t station_id = train && train->station ? train->station->track_item().id : 0;
            if (!station_id || *riding != station_id) u = nullptr;
        }
    if (!u) *s = UnitRef(); // the rider is gone, its id reused, or it rides no more
    return u;
}

// Counting goes through seat_unit, so it also empties the stale seats it meets.
int8_t TrainVehicle::free_seats() {
    int8_t n = 0;
    for (int k = 1; k <= seat_count; ++k)
        if (!seat_unit(k)) ++n;
    return n;
}

void TrainVehicle::sit(UnitBody* unit) {
    UnitRef rider;
    if (!unit || !unit->identify(rider.id, rider.serial) || rider.empty()) return;
    for (int k = 1; k <= seat_count; ++k) {
        if (seat_unit(k)) continue;
        seats[k - 1] = rider;
        const TrainConstants& c = train_constants;
        // Seats go two to a row: 1 and 2 are row 0, 3 and 4 row 1. Row 0 lies one row spacing
        // ahead of seat_forward and row 1 exactly at it; odd seats take the negative side, even
        // ones the positive.
        const int row = (k - 1) / 2;
        const float side = k % 2 ? -0.5f : 0.5f;
        float offset[3] = {static_cast<float>(1 - row) * c.seat_row_spacing + c.seat_forward,
                           side * c.seat_side_spacing, c.seat_height};
        if (unit->unit_kind() == UnitKind::animal) {
            offset[0] += c.animal_forward;
            offset[2] += c.animal_height;
        }
        const float zero[3] = {};
        if (WorldObject* o = unit) o->attach_to(this, 0, offset, zero);
        return;
    }
}

void TrainVehicle::leave_seat(UnitBody* unit) {
    UnitRef rider;
    if (!unit || !unit->identify(rider.id, rider.serial)) return;
    for (int k = 1; k <= seat_count; ++k) {
        UnitRef& s = seats[k - 1];
        // The stored pair is compared directly, not through seat_unit, so a rider whose station no
        // longer matches is still found and detached.
        if (rider.empty() || s != rider) continue;
        s = UnitRef();
        unit->remove_from_scene(false);
        WorldObject* o = unit;
        // A unit that has since been attached to something else keeps that attachment.
        if (o && o->attach_owner() == this) o->attach_to(nullptr, 0, nullptr, nullptr);
        return;
    }
}

int TrainVehicle::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    const ModelInfo* m = model_info();
    ByteWriter w;
    w.i8(variant);
    w.u8(kind);
    // The model and the train are stored as 0 or 1. The model flag tells read whether a name
    // follows the block, as the driver flag does for the figure after it.
    w.u32(m ? 1u : 0u);
    w.u32(train ? 1u : 0u);
    for (float v : position) w.f32(v);
    w.f32(heading);
    w.f32(pitch);
    for (const UnitRef& s : seats) {
        w.u16(s.id);
        w.u32(s.serial);
    }
    w.u8(seat_count);
    w.u32(driver ? 1u : 0u);
    if (!file.write(w.buffer().data(), static_cast<uint32_t>(w.position()))) return 0;
    if (m) {
        char name[model_name_size] = {};
        // One byte less than the buffer is copied, so the stored name always ends in a zero.
        std::memcpy(name, m->name, sizeof name - 1);
        if (!file.write(name, sizeof name)) return 0;
    }
    return driver ? driver->write(file) : 1;
}

int TrainVehicle::read(File& file) {
    release_driver();
    if (!WorldObject::read(file)) return 0;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    variant = r.i8();
    kind = r.u8();
    const uint32_t model_ref = r.u32();
    r.u32(); // the train: its owner sets it
    for (float& v : position) v = r.f32();
    heading = r.f32();
    pitch = r.f32();
    for (UnitRef& s : seats) {
        s.id = r.u16();
        s.serial = r.u32();
    }
    seat_count = r.u8();
    const uint32_t driver_ref = r.u32();
    // One check after the last field covers the whole block. On failure the members already hold
    // what was read, so the caller must not go on using the vehicle.
    if (!r.ok() || seat_count > max_seats) return 0;
    model = 0;
    if (model_ref) {
        char name[model_name_size] = {};
        if (!file.read(name, sizeof name)) return 0;
        name[model_name_size - 1] = 0;
        model = static_cast<int16_t>(model_res.find_model(name, 0)); // unknown: the vehicle stays undrawn
    }
    if (!driver_ref) return 1;
    Prop* figure = new (std::nothrow) Prop;
    if (!figure) error_reporter.out_of_memory();
    if (!figure->read(file)) {
        // The figure is not yet in the driver member, so the destructor would not free it.
        figure->release();
        delete figure;
        return 0;
    }
    driver = figure;
    // The attachment comes from the figure's own flags and start pose, not from driver_offset as
    // in init.
    figure->attach_to(this, figure->attach_flags, figure->start_position, figure->start_rotation);
    return 1;
}
