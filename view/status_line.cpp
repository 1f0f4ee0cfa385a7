// The status line at the top of the park view: what a tool wrote during the frame, or the hint of the
// mode, on a green panel; shown for one frame.
#include "view/modes/view_modes.h"

#include "data/park/item_res.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "render3d/overlay_2d.h"
#include "view/modes/build_modes.h"
#include "view/modes/mode_host.h"
#include "view/modes/move_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/remove_mode.h"
#include "view/modes/tank_modes.h"
#include "view/modes/track_mode.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t item_type_gate_piece = 208;
constexpr uint16_t item_type_free_water = 87;

// A null info gives 0, which equals neither type above, so an item without a record falls through
// to the general hint.
uint16_t item_type_of(const ItemInfo* info) { return info ? info->item_type : 0; }

} // namespace

// Picks the hint's text id in t_inter from the current mode and that mode's tool state; 0 means no
// hint. It only reads state, and draw_status_line looks the id up.
int32_t ViewModes::status_hint() const {
    const TerrainBrush& brush = terrain_brush;
    switch (host.current_mode()) {
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    // The fresh water flag is tested first, so it wins when the raise flag is set too.
    case ZOOVIEW_MODE_RIDGE_LINE: return brush.fresh_water_tool ? 156 : brush.raise_tool ? 162 : 174;
    case ZOOVIEW_MODE_TERRAIN_POND: return 59;
    case ZOOVIEW_MODE_FLATTEN: return brush.default_height_tool ? 166 : 165;
    case ZOOVIEW_MODE_TERRAIN_SMOOTH: return 56;
    case ZOOVIEW_MODE_TERRAIN_TEXTURE: return 58;
    case ZOOVIEW_MODE_PATH: return build->path_road_type < 1 ? 70 : 53;
    case ZOOVIEW_MODE_PLACE_ITEM:
        // A place_item_type of 0 skips the record lookup and gives the plain hint 1.
        return place_item_type && item_type_of(item_res.get_item_info(place_item_type)) == item_type_gate_piece ? 155
                                                                                                                : 1;
    case ZOOVIEW_MODE_REMOVE:
        switch (remover->remove_kind) {
        case 3: return 23;
        case -1: return 137;
        case 1: return 164;
        default: return 22;
        }
    case ZOOVIEW_MODE_MOVE: {
        const MoveMode& move = *mover;
        // The order of these tests matters: a held item with tank previews comes first, then a
        // free water item, then any other held item, then a held unit. move_kind decides only when
        // nothing is held. A held id whose item lookup gives null still ends at 30.
        if (move.move_item_id && move.move_tank_previews.count > 0) return 147;
        if (const Item* item = move.move_item_id ? item_array.item(move.move_item_id) : nullptr;
            item && item_type_of(item->info()) == item_type_free_water)
            return 167;
        if (move.move_item_id) return 30;
        if (move.move_unit_id) return 31;
        switch (move.move_kind) {
        case 1: return 92;
        case 2: return 93;
        case 3: return 94;
        case 4: return 32;
        default: return 29;
        }
    }
    case ZOOVIEW_MODE_FENCE: return brush.fence_shape == 2 ? 150 : brush.fence_shape == 1 ? 151 : 42;
    case ZOOVIEW_MODE_WALL: return 145;
    case ZOOVIEW_MODE_PLACE_ANIMAL: return place_unit->animal_from_profile ? 110 : 34;
    case ZOOVIEW_MODE_PLACE_STAFF: return 169;
    case ZOOVIEW_MODE_TRACK: return track->track_anchor_id ? 20 : 21;
    case ZOOVIEW_MODE_BOAT_ROUTE: return 51;
    case ZOOVIEW_MODE_EXHIBIT_PLACE: return 75;
    case ZOOVIEW_MODE_EXHIBIT_CAPTURE: return 84;
    case ZOOVIEW_MODE_REMOVE_AREA: return 88;
    case ZOOVIEW_MODE_TANK_FILL: return 160;
    default: return 0;
    }
}

// Text already written by a tool wins; the mode's hint fills in only when the buffer is empty. The
// hint goes through set_status_text and so obeys its in_mode_step gate: outside that step the
// buffer stays empty and nothing is drawn.
void ViewModes::draw_status_line() {
    if (!status_text[0])
        if (int32_t hint = status_hint())
            if (const TextRes::Entry* entry = t_inter.find_entry(hint)) set_status_text(entry->text);
    if (!status_text[0]) return;

    const int32_t w = overlay_2d.width, h = overlay_2d.height;
    Font& font = font_verdana_10;
    int32_t lines = 0, first_box_lines = 0;
    // Measures with the same left and right edges, 6 and w - 7, as the drawing call below, so the
    // wrapped line count fits the panel. Change both together.
    font.count_lines(6, 1, w - 7, h - 1, status_text, 0, lines, first_box_lines, 1.0f, 1.0f);
    // The panel's lower edge: two lines of height 14 give 2 * (14 + 2) + 20 = 52. Text then runs
    // from 16 to 46, six pixels inside the panel at top and bottom.
    const int32_t bottom = lines * (font.line_height(1.0f) + 2) + 20;
    overlay_2d.draw_quad_blend(0, 10, w - 1, bottom, {221, 221, 102, 204}, nullptr, 2, 0, 0, 0, -1, -1, -1, -1, 0);
    const Colour light = {51, 153, 51, 153}, dark = {0, 102, 0, 153};
    // Two triangles share the diagonal from top right to bottom left and carry the same colours at
    // its ends, so together they shade evenly from light on the left to dark on the right.
    overlay_2d.draw_triangle(2, 12, w - 3, 12, 2, bottom - 2, light, dark, light);
    overlay_2d.draw_triangle(w - 3, 12, w - 3, bottom - 2, 2, bottom - 2, dark, dark, light);
    // Plain text: no underscore highlighting.
    font.draw_wrapped(6, 16, w - 7, bottom - 6, status_text, 0xFFFFFFFFu, 2, 0, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1,
                      0xFFFFCC00u);
    // A refused tank fill keeps its reason on screen while the cursor rests.
    if (!(host.current_mode() == ZOOVIEW_MODE_TANK_FILL && !tank->fill_ok)) set_status_text("");
}

// Writes are dropped unless in_mode_step is 1, and this covers clearing too. Null or empty text
// clears the line. The text must not point into status_text, which is zeroed before the copy.
void ViewModes::set_status_text(const char* text) {
    if (in_mode_step != 1) return;
    std::memset(status_text, 0, sizeof status_text);
    // Copies at most one byte less than the buffer, so the zero from the memset always ends the
    // string; longer text is cut.
    if (text) std::strncpy(status_text, text, sizeof status_text - 1);
}

// Takes a t_inter id, with 0 for no refusal. A zero or unknown id leaves the present text standing
// rather than clearing it.
void ViewModes::show_refusal(int32_t text) {
    if (!text) return;
    if (const TextRes::Entry* entry = t_inter.find_entry(text)) set_status_text(entry->text);
}
