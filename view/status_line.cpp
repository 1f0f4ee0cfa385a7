// The status line at the top of the park view: what a tool wrote during the frame, or the hint of the
// mode, on a green panel; shown for one frame. The mode handlers run from the tables below.
#include "data/park/item_res.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "render3d/overlay_2d.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <array>
#include <cstdint>

namespace {

using ModeStep = void (ZooView::*)();

// Each mode's input and drawing handlers, by mode number; a tool joins as it is built, and a mode without
// a handler runs none.
constexpr auto process_steps = [] {
    std::array<ModeStep, ZooView::mode_count> steps{};
    steps[ZOOVIEW_MODE_EXHIBIT_PLACE] = &ZooView::process_exhibit_place;
    steps[ZOOVIEW_MODE_EXHIBIT_CAPTURE] = &ZooView::process_exhibit_capture;
    steps[ZOOVIEW_MODE_FENCE] = &ZooView::process_fence_tool;
    steps[ZOOVIEW_MODE_PATH] = &ZooView::process_path_tool;
    steps[ZOOVIEW_MODE_BOAT_ROUTE] = &ZooView::process_boat_route;
    steps[ZOOVIEW_MODE_BOAT_ROUTE_REMOVE] = &ZooView::process_boat_route_remove;
    steps[ZOOVIEW_MODE_REMOVE_AREA] = &ZooView::process_remove_area;
    steps[ZOOVIEW_MODE_TRACK] = &ZooView::process_track;
    steps[ZOOVIEW_MODE_WALL] = &ZooView::process_wall_tool;
    steps[ZOOVIEW_MODE_TANK_FILL] = &ZooView::process_tank_fill;
    steps[ZOOVIEW_MODE_DEFAULT] = &ZooView::process_default;
    steps[ZOOVIEW_MODE_TERRAIN_MIX] = &ZooView::process_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_BORDER] = &ZooView::process_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_POND] = &ZooView::process_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_HEIGHT] = &ZooView::process_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_TEXTURE] = &ZooView::process_texture_tool;
    steps[ZOOVIEW_MODE_TERRAIN_SMOOTH] = &ZooView::process_smooth_brush;
    steps[ZOOVIEW_MODE_FLATTEN] = &ZooView::process_flatten_tool;
    steps[ZOOVIEW_MODE_PLACE_ITEM] = &ZooView::process_place_item;
    steps[ZOOVIEW_MODE_REMOVE] = &ZooView::process_remove;
    steps[ZOOVIEW_MODE_MOVE] = &ZooView::process_move;
    steps[ZOOVIEW_MODE_PLACE_ANIMAL] = &ZooView::process_place_animal;
    steps[ZOOVIEW_MODE_PLACE_STAFF] = &ZooView::process_place_staff;
    steps[ZOOVIEW_MODE_RELEASE_PERFORMER] = &ZooView::process_release_performer;
    steps[ZOOVIEW_MODE_SCATTERING_TUNER] = &ZooView::process_scattering_tuner;
    steps[ZOOVIEW_MODE_LIGHT_SHOW] = &ZooView::process_light_show;
    steps[ZOOVIEW_MODE_SHOW_NORMALS] = &ZooView::process_show_normals;
    steps[ZOOVIEW_MODE_ENTRANCE] = &ZooView::process_entrance_tool;
    steps[ZOOVIEW_MODE_OUTSIDE_AREA] = &ZooView::process_outside_area_tool;
    steps[ZOOVIEW_MODE_CELL_KIND] = &ZooView::process_cell_kind_tool;
    steps[ZOOVIEW_MODE_CORNER_EDIT] = &ZooView::process_corner_edit;
    steps[ZOOVIEW_MODE_CAGE_INFO] = &ZooView::process_cage_info;
    steps[ZOOVIEW_MODE_SEGMENT_LINE] = &ZooView::process_segment_line;
    steps[ZOOVIEW_MODE_TEXTURE_SWAP] = &ZooView::process_texture_swap;
    steps[ZOOVIEW_MODE_RIDGE_LINE] = &ZooView::process_ridge_tool;
    steps[ZOOVIEW_MODE_SCATTER_ITEMS] = &ZooView::process_scatter_tool;
    steps[ZOOVIEW_MODE_ADD_DECOR] = &ZooView::process_add_decor;
    steps[ZOOVIEW_MODE_REMOVE_DECOR] = &ZooView::process_remove_decor;
    steps[ZOOVIEW_MODE_PLACE_ITEM_ROW] = &ZooView::process_item_row;
    steps[ZOOVIEW_MODE_REMOVE_OWN_ITEM] = &ZooView::process_remove_own_item;
    return steps;
}();
constexpr auto render_steps = [] {
    std::array<ModeStep, ZooView::mode_count> steps{};
    steps[ZOOVIEW_MODE_EXHIBIT_PLACE] = &ZooView::render_exhibit_place;
    steps[ZOOVIEW_MODE_FENCE] = &ZooView::render_fence_tool;
    steps[ZOOVIEW_MODE_PATH] = &ZooView::render_path_tool;
    steps[ZOOVIEW_MODE_BOAT_ROUTE] = &ZooView::render_boat_route;
    steps[ZOOVIEW_MODE_BOAT_ROUTE_REMOVE] = &ZooView::render_boat_route_remove;
    steps[ZOOVIEW_MODE_REMOVE_AREA] = &ZooView::render_remove_area;
    steps[ZOOVIEW_MODE_TRACK] = &ZooView::render_track;
    steps[ZOOVIEW_MODE_WALL] = &ZooView::render_wall_tool;
    steps[ZOOVIEW_MODE_TANK_FILL] = &ZooView::render_tank_fill;
    steps[ZOOVIEW_MODE_DEFAULT] = &ZooView::render_default;
    steps[ZOOVIEW_MODE_TERRAIN_MIX] = &ZooView::render_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_BORDER] = &ZooView::render_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_POND] = &ZooView::render_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_HEIGHT] = &ZooView::render_terrain_brush;
    steps[ZOOVIEW_MODE_TERRAIN_TEXTURE] = &ZooView::render_texture_tool;
    steps[ZOOVIEW_MODE_TERRAIN_SMOOTH] = &ZooView::render_smooth_brush;
    steps[ZOOVIEW_MODE_FLATTEN] = &ZooView::render_flatten_tool;
    steps[ZOOVIEW_MODE_PLACE_ITEM] = &ZooView::render_place_item;
    steps[ZOOVIEW_MODE_REMOVE] = &ZooView::render_remove;
    steps[ZOOVIEW_MODE_MOVE] = &ZooView::render_move;
    steps[ZOOVIEW_MODE_PLACE_ANIMAL] = &ZooView::render_place_animal;
    steps[ZOOVIEW_MODE_PLACE_STAFF] = &ZooView::render_place_staff;
    steps[ZOOVIEW_MODE_RELEASE_PERFORMER] = &ZooView::render_release_performer;
    steps[ZOOVIEW_MODE_SCATTERING_TUNER] = &ZooView::render_scattering_tuner;
    steps[ZOOVIEW_MODE_SHOW_NORMALS] = &ZooView::render_show_normals;
    steps[ZOOVIEW_MODE_ENTRANCE] = &ZooView::render_entrance_tool;
    steps[ZOOVIEW_MODE_OUTSIDE_AREA] = &ZooView::render_outside_area_tool;
    steps[ZOOVIEW_MODE_CELL_KIND] = &ZooView::render_cell_kind_tool;
    steps[ZOOVIEW_MODE_CORNER_EDIT] = &ZooView::render_corner_edit;
    steps[ZOOVIEW_MODE_CAGE_INFO] = &ZooView::render_cage_info;
    steps[ZOOVIEW_MODE_SEGMENT_LINE] = &ZooView::render_segment_line;
    steps[ZOOVIEW_MODE_RIDGE_LINE] = &ZooView::render_ridge_tool;
    steps[ZOOVIEW_MODE_SCATTER_ITEMS] = &ZooView::render_scatter_tool;
    steps[ZOOVIEW_MODE_ADD_DECOR] = &ZooView::render_add_decor;
    steps[ZOOVIEW_MODE_REMOVE_DECOR] = &ZooView::render_remove_decor;
    steps[ZOOVIEW_MODE_PLACE_ITEM_ROW] = &ZooView::render_item_row;
    return steps;
}();

constexpr uint16_t item_type_gate_piece = 208;
constexpr uint16_t item_type_free_water = 87;

uint16_t item_type_of(const ItemInfo* info) { return info ? info->item_type : 0; }

} // namespace

void ZooView::run_mode_step(bool render_step) {
    in_mode_step = 1;
    if (mode >= 0 && mode < mode_count)
        if (ModeStep step = render_step ? render_steps[mode] : process_steps[mode]) (this->*step)();
    in_mode_step = 0;
}

int32_t ZooView::status_hint() const {
    const TerrainBrush& brush = terrain_brush;
    switch (mode) {
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    case ZOOVIEW_MODE_RIDGE_LINE: return brush.fresh_water_tool ? 156 : brush.raise_tool ? 162 : 174;
    case ZOOVIEW_MODE_TERRAIN_POND: return 59;
    case ZOOVIEW_MODE_FLATTEN: return brush.default_height_tool ? 166 : 165;
    case ZOOVIEW_MODE_TERRAIN_SMOOTH: return 56;
    case ZOOVIEW_MODE_TERRAIN_TEXTURE: return 58;
    case ZOOVIEW_MODE_PATH: return path_road_type < 1 ? 70 : 53;
    case ZOOVIEW_MODE_PLACE_ITEM:
        return place_item_type && item_type_of(item_res.get_item_info(place_item_type)) == item_type_gate_piece ? 155
                                                                                                                : 1;
    case ZOOVIEW_MODE_REMOVE:
        switch (remove_kind) {
        case 3: return 23;
        case -1: return 137;
        case 1: return 164;
        default: return 22;
        }
    case ZOOVIEW_MODE_MOVE: {
        if (move_item_id && move_tank_previews.count > 0) return 147;
        if (const Item* item = move_item_id ? item_array.item(move_item_id) : nullptr;
            item && item_type_of(item->info()) == item_type_free_water)
            return 167;
        if (move_item_id) return 30;
        if (move_unit_id) return 31;
        switch (move_kind) {
        case 1: return 92;
        case 2: return 93;
        case 3: return 94;
        case 4: return 32;
        default: return 29;
        }
    }
    case ZOOVIEW_MODE_FENCE: return brush.fence_shape == 2 ? 150 : brush.fence_shape == 1 ? 151 : 42;
    case ZOOVIEW_MODE_WALL: return 145;
    case ZOOVIEW_MODE_PLACE_ANIMAL: return animal_from_profile ? 110 : 34;
    case ZOOVIEW_MODE_PLACE_STAFF: return 169;
    case ZOOVIEW_MODE_TRACK: return track_anchor_id ? 20 : 21;
    case ZOOVIEW_MODE_BOAT_ROUTE: return 51;
    case ZOOVIEW_MODE_EXHIBIT_PLACE: return 75;
    case ZOOVIEW_MODE_EXHIBIT_CAPTURE: return 84;
    case ZOOVIEW_MODE_REMOVE_AREA: return 88;
    case ZOOVIEW_MODE_TANK_FILL: return 160;
    default: return 0;
    }
}

void ZooView::draw_status_line() {
    if (!status_text[0])
        if (int32_t hint = status_hint())
            if (const TextRes::Entry* entry = t_inter.find_entry(hint)) set_status_text(entry->text);
    if (!status_text[0]) return;

    const int32_t w = overlay_2d.width, h = overlay_2d.height;
    Font& font = font_verdana_10;
    int32_t lines = 0, first_box_lines = 0;
    font.count_lines(6, 1, w - 7, h - 1, status_text, 0, lines, first_box_lines, 1.0f, 1.0f);
    const int32_t bottom = lines * (font.line_height(1.0f) + 2) + 20;
    overlay_2d.draw_quad_blend(0, 10, w - 1, bottom, {221, 221, 102, 204}, nullptr, 2, 0, 0, 0, -1, -1, -1, -1, 0);
    const Colour light = {51, 153, 51, 153}, dark = {0, 102, 0, 153};
    overlay_2d.draw_triangle(2, 12, w - 3, 12, 2, bottom - 2, light, dark, light);
    overlay_2d.draw_triangle(w - 3, 12, w - 3, bottom - 2, 2, bottom - 2, dark, dark, light);
    // Plain text: no underscore highlighting.
    font.draw_wrapped(6, 16, w - 7, bottom - 6, status_text, 0xFFFFFFFFu, 2, 0, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1,
                      0xFFFFCC00u);
    // A refused tank fill keeps its reason on screen while the cursor rests.
    if (!(mode == ZOOVIEW_MODE_TANK_FILL && !fill_ok)) set_status_text("");
}
