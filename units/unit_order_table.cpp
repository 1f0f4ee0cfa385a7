#include "units/unit_order_table.h"

UnitOrderTable unit_order_table;

namespace {

// Approach, item target and interruptible, by id.
constexpr uint8_t flags_by_id[unit_order_count] = {
    8, 8, 9, 1, 5, 8, 8, 5, 5, 5,  5, 5,  8, 8, 5, 8,  8,  8,  8,  13, 0,
    0, 0, 0, 0, 8, 8, 8, 8, 8, 13, 8, 13, 8, 8, 8, 13, 13, 13, 13, 5,  0,
};

} // namespace

UnitOrderTable::UnitOrderTable() { reset(); }

void UnitOrderTable::reset() {
    for (int k = 0; k < unit_order_count; ++k) rows[k] = UnitOrderDef{flags_by_id[k], nullptr, nullptr};
}

bool UnitOrderTable::plain() const {
    for (const UnitOrderDef& r : rows)
        if (r.start || r.process) return false;
    return true;
}
