// The ui folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "engine/service.h"
#include "game/app/panel_steps.h"
#include "game/interface_side.h"
#include "game/shell/flow_screens.h"
#include "gx2d/panel.h"
#include "gx2d/panel_settings.h"
#include "render3d/screen_side.h"
#include "tests/support/ui/centre_state.h"
#include "ui/fade_io_box.h"
#include "ui/front/scenario_panel.h"
#include "ui/panel_roster.h"
#include "ui/park/build/action_cost_display.h"
#include "ui/popup_box.h"
#include "ui/ui_install.h"
#include "view/info_centre_side.h"
#include "view/park_panel_news.h"
#include "view/question_box.h"

// Only the slot is asked about (the panel names of the view would hide the boxes).
class ViewPanels;

namespace test {

namespace {

// A roster panel goes back to its constructed state: taken down, closed, placed nowhere.
void reset_panel(GamePanel id) {
    // A roster id with no panel behind it is skipped here, and panel_left reports nothing for it
    // either.
    Panel* p = roster_panel(id);
    if (!p) return;
    // The panel is taken down first, while its fields still hold the values it was set up with.
    // One that was never set up skips deinit and only has its fields put back.
    if (p->initialised) p->deinit();
    // Cleared by hand as well, so that panel_left, which reads this flag, does not depend on what
    // deinit does with it.
    p->initialised = 0;
    // The corners go to -1 and the size to 0, while the drag, home and rest positions go to 0: the
    // two kinds of position have different starting values.
    p->x1 = p->y1 = p->x2 = p->y2 = -1;
    p->width = p->height = 0;
    p->drag_x = p->drag_y = p->home_x = p->home_y = p->rest_x = p->rest_y = 0;
    p->scaled_640 = p->takes_input = p->is_open = p->is_drawn = p->draggable = p->dragging = p->home_reset = 0;
    p->click_through = p->slide_state = 0;
    p->slide_direction = 0;
    p->slide_start_ms = p->close_time_ms = 0;
}

// Only the set-up flag is looked at, so a panel that was merely moved or opened goes unreported,
// though reset_panel still puts it back.
std::string panel_left(GamePanel id) {
    const Panel* p = roster_panel(id);
    return when(p && p->initialised, "left set up");
}

// The id is a template argument so that both lambdas can name it without a capture, which lets
// them convert to plain function pointers.
template <GamePanel id>
GlobalRow panel_row(const char* name) {
    return {name, [] { reset_panel(id); }, [] { return panel_left(id); }};
}

// A box also forgets its question, handler, drawing, text and timing.
void reset_boxes() {
    // The three boxes first get the same reset as the other panels, so any deinit has run before
    // the fields of their own are cleared below.
    for (GamePanel id : {GamePanel::popup_box, GamePanel::input_box, GamePanel::fade_io_box}) reset_panel(id);
    // The casts give the braced list a single element type, so one loop can serve both boxes.
    for (PopupBox* box : {static_cast<PopupBox*>(&popup_box), static_cast<PopupBox*>(&input_box)}) {
        box->close();
        // Cleared again after close(), so the flag boxes_left reads is 0 whatever close() did with
        // it.
        box->is_open = 0;
        // The box must not keep a pointer to a font that the finished test may have owned.
        box->font = nullptr;
        box->text_colour = 0;
        // A zero first character makes the icon name empty; the characters after it stay as they
        // were.
        box->icon[0] = 0;
    }
    // This second icon belongs to the input box alone, so the loop over PopupBox pointers cannot
    // reach it.
    input_box.input_icon[0] = 0;
    // boxes_left also checks showing, which reset_panel does not write, so this box is hidden
    // through its own call. The times are cleared after it, so nothing hide() writes there can
    // stay.
    fade_io_box.hide();
    fade_io_box.elapsed_ms = fade_io_box.start_ms = fade_io_box.delay_ms = fade_io_box.duration_ms = 0;
    fade_io_box.text_colour = 0;
}

// One flag on any of the three boxes is enough for the report, and the text does not say which box
// it was.
std::string boxes_left() {
    return when(popup_box.initialised || input_box.initialised || fade_io_box.initialised || popup_box.is_open ||
                    input_box.is_open || fade_io_box.is_open || fade_io_box.showing,
                "a modal box left set up or showing");
}

} // namespace

// The order of the rows matters, because they are reset from the last up. The panels at the bottom
// are taken down first, then the floating amounts, the window choices and the boxes. The
// interface's answers go last, so each deinit above them still runs with whatever answers the test
// had installed.
std::vector<GlobalRow> ui_globals() {
    return {
        {"interface answers", [] { uninstall_ui(); },
         [] {
             // A pointer left in a single slot is enough for the report. The row's reset goes
             // through uninstall_ui, the same call UiGame::TearDown makes.
             return when(ServiceSlot<PanelSettings>::current() || ServiceSlot<PanelSteps>::current() ||
                             ServiceSlot<InterfaceSide>::current() || ServiceSlot<ScreenSide>::current() ||
                             ServiceSlot<ViewPanels>::current() || ServiceSlot<FlowScreens>::current() ||
                             ServiceSlot<ParkPanelNews>::current() || ServiceSlot<QuestionBox>::current() ||
                             ServiceSlot<InfoCentreSide>::current(),
                         "the interface's answers left installed");
         }},
        {"modal boxes", reset_boxes, boxes_left},
        {"scenario game start", [] { scenario_panel.start_game = nullptr; },
         [] { return when(scenario_panel.start_game != nullptr, "a test's own game start left in place"); }},
        {"information centre", forget_centre_state, centre_state_left},
        {"staff window choices", forget_staff_choices, staff_choices_left},
        {"action_cost_display", [] { roster_cost_display().deinit(); },
         [] { return when(!roster_cost_display().entries.empty(), "floating amounts left"); }},
        panel_row<GamePanel::bot_menu_bar>("bot_menu_bar"),
        panel_row<GamePanel::terrain_editor>("terrain_editor"),
        panel_row<GamePanel::option_menu>("option_menu"),
        panel_row<GamePanel::animal_panel>("animal_panel"),
        panel_row<GamePanel::main_menu>("main_menu"),
        panel_row<GamePanel::game_option_menu>("game_option_menu"),
        panel_row<GamePanel::save_load_panel>("save_load_panel"),
        panel_row<GamePanel::save_load_exhibit_panel>("save_load_exhibit_panel"),
        panel_row<GamePanel::mini_map>("mini_map"),
        panel_row<GamePanel::report_panel>("report_panel"),
        panel_row<GamePanel::report_goal_panel>("report_goal_panel"),
        panel_row<GamePanel::report_list_panel>("report_list_panel"),
        panel_row<GamePanel::report_management_panel>("report_management_panel"),
        panel_row<GamePanel::report_report_panel>("report_report_panel"),
        panel_row<GamePanel::report_research_panel>("report_research_panel"),
        panel_row<GamePanel::message_panel>("message_panel"),
        panel_row<GamePanel::photo_album>("photo_album"),
        panel_row<GamePanel::visitor_panel>("visitor_panel"),
        panel_row<GamePanel::item_detail_panel>("item_detail_panel"),
        panel_row<GamePanel::touring_facility_panel>("touring_facility_panel"),
        panel_row<GamePanel::animal_show_panel>("animal_show_panel"),
        panel_row<GamePanel::research_panel>("research_panel"),
        panel_row<GamePanel::goods_panel>("goods_panel"),
        panel_row<GamePanel::end_of_month_report>("end_of_month_report"),
        panel_row<GamePanel::free_game_panel>("free_game_panel"),
        panel_row<GamePanel::win_lose_screen>("win_lose_screen"),
        panel_row<GamePanel::staff_panel>("staff_panel"),
        panel_row<GamePanel::visitor_panel2>("visitor_panel2"),
        panel_row<GamePanel::add_item_visitor_panel>("add_item_visitor_panel"),
        panel_row<GamePanel::adopt_animal_panel>("adopt_animal_panel"),
        panel_row<GamePanel::transfer_animal_panel>("transfer_animal_panel"),
        panel_row<GamePanel::career_panel>("career_panel"),
        panel_row<GamePanel::edu_center_panel>("edu_center_panel"),
        panel_row<GamePanel::animal_enrichment_panel>("animal_enrichment_panel"),
        panel_row<GamePanel::scenario_panel>("scenario_panel"),
        panel_row<GamePanel::character_creation_panel>("character_creation_panel"),
        panel_row<GamePanel::rename_panel>("rename_panel"),
        panel_row<GamePanel::tutorial_panel>("tutorial_panel"),
        panel_row<GamePanel::note_preference_panel>("note_preference_panel"),
        panel_row<GamePanel::note_consultant_panel>("note_consultant_panel"),
        panel_row<GamePanel::note_goal_panel>("note_goal_panel"),
        panel_row<GamePanel::video_capture_panel>("video_capture_panel"),
        panel_row<GamePanel::photo_capture_panel>("photo_capture_panel"),
        panel_row<GamePanel::staff_info_panel>("staff_info_panel"),
        panel_row<GamePanel::tips_panel>("tips_panel"),
        panel_row<GamePanel::character_select_panel>("character_select_panel"),
        panel_row<GamePanel::demo_screen>("demo_screen"),
        panel_row<GamePanel::scenario_path_panel>("scenario_path_panel"),
        panel_row<GamePanel::zoo_open_panel>("zoo_open_panel"),
        panel_row<GamePanel::ending_screen>("ending_screen"),
    };
}

} // namespace test
