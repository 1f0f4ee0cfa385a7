// The map designer's tools: the entry rectangle (35), clearing the outside area (36), cell kind 0 (37), the
// corners' interior brush (38), the enclosure test (39), a row of length variants along an L (40) and the
// terrain texture swap (41). None charges anything; only the texture swap keeps an undo record.
#include "view/modes/map_designer_modes.h"

#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "render3d/scene/view3d.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/park/edit/ground_undo.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Gives each map designer mode a process step that reads the mouse and edits the zoo, and all but
// the texture swap a render step that shows the pending edit. The entrance, outside area and cell
// kind tools share one rectangle step, each with its own drag array, and the mode decides what a
// release does. In the drags and the L, -1 stands for a point not yet chosen, and enter resets
// most of them so that an old selection isn't applied. The segment tool carries its L from step to
// step: press sets the start, holding moves the end, release builds.
constexpr uint32_t map_designer_amber = 0xFFFFCC00u;
constexpr Colour map_designer_green{0, 255, 0, 255};
constexpr Colour map_designer_blue{0, 0, 255, 255};
// Bit of the host's display flags that the outside area and cell kind tools switch on in enter.
constexpr uint8_t map_designer_grid_bit = 2;

void map_designer_text(Font& font, int x, int y, const char* text, uint32_t colour) {
    font.draw_text(x, y, text, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, map_designer_amber);
}

// Marks the drag as having no rectangle; map_designer_drag_set then fails until a cell has been
// picked.
void map_designer_unset(int16_t (&drag)[4]) { std::fill(drag, drag + 4, int16_t(-1)); }

bool map_designer_drag_set(const int16_t (&drag)[4]) {
    return drag[0] >= 0 && drag[1] >= 0 && drag[2] >= 0 && drag[3] >= 0;
}

} // namespace

void MapDesignerModes::enter(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_ENTRANCE: map_designer_unset(entry_drag); break;
    case ZOOVIEW_MODE_OUTSIDE_AREA:
        map_designer_unset(outside_drag);
        host.set_display_flags(uint8_t(host.display_flags() | map_designer_grid_bit));
        // Clears the bits 0x36, keeps the others and sets 0x08: 0x36 becomes 0x08 and 0xF7 becomes
        // 0xC9.
        host.set_grid_flags(uint8_t((host.grid_flags() & 0xC9) | 0x08));
        break;
    case ZOOVIEW_MODE_CELL_KIND:
        // Stored as a full mask, so that leave can restore the bit with a plain AND: 0xFF gives
        // back 2 and 0 gives 0. It must be read before the next line sets the bit.
        saved_grid_bit = (host.display_flags() & map_designer_grid_bit) ? 0xFF : 0;
        host.set_display_flags(uint8_t(host.display_flags() | map_designer_grid_bit));
        break;
    case ZOOVIEW_MODE_SEGMENT_LINE: fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1; break;
    default: break;
    }
}

void MapDesignerModes::leave(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_CELL_KIND:
        // Only the grid bit goes back to its old state; changes made to the other display flags
        // during the mode are kept.
        host.set_display_flags(
            uint8_t((host.display_flags() & ~map_designer_grid_bit) | (saved_grid_bit & map_designer_grid_bit)));
        break;
    case ZOOVIEW_MODE_SEGMENT_LINE: release_preview(modes().preview_object); break;
    default: break;
    }
}

void MapDesignerModes::process(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_ENTRANCE: process_entrance_tool(); break;
    case ZOOVIEW_MODE_OUTSIDE_AREA: process_outside_area_tool(); break;
    case ZOOVIEW_MODE_CELL_KIND: process_cell_kind_tool(); break;
    case ZOOVIEW_MODE_CORNER_EDIT: process_corner_edit(); break;
    case ZOOVIEW_MODE_CAGE_INFO: process_cage_info(); break;
    case ZOOVIEW_MODE_SEGMENT_LINE: process_segment_line(); break;
    // The texture swap has no case of its own, so any mode without one ends up here and can edit
    // the terrain on a click.
    default: process_texture_swap(); break;
    }
}

void MapDesignerModes::render(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_ENTRANCE: render_entrance_tool(); break;
    case ZOOVIEW_MODE_OUTSIDE_AREA: render_outside_area_tool(); break;
    case ZOOVIEW_MODE_CELL_KIND: render_cell_kind_tool(); break;
    case ZOOVIEW_MODE_CORNER_EDIT: render_corner_edit(); break;
    case ZOOVIEW_MODE_CAGE_INFO: render_cage_info(); break;
    case ZOOVIEW_MODE_SEGMENT_LINE: render_segment_line(); break;
    default: break;
    }
}

// A true result means that the mode has already changed, so the callers return at once instead of
// going on with the old tool. Holding the left button blocks it, which keeps a drag from being
// ended this way.
bool MapDesignerModes::map_designer_right_click() {
    if (input.mouse_held(BUTTON_LEFT) || !input.mouse_clicked(BUTTON_RIGHT)) return false;
    set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    return true;
}

// The release is handled before the drag is updated. At that moment the array still holds the
// rectangle of the last held step; updating first would shrink it to the single cell under the
// mouse. A right button held during the release drops the edit.
void MapDesignerModes::process_map_designer_rect(int16_t (&drag)[4]) {
    Zoo* zoo = current_zoo();
    if (!zoo || map_designer_right_click()) return;
    if (input.mouse_released(BUTTON_LEFT) && !input.mouse_held(BUTTON_RIGHT) && map_designer_drag_set(drag)) {
        // Cuts the corners to the map and sorts them, as a drag may run in any direction: from
        // (12, 5) to (3, 9) the area is (3, 5) to (12, 9).
        const int x1 = Misc::clamp(drag[0], 0, zoo->width - 1), x2 = Misc::clamp(drag[2], 0, zoo->width - 1);
        const int z1 = Misc::clamp(drag[1], 0, zoo->depth - 1), z2 = Misc::clamp(drag[3], 0, zoo->depth - 1);
        const CellRect area{std::min(x1, x2), std::min(z1, z2), std::max(x1, x2), std::max(z1, z2)};
        if (mode() == ZOOVIEW_MODE_ENTRANCE) {
            zoo->entry_rect[0] = static_cast<int16_t>(area.x1);
            zoo->entry_rect[1] = static_cast<int16_t>(area.z1);
            zoo->entry_rect[2] = static_cast<int16_t>(area.x2);
            zoo->entry_rect[3] = static_cast<int16_t>(area.z2);
            // Runs after all four sides are written, so it never sees a half-changed entry
            // rectangle.
            zoo->recal_all_cages();
        } else if (mode() == ZOOVIEW_MODE_OUTSIDE_AREA) {
            for (int x = area.x1; x <= area.x2; ++x)
                for (int z = area.z1; z <= area.z2; ++z)
                    if (ZooCell* c = zoo->cell(x, z)) c->set_flag(cell_outside_area, false);
        } else if (mode() == ZOOVIEW_MODE_CELL_KIND) {
            zoo->set_cell_kind(area, 0);
        }
    }
    int16_t cx = 0, cz = 0;
    // With no cell under the mouse the drag keeps its last value, so a release off the map still
    // applies the last rectangle.
    if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) return;
    if (input.mouse_held(BUTTON_LEFT)) {
        drag[2] = cx, drag[3] = cz;
    } else {
        // While the button is up both corners follow the mouse. The press then leaves the first
        // corner where it was and only the second one moves.
        drag[0] = drag[2] = cx;
        drag[1] = drag[3] = cz;
    }
}

void MapDesignerModes::process_entrance_tool() { process_map_designer_rect(entry_drag); }
void MapDesignerModes::process_outside_area_tool() { process_map_designer_rect(outside_drag); }
void MapDesignerModes::process_cell_kind_tool() { process_map_designer_rect(kind_drag); }

void MapDesignerModes::render_entrance_tool() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int16_t* e = zoo->entry_rect;
    tools().draw_cell_grid(e[0], e[1], e[2], e[3], map_designer_blue, 1, 0);
    char text[96];
    std::snprintf(text, sizeof text, "Entrance: (%d, %d) - (%d, %d)", e[0], e[1], e[2], e[3]);
    map_designer_text(font_verdana_12, 300, 200, text, 0xFF0000FFu);
    // Shares the drawing of the running drag, which picks the entry drag by the mode. The saved
    // rectangle is blue and the new one green.
    render_outside_area_tool();
}

void MapDesignerModes::render_outside_area_tool() {
    const int16_t(&drag)[4] = mode() == ZOOVIEW_MODE_ENTRANCE ? entry_drag : outside_drag;
    // The drag is drawn as it was pulled, unsorted and uncut; only the release puts it in order.
    if (!map_designer_drag_set(drag)) return;
    tools().draw_cell_grid(drag[0], drag[1], drag[2], drag[3], map_designer_green, 1, 0);
    char text[96];
    std::snprintf(text, sizeof text, "Dragging: (%d, %d) - (%d, %d)", drag[0], drag[1], drag[2], drag[3]);
    map_designer_text(font_verdana_12, 300, 220, text, 0xFF00FF00u);
}

void MapDesignerModes::render_cell_kind_tool() {
    if (map_designer_drag_set(kind_drag))
        tools().draw_cell_grid(kind_drag[0], kind_drag[1], kind_drag[2], kind_drag[3], map_designer_green, 1, 0);
}

void MapDesignerModes::process_corner_edit() {
    Zoo* zoo = current_zoo();
    if (!zoo || map_designer_right_click()) return;
    // Computed as int and capped at 255 before the cast, so the byte can't wrap round. The test
    // for 2 in the next line does the same at the lower end.
    if (input.held_key_value == 'c') corner_size = static_cast<uint8_t>(std::min(corner_size + 2, 255));
    if (input.held_key_value == 'v' && corner_size >= 2) corner_size = static_cast<uint8_t>(corner_size - 2);
    // Also lifts the starting value 0 to 2. It stands before the button test, so the size is in
    // range even when nothing is painted.
    corner_size = static_cast<uint8_t>(Misc::clamp(corner_size, 2, 40));
    if (!input.mouse_held(BUTTON_LEFT) || input.mouse_held(BUTTON_RIGHT) || input.mouse_held(BUTTON_MIDDLE)) return;
    int16_t cx = 0, cz = 0;
    if (!picker().pick_corner(input.mouse_x, input.mouse_y, cx, cz, true)) return;
    // The brush reaches h corners to each side of the picked one: size 2 covers 3 × 3 corners and
    // size 40 covers 41 × 41.
    const int h = corner_size / 2;
    // Corners run from 0 to the width and depth inclusive, one more than the cells, so the upper
    // bounds have no -1.
    for (int x = std::max(cx - h, 0); x <= std::min(cx + h, int(zoo->width)); ++x)
        for (int z = std::max(cz - h, 0); z <= std::min(cz + h, int(zoo->depth)); ++z)
            if (ZooCorner* c = zoo->corner(x, z)) c->flags = static_cast<uint8_t>(c->flags & ~ZooCorner::editable);
}

void MapDesignerModes::render_corner_edit() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    if (picker().pick_corner(input.mouse_x, input.mouse_y, cx, cz, true)) {
        const int16_t h = static_cast<int16_t>(corner_size / 2);
        tools().draw_corner_box(static_cast<int16_t>(cx - h), static_cast<int16_t>(cz - h),
                                static_cast<int16_t>(cx + h), static_cast<int16_t>(cz + h), map_designer_green);
        // Labels only the 41 × 41 corners around the mouse, which bounds the text drawn per frame.
        // Without a view the loop ends at once, while the box and the help text are still drawn.
        for (int x = cx - 20; x <= cx + 20 && view; ++x)
            for (int z = cz - 20; z <= cz + 20; ++z) {
                const ZooCorner* c = x <= zoo->width && z <= zoo->depth ? zoo->corner(x, z) : nullptr;
                if (!c) continue;
                int32_t vx = 0, vy = 0, sx = 0, sy = 0;
                // Corners lie 32 units apart, so corner (3, 5) is at (96, 160) with its own
                // height. One that can't be projected or brought to the screen gets no label.
                if (!view->project({32.0f * x, 32.0f * z, c->height}, vx, vy, nullptr) ||
                    !view->to_screen(vx, vy, sx, sy))
                    continue;
                const bool interior = c->is_editable();
                map_designer_text(font_verdana_10, sx, sy, interior ? "1" : "0", interior ? 0xFF00FF00u : 0xFFFF0000u);
            }
    }
    char text[64];
    std::snprintf(text, sizeof text, "set_corner_size = %1d", corner_size);
    map_designer_text(font_verdana_10, 150, 115, text, 0xFFFFFFFFu);
    map_designer_text(font_verdana_10, 150, 130, "'c' to increase the set_corner_size", 0xFFFFFFFFu);
    map_designer_text(font_verdana_10, 150, 145, "'v' to decrease the set_corner_size", 0xFFFFFFFFu);
    map_designer_text(font_verdana_10, 150, 160, "left drag to edit the corner", 0xFFFFFFFFu);
}

void MapDesignerModes::process_cage_info() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    if (view && input.mouse_clicked_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT)) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        int16_t cx = 0, cz = 0;
        // Uses the place where the button went down, so moving the mouse before the release
        // doesn't change the cell asked about.
        if (!picker().pick_cell(left.press_x, left.press_y, cx, cz, true, nullptr)) return;
        const ZooCell* cell = zoo->cell(cx, cz);
        // An id of 0 means none, and an id that the zoo's list no longer resolves counts as none
        // too.
        const bool in_tank = cell && cell->tank_id() && zoo->tanks.get(cell->tank_id());
        const bool in_cage = cell && cell->cage_id() && zoo->cages.get(cell->cage_id());
        if (!in_tank && !in_cage) {
            char text[96];
            std::snprintf(text, sizeof text, "ZooLoc(%d, %d) is not in a cage or tank.", cx, cz);
            show_info_box(text);
            return;
        }
    }
    if (input.mouse_clicked(BUTTON_RIGHT)) set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

void MapDesignerModes::render_cage_info() {
    map_designer_text(font_verdana_10, 100, 115, "Left click on cage to save info", 0xFFFFFFFFu);
    map_designer_text(font_verdana_10, 100, 130, "Right click to return to neutral mode", 0xFFFFFFFFu);
}

// Swaps the digit in a copy of the name and looks the result up: for "A-4B" it tries "A-8B",
// "A-4B", "A-2B" and "A-1B". The hits are packed to the front, longest digit first, and the rest
// of the array stays 0. The order matters to process_segment_line, which lays the long pieces
// first.
int MapDesignerModes::segment_variants(int16_t info_index, int16_t (&variants)[4]) {
    std::fill(variants, variants + 4, int16_t(0));
    const ItemInfo* info = item_res.get_item_info(info_index);
    if (!info) return 0;
    char name[sizeof info->name];
    std::memcpy(name, info->name, sizeof name);
    // Ends the copy even if the name fills its whole field, so strchr and the lookup stay inside
    // it.
    name[sizeof name - 1] = 0;
    char* dash = std::strchr(name, '-');
    if (!dash || !dash[1]) return 0; // no length digit to swap
    static constexpr char digits[4] = {'8', '4', '2', '1'};
    int found = 0;
    for (int k = 0; k < 4; ++k) {
        dash[1] = digits[k];
        const int16_t v = static_cast<int16_t>(item_res.find_item_info(name));
        const ItemInfo* variant = v > 0 ? item_res.get_item_info(v) : nullptr;
        // A missing variant, or one without width, would never advance along the leg.
        if (variant && variant->width >= 1) variants[found++] = v;
    }
    return found;
}

// Chooses which way the L bends. From (2, 3) to (9, 7) the legs are x = 2 and z = 7, meeting at
// (2, 7); with turn they are x = 9 and z = 3, meeting at (9, 3). Building and drawing both call
// this, so the preview matches the result.
void MapDesignerModes::segment_legs(bool turn, int16_t& leg_x, int16_t& leg_z) const {
    leg_x = turn ? fence_x1 : fence_x0;
    leg_z = turn ? fence_z0 : fence_z1;
}

void MapDesignerModes::process_segment_line() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    // The end follows the mouse only once a start exists, and keeps its last cell while the mouse
    // is off the map.
    if (fence_x0 >= 0 && fence_z0 >= 0 && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        fence_x1 = cx, fence_z1 = cz;
    if (fence_x0 >= 0 && fence_z0 >= 0 && fence_x1 >= 0 && fence_z1 >= 0 && input.mouse_released(BUTTON_LEFT)) {
        const bool turn = (input.modifiers & KEYMOD_CONTROL) != 0;
        // Releasing with the right button held builds nothing, but the L is still reset below.
        if (!input.mouse_held(BUTTON_RIGHT)) {
            int16_t variants[4];
            const int count = segment_variants(modes().place_item_type, variants);
            int16_t leg_x = 0, leg_z = 0;
            segment_legs(turn, leg_x, leg_z);
            const int zmin = std::min(fence_z0, fence_z1), zmax = std::max(fence_z0, fence_z1);
            const int xmin = std::min(fence_x0, fence_x1), xmax = std::max(fence_x0, fence_x1);
            // Fills a leg greedily, going to the next shorter variant when the current one is too
            // long or not allowed at this spot. With widths 8, 4, 2 and 1, a free run of 11 cells
            // becomes 8, 2 and 1. It never goes back to a longer piece or skips a cell, so a spot
            // where no variant is allowed ends the leg.
            auto lay = [&](int start, int end, uint8_t orientation, bool along_z) {
                int at = start;
                for (int k = 0; k < count; ++k) {
                    const ItemInfo* info = item_res.get_item_info(variants[k]);
                    const int w = info->width;
                    // Stops when the piece would pass the end of the leg. segment_variants returns
                    // only widths of at least 1, so each item laid moves the position on and the
                    // loop ends.
                    while (at + w - 1 <= end) {
                        const int x = along_z ? leg_x : at, z = along_z ? at : leg_z;
                        // Checked again for each piece, because the items laid before it have
                        // already changed the zoo.
                        if (!PlacementCheck(*zoo, *info, orientation, x, z, false, nullptr).allowed()) break;
                        zoo->add_item(variants[k], orientation, x, z, false, false);
                        at += w;
                    }
                }
            };
            lay(zmin, zmax, 2, true);
            lay(xmin + 1, xmax, 0, false);
        }
        fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1;
    }
    if (map_designer_right_click()) return;
    // Comes after the release check, so a new start is never built in the same step.
    if (fence_x0 < 0 && fence_z0 < 0 && input.mouse_held(BUTTON_LEFT)) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        // The pick writes straight into the start fields, so a miss or a press over the terrain
        // editor panel must set both back to -1.
        if (!picker().pick_cell(left.press_x, left.press_y, fence_x0, fence_z0, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true))
            fence_x0 = fence_z0 = -1;
    }
}

void MapDesignerModes::render_segment_line() {
    // Without an item to place there is no L to show, and only the cell under the mouse is marked.
    if (fence_x0 >= 0 && fence_z0 >= 0 && fence_x1 >= 0 && fence_z1 >= 0 && modes().place_item_type != 0) {
        int16_t leg_x = 0, leg_z = 0;
        segment_legs((input.modifiers & KEYMOD_CONTROL) != 0, leg_x, leg_z);
        for (int z = std::min(fence_z0, fence_z1); z <= std::max(fence_z0, fence_z1); ++z)
            tools().draw_cell_grid(leg_x, static_cast<int16_t>(z), leg_x, static_cast<int16_t>(z), map_designer_green,
                                   0, 0);
        for (int x = std::min(fence_x0, fence_x1); x <= std::max(fence_x0, fence_x1); ++x)
            tools().draw_cell_grid(static_cast<int16_t>(x), leg_z, static_cast<int16_t>(x), leg_z, map_designer_green,
                                   0, 0);
        return;
    }
    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        tools().draw_cell_grid(cx, cz, cx, cz, map_designer_green, 0, 0);
}

void MapDesignerModes::process_texture_swap() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    if (!view || !input.mouse_pressed_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT)) return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    int16_t px = 0, pz = 0;
    if (!picker().pick_corner(left.press_x, left.press_y, px, pz, true)) return;
    const ZooCorner* picked = zoo->corner(px, pz);
    if (!picked) return;
    // Copied before the loop, which also changes the picked corner; comparing with the corner
    // itself would stop matching once its bits are cleared.
    const uint8_t old = picked->terrain_id();
    // The record must cover the area and be handed to set_undo before the first corner changes, so
    // that it can hold the old terrain. Nothing here deletes it afterwards.
    auto* record = new TerrainHeightUndo(*zoo);
    record->set_rect({0, 0, zoo->width - 1, zoo->depth - 1});
    set_undo(record, 1);
    for (int x = 0; x < zoo->width; ++x)
        for (int z = 0; z < zoo->depth; ++z)
            if (ZooCorner* c = zoo->corner(x, z); c && c->terrain_id() == old)
                c->flags = static_cast<uint8_t>(c->flags & ~ZooCorner::terrain_mask);
    // The corners are data only; the drawing has to be told to renew its textures. A zoo without a
    // drawing is skipped.
    if (ZooDrawing* drawing = zoo_drawings.find(zoo))
        drawing->invalidate_area(0, 0, zoo->width - 1, zoo->depth - 1, TERRAIN_DIRTY_TEXTURES, 1);
}
