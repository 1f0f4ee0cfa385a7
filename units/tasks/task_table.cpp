#include "units/tasks/task_table.h"

TaskTable task_table;

namespace {

// Letters A to Z only: names are ASCII and no locale folds them.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    return *a == *b;
}

} // namespace

void TaskTable::set(uint32_t task, TaskDescriptor* descriptor) {
    if (task >= 1 && task <= task_count) slots[task] = descriptor;
}

bool TaskTable::empty() const {
    for (TaskDescriptor* d : slots)
        if (d) return false;
    return true;
}

// Linear: names are looked up while data is read and expressions parsed, never per tick.
int TaskTable::find(const char* name) const {
    if (!name || !*name) return 0;
    for (int t = 1; t <= task_count; ++t)
        if (slots[t] && slots[t]->name && equal_ignoring_case(slots[t]->name, name)) return t;
    return 0;
}
