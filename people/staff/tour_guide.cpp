/*
 * Drives the guide's idle task, which picks between a walk near a remembered block, a special idle
 * and a plain idle. The remembered block and the value it had when taken are kept between steps
 * and saved, so that a later step can tell whether the block has lost its draw. Training is left
 * to the shared single-skill routine, with communication as the skill.
 */
#include "people/staff/tour_guide.h"

#include "engine/misc.h"
#include "people/staff/animal_carers.h"
#include "people/staff/manager.h"
#include "people/staff/staff_moves.h"
#include "people/staff/worker_training.h"
#include "people/visitors/visitor.h"
#include "platform/byte_stream.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_constants.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo_grid.h"

void UTourGuide::hourly_training() {
    train_single_skill(
        *this, communication, [](UManager& m) { return m.as_UVisServ() != nullptr; }, uworker_tgtrancm,
        uworker_tgtrandl);
}

void UTourGuide::gain_from_talk() { gain_skill(*this, communication, uworker_wsupatcm); }

float UTourGuide::block_value(int x, int z) const {
    const ZooGrid* park = grid_of(zoo());
    const HotCell* block = park && park->hot_areas ? park->hot_areas->cell(x, z) : nullptr;
    // A missing block scores 0, which follow_visitors sees as a full loss of the remembered value.
    return block ? block->score : 0.0f;
}

void UTourGuide::begin_do_nothing() { task.state = task.result_state = step_do_nothing; }

void UTourGuide::follow_visitors() {
    ZooGrid* park = grid_of(zoo());
    if (!park) return;
    const float now = block_value(guide_block_x, guide_block_y);
    // A block taken at 30 is kept while it scores 20 but replaced at 19, since the drop must
    // exceed 10. One remembered below 10 is replaced at each chance, as is the starting value 0.
    // The random draw lets go of a block that is still good now and then.
    const bool stale =
        guide_block_value < block_value_floor || guide_block_value - now > block_value_floor || misc.random(100) == 1;
    const int16_t visitors = static_cast<int16_t>(park->list(list_visitors).count);
    if (!stale || visitors < 1) return;
    // Draws may hit the same visitor twice or one without an active target, so their number is
    // capped. If none succeeds the old block stays.
    for (int k = 0; k < max_draws; ++k) {
        const UVisitor* v = park->visitor(static_cast<int16_t>(misc.random_range(1, visitors)));
        if (!v || !v->sight_target.active) continue;
        guide_block_x = v->sight_target.x;
        guide_block_y = v->sight_target.z;
        guide_block_value = block_value(guide_block_x, guide_block_y);
        return;
    }
}

void UTourGuide::process_do_nothing() {
    if (task.state != step_do_nothing) return;
    if (misc.random_range(1, 10) == 1) {
        follow_visitors();
        const int s = size;
        // Subtracting the size keeps a footprint starting at the drawn cell inside the block: from
        // 20 with size 1 the draw is 20 to 23, with size 2 it is 20 to 22.
        const int cx = misc.random_range(guide_block_x, guide_block_x + block_cells - s);
        const int cz = misc.random_range(guide_block_y, guide_block_y + block_cells - s);
        // Cage 0 keeps the walk outside the cages. When no destination is found the step is ended
        // with 0, as no order will end it.
        if (!walk_to_random_place(*this, cx, cz, 0, 10, true)) notify_task(0);
    } else if (last_task.task != task_idle_special && misc.random_range(1, 3) == 1) {
        // Barred when the last task was this same one, so the special idle does not follow itself
        // directly.
        start_chain_task(*this, task_idle_special, 0);
    } else {
        start_chain_task(*this, base_task::idle, misc.random_range(2, 4));
    }
}

void UTourGuide::do_nothing_finished(int16_t result) {
    if (task.state == step_do_nothing) end_task(result);
}

void UTourGuide::write_record(ByteWriter& out) const {
    // The worker's part comes first, and read_record takes the fields in this same order; changing
    // one side alone would misread saves.
    UWorker::write_record(out);
    out.f32(communication);
    out.i16(guide_block_x);
    out.i16(guide_block_y);
    out.f32(guide_block_value);
}

bool UTourGuide::read_record(ByteReader& in) {
    // The 12 bytes are checked before any guide field is touched: 4 + 2 + 2 + 4.
    if (!UWorker::read_record(in) || !in.need(guide_record_size)) return false;
    communication = in.f32();
    guide_block_x = in.i16();
    guide_block_y = in.i16();
    guide_block_value = in.f32();
    return in.ok();
}
