/*
 * Defines the one global staff_info_panel that the header declares extern.
 */
#include "ui/centre/centre_panels.h"

StaffInfoPanel staff_info_panel;
