// The boat lake's tools in the park view: route tiles of 8 × 8 cells added (24) or removed (25) along an
// L dragged over the park, and piers removed by a dragged rectangle or a double click (29). The lake is
// held by its item id and creation stamp and looked up every frame; a lake gone meanwhile ends the drag.
#include "view/modes/lake_modes.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "game/economy/economy_constants.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/rides/boat_lake.h"
#include "world/world_object.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Route drags are stored as first cells of tiles, so both ends are multiples of this size and
// stepping by it lands exactly on the far end.
constexpr int16_t lake_tile = 8;
constexpr Colour lake_allowed = {0, 255, 0, 255};
constexpr Colour lake_refused = {255, 0, 0, 255};
constexpr uint32_t lake_refund_colour = 0xFF00FF00u;
constexpr uint16_t lake_add_code = 12, lake_remove_code = 13, dock_remove_code = 3;
constexpr int dock_remove_kind = 3;
constexpr uint32_t dock_click_ms = 200;

// Rounds a cell down to the first cell of its tile: 13 / 8 * 8 gives 8. The division truncates
// towards zero, so -1 would become 0 and turn an unset corner into a real cell; test for unset
// before snapping.
int16_t lake_snap(int16_t c) { return int16_t(c / lake_tile * lake_tile); }

// Ctrl is read afresh at each call, so the L can flip during a drag, and the key's state at the
// release decides what is laid or removed.
bool lake_turn() { return (input.modifiers & KEYMOD_CONTROL) != 0; }

// A drag is x1, z1, x2, z2, with -1 for unset. The start is filled by lake_route_input and the end
// by lake_follow_mouse on a later frame, so a drag with only its start known still counts as not
// set.
bool lake_drag_set(const int16_t (&d)[4]) { return d[0] >= 0 && d[1] >= 0 && d[2] >= 0 && d[3] >= 0; }

void lake_unset(int16_t (&d)[4]) { std::fill(d, d + 4, int16_t(-1)); }

// The first cell of every tile of the L in run order: the column at x1 (x2 when turned) from the lower to
// the higher z, then the row at z2 (z1 when turned) from the lower to the higher x.
template <class Visit>
void lake_each_tile(const int16_t (&d)[4], bool turn, Visit visit) {
    // For a drag from (0, 0) to (16, 8) the column is x = 0 and the row z = 8: (0, 0), (0, 8),
    // then (0, 8), (8, 8), (16, 8). Turned, the column is x = 16 and the row z = 0. The tile where
    // the two arms meet is visited twice, so the visitor must bear a repeat. Both ends must be
    // snapped already.
    const int16_t column = turn ? d[2] : d[0], row = turn ? d[1] : d[3];
    for (int16_t z = std::min(d[1], d[3]); z <= std::max(d[1], d[3]); z = int16_t(z + lake_tile)) visit(column, z);
    for (int16_t x = std::min(d[0], d[2]); x <= std::max(d[0], d[2]); x = int16_t(x + lake_tile)) visit(x, row);
}

// The last lake of the zoo's item list 1.
BoatLake* lake_last_of(const Zoo& zoo) {
    // Item numbers run from 1 to the count. Counting down makes the first lake met the last in the
    // list; empty entries and items that are no lake are passed over.
    for (int32_t k = zoo.item_count(1); k >= 1; --k)
        if (Item* it = zoo.item(k, 1))
            if (BoatLake* lake = it->as_boat_lake()) return lake;
    return nullptr;
}

// The mode's lake: the one held while it lives; the drag ends when it has gone, and with none held the
// zoo's last lake is taken.
BoatLake* lake_of_mode(const Zoo& zoo, uint32_t& id, uint32_t& stamp, int16_t (&drag)[4]) {
    // An id of 0 means that no lake is held. When the held one has gone, the drag made for it is
    // dropped before another lake is taken in the same call, so a half-drawn run is not carried
    // over to a different lake.
    if (id) {
        if (BoatLake* lake = LakeModes::boat_lake_of(id, stamp)) return lake;
        lake_unset(drag);
        id = stamp = 0;
    }
    BoatLake* lake = lake_last_of(zoo);
    if (lake) id = lake->id, stamp = lake->created_at;
    return lake;
}

// The corners keep the drag's order, start then end, and are not sorted, so x1 may exceed x2.
// Which corner is the start decides where the L bends.
CellRect lake_drag_rect(const int16_t (&d)[4]) { return {d[0], d[1], d[2], d[3]}; }

} // namespace

// Looks the lake up anew from id and stamp, so a caller holds no pointer across frames. The result
// is null when the item is gone or is not a boat lake, and callers must test it.
BoatLake* LakeModes::boat_lake_of(uint32_t id, uint32_t stamp) {
    Item* it = live_item(id, stamp);
    return it ? it->as_boat_lake() : nullptr;
}

namespace {

// The shared input steps of both route tools after the release: the drag starts where the left button
// went down.
bool lake_route_input(ModeHost& host, int16_t (&drag)[4]) {
    if (point_on_panel(item_detail_panel, input.mouse_x, input.mouse_y, 0, 0, true)) return false;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        host.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return false;
    }
    // A new drag begins only while no start is set. The start is the cell under the press point,
    // not the present mouse position, so moving quickly after the press does not shift it.
    if (drag[0] < 0 || drag[1] < 0) {
        if (!input.mouse_held(BUTTON_LEFT)) return false;
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        if (!host.picker().pick_cell(left.press_x, left.press_y, drag[0], drag[1], true, nullptr) ||
            point_on_panel(item_detail_panel, left.press_x, left.press_y, 0, 0, true)) {
            // pick_cell writes straight into the drag, so a missed pick or a press on the panel
            // has to put the unset marker back before leaving.
            drag[0] = drag[1] = -1;
            return false;
        }
    }
    // Snapping an already snapped start changes nothing, so this may run on every frame of the
    // drag.
    drag[0] = lake_snap(drag[0]), drag[1] = lake_snap(drag[1]);
    return true;
}

void lake_follow_mouse(ModeHost& host, int16_t (&drag)[4]) {
    int16_t cx = 0, cz = 0;
    // The end moves only once a start exists. When the mouse is off the park the last good end
    // stays, so a release there still uses it.
    if (drag[0] >= 0 && drag[1] >= 0 && host.picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        drag[2] = lake_snap(cx), drag[3] = lake_snap(cz);
}

} // namespace

// Entering drops a rectangle or run left unfinished by the last visit, but keeps the lake id, so
// the route tools go on with the same lake while it lives. The default case is the pier tool.
void LakeModes::enter(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_BOAT_ROUTE: lake_unset(boat_drag); break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE: lake_unset(boat_remove_drag); break;
    default: dock_x1 = dock_z1 = dock_x2 = dock_z2 = -1; break;
    }
}

// The lake is looked up again because it may have been removed while the mode ran; then there is
// nothing to reset.
void LakeModes::leave(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_BOAT_ROUTE:
        if (BoatLake* lake = boat_lake_of(boat_lake_id, boat_lake_stamp)) lake->flag_route_corners(false);
        break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE:
        if (BoatLake* lake = boat_lake_of(boat_lake_remove_id, boat_lake_remove_stamp)) lake->flag_route_corners(false);
        break;
    default: break;
    }
}

void LakeModes::process(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_BOAT_ROUTE: process_boat_route(); break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE: process_boat_route_remove(); break;
    default: process_remove_area(); break;
    }
}

void LakeModes::render(int8_t mode) {
    switch (mode) {
    case ZOOVIEW_MODE_BOAT_ROUTE: render_boat_route(); break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE: render_boat_route_remove(); break;
    default: render_remove_area(); break;
    }
}

// The order of steps matters: the end follows the mouse first, so the release acts on the cell
// under it in that same frame; only then is new input read. A press sets the start, the next frame
// sets the end, and a click without movement gives a run of one tile with both ends equal.
void LakeModes::process_boat_route() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    BoatLake* lake = lake_of_mode(*zoo, boat_lake_id, boat_lake_stamp, boat_drag);
    if (!lake) return;
    lake_follow_mouse(host, boat_drag);

    if (lake_drag_set(boat_drag) && input.mouse_released(BUTTON_LEFT)) {
        const bool turn = lake_turn();
        const int16_t* d = boat_drag;
        // Holding the right button while letting go of the left abandons the run. The cost check
        // uses the same call as the preview, and a result of 0 refuses the whole L.
        if (!input.mouse_held(BUTTON_RIGHT) &&
            ParkEditor(*zoo).route_drag_cost(uint16_t(lake->id), d[0], d[1], d[2], d[3], turn ? 1 : 0, true) != 0) {
            AnimalMoodWatch watch(*zoo);
            // The record is built from the lake before the run is added. It goes to set_undo only
            // when tiles were laid; otherwise it still belongs to this function and is deleted
            // below.
            auto* record = new ItemPartsUndo(*lake);
            const int tiles = lake->add_route_run(lake_drag_rect(boat_drag), turn);
            lake->carve_channel();
            if (tiles > 0) {
                set_undo(record, lake_add_code);
                // The charge follows the number of tiles reported as added, not the earlier cost
                // check: three tiles cost three times boat_track_cost. The same sum is stored in
                // the record as the refund and booked to both the firm and its group, so the three
                // must be kept equal.
                const float cost = float(tiles) * economy_constants.boat_track_cost;
                record->cost.set_expense_refund(10, cost, lake_refund_colour);
                if (ZooFirm* firm = zoo->firm()) {
                    firm->add_expense(10, cost);
                    if (ZooAccounts* group = firm->group()) group->add_expense(10, cost);
                }
                park_view_side().show_cost(lake_drag_rect(boat_drag), cost, {255, 0, 0, 255});
            } else {
                delete record;
            }
            // A finished route ends the tool by itself. The steps below still run in this call,
            // which is why the drag is cleared after the mode change too.
            if (lake->route_complete) set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        }
        lake_unset(boat_drag);
    }
    lake_route_input(host, boat_drag);
}

void LakeModes::render_boat_route() {
    Zoo* zoo = current_zoo();
    // Drawing only looks up the lake that the input step has taken; it does not choose one, so
    // nothing is drawn until process has run with a lake present.
    BoatLake* lake = zoo ? boat_lake_of(boat_lake_id, boat_lake_stamp) : nullptr;
    if (!lake) return;
    const auto id = uint16_t(lake->id);
    if (lake_drag_set(boat_drag)) {
        const bool turn = lake_turn();
        const int16_t* d = boat_drag;
        // This colour judges the L as a whole, and each tile is then tested on its own. A tile is
        // green only if both tests pass: one bad tile shows red by itself when the L is accepted,
        // while a refused L is red throughout.
        const Colour good = ParkEditor(*zoo).route_drag_cost(id, d[0], d[1], d[2], d[3], turn ? 1 : 0, true) != 0
                                ? lake_allowed
                                : lake_refused;
        lake_each_tile(boat_drag, turn, [&](int16_t x, int16_t z) {
            const bool ok = ParkEditor(*zoo).can_lay_route_tile(id, x, z, x + lake_tile - 1, z + lake_tile - 1) != 0;
            tools().draw_cell_grid(x, z, int16_t(x + lake_tile - 1), int16_t(z + lake_tile - 1),
                                   ok ? good : lake_refused, 0, 0);
        });
        return;
    }
    int16_t cx = 0, cz = 0;
    if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) return;
    // Without a full drag the single tile under the mouse is previewed: cell (13, 21) gives the
    // tile from (8, 16) to (15, 23).
    const int16_t x = lake_snap(cx), z = lake_snap(cz);
    const bool ok = ParkEditor(*zoo).route_drag_cost(id, x, z, x + lake_tile - 1, z + lake_tile - 1, 0, true) != 0;
    tools().draw_cell_grid(x, z, int16_t(x + lake_tile - 1), int16_t(z + lake_tile - 1),
                           ok ? lake_allowed : lake_refused, 0, 0);
}

// Follows the same order of steps as process_boat_route, but with its own lake and drag, no check
// beforehand and no charge here. The tool stays active after a removal, so several runs can be
// removed in turn.
void LakeModes::process_boat_route_remove() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    BoatLake* lake = lake_of_mode(*zoo, boat_lake_remove_id, boat_lake_remove_stamp, boat_remove_drag);
    if (!lake) return;
    lake_follow_mouse(host, boat_remove_drag);

    if (lake_drag_set(boat_remove_drag) && input.mouse_released(BUTTON_LEFT)) {
        if (!input.mouse_held(BUTTON_RIGHT)) {
            AnimalMoodWatch watch(*zoo);
            auto* record = new ItemPartsUndo(*lake);
            // The removal is given the record to work with and reports whether anything changed.
            // An unchanged lake leaves the previous undo record in place, and the new one is
            // deleted.
            const bool changed = lake->remove_route_run(lake_drag_rect(boat_remove_drag), lake_turn(), record);
            lake->carve_channel();
            if (changed) set_undo(record, lake_remove_code);
            else delete record;
        }
        lake_unset(boat_remove_drag);
    }
    lake_route_input(host, boat_remove_drag);
}

void LakeModes::render_boat_route_remove() {
    Zoo* zoo = current_zoo();
    BoatLake* lake = zoo ? boat_lake_of(boat_lake_remove_id, boat_lake_remove_stamp) : nullptr;
    if (!lake) return;
    auto tile = [&](int16_t x, int16_t z) {
        // Green marks tiles that hold a route and can be taken away, red those with nothing to
        // remove. Each tile is judged alone, unlike in the adding tool.
        const Colour colour = lake->route_tile_at(x, z) ? lake_allowed : lake_refused;
        tools().draw_cell_grid(x, z, int16_t(x + lake_tile - 1), int16_t(z + lake_tile - 1), colour, 0, 0);
    };
    if (lake_drag_set(boat_remove_drag)) {
        lake_each_tile(boat_remove_drag, lake_turn(), tile);
        return;
    }
    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) tile(lake_snap(cx), lake_snap(cz));
}

// ---- Piers ----

namespace {

// The press moved 2 pixels or more in x or in y.
bool dock_press_dragged() {
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    return std::abs(input.mouse_x - left.press_x) >= 2 || std::abs(input.mouse_y - left.press_y) >= 2;
}

// Gives null for no actor, for another kind of actor, and for an owner that is not a world object
// or not an item, so the caller needs just one test.
Item* dock_item_of(const Actor* actor) {
    if (!actor || actor->kind != 3) return nullptr;
    auto* object = dynamic_cast<WorldObject*>(actor->owner_record);
    return object ? object->as_item() : nullptr;
}

} // namespace

void LakeModes::process_remove_area() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    int16_t cx = 0, cz = 0;
    if (dock_x1 >= 0 && dock_z1 >= 0) {
        // Unlike the route tools, a missed pick clears the end, so a release outside the park
        // removes nothing.
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) dock_x2 = cx, dock_z2 = cz;
        else dock_x2 = dock_z2 = -1;
    }

    if (dock_x1 >= 0 && dock_z1 >= 0 && dock_x2 >= 0 && dock_z2 >= 0 && input.mouse_released(BUTTON_LEFT)) {
        // The movement test separates a rectangle from a click: a press at (100, 50) released at
        // (101, 51) removes nothing here, so the clicks of a double click do not also delete by
        // area.
        if (!input.mouse_held(BUTTON_RIGHT) && dock_press_dragged()) {
            AnimalMoodWatch watch(*zoo);
            auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
            ParkEditor(*zoo).delete_items_in_rect(CellRect::spanning(dock_x1, dock_z1, dock_x2, dock_z2), record,
                                                  dock_remove_kind);
            zoo->reset_fence_mesh();
            // The deletion fills the record, so empty counts mean that no item was touched. Such a
            // record must not reach set_undo, where it would replace a useful one.
            if (record->placed_count() == 0 && record->removed_count() == 0) {
                delete record;
            } else {
                set_undo(record, dock_remove_code);
                // The amounts are read through the record after set_undo has it, so it must still
                // be alive here. With a price of 500 and a deduction of 100, 500 moves to cash,
                // 100 is booked as an expense and 400 is shown. A price of 0 books and shows
                // nothing, but the undo stays.
                const float price = record->cost.amount, deduction = record->second_cost.amount;
                if (price != 0.0f) {
                    // The sale: the price comes back as cash, the deductions are an expense.
                    if (ZooFirm* firm = zoo->firm()) {
                        firm->move_asset(1, 0, price);
                        firm->add_expense(9, deduction);
                        if (ZooAccounts* group = firm->group()) {
                            group->move_asset(1, 0, price);
                            group->add_expense(9, deduction);
                        }
                    }
                    park_view_side().show_cost({dock_x1, dock_z1, dock_x2, dock_z2}, price - deduction,
                                               {0, 255, 0, 255});
                }
            }
        }
        dock_x1 = dock_z1 = dock_x2 = dock_z2 = -1;
    }

    // This test stands after the release step, so a rectangle let go over the panel is still
    // completed.
    if (point_on_panel(item_detail_panel, input.mouse_x, input.mouse_y, 0, 0, true)) return;
    // The right button leaves the mode only while the left is up. During a drag it serves to
    // cancel the rectangle instead, through the test at the release.
    if (!input.mouse_held(BUTTON_LEFT) && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    if (view &&
        input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT)) {
        const PickResult hit = picker().pick(left.press_x, left.press_y, true);
        Item* item = hit.hit() ? dock_item_of(hit.actor) : nullptr;
        if (!item) return; // an unfinished rectangle stays
        const ItemInfo* info = item->info();
        // Of the items under a double click only a pier that the zoo allows to be removed is
        // deleted; any other item just ends the rectangle.
        if (info && info->item_type == item_type_pier && zoo->can_remove_item(item, false)) {
            AnimalMoodWatch watch(*zoo);
            auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
            // Here the record is handed over before the deletion fills it, so it has to stay valid
            // after set_undo.
            set_undo(record, dock_remove_code);
            ParkEditor(*zoo).delete_item(item, record, modes().remove_mode().remove_kind != 1);
            zoo->reset_fence_mesh();
        }
        dock_x1 = dock_z1 = dock_x2 = dock_z2 = -1;
        return;
    }
    // The start is taken from the press point and only when none is set, so holding the button
    // does not move it. A failed pick or a press on the terrain editor unsets it again.
    if (dock_x1 < 0 && dock_z1 < 0 && input.mouse_held(BUTTON_LEFT)) {
        if (!picker().pick_cell(left.press_x, left.press_y, dock_x1, dock_z1, true, nullptr) ||
            point_on_panel(terrain_editor, left.press_x, left.press_y, 20, 10, true))
            dock_x1 = dock_z1 = -1;
    }
}

void LakeModes::render_remove_area() {
    if (!current_zoo() || dock_x1 < 0 || dock_z1 < 0 || dock_x2 < 0 || dock_z2 < 0 || !input.mouse_held(BUTTON_LEFT))
        return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    const bool moved = std::abs(input.mouse_x - left.press_x) > 1 || std::abs(input.mouse_y - left.press_y) > 1;
    // A still press shows no rectangle for its first 200 ms, so a quick click does not flash one;
    // moving 2 pixels shows it at once.
    if (!moved && Misc::time_ms() - left.press_time <= dock_click_ms) return;
    if (modes().remove_mode().remove_kind == 2) return;
    // The drag may run in any direction, so the corners are sorted for drawing: from (9, 4) to (2,
    // 7) the grid covers (2, 4) to (9, 7).
    tools().draw_cell_grid(std::min(dock_x1, dock_x2), std::min(dock_z1, dock_z2), std::max(dock_x1, dock_x2),
                           std::max(dock_z1, dock_z2), {0, 255, 0, 255}, 0, 0);
}
