/*
 * Gives the neutral answers that hold while no game is installed, and keeps the installed object
 * in a service slot. By default post_message_with drops its second text and calls post_message, so
 * a game that overrides just post_message still receives those messages.
 */
#include "data/game_side.h"

#include "engine/service.h"

float GameSide::minute_of_day() { return 0.0f; }
uint32_t GameSide::season() { return 0; }
uint32_t GameSide::clock_date() { return 0; }
uint32_t GameSide::clock_time() { return 0; }
uint16_t GameSide::scenario_level() { return 0; }
uint16_t GameSide::scenario_variant() { return 0; }
void GameSide::post_message(int, uint16_t, uint16_t, const char*) {}
void GameSide::post_message_with(int type, uint16_t unit, uint16_t firm, const char* first, const char*) {
    post_message(type, unit, firm, first);
}
OpinionFirm* GameSide::opinion_firm(uint16_t) { return nullptr; }
bool GameSide::main_menu_open() { return false; }

GameSide& game_side() { return ServiceSlot<GameSide>::get(); }
void install_game_side(GameSide* side) { ServiceSlot<GameSide>::install(side); }
