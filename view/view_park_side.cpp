/*
 * Answers the park's questions and notices by passing them on to the view's parts. Panel questions
 * go to view_panels, tutorial ones to tutorial_side, and changes to units, items and costs to
 * park_panel_news. Messages, undo records and the move highlight go to the modes of zoo_view,
 * which also supplies picking and the camera. The class's methods here keep no state of their own,
 * so each answer reflects those objects at the time of the call.
 */
#include "view/view_park_side.h"
#include "view/tutorial_side.h"

#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "people/human.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "view/park_panel_news.h"
#include "view/picking.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/items/item.h"

namespace {

// The camera's distance and pitch once it lets a leaving visitor go.
constexpr float visitor_follow_release_distance = 800.0f;
constexpr float visitor_follow_release_pitch = 0.376f;

} // namespace

bool ViewParkSide::popup_showing() { return view_panels().is_open(popup_box); }

bool ViewParkSide::end_of_month_report_showing() { return view_panels().is_open(end_of_month_report); }

bool ViewParkSide::scenario_panel_showing() { return view_panels().is_open(scenario_panel); }

bool ViewParkSide::front_end_screen_open() {
    ViewPanels& panels = view_panels();
    return panels.is_open(career_panel) || panels.is_open(scenario_panel) || panels.is_open(free_game_panel) ||
           panels.is_open(ending_screen);
}

void ViewParkSide::tutorial_state(int& number, int& step) { tutorial_side().tutorial_state(number, step); }
bool ViewParkSide::tutorial_target(int which, CellRect& area) { return tutorial_side().tutorial_target(which, area); }
void ViewParkSide::tutorial_exhibits(int& cage, int& tank) { tutorial_side().tutorial_exhibits(cage, tank); }
// Picks against the terrain rather than the plane at height 0. Both outputs are written only on
// success; when nothing is hit or the cell lies outside the zoo, x and z keep the caller's values.
bool ViewParkSide::pointer_cell(int& x, int& z) {
    int16_t cx = 0, cz = 0;
    if (!zoo_view.picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) return false;
    x = cx, z = cz;
    return true;
}
bool ViewParkSide::tutorial_min_tank_extent(int& width, int& depth) {
    return tutorial_side().tutorial_min_tank_extent(width, depth);
}

void ViewParkSide::show_message(int32_t t_inter_id) {
    // The entry's own text: nothing in it is read as a format.
    const TextRes::Entry* entry = t_inter.find_entry(t_inter_id);
    // An unknown id clears the line instead of leaving the old message. The text is kept only if
    // set_status_text accepts it, that is, during a mode step.
    zoo_view.modes().set_status_text(entry ? entry->text : "");
}

void ViewParkSide::show_text(const char* text) { zoo_view.modes().set_status_text(text ? text : ""); }

void ViewParkSide::open_research_box(const ResearchBox& box) { park_panel_news().open_research_box(box); }

void ViewParkSide::unit_added(UnitKind kind) {
    park_panel_news().unit_added(kind);
    // Adding or removing a unit is reported first and the map change second; animal_moved reports
    // no map change.
    park_panel_news().map_changed();
}

void ViewParkSide::unit_removed(uint16_t id, UnitKind kind, bool manager) {
    park_panel_news().unit_removed(id, kind, manager);
    park_panel_news().map_changed();
}

void ViewParkSide::animal_moved(uint16_t id) { park_panel_news().animal_moved(id); }

bool ViewParkSide::advertise_new_animals() { return park_panel_news().advertise_new_animals(); }

void ViewParkSide::assign_exhibit() { park_panel_news().assign_exhibit(); }

void ViewParkSide::item_removed_panels(uint32_t item_id, uint16_t item_type) {
    park_panel_news().item_removed(item_id, item_type);
    park_panel_news().map_changed();
}

void ViewParkSide::show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height) {
    park_panel_news().show_cost(area, amount, colour, kind, height);
}

// Acts only when the given unit is the one in first person; id 0 is ignored. The cast brings the
// unsigned id to int16_t, so 40000 is compared as -25536.
void ViewParkSide::leave_first_person(uint16_t unit) {
    if (unit && zoo_view.first_person_unit_id == static_cast<int16_t>(unit)) zoo_view.set_first_person(0);
}

// Compares addresses, not ids, so a copy of the followed unit does not count.
bool ViewParkSide::camera_follows(const Unit& unit) { return zoo_view.followed_unit() == &unit; }

// Following unit 0 lets the camera go, at the release distance and pitch set above. It does not
// check who was being followed; camera_follows answers that.
void ViewParkSide::stop_following() {
    zoo_view.follow_unit(0, visitor_follow_release_distance, visitor_follow_release_pitch);
}

void ViewParkSide::show_outfit(const UHuman& person) {
    // A person without an actor has nothing to put textures on and is skipped.
    if (person.actor) person.apply_textures(person.actor);
}

void ViewParkSide::clear_highlight_of(const Item& item) {
    MoveMode& move = zoo_view.modes().move_mode();
    // The first test keeps an item with id 0 from matching a move tool that holds nothing. The
    // highlight of any other held item stays.
    if (move.move_item_id && move.move_item_id == item.id) move.clear_highlight();
}

ZooUndo* ViewParkSide::terrain_undo() { return zoo_view.modes().terrain_undo; }

// Hands the record and code to the modes and reports true whatever they do with them.
bool ViewParkSide::set_undo(ZooUndo* record, uint16_t code) {
    zoo_view.modes().set_undo(record, code);
    return true;
}
