#pragma once
// The built-in unit orders as a table of rows by id (1..42): the flag byte of each order and its start and
// process operations. A row without operations (an order not written yet) cannot be started.
#include "units/orders/unit_order_names.h"

#include <cstdint>

class Unit;
struct UnitOrder;

// Flag bits of a built-in order.
constexpr uint8_t unit_order_approach = 1;      // the unit walks to the order's target first
constexpr uint8_t unit_order_in_place = 2;      // starts where the unit stands even with approach
constexpr uint8_t unit_order_item_target = 4;   // the target is the point the unit holds at the order's item
constexpr uint8_t unit_order_interruptible = 8; // a new order may replace it

// Ids the order and action layers test.
namespace unit_order_id {
constexpr uint32_t idle = 1;
constexpr uint32_t turn = 2;
constexpr uint32_t move = 3;
constexpr uint32_t sleep = 4;
constexpr uint32_t sleep_on_tree = 5;
constexpr uint32_t chasing = 17;
constexpr uint32_t chased = 18;
} // namespace unit_order_id

// Start: given the order's record under construction, called once when the order begins where it stands.
using UnitOrderStart = void (*)(Unit& unit, UnitOrder& order);
// Process: called when the unit's action completed; 1 done, 2 failed, anything else still running.
using UnitOrderProcess = int (*)(Unit& unit);

struct UnitOrderDef {
    uint8_t flags = 0;
    UnitOrderStart start = nullptr;
    UnitOrderProcess process = nullptr;
};

class UnitOrderTable {
public:
    UnitOrderTable();
    // The row of an order id; null outside 1..42.
    UnitOrderDef* get(uint32_t id) { return id >= 1 && id <= unit_order_count ? &rows[id - 1] : nullptr; }
    // Every row back to its built-in flags and operations.
    void reset();
    // Every row is as built (no test left its own operations in).
    bool as_built() const;

private:
    UnitOrderDef rows[unit_order_count];
};

extern UnitOrderTable unit_order_table;
