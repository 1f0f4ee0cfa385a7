/*
 * Copies the description table into a plain vector, which the two lookups then index directly by
 * task id, with a bounds check for ids that have no record.
 */
#include "units/tasks/task_desc_res.h"

#include <cstddef>

TaskDescRes task_desc_res;

// The first column names the row's task for whoever edits the table; the game does not keep it.
const TableColumns<TaskDesc> task_desc_columns{
    "TDESC",
    {
        column::custom<TaskDesc>("NAME", 'C', 64, [](TaskDesc&, const char*, const void*) {}),
        column::dos_text("TEXT", 40, &TaskDesc::text),
        column::real("VALUE", 11, 2, &TaskDesc::viewing_value),
    }};

void TaskDescRes::init() {
    clear();
    CatalogueTable<TaskDesc> table;
    table.load(task_desc_columns);
    records.reserve(static_cast<size_t>(table.count()));
    // Table rows count from 1 and records from 0, so row 1 answers for task 0 and row 8 for task
    // 7.
    for (int i = 1; i <= table.count(); ++i) {
        TaskDesc d = *table.get(i);
        d.row = static_cast<uint16_t>(i);
        if (d.text[0] == 0) d.text[0] = ' ';
        records.push_back(d);
    }
    loaded = 1;
}

const char* TaskDescRes::text(int task) const {
    return task >= 0 && static_cast<size_t>(task) < records.size() ? records[static_cast<size_t>(task)].text : "";
}

float TaskDescRes::viewing_value(int task) const {
    return task >= 0 && static_cast<size_t>(task) < records.size() ? records[static_cast<size_t>(task)].viewing_value
                                                                   : 0.0f;
}

void TaskDescRes::clear() {
    // Swapping with an empty vector gives the memory back, so pointers returned earlier by text()
    // for a record end here.
    std::vector<TaskDesc>().swap(records);
    loaded = 0;
}
