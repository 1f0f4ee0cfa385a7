// The tank tools of the park view: the walls of an aquarium tank dragged as a rectangle (14), and the
// salt-water fill of the basin under a click (30). Both leave a tank undo record.
#include "view/modes/tank_modes.h"

#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "game/app/game_app.h"
#include "render3d/scene/view3d.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The wall outline takes its colour from the first pair, the fill circle from the second. Both
// follow the answer of a test made while drawing.
constexpr Colour tank_allowed = {0, 255, 0, 255};
constexpr Colour tank_refused = {255, 0, 0, 255};
constexpr Colour fill_allowed = {0, 0, 255, 255};
constexpr Colour fill_refused = {255, 0, 255, 255};
constexpr uint32_t tank_refund_colour = 0xFF00FF00u;
constexpr uint16_t tank_undo_code = 14;
// The fill answer is kept for this much game time, then tested again even if the mouse rests,
// since the ground may have changed meanwhile.
constexpr uint32_t fill_recheck_ms = 1000;
constexpr int fill_repick_pixels = 2;

// The outline and the release both ask this one question, so the colour shown and the build follow
// the same rules.
bool tank_wall_ok(Zoo& zoo, const ItemInfo& info, int16_t x0, int16_t z0, int16_t x1, int16_t z1) {
    return zoo.can_build_tank_rect(info, x0, z0, x1, z1, false, true);
}

// True over one of the three note panels. The fill tool checks its own longer list, which adds the
// tutorial.
bool tank_mouse_on_notes() {
    for (ViewPanel p : {note_consultant_panel, note_goal_panel, note_preference_panel})
        if (point_on_panel(p, input.mouse_x, input.mouse_y, 0, 0, true)) return true;
    return false;
}

} // namespace

void TankModes::enter(int8_t mode) {
    if (mode == ZOOVIEW_MODE_TANK_FILL) {
        // The fill runs as a terrain tool: the terrain stroke starts afresh with it.
        modes().terrain_modes().reset_terrain_tool();
        // With -1 as the cell, the first pick on the map differs from it, so render_tank_fill
        // tests the ground before it trusts fill_ok.
        cursor_x = cursor_z = pick_mouse_x = pick_mouse_y = -1;
        terrain_pick = PickResult();
        fill_level = 0;
        return;
    }
    wall_x0 = wall_z0 = wall_x1 = wall_z1 = -1;
    // A cell buffer of the zoo's size, zeroed; empty without a zoo.
    const Zoo* zoo = current_zoo();
    wall_cell_state = zoo ? std::vector<uint8_t>(size_t(zoo->width) * size_t(zoo->depth), 0) : std::vector<uint8_t>();
}

void TankModes::leave(int8_t mode) {
    if (mode == ZOOVIEW_MODE_TANK_FILL) {
        terrain_pick = PickResult();
        // True keeps the undo record: the fill leaves stroke_amount and stroke_corner_count at
        // zero, and end_tool must not take that for a stroke that changed nothing.
        modes().terrain_modes().end_tool(true);
        return;
    }
    release_preview(modes().preview_object);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(wall_cell_state);
}

void TankModes::process(int8_t mode) {
    if (mode == ZOOVIEW_MODE_TANK_FILL) process_tank_fill();
    else process_wall_tool();
}

void TankModes::render(int8_t mode) {
    if (mode == ZOOVIEW_MODE_TANK_FILL) render_tank_fill();
    else render_wall_tool();
}

// ---- Tank walls ----

void TankModes::process_wall_tool() {
    int16_t& place_item_type = modes().place_item_type;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    // Once the first corner is set, the second follows the mouse. A failed pick keeps the last
    // good cell, so the rectangle stays where it was.
    if (wall_x0 >= 0 && wall_z0 >= 0 && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        wall_x1 = cx, wall_z1 = cz;

    const bool complete = wall_x0 >= 0 && wall_z0 >= 0 && wall_x1 >= 0 && wall_z1 >= 0;
    const bool released = input.mouse_released(BUTTON_LEFT) != 0;
    // The wall_prev values are written by render_wall_tool, so "unchanged" means this rectangle
    // has already been tested and drawn. A release must still get through.
    const bool unchanged =
        wall_x0 == wall_prev_x0 && wall_z0 == wall_prev_z0 && wall_x1 == wall_prev_x1 && wall_z1 == wall_prev_z1;
    if (complete && unchanged && !released) return;

    if (complete && released) {
        const ItemInfo* info = item_res.get_item_info(place_item_type);
        // Holding the right button while letting go of the left cancels the build; so does a
        // refused rectangle. Either way the drag is reset below.
        if (info && !input.mouse_held(BUTTON_RIGHT) && tank_wall_ok(*zoo, *info, wall_x0, wall_z0, wall_x1, wall_z1)) {
            AnimalMoodWatch watch(*zoo);
            sound_man.play("I_AD_WL", nullptr);
            // The record goes into build_tank first and gets its refund afterwards, because the
            // price is known only when the build returns.
            auto* record = new TankEditUndo(uint16_t(zoo->zoo_id), false);
            const float price = zoo->build_tank(uint16_t(place_item_type), modes().place_variant, wall_x0, wall_z0,
                                                wall_x1, wall_z1, false, record);
            // The build and its booking never part.
            if (ZooFirm* firm = zoo->firm()) {
                firm->add_expense(10, price);
                // The group is booked with the same price as its firm; a firm without a group
                // books once.
                if (ZooAccounts* group = firm->group()) group->add_expense(10, price);
            }
            record->cost.set_expense_refund(10, price, tank_refund_colour);
            set_undo(record, tank_undo_code);
            park_view_side().show_cost(CellRect::spanning(wall_x0, wall_z0, wall_x1, wall_z1), price, {255, 0, 0, 255});
            zoo->reset_fence_mesh();
            std::fill(wall_cell_state.begin(), wall_cell_state.end(), uint8_t(0));
        }
        wall_x0 = wall_z0 = wall_x1 = wall_z1 = -1;
    }

    // This stands below the release code on purpose of order: a drag let go over a panel still
    // ends, while a new one can't begin there.
    if (point_on_panel(terrain_editor, input.mouse_x, input.mouse_y, 20, 10, true) || tank_mouse_on_notes()) return;
    const bool left_held = input.mouse_held(BUTTON_LEFT) != 0;
    if (!left_held && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    // The first corner comes from where the button went down, not from where the mouse is now, so
    // a quick drag doesn't lose its first cells. The second corner stays -1 until the next call.
    if (wall_x0 < 0 && left_held && !input.mouse_held(BUTTON_RIGHT)) {
        if (!picker().pick_cell(left.press_x, left.press_y, wall_x0, wall_z0, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true))
            wall_x0 = wall_z0 = -1;
    }
}

void TankModes::render_wall_tool() {
    uint8_t& in_mode_step = modes().in_mode_step;
    Zoo* zoo = current_zoo();
    const ItemInfo* info = item_res.get_item_info(modes().place_item_type);
    if (!zoo || !info) return;
    const uint8_t saved_step = in_mode_step;
    if (wall_x0 < 0 || wall_z0 < 0 || wall_x1 < 0 || wall_z1 < 0) {
        int16_t cx = 0, cz = 0;
        // Without a full drag only the cell under the mouse is tested, as a tank of one cell, and
        // it is tested anew in each frame.
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
            tools().draw_cell_grid(cx, cz, cx, cz,
                                   tank_wall_ok(*zoo, *info, cx, cz, cx, cz) ? tank_allowed : tank_refused, 0, 0);
    } else {
        const bool unchanged =
            wall_x0 == wall_prev_x0 && wall_z0 == wall_prev_z0 && wall_x1 == wall_prev_x1 && wall_z1 == wall_prev_z1;
        // The test runs only when a corner moved; otherwise wall_prev_ok answers. Frames without a
        // full drag store -1 below, so the next full drag differs and is tested.
        if (!unchanged) {
            in_mode_step = 0;
            wall_prev_ok = tank_wall_ok(*zoo, *info, wall_x0, wall_z0, wall_x1, wall_z1);
            in_mode_step = saved_step;
        }
        // The drag may run in either direction, so the corners are put in order: from (8, 5) to
        // (3, 9) the grid covers (3, 5) to (8, 9).
        tools().draw_cell_grid(std::min(wall_x0, wall_x1), std::min(wall_z0, wall_z1), std::max(wall_x0, wall_x1),
                               std::max(wall_z0, wall_z1), wall_prev_ok ? tank_allowed : tank_refused, 1, 1);
    }
    // Saved after the comparison above; saving earlier would make each drag look unchanged here
    // and in process_wall_tool.
    wall_prev_x0 = wall_x0, wall_prev_z0 = wall_z0, wall_prev_x1 = wall_x1, wall_prev_z1 = wall_z1;
}

// ---- Salt-water fill ----

void TankModes::process_tank_fill() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int mx = input.mouse_x, my = input.mouse_y;
    int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    if (point_on_panel(terrain_editor, mx, my, 20, 10, false)) return;
    // Only the height is compared, so the whole strip from the top edge of the open menu bar
    // downward is closed to the tool, whatever its width.
    if (view_panels().is_open(bot_menu_bar) && view_panels().panel_rect(bot_menu_bar, bx1, by1, bx2, by2) && my >= by1)
        return;
    for (ViewPanel p : {note_consultant_panel, note_goal_panel, note_preference_panel, tutorial_panel})
        if (point_on_panel(p, mx, my, 0, 0, true)) return;
    if ((input.mouse_held(BUTTON_LEFT) && input.mouse_held(BUTTON_RIGHT)) || input.mouse_held(BUTTON_MIDDLE)) return;
    if (!input.mouse_held(BUTTON_LEFT) && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }

    if (!input.mouse_clicked(BUTTON_LEFT)) {
        // The ground is picked again only once the mouse has moved more than a little.
        if (terrain_pick.hit() && std::abs(mx - pick_mouse_x) <= fill_repick_pixels &&
            std::abs(my - pick_mouse_y) <= fill_repick_pixels)
            return;
        pick_mouse_x = int16_t(mx), pick_mouse_y = int16_t(my);
        terrain_pick = picker().pick(mx, my, false);
        // A miss forgets the mouse position, and as the pick has no hit the next frame tries again
        // even with a still mouse.
        if (!terrain_pick.hit()) pick_mouse_x = pick_mouse_y = -1;
        return;
    }

    // A click picks anew without the two-pixel allowance, since even a small shift can lie in
    // another cell.
    terrain_pick = picker().pick(mx, my, false);
    pick_mouse_x = int16_t(mx), pick_mouse_y = int16_t(my);
    if (!terrain_pick.hit()) return;
    // A cell is 32 units wide, so a ground x of 100 lies in cell 3.
    const int x = int(terrain_pick.x / 32.0f), z = int(terrain_pick.z / 32.0f);
    if (x < 0 || z < 0 || x >= zoo->width || z >= zoo->depth || zoo->cell(x, z)->has_flag(cell_outside_area)) return;
    // The fill level is one below the whole-number ground height: ground at 12.7 gives 11.
    const float level = std::floor(terrain_pick.height) - 1.0f;
    if (!TerrainEditor(*zoo).can_fill_water(x, z, level)) return;
    // The watch is made before the ground changes and lives to the end of the method, so it spans
    // the whole edit.
    AnimalMoodWatch watch(*zoo);
    sound_man.play("I_AD_SW", nullptr);
    auto* record = new TankEditUndo(uint16_t(zoo->zoo_id), false);
    // The record becomes the current undo before the fill, which then writes into it through the
    // same pointer.
    set_undo(record, tank_undo_code);
    TerrainEditor(*zoo).fill_water(x, z, level, record);
}

void TankModes::render_tank_fill() {
    Zoo* zoo = current_zoo();
    if (!zoo || !terrain_pick.hit()) return;
    const auto x = int16_t(terrain_pick.x / 32.0f), z = int16_t(terrain_pick.z / 32.0f);
    const auto h = int16_t(std::floor(terrain_pick.height));
    const uint32_t now = game_app.game_time;
    // The unsigned difference stays right when the clock wraps around. A new cell or level asks at
    // once without waiting for the time to pass.
    if (now - fill_check_time > fill_recheck_ms || x != cursor_x || z != cursor_z || h != fill_level) {
        const bool on_map = x >= 0 && z >= 0 && x < zoo->width && z < zoo->depth;
        // The map bounds come first, so a cell off the map counts as refused and isn't handed to
        // the editor.
        fill_ok = on_map && TerrainEditor(*zoo).can_fill_water(x, z, float(h)) ? 1 : 0;
        fill_check_time = now;
        cursor_x = x, cursor_z = z, fill_level = h;
    }
    // The circle is one cell wider than half the brush: size 4 gives (4 + 2) * 32 / 2 = 96 units,
    // three cells.
    const float radius = float((terrain_brush.size + 2) * 32 / 2);
    tools().draw_circle(terrain_pick.x, terrain_pick.z, radius, fill_ok ? fill_allowed : fill_refused, 100);
}
