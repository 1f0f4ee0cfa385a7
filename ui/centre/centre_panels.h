#pragma once
// The information centre's pages, the research list, the month's report and the staff and visitor
// windows. Each is one global panel.
#include "ui/shell_panel.h"

class ReportPanel : public ShellPanel {};
class ReportGoalPanel : public ShellPanel {};
class ReportListPanel : public ShellPanel {};
class ReportManagementPanel : public ShellPanel {};
class ReportReportPanel : public ShellPanel {};
class ReportResearchPanel : public ShellPanel {};
class ResearchPanel : public ShellPanel {};
class EndOfMonthReport : public ShellPanel {};
class StaffPanel : public ShellPanel {};
class StaffInfoPanel : public ShellPanel {};
class VisitorPanel : public ShellPanel {};
class VisitorPanel2 : public ShellPanel {};

extern ReportPanel report_panel;
extern ReportGoalPanel report_goal_panel;
extern ReportListPanel report_list_panel;
extern ReportManagementPanel report_management_panel;
extern ReportReportPanel report_report_panel;
extern ReportResearchPanel report_research_panel;
extern ResearchPanel research_panel;
extern EndOfMonthReport end_of_month_report;
extern StaffPanel staff_panel;
extern StaffInfoPanel staff_info_panel;
extern VisitorPanel visitor_panel;
extern VisitorPanel2 visitor_panel2;
