// The task layer of a unit: the current task, the stack of saved tasks, the last finished task and the
// history, driven through the descriptors of task_table.
#include "data/game_side.h"
#include "engine/text/animation_names.h"
#include "units/unit.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

namespace {

// Runs a unit's current task through the begin, process, order-finished and end callbacks of its
// task_table descriptor; a task without a descriptor simply gets no callback. A task can be parked
// on a small stack and resumed later, and finished tasks are recorded in last_task and the
// history. Processing waits until the order queue is empty, so a task mostly acts between its
// orders.
TaskDescriptor* descriptor_of(const TaskRecord& r) { return r.task ? task_table.get(r.task) : nullptr; }

} // namespace

void Unit::set_task(uint32_t new_task, int32_t parameter) {
    stop_task(0);
    task = TaskRecord();
    // The old task's end callback has already run here, and the animal is awake before the new
    // task begins.
    if (is_animal() && new_task != unit_task::animal_sleep && is_asleep()) wake();
    task.task = new_task;
    task.parameter = parameter;
    task.start_minute = game_side().minute_of_day();
    begin_task();
}

void Unit::stop_task(int blend) {
    if (task.task) end_all_tasks();
    if (order_count == 0) return;
    clear_orders();
    for (float& t : head_targets) t = 0;
    stand_on_ground();
    // Fence doors are let go; other reservations stay for the next order.
    for (int16_t k = reservation_count; k-- > 0;) {
        // Counting down keeps the indexes still to be visited valid when a release removes an
        // entry.
        Item* it = item_array.item(reservations[k].item);
        if (it && it->as_fence_door()) release_interact_point(*it);
    }
    apply_action(ActionRecord{static_cast<uint16_t>(action_idle), 0, 0, order_no_height, 0}, 0, 1, blend);
}

// Ends from the top of the stack down: with A and B saved and C current, the order is C, B, A, and
// A is left in last_task.
void Unit::end_all_tasks() {
    finish_task();
    while (saved_task_count > 0) {
        pop_task();
        finish_task();
    }
    set_partner(nullptr);
}

void Unit::finish_task() {
    if (!task.task) return;
    last_task = task;
    add_task_history(TaskHistoryEntry{task.task, task.parameter, 0, task.start_minute});
    if (TaskDescriptor* d = descriptor_of(task)) d->invoke_end(*this);
    // Cleared only after the end callback, which can therefore still read the task it is ending.
    task = TaskRecord();
}

void Unit::end_task(int result) {
    finish_task();
    if (saved_task_count > 0) {
        pop_task();
        // The result goes to the resumed task, not to the one that just ended.
        notify_task(static_cast<int8_t>(result));
    } else {
        task = TaskRecord();
        set_partner(nullptr);
    }
}

void Unit::push_task() {
    if (saved_task_count >= max_saved_tasks) return;
    saved_tasks[saved_task_count++] = task;
    task = TaskRecord();
}

// Overwrites the current task without ending it, so callers finish or empty it first.
void Unit::pop_task() {
    if (saved_task_count <= 0) return;
    task = saved_tasks[--saved_task_count];
    saved_tasks[saved_task_count] = TaskRecord();
}

void Unit::process_task() {
    if (!queue_empty()) return;
    if (task.task) {
        if (TaskDescriptor* d = descriptor_of(task)) d->invoke_process(*this);
    } else if (saved_task_count > 0) {
        // The resumed task gets its first process call on a later tick.
        pop_task();
    }
}

void Unit::notify_task(int result) {
    if (!task.task) return;
    // Keeps the state in which the order ended, since the callback may move the task to another
    // state.
    task.result_state = task.state;
    if (TaskDescriptor* d = descriptor_of(task)) d->invoke_order_finished(*this, static_cast<int16_t>(result));
}

void Unit::begin_task() {
    if (TaskDescriptor* d = descriptor_of(task)) d->invoke_begin(*this);
}

void Unit::add_task_history(const TaskHistoryEntry& entry) {
    if (history_count >= max_history) {
        // When full, the oldest entry at index 0 drops out and the new one takes the last place.
        for (int k = 1; k < max_history; ++k) history[k - 1] = history[k];
        history_count = max_history - 1;
    }
    history[history_count++] = entry;
}
