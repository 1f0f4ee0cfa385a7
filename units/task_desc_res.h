#pragma once
// The task descriptions: per task id a short text for the panels (what a unit is doing) and a viewing
// value (how much visitors enjoy watching an animal at it). Record k describes task id k; task 0 (no task)
// has the first record.
#include <cstdint>
#include <vector>

struct TaskDesc {
    uint16_t row = 0;   // 1-based row of the table
    char text[41] = {}; // at most 40 characters
    float viewing_value = 0;
};

class TaskDescRes {
public:
    // The description of task k; "" for a task without a record.
    const char* text(int task) const;
    float viewing_value(int task) const;
    void clear();

    std::vector<TaskDesc> records;
    uint8_t loaded = 0;
};

extern TaskDescRes task_desc_res;
