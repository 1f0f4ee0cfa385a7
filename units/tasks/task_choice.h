#pragma once
// The weighted task choice of an idle unit over its task list: the entries of the highest priority that have
// a weight above 0 and that the unit may start are the candidates, and one draw of the game's generator picks
// one by weight. An entry of a lower priority than the candidates found so far is passed over before its weight
// is asked; a weight is asked before the entry's gate.
#include "units/tasks/task_res.h"

#include <vector>

// Candidates of one task choice, their weights and their total.
class TaskDraw {
public:
    TaskDraw() = default;
    TaskDraw(const TaskDraw&) = delete;
    TaskDraw& operator=(const TaskDraw&) = delete;

    // Whether an entry of that priority can still be a candidate.
    bool admits(int8_t priority) const { return count_ == 0 || priority >= at(0).entry->priority; }
    // A candidate of its weight; one of a higher priority than the others replaces them.
    void add(const TaskListEntry& entry, double weight);
    // The last candidate; null when there is none.
    const TaskListEntry* last() const { return count_ == 0 ? nullptr : at(count_ - 1).entry; }
    // One draw in [0, total] (no draw without candidates): the first candidate owns the top of the range, each
    // next one the weight below it. Null when there is no candidate, or when rounding leaves the draw below
    // every bound.
    const TaskListEntry* draw() const;

private:
    struct Candidate {
        const TaskListEntry* entry;
        double weight;
    };
    // A choice is made every time a unit falls idle: the usual few candidates stay on the stack.
    static constexpr size_t inline_room = 16;

    const Candidate& at(size_t k) const { return k < inline_room ? inline_[k] : more_[k - inline_room]; }

    Candidate inline_[inline_room];
    std::vector<Candidate> more_; // candidates past the inline room
    size_t count_ = 0;
    double total_ = 0;
};

// What one task choice found: the drawn entry (null as TaskDraw::draw says) and the last candidate (null when
// there were none).
template <class Entry>
struct ChosenTask {
    const Entry* drawn = nullptr;
    const Entry* last = nullptr;
};

// The choice over a list's entries: weight(entry) answers the entry's weight (at or below 0, or as the caller
// says, never a candidate) and usable(entry) its gate.
template <class Entry, class Weight, class Usable>
ChosenTask<Entry> choose_task(const std::vector<Entry>& entries, Weight&& weight, Usable&& usable) {
    TaskDraw draw;
    for (const Entry& e : entries) {
        if (!draw.admits(e.priority)) continue;
        const double w = weight(e);
        if (w <= 0) continue;
        if (!usable(e)) continue;
        draw.add(e, w);
    }
    return {static_cast<const Entry*>(draw.draw()), static_cast<const Entry*>(draw.last())};
}
