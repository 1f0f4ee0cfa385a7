/*
 * Supplies the default answers, which a derived class may override separately.
 */
#include "gx2d/panel_settings.h"

float PanelSettings::slide_seconds() { return 0.3f; }

int32_t PanelSettings::context_help() { return 2; }
