#pragma once
// What the application and the game ask of the park view: its start-up and shut-down, entering and leaving
// its game mode, its tick, its drawing, its pre-render step, its input step, the park it shows, its flags and
// the terrain drawing done a piece at a time while a park loads, and its test switches over the firms' ratings
// and research. The park view installs its answers; until it does there is no park: a drawn frame is only
// cleared, no rating is overridden and nothing else happens.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class Zoo;

class ParkViewShell {
public:
    virtual ~ParkViewShell() = default;
    // Start-up and shut-down of the view (its views, previews and arrays).
    virtual void init();
    virtual void deinit();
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
    // Makes the zoo of that id the one shown (cameras and views follow); an id naming no zoo shows nothing.
    virtual void set_current_zoo(uint16_t zoo_id);
    // The view's flag byte.
    virtual uint8_t view_flags();
    // Prepares the zoo's terrain drawing a piece at a time for `pass`; non-zero while work remains.
    virtual int draw_terrain(Zoo& zoo, int pass);
    // The value a firm's rating of that series (RatingSeries) is held at; false while it is not held.
    virtual bool rating_override(int series, float& value);
    // Whether every research counts as complete.
    virtual bool all_research();
};

// The installed park view (the neutral one while none is); installing null restores the neutral one.
ParkViewShell& park_view_shell();
void install_park_view_shell(ParkViewShell* shell);
