#pragma once
// The state the information centre keeps across openings (the frame's page and report firm, the management
// page's section, amounts, views, selections and drop-downs, the other pages' key state), the run-long
// zoo-name cursor, the zoo-open box's question and the staff window's filter and choices: put back as a new
// program has it, and what a test left changed.
#include "ui/centre/centre_panels.h"
#include "ui/park/news/zoo_open_panel.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace test {

inline void forget_centre_state() {
    report_panel.current_page = ReportPanel::management_page;
    report_panel.report_scope = ReportPanel::scope_one_firm;
    report_panel.report_firm = 0;
    ReportManagementPanel& m = report_management_panel;
    m.section = ReportManagementPanel::policy_section;
    m.borrow_amount = m.repay_amount = 0;
    m.fee_shown = -1.0f;
    m.zoo_open_shown = 0;
    m.seen_scope = m.seen_firm = 0;
    m.animal_view = 0;
    m.selected_animal_row = m.selected_animal = m.selected_staff_row = m.selected_staff = 0;
    std::fill(std::begin(m.dropdown_words), std::end(m.dropdown_words), int16_t(0));
    m.auto_advertise_toggle.pressed = 0;
    for (MediaBudgetRow& row : m.media_rows) row.budget = 0;
    report_goal_panel.current_tab = 0;
    report_list_panel.list_kind = 1;
    report_list_panel.star_row = report_list_panel.selected_unit = 0;
    report_list_panel.criterion_list_open = 0;
    report_list_panel.ranking_row = 0;
    report_list_panel.current_criterion = 0;
    report_report_panel.report = report_report_panel.period = 0;
    report_report_panel.period_list_open = 0;
    report_report_panel.groups.clear();
    report_report_panel.opinions_now = report_report_panel.opinions_before = 0;
    zoo_name_cursor = 0;
    zoo_open_panel.callback = nullptr;
    zoo_open_panel.asked_zoo = 0;
}

// Empty when nothing is left changed.
inline std::string centre_state_left() {
    const ReportManagementPanel& m = report_management_panel;
    const bool changed = report_panel.current_page != 0 || report_panel.report_firm != 0 || m.section != 0 ||
                         m.borrow_amount != 0 || m.repay_amount != 0 || zoo_name_cursor != 0 ||
                         report_list_panel.list_kind != 1 || report_report_panel.report != 0 ||
                         report_goal_panel.current_tab != 0 || zoo_open_panel.callback != nullptr ||
                         zoo_open_panel.asked_zoo != 0;
    return changed ? "the information centre's state left changed" : "";
}

// The staff window's filter and choices, which its set-up keeps: a filter left by a test shows another test
// only that type's applicants.
inline void forget_staff_choices() {
    staff_panel.type_filter = 0;
    staff_panel.type_dropdown_open = 0;
    staff_panel.selected_unit = staff_panel.selected_type = staff_panel.selected_index = 0;
    staff_panel.selected_serial = 0;
    staff_panel.hire_selected_type = staff_panel.hire_selected_row = 0;
}

inline std::string staff_choices_left() {
    const StaffPanel& s = staff_panel;
    const bool changed = s.type_filter != 0 || s.type_dropdown_open != 0 || s.selected_unit != 0 ||
                         s.selected_type != 0 || s.selected_index != 0 || s.hire_selected_type != 0 ||
                         s.hire_selected_row != 0;
    return changed ? "the staff window's filter or choices left changed" : "";
}

} // namespace test
