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
void ViewPanels::open_again(ViewPanel) {}
void ViewPanels::ask_question(const char*, const char*, QuestionHandler) {}

ViewPanels& view_panels() { return ServiceSlot<ViewPanels>::get(); }
void install_view_panels(ViewPanels* panels) { ServiceSlot<ViewPanels>::install(panels); }
