#include "view/view_panels.h"

#include "engine/service.h"

bool ViewPanels::detect(ViewPanel, bool) { return false; }
void ViewPanels::draw(ViewPanel) {}
bool ViewPanels::is_open(ViewPanel) { return false; }
void ViewPanels::close(ViewPanel) {}
bool ViewPanels::drag(ViewPanel, bool) { return false; }
bool ViewPanels::drag_active(ViewPanel) { return false; }
bool ViewPanels::text_focus() { return false; }
bool ViewPanels::mouse_over_panels() { return false; }
void ViewPanels::draw_sprite_frame(const char*, int, int, int, int, uint32_t) {}
void ViewPanels::tutorial_state(int& number, int& step) { number = step = 0; }
void ViewPanels::set_tutorial_progress(uint32_t) {}
void ViewPanels::ask_exhibit_name(const char*) {}
void ViewPanels::open_exhibit_page(bool) {}
void ViewPanels::open(ViewPanel, int32_t) {}
int32_t ViewPanels::shown_value(ViewPanel) { return 0; }
void ViewPanels::show_unit(ViewPanel, const PanelUnit&) {}
void ViewPanels::report_state(int16_t& page, int16_t& report, bool& locked) {
    page = report = 0;
    locked = false;
}
void ViewPanels::show_report_page(int16_t, int16_t) {}
bool ViewPanels::save_load_enabled(bool) { return false; }
void ViewPanels::refill_save_list(const char*) {}
void ViewPanels::set_grid_buttons(bool) {}
void ViewPanels::tutorial_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) {
    x1 = z1 = x2 = z2 = 0;
    tanks[0] = tanks[1] = 0;
}
const char* ViewPanels::thought_balloon_icon(int) { return nullptr; }

ViewPanels& view_panels() { return ServiceSlot<ViewPanels>::get(); }
void install_view_panels(ViewPanels* panels) { ServiceSlot<ViewPanels>::install(panels); }
