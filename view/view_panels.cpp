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
bool ViewPanels::panel_rect(ViewPanel, int&, int&, int&, int&) { return false; }

ViewPanels& view_panels() { return ServiceSlot<ViewPanels>::get(); }
void install_view_panels(ViewPanels* panels) { ServiceSlot<ViewPanels>::install(panels); }

bool point_on_panel(ViewPanel panel, int x, int y, int grow_left, int grow_up, bool need_open) {
    ViewPanels& panels = view_panels();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (need_open && !panels.is_open(panel)) return false;
    return panels.panel_rect(panel, x1, y1, x2, y2) && x >= x1 - grow_left && x <= x2 && y >= y1 - grow_up && y <= y2;
}
