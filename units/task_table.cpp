/*
 * Maps task ids to borrowed descriptors and finds ids by name.
 */
#include "units/task_table.h"

#include <strings.h>

TaskTable task_table;

void TaskTable::set(uint32_t task, TaskDescriptor* descriptor) {
    if (task >= 1 && task <= task_count) slots[task] = descriptor;
}

int TaskTable::find(const char* name) const {
    if (!name || !*name) return 0;
    // Slot 0 is skipped because 0 means not found; the lowest matching id wins.
    for (int t = 1; t <= task_count; ++t)
        if (slots[t] && slots[t]->name && ::strcasecmp(slots[t]->name, name) == 0) return t;
    return 0;
}

bool TaskTable::empty() const {
    for (TaskDescriptor* d : slots)
        if (d) return false;
    return true;
}
