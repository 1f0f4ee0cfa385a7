/*
 * Supplies the neutral answers used while no park view is installed, and gates the message line.
 * Both message functions check a shared mute counter before they reach the installed view.
 */
#include "world/park_view_side.h"

#include "engine/service.h"
#include "engine/text/game_text.h"

namespace {
// Counts the living ParkMessageMute objects. With two nested, the end of the inner one leaves 1,
// so messages stay blocked until the outer one ends.
int32_t mutes = 0;
} // namespace

bool ParkViewSide::popup_showing() { return false; }
bool ParkViewSide::end_of_month_report_showing() { return false; }
bool ParkViewSide::scenario_panel_showing() { return false; }
bool ParkViewSide::front_end_screen_open() { return false; }
void ParkViewSide::open_research_box(const ResearchBox&) {}
void ParkViewSide::tutorial_state(int& number, int& step) { number = step = 0; }
int ParkViewSide::scenario_level() { return 0; }
bool ParkViewSide::tutorial_target(int, CellRect&) { return false; }
bool ParkViewSide::tutorial_min_tank_extent(int&, int&) { return false; }
void ParkViewSide::show_message(int32_t) {}
void ParkViewSide::show_text(const char*) {}
bool ParkViewSide::placement_switch() { return false; }
void ParkViewSide::show_cost(CellRect, float, CostColour, uint8_t, float) {}
void ParkViewSide::item_removed_panels(uint32_t, uint16_t) {}
void ParkViewSide::assign_exhibit() {}
void ParkViewSide::clear_highlight_of(const Item&) {}
// False tells the caller that the record was not taken over and is still its own to delete.
bool ParkViewSide::set_undo(ZooUndo*, uint16_t) { return false; }
ZooUndo* ParkViewSide::terrain_undo() { return nullptr; }

ParkViewSide& park_view_side() { return ServiceSlot<ParkViewSide>::get(); }
void install_park_view_side(ParkViewSide* side) { ServiceSlot<ParkViewSide>::install(side); }

void show_park_message(int32_t t_inter_id) {
    if (mutes == 0) park_view_side().show_message(t_inter_id);
}

void show_basic_park_message(int32_t t_basic_id) {
    if (mutes != 0) return;
    const TextRes::Entry* entry = t_basic.find_entry(t_basic_id);
    // An id the table lacks shows an empty text, so the view never receives a null entry's text.
    park_view_side().show_text(entry ? entry->text : "");
}

ParkMessageMute::ParkMessageMute() { ++mutes; }
ParkMessageMute::~ParkMessageMute() { --mutes; }
bool ParkMessageMute::active() { return mutes != 0; }
