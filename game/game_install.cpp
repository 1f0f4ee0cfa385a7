/*
 * Installs the input poll, then the shell, then the economy, and takes them out in the reverse
 * order, so the poll stays in place while the other two come and go.
 */
#include "game/game_install.h"

#include "engine/game_app_side.h"
#include "game/app/game_app.h"
#include "game/economy/economy_install.h"
#include "game/shell/game.h"

namespace {

// Long route searches poll the input through the application.
class GameAppPoll : public GameAppSide {
public:
    void poll_input() override { game_app.poll_input(); }
};

GameAppPoll game_app_poll;

} // namespace

void install_game() {
    install_game_app_side(&game_app_poll);
    install_game_shell();
    install_economy();
}

void uninstall_game() {
    uninstall_economy();
    uninstall_game_shell();
    install_game_app_side(nullptr);
}
