/*
 * Gives access to the installed people object through a service slot; the base class answers null.
 */
#include "data/people_side.h"

#include "engine/service.h"

OpinionVisitor* PeopleSide::opinion_visitor(uint16_t) { return nullptr; }

PeopleSide& people_side() { return ServiceSlot<PeopleSide>::get(); }
void install_people_side(PeopleSide* side) { ServiceSlot<PeopleSide>::install(side); }
