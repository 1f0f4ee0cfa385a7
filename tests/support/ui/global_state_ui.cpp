// The ui folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "engine/service.h"
#include "gx2d/panel_settings.h"
#include "ui/ui_install.h"

namespace test {

std::vector<GlobalRow> ui_globals() {
    return {
        {"interface answers", [] { uninstall_ui(); },
         [] { return when(ServiceSlot<PanelSettings>::current() != nullptr, "the panel settings left installed"); }},
    };
}

} // namespace test
