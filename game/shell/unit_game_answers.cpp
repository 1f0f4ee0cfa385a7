/*
 * Turns what units report into messages and bookkeeping. A ride or a theft is booked on the firm
 * named by the zoo's grid and, where that firm has a group, on the group too; with no firm nothing
 * is booked. The one object here holds no state and is reached through the unit side once it is
 * installed.
 */
#include "game/shell/unit_game_answers.h"

#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/message_system.h"
#include "world/park/zoo_grid.h"

namespace {

UnitGameAnswers unit_answers;

constexpr int ride_income_category = 1;
constexpr int ride_kind_train = 0;
constexpr int theft_expense_category = 11;

// Any kind other than 0 counts as a boat ride.
void count_rider(Ledger& ledger, int kind) {
    if (kind == ride_kind_train) ++ledger.train_rides_total;
    else ++ledger.boat_rides_total;
}

} // namespace

void book_ride_income(Firm& firm, Group* group, int kind, float fare) {
    firm.add_income(ride_income_category, fare);
    firm.add_ride(kind, fare);
    if (!group) return;
    group->add_income(ride_income_category, fare);
    group->add_ride(kind, fare);
}

// A second text without a first is dropped, and the message goes out with no text.
void UnitGameAnswers::post_unit_message(int type, uint16_t unit, uint16_t firm, const char* first, const char* second) {
    if (first && second) message_system.post(type, unit, firm, first, second);
    else if (first) message_system.post(type, unit, firm, first);
    else message_system.post(type, unit, firm);
}

// The riders are counted here and not in book_ride_income, so a direct call of that function books
// the fare without raising the ride totals.
void UnitGameAnswers::book_ride(Zoo& zoo, int kind, float fare) {
    Firm* firm = firm_array.get(grid_of(&zoo)->firm_id);
    if (!firm) return;
    Group* group = firm->group();
    count_rider(*firm, kind);
    if (group) count_rider(*group, kind);
    book_ride_income(*firm, group, kind, fare);
}

void UnitGameAnswers::book_theft(Zoo& zoo, float amount) {
    Firm* firm = firm_array.get(grid_of(&zoo)->firm_id);
    if (!firm) return;
    firm->add_expense(theft_expense_category, amount);
    if (Group* group = firm->group()) group->add_expense(theft_expense_category, amount);
}

void install_unit_game_answers() { install_unit_game_side(&unit_answers); }
void uninstall_unit_game_answers() { install_unit_game_side(nullptr); }
