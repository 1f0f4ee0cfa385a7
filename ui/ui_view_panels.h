#pragma once
// The park view's panel table: each panel, box and layer the frame steps name, answered by the roster's
// panel of that name. Layers, previews and sub-pages without a panel yet are closed and draw nothing.
#include "view/view_panels.h"

class UiViewPanels : public ViewPanels {
public:
    bool detect(ViewPanel panel, bool blocked) override;
    void draw(ViewPanel panel) override;
    bool is_open(ViewPanel panel) override;
    // The research page's description box: its modal input, and whether it holds the input.
    bool drag(ViewPanel panel, bool blocked) override;
    bool drag_active(ViewPanel panel) override;
    void close(ViewPanel panel) override;
    // The save and load screen opens in the mode asked for, a docked panel through its own operations; any
    // other panel opens as it is.
    void open(ViewPanel panel, int32_t argument) override;
    // The animal panel takes the animal; the staff window opens its employee page for the unit.
    void show_unit(ViewPanel panel, const PanelUnit& unit) override;
    // The save and load screen's mode while it is open; a docked panel's own value.
    int32_t shown_value(ViewPanel panel) override;
    // The pause menu's save and load buttons.
    bool save_load_enabled(bool load) override;
    bool panel_rect(ViewPanel panel, int& x1, int& y1, int& x2, int& y2) override;
    bool mouse_over_panels() override;
    // While the tips window is set up.
    bool has_tips() override;
    // A text field with the keyboard focus holds back the hot keys and the keyboard scrolling.
    bool text_focus() override;
    // The staff window again on the tab it shows.
    void open_again(ViewPanel panel) override;
};
