// The park designer's tools: a closed ridge line raised to the top height (7), random variants of an item
// family scattered under a floating arrow (15), decor added (31) and removed (32), an item with a row of
// four companions (33) and the removal of the park's own items by a double click (34).
#include "view/modes/designer_modes.h"

#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "engine/direction.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/nature/decor.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs six mouse-driven editing tools, with enter, leave, process and render switching on the mode
// number. Process turns input into changes to the park, while render draws the preview, and the
// two feed each other through member fields: render works out ridge_closed and decor_position,
// which the next click uses, and process stores the cell and orientation that render draws. The
// preview object, item type and variant are shared with the other view modes through modes().
// Enter has to run before the ridge and decor removal tools, since it prepares their state.
constexpr uint32_t designer_amber = 0xFFFFCC00u;
constexpr Colour designer_ridge_colour{102, 255, 102, 255};
constexpr float designer_ridge_top = 448.0f;
// Compared with input.held_key_value in modes 31 and 33, where x adds to the heading or
// orientation and z subtracts from it.
constexpr uint16_t designer_key_x = 'x';
constexpr uint16_t designer_key_z = 'z';

void designer_text(int x, int y, const char* text) {
    font_verdana_10.draw_text(x, y, text, 0xFFFFFFFFu, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, designer_amber);
}

// The drag octant from the press cell to the cell under the mouse (d1 along z, d2 along x); -1 when the
// drag lies on a diagonal or has not moved.
int designer_drag_octant(int d1, int d2) {
    // The signs of sum and difference tell which axis dominates and which way. A drag from cell
    // (10,10) to (14,11) gives d1 = 1 and d2 = 4, so sum 5 and diff -3 yield octant 0, toward
    // growing x. With d1 = d2 = 3 the difference is 0 and no test matches, so callers keep the
    // heading they had.
    const int sum = d1 + d2, diff = d1 - d2;
    if (sum > 0 && diff < 0) return 0;
    if (sum > 0 && diff > 0) return 2;
    if (sum < 0 && diff > 0) return 4;
    if (sum < 0 && diff < 0) return 6;
    return -1;
}

float designer_highest_corner(const Zoo& zoo, int x, int z) {
    // The sentinel marks that no corner was found. The loop visits (x,z), (x+1,z), (x,z+1) and
    // (x+1,z+1) and skips those the park does not have; if all four are absent the result is 0.
    float h = -1.0e30f;
    for (int k = 0; k < 4; ++k)
        if (const ZooCorner* c = zoo.corner(x + (k & 1), z + (k >> 1))) h = std::max(h, c->height);
    return h < -1.0e29f ? 0.0f : h;
}

} // namespace

// The header's default of 0 would make render_add_decor snap to whole units; 16 gives two snap
// positions along each side of a 32-unit cell.
void DesignerModes::init() { decor_grid = 16.0f; }

void DesignerModes::enter(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_RIDGE_LINE:
        // A new line: the count and the closing mark of an earlier run go with its points.
        ridge_points.assign(20, RidgePoint{0.0f, 0.0f, 0.0f});
        // The vector's size is room, not the number of points, so loops over the line must stop at
        // ridge_point_count.
        ridge_point_count = 0;
        ridge_closed = 0;
        break;
    // -1 means no corner chosen yet. The members start at 0, which is a valid cell, so without
    // this reset process_remove_decor would take cell (0,0) as a rectangle already begun.
    case ZOOVIEW_MODE_REMOVE_DECOR: remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1; break;
    default: break;
    }
}

void DesignerModes::leave(int8_t mode) {
    WorldObject*& preview_object = modes().preview_object;
    switch (mode) {
    // Swapping with an empty vector gives the memory back, which clear() would not promise. The
    // count is left as it was until enter resets it.
    case ZOOVIEW_MODE_RIDGE_LINE: std::vector<RidgePoint>().swap(ridge_points); break;
    case ZOOVIEW_MODE_ADD_DECOR:
    case ZOOVIEW_MODE_PLACE_ITEM_ROW: release_preview(preview_object); break;
    case ZOOVIEW_MODE_SCATTER_ITEMS:
        // The preview goes first because its actor was created from preview_model; the handle it
        // draws with can be destroyed only after that. This mode owns the handle, unlike the decor
        // mode, whose handles come from the resource tables.
        release_preview(preview_object);
        if (preview_model) {
            preview_model->deinit();
            delete preview_model;
        }
        preview_model = nullptr;
        break;
    default: break;
    }
}

void DesignerModes::process(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_RIDGE_LINE: process_ridge_tool(); break;
    case ZOOVIEW_MODE_SCATTER_ITEMS: process_scatter_tool(); break;
    case ZOOVIEW_MODE_ADD_DECOR: process_add_decor(); break;
    case ZOOVIEW_MODE_REMOVE_DECOR: process_remove_decor(); break;
    case ZOOVIEW_MODE_PLACE_ITEM_ROW: process_item_row(); break;
    // Mode 34 arrives here as the default case. It has no counterpart in render, which draws
    // nothing for it.
    default: process_remove_own_item(); break;
    }
}

void DesignerModes::render(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_RIDGE_LINE: render_ridge_tool(); break;
    case ZOOVIEW_MODE_SCATTER_ITEMS: render_scatter_tool(); break;
    case ZOOVIEW_MODE_ADD_DECOR: render_add_decor(); break;
    case ZOOVIEW_MODE_REMOVE_DECOR: render_remove_decor(); break;
    case ZOOVIEW_MODE_PLACE_ITEM_ROW: render_item_row(); break;
    default: break;
    }
}

bool DesignerModes::designer_guard() {
    if (point_on_panel(terrain_editor, input.mouse_x, input.mouse_y, 20, 10, true)) return true;
    // With the left button held, a right click does not end the mode. After set_mode the result is
    // true so that the calling tool does not carry on in a mode that has just been left.
    if (!input.mouse_held(BUTTON_LEFT) && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return true;
    }
    return false;
}

// ---- Mode 7: the ridge line ----

void DesignerModes::raise_ridge(Zoo& zoo) {
    // The modulo joins the last point to the first. With a single point both ends are the same
    // cell, and the minimum of one step below avoids a division by zero.
    const int n = ridge_point_count;
    for (int i = 0; i < n; ++i) {
        const RidgePoint& a = ridge_points[static_cast<size_t>(i)];
        const RidgePoint& b = ridge_points[static_cast<size_t>((i + 1) % n)];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const int cells = static_cast<int>(std::max(std::fabs(dx), std::fabs(dz)));
        // Two samples per cell of the longer axis move at most half a cell at a time, so no cell
        // is skipped along that axis. From (2,3) to (6,5) there are 4 cells and 8 steps; at k = 3
        // the position is (3.5, 3.75), which floors to cell (3,3).
        const int steps = std::max(2 * cells, 1);
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            const int cx = static_cast<int>(std::floor(a.x + dx * t)), cz = static_cast<int>(std::floor(a.z + dz * t));
            // All four corners of the sampled cell are set to the top height, not raised by an
            // amount, so neighbouring samples may set the same corner again without harm to the
            // result. The height stored in the points plays no part here.
            for (int c = 0; c < 4; ++c)
                if (ZooCorner* corner = zoo.corner(cx + (c & 1), cz + (c >> 1))) corner->height = designer_ridge_top;
        }
    }
    // Only the count is cleared; the vector keeps its slots and process_ridge_tool overwrites them
    // from the start for the next line.
    ridge_point_count = 0;
    ridge_closed = 0;
    // The rectangle is inclusive, hence the minus one. It covers the whole map rather than the
    // ridge alone, and a park without a drawing is still recalculated.
    const CellRect map{0, 0, zoo.width - 1, zoo.depth - 1};
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo))
        drawing->invalidate_area(map.x1, map.z1, map.x2, map.z2, TERRAIN_DIRTY_HEIGHTS, 1);
    zoo.recal_everything_after_adjust_z(map, false, false);
}

void DesignerModes::process_ridge_tool() {
    Zoo* zoo = current_zoo();
    if (!zoo || designer_guard()) return;
    if (!input.mouse_down(BUTTON_LEFT) || input.mouse_held(BUTTON_MIDDLE)) return;
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    if (!hit.hit()) return;
    // Cells are 32 world units wide, so a hit at x = 100 is in cell 3. Floor, unlike a plain cast,
    // sends a slightly negative position to cell -1 instead of 0.
    const int cx = static_cast<int>(std::floor(hit.x / 32.0f)), cz = static_cast<int>(std::floor(hit.z / 32.0f));
    // The height serves the drawn line alone: 10 units above the cell's highest corner keeps the
    // point clear of its own cell's ground.
    const RidgePoint point{static_cast<float>(cx), static_cast<float>(cz),
                           designer_highest_corner(*zoo, cx, cz) + 10.0f};
    // The slots prepared by enter are filled first, and from the 21st point on the vector grows.
    // The test compares with the size because a raised ridge resets the count and leaves old
    // points in place.
    if (static_cast<size_t>(ridge_point_count) < ridge_points.size())
        ridge_points[static_cast<size_t>(ridge_point_count)] = point;
    else ridge_points.push_back(point);
    ++ridge_point_count;
    // ridge_closed comes from the last render step. The closing click's cell has already been
    // added, so it becomes the last point and the ridge runs through it back to the first.
    if (ridge_closed) raise_ridge(*zoo);
}

void DesignerModes::render_ridge_tool() {
    uint8_t& cursor_flags = modes().cursor_flags;
    cursor_flags |= 0x04;
    // No placement cursor while the stroke costs more than the cash.
    if (Zoo* zoo = current_zoo(); zoo && modes().terrain_modes().terrain_money_short(*zoo))
        cursor_flags &= static_cast<uint8_t>(~0x04u);
    // Vec3 holds the ground position in x and y and the height in z. Adding 16 gives the cell's
    // centre, so cell (3,5) maps to (112,176).
    auto world = [](const RidgePoint& p) { return Vec3{p.x * 32.0f + 16.0f, p.z * 32.0f + 16.0f, p.height}; };
    for (int i = 0; i < ridge_point_count; ++i) {
        const RidgePoint& p = ridge_points[static_cast<size_t>(i)];
        tools().draw_ground_quad(p.x * 32.0f, p.z * 32.0f, p.x * 32.0f + 32.0f, p.z * 32.0f + 32.0f,
                                 designer_ridge_colour, nullptr, -1, -1, -1, -1);
        if (i + 1 < ridge_point_count)
            tools().draw_line(world(p), world(ridge_points[static_cast<size_t>(i + 1)]), designer_ridge_colour);
    }
    // Cleared on each drawing step and set again only if the mouse is near the first point, so the
    // early returns below leave the line open when there are no points or the mouse misses the
    // terrain.
    ridge_closed = 0;
    if (ridge_point_count < 1) return;
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    if (!hit.hit()) return;
    const Vec3 mouse{hit.x, hit.z, hit.height};
    const Vec3 first = world(ridge_points[0]), last = world(ridge_points[static_cast<size_t>(ridge_point_count - 1)]);
    tools().draw_line(last, mouse, designer_ridge_colour);
    const float dx = mouse.x - first.x, dz = mouse.y - first.y;
    // The distance is measured on the ground, ignoring height, and compared squared to save a
    // root. With the first point at (112,176) and the mouse at (140,210), 28² + 34² = 1940 is
    // below 2500, so the next click closes the line.
    if (dx * dx + dz * dz < 50.0f * 50.0f) {
        tools().draw_line(mouse, first, designer_ridge_colour);
        ridge_closed = 1;
    }
}

// ---- Mode 15: scattered variants ----

int16_t DesignerModes::scatter_variant(int16_t info_index, int32_t pick) {
    const ItemInfo* info = item_res.get_item_info(info_index);
    if (!info) return 0;
    // strnlen bounds the read to the array, so a name that fills it without a terminating zero is
    // still copied correctly.
    std::string name(info->name, strnlen(info->name, sizeof info->name));
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos) return 0;
    name.resize(dash + 1);
    // The character before the dash selects the count. For a name such as "tree2-5" the prefix
    // kept is "tree2-", the size is '2' and the count is size_counts[1]; a drawn number of 4 then
    // looks up "tree2-4".
    const char size = dash > 0 ? name[dash - 1] : 0;
    const int count = size >= '1' && size <= '3' ? item_res.size_counts[size - '1'] : 0;
    const int32_t number = pick >= 0 ? pick : misc.random_range(1, count);
    name += std::to_string(number);
    return static_cast<int16_t>(item_res.find_item_info(name.c_str()));
}

void DesignerModes::process_scatter_tool() {
    Zoo* zoo = current_zoo();
    if (!zoo || designer_guard()) return;
    int16_t cx = 0, cz = 0;
    designer_picked = picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr);
    if (designer_picked) {
        // Kept in members because render_scatter_tool draws at this cell while the left button is
        // held, instead of picking its own.
        designer_x = cx, designer_z = cz;
        const ZooCorner* c = zoo->corner(cx, cz);
        designer_height = c ? c->height : 0.0f;
    }
    // A held button counts as well as a click, so dragging attempts a new placement at each step;
    // the placement test below decides which succeed.
    if (!input.mouse_clicked(BUTTON_LEFT) && !input.mouse_held(BUTTON_LEFT)) return;
    // Without a cell under the mouse there is nowhere to place.
    if (!designer_picked) return;
    // Integer division followed by doubling leaves the even orientations 0, 2, 4 and 6; a draw of
    // 5 becomes 4.
    designer_orientation = static_cast<uint8_t>(2 * (misc.random_range(0, 7) / 2));
    // The variant is drawn afresh and place_item_type is left alone, so the chosen item goes on
    // naming the family for the next placement. The test below uses the drawn variant's own
    // record.
    const int16_t variant = scatter_variant(modes().place_item_type, -1);
    const ItemInfo* info = item_res.get_item_info(variant);
    if (!info || !PlacementCheck(*zoo, *info, designer_orientation, designer_x, designer_z, true, nullptr).allowed())
        return;
    // Declared before the item is added and alive until the function returns, so it spans the
    // whole change. Moving it below add_item would make it miss the state before.
    AnimalMoodWatch watch(*zoo);
    auto* record = new ItemEditUndo(static_cast<uint16_t>(zoo->zoo_id));
    // The record is registered while still empty and filled through the same pointer once the item
    // exists. Nothing here deletes it, so it has to outlive the set_undo call.
    set_undo(record, ItemEditUndo::kind_code);
    if (Item* item = zoo->add_item(variant, designer_orientation, designer_x, designer_z, false, true)) {
        item->texture_variant = modes().place_variant;
        record->add_placed_item(*item);
    }
}

void DesignerModes::render_scatter_tool() {
    uint8_t& cursor_flags = modes().cursor_flags;
    int16_t& place_item_type = modes().place_item_type;
    uint16_t& place_variant = modes().place_variant;
    WorldObject*& preview_object = modes().preview_object;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int32_t items = item_res.items.count();
    if (items < 1) return;
    // Item records are numbered from 1, so 0 becomes 1 and a number past the end becomes the last.
    // The early return for an empty table keeps the clamp's bounds in order.
    place_item_type = static_cast<int16_t>(std::clamp<int32_t>(place_item_type, 1, items));
    const ItemInfo* info = item_res.get_item_info(place_item_type);
    if (!info) return;
    place_variant = static_cast<uint16_t>(std::min<int32_t>(place_variant, info->texture_variant_count));
    int16_t cx = designer_x, cz = designer_z;
    // The 35 taken off here and in the branches below is added back when the arrow is positioned,
    // so the arrow swings about the corner's height.
    float height = designer_height - 35.0f;
    if (!input.mouse_held(BUTTON_LEFT)) {
        float px = 0.0f, pz = 0.0f;
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) {
            const ZooCorner* c = zoo->corner(cx, cz);
            height = (c ? c->height : 0.0f) - 35.0f;
        } else if (picker().pick_plane(input.mouse_x, input.mouse_y, px, pz, 0.0f)) {
            cx = static_cast<int16_t>(px / 32.0f), cz = static_cast<int16_t>(pz / 32.0f);
            height = -35.0f;
        }
    }
    // This tests the chosen item at the current orientation. A click draws a new variant and
    // orientation and tests those, so the colour shown does not settle whether the click will
    // place anything.
    const bool ok = PlacementCheck(*zoo, *info, designer_orientation, cx, cz, false, nullptr).allowed();
    cursor_flags = static_cast<uint8_t>(ok ? cursor_flags | 1 : cursor_flags & ~1);
    const int w = info->get_width(designer_orientation), d = info->get_height(designer_orientation);
    if (Misc::file_exists("MODEL\\ITEM\\arrow.SMO")) {
        // Loaded on first need and kept until leave. After a failed load the pointer is null
        // again, so the next drawing step retries and the grids below are drawn without an arrow.
        if (!preview_model) {
            preview_model = new ModelHandle;
            if (!preview_model->load("MODEL\\ITEM", "arrow.SMO")) {
                delete preview_model;
                preview_model = nullptr;
            }
        }
        if (preview_model && preview_object && !preview_object->actor)
            create_ghost_actor(preview_model, 18, preview_object, *preview_object, nullptr);
        if (preview_object && preview_object->actor) {
            Actor& arrow = *preview_object->actor;
            // The arrow swings 8 units up and down, with a full cycle about every 1257 ms (2π /
            // 0.005).
            const float bob = 8.0f * std::sin(static_cast<float>(Misc::time_ms()) * 0.005f);
            // Half the footprint is added to reach its middle: with cx = 10 and w = 3, 320 + 48 =
            // 368 is the centre of the span 320 to 416.
            arrow.set_position(32.0f * cx + 16.0f * w, 32.0f * cz + 16.0f * d, height + 35.0f + bob);
            arrow.set_heading(designer_orientation);
            arrow.set_colour(ok ? Colour{0, 255, 0, 255} : Colour{255, 0, 0, 255});
        }
    }
    // The interaction points in blue; an item of a cage type shows only those whose cell is in a cage.
    const ItemType* type = item_res.get_item_type(info->item_type);
    const bool cage_type = type && (type->flags & item_type_cell_flag2) != 0;
    drawn_points = 0;
    // Groups and points are numbered from 1 while the groups array starts at 0. The max_groups
    // bound keeps the index inside the array whatever the record's count says.
    for (int g = 1; g <= info->group_count && g <= ItemInfo::max_groups; ++g)
        for (int p = 1; p <= info->groups[g - 1].count; ++p) {
            InteractPoint pt{};
            if (!info->get_interact_point(&pt, g, p, cx, cz, designer_orientation)) continue;
            const ZooCell* cell = zoo->cell(pt.x, pt.z);
            if (cage_type && (!cell || cell->cage_id() == 0)) continue;
            // The grid's end cell is inclusive, so a size of 3 adds 2, and a size of 0 is drawn as
            // one cell.
            const int16_t s = static_cast<int16_t>(std::max<int>(pt.size, 1) - 1);
            if (tools().draw_cell_grid(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.z),
                                       static_cast<int16_t>(pt.x + s), static_cast<int16_t>(pt.z + s), {0, 0, 255, 255},
                                       1, 0))
                ++drawn_points;
        }
    tools().draw_cell_grid(cx, cz, static_cast<int16_t>(cx + w - 1), static_cast<int16_t>(cz + d - 1),
                           ok ? Colour{0, 255, 0, 255} : Colour{255, 0, 0, 255}, 0, 0);
}

// ---- Modes 31 and 32: decor ----

int32_t DesignerModes::decor_record_count() const { return decor_from_decor_res ? decor_res.count : model_res.count; }

void DesignerModes::process_add_decor() {
    Zoo* zoo = current_zoo();
    if (!zoo || designer_guard()) return;
    // A press held for more than 200 ms is a turning drag. Both cells are picked again at each
    // step, and the heading changes only when the drag has a clear main axis.
    if (input.mouse_held(BUTTON_LEFT) && Misc::time_ms() - input.buttons[BUTTON_LEFT].press_time > 200) {
        int16_t px = 0, pz = 0, mx = 0, mz = 0;
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        if (picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr) &&
            picker().pick_cell(input.mouse_x, input.mouse_y, mx, mz, true, nullptr)) {
            const int octant = designer_drag_octant(mz - pz, mx - px);
            if (octant >= 0) {
                Direction d;
                d.set_octant(octant);
                decor_heading = d.get_radian();
            }
        }
    }
    // Applied at each step while the key is held, 0.1 radian at a time; the loops below bring the
    // heading back into the range from -π to π.
    if (input.held_key_value == designer_key_x) decor_heading += 0.1f;
    if (input.held_key_value == designer_key_z) decor_heading -= 0.1f;
    while (decor_heading > 3.1415927f) decor_heading -= 6.2831855f;
    while (decor_heading < -3.1415927f) decor_heading += 6.2831855f;
    const int32_t count = decor_record_count();
    if (count > 0) {
        // The number wraps at both ends: with 50 records, 0 becomes 50 and 51 becomes 1. An empty
        // table leaves it alone, and the count test below then prevents placing.
        if (decor_id < 1) decor_id = static_cast<int16_t>(count);
        if (decor_id > count) decor_id = 1;
    }
    if (!input.mouse_clicked(BUTTON_LEFT) || count < 1) return;
    // A copy, so that the lift for kind 4 does not build up in decor_position from one click to
    // the next.
    float position[3] = {decor_position[0], decor_position[1], decor_position[2]};
    const DecorInfo* info = decor_from_decor_res ? decor_res.get(decor_id) : nullptr;
    if (info && info->kind == 4) position[2] += 2.0f;
    // One of the first two arguments is 0: the decor number goes first when the decor table is the
    // source, the model number second otherwise. The cell follows from the position, so (48,80)
    // lies in cell (1,2).
    zoo->add_decor(decor_from_decor_res ? decor_id : 0, decor_from_decor_res ? 0 : decor_id,
                   static_cast<int>(position[0] / 32.0f), static_cast<int>(position[1] / 32.0f), position,
                   decor_heading);
}

void DesignerModes::render_add_decor() {
    WorldObject*& preview_object = modes().preview_object;
    // The position is frozen while the left button is held, so a drag turns the decor in place
    // instead of moving it.
    if (!input.mouse_held(BUTTON_LEFT)) {
        float px = 0.0f, pz = 0.0f;
        if (picker().pick_plane(input.mouse_x, input.mouse_y, px, pz, 0.0f)) {
            // A grid of zero or less falls back to 1, which avoids dividing by zero. With a grid
            // of 16, px = 75 gives 4.69, cut to 4, and so 64.
            const float grid = decor_grid > 0.0f ? decor_grid : 1.0f;
            decor_position[0] = std::trunc(px / grid) * grid;
            decor_position[1] = std::trunc(pz / grid) * grid;
            decor_position[2] = 0.0f;
        }
    }
    const DecorInfo* info = decor_from_decor_res ? decor_res.get(decor_id) : nullptr;
    ModelInfo* model = decor_from_decor_res ? (info ? model_res.get(info->model) : nullptr) : model_res.get(decor_id);
    // The preview stands where a click would place the decor, turned to the heading.
    ModelHandle* handle = info ? decor_res.get_model(*info) : model ? model->get_model() : nullptr;
    if (preview_object) {
        // When another decor is chosen its handle differs from the actor's, so the old actor is
        // dropped here and the next line can build the new one in the same step.
        if (preview_object->actor && preview_object->actor->model != handle) preview_object->release_model(false);
        if (handle && !preview_object->actor) create_ghost_actor(handle, 18, preview_object, *preview_object, nullptr);
        if (Actor* actor = preview_object->actor) {
            const float lift = info && info->kind == 4 ? 5.0f : 0.0f;
            actor->set_position(decor_position[0], decor_position[1], decor_position[2] + lift);
            actor->set_rotation(decor_heading, 0.0f, 0.0f);
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "add_decor_id: %d (%s)", decor_id, info ? info->name : model ? model->name : "");
    designer_text(100, 115, line);
    std::snprintf(line, sizeof line, "add_decor_pos: (%.2f,%.2f,%.2f)", double(decor_position[0]),
                  double(decor_position[1]), double(decor_position[2]));
    designer_text(100, 130, line);
    std::snprintf(line, sizeof line, "add_decor_hdir: %.2f", double(decor_heading));
    designer_text(100, 145, line);
}

void DesignerModes::process_remove_decor() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    // The far corner follows the mouse once a first corner exists, and keeps its last cell when
    // the mouse is off the terrain.
    if (remove_x1 >= 0 && remove_z1 >= 0 && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        remove_x2 = cx, remove_z2 = cz;
    // Handled before designer_guard, which returns early over the terrain editor panel; a drag
    // released there would otherwise stay open.
    if (remove_x1 >= 0 && remove_z1 >= 0 && remove_x2 >= 0 && remove_z2 >= 0 && input.mouse_released(BUTTON_LEFT)) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        // The pointer must move more than one pixel on both axes. From (100,100) to (180,101) the
        // vertical change is 1, so the rectangle is dropped and nothing is removed; holding the
        // right button at release cancels it too.
        const bool moved = std::abs(left.release_x - left.press_x) > 1 && std::abs(left.release_y - left.press_y) > 1;
        if (!input.mouse_held(BUTTON_RIGHT) && moved) {
            const CellRect area = CellRect::spanning(remove_x1, remove_z1, remove_x2, remove_z2);
            // Counting down means that a removal which renumbers later records cannot make the
            // loop skip one or run past the end.
            for (int64_t k = zoo->decor_count(); k >= 1; --k)
                if (const Decor* d = zoo->decor(k); d && area.contains(d->cell_x, d->cell_y))
                    zoo->remove_decor(k, true);
        }
        remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1;
    }
    if (designer_guard()) return;
    if (view &&
        input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT)) {
        const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
        // Actors of kind 17 are the ones considered as decor. A miss, another kind or an owner
        // that is not decor gives null, and the step goes on to the rectangle.
        auto* object =
            hit.actor && hit.actor->kind == 17 ? dynamic_cast<WorldObject*>(hit.actor->owner_record) : nullptr;
        if (Decor* decor = object ? object->as_decor() : nullptr) {
            // Removal takes a record number while the pick gives a pointer, so the number is
            // searched for. The break matters because the list has changed and the pointer must
            // not be compared again.
            for (int64_t k = zoo->decor_count(); k >= 1; --k)
                if (zoo->decor(k) == decor) {
                    zoo->remove_decor(k, true);
                    break;
                }
            // Together with the return this keeps the double click's still-held button from
            // starting a rectangle in the same step.
            remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1;
            return;
        }
    }
    if (remove_x1 < 0 && input.mouse_held(BUTTON_LEFT)) {
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        // The corner comes from where the button went down, not from where the mouse is now.
        // pick_cell writes straight into the members, so a failed pick or a press on the panel has
        // to put both back to -1.
        if (!picker().pick_cell(left.press_x, left.press_y, remove_x1, remove_z1, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true))
            remove_x1 = remove_z1 = -1;
    }
}

void DesignerModes::render_remove_decor() {
    // The far corner is first set in the step after the press, so nothing is drawn until then.
    if (remove_x1 >= 0 && remove_z1 >= 0 && remove_x2 >= 0 && remove_z2 >= 0) {
        const CellRect r = CellRect::spanning(remove_x1, remove_z1, remove_x2, remove_z2);
        tools().draw_cell_grid(static_cast<int16_t>(r.x1), static_cast<int16_t>(r.z1), static_cast<int16_t>(r.x2),
                               static_cast<int16_t>(r.z2), {0, 255, 0, 255}, 0, 0);
    }
}

// ---- Mode 33: an item and its row ----

int DesignerModes::place_item_row(Zoo& zoo, int16_t info_index, uint8_t orientation, int x, int z) {
    const ItemInfo* info = item_res.get_item_info(info_index);
    if (!info || !PlacementCheck(zoo, *info, orientation, x, z, true, nullptr).allowed()) return 0;
    // The main item is added before the companions are tested, so their tests run against a park
    // that already contains it. If it cannot be added, no companion is tried.
    if (!zoo.add_item(info_index, orientation, x, z, false, true)) return 0;
    int placed = 1;
    const ItemInfo* companion = item_res.random_item_info(57);
    if (!companion) return placed;
    // Offsets of the first companion from the item's cell, indexed by orientation. At x = 10, z =
    // 20, orientation 2 gives cells (12,20), (14,20), (16,20) and (18,20), while orientation 0
    // gives (10,21), (10,23), (10,25) and (10,27).
    static constexpr int start[8][2] = {{0, 1}, {0, 0}, {2, 0}, {0, 0}, {0, 2}, {0, 0}, {1, 0}, {0, 0}};
    const bool along_z = orientation == 0 || orientation == 4;
    int cx = x + start[orientation & 7][0], cz = z + start[orientation & 7][1];
    // The position advances in the loop header, so a refused companion leaves a gap and the later
    // ones keep their places.
    for (int k = 0; k < 4; ++k, along_z ? cz += 2 : cx += 2) {
        // Each companion passes the placement test; one refused or off the map is left out.
        if (!PlacementCheck(zoo, *companion, 0, cx, cz, false, nullptr).allowed()) continue;
        if (zoo.add_item(static_cast<int16_t>(companion->index), 0, cx, cz, false, true)) ++placed;
    }
    return placed;
}

void DesignerModes::process_item_row() {
    Zoo* zoo = current_zoo();
    if (!zoo || designer_guard()) return;
    int16_t cx = 0, cz = 0;
    const bool picked = picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr);
    // The anchor cell follows the mouse only while the button is up. During a hold it stays put,
    // and the drag below is measured from it.
    if (picked && !input.mouse_held(BUTTON_LEFT)) designer_x = cx, designer_z = cz;
    if (input.mouse_held(BUTTON_LEFT) && Misc::time_ms() - input.buttons[BUTTON_LEFT].press_time > 200 && picked) {
        const int octant = designer_drag_octant(cz - designer_z, cx - designer_x);
        if (octant >= 0) designer_orientation = static_cast<uint8_t>(octant);
    }
    int o = designer_orientation;
    if (input.held_key_value == designer_key_x) o += 2;
    if (input.held_key_value == designer_key_z) o -= 2;
    // Adding 8 before the modulo keeps the value from going negative: 0 turned down by 2 becomes
    // 6, and 6 turned up by 2 becomes 0.
    designer_orientation = static_cast<uint8_t>((o + 8) % 8);
    // designer_x is -1 until a cell has been picked, so a click before that places nothing.
    if (!input.mouse_clicked(BUTTON_LEFT) || designer_x < 0) return;
    // The mode ends once the item itself stands, even if companions were left out. A refusal
    // returns 0 and keeps the mode open for another try.
    if (place_item_row(*zoo, modes().place_item_type, designer_orientation, designer_x, designer_z) > 0)
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

void DesignerModes::render_item_row() {
    // The placement preview of the item mode, turned as the row is.
    if (designer_x >= 0) {
        PlaceItemMode& place = modes().place_item_mode();
        // These writes replace the item mode's own cell and the shared orientation, and must come
        // before the call that draws from them.
        place.place_x = designer_x, place.place_z = designer_z;
        modes().place_orientation = designer_orientation;
        place.render_place_item();
    }
    designer_text(100, 315, "x/z to rotate the object");
}

// ---- Mode 34: removing the park's own items ----

void DesignerModes::process_remove_own_item() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo || designer_guard() || !view) return;
    if (!input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT))
        return;
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    // Actors of kind 3 are the ones considered as items; the cast and as_item below still filter
    // out an owner of another type.
    if (!hit.actor || hit.actor->kind != 3) return;
    auto* object = dynamic_cast<WorldObject*>(hit.actor->owner_record);
    Item* item = object ? object->as_item() : nullptr;
    // Ownership is decided by firm: the item's park is looked up by its number and its firm
    // compared with the current park's. An item whose park is not found stays where it is.
    const Zoo* owner = item ? zoo_list.zoo(item->zoo_id) : nullptr;
    if (owner && owner->firm_id == zoo->firm_id) zoo->remove_item(item, false, true, true);
}
