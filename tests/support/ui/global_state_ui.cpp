// The ui folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "engine/service.h"
#include "game/app/panel_steps.h"
#include "gx2d/panel_settings.h"
#include "ui/ui_install.h"
#include "view/view_panels.h"

namespace test {

std::vector<GlobalRow> ui_globals() {
    return {
        {"interface answers", [] { uninstall_ui(); },
         [] {
             if (ServiceSlot<PanelSettings>::current()) return std::string("the panel settings left installed");
             if (ServiceSlot<PanelSteps>::current()) return std::string("the panel steps left installed");
             return when(ServiceSlot<ViewPanels>::current() != nullptr, "the view panels left installed");
         }},
    };
}

} // namespace test
