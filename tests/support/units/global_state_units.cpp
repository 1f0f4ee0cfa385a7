// The units folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "units/orders/unit_order_table.h"
#include "units/tasks/task_catalogue.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"

namespace test {

namespace {

// Answers at the first maker found in either table. The row's reset assigns a fresh UnitMakers,
// whose entries therefore have to be null for this to answer false.
bool makers_installed() {
    for (UnitMaker m : unit_makers.human)
        if (m) return true;
    for (UnitMaker m : unit_makers.species)
        if (m) return true;
    return false;
}

} // namespace

std::vector<GlobalRow> units_globals() {
    // Going from the last row up, the unit list is reset after the task table and catalogue are
    // already empty, so clearing the units must not need a task descriptor. A row with nullptr in
    // place of its check is reset without ever being reported.
    return {
        // Units go before the zoos they stand in (rows are reset from the last up).
        {"unit list",
         [] {
             // Both routes are set up afresh with the same arguments whether or not units were
             // left. The check below counts units only, so a changed route is put right without a
             // report.
             unit_array.clear();
             unit_array.route_a.init(10, -1.0f);
             unit_array.route_b.init(10, -1.0f);
         },
         [] { return when(unit_array.count() != 0, "units left in the list"); }},
        {"unit makers", [] { unit_makers = UnitMakers(); },
         [] { return when(makers_installed(), "class makers left in the table"); }},
        {"task table", [] { task_table.clear(); },
         [] { return when(!task_table.empty(), "task descriptors left in the table"); }},
        // The catalogue's rows leave task_table before the table's own row looks at it.
        {"task catalogue", [] { clear_task_catalogue(); },
         [] { return when(task_catalogue_built(), "the task catalogue left built"); }},
        {"task lists", [] { task_res.clear(); },
         [] { return when(!task_res.animal_lists.empty() || !task_res.human_lists.empty(), "task lists left"); }},
        {"task constants", [] { task_constants = TaskConstants(); }, nullptr},
        {"task descriptions", [] { task_desc_res.clear(); },
         [] { return when(task_desc_res.loaded != 0 || !task_desc_res.records.empty(), "descriptions left"); }},
        {"unit constants", [] { clear_unit_constants(); }, nullptr},
        {"built-in order table", [] { unit_order_table.reset(); },
         [] { return when(!unit_order_table.as_built(), "the order table left changed"); }},
        {"unit control flags", [] { unit_control_flags = 0; },
         [] { return when(unit_control_flags != 0, "the response scan left switched off"); }},
    };
}

} // namespace test
