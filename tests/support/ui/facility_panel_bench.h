#pragma once
// What the facility panel tests stand on: the null device at 1024 x 768 with the texture manager and the 2D
// overlay up, the interface installed and the park view on a zoo, and no mouse button down; everything
// taken down in reverse when the bench goes.
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/economy/economy_install.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"

#include <cstdint>

namespace test {

class FacilityPanelBench {
public:
    // with_economy: shops find their goods lines through the game's economy.
    explicit FacilityPanelBench(uint16_t zoo_id, bool with_economy = false) : economy(with_economy) {
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(1);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        if (economy) install_economy();
        install_ui();
        zoo_view.zoo_id = zoo_id;
        zoo_view.set_mode(0, 1);
        hold_mouse(BUTTON_LEFT, 0, 0, false);
    }
    ~FacilityPanelBench() {
        zoo_view.set_mode(0, 1);
        zoo_view.zoo_id = 0;
        uninstall_ui();
        if (economy) uninstall_economy();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
        input.key_value = 0;
    }
    FacilityPanelBench(const FacilityPanelBench&) = delete;
    FacilityPanelBench& operator=(const FacilityPanelBench&) = delete;

private:
    d3d::Backend old_backend{};
    bool economy = false;
};

} // namespace test
