#pragma once
// The game's answers to the units: messages about a unit posted for a firm, and a rider's fare and a
// theft's loss booked on the zoo's firm and its group.
#include "units/unit_game_side.h"

class Firm;
class Group;

class UnitGameAnswers : public UnitGameSide {
public:
    void post_unit_message(int type, uint16_t unit, uint16_t firm, const char* first, const char* second) override;
    // The fare as income and one ride of the kind on the firm and its group, each counting one more rider.
    void book_ride(Zoo& zoo, int kind, float fare) override;
    // The loss as an expense of the theft category on the firm and its group.
    void book_theft(Zoo& zoo, float amount) override;
};

void install_unit_game_answers();
void uninstall_unit_game_answers();

// A ride's fare as income (category 1) and the kind's fare and ride of the month, on the firm and on its
// group (null: the firm's alone).
void book_ride_income(Firm& firm, Group* group, int kind, float fare);
