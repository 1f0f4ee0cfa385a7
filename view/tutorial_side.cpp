/*
 * Neutral answers for when no tutorial runs: numbers, marks and exhibits are zeroed, while the
 * target and extent queries return false and leave their out parameters unwritten. The accessors
 * reach the installed object through one service slot.
 */
#include "view/tutorial_side.h"

#include "engine/service.h"

void TutorialSide::tutorial_state(int& number, int& step) { number = step = 0; }
void TutorialSide::set_tutorial_progress(uint32_t) {}
void TutorialSide::tutorial_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) {
    x1 = z1 = x2 = z2 = 0;
    tanks[0] = tanks[1] = 0;
}
bool TutorialSide::tutorial_target(int, CellRect&) { return false; }
bool TutorialSide::tutorial_min_tank_extent(int&, int&) { return false; }
void TutorialSide::tutorial_exhibits(int& cage, int& tank) { cage = tank = 0; }

TutorialSide& tutorial_side() { return ServiceSlot<TutorialSide>::get(); }
void install_tutorial_side(TutorialSide* side) { ServiceSlot<TutorialSide>::install(side); }
