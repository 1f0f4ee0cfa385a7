#pragma once
// The information centre's pages, the research list, the month's report and the staff and visitor
// windows. Each is one global panel. The frame, the management, goals, statistics and research pages,
// the research picker, the month's report and the staff window have files of their own; the other pages
// are here with their place in the frame, their open and close and the state the frame's keys set, until
// their contents are written.
#include "ui/centre/end_of_month_report.h"
#include "ui/centre/report_goal_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/report_report_panel.h"
#include "ui/centre/report_research_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/centre/staff_info_panel.h"
#include "ui/centre/staff_panel.h"
#include "ui/shell_panel.h"

#include <cstdint>

// A page of the information centre: the frame's inner area in either layout.
class ReportPage : public ShellPanel {
public:
    int32_t on_init() override;
};

class ReportListPanel : public ReportPage {
public:
    // The animal preview is built anew from the selection at the page's next draw.
    void build_animal_preview() { preview_stale = 1; }

    int16_t list_kind = 1; // 1 the star animals
    int16_t star_row = 0;
    int16_t selected_unit = 0;
    uint8_t criterion_list_open = 0;
    uint8_t preview_stale = 0;
};

class VisitorPanel : public ShellPanel {};
class VisitorPanel2 : public ShellPanel {};

extern ReportListPanel report_list_panel;
extern StaffPanel staff_panel;
extern StaffInfoPanel staff_info_panel;
extern VisitorPanel visitor_panel;
extern VisitorPanel2 visitor_panel2;
