#include "units/tasks/task_choice.h"

#include "engine/misc.h"

void TaskDraw::add(const TaskListEntry& entry, double weight) {
    if (!entries_.empty() && entry.priority > entries_.front()->priority) {
        entries_.clear();
        weights_.clear();
        total_ = 0;
    }
    entries_.push_back(&entry);
    weights_.push_back(weight);
    total_ += weight;
}

const TaskListEntry* TaskDraw::draw() const {
    if (entries_.empty()) return nullptr;
    const double r = misc.random_float(0.0f, static_cast<float>(total_));
    double rest = total_;
    for (size_t k = 0; k < entries_.size(); ++k) {
        rest -= weights_[k];
        if (r >= rest) return entries_[k];
    }
    return nullptr;
}
