/*
 * Forwards the application's shell calls to zoo_view, which holds the state. Entering and leaving
 * the game also switch the message system on and off, after the view has done its own part.
 */
#include "view/view_shell.h"

#include "game/shell/message_system.h"
#include "view/drawing/zoo_drawing.h"
#include "view/zoo_view.h"

void ZooViewShell::init() { zoo_view.init(); }

void ZooViewShell::deinit() { zoo_view.deinit(); }

void ZooViewShell::enter_game_mode() {
    zoo_view.enter();
    message_system.enable();
}

void ZooViewShell::leave_game_mode() {
    zoo_view.leave();
    message_system.disable();
}

void ZooViewShell::tick() { zoo_view.tick(); }

void ZooViewShell::render() {
    if (!zoo_view.park_scene()) ParkViewShell::render();
    zoo_view.render();
}

void ZooViewShell::pre_render_step() { zoo_view.pre_render_step(); }

void ZooViewShell::process() { zoo_view.process(); }

Zoo* ZooViewShell::current_zoo() { return zoo_view.current_zoo(); }

// Ids above 32767 turn negative in the cast, and current_zoo then gives null.
void ZooViewShell::set_current_zoo(uint16_t zoo_id) { zoo_view.set_zoo(static_cast<int16_t>(zoo_id)); }

uint8_t ZooViewShell::view_flags() { return zoo_view.view_flags; }

int ZooViewShell::draw_terrain(Zoo& zoo, int pass) {
    ZooDrawing* drawing = zoo_drawings.find(&zoo);
    // Without a drawing record the answer is 0, the same as when nothing is pending.
    return drawing ? static_cast<int>(drawing->draw_terrain(static_cast<int8_t>(pass))) : 0;
}
