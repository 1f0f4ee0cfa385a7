/*
 * Runs the keeper's main task as a chain of sub-tasks, and joins the keeper to the code carers
 * share for skills, capture and work areas. The task parameter holds the place in the chain:
 * process_main starts the job it names, and main_finished either moves it on or ends the task. The
 * saved record holds the skills and the working state of feeding, stop tests and capture.
 */
#include "people/staff/zoo_keeper.h"

#include "people/staff/carer_capture.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

// One set of rates serves both get_skill and hourly_training, so a change here moves the rating
// and the training together.
CarerTraining keeper_training() {
    return {{uworker_zkskilca, uworker_zkskilcb, uworker_zkskilcc, uworker_zkskilcd},
            {uworker_zktransd, uworker_zktranac, uworker_zktranfd, uworker_zktrancr, uworker_zktrandl}};
}

} // namespace

float UZooKeeper::get_skill() const { return carer_skill(skills, keeper_training()); }

float* UZooKeeper::skill_field(StaffSkill which) { return skills.field(which); }

void UZooKeeper::hourly_training() { train_carer(*this, skills, keeper_training()); }

int16_t UZooKeeper::get_condition() {
    // The car is a prop too, so it must be looked for before the count, which would otherwise
    // answer cond_carry_gun for it.
    if (find_prop_of_type(*this, item_type_car_prop)) return cond_carry_car;
    return prop_count > 0 ? cond_carry_gun : 0;
}

void UZooKeeper::deinit() {
    // The keeper's own areas are let go before the base class takes the worker down.
    work_areas.clear();
    UWorker::deinit();
}

// A code that is neither test answers 0, the same as a test not yet met.
int UZooKeeper::enter_cell(uint32_t code, int, int) {
    switch (code) {
    case stop_code_in_cage: return stop_in_cage();
    case stop_code_in_range: return stop_in_range();
    default: return 0;
    }
}

int UZooKeeper::stop_in_range() { return capture_stop_in_range(*this); }

int UZooKeeper::stop_in_cage() { return count_down_in_region(cell_cage_id(), stop_cage, stop_count); }

ExhibitMarker* UZooKeeper::sign_in_cage(const Cage* cage) const { return work_areas.sign_in_cage(zoo(), cage); }

// The main task. Each step runs one job as a sub-task; a job that found nothing to do (result 0) lets the
// next step run, any other result ends the chain.

void UZooKeeper::begin_main() { task.state = task.result_state = step_main; }

void UZooKeeper::process_main() {
    // The parameter counts only while the main step is current; a call in another state starts
    // nothing.
    if (task.state != step_main) return;
    switch (task.parameter) {
    case 0: start_chain_task(*this, task_capture, 0); break;
    case 1: start_chain_task(*this, task_cure, 0); break;
    case 2: start_chain_task(*this, task_feed, 0); break;
    case 3: start_chain_task(*this, task_pick_up, 0); break;
    case 4: start_idle_step(*this); break;
    // Reached at parameter 5, once idling too has finished with 0; the chain then ends with 1.
    default: notify_task(1); break;
    }
}

void UZooKeeper::main_finished(int16_t result) {
    if (task.state != step_main) return;
    // If capture and cure both finish with 0, the parameter goes from 0 to 2 and feeding runs. If
    // feeding finishes with 1 the task ends, and picking up and idling are not reached this time.
    if (result == 0) ++task.parameter;
    else end_task(1);
}

void UZooKeeper::begin_capture() { capture_begin(*this); }
void UZooKeeper::process_capture() { capture_process(*this); }
// The leading :: is needed because the member of the same name would hide the shared function.
void UZooKeeper::capture_finished(int16_t result) { ::capture_finished(*this, result); }
void UZooKeeper::end_capture() { capture_end(*this); }

void UZooKeeper::write_record(ByteWriter& out) const {
    UWorker::write_record(out);
    out.f32(skills.subdue);
    out.f32(skills.animal_care);
    out.f32(skills.feed);
    out.f32(skills.cure);
    out.u16(feed_cage);
    out.u16(stop_cage);
    out.i16(stop_count);
    // All four places are written whatever the count, which keeps the block at a fixed length.
    for (uint16_t f : food_choices) out.u16(f);
    out.i16(food_choice_count);
    out.u32(car_part_item);
    out.u32(car_item);
    out.i16(shots);
}

bool UZooKeeper::read_record(ByteReader& in) {
    // The 42 bytes are 16 for the skills, 6 for cage and stop state, 8 for the choices, 2 for
    // their count, 8 for the two items and 2 for the shots. A new field must change this size, the
    // writer and the reader together.
    if (!UWorker::read_record(in) || !in.need(keeper_record_size)) return false;
    skills.subdue = in.f32();
    skills.animal_care = in.f32();
    skills.feed = in.f32();
    skills.cure = in.f32();
    feed_cage = in.u16();
    stop_cage = in.u16();
    stop_count = in.i16();
    for (uint16_t& f : food_choices) f = in.u16();
    food_choice_count = in.i16();
    car_part_item = in.u32();
    car_item = in.u32();
    shots = in.i16();
    // A count outside the four choices is brought within them.
    if (food_choice_count < 0) food_choice_count = 0;
    // A stored 7 becomes 4, so the count cannot lead past the end of food_choices. A negative one
    // has become 0, for which first_food_info answers -1.
    if (food_choice_count > max_food_choices) food_choice_count = max_food_choices;
    return in.ok();
}
