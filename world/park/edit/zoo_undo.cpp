/*
 * Books an undo record's money on the zoo's firm and on the firm's group if it has one, and can
 * float the amount over the map.
 */
#include "world/park/edit/zoo_undo.h"

#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"

void UndoCost::book(ZooGrid& zoo) const {
    ZooFirm* firm = zoo.firm();
    if (!firm) return;
    ZooAccounts* group = firm->group();
    if (expense_category) {
        // A refund is a negative expense: an amount of 50 is booked as -50. Category 0 means an
        // asset transfer instead.
        firm->add_expense(static_cast<int>(expense_category), -amount);
        if (group) group->add_expense(static_cast<int>(expense_category), -amount);
        return;
    }
    firm->move_asset(static_cast<int>(from_account), static_cast<int>(to_account), amount);
    if (group) group->move_asset(static_cast<int>(from_account), static_cast<int>(to_account), amount);
}

void UndoCost::book(ZooGrid& zoo, CellRect area, bool shown) const {
    if (!zoo.firm()) return;
    book(zoo);
    if (shown) show(area, amount, colour);
}

void UndoCost::show(CellRect area, float amount, uint32_t rgba) {
    // Red is the lowest byte: 0xFF0000C8 gives red 200, green 0, blue 0, alpha 255.
    park_view_side().show_cost(area, amount,
                               CostColour{static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                                          static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 24)});
}
