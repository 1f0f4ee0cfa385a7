// The detail panel's construction column for a boat lake (docks and route) and a train station (track
// points): the buttons' enabled states, the modes they hand over to, the two remove-all actions and the
// column's figure rows.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/economy_constants.h"
#include "ui/facility/item_detail_panel.h"
#include "view/modes/lake_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/remove_mode.h"
#include "view/modes/track_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <string>

namespace {

// Both remove-all actions in this file pass this code along with their undo record.
constexpr uint16_t removal_undo_code = 3;
// Move mode and remove mode number their kinds separately: a track point is 4 for the one and 2
// for the other, so the two constants can't be swapped or merged.
constexpr uint8_t move_track_kind = 4;
constexpr int8_t remove_track_kind = 2;
constexpr uint32_t removal_colour = 0xFF0000FFu; // red, in memory order

// Shows the button and sets whether it can be pressed. The help key is written just when the
// button is off, so a caller can give a different reason on each call; a button that is on keeps
// whatever key it had last.
void enable(Button& b, bool on, const char* key_when_off) {
    b.visible = 1;
    b.enabled = on ? 1 : 0;
    if (!on) b.set_disabled_help(key_when_off);
}

// The first ITEM record, in record order, of the dock type; 0 when there is none.
int16_t dock_record() {
    // Record numbers start at 1 and run up to and including count(). A record without info is
    // skipped.
    for (int i = 1; i <= item_res.items.count(); ++i)
        if (const ItemInfo* info = item_res.get_item_info(i); info && info->item_type == item_type_pier)
            return int16_t(i);
    return 0;
}

std::string money(float amount) { return Misc::float_text(amount, 2); }

// The bar of -1 marks the row as one with a text value; a fill from 0 to 1 would make it a bar
// row.
ItemDetailPanel::FigureRow figure(int32_t y, const std::string& label, const std::string& value) {
    return {y, label, value, -1.0f, "", ""};
}

} // namespace

// A fleet means the lake is running, and then no route button can be pressed. The two removal keys
// name the stronger reason first: a running lake with 12 tiles gets "DBTracD2", a stopped one
// without tiles gets "DBTrackD". The dock buttons don't depend on the fleet: adding needs at least
// one route tile, removing at least one dock.
void ItemDetailPanel::set_lake_column(const BoatLake& lake) {
    const bool running = lake.fleet != nullptr;
    const bool tiles = lake.route_tile_count(false) > 0;
    enable(buttons[add_route], !lake.route_complete && !running, "ABTrackD");
    enable(buttons[remove_route], !running && tiles, running ? "DBTracD2" : "DBTrackD");
    enable(buttons[remove_whole_route], !running && tiles, running ? "DABTraD2" : "DABTracD");
    enable(buttons[add_dock], tiles, "ABridgeD");
    enable(buttons[remove_dock], lake.dock_count() > 0, "DBridgeD");
    enable(buttons[remove_all_docks], lake.dock_count() > 0, "DABridgD");
}

// While the station has a train, its whole column is off. Adding works on an empty track, as the
// first point has to come from somewhere; the other four need at least one point to act on.
void ItemDetailPanel::set_station_column(const TrainStation& station) {
    const bool running = station.train != nullptr;
    const bool points = station.track_point_count() > 0;
    enable(buttons[add_track], !running, "APillarD");
    enable(buttons[insert_track], !running && points, running ? "IPillaD2" : "IPillarD");
    enable(buttons[move_track], !running && points, running ? "ADPillD2" : "ADPillaD");
    enable(buttons[remove_track_point], !running && points, running ? "DPillaD2" : "DPillarD");
    enable(buttons[remove_all_track], !running && points, running ? "DAPillD2" : "DAPillaD");
}

// Returns false for a button outside the column, so that the caller can go on with it, and true
// once the click is dealt with, even if nothing came of it.
bool ItemDetailPanel::construction_clicked(ButtonId id) {
    // Both ranges lean on the order of ButtonId: 0 to 5 are the lake's buttons and 7 to 11 the
    // station's, while boat_detail (6) and train_detail (12) fall outside. A button inserted in
    // the enum must respect these borders.
    const bool lake_button = id <= remove_whole_route;
    const bool station_button = id >= add_track && id <= remove_all_track;
    if (!lake_button && !station_button) return false;
    Item* item = shown_item();
    BoatLake* lake = item ? item->as_boat_lake() : nullptr;
    TrainStation* station = item ? item->as_train_station() : nullptr;
    // The shown item may be gone or of the other kind. The click is then used up without effect,
    // and the cases below may use lake or station without a null check.
    if ((lake_button && !lake) || (station_button && !station)) return true;
    ViewModes& modes = zoo_view.modes();
    switch (id) {
    case add_dock:
        // Without a dock record the mode stays as it is, though the mouse event is still cleared.
        // The type is written after set_mode, so nothing done on entering the mode can overwrite
        // it.
        if (const int16_t record = dock_record()) {
            zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
            modes.place_item_type = record;
        }
        input.clear_mouse_event();
        break;
    case remove_dock:
        zoo_view.set_mode(ZOOVIEW_MODE_REMOVE_AREA, 1);
        input.clear_mouse_event();
        break;
    case remove_all_docks: remove_all_docks_now(*lake); break;
    case add_route:
        zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
        // The mode gets the lake's id and creation stamp instead of a pointer, both set once the
        // mode has been entered.
        modes.lake_modes().boat_lake_id = lake->id;
        modes.lake_modes().boat_lake_stamp = lake->created_at;
        lake->flag_route_corners(true);
        break;
    case remove_route:
        zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE_REMOVE, 1);
        modes.lake_modes().boat_lake_remove_id = lake->id;
        modes.lake_modes().boat_lake_remove_stamp = lake->created_at;
        lake->flag_route_corners(true);
        break;
    case remove_whole_route: lake->remove_all_route_tiles(false); break;
    case add_track:
    case insert_track: {
        zoo_view.set_mode(ZOOVIEW_MODE_TRACK, 1);
        TrackMode& track = modes.track_mode();
        track.track_station_id = station->id;
        track.track_station_stamp = station->created_at;
        const Item* anchor = station;
        // Track points count from 1, so the index count() is the last one. With five points,
        // adding continues from point 5; with none, it starts from the station itself.
        if (station->track_point_count() > 0) anchor = station->track_point(station->track_point_count());
        // Inserting starts with no anchor: the player picks the point to insert after.
        track.track_anchor_id = id == add_track && anchor ? anchor->id : 0;
        track.track_anchor_stamp = id == add_track && anchor ? anchor->created_at : 0;
        break;
    }
    case move_track:
        // The terrain undo is let go before the mode changes, and the kind is set after it;
        // removing a single point below keeps the same order.
        modes.set_terrain_undo(nullptr);
        zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
        modes.move_mode().move_kind = move_track_kind;
        input.clear_mouse_event();
        break;
    case remove_track_point:
        modes.set_terrain_undo(nullptr);
        zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 1);
        modes.remove_mode().remove_kind = remove_track_kind;
        input.clear_mouse_event();
        break;
    case remove_all_track: remove_all_track_now(*station); break;
    default: break;
    }
    return true;
}

// Removes each dock that may go and leaves the refused ones standing. The modes hold the undo
// record from the start and the same record is filled dock by dock, so one undo covers them all;
// nothing in the loop may replace it.
void ItemDetailPanel::remove_all_docks_now(BoatLake& lake) {
    Zoo* zoo = lake.zoo();
    if (!zoo) return;
    ViewModes& modes = zoo_view.modes();
    auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
    modes.set_undo(record, removal_undo_code);
    const uint8_t saved = modes.in_mode_step;
    // A refused dock tells why on the message line.
    modes.in_mode_step = 1;
    // Counting down keeps the numbers still to be visited valid: with three docks, removing dock 3
    // leaves 1 and 2 where they were.
    for (int32_t k = lake.dock_count(); k >= 1; --k) {
        Item* dock = lake.dock(k);
        if (!dock || !zoo->can_remove_item(dock, false)) continue;
        // The mood watch lives for one dock, from before its deletion until the end of this pass.
        AnimalMoodWatch watch(*zoo);
        ParkEditor(*zoo).delete_item(dock, record, true);
        park_drawing_side().reset_fence_mesh(*zoo);
    }
    // The step flag was borrowed for the checks above; the loop has no early return, so this line
    // is reached however many docks were refused.
    modes.in_mode_step = saved;
}

// Removes the station's track points from last to first, with one undo record for all of them and
// their summed money. Unlike the docks, the points aren't asked whether they may go, and the
// record is handed to the modes when it is complete.
void ItemDetailPanel::remove_all_track_now(TrainStation& station) {
    Zoo* zoo = station.zoo();
    if (!zoo) return;
    AnimalMoodWatch watch(*zoo);
    ViewModes& modes = zoo_view.modes();
    modes.move_mode().clear_highlight();
    // Track mode may hold one of these points as its anchor, so it is left before the points
    // disappear.
    if (zoo_view.mode == ZOOVIEW_MODE_TRACK) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
    record->set_linked_ids(station.id, 0);
    float prices = 0.0f, values = 0.0f;
    for (int32_t k = station.track_point_count(); k >= 1; --k) {
        TrainTrackPoint* point = station.track_point(k);
        if (!point) continue;
        const ItemInfo* info = point->info();
        // Price and removal cost are summed separately, as the undo books them in two entries:
        // three points of price 100 and removal cost 40 give 300 and 120. A point without info
        // adds nothing to the prices.
        prices += info ? info->price : 0.0f;
        values += point->removal_cost();
        // The point is recorded and its cost read while it still exists; after remove_item the
        // pointer must not be used.
        record->add_removed_item(*point);
        zoo->remove_item(point, true, false, true);
    }
    station.clear_track();
    // One mesh reset after the loop serves all points.
    park_drawing_side().reset_track_mesh(*zoo);
    // Undone, the points are bought back and their sale refunded.
    record->cost.set_asset_move(1, 0, prices, removal_colour);
    record->second_cost.set_expense_refund(9, values, removal_colour);
    modes.set_undo(record, removal_undo_code);
}

// Appends the length row, if there is a length, and then the cost row of the mode in use. Only the
// length row moves row on; the cost row takes the next place without counting it.
void ItemDetailPanel::construction_rows(const Item& item, int32_t& row, std::vector<FigureRow>& rows) const {
    // The cast is there for the as_ calls; nothing in the item is changed here.
    Item& shown = const_cast<Item&>(item);
    const int8_t mode = zoo_view.mode;
    ViewModes& modes = zoo_view.modes();
    if (const BoatLake* lake = shown.as_boat_lake()) {
        if (lake->route_is_complete()) {
            // Each tile counts as 256 units of length, so a finished route of 12 tiles shows 3072.
            rows.push_back(
                figure(row_y(row), t_idetai.get(15), Misc::number_text(lake->route_tile_count(true) * 256, 1)));
            ++row;
        }
        if (mode == ZOOVIEW_MODE_BOAT_ROUTE) {
            const std::string cost =
                std::string(Misc::number_text(int32_t(economy_constants.boat_track_cost), 2)) + " " + t_idetai.get(5);
            rows.push_back(figure(row_y(row), t_idetai.get(3), cost));
        } else if (mode == ZOOVIEW_MODE_PLACE_ITEM) {
            // This takes the price of whatever item type is being placed, and 0 if that type has
            // no record.
            const ItemInfo* placed = item_res.get_item_info(modes.place_item_type);
            rows.push_back(figure(row_y(row), t_idetai.get(3), money(placed ? placed->price : 0.0f)));
        }
    } else if (const TrainStation* station = shown.as_train_station()) {
        // The fraction is cut off, not rounded: a length of 812.7 shows as 812.
        if (station->track_length() != 0.0f) {
            rows.push_back(
                figure(row_y(row), t_idetai.get(15), Misc::number_text(int32_t(station->track_length()), 1)));
            ++row;
        }
        const int16_t point_record = modes.track_mode().track_point_type;
        // The cost row needs both track mode and a chosen point type, since record numbers start
        // at 1.
        if (mode == ZOOVIEW_MODE_TRACK && point_record > 0) {
            const ItemInfo* point = item_res.get_item_info(point_record);
            rows.push_back(figure(row_y(row), t_idetai.get(3), money(point ? point->price : 0.0f)));
        }
    }
}
