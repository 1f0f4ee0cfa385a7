/*
 * Passes the park view's calls on to the information centre's global panels. Showing a given page
 * has a fixed order: the page's own state and report_panel.current_page are set first, then the
 * page alone is opened if the centre is up, else the whole centre, which starts from current_page.
 * The calls that test initialised do nothing, or answer false, until their panel is set up.
 */
#include "ui/centre/centre_calls.h"

#include "game/shell/game.h"
#include "ui/centre/centre_panels.h"

void open_information_centre() { report_panel.open(); }

void open_management_section(int32_t section) {
    // The range is tested before the narrowing cast, which would turn -1 into 65535. An invalid
    // section keeps the one last chosen, and the page still opens.
    if (section >= 0 && section < ReportManagementPanel::section_count)
        report_management_panel.section = uint16_t(section);
    report_panel.current_page = ReportPanel::management_page;
    if (report_panel.is_open) report_management_panel.open();
    else report_panel.open();
}

bool new_animals_advertised() {
    return report_management_panel.initialised && report_management_panel.advertises_new_animals();
}

void open_month_end_report(int32_t result_flag) { end_of_month_report.open(result_flag ? 1 : 0); }

void draw_centre_overlay() { report_panel.draw_overlay(); }

void draw_research_page_dropdown() { report_research_panel.draw_dropdown(); }
void draw_research_page_overlay() { report_research_panel.draw_overlay(); }
void draw_research_picker_dropdown() { research_panel.draw_dropdown(); }

bool research_description_input(bool blocked) {
    return report_research_panel.initialised && report_research_panel.detect_description(blocked ? 1 : 0) != 0;
}

bool research_description_shown() { return report_research_panel.description_active(); }

void refresh_research_panels() {
    research_panel.refresh();
    report_research_panel.refresh();
}
void draw_list_page_overlay() {
    if (report_list_panel.initialised) report_list_panel.draw_overlay();
}
void draw_list_page_preview() {
    if (report_list_panel.initialised) report_list_panel.draw_preview();
}
void draw_statistics_overlay() { report_report_panel.draw_overlay(); }

void UiInfoCentre::report_state(int16_t& page, int16_t& report, bool& locked) {
    page = report_panel.current_page;
    // Pages other than the lists and the statistics have no further state to tell and give 0.
    report = page == ReportPanel::lists_page        ? report_list_panel.list_kind
             : page == ReportPanel::statistics_page ? report_report_panel.report
                                                    : 0;
    locked = false;
}

void UiInfoCentre::show_report_page(int16_t page, int16_t report) {
    // An out-of-range page, like the goals page of a decided scenario below, returns before any
    // state changes, so what is on show stays.
    if (page < 0 || page >= ReportPanel::page_count) return;
    switch (page) {
    case ReportPanel::goals_page:
        // A decided scenario has no goals page to show.
        if (game.scenario_result != 0) return;
        report_goal_panel.current_tab = 0;
        break;
    case ReportPanel::lists_page:
        // A negative report picks list kind 1 here, while the statistics page below keeps its
        // current report.
        report_list_panel.list_kind = report < 0 ? 1 : report;
        report_list_panel.star_row = 0;
        report_list_panel.selected_unit = 0;
        report_list_panel.criterion_list_open = 0;
        report_list_panel.build_animal_preview();
        break;
    case ReportPanel::statistics_page:
        if (report >= 0) report_report_panel.select_report(report);
        break;
    default: break;
    }
    report_panel.current_page = page;
    if (report_panel.is_open) ReportPanel::open_page(page);
    else report_panel.open();
}

const char* UiInfoCentre::thought_balloon_icon(int type) { return thought_balloon_help_key(type); }
