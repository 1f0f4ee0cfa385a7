/*
 * Gives each request to the interface a neutral answer that does nothing or returns false or 0, so
 * callers of panel_steps() need no test for an installed interface. An installed object answers
 * through the virtual methods, and getter and installer share one ServiceSlot.
 */
#include "game/app/panel_steps.h"

#include "engine/service.h"

void PanelSteps::run_process(GamePanel) {}
bool PanelSteps::is_open(GamePanel) { return false; }
bool PanelSteps::text_entry_active() { return false; }
int PanelSteps::tutorial_number() { return 0; }
void PanelSteps::show_speed(int) {}
void PanelSteps::progress_step() {}
void PanelSteps::finish_progress() {}
void PanelSteps::build_scenario_list() {}
void PanelSteps::unlock_all_scenarios() {}
void PanelSteps::refill_exhibit_list() {}
void PanelSteps::refill_save_list(const char*) {}
void PanelSteps::rebuild_staff_lists() {}
void PanelSteps::unlock_free_game_choices() {}
void PanelSteps::refresh_research_panels() {}
void PanelSteps::open_scenario_panel(int) {}
void PanelSteps::show_fade_text(const char*, uint32_t, uint32_t) {}

PanelSteps& panel_steps() { return ServiceSlot<PanelSteps>::get(); }
void install_panel_steps(PanelSteps* steps) { ServiceSlot<PanelSteps>::install(steps); }
