#pragma once
// What the application asks of the park view: entering and leaving its game mode, its tick, its drawing,
// its pre-render step, its input step and the park it shows. The park view installs its answers; until it
// does there is no park: a drawn frame is only cleared, and nothing else happens.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
class Zoo;

class ParkViewShell {
public:
    virtual ~ParkViewShell() = default;
    virtual void enter_game_mode();
    virtual void leave_game_mode();
    // Per tick in mode 1: the shown park and every unit in it.
    virtual void tick();
    // Mode 1: the views, the panels and the 2D overlay of this frame.
    virtual void render();
    // Mode 1: what the next frame draws (items, units, decor, trains, boats, bubbles, sun, render lists).
    virtual void pre_render_step();
    // Mode 1: the input offered to the panels and the current interaction mode.
    virtual void process();
    // The park shown, or null.
    virtual Zoo* current_zoo();
};

// The installed park view (the neutral one while none is); installing null restores the neutral one.
ParkViewShell& park_view_shell();
void install_park_view_shell(ParkViewShell* shell);
