/*
 * Opening starts the idle wait and closing stops it; each process call on an open screen tests it,
 * and an open scenario panel holds off the self-closing.
 */
#include "ui/front/win_lose_screen.h"

#include "engine/app_globals.h"
#include "ui/front/front_screens.h"

WinLoseScreen win_lose_screen;

void WinLoseScreen::open(uint16_t new_kind, uint8_t new_flag) {
    if (is_open) return;
    kind = new_kind;
    flag = new_flag;
    idle.restart(app_real_time_ms);
    Panel::open();
}

void WinLoseScreen::close() {
    if (!is_open) return;
    idle.stop();
    Panel::close();
}

void WinLoseScreen::process() {
    if (!is_open) return;
    if (idle.expired(app_real_time_ms, idle_close_ms) && !scenario_panel.is_open) close();
}
