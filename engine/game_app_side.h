#pragma once
// What the folders below the application ask of it during long work (a long route search): one poll of the
// input, so that the window stays responsive. The poll only pumps window messages and queues input; no game
// code runs from it. The application installs it at start-up; until it does the poll does nothing.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
class GameAppSide {
public:
    virtual ~GameAppSide() = default;
    virtual void poll_input();
};

// The installed application (the neutral one while none is); installing null restores the neutral one.
GameAppSide& game_app_side();
void install_game_app_side(GameAppSide* side);
