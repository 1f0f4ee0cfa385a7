#pragma once
// The information centre's steps the park view's panel table and hot keys reach. The view names its panels
// as plain enumerators, which the centre's files, holding the panel globals of the same names, cannot see;
// these go between them.
#include "view/info_centre_side.h"

#include <cstdint>

// The centre on the page it showed last.
void open_information_centre();
// The management page on a section (0..3): the page's own open when the centre is open, else the centre
// on that page.
void open_management_section(int32_t section);
// The month's report, the result screen to follow its close when the flag is set.
void open_month_end_report(int32_t result_flag);
// The frame's layer after the scene.
void draw_centre_overlay();
// The lists page's criterion list after the scene, and its animal preview after the 2D batch.
void draw_list_page_overlay();
void draw_list_page_preview();
// The statistics page's open period list after the scene.
void draw_statistics_overlay();

// The research page's drop-down and description box, and the picker's drop-down, as the park view's
// layers.
void draw_research_page_dropdown();
void draw_research_page_overlay();
void draw_research_picker_dropdown();
// The description box's modal input, before the other panels': true when it took the input.
bool research_description_input(bool blocked);
// The description box is shown over the open page.
bool research_description_shown();
// The picker, then the page, follow research data that changed or a manager who left.
void refresh_research_panels();
// The management page's toggle: new arrivals start at the highest advertising budget.
bool new_animals_advertised();

// The centre as the hot keys see it: the page shown with its list kind or report, no page lock (nothing
// locks it yet), and a page opened with the further state its key sets.
class UiInfoCentre : public InfoCentreSide {
public:
    void report_state(int16_t& page, int16_t& report, bool& locked) override;
    void show_report_page(int16_t page, int16_t report) override;
    const char* thought_balloon_icon(int type) override;
};
