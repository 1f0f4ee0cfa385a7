#pragma once
// The built-in unit orders: the 42 orders whose behaviour is written in code, by name. An order's id is
// its 1-based position.
#include <cstdint>

constexpr int unit_order_count = 42;

// The id of the built-in order of that name (any case), 0 for none.
int find_unit_order(const char* name);
// The name of an id, "" outside 1..42.
const char* unit_order_name(int id);
