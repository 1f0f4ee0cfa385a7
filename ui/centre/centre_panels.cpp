#include "ui/centre/centre_panels.h"

StaffInfoPanel staff_info_panel;
VisitorPanel visitor_panel;
VisitorPanel2 visitor_panel2;
