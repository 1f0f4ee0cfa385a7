#pragma once
// The information centre's frame: the window with five round page tabs (management, lists, statistics,
// goals, research) down its lower left and a close button, hosting one page at a time. It opens and
// closes the pages, runs the shown page's input step from its own, enables the tabs by the kind of game,
// and publishes the firm the pages report on: the owning firm of the zoo on view when it last opened.
//
/// The frame holds one reference of its texture "INFOCEN"; its sprite set is borrowed. The one frame,
/// report_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>

class Firm;

class ReportPanel : public Panel {
public:
    enum Page : int16_t { management_page, lists_page, statistics_page, goals_page, research_page, page_count };
    static constexpr int16_t frame_x = 145, frame_y = 195, frame_width = 655, frame_height = 369;
    // The 1024 x 768 layout lies this much lower (the bar under the tabs a little more).
    static constexpr int16_t large_layout_dy = 160, large_sub_bar_dy = 169;
    static constexpr uint16_t scope_one_firm = 2;

    ~ReportPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The shown page's input first; then a tab switches the page (the old one closes at the next tick)
    // and the close button closes the centre. A press or release inside the frame is consumed.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Every tick: the current page's tab pressed, the others released, the other pages closed.
    void process() override;

    // Enables the tabs for the kind of game and sets the disabled tabs' help.
    void update_tabs();
    // Opens the centre on its page for the zoo on view (nothing without one): the other panels closed, the
    // report firm taken, the goals page left for management where there are no goals to show.
    void open();
    // The frame, then the goals, lists, management, statistics and research pages.
    void close();
    // The layer the park view draws after the scene: the frame has nothing there.
    void draw_overlay() {}

    // The page's own open and close.
    static void open_page(int16_t page);
    static void close_page(int16_t page);
    static Panel* page_panel(int16_t page);
    // The firm the pages report on: the report firm's place in the first group; null when none.
    Firm* report_firm_record() const;
    // The screen's layout offset in y.
    static int16_t layout_dy();

    Button close_button;
    Button tabs[page_count];
    int16_t current_page = management_page;
    uint16_t report_scope = scope_one_firm;
    uint16_t report_firm = 0;
};

extern ReportPanel report_panel;
