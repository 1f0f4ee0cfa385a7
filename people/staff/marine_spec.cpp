/*
 * Ties the marine worker to the shared carer code and chains its main task. Training, capture and
 * the stop tests are handed to shared helpers together with this unit's own skills and stop
 * fields. The main task moves by its parameter: process_main starts the step it names, and a zero
 * result given to main_finished moves on to the next. The save methods extend the worker's record,
 * and both must keep the same field order.
 */
#include "people/staff/marine_spec.h"

#include "people/staff/carer_capture.h"
#include "people/staff/zoo_keeper.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

namespace {

CarerTraining marine_training() {
    return {{uworker_msskilca, uworker_msskilcb, uworker_msskilcc, uworker_msskilcd},
            {uworker_mstransd, uworker_mstranac, uworker_mstranfd, uworker_mstrancr, uworker_mstrandl}};
}

// Gaps in the saved block: 4 bytes after bucket_item, then 4 + 2 after bottle_item. They are
// written as zeros and skipped on reading.
constexpr size_t marine_reserved_a = 4, marine_reserved_b = 4, marine_reserved_c = 2;

} // namespace

float UMarineSpec::get_skill() const { return carer_skill(skills, marine_training()); }

float* UMarineSpec::skill_field(StaffSkill which) { return skills.field(which); }

void UMarineSpec::hourly_training() { train_carer(*this, skills, marine_training()); }

int16_t UMarineSpec::get_condition() {
    // The car is tested before the general count, which would answer cond_carry_gun for it.
    // Anything carried outranks swimming.
    if (find_prop_of_type(*this, UZooKeeper::item_type_car_prop)) return UZooKeeper::cond_carry_car;
    if (prop_count > 0) return UZooKeeper::cond_carry_gun;
    return in_water ? cond_swim : 0;
}

void UMarineSpec::deinit() {
    work_areas.clear();
    UWorker::deinit();
}

void UMarineSpec::drop_held_items() {
    Zoo* park = zoo();
    for (int16_t* held : {&bucket_item, &bottle_item}) {
        // The slot is signed but the lookup takes an unsigned id: 40000 is held as -25536 and the
        // cast restores it. Zero means nothing held. The slot is cleared even when no park or item
        // is found.
        Item* it = *held && park ? item_array.item(static_cast<uint16_t>(*held)) : nullptr;
        if (it) park->remove_item(it, false, false, true);
        *held = 0;
    }
}

void UMarineSpec::update_height() {
    if (climbing || in_water) return;
    UWorker::update_height();
}

bool UMarineSpec::is_free() const { return !climbing && UWorker::is_free(); }

int UMarineSpec::enter_cell(uint32_t code, int, int) {
    switch (code) {
    case stop_code_in_cage: return stop_in_cage();
    case stop_code_in_tank: return stop_in_tank();
    case stop_code_in_range: return stop_in_range();
    default: return 0;
    }
}

int UMarineSpec::stop_in_range() { return capture_stop_in_range(*this); }

void UMarineSpec::begin_capture() { capture_begin(*this); }
void UMarineSpec::process_capture() { capture_process(*this); }
// The leading :: is needed, since the plain name would find this member instead of the shared
// function.
void UMarineSpec::capture_finished(int16_t result) { ::capture_finished(*this, result); }
void UMarineSpec::end_capture() { capture_end(*this); }

int UMarineSpec::stop_in_cage() { return count_down_in_region(cell_cage_id(), stop_cage, stop_count); }

int UMarineSpec::stop_in_tank() {
    const Tank* t = get_tank(-1, -1);
    // With no tank found, id 0 is passed as the current region.
    return count_down_in_region(t ? t->id : 0, stop_tank, stop_tank_count);
}

ExhibitMarker* UMarineSpec::sign_in_cage(const Cage* cage) const { return work_areas.sign_in_cage(zoo(), cage); }

ExhibitMarker* UMarineSpec::sign_in_tank(const Tank* tank) const { return work_areas.sign_in_tank(zoo(), tank); }

void UMarineSpec::begin_main() { task.state = task.result_state = step_main; }

void UMarineSpec::process_main() {
    if (task.state != step_main) return;
    switch (task.parameter) {
    case 0: start_idle_step(*this); break;
    case 1: start_chain_task(*this, task_feed, 0); break;
    case 2: start_chain_task(*this, task_cure, 0); break;
    case 3: start_chain_task(*this, task_capture, 0); break;
    // Reached once the parameter is past 3, when capture, the last step, has finished.
    default: notify_task(1); break;
    }
}

void UMarineSpec::main_finished(int16_t result) {
    // A result that comes in while another step is current must not advance the chain.
    if (task.state != step_main) return;
    if (result == 0) ++task.parameter;
    else end_task(1);
}

void UMarineSpec::write_record(ByteWriter& out) const {
    UWorker::write_record(out);
    out.f32(skills.subdue);
    out.f32(skills.animal_care);
    out.f32(skills.feed);
    out.f32(skills.cure);
    out.u16(feed_tank);
    out.u16(stop_cage);
    out.i16(stop_count);
    out.u32(car_part_item);
    out.u32(car_item);
    out.i16(shots);
    out.u16(stop_tank);
    out.i16(stop_tank_count);
    out.u16(carried_food);
    out.i16(bucket_item);
    out.u32(0);
    out.i16(bottle_item);
    out.u32(0);
    out.u16(0);
    out.u8(climbing);
    out.u32(stair_item);
}

bool UMarineSpec::read_record(ByteReader& in) {
    // The size check comes before the first field, so a short block leaves the specialist's fields
    // unchanged, though the worker's part is already loaded.
    if (!UWorker::read_record(in) || !in.need(marine_record_size)) return false;
    skills.subdue = in.f32();
    skills.animal_care = in.f32();
    skills.feed = in.f32();
    skills.cure = in.f32();
    feed_tank = in.u16();
    stop_cage = in.u16();
    stop_count = in.i16();
    car_part_item = in.u32();
    car_item = in.u32();
    shots = in.i16();
    stop_tank = in.u16();
    stop_tank_count = in.i16();
    carried_food = in.u16();
    bucket_item = in.i16();
    in.skip(marine_reserved_a);
    bottle_item = in.i16();
    in.skip(marine_reserved_b + marine_reserved_c);
    climbing = in.u8();
    stair_item = in.u32();
    return in.ok();
}
