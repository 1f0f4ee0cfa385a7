// The terrain tools of the park view: the height, mix, border and pond brushes and the texture brush. While
// a button is held over the park the brush changes the ground under it every frame; the stroke is priced,
// charged when it ends and undone in one step.
#include "view/modes/terrain_modes.h"

#include "data/career/scenario_res.h"
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/shell/game.h"
#include "view/drawing/view_drawing.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/economy_side.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/ground_undo.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr Colour tm_blue{0, 0, 255, 255}, tm_cyan{0, 255, 255, 255}, tm_magenta{255, 0, 255, 255},
    tm_red{255, 0, 0, 255};
// The drawing methods set this bit in cursor_flags at their start and take it away again when the
// tool can't work at the mouse.
constexpr uint8_t tm_cursor_bit = 1u << 2;
// The height brushes keep their picked spot while the mouse stays within two pixels of it on both
// axes.
constexpr int tm_jitter = 2;
constexpr int16_t tm_circle_segments = 100;
// The text shown when the money runs out depends on the tool; begin_terrain_frame gets the number
// from its caller.
constexpr int32_t tm_text_money = 65, tm_text_pond_money = 69, tm_text_paint_money = 68, tm_text_smooth_money = 66;
// Passed to the smoothing calls in each frame of the stroke, so the effect builds up while the
// button is held.
constexpr float tm_smoothing = 0.5f;
constexpr int32_t tm_text_flatten_money = 67;

// process_terrain_brush turns the mode into one of these, and terrain_brush_step then decides by
// it whether to dig or shift the ground and how to paint.
enum TmKind : uint16_t { tm_height = 1, tm_border = 2, tm_mix = 3, tm_pond = 4 };

// The permission tests and the edits both take their switches from here, so they judge and change
// the ground under the same settings.
GroundTools tm_tools() {
    const TerrainBrush& b = terrain_brush;
    return {b.raise_tool != 0, b.fresh_water_tool != 0, b.salt_water_tool != 0};
}

// The mouse lies over the terrain editor (widened 20 to the left and 10 upward) or over a panel.
bool tm_mouse_over_panels() {
    const TerrainBrush& b = terrain_brush;
    // A panel without width has not been laid out, and its rectangle is passed over.
    if (b.panel_x2 > b.panel_x1 && input.mouse_in(b.panel_x1 - 20, b.panel_y1 - 10, b.panel_x2, b.panel_y2))
        return true;
    return view_panels().mouse_over_panels();
}

// A shift of exactly two pixels still counts as resting: from 100, an x of 102 has not moved and
// 103 has.
bool tm_moved(int16_t from_x, int16_t from_y) {
    return std::abs(input.mouse_x - from_x) > tm_jitter || std::abs(input.mouse_y - from_y) > tm_jitter;
}

// Adds one painted rectangle to the sum of the frame. An empty one is left out, since joining its
// corners would stretch the area to cells that were not painted.
void tm_join(CellRect& painted, CellRect r) {
    if (!r.empty()) painted = painted.empty() ? r : painted.united(r);
}

// Marks an area for redrawing. The brushes pass parts 1 after a height change, 2 after painting
// and 3 for a pond.
void tm_invalidate(Zoo& zoo, CellRect r, uint8_t parts, uint8_t refresh_items) {
    // Brush areas reach past the map edge, so they are clipped first; one that lies fully outside
    // is dropped.
    r = r.clipped(zoo.width, zoo.depth);
    if (r.empty()) return;
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo))
        drawing->invalidate_area(r.x1, r.z1, r.x2, r.z2, parts, refresh_items);
}

// Numbers run from 1 to the count. Item 0, which a reset leaves behind, therefore gives null and
// the stroke paints nothing.
const TerrainMix* tm_mix_record(int16_t item) {
    return item >= 1 && item <= mix_terrain_res.count() ? mix_terrain_res.get(item) : nullptr;
}
bool tm_texture_valid(int16_t item) { return item >= 1 && item <= terrain_res.terrain_count(); }

// The water of a cell whose surface stands at or above 0, else none.
void tm_surface_water(const ZooCell* c, int16_t& kind, int16_t& level) {
    // A missing cell, a dry one, one without a level and water below height 0 all end in the same
    // answer: no water.
    if (c && c->water_kind() != water_none && c->water_level() != zoo_no_water_level &&
        Zoo::level_to_height(c->water_level()) >= 0.0f) {
        kind = c->water_kind(), level = static_cast<int16_t>(c->water_level());
    } else {
        kind = water_none, level = zoo_no_water_level;
    }
}

// Unlike tm_surface_water this takes the water at whatever height it stands. A missing cell gives
// kind 0 and no level.
void tm_cell_water(const ZooCell* c, int16_t& kind, int16_t& level) {
    kind = c ? c->water_kind() : 0;
    level = static_cast<int16_t>(c ? c->water_level() : zoo_no_water_level);
}

} // namespace

// The three numbers take the places of step, strength and flag in adjust_height_rect, and the
// switches come from the brush panel's present state.
float ViewDrawingSide::edit_terrain_rect(Zoo& zoo, CellRect area, int a, int b, int c) {
    return TerrainEditor(zoo).adjust_height_rect(area.x1, area.z1, area.x2, area.z2, float(a), b, c != 0, tm_tools());
}

// ---- The modes ----

void TerrainModes::reset_terrain_tool() {
    // Minus one stands for "nothing picked": the drawing methods show no square for it, and the
    // brush steps pick afresh.
    cursor_x = cursor_z = pick_mouse_x = pick_mouse_y = -1;
    terrain_tool_item = 0;
    terrain_tool_kind = 0;
    terrain_pick = PickResult();
    drag_state = 0;
    // The change handed to the editor per frame; terrain_brush_step turns it negative when the
    // raise tool is off.
    height_step = 10.0f;
    // The smallest values start above the largest, so the area is empty and the first widening
    // sets all four sides.
    edit_min_x = edit_min_y = 9999;
    edit_max_x = edit_max_y = -9999;
    stroke_amount = 0.0f;
    stroke_corner_count = 0;
}

void TerrainModes::enter(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_TERRAIN_POND:
        reset_terrain_tool();
        // The pond brush is round.
        if (terrain_brush.shape == 1) terrain_brush.shape = 2;
        break;
    case ZOOVIEW_MODE_FLATTEN:
        // Flattening has its own list rather than the full reset, so terrain_tool_kind and
        // height_step keep their values. The edit bounds are cleared when the first frame of a
        // stroke begins.
        cursor_x = cursor_z = pick_mouse_x = pick_mouse_y = -1;
        terrain_tool_item = 0;
        terrain_pick = PickResult();
        // This gives 548. It stays the target while default_height_tool is on, since probe_flatten
        // then reads only the water; otherwise the probe overwrites it.
        flatten_height = 448.0f + 100.0f;
        flatten_texture_kind = 1;
        drag_state = 0;
        stroke_amount = 0.0f;
        stroke_corner_count = 0;
        break;
    default: reset_terrain_tool(); break;
    }
}

// Closes whatever stroke is open when a tool is left. The caller passes true if the current undo
// record belongs to something other than a terrain stroke and must stay.
void TerrainModes::end_tool(bool kept_undo) {
    // This looks at the totals before end_terrain_stroke clears them. In the other order a real
    // stroke would look empty and lose its undo record.
    if (drag_state && !kept_undo && stroke_amount == 0.0f && stroke_corner_count == 0) set_undo(nullptr, 0);
    drag_state = 0;
    // Without an open stroke this does no harm to the books: zero totals charge nothing and empty
    // bounds refresh nothing.
    if (Zoo* zoo = current_zoo()) end_terrain_stroke(*zoo, false);
}

void TerrainModes::leave(int8_t) {
    terrain_pick = PickResult();
    // A terrain stroke left before it changed anything leaves nothing to undo.
    end_tool(false);
}

void TerrainModes::process(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_TERRAIN_TEXTURE: process_texture_tool(); break;
    case ZOOVIEW_MODE_TERRAIN_SMOOTH: process_smooth_brush(); break;
    case ZOOVIEW_MODE_FLATTEN: process_flatten_tool(); break;
    // The height, mix, border and pond modes share one brush step, which reads the mode again to
    // tell them apart.
    default: process_terrain_brush(); break;
    }
}

void TerrainModes::render(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_TERRAIN_TEXTURE: render_texture_tool(); break;
    case ZOOVIEW_MODE_TERRAIN_SMOOTH: render_smooth_brush(); break;
    case ZOOVIEW_MODE_FLATTEN: render_flatten_tool(); break;
    default: render_terrain_brush(); break;
    }
}

// ---- Shared stroke bookkeeping ----

float TerrainModes::terrain_stroke_cost() const {
    // Both ratios stay 1 outside a scenario, and also when the scenario has no record.
    float a = 1.0f, b = 1.0f;
    if (game.scenario_level > 0)
        if (const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant)) {
            a = s->terrain_adjust_cost_ratio;
            b = s->texture_blend_cost_ratio;
        }
    // Two parts are added: painted corners times the paint cost, and moved height times the
    // terrain cost. With made-up costs of 2 and 0.5 and both ratios 1, 10 corners and an amount of
    // 8 come to 24.
    float cost = float(stroke_corner_count) * economy_constants.terrain_paint_cost * b +
                 stroke_amount * economy_constants.terrain_cost * a;
    if (cost <= 0.0f) return 0.0f;
    // A stroke that costs something costs at least 1, so 0.3 becomes 1, while a stroke without
    // change stays free.
    return cost < 1.0f ? 1.0f : cost;
}

// The price as it can really be booked, limited by the cash of the group: a cost of 50 with 30 in
// hand charges 30, and with -20 in hand it charges 0.
float TerrainModes::stroke_charge(const Zoo* zoo) const {
    float cost = terrain_stroke_cost();
    if (cost <= 0.0f || !zoo) return 0.0f;
    // A group in debt pays nothing rather than gaining money.
    return std::max(0.0f, std::min(cost, economy_side().group_cash(*zoo)));
}

float TerrainModes::affordable_stroke_cost() const { return stroke_charge(current_zoo()); }

// Books the stroke, puts the refund on its undo record, brings the zoo up to date over the edited
// area and clears the totals. The light form serves the texture brush, which leaves the heights
// alone.
void TerrainModes::end_terrain_stroke(Zoo& zoo, bool light) {
    CellRect r{edit_min_x, edit_min_y, edit_max_x, edit_max_y};
    // Taken once, before the booking changes the cash it depends on, so the expense, the shown
    // cost and the refund are the same sum.
    float cost = stroke_charge(&zoo);
    if (cost != 0.0f) {
        if (ZooFirm* firm = zoo.firm()) {
            firm->add_expense(10, cost);
            if (ZooAccounts* group = firm->group()) group->add_expense(10, cost);
        }
        park_view_side().show_cost(r, cost, {255, 0, 0, 255});
        // The refund is what was charged, not the full price, so undoing a stroke that the group
        // could not fully pay gains it nothing.
        if (ZooUndo* undo = modes().undo) {
            undo->cost.set_expense_refund(10, cost, 0xFF00FF00u);
            undo->set_area(r);
        }
        // This second record lives across strokes: it starts with a refund of 0 and gathers the
        // charge of each stroke that ends while it exists.
        if (ZooUndo* terrain_undo = modes().terrain_undo) terrain_undo->cost.amount += cost;
    }
    // An untouched stroke has its smallest cell above its largest and skips the refresh.
    if (r.x1 <= r.x2 && r.z1 <= r.z2) {
        if (light) {
            zoo.recal_everything_after_adjust_z(r, false, true);
        } else {
            // After a height change the neighbours depend on the edited cells too, so the refresh
            // reaches two cells further out, while the redraw below keeps to the edited area.
            zoo.recal_everything_after_adjust_z({r.x1 - 2, r.z1 - 2, r.x2 + 2, r.z2 + 2}, true, false);
            if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->invalidate_area(r.x1, r.z1, r.x2, r.z2, 2, 0);
        }
    }
    // Last, because the charge and the area above are read from these fields. Left standing, they
    // would be charged again with the next stroke.
    clear_stroke(zoo);
}

// In a zoo 100 cells wide the bounds become 100 and -1; widening them by cells 5 to 8 then gives
// exactly 5 to 8.
void TerrainModes::clear_stroke(const Zoo& zoo) {
    edit_min_x = int16_t(zoo.width), edit_min_y = int16_t(zoo.depth), edit_max_x = edit_max_y = -1;
    stroke_amount = 0.0f;
    stroke_corner_count = 0;
}

bool TerrainModes::terrain_money_short(const Zoo& zoo) const {
    const float cash = economy_side().group_cash(zoo);
    // The whole stroke so far is compared, not just the next frame. Without cash the tool is
    // refused even at a cost of zero.
    return terrain_stroke_cost() > cash || cash <= 0.0f;
}

// Must come before the first edit of a frame: it checks the money, opens the undo records and
// starts the stroke. On false the caller changes nothing, and an open stroke stays open.
bool TerrainModes::begin_terrain_frame(Zoo& zoo, int32_t short_text, bool reset_bounds) {
    if (terrain_money_short(zoo)) {
        show_refusal(short_text);
        return false;
    }
    // Made once and kept for later strokes, unlike the record below, which is new for each stroke.
    if (!modes().terrain_undo) {
        auto* record = new TerrainHeightUndo(zoo);
        record->cost.set_expense_refund(10, 0.0f, 0xFF00FF00u);
        modes().set_terrain_undo(record);
    }
    if (drag_state == 0) {
        // The record is made from the zoo while the ground is still as it was before the stroke.
        set_undo(new TerrainHeightUndo(zoo), 1);
        drag_state = 1;
        // This sets stroke_corner_count to zero, so callers must read their count after this call.
        if (reset_bounds) clear_stroke(zoo);
    }
    return true;
}

// The totals are tested first because end_terrain_stroke clears them. Dropping the record also
// keeps it from being given a refund.
void TerrainModes::finish_terrain_stroke(Zoo& zoo, bool light) {
    // A stroke that changed nothing leaves no record to undo.
    if (stroke_amount == 0.0f && stroke_corner_count == 0) set_undo(nullptr, 0);
    end_terrain_stroke(zoo, light);
}

void TerrainModes::widen_edit_bounds(const Zoo& zoo, int x1, int z1, int x2, int z2) {
    // The bounds only grow during a stroke and are held to the map: cells -2 to 3 in a zoo 100
    // wide become 0 to 3.
    edit_min_x = int16_t(std::clamp<int>(std::min<int>(edit_min_x, x1), 0, zoo.width - 1));
    edit_max_x = int16_t(std::clamp<int>(std::max<int>(edit_max_x, x2), 0, zoo.width - 1));
    edit_min_y = int16_t(std::clamp<int>(std::min<int>(edit_min_y, z1), 0, zoo.depth - 1));
    edit_max_y = int16_t(std::clamp<int>(std::max<int>(edit_max_y, z2), 0, zoo.depth - 1));
}

// ---- Height, mix, border and pond brushes ----

void TerrainModes::process_terrain_brush() {
    const TerrainBrush& b = terrain_brush;
    uint16_t kind = tm_height;
    int16_t strength = static_cast<int16_t>(b.strength);
    switch (mode()) {
    case ZOOVIEW_MODE_TERRAIN_MIX: kind = tm_mix; break;
    case ZOOVIEW_MODE_TERRAIN_BORDER: kind = tm_border; break;
    case ZOOVIEW_MODE_TERRAIN_POND:
        kind = tm_pond;
        // Ponds take their strength from strength_base, so a base of 2 gives 10.
        // render_terrain_brush uses the same sum, which keeps the ring and the test in step with
        // the dig.
        strength = static_cast<int16_t>(b.strength_base + 8);
        break;
    default: break;
    }
    terrain_brush_step(b.shape, b.size, strength, kind);
}

void TerrainModes::render_terrain_brush() {
    const TerrainBrush& b = terrain_brush;
    const int16_t strength =
        static_cast<int16_t>(mode() == ZOOVIEW_MODE_TERRAIN_POND ? b.strength_base + 8 : static_cast<int>(b.strength));
    draw_terrain_brush(b.shape, b.size, strength);
}

// One frame of a height brush: find the spot, end the stroke if it is over, ask whether the ground
// may change, check the money, then move, paint and redraw. The order matters, since each step can
// end the frame before the next.
void TerrainModes::terrain_brush_step(uint8_t shape, int16_t size, int16_t strength, uint16_t kind) {
    Zoo* zoo = current_zoo();
    if (!zoo || tm_mouse_over_panels()) return;
    const bool left = input.mouse_held(BUTTON_LEFT), right = input.mouse_held(BUTTON_RIGHT);
    if ((left && right) || input.mouse_held(BUTTON_MIDDLE)) return; // camera gestures
    if (!left && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    // Shape 1 is a square of cells. Shapes 2 and 3 share the round branch below and differ only in
    // how they are drawn.
    if (shape < 1 || shape > 3) return;
    const TerrainBrush& b = terrain_brush;
    const GroundTools ground_tools = tm_tools();
    const float step = b.raise_tool ? height_step : -height_step;
    const int16_t item = terrain_tool_item;

    // The stroke ends when no button keeps it going, or on the frame of a new press.
    auto stroke_ends = [&] {
        // The panel's button setting decides what keeps a stroke alive: the left button for 1,
        // left or right for 2, and left or middle otherwise.
        const bool going = b.brush_buttons == 1   ? left
                           : b.brush_buttons == 2 ? left || right
                                                  : left || input.mouse_held(BUTTON_MIDDLE);
        // The frame of the press itself changes nothing: it closes what was open, and the edit
        // starts in the next frame with the button still held.
        if (going && !input.mouse_down(BUTTON_LEFT)) return false;
        // Remembered because the state is reset at once, while the sound and the booking belong
        // only to a stroke that had begun.
        const uint8_t was = drag_state;
        drag_state = 0;
        if (was) {
            if (mode() == ZOOVIEW_MODE_TERRAIN_HEIGHT && b.brush_buttons == 3) {
                // Raising comes first, then plain lowering, then fresh water. With the salt-water
                // switch on and raising off there is no sound here.
                const char* sound = b.raise_tool                                ? "I_TERRAI"
                                    : !b.fresh_water_tool && !b.salt_water_tool ? "I_TERLOW"
                                    : b.fresh_water_tool && !b.salt_water_tool  ? "I_AD_FW"
                                                                                : nullptr;
                if (sound) sound_man.play(sound, nullptr);
            }
            finish_terrain_stroke(*zoo, false);
        }
        // Runs even if no stroke was open, so idle frames start from empty bounds and zero totals.
        clear_stroke(*zoo);
        return true;
    };
    const int32_t short_text = kind == tm_pond ? tm_text_pond_money : tm_text_money;
    uint16_t count = static_cast<uint16_t>(stroke_corner_count);
    CellRect painted{0, 0, -1, -1};
    const TerrainMix* mix = tm_mix_record(item);

    if (shape == 1) {
        // With a still mouse the square stays on its cell, even as the ground under it rises or
        // sinks and the same pixel would meet another cell.
        if (cursor_x == -1 || cursor_z == -1 || tm_moved(pick_mouse_x, pick_mouse_y)) {
            pick_mouse_x = static_cast<int16_t>(input.mouse_x), pick_mouse_y = static_cast<int16_t>(input.mouse_y);
            if (!picker().pick_cell(input.mouse_x, input.mouse_y, cursor_x, cursor_z, true, nullptr)) {
                pick_mouse_x = pick_mouse_y = -1;
                return;
            }
        }
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        ParkPicker::square_around(cursor_x, cursor_z, size, x1, z1, x2, z2);
        AnimalMoodWatch watch(*zoo);
        // The end is handled before the permission test, so letting go over forbidden ground still
        // books the stroke.
        if (stroke_ends()) return;
        int32_t reason = 0;
        // A refusal skips this frame but leaves the stroke open; back on allowed ground it goes on
        // under the same undo record.
        if (!TerrainEditor(*zoo).can_adjust_height_rect(x1, z1, x2, z2, strength, ground_tools, &reason)) {
            show_refusal(reason);
            return;
        }
        if (!begin_terrain_frame(*zoo, short_text, true)) return;
        // Read again, because the first frame of a stroke has just set the total to zero.
        count = static_cast<uint16_t>(stroke_corner_count);
        if (kind == tm_pond) stroke_amount += TerrainEditor(*zoo).dig_pond_rect(count, x1, z1, x2, z2, item);
        else
            stroke_amount += TerrainEditor(*zoo).adjust_height_rect(x1, z1, x2, z2, step, strength, true, ground_tools);
        const int s = strength;
        // Item 0 or an unknown texture moves the ground without painting it.
        if (kind == tm_height && tm_texture_valid(item)) {
            tm_join(painted, TerrainEditor(*zoo).paint_texture_rect(count, x1, z1, x2, z2, uint8_t(item), 0, false, 0));
        } else if (kind == tm_border && mix) {
            // The wide band goes first and the inner square is painted over it, leaving a rim of
            // the second terrain. Cells 10 to 13 with strength 2 are rimmed out to 8 and 15.
            tm_join(painted, TerrainEditor(*zoo).paint_texture_rect(count, x1 - s, z1 - s, x2 + s, z2 + s,
                                                                    mix->terrains[1], 0, false, mix->terrains[0]));
            tm_join(painted,
                    TerrainEditor(*zoo).paint_texture_rect(count, x1, z1, x2, z2, mix->terrains[0], 0, false, 0));
        } else if (kind == tm_mix && mix) {
            // Both terrains of the mix go into one call, with the flag that the single-texture
            // calls leave false.
            tm_join(painted, TerrainEditor(*zoo).paint_texture_rect(count, x1, z1, x2, z2, mix->terrains[0],
                                                                    mix->terrains[1], true, 0));
        }
        stroke_corner_count = static_cast<int16_t>(count);
        // The slope reaches as many cells out as the strength, plus one for shared corners: cells
        // 10 to 13 with strength 2 give 7 to 16.
        const CellRect area{x1 - s - 1, z1 - s - 1, x2 + s + 1, z2 + s + 1};
        widen_edit_bounds(*zoo, area.x1, area.z1, area.x2, area.z2);
        if (kind == tm_pond) {
            tm_invalidate(*zoo, area, 3, 1);
            return;
        }
        if (!painted.empty()) tm_invalidate(*zoo, painted.grown(1, 1), 2, 1);
        tm_invalidate(*zoo, area, 1, 1);
        return;
    }

    AnimalMoodWatch watch(*zoo);
    if (!terrain_pick.hit() || tm_moved(pick_mouse_x, pick_mouse_y)) {
        pick_mouse_x = static_cast<int16_t>(input.mouse_x), pick_mouse_y = static_cast<int16_t>(input.mouse_y);
        terrain_pick = picker().pick(input.mouse_x, input.mouse_y, false);
        if (!terrain_pick.hit()) {
            pick_mouse_x = pick_mouse_y = -1;
            return;
        }
    }
    // The size counts cells across, so each adds half a cell of 32 units to the radius: size 4
    // gives 64 units, two cells.
    const float px = terrain_pick.x, pz = terrain_pick.z, radius = float(size) * 16.0f;
    if (stroke_ends()) return;
    int32_t reason = 0;
    if (!TerrainEditor(*zoo).can_adjust_height_circle(px, pz, radius, strength, ground_tools, &reason)) {
        show_refusal(reason);
        return;
    }
    if (!begin_terrain_frame(*zoo, short_text, true)) return;
    count = static_cast<uint16_t>(stroke_corner_count);
    if (kind == tm_pond) stroke_amount += TerrainEditor(*zoo).dig_pond_circle(count, px, pz, radius, item);
    else
        stroke_amount +=
            TerrainEditor(*zoo).adjust_height_circle(px, pz, radius, step, float(strength) * 32.0f, true, ground_tools);
    if (kind == tm_height && tm_texture_valid(item)) {
        tm_join(painted, TerrainEditor(*zoo).paint_texture_circle(count, px, pz, radius, uint8_t(item), 0, false, 0));
    } else if (kind == tm_border && mix) {
        // Strength counts cells and is turned into units here. As with the square, the outer disc
        // must come before the inner one, or it would cover it.
        tm_join(painted, TerrainEditor(*zoo).paint_texture_circle(count, px, pz, radius + float(strength) * 32.0f,
                                                                  mix->terrains[1], 0, false, mix->terrains[0]));
        tm_join(painted,
                TerrainEditor(*zoo).paint_texture_circle(count, px, pz, radius, mix->terrains[0], 0, false, 0));
    } else if (kind == tm_mix && mix) {
        tm_join(painted, TerrainEditor(*zoo).paint_texture_circle(count, px, pz, radius, mix->terrains[0],
                                                                  mix->terrains[1], true, 0));
    }
    stroke_corner_count = static_cast<int16_t>(count);
    // Half the brush, the strength and one more cell around the centre: size 5 and strength 3 give
    // 2 + 3 + 1 = 6 cells to each side.
    const int gx = static_cast<int>(px / 32.0f), gz = static_cast<int>(pz / 32.0f), h = size / 2, s = strength;
    const CellRect area{gx - h - s - 1, gz - h - s - 1, gx + h + s + 1, gz + h + s + 1};
    widen_edit_bounds(*zoo, area.x1, area.z1, area.x2, area.z2);
    if (kind == tm_pond) {
        // The three extra cells are for redrawing only; the bounds of the stroke keep the narrower
        // area.
        tm_invalidate(*zoo, area.grown(3, 3), 3, 1);
        return;
    }
    if (!painted.empty()) tm_invalidate(*zoo, painted.grown(3, 3), 2, 1);
    tm_invalidate(*zoo, area.grown(3, 3), 1, 0);
}

// Draws the brush where terrain_brush_step last picked, without a pick of its own. It asks the
// same permission question, so the colour tells what a press would do.
void TerrainModes::draw_terrain_brush(uint8_t shape, int16_t size, int16_t strength) {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    cursor_flags |= tm_cursor_bit;
    Colour brush = tm_blue, ring = tm_cyan;
    // Turns both outlines magenta and takes back the cursor bit. It can run twice in a frame, for
    // money and for ground, with the same result.
    auto refuse = [&] {
        brush = ring = tm_magenta;
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
    };
    if (terrain_money_short(*zoo)) refuse();
    const GroundTools ground_tools = tm_tools();
    int32_t reason = 0;
    if (shape == 1) {
        if (cursor_x == -1 && cursor_z == -1) return;
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        ParkPicker::square_around(cursor_x, cursor_z, size, x1, z1, x2, z2);
        if (!TerrainEditor(*zoo).can_adjust_height_rect(x1, z1, x2, z2, strength, ground_tools, &reason)) {
            refuse();
            show_refusal(reason);
        }
        tools().draw_cell_grid(x1, z1, x2, z2, brush, 0, 0);
        // The square shows its outer ring only if a falloff is set; the round brush below goes by
        // the strength instead.
        if (terrain_brush.falloff_position != 0)
            tools().draw_cell_grid(int16_t(x1 - strength), int16_t(z1 - strength), int16_t(x2 + strength),
                                   int16_t(z2 + strength), ring, 0, 0);
        return;
    }
    if (shape != 2 && shape != 3) return;
    if (!terrain_pick.hit()) return;
    const float px = terrain_pick.x, pz = terrain_pick.z;
    if (!TerrainEditor(*zoo).can_adjust_height_circle(px, pz, float(size) * 16.0f, strength, ground_tools, &reason)) {
        refuse();
        show_refusal(reason);
    }
    auto draw = [&](float radius, Colour colour) {
        if (shape == 2) tools().draw_circle(px, pz, radius, colour, tm_circle_segments);
        else tools().draw_brush_area(px, pz, radius, colour);
    };
    draw(float(size) * 16.0f, brush);
    // For size 4 and strength 2 the brush has a radius of 64 units and the ring 128, two cells
    // further out.
    if (strength != 0) draw(float(size + 2 * strength) * 16.0f, ring);
}

// ---- Texture brush ----

void TerrainModes::process_texture_tool() { texture_tool_step(terrain_brush.shape, terrain_brush.size); }
void TerrainModes::render_texture_tool() { draw_texture_tool(terrain_brush.shape, terrain_brush.size); }

// One frame of painting. It works like the height brush but leaves the heights alone, so its
// stroke amount stays zero and the cost comes from the corners.
void TerrainModes::texture_tool_step(uint8_t shape, int16_t size) {
    Zoo* zoo = current_zoo();
    if (!zoo || tm_mouse_over_panels()) return;
    const bool left = input.mouse_held(BUTTON_LEFT);
    if (!left && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    if (left && input.mouse_held(BUTTON_RIGHT)) return;
    if (shape < 1 || shape > 3) return;
    AnimalMoodWatch watch(*zoo);
    const bool square = shape == 1;
    // Here a shift of a single pixel picks again, without the allowance of the height brushes.
    const bool moved = input.mouse_x != pick_mouse_x || input.mouse_y != pick_mouse_y;
    float px = 0.0f, pz = 0.0f;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    if (square) {
        if (cursor_x == -1 || cursor_z == -1 || moved) {
            pick_mouse_x = static_cast<int16_t>(input.mouse_x), pick_mouse_y = static_cast<int16_t>(input.mouse_y);
            if (!picker().pick_cell(input.mouse_x, input.mouse_y, cursor_x, cursor_z, true, nullptr)) {
                pick_mouse_x = pick_mouse_y = -1;
                return;
            }
        }
        ParkPicker::square_around(cursor_x, cursor_z, size, x1, z1, x2, z2);
    } else {
        if (!terrain_pick.hit() || moved) {
            pick_mouse_x = static_cast<int16_t>(input.mouse_x), pick_mouse_y = static_cast<int16_t>(input.mouse_y);
            terrain_pick = picker().pick(input.mouse_x, input.mouse_y, false);
            if (!terrain_pick.hit()) {
                pick_mouse_x = pick_mouse_y = -1;
                return;
            }
        }
        px = terrain_pick.x, pz = terrain_pick.z;
    }

    // Letting go ends the stroke, and so does a new press, whose own frame paints nothing. The
    // light finish is enough as no height changed.
    if (!left || input.mouse_down(BUTTON_LEFT)) {
        if (drag_state) {
            drag_state = 0;
            finish_terrain_stroke(*zoo, true);
        }
        return;
    }
    // Only the square asks for cleared bounds. The round brush relies on the end of the last
    // stroke or the tool's reset having left them empty.
    if (!begin_terrain_frame(*zoo, tm_text_paint_money, square)) return;
    uint16_t count = static_cast<uint16_t>(stroke_corner_count);
    const int16_t item = terrain_tool_item;
    // Kind 3 reads the item as a mix and kind 1 as a single texture. With another kind or an
    // unknown item nothing is painted and the count stays as it was.
    const TerrainMix* mix = terrain_tool_kind == 3 ? tm_mix_record(item) : nullptr;
    const bool single = terrain_tool_kind == 1 && tm_texture_valid(item);
    CellRect painted{0, 0, -1, -1};
    const float radius = float(size) * 16.0f;
    if (single || mix) {
        const uint8_t a = single ? uint8_t(item) : mix->terrains[0], b = mix ? mix->terrains[1] : 0;
        painted = square ? TerrainEditor(*zoo).paint_texture_rect(count, x1, z1, x2, z2, a, b, mix != nullptr, 0)
                         : TerrainEditor(*zoo).paint_texture_circle(count, px, pz, radius, a, b, mix != nullptr, 0);
    }
    stroke_corner_count = static_cast<int16_t>(count);
    if (square) {
        widen_edit_bounds(*zoo, x1, z1, x2, z2);
        if (!painted.empty()) tm_invalidate(*zoo, painted.grown(1, 1), 2, 1);
    } else {
        const int gx = static_cast<int>(px / 32.0f), gz = static_cast<int>(pz / 32.0f);
        // The bounds take the full size to each side, twice the radius: size 4 paints two cells
        // out from the centre and marks four.
        widen_edit_bounds(*zoo, gx - size, gz - size, gx + size, gz + size);
        if (!painted.empty()) tm_invalidate(*zoo, painted, 2, 1);
    }
}

// Shows the area texture_tool_step last picked, in red when the money or the ground refuses.
void TerrainModes::draw_texture_tool(uint8_t shape, int16_t size) {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    cursor_flags |= tm_cursor_bit;
    Colour colour = tm_blue;
    auto refuse = [&] {
        colour = tm_red;
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
    };
    if (terrain_money_short(*zoo)) refuse();
    int32_t reason = 0;
    if (shape == 1) {
        if (cursor_x == -1 && cursor_z == -1) return;
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        ParkPicker::square_around(cursor_x, cursor_z, size, x1, z1, x2, z2);
        if (!TerrainEditor(*zoo).can_paint_texture_rect(x1, z1, x2, z2, &reason)) {
            refuse();
            show_refusal(reason);
        }
        tools().draw_cell_grid(x1, z1, x2, z2, colour, 0, 0);
        return;
    }
    if (shape != 2 && shape != 3) return;
    // Without ground under the mouse there is nothing to draw, and the cursor bit set above must
    // be taken back.
    if (!terrain_pick.hit()) {
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
        return;
    }
    const float px = terrain_pick.x, pz = terrain_pick.z, radius = float(size) * 16.0f;
    if (!TerrainEditor(*zoo).can_paint_texture_circle(px, pz, radius, &reason)) {
        refuse();
        show_refusal(reason);
    }
    if (shape == 2) tools().draw_circle(px, pz, radius, colour, tm_circle_segments);
    else tools().draw_brush_area(px, pz, radius, colour);
}

// ---- Smoothing brush ----

void TerrainModes::process_smooth_brush() {
    Zoo* zoo = current_zoo();
    if (!zoo || tm_mouse_over_panels()) return;
    const bool left = input.mouse_held(BUTTON_LEFT);
    const bool other = input.mouse_held(BUTTON_RIGHT) || input.mouse_held(BUTTON_MIDDLE);
    if (!left && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    // The cell stored here only marks that a stroke is on, taken from where the button went down.
    // The smoothing itself follows the mouse.
    if (left && !other && cursor_x == -1 && cursor_z == -1) {
        const MouseButtonRecord& press = input.buttons[BUTTON_LEFT];
        if (!picker().pick_cell(press.press_x, press.press_y, cursor_x, cursor_z, true, nullptr)) return;
    }
    if (cursor_x == -1 && cursor_z == -1) return;
    int16_t mx = 0, mz = 0;
    if (!picker().pick_cell(input.mouse_x, input.mouse_y, mx, mz, true, nullptr)) return;
    // A new press clears the mark it has just set, so smoothing starts one frame later, when the
    // held button sets it again from the same press point.
    if (!left || other || input.mouse_down(BUTTON_LEFT)) {
        cursor_x = cursor_z = -1;
        if (drag_state) {
            drag_state = 0;
            AnimalMoodWatch watch(*zoo);
            finish_terrain_stroke(*zoo, false);
        }
        drag_state = 0;
        return;
    }
    // The stroke opens before the ground is tested. If each frame is refused, the totals stay zero
    // and finish_terrain_stroke drops the unused record.
    if (!begin_terrain_frame(*zoo, tm_text_smooth_money, true)) return;
    const TerrainBrush& b = terrain_brush;
    const int16_t size = b.size;
    AnimalMoodWatch watch(*zoo);
    int32_t reason = 0;
    if (b.shape == 1) {
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        ParkPicker::square_around(mx, mz, size, x1, z1, x2, z2);
        if (!TerrainEditor(*zoo).can_smooth_rect(x1, z1, x2, z2, &reason)) {
            show_refusal(reason);
            return;
        }
        stroke_amount += TerrainEditor(*zoo).smooth_z_in_area(x1, z1, x2, z2, tm_smoothing);
        widen_edit_bounds(*zoo, x1, z1, x2, z2);
        // One cell more on each side is redrawn, because the neighbours share the moved corners.
        tm_invalidate(*zoo, {x1 - 1, z1 - 1, x2 + 1, z2 + 1}, 1, 1);
        return;
    }
    if (b.shape != 2 && b.shape != 3) return;
    // The round brush needs the exact ground point, where the square made do with the cell.
    const PickResult ground = picker().pick(input.mouse_x, input.mouse_y, false);
    if (!ground.hit()) return;
    const float radius = float(size) * 16.0f;
    if (!TerrainEditor(*zoo).can_smooth_circle(ground.x, ground.z, radius, &reason)) {
        show_refusal(reason);
        return;
    }
    stroke_amount += TerrainEditor(*zoo).smooth_z_in_circle(ground.x, ground.z, radius, tm_smoothing);
    const int gx = static_cast<int>(ground.x / 32.0f), gz = static_cast<int>(ground.z / 32.0f), h = size / 2;
    // For size 4 the stroke is marked four cells to each side, while the redraw below covers 2 + 1
    // = 3.
    widen_edit_bounds(*zoo, gx - size, gz - size, gx + size, gz + size);
    tm_invalidate(*zoo, {gx - h - 1, gz - h - 1, gx + h + 1, gz + h + 1}, 1, 1);
}

// Picks for itself in each frame, since process_smooth_brush keeps no hover position. Red stands
// for missing money, magenta for ground that can't be smoothed.
void TerrainModes::render_smooth_brush() {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    cursor_flags |= tm_cursor_bit;
    Colour colour = tm_blue;
    if (terrain_money_short(*zoo)) {
        colour = tm_red;
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
    }
    const TerrainBrush& b = terrain_brush;
    int32_t reason = 0;
    if (b.shape == 1) {
        int16_t cx = 0, cz = 0, x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr) ||
            !picker().pick_square(input.mouse_x, input.mouse_y, b.size, x1, z1, x2, z2, true)) {
            cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
            return;
        }
        if (!TerrainEditor(*zoo).can_smooth_rect(x1, z1, x2, z2, &reason)) {
            colour = tm_magenta;
            show_refusal(reason);
        }
        tools().draw_cell_grid(x1, z1, x2, z2, colour, 0, 0);
        return;
    }
    if (b.shape != 2 && b.shape != 3) return;
    const PickResult ground = picker().pick(input.mouse_x, input.mouse_y, false);
    if (!ground.hit()) {
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
        return;
    }
    const float radius = float(b.size) * 16.0f;
    if (b.shape == 3) {
        tools().draw_brush_area(ground.x, ground.z, radius, colour);
        return;
    }
    if (!TerrainEditor(*zoo).can_smooth_circle(ground.x, ground.z, radius, &reason)) {
        colour = tm_magenta;
        show_refusal(reason);
    }
    tools().draw_circle(ground.x, ground.z, radius, colour, tm_circle_segments);
}

// ---- Flatten tool ----

FlattenStroke TerrainModes::flatten_stroke() const {
    // Bundles the state of the drag for the flatten tests. Drawing and editing both build it here
    // and so are judged alike; one set coordinate is enough to count as begun.
    return {cursor_x != -1 || cursor_z != -1, flatten_tank_id, flatten_height, terrain_brush.default_height_tool != 0};
}

// Sets the target of the flatten tool from a screen point: the height to level to and the water
// that goes with it. At the anchor it uses the cell already stored instead of picking again.
void TerrainModes::probe_flatten(Zoo& zoo, int sx, int sy, bool at_anchor) {
    const TerrainBrush& b = terrain_brush;
    int16_t cx = 0, cz = 0;
    if (at_anchor) {
        cx = cursor_x, cz = cursor_z;
    } else if (!picker().pick_cell(sx, sy, cx, cz, true, nullptr)) {
        return;
    }
    const ZooCell* c = zoo.cell(cx, cz);
    if (b.default_height_tool) {
        tm_surface_water(c, flatten_water_kind, flatten_water_level);
        return;
    }
    if (b.shape == 1) {
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        ParkPicker::square_around(cx, cz, b.size, x1, z1, x2, z2);
        // The height comes from the whole square, but the water from its middle cell alone.
        flatten_height = TerrainEditor(zoo).flatten_height_for_rect(x1, z1, x2, z2);
        tm_cell_water(c, flatten_water_kind, flatten_water_level);
        return;
    }
    const PickResult ground = picker().pick(sx, sy, false);
    if (!ground.hit()) {
        // If the exact point is missed, the round brush falls back to the highest corner of the
        // picked cell.
        flatten_height = zoo.max_corner_height({cx, cz, cx, cz});
        tm_cell_water(c, flatten_water_kind, flatten_water_level);
        return;
    }
    uint8_t kind = 0;
    int level = zoo_no_water_level;
    // The round form fills in the water kind and level along with the height, so no single cell is
    // asked.
    flatten_height =
        TerrainEditor(zoo).flatten_height_for_circle(ground.x, ground.z, float(b.size) * 16.0f, kind, level);
    flatten_water_kind = kind, flatten_water_level = static_cast<int16_t>(level);
}

void TerrainModes::process_flatten_tool() {
    Zoo* zoo = current_zoo();
    if (!zoo || tm_mouse_over_panels()) return;
    const bool left = input.mouse_held(BUTTON_LEFT), right = input.mouse_held(BUTTON_RIGHT),
               middle = input.mouse_held(BUTTON_MIDDLE);
    if (!left && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    const TerrainBrush& b = terrain_brush;
    if ((left && right) || b.shape < 1 || b.shape > 3) return;
    const bool left_in_use = left && !right && !middle;
    // While the left button is not at work the target follows the mouse. During a stroke it stands
    // still, which is what makes the ground level out to one height.
    if (!left_in_use) probe_flatten(*zoo, input.mouse_x, input.mouse_y, false);
    if (left_in_use && cursor_x == -1 && cursor_z == -1) {
        const MouseButtonRecord& press = input.buttons[BUTTON_LEFT];
        if (!picker().pick_cell(press.press_x, press.press_y, cursor_x, cursor_z, true, nullptr)) {
            cursor_x = cursor_z = -1;
            return;
        }
        // The default height needs no probe, so this frame only sets the anchor and the work
        // starts with the next.
        if (b.default_height_tool) return;
        flatten_tank_id =
            static_cast<int16_t>(TerrainEditor(*zoo).tank_around(cursor_x, cursor_z, cursor_x, cursor_z, 0));
        // Probes again at the press point, since the last hover probe may have been taken
        // elsewhere.
        probe_flatten(*zoo, press.press_x, press.press_y, true);
    }
    int16_t mx = 0, mz = 0;
    if ((cursor_x == -1 && cursor_z == -1) || flatten_height < float(zoo_min_height) ||
        flatten_height > float(zoo_max_height) ||
        !picker().pick_cell(input.mouse_x, input.mouse_y, mx, mz, true, nullptr))
        return;

    // The stroke ends with the button, and when the tank it keeps to has gone since it began.
    if (!left || right || middle || input.mouse_down(BUTTON_LEFT) ||
        (flatten_tank_id && !zoo->tanks.get(static_cast<uint32_t>(flatten_tank_id)))) {
        cursor_x = cursor_z = -1;
        flatten_tank_id = 0;
        // The stroke may end before a frame was paid for; then there is nothing to book and only
        // the anchor goes.
        if (drag_state) {
            drag_state = 0;
            AnimalMoodWatch watch(*zoo);
            finish_terrain_stroke(*zoo, false);
        }
        return;
    }
    if (b.default_height_tool) {
        // With the default height the water is looked up again in each frame: inside a tank it is
        // the tank's own level, elsewhere the surface water at the anchor.
        const Tank* tank = zoo->tanks.get(TerrainEditor(*zoo).tank_around(mx, mz, mx, mz, 0));
        if (tank) flatten_water_kind = water_pool, flatten_water_level = static_cast<int16_t>(tank->water_level());
        else tm_surface_water(zoo->cell(cursor_x, cursor_z), flatten_water_kind, flatten_water_level);
    }
    const uint8_t kind = static_cast<uint8_t>(flatten_water_kind);
    const int level = flatten_water_level;
    const FlattenStroke stroke = flatten_stroke();
    int32_t reason = 0;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    PickResult ground;
    const float radius = float(b.size / 2) * 32.0f;
    if (b.shape == 1) {
        ParkPicker::square_around(mx, mz, b.size, x1, z1, x2, z2);
        // Tested before begin_terrain_frame, so a stroke that is refused from the start opens no
        // undo record.
        if (!TerrainEditor(*zoo).can_flatten_rect(x1, z1, x2, z2, kind, level, stroke, &reason)) {
            show_refusal(reason);
            return;
        }
    } else {
        ground = picker().pick(input.mouse_x, input.mouse_y, false);
        if (!ground.hit()) return;
        if (!TerrainEditor(*zoo).can_flatten_circle(ground.x, ground.z, radius, kind, level, stroke, &reason)) {
            show_refusal(reason);
            return;
        }
    }
    if (!begin_terrain_frame(*zoo, tm_text_flatten_money, true)) return;

    AnimalMoodWatch watch(*zoo);
    const float change =
        b.shape == 1 ? TerrainEditor(*zoo).flatten_rect(x1, z1, x2, z2, flatten_height, kind, level)
                     : TerrainEditor(*zoo).flatten_circle(ground.x, ground.z, radius, flatten_height, kind, level);
    // Only real change is added to the price, so a frame that returns 0 costs nothing more for the
    // ground.
    stroke_amount += change;
    const int16_t item = terrain_tool_item;
    // Flattening has a texture kind of its own, with the same meaning as in the texture brush: 3
    // for a mix, 1 for a single texture.
    const TerrainMix* mix = flatten_texture_kind == 3 ? tm_mix_record(item) : nullptr;
    const bool single = flatten_texture_kind == 1 && tm_texture_valid(item);
    CellRect painted{0, 0, -1, -1};
    if (single || mix) {
        uint16_t count = static_cast<uint16_t>(stroke_corner_count);
        const uint8_t a = single ? uint8_t(item) : mix->terrains[0], t2 = mix ? mix->terrains[1] : 0;
        painted = b.shape == 1 ? TerrainEditor(*zoo).paint_texture_rect(count, x1, z1, x2, z2, a, t2, mix != nullptr, 0)
                               : TerrainEditor(*zoo).paint_texture_circle(count, ground.x, ground.z, radius, a, t2,
                                                                          mix != nullptr, 0);
        stroke_corner_count = static_cast<int16_t>(count);
    }
    CellRect area{x1, z1, x2, z2};
    if (b.shape != 1) {
        const int gx = static_cast<int>(ground.x / 32.0f), gz = static_cast<int>(ground.z / 32.0f);
        // The round brush has no rectangle yet, so one is made around its centre cell, the full
        // size to each side.
        area = {gx - b.size, gz - b.size, gx + b.size, gz + b.size};
    }
    widen_edit_bounds(*zoo, area.x1, area.z1, area.x2, area.z2);
    if (!painted.empty()) tm_invalidate(*zoo, painted.grown(1, 1), 2, 1);
    // Painting and height are redrawn apart, so holding the brush on ground that no longer moves
    // asks for no new height redraw.
    if (change != 0.0f) tm_invalidate(*zoo, b.shape == 1 ? area.grown(1, 1) : area, 1, 1);
}

void TerrainModes::render_flatten_tool() {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    cursor_flags |= tm_cursor_bit;
    Colour colour = tm_blue;
    if (terrain_money_short(*zoo)) {
        colour = tm_magenta;
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
    }
    const TerrainBrush& b = terrain_brush;
    // The water and the height in the stroke are those process_flatten_tool last probed; drawing
    // reads them and changes neither.
    const uint8_t kind = static_cast<uint8_t>(flatten_water_kind);
    const FlattenStroke stroke = flatten_stroke();
    int32_t reason = 0;
    if (b.shape == 1) {
        int16_t cx = 0, cz = 0, x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) {
            cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
            return;
        }
        ParkPicker::square_around(cx, cz, b.size, x1, z1, x2, z2);
        // The mouse cell gives the square, while the stroke carries the anchor's tank and height,
        // so the colour shows whether the drag may go on here.
        if (!TerrainEditor(*zoo).can_flatten_rect(x1, z1, x2, z2, kind, flatten_water_level, stroke, &reason)) {
            colour = tm_magenta;
            cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
            show_refusal(reason);
        }
        tools().draw_cell_grid(x1, z1, x2, z2, colour, 0, 0);
        return;
    }
    if (b.shape != 2 && b.shape != 3) return;
    const PickResult ground = picker().pick(input.mouse_x, input.mouse_y, false);
    if (!ground.hit()) {
        cursor_flags &= static_cast<uint8_t>(~tm_cursor_bit);
        return;
    }
    const float radius = float(b.size) * 16.0f;
    if (!TerrainEditor(*zoo).can_flatten_circle(ground.x, ground.z, radius, kind, flatten_water_level, stroke,
                                                &reason)) {
        colour = tm_magenta;
        show_refusal(reason);
    }
    if (b.shape == 2) tools().draw_circle(ground.x, ground.z, radius, colour, tm_circle_segments);
    else tools().draw_brush_area(ground.x, ground.z, radius, colour);
}
