#include "ui/centre/centre_panels.h"

ReportPanel report_panel;
ReportGoalPanel report_goal_panel;
ReportListPanel report_list_panel;
ReportManagementPanel report_management_panel;
ReportReportPanel report_report_panel;
ReportResearchPanel report_research_panel;
ResearchPanel research_panel;
EndOfMonthReport end_of_month_report;
StaffPanel staff_panel;
StaffInfoPanel staff_info_panel;
VisitorPanel visitor_panel;
VisitorPanel2 visitor_panel2;
