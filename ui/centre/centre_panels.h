#pragma once
// The information centre's pages, the research list, the month's report and the staff and visitor
// windows: one global panel each, in files of their own, gathered here for the panel table.
#include "ui/centre/end_of_month_report.h"
#include "ui/centre/report_goal_panel.h"
#include "ui/centre/report_list_panel.h"
#include "ui/centre/report_management_panel.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/report_report_panel.h"
#include "ui/centre/report_research_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/centre/staff_info_panel.h"
#include "ui/centre/staff_panel.h"
#include "ui/guests/visitor_panel.h"
#include "ui/shell_panel.h"

#include <cstdint>

extern StaffPanel staff_panel;
extern StaffInfoPanel staff_info_panel;
