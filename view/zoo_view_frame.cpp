// The park view's frame steps: the input offered to the boxes, the panels and the park in their order,
// and the drawing of the park and of the panels back to front.
#include "data/game_side.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/media/photo_collection.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "view/drawing/land_grid.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/tool_draw.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <initializer_list>

namespace {

// The input chain of process_panels, in its order (transfer_animal_panel is offered the input twice).
constexpr ViewPanel input_order[] = {
    demo_screen,
    game_option_menu,
    option_menu,
    save_load_panel,
    main_menu,
    free_game_panel,
    scenario_panel,
    ending_screen,
    note_preference_panel,
    note_consultant_panel,
    note_goal_panel,
    bot_menu_bar,
    zoo_open_panel,
    rename_panel,
    terrain_editor,
    animal_panel,
    animal_enrichment_panel,
    adopt_animal_panel,
    tips_panel,
    photo_capture_panel,
    video_capture_panel,
    staff_info_panel,
    staff_panel,
    save_load_exhibit_panel,
    mini_map,
    research_panel,
    report_panel,
    message_panel,
    photo_album,
    transfer_animal_panel,
    visitor_panel,
    touring_facility_panel,
    animal_show_panel,
    transfer_animal_panel,
    goods_panel,
    item_detail_panel,
    end_of_month_report,
    win_lose_screen,
    visitor_panel2,
    add_item_visitor_panel,
    career_animals_page,
    career_awards_page,
    career_cash_page,
    scenario_path_goals_page,
    career_panel,
    edu_center_panel,
};

// The in-game panels, back to front (not drawn while a front-end screen is open).
constexpr ViewPanel in_game_order[] = {
    tips_panel,
    mini_map,
    message_panel,
    photo_album,
    visitor_panel,
    touring_facility_panel,
    edu_center_panel,
    goods_panel,
    item_detail_panel,
    end_of_month_report,
    win_lose_screen,
    bot_menu_bar,
    staff_panel,
    staff_info_panel,
    terrain_editor,
    animal_panel,
    visitor_panel2,
    report_panel,
    report_goal_panel,
    report_list_panel,
    report_management_panel,
    report_report_panel,
    report_research_panel,
    report_research_drop_list,
    report_panel_overlay_text,
    report_report_extra_layer,
    add_item_visitor_panel,
    career_panel,
    animal_enrichment_panel,
    save_load_exhibit_panel,
    video_capture_panel,
    photo_capture_panel,
    zoo_open_panel,
    adopt_animal_panel,
    transfer_animal_panel,
};

// The front-end screens, always drawn.
constexpr ViewPanel front_order[] = {main_menu,   free_game_panel, scenario_panel, game_option_menu,
                                     option_menu, save_load_panel, ending_screen};

// These come after all the other panels and without a test for the front-end screens. A later
// entry covers an earlier one, so popup_box lies over the notes and demo_screen over everything
// but the hover help.
constexpr ViewPanel top_order[] = {
    free_game_second_layer,
    scenario_second_layer,
    research_panel,
    research_drop_list,
    scenario_third_layer,
    note_goal_panel,
    note_consultant_panel,
    note_preference_panel,
    tutorial_panel,
    popup_box,
    input_box,
    fade_io_box,
    demo_screen,
};

bool any_open(std::initializer_list<ViewPanel> panels) {
    for (ViewPanel p : panels)
        if (view_panels().is_open(p)) return true;
    return false;
}

// render() calls this between groups of panels, so that what has been drawn so far is out before
// the next group goes on top of it.
void flush_overlay() {
    if (overlay_2d.can_render()) overlay_2d.render();
}

} // namespace

// One input step: the boxes come first, then the tutorial, the dragged panels, the panel chain,
// the hot keys, the camera and last the mode. Each stage can end the step early, so moving one
// changes what it can hold back.
void ZooView::process() {
    ViewPanels& panels = view_panels();
    bool blocked = false;
    bool tutorial_took_it = false;
    for (ViewPanel box : {popup_box, input_box, fade_io_box}) {
        if (panels.detect(box, blocked)) blocked = true;
        // An open box ends the step right after its own turn: with popup_box open, input_box, the
        // panels, the camera and the mode get nothing.
        if (panels.is_open(box)) return;
    }
    // The tutorial is offered the input outside a free game, with false even if a box reported
    // taking it. When it takes the input, the panel chain and the mode step are skipped, but the
    // camera still moves.
    if (game_side().scenario_level() != 0) tutorial_took_it = panels.detect(tutorial_panel, false);
    for (ViewPanel dragging : {report_research_panel, goods_panel}) {
        if (panels.drag(dragging, blocked)) blocked = true;
        // A drag in progress keeps the whole step to its panel, so the pointer passing over other
        // panels or the park does not set them off.
        if (panels.is_open(dragging) && panels.drag_active(dragging)) return;
    }
    if (!tutorial_took_it) blocked = process_panels();
    // Tested before the return on blocked, so hot keys work even when a panel took the input. One
    // of these screens being open, or a text field having the focus, holds them back.
    if (!any_open({main_menu, demo_screen, free_game_panel, scenario_panel, input_box}) && !panels.text_focus())
        modes_->hot_keys();
    if (blocked) return;

    process_camera();
    if (tutorial_took_it) return;
    // The input half of the mode's work; render() calls the same function with true.
    run_mode_step(false);
}

// Offers the input to the whole chain even after one panel took it. The later ones are told
// through blocked: if option_menu takes it, save_load_panel and all after it are called with true.
// The result is true when at least one took it.
bool ZooView::process_panels() {
    bool blocked = false;
    for (ViewPanel p : input_order)
        if (view_panels().detect(p, blocked)) blocked = true;
    return blocked;
}

// Draws one frame from back to front: the 3D views, the glow, the environment, the underwater
// tint, then the panels in layers. The order of calls is the stacking order, and the flushes mark
// where one layer must be finished before the next.
void ZooView::render() {
    ViewPanels& panels = view_panels();
    // The loading screen hid the cursor; a mode nobody finished still gives it back here.
    if (progress_screen.cursor_hidden) {
        // Clearing the flag afterwards makes this happen once for each hiding, not every frame.
        input.show_cursor();
        progress_screen.cursor_hidden = 0;
    }
    run_mode_step(true);
    update_cursor();
    if (view && !view->order) pre_render();
    update_camera();
    // The same flag is read again below, where the park's land grids are released while it is
    // clear.
    if (view_flags & 0x02) draw_grid();
    // back_view is rendered first so that the park's own view comes over it; either may be null.
    for (View3D* v : {back_view, view})
        if (v && v->can_render()) v->render();
    // A photo or a video frame gets the glow before it is taken.
    bool glow_drawn = false;
    // The flush puts the glow into the picture before take_waiting runs, and glow_drawn keeps it
    // from being drawn a second time further down.
    if ((current_photos.waiting || video_recording) && config.bloom) {
        screen_glow.prepare(view);
        screen_glow.draw();
        flush_overlay();
        glow_drawn = true;
    }
    // A photo asked for since the last frame is taken from the park just drawn, before any panel; its
    // flash shows with this frame's overlay.
    if (view) current_photos.take_waiting(*view);
    // The tools draw afresh every frame.
    tools().empty_dynamic_mesh();
    if (config.bloom) {
        screen_glow.prepare(view);
        if (!glow_drawn) screen_glow.draw();
    } else {
        // Runs each frame while bloom is off, so switching the setting off takes effect with the
        // next frame drawn.
        screen_glow.release();
    }
    Zoo* zoo = current_zoo();
    if (zoo && zoo->environment) zoo->environment->render();
    if (zoo && !(view_flags & 0x02))
        if (ZooDrawing* drawing = zoo_drawings.find(zoo)) release_all_land_grids(*drawing);
    if (game_app.fast_mode_active()) draw_fast_mode_frame();
    panels.draw(action_cost_display);
    // Flushed ahead of the tint, so the tint lies over the park, the fast-mode frame and the cost
    // display, but under the panels drawn after it.
    flush_overlay();
    draw_underwater_tint();

    if (!any_open({main_menu, demo_screen, free_game_panel, scenario_panel, ending_screen}))
        for (ViewPanel p : in_game_order) panels.draw(p);
    for (ViewPanel p : front_order) panels.draw(p);
    // The flag is up just while the status line is drawn, so that code reading it sees a mode step
    // there and not in the panel drawing that follows.
    modes_->in_mode_step = 1;
    modes_->draw_status_line();
    modes_->in_mode_step = 0;
    for (ViewPanel p : {rename_panel, report_research_dragged_icon, goods_dragged_icon, report_list_overlay})
        panels.draw(p);
    // The panels so far are finished here, so the previews that follow land on top of them.
    flush_overlay();
    // Unlike the test for the in-game panels, this one leaves out ending_screen: with that screen
    // open the in-game panels are hidden, yet the previews below are still offered for drawing.
    bool front_end = any_open({main_menu, demo_screen, free_game_panel, scenario_panel});
    if (!front_end)
        for (ViewPanel p : {visitor_preview, report_list_preview}) panels.draw(p);
    for (ViewPanel p : {free_game_preview, scenario_preview}) panels.draw(p);
    if (!front_end)
        for (ViewPanel p : {goods_detail_panel, career_animals_preview, animal_show_panel}) panels.draw(p);
    for (ViewPanel p : top_order) panels.draw(p);
    // The hover help over everything, then this frame's help areas are forgotten.
    help_text.draw();
    flush_overlay();
}

// Places a frame and two text lines relative to the bottom centre of the overlay. At 1024 by 768
// the frame spans x 392 to 703 and y 688 to 728, and entries 1 and 2 of SPEED4 start at (412, 693)
// and (407, 708).
void ZooView::draw_fast_mode_frame() {
    const int w = overlay_2d.width, h = overlay_2d.height;
    ::draw_frame(w / 2 - 120, h - 80, w / 2 + 191, h - 40, "PreBg", &commonin_sprites, 0xFFFFFFFFu);
    constexpr uint32_t yellow = 0xFFFFFF00, amber = 0xFFFFCC00;
    const int origin[2][2] = {{w / 2 - 100, h - 75}, {w / 2 - 105, h - 60}};
    for (int line = 0; line < 2; ++line)
        font_verdana_10.draw_text(origin[line][0], origin[line][1], t_basic.get_in_section("SPEED4", line + 1), yellow,
                                  -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, amber);
}

// Tints the whole overlay when the camera's eye is below the water surface of the cell it is over.
// Does nothing without a zoo or a view.
void ZooView::draw_underwater_tint() {
    Zoo* zoo = current_zoo();
    if (!zoo || !view) return;
    CameraEye eye = Camera::from_orbit(view->current_camera);
    // A cell is 32 units wide, so an eye at x 100, y 70 is over cell (3, 2). The result can be
    // null, hence the test that follows.
    const ZooCell* cell = zoo->cell(static_cast<int>(eye.eye.x / 32.0f), static_cast<int>(eye.eye.y / 32.0f));
    if (!cell || cell->water_level() == zoo_no_water_level) return;
    // An eye exactly at the surface counts as above the water.
    if (Zoo::level_to_height(cell->water_level()) <= eye.eye.z) return;
    overlay_2d.draw_quad(0, 0, overlay_2d.width, overlay_2d.height, {162, 206, 236, 85});
}
