#pragma once
// The park view's steps the interface's screens call. The view names its panels as plain enumerators, which
// a screen's file, holding the panel globals of the same names, cannot see; these go through them.
#include <cstdint>

// Closes the open in-game panels (see close_park_panels); the number closed.
int16_t close_view_panels(uint8_t only_first, uint8_t with_notes);
// The running tutorial (1..6, 0 none) and its step, as the park view's tutorial answer reports them.
void running_tutorial(int& number, int& step);
// Sets a progress flag of the running tutorial.
void set_tutorial_progress(uint32_t flag);
// Puts the animal (its unit id, its index in the zoo's animal list and its name) into the animal panel and
// opens it, as a double click on it does.
void show_animal_in_panel(int16_t unit_id, int16_t index, const char* name);
// Opens the end-of-month report through its row of the park view's panel table; with the flag set (a
// scenario runs whose outcome is open) the report shows the goals too.
void open_month_report(bool scenario_open);
// The scenario panel is open (the career's scenario flow).
bool scenario_panel_open();
// Closes the rename panel through its row of the park view's panel table.
void close_rename_panel();
// A facility's own panels, opened (for the item of that id), closed and asked through their rows of the
// park view's panel table.
enum class FacilitySubPanel { goods, education, show, rename };
bool facility_panel_open(FacilitySubPanel panel);
void open_facility_panel(FacilitySubPanel panel, uint32_t item_id);
void close_facility_panel(FacilitySubPanel panel);
