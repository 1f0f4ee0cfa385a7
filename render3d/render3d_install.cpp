#include "render3d/render3d_install.h"

#include "engine/display_side.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"

namespace {

// An error box brings the first buffer to the front; a question box also lets go of the drawing surface.
class DeviceDisplaySide : public DisplaySide {
public:
    void before_error_box() override { device_before_box(); }
    void after_error_box() override { device_after_box(); }
    void enter_box_scope() override { show_system_cursor(); }
    void leave_box_scope() override { hide_system_cursor(); }
};

DeviceDisplaySide device_display_side;

} // namespace

void install_render3d() { install_display_side(&device_display_side); }

void uninstall_render3d() { install_display_side(nullptr); }
