// The load branch of Game::start_game: nothing is loaded until saved games exist.
#include "game/shell/game.h"

bool Game::load_game(const GameRequest&) { return false; }
