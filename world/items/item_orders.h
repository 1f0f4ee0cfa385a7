#pragma once
// The data-order runtime as items run it: an ItemOrder steps through the sub-orders of its OrderDef,
// looks up the owner's animation mapping for each and asks the owner's callbacks when a sub-order starts,
// ends or (end condition "Program") is done.
#include "world/items/item.h"

#include <cstdint>

struct AnimationMapping;
struct SubOrderDef;

// Clears the entry and sets it up for the owner with the definition and the three parameters; the
// owner's callbacks are installed.
void item_order_set(ItemOrder& order, Item& owner, const OrderDef* def, uint16_t para1, uint16_t para2, uint16_t para3);
// 1 when the first sub-order started; 0 for a moving order (items have no start check) or an order
// without sub-orders.
int item_order_start(ItemOrder& order);
// Steps the current sub-order: 1 when the last one is done, else 0.
int item_order_process(ItemOrder& order);
void item_order_start_sub_order(ItemOrder& order, int n);
bool item_order_process_sub_order(ItemOrder& order);
// The current sub-order's record, null before the first or for a stale number.
const SubOrderDef* item_order_sub(const ItemOrder& order);
// The length in ms of the mapping's animation action; 0 without a mapping or without that action.
int32_t mapping_length(const AnimationMapping* mapping);

// A sub-order's advance rule after `elapsed` ms of the mapping's animation (para1 the loop count of rule 4):
// not yet, done, the Program rule (the order's owner decides) or an unknown rule (done at once, without the
// done callback). Items and units run data orders by the same rules.
enum class SubOrderAdvance { not_yet, done, program, unknown };
SubOrderAdvance sub_order_advance(const SubOrderDef& sub, const AnimationMapping* mapping, uint16_t para1,
                                  int64_t elapsed);
