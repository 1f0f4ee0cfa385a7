// The hardware cursor's shape over the park view, chosen by the interaction mode and what the tools marked
// in the modes' cursor flags while drawing.
#include "data/park/road_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "render3d/mouse_cursor.h"
#include "units/unit_array.h"
#include "view/modes/build_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "view/picking.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <initializer_list>

namespace {

// A cell with any one of these bits keeps shape 1, even inside a cage or tank.
constexpr uint16_t cell_flags_no_hover = 0x0004 | 0x1000 | 0x2000;

bool flag(uint8_t flags, int bit) { return (flags & (1u << bit)) != 0; }

} // namespace

// The panels are tested before the mode, so an open one of these five forces shape 1 whatever tool
// is active. Otherwise the mode picks the shape, and the tool modes refine it with the bits in
// cursor_flags.
void ZooView::update_cursor() {
    ViewPanels& panels = view_panels();
    for (ViewPanel p : {free_game_panel, main_menu, character_creation_panel, scenario_panel, demo_screen})
        if (panels.is_open(p)) {
            mouse_cursor.set_shape(1);
            return;
        }
    // Shape 1 stays for modes without a case and for cases that leave it alone.
    int32_t shape = 1;
    ViewModes& modes = *modes_;
    const uint8_t cursor_flags = modes.cursor_flags;
    switch (mode) {
    case ZOOVIEW_MODE_DEFAULT:
    case ZOOVIEW_MODE_EXHIBIT_CAPTURE: {
        // The ray is cast only every 10th frame; in between the shape stays.
        if (app_frame_counter % 10 != 0) return;
        int16_t cx = 0, cz = 0;
        ZooGrid* zoo = grid_of(current_zoo());
        const ZooCell* cell = nullptr;
        if (!panels.mouse_over_panels() && zoo &&
            picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
            cell = zoo->cell(cx, cz);
        // cell is null when the mouse is over a panel, there is no zoo grid or the pick misses,
        // and shape 1 then stays.
        if (cell && !(cell->flags() & cell_flags_no_hover) && (cell->cage_id() || cell->tank_id())) shape = 2;
        break;
    }
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_POND:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    case ZOOVIEW_MODE_RIDGE_LINE: shape = flag(cursor_flags, 2) ? 7 : 1; break;
    case ZOOVIEW_MODE_FLATTEN:
        // Shape 11 needs button 1 held without 2 or 3 and mouse_down(1) false; other button states
        // give 10.
        if (flag(cursor_flags, 2))
            shape =
                input.mouse_held(1) && !input.mouse_held(2) && !input.mouse_held(3) && !input.mouse_down(1) ? 11 : 10;
        break;
    case ZOOVIEW_MODE_TERRAIN_SMOOTH: shape = flag(cursor_flags, 2) ? 9 : 1; break;
    case ZOOVIEW_MODE_TERRAIN_TEXTURE: shape = flag(cursor_flags, 2) ? 8 : 1; break;
    case ZOOVIEW_MODE_PATH:
        // Road types count from 1, so 0 or a number above the count gives 5, the shape of the
        // removal modes.
        shape =
            modes.build_modes().path_road_type >= 1 && modes.build_modes().path_road_type <= road_res.count() ? 3 : 5;
        break;
    case ZOOVIEW_MODE_PLACE_ITEM:
    case ZOOVIEW_MODE_SCATTER_ITEMS:
    case ZOOVIEW_MODE_TRACK: shape = flag(cursor_flags, 0) ? 3 : 6; break;
    case ZOOVIEW_MODE_REMOVE:
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE:
    case ZOOVIEW_MODE_REMOVE_AREA: shape = 5; break;
    // The hovered unit is looked up by its id on each call, so an id that finds no unit gives 4.
    case ZOOVIEW_MODE_MOVE: shape = unit_array.get(modes.move_mode().move_hover_unit) ? 13 : 4; break;
    case ZOOVIEW_MODE_FENCE:
    case ZOOVIEW_MODE_WALL:
    case ZOOVIEW_MODE_BOAT_ROUTE: shape = 3; break;
    case ZOOVIEW_MODE_PLACE_ANIMAL:
    case ZOOVIEW_MODE_PLACE_STAFF: shape = flag(cursor_flags, 1) ? 12 : 15; break;
    case 17:
    case 19: shape = 14; break;
    default: break;
    }
    mouse_cursor.set_shape(shape);
}
