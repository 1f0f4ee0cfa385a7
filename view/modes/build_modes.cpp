// The construction tools of the park view that lay structure by dragging: fences as an L, an enclosed area
// or a box (13), and paths as an L of 4 × 4 road tiles (9). The drag acts on the release of the left
// button, is priced on the zoo's firm and its group, and leaves one undo record.
#include "view/modes/build_modes.h"

#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/economy_side.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr Colour build_allowed = {0, 255, 0, 255};
constexpr Colour build_refused = {255, 0, 0, 255};
constexpr CostColour build_cost_colour = {255, 0, 0, 255};
constexpr uint32_t build_refund_colour = 0xFF00FF00u; // opaque green
constexpr uint32_t build_expense_category = 10;
// Compared with physical_resistance when a fence is built: 39 plays the wood sound, 40 and above
// the metal one.
constexpr int build_strong_resistance = 40;
constexpr int16_t path_tile = 4;
// Untested must stay 0, because enter makes the cell buffer by zero-filling it.
constexpr uint8_t cell_untested = 0, cell_buildable = 1, cell_unbuildable = 0xFF;

// Read live on each call, so the bend that gets built is the state of Ctrl at the release,
// whatever it was during the drag.
bool build_ctrl_bend() { return (input.modifiers & KEYMOD_CONTROL) != 0; }

// The three note windows float over the park.
bool build_mouse_on_notes() {
    for (ViewPanel p : {note_consultant_panel, note_goal_panel, note_preference_panel})
        if (point_on_panel(p, input.mouse_x, input.mouse_y, 0, 0, true)) return true;
    return false;
}

// The price of an edit as an expense on the zoo's firm and its group.
void build_book_expense(Zoo& zoo, float price) {
    // Without a firm nothing is booked; a firm without a group books on itself alone.
    if (ZooFirm* firm = zoo.firm()) {
        firm->add_expense(build_expense_category, price);
        if (ZooAccounts* group = firm->group()) group->add_expense(build_expense_category, price);
    }
}

// The fence tool's whole-drag test. The L's corner lies at (x0, z1), or at (x1, z0) with the bend; the
// run test takes its corner from the row of its first end and the column of its second.
bool fence_drag_ok(Zoo& zoo, const ItemInfo& info, int16_t x0, int16_t z0, int16_t x1, int16_t z1, int16_t shape,
                   bool bend) {
    // Swapping the ends moves the corner. A drag from (2, 3) to (8, 9) is tested as (8, 9) to (2,
    // 3), so the corner is column 2, row 9; with the bend the ends stay in order and it is column
    // 8, row 3.
    if (shape == 0 && !bend) return zoo.can_place_item_run(info, x1, z1, x0, z0, 0, 0, true);
    return zoo.can_place_item_run(info, x0, z0, x1, z1, shape, 0, true);
}

// The terrain editor's fence shape: 0 an L, 1 the enclosed area, 2 a box.
int16_t fence_tool_shape(int shape) { return int16_t(std::clamp(shape, 0, 2)); }

} // namespace

void BuildModes::enter(int8_t mode) {
    if (mode == ZOOVIEW_MODE_PATH) {
        // The coordinates use -1 for "not set"; a drag exists once its first corner is 0 or more
        // and is complete once both corners are.
        path_tiles_built = 0;
        path_x0 = path_z0 = path_x1 = path_z1 = -1;
        return;
    }
    fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1;
    // A cell buffer of the zoo's size, zeroed; empty without a zoo.
    const Zoo* zoo = current_zoo();
    // One byte per cell, row by row. With an empty buffer the bounds test in render_fence_tool
    // fails for each cell, which then draws as refused.
    fence_cell_state = zoo ? std::vector<uint8_t>(size_t(zoo->width) * size_t(zoo->depth), 0) : std::vector<uint8_t>();
}

void BuildModes::leave(int8_t mode) {
    // The path tool allocates nothing in enter, so only the fence tool has something to give back.
    if (mode != ZOOVIEW_MODE_FENCE) return;
    release_preview(modes().preview_object);
    // Swapping with a temporary frees the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(fence_cell_state);
}

void BuildModes::process(int8_t mode) {
    if (mode == ZOOVIEW_MODE_FENCE) process_fence_tool();
    else process_path_tool();
}

void BuildModes::render(int8_t mode) {
    if (mode == ZOOVIEW_MODE_FENCE) render_fence_tool();
    else render_path_tool();
}

// ---- Fences ----

void BuildModes::process_fence_tool() {
    // Runs in a fixed order: move the drag's end, build on release, then look for a cancel or a
    // new press. A drag started in one call gets its end in a later one, so start and build never
    // share a call.
    int16_t& place_item_type = modes().place_item_type;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int16_t shape = fence_tool_shape(terrain_brush.fence_shape);
    int16_t cx = 0, cz = 0;
    // The end follows the cursor; when the pick misses, the last end found stays in force.
    if (fence_x0 >= 0 && fence_z0 >= 0 && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        fence_x1 = cx, fence_z1 = cz;

    const bool complete = fence_x0 >= 0 && fence_z0 >= 0 && fence_x1 >= 0 && fence_z1 >= 0;
    const bool released = input.mouse_released(BUTTON_LEFT) != 0;
    // The previous corners are written at the end of render_fence_tool, so this compares with the
    // last drawn drag.
    const bool unchanged = fence_x0 == fence_prev_x0 && fence_z0 == fence_prev_z0 && fence_x1 == fence_prev_x1 &&
                           fence_z1 == fence_prev_z1;
    // An area or box that has not moved has nothing to do until the release, which must get
    // through to build.
    if (shape != 0 && complete && unchanged && !released) return;

    if (complete && released) {
        const ItemInfo* info = item_res.get_item_info(place_item_type);
        const bool bend = build_ctrl_bend();
        // Holding the right button during the release abandons the drag: nothing is built, yet the
        // corners are still cleared below.
        if (info && !input.mouse_held(BUTTON_RIGHT) &&
            fence_drag_ok(*zoo, *info, fence_x0, fence_z0, fence_x1, fence_z1, shape, bend)) {
            // Declared before the build and alive to the end of this block, so its scope spans the
            // edit, the booking and the mesh reset.
            AnimalMoodWatch watch(*zoo);
            sound_man.play(info->physical_resistance < build_strong_resistance ? "I_PWOOD" : "I_PMETAL", nullptr);
            // The same record goes through build_fence, receives the refund and is then handed to
            // set_undo; it is not deleted here.
            auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
            const float price = ParkEditor(*zoo).build_fence(place_item_type, modes().place_variant, fence_x0, fence_z0,
                                                             fence_x1, fence_z1, shape, bend ? 1 : 0, record, true);
            // The build and its booking never part.
            build_book_expense(*zoo, price);
            record->cost.set_expense_refund(build_expense_category, price, build_refund_colour);
            set_undo(record, ItemEditUndo::kind_code);
            if (price > 0.0f)
                park_view_side().show_cost(CellRect::spanning(fence_x0, fence_z0, fence_x1, fence_z1), price,
                                           build_cost_colour);
            zoo->reset_fence_mesh();
            // A new fence can change which cells accept another, so all kept test results are
            // dropped and tested again when next drawn.
            std::fill(fence_cell_state.begin(), fence_cell_state.end(), cell_untested);
        }
        // Outside the test above, so a refused or abandoned drag ends too and the next press
        // starts afresh.
        fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1;
    }

    const int mx = input.mouse_x, my = input.mouse_y;
    // Comes after the release handling, so a drag let go over a panel still finishes; from here on
    // a cursor over one neither starts a drag nor cancels the tool.
    if (point_on_panel(terrain_editor, mx, my, 20, 10, true) || build_mouse_on_notes()) return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    const bool left_held = input.mouse_held(BUTTON_LEFT) != 0;
    // A press that began on the terrain editor does not become a fence drag when the cursor slides
    // off onto the park.
    if (left_held && point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 20, false)) return;

    // With the left button down a right click does not leave the mode, since there the right
    // button serves to abandon the drag.
    if (!left_held && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    if (fence_x0 < 0 && left_held && !input.mouse_held(BUTTON_RIGHT)) {
        // The drag starts where the button went down, not where the cursor has got to since. Both
        // coordinates go back to -1 on failure, so no half-set corner remains.
        if (!picker().pick_cell(left.press_x, left.press_y, fence_x0, fence_z0, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true))
            fence_x0 = fence_z0 = -1;
    }
}

void BuildModes::render_fence_tool() {
    // A reference into the shared mode state: the zero written for the tests below is seen outside
    // this method until the saved step is put back.
    uint8_t& in_mode_step = modes().in_mode_step;
    int16_t& place_item_type = modes().place_item_type;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int16_t shape = fence_tool_shape(terrain_brush.fence_shape);
    const ItemInfo* info = item_res.get_item_info(place_item_type);
    const uint8_t saved_step = in_mode_step;
    const bool complete = fence_x0 >= 0 && fence_z0 >= 0 && fence_x1 >= 0 && fence_z1 >= 0;

    if (!complete) {
        int16_t cx = 0, cz = 0;
        if (info && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) {
            // Before a drag is complete, the cell under the cursor is tested as a drag of one
            // cell, where the bend makes no difference.
            const bool ok = fence_drag_ok(*zoo, *info, cx, cz, cx, cz, shape, false);
            tools().draw_cell_grid(cx, cz, cx, cz, ok ? build_allowed : build_refused, 0, 0);
        }
    } else if (info && place_item_type > 0) {
        const bool bend = build_ctrl_bend();
        // A drag can run in any direction, while the loops and the grid rectangle need ascending
        // bounds.
        const int16_t minx = std::min(fence_x0, fence_x1), maxx = std::max(fence_x0, fence_x1);
        const int16_t minz = std::min(fence_z0, fence_z1), maxz = std::max(fence_z0, fence_z1);
        const bool unchanged = fence_x0 == fence_prev_x0 && fence_z0 == fence_prev_z0 && fence_x1 == fence_prev_x1 &&
                               fence_z1 == fence_prev_z1;
        if (shape == 1) {
            // The area test runs only when a corner has moved; otherwise the last answer in
            // fence_prev_ok colours the grid.
            if (!unchanged) {
                in_mode_step = 0;
                fence_prev_ok = fence_drag_ok(*zoo, *info, fence_x0, fence_z0, fence_x1, fence_z1, shape, bend);
                in_mode_step = saved_step;
            }
            tools().draw_cell_grid(minx, minz, maxx, maxz, fence_prev_ok ? build_allowed : build_refused, 1, 1);
        } else {
            const bool whole_ok = fence_drag_ok(*zoo, *info, fence_x0, fence_z0, fence_x1, fence_z1, shape, bend);
            // Spreads the retests over ten frames. Cell (3, 4) has the sum 7 and is tested again
            // when frame_count % 10 is 7, so a kept answer can be some frames old, but a long drag
            // does not test all its cells at once.
            const uint32_t frame = game_app.frame_count % 10;
            // Stays 0 for the cell tests and is restored after the last one; an early return added
            // in between would leave it changed.
            in_mode_step = 0;
            auto cell = [&](int16_t x, int16_t z) {
                uint8_t state = cell_unbuildable;
                // Row-major index: in a zoo 100 cells wide, cell (5, 2) is entry 205.
                const size_t at = size_t(z) * size_t(zoo->width) + size_t(x);
                if (at < fence_cell_state.size()) {
                    uint8_t& kept = fence_cell_state[at];
                    if (kept == cell_untested || uint32_t(x + z) % 10 == frame)
                        kept = PlacementCheck(*zoo, *info, 0, x, z, true, nullptr).allowed() ? cell_buildable
                                                                                             : cell_unbuildable;
                    state = kept;
                }
                // Green needs both the whole drag and the cell itself to pass, so a refused drag
                // is red throughout.
                tools().draw_cell_grid(x, z, x, z, whole_ok && state == cell_buildable ? build_allowed : build_refused,
                                       0, 0);
            };
            auto column = [&](int16_t x) {
                for (int16_t z = minz; z <= maxz; ++z) cell(x, z);
            };
            auto row = [&](int16_t z) {
                for (int16_t x = minx; x <= maxx; ++x) cell(x, z);
            };
            if (shape == 0) {
                // Must pick the same corner as fence_drag_ok. From (2, 3) to (8, 9) this draws
                // column 2 and row 9, or column 8 and row 3 with Ctrl.
                column(bend ? fence_x1 : fence_x0);
                row(bend ? fence_z0 : fence_z1);
            } else {
                column(fence_x0);
                // A box one cell wide or deep has coinciding sides, which are drawn once.
                if (fence_x1 != fence_x0) column(fence_x1);
                row(fence_z0);
                if (fence_z1 != fence_z0) row(fence_z1);
            }
            in_mode_step = saved_step;
        }
    }
    // Stored last, so the comparisons above and in the next process call see the corners of the
    // frame drawn before.
    fence_prev_x0 = fence_x0, fence_prev_z0 = fence_z0, fence_prev_x1 = fence_x1, fence_prev_z1 = fence_z1;
}

// ---- Paths ----

namespace {

// Rounds down to a tile corner: 10 becomes 8. Snap picked cells only, because -1 would become 0
// and pass for a set coordinate.
int16_t path_snap(int16_t c) { return int16_t(c / path_tile * path_tile); }

// A road type below 1 removes and always passes.
bool path_drag_ok(Zoo& zoo, int16_t x0, int16_t z0, int16_t x1, int16_t z1, int16_t road_type, bool bend) {
    // Any non-zero result of road_drag_cost counts as a pass.
    return road_type < 1 || ParkEditor(zoo).road_drag_cost(x0, z0, x1, z1, uint16_t(road_type), bend ? 1 : 0, false);
}

bool path_tile_ok(Zoo& zoo, int16_t x, int16_t z, int16_t road_type) {
    // The tile spans x to x + 3 and z to z + 3. A negative road type is raised to 0 first, as the
    // cast would turn -1 into 65535.
    return ParkEditor(zoo).can_lay_road_tile(x, z, x + path_tile - 1, z + path_tile - 1,
                                             uint16_t(std::max<int16_t>(road_type, 0)), 0, false) != 0;
}

} // namespace

void BuildModes::process_path_tool() {
    // Bound by reference, so the test after the road is laid reads the pointer's value at that
    // moment.
    ZooUndo*& undo = modes().undo;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    const bool hit = picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr);
    if (path_x0 >= 0 && path_z0 >= 0 && hit) path_x1 = path_snap(cx), path_z1 = path_snap(cz);

    if (path_x0 >= 0 && path_z0 >= 0 && path_x1 >= 0 && path_z1 >= 0 && input.mouse_released(BUTTON_LEFT)) {
        AnimalMoodWatch watch(*zoo);
        const bool bend = build_ctrl_bend();
        if (!input.mouse_held(BUTTON_RIGHT) &&
            path_drag_ok(*zoo, path_x0, path_z0, path_x1, path_z1, path_road_type, bend))
            path_tiles_built = int16_t(ParkEditor(*zoo).set_road_line(path_x0, path_z0, path_x1, path_z1, false, 0,
                                                                      uint16_t(std::max<int16_t>(path_road_type, 0)),
                                                                      bend ? 1 : 0, false));
        // A refused or abandoned drag leaves the count at 0 and so books nothing; removal, with a
        // road type below 1, is not charged either.
        if (path_road_type > 0 && path_tiles_built > 0) {
            // Charged per tile reported by set_road_line: 6 tiles at a path_cost of 20 would book
            // 120.
            const float price = float(path_tiles_built) * economy_constants.path_cost;
            build_book_expense(*zoo, price);
            // The price appears at the cursor's cell, or at the drag's last tile when the cursor
            // is off the ground.
            const CellRect at = hit ? CellRect{cx, cz, cx, cz} : CellRect{path_x1, path_z1, path_x1, path_z1};
            park_view_side().show_cost(at, price, build_cost_colour);
            if (undo) undo->cost.set_expense_refund(build_expense_category, price, build_refund_colour);
        }
        path_x0 = path_z0 = path_x1 = path_z1 = -1;
        path_tiles_built = 0;
    }

    const int mx = input.mouse_x, my = input.mouse_y;
    int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    if (point_on_panel(add_item_visitor_panel, mx, my, 0, 0, true) || build_mouse_on_notes()) return;
    // While the bottom bar is open, everything from its top edge downwards is blocked, across the
    // full width of the screen.
    if (view_panels().is_open(bot_menu_bar) && view_panels().panel_rect(bot_menu_bar, bx1, by1, bx2, by2) && my >= by1)
        return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    const bool left_held = input.mouse_held(BUTTON_LEFT) != 0;
    if (left_held && point_on_panel(add_item_visitor_panel, left.press_x, left.press_y, 0, 0, false)) return;

    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    if (path_x0 < 0 && left_held) {
        if (!picker().pick_cell(left.press_x, left.press_y, path_x0, path_z0, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true)) {
            path_x0 = path_z0 = -1;
            return;
        }
        // Snapped only after a successful pick, so both ends of a drag are multiples of 4, as the
        // drawing loops expect.
        path_x0 = path_snap(path_x0), path_z0 = path_snap(path_z0);
    }
}

void BuildModes::render_path_tool() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    auto tile = [&](int16_t x, int16_t z, bool run_ok) {
        const bool ok = run_ok && path_tile_ok(*zoo, x, z, path_road_type);
        tools().draw_cell_grid(x, z, int16_t(x + path_tile - 1), int16_t(z + path_tile - 1),
                               ok ? build_allowed : build_refused, 0, 0);
    };
    if (path_x0 < 0 || path_z0 < 0 || path_x1 < 0 || path_z1 < 0) {
        int16_t cx = 0, cz = 0;
        // No run exists yet, so the tile under the cursor is judged on its own test alone.
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
            tile(path_snap(cx), path_snap(cz), true);
        return;
    }
    const bool bend = build_ctrl_bend();
    const bool run_ok = path_drag_ok(*zoo, path_x0, path_z0, path_x1, path_z1, path_road_type, bend);
    const int16_t minx = std::min(path_x0, path_x1), maxx = std::max(path_x0, path_x1);
    const int16_t minz = std::min(path_z0, path_z1), maxz = std::max(path_z0, path_z1);
    // The same corner rule as for fences: column of the start and row of the end, the other way
    // round with Ctrl.
    const int16_t column = bend ? path_x1 : path_x0, row = bend ? path_z0 : path_z1;
    // Both bounds are multiples of 4, so the step lands exactly on the last tile: 4 to 12 draws 4,
    // 8 and 12. The corner tile is drawn by both loops.
    for (int16_t z = minz; z <= maxz; z = int16_t(z + path_tile)) tile(column, z, run_ok);
    for (int16_t x = minx; x <= maxx; x = int16_t(x + path_tile)) tile(x, row, run_ok);
}
