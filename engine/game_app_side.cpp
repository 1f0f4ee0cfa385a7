/*
 * Sends the input poll through a ServiceSlot, whose neutral GameAppSide polls nothing.
 */
#include "engine/game_app_side.h"

#include "engine/service.h"

void GameAppSide::poll_input() {}

GameAppSide& game_app_side() { return ServiceSlot<GameAppSide>::get(); }
void install_game_app_side(GameAppSide* side) { ServiceSlot<GameAppSide>::install(side); }
