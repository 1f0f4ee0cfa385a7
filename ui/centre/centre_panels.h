#pragma once
// The information centre's pages, the research list, the month's report and the staff and visitor
// windows. Each is one global panel. The frame, the management, goals, statistics and research pages,
// the research picker, the month's report and the staff window have files of their own; the other pages
// are here with their place in the frame, their open and close and the state the frame's keys set, until
// their contents are written.
#include "ui/centre/end_of_month_report.h"
#include "ui/centre/report_goal_panel.h"
#include "ui/centre/report_list_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/report_report_panel.h"
#include "ui/centre/report_research_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/centre/staff_panel.h"
#include "ui/guests/visitor_panel.h"
#include "ui/shell_panel.h"

#include <cstdint>

class StaffInfoPanel : public ShellPanel {};

extern StaffPanel staff_panel;
extern StaffInfoPanel staff_info_panel;
