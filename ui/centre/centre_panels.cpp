#include "ui/centre/centre_panels.h"

ReportListPanel report_list_panel;
StaffInfoPanel staff_info_panel;

int32_t ReportPage::on_init() {
    place(ReportPanel::frame_x, ReportPanel::frame_y + ReportPanel::layout_dy(), ReportManagementPanel::page_width,
          ReportManagementPanel::page_height);
    return 1;
}
