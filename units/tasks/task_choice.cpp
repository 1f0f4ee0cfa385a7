/*
 * Keeps the candidates of the highest priority added so far and draws one by lowering a bound from
 * the total weight.
 */
#include "units/tasks/task_choice.h"

#include "engine/misc.h"

void TaskDraw::add(const TaskListEntry& entry, double weight) {
    if (count_ != 0 && entry.priority > at(0).entry->priority) {
        count_ = 0;
        // at() reads more_ from its start, so leftovers would shift later candidates.
        more_.clear();
        total_ = 0;
    }
    if (count_ < inline_room) inline_[count_] = {&entry, weight};
    else more_.push_back({&entry, weight});
    ++count_;
    total_ += weight;
}

const TaskListEntry* TaskDraw::draw() const {
    if (count_ == 0) return nullptr;
    const double r = misc.random_float(0.0f, static_cast<float>(total_));
    double rest = total_;
    for (size_t k = 0; k < count_; ++k) {
        const Candidate& c = at(k);
        rest -= c.weight;
        // Weights 2 and 3 total 5: a draw of 3 picks the first, 2.9 the second.
        if (r >= rest) return c.entry;
    }
    return nullptr;
}
