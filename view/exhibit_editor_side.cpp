/*
 * Supplies neutral answers that ignore their arguments and do nothing, with lookup and
 * installation both going through one ServiceSlot.
 */
#include "view/exhibit_editor_side.h"

#include "engine/service.h"

void ExhibitEditorSide::open_exhibit_page(bool) {}
void ExhibitEditorSide::set_grid_buttons(bool) {}

ExhibitEditorSide& exhibit_editor_side() { return ServiceSlot<ExhibitEditorSide>::get(); }
void install_exhibit_editor_side(ExhibitEditorSide* side) { ServiceSlot<ExhibitEditorSide>::install(side); }
