/*
 * Looks up task descriptions by id, with empty defaults outside the records.
 */
#include "units/task_desc_res.h"

#include <cstddef>

TaskDescRes task_desc_res;

const char* TaskDescRes::text(int task) const {
    return task >= 0 && static_cast<size_t>(task) < records.size() ? records[static_cast<size_t>(task)].text : "";
}

float TaskDescRes::viewing_value(int task) const {
    return task >= 0 && static_cast<size_t>(task) < records.size() ? records[static_cast<size_t>(task)].viewing_value
                                                                   : 0.0f;
}

void TaskDescRes::clear() {
    // Swapping with an empty temporary frees the memory too, which clear() need not do.
    std::vector<TaskDesc>().swap(records);
    loaded = 0;
}
