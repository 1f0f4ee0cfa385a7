#pragma once
// The task descriptions (table TDESC of the selected resource set): per task id a short text for the
// panels (what a unit is doing) and a viewing value (how much visitors enjoy watching an animal at it).
// Record k describes task id k, so task 0 (no task) has the table's first row and a table for the whole
// catalogue has 553 rows. task_desc_res owns its records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <vector>

struct TaskDesc {
    uint16_t row = 0;   // 1-based row of the table
    char text[41] = {}; // at most 40 characters; one blank for an empty description
    float viewing_value = 0;
};

class TaskDescRes {
public:
    // Loads the table (missing: fatal); whatever was loaded goes first.
    void init();
    // The description of task k; "" for a task without a record.
    const char* text(int task) const;
    float viewing_value(int task) const;
    void clear();

    std::vector<TaskDesc> records;
    uint8_t loaded = 0;
};

extern TaskDescRes task_desc_res;
extern const TableColumns<TaskDesc> task_desc_columns;
