/*
 * Neutral answers behind a service slot, so that GameApp and the key handling can call the game
 * shell without testing whether one is installed; apart from run, which hands control back to
 * game_app, they do nothing or return zero or false.
 */
#include "game/app/game_shell_side.h"

#include "engine/service.h"
#include "game/app/game_app.h"

void GameShellSide::run() { game_app.run(0); }
void GameShellSide::clear_world() {}
void GameShellSide::deinit() {}
void GameShellSide::end() {}
void GameShellSide::process_clock() {}
bool GameShellSide::autosave_requested() { return false; }
void GameShellSide::clear_autosave_request() {}
void GameShellSide::autosave() {}
uint16_t GameShellSide::scenario_level() { return 0; }
uint16_t GameShellSide::scenario_variant() { return 0; }
uint8_t GameShellSide::scenario_result() { return 0; }
void GameShellSide::set_scenario_result(uint8_t) {}
void GameShellSide::set_all_goals_met() {}
void GameShellSide::record_scenario(bool) {}

GameShellSide& game_shell_side() { return ServiceSlot<GameShellSide>::get(); }
void install_game_shell_side(GameShellSide* side) { ServiceSlot<GameShellSide>::install(side); }
