#pragma once
// What the units ask of the game above them: messages about a unit for a zoo's firm, the fare of a
// touring ride and a theft's loss booked on the zoo's firm and its group. The game installs its answers;
// until it does nothing is posted and no money moves.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

#include <cstdint>

class Zoo;

class UnitGameSide {
public:
    virtual ~UnitGameSide() = default;
    // A message of that type about a unit for the firm; the texts (null: none) are the message's
    // arguments, never its format.
    virtual void post_unit_message(int, uint16_t, uint16_t, const char*, const char*) {}
    // A rider's fare: income and one ride of the kind (0 the touring train, 1 the touring boat) on the
    // zoo's firm and on its group.
    virtual void book_ride(Zoo&, int, float) {}
    // What a thief took from a stall of the zoo: an expense of the zoo's firm and of its group.
    virtual void book_theft(Zoo&, float) {}
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
inline UnitGameSide& unit_game_side() { return ServiceSlot<UnitGameSide>::get(); }
inline void install_unit_game_side(UnitGameSide* side) { ServiceSlot<UnitGameSide>::install(side); }
