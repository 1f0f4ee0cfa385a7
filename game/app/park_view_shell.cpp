/*
 * Stands in for the park view with answers that say there is no park, so the application can run
 * its steps unchanged. Only render() has an effect: it clears the colour and depth buffers when a
 * device exists. Getter and installer share one ServiceSlot.
 */
#include "game/app/park_view_shell.h"

#include "engine/service.h"
#include "platform/d3d/d3d9.h"
#include "render3d/states/device_object.h"

void ParkViewShell::init() {}
void ParkViewShell::deinit() {}
void ParkViewShell::enter_game_mode() {}
void ParkViewShell::leave_game_mode() {}
void ParkViewShell::tick() {}

void ParkViewShell::render() {
    // No park: the frame is the sea's colour.
    if (device_object.device)
        device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF1E3C50, 1.0f, 0);
}

void ParkViewShell::pre_render_step() {}
void ParkViewShell::process() {}
Zoo* ParkViewShell::current_zoo() { return nullptr; }
void ParkViewShell::set_current_zoo(uint16_t) {}
uint8_t ParkViewShell::view_flags() { return 0; }
// With 0 for no work left, piecewise preparation is over at the first call.
int ParkViewShell::draw_terrain(Zoo&, int) { return 0; }
bool ParkViewShell::rating_override(int, float&) { return false; }
bool ParkViewShell::all_research() { return false; }

ParkViewShell& park_view_shell() { return ServiceSlot<ParkViewShell>::get(); }
void install_park_view_shell(ParkViewShell* shell) { ServiceSlot<ParkViewShell>::install(shell); }
