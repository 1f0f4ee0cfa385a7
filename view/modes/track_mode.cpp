// The train's track laid in the park view (mode 20): each click places a track point after the anchor (the
// station or one of its points) at the raised or lowered height chosen with Page Up and Page Down, and the
// whole track is previewed with the new point: valid curves in green, impossible ones in red. A point that
// would end the track with an impossible curve into the station is refused. The station and the anchor
// are held by item id and creation stamp and looked up every frame.
#include "view/modes/track_mode.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/math3d.h"
#include "game/app/game_app.h"
#include "render3d/mesh/material.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"
#include "world/routes/path_curve.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Lays train track by mouse, one point per click. Each process step finds the station and the
// anchor again, works out the cell and ground height under the mouse, and then either takes a
// clicked track piece as the new anchor or places a point after the current one. The render step
// draws the whole chain with the candidate point in it and leaves its verdict in track_end_ok,
// which the next process step reads before it accepts a click. Both steps write bit 0 of the
// shared cursor_flags, and the mode ends itself once the station's track has curves.
constexpr uint16_t track_key_page_up = 0x4900;
constexpr uint16_t track_key_page_down = 0x5100;
constexpr uint8_t track_cursor_ok = 1;
constexpr int32_t track_end_refused_text = 105;
constexpr Colour track_valid = {0, 255, 0, 255};
constexpr Colour track_invalid = {255, 0, 0, 255};
constexpr uint32_t track_refund_colour = 0xFF00FF00u;
constexpr uint32_t track_actor_kind = 4;

// The part of a name before its first "_"; a name without one has none.
bool track_same_prefix(const char* a, const char* b) {
    // The pointer differences are the prefix lengths: abc_1 and abc_22 match with three letters
    // each, while ab_1 and abc_1 fail before any letters are compared.
    const char* ua = std::strchr(a, '_');
    const char* ub = std::strchr(b, '_');
    return ua && ub && ua - a == ub - b && std::strncmp(a, b, size_t(ua - a)) == 0;
}

// The last track point record whose name starts like the station's; 0 for none.
int16_t track_point_record_of(const TrainStation& station) {
    const ItemInfo* own = station.info();
    if (!own) return 0;
    // Records are numbered from 1, which leaves 0 free to mean none. Counting down makes the
    // highest matching number win.
    for (int i = item_res.items.count(); i >= 1; --i)
        if (const ItemInfo* info = item_res.get_item_info(i);
            info && info->item_type == item_type_train_track_point && track_same_prefix(info->name, own->name))
            return int16_t(i);
    return 0;
}

// Searches from the highest item number down, so the last station in the list is found first. Null
// entries and other items are passed over.
TrainStation* track_last_station(const Zoo& zoo) {
    for (int32_t k = zoo.item_count(1); k >= 1; --k)
        if (Item* it = zoo.item(k, 1))
            if (TrainStation* station = it->as_train_station()) return station;
    return nullptr;
}

// Narrows a picked actor down to something that can serve as the anchor. Another kind of actor, an
// owner that is no world object, or an item that is neither station nor track point gives null,
// which the caller treats as nothing hovered.
Item* track_item_of(const Actor* actor) {
    if (!actor || actor->kind != 3) return nullptr;
    auto* object = dynamic_cast<WorldObject*>(actor->owner_record);
    Item* item = object ? object->as_item() : nullptr;
    return item && (item->as_train_track_point() || item->as_train_station()) ? item : nullptr;
}

// Whether the anchor is the track's end: its last point, or the station while it has none.
bool track_anchor_is_end(const TrainStation& station, const Item* anchor) {
    // Point numbers start at 1, so number n is the last point. A null anchor is never the end.
    const int32_t n = station.track_point_count();
    return anchor && (n == 0 ? anchor == &station : anchor->id == station.track_point_id(n));
}

// The preview white while the point may go there, else a slowly pulsing red; the materials are written
// only when the colour changes.
void track_tint_preview(Actor& actor, bool placeable) {
    plane* mesh = actor.mesh;
    if (!mesh || mesh->materials.empty()) return;
    Colour c{255, 255, 255, 255};
    if (!placeable) {
        const double t = double(game_app.game_time);
        // The sine moves the factor between 0.5 and 1.0, so red runs from 127 to 255; at time 0 it
        // is 0.75 * 255, stored as 191. One pulse takes about 1257 units of game time.
        c = {uint8_t((std::sin(t * 0.005) * 0.25 + 0.75) * 255.0), 0, 0, 255};
    }
    const Colour now = mesh->materials[0].colour;
    // The first material stands for all of them, because the loop below gives each the same
    // colour.
    if (now.r == c.r && now.g == c.g && now.b == c.b && now.a == c.a) return;
    for (Material& m : mesh->materials) m.colour = c;
    actor.set_colour(c);
    mesh->set_changed(plane::changed_materials | plane::changed_vertices);
    mesh->group_by_material(true);
}

} // namespace

// The preview object lives from here to deinit and belongs to this mode. Only its model comes and
// goes while the tool is used.
void TrackMode::init() {
    track_preview = new WorldObject;
    track_preview->set_active();
}

// The null test and the reset at the end make a second call do nothing.
void TrackMode::deinit() {
    if (!track_preview) return;
    track_preview->release_model(false);
    delete track_preview;
    track_preview = nullptr;
}

// Forgets the station, the anchor and the point record, so the first process step looks for a
// station and its matching record afresh. The chosen elevation is not reset and carries over from
// the last use until a track piece is clicked.
void TrackMode::enter(int8_t) {
    track_station_id = track_station_stamp = 0;
    track_anchor_id = track_anchor_stamp = 0;
    track_point_type = 0;
    if (Zoo* zoo = current_zoo())
        if (ZooDrawing* drawing = zoo_drawings.find(zoo)) drawing->reset_track_mesh();
}

void TrackMode::leave(int8_t) {
    // Gives back only the model; the object itself stays for the next time the mode is entered.
    release_preview(track_preview);
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    // A station whose loop the tool left unbuilt builds it now.
    for (int32_t k = zoo->list(list_train_stations).count; k >= 1; --k)
        if (TrainStation* station = zoo->train_station(k); station && station->curve_count() == 0)
            station->build_track();
    if (ZooDrawing* drawing = zoo_drawings.find(zoo)) drawing->reset_track_mesh();
}

void TrackMode::process(int8_t) { process_track(); }

void TrackMode::render(int8_t) { render_track(); }

void TrackMode::process_track() {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        // The switch runs this mode's leave step, so nothing more may be done here with the old
        // state.
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }

    // A station or anchor gone since the last frame is let go.
    Item* found = live_item(track_station_id, track_station_stamp);
    TrainStation* station = found ? found->as_train_station() : nullptr;
    // The anchor belongs to the lost station's track, so it is dropped together with it. The
    // search below can then pick another station in the same frame.
    if (!station && track_station_id) track_station_id = track_station_stamp = track_anchor_id = track_anchor_stamp = 0;
    if (!station) {
        station = track_last_station(*zoo);
        if (!station) return;
        track_station_id = station->id, track_station_stamp = station->created_at;
    }
    Item* anchor = live_item(track_anchor_id, track_anchor_stamp);
    // Losing only the anchor keeps the station. Until a track piece is clicked again there is no
    // preview and no cell counts as placeable.
    if (!anchor) track_anchor_id = track_anchor_stamp = 0;

    // The record is searched once and then kept; while none is found the value stays 0 and the
    // search is repeated each frame.
    if (track_point_type == 0) track_point_type = track_point_record_of(*station);
    ItemInfo* point_info = track_point_type > 0 ? item_res.get_item_info(track_point_type) : nullptr;

    // Elevation steps that would pass a limit are refused, not clamped.
    const float step = train_constants.elevation_step;
    // With a limit of 10, a step of 4 and a height of 8, the key leaves the height at 8.
    if (input.key_pressed(track_key_page_up) && track_elevation + step <= train_constants.max_elevation)
        track_elevation += step;
    if (input.key_pressed(track_key_page_down) && track_elevation - step >= train_constants.min_elevation)
        track_elevation -= step;

    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    Item* hovered = hit.hit() ? track_item_of(hit.actor) : nullptr;

    // Over a track piece a click chooses an anchor instead of placing, so the ghost goes away.
    // Without its actor render_track skips its own placement check and cannot set the bit again.
    if (hovered) {
        if (track_preview) track_preview->release_model(false);
        cursor_flags &= uint8_t(~track_cursor_ok);
    } else {
        if (!anchor) {
            if (track_preview) track_preview->release_model(false);
        } else if (point_info && track_preview && !track_preview->actor) {
            // The ghost is made only while the preview has no actor, so one model serves over many
            // frames.
            if (ModelHandle* model = point_info->get_model())
                create_ghost_actor(model, track_actor_kind, track_preview, *track_preview, nullptr);
        }
        int16_t cx = 0, cz = 0;
        float px = 0.0f, pz = 0.0f;
        if (point_info && picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) {
            // The footprint's last cell is inclusive: width 2 at cell 5 gives 6. It is clamped to
            // the map edge so that the corner heights are read inside the map even where the piece
            // would stick out.
            const int x2 = std::min(cx + point_info->get_width(0) - 1, zoo->width - 1);
            const int z2 = std::min(cz + point_info->get_height(0) - 1, zoo->depth - 1);
            track_cursor_x = cx, track_cursor_z = cz;
            track_ground = zoo->avg_corner_height({cx, cz, x2, z2});
        } else if (picker().pick_plane(input.mouse_x, input.mouse_y, px, pz, 0.0f)) {
            // A cell is 32 units wide, so 100.0 gives cell 3. With no ground cell to measure, the
            // ground height counts as 0.
            track_cursor_x = int16_t(px / 32.0f), track_cursor_z = int16_t(pz / 32.0f);
            track_ground = 0.0f;
        } else {
            // A negative cell means that the mouse points at nothing; render_track then leaves the
            // candidate point out of the chain.
            track_cursor_x = track_cursor_z = -1;
        }
        const bool placeable =
            anchor && point_info &&
            PlacementCheck(*zoo, *point_info, 0, track_cursor_x, track_cursor_z, true, nullptr).allowed();
        // Only bit 0 changes, because the other bits of the shared flags belong to other marks.
        cursor_flags = uint8_t(placeable ? cursor_flags | track_cursor_ok : cursor_flags & ~track_cursor_ok);
    }

    // The last point may not end the track with a curve the train cannot take into the station.
    if ((cursor_flags & track_cursor_ok) && !track_end_ok && track_anchor_is_end(*station, anchor)) {
        cursor_flags &= uint8_t(~track_cursor_ok);
        park_view_side().show_message(track_end_refused_text);
    }

    if (!input.mouse_clicked(BUTTON_LEFT)) return;
    if (hovered) {
        // Continuing from a piece also takes over its height, so the next point starts level with
        // it until Page Up or Page Down is used.
        track_anchor_id = hovered->id, track_anchor_stamp = hovered->created_at;
        track_elevation = hovered->elevation;
        return;
    }
    if (!(cursor_flags & track_cursor_ok) || !point_info) return;
    // Declared before the zoo is changed and alive until the function returns, so it spans the
    // placement, the track building and the mode switch.
    AnimalMoodWatch watch(*zoo);
    Item* placed = zoo->add_item(track_point_type, 0, track_cursor_x, track_cursor_z, true, true);
    TrainTrackPoint* point = placed ? placed->as_train_track_point() : nullptr;
    if (!point) return; // nothing made: no record, and the anchor stays
    // Only the chosen height is passed on; the ground height is a separate part that the preview
    // adds itself.
    point->set_elevation(track_elevation);
    station->insert_point(*point, anchor);
    // The new point becomes the anchor, so repeated clicks carry the track on in order.
    track_anchor_id = point->id, track_anchor_stamp = point->created_at;
    auto* record = new ItemEditUndo(uint16_t(zoo->zoo_id));
    // The holder takes ownership and destroys the record it held before, so each placed point
    // replaces the previous undo step. The record stays reachable here and is filled in
    // afterwards.
    set_undo(record, ItemEditUndo::kind_code);
    record->set_linked_ids(station->id, 0);
    record->add_placed_item(*point);
    record->cost.set_asset_move(0, 1, point_info->price, track_refund_colour);
    station->build_track();
    // Without curves the loop is not yet built, and the tool stays active for another point.
    if (station->curve_count() > 0) set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

void TrackMode::render_track() {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    Item* found = zoo ? live_item(track_station_id, track_station_stamp) : nullptr;
    TrainStation* station = found ? found->as_train_station() : nullptr;
    if (!station) return;
    const ItemInfo* point_info = track_point_type > 0 ? item_res.get_item_info(track_point_type) : nullptr;
    const bool cursor_on_map = track_cursor_x >= 0 && track_cursor_z >= 0;

    if (point_info && track_preview && track_preview->actor) {
        const int w = point_info->get_width(0), h = point_info->get_height(0);
        // Puts the model at the middle of its footprint: cell 5 with width 2 covers 160 to 224,
        // and 32 * 5 + 16 * 2 gives 192.
        track_preview->actor->set_position(32.0f * float(track_cursor_x) + 16.0f * float(w),
                                           32.0f * float(track_cursor_z) + 16.0f * float(h),
                                           track_elevation + track_ground);
        const bool ok = PlacementCheck(*zoo, *point_info, 0, track_cursor_x, track_cursor_z, true, nullptr).allowed();
        cursor_flags = uint8_t(ok ? cursor_flags | track_cursor_ok : cursor_flags & ~track_cursor_ok);
        tools().draw_cell_grid(track_cursor_x, track_cursor_z, int16_t(track_cursor_x + w - 1),
                               int16_t(track_cursor_z + h - 1), ok ? track_valid : track_invalid, 0, 0);
        track_tint_preview(*track_preview->actor, (cursor_flags & track_cursor_ok) != 0);
    }

    // Reset before the early return below, so a refusal from an earlier frame does not linger when
    // no chain can be checked.
    track_end_ok = 1;
    const ItemInfo* own = station->info();
    if (!point_info || !own) return;
    TrainStation::TrackRecord exit{}, entry{};
    TrainStation::end_points(*own, station->x, station->y, station->orientation, station->z, exit, entry);
    const Item* anchor = live_item(track_anchor_id, track_anchor_stamp);
    // Without a live anchor or a cell under the mouse, the chain shows just the track as it
    // stands.
    const bool with_new = anchor && cursor_on_map;
    const Vec3 new_point =
        TrainTrackPoint::track_position(*point_info, track_cursor_x, track_cursor_z, 0, track_elevation + track_ground);

    std::vector<TrainStation::TrackRecord> chain;
    // Room for the points plus the station's exit, its entry and the candidate: 4 points need at
    // most 7 records.
    chain.reserve(size_t(station->track_point_count()) + 3);
    chain.push_back(exit);
    // Each record is worked out from the one before it, so the candidate must go in at its real
    // place; the record that follows is then computed from the candidate.
    if (with_new && anchor == station) chain.push_back(TrainStation::record_toward(chain.back(), new_point));
    for (int32_t k = 1; k <= station->track_point_count(); ++k) {
        const TrainTrackPoint* p = station->track_point(k);
        if (!p) continue;
        chain.push_back(TrainStation::record_toward(chain.back(), p->track_position()));
        if (with_new && anchor == p) chain.push_back(TrainStation::record_toward(chain.back(), new_point));
    }
    chain.push_back(entry);

    tools().draw_line(chain.front().point, chain.back().point, track_valid);
    if (!draw_track_curves(tools(), chain)) track_end_ok = 0;
}

bool TrackMode::draw_track_curves(ToolDraw tools, const std::vector<TrainStation::TrackRecord>& chain) {
    // An empty chain would also make the unsigned size minus 1 wrap round to a huge count.
    if (chain.size() < 2) return true;
    bool end_ok = true;
    const size_t pairs = chain.size() - 1;
    for (size_t i = 0; i < pairs; ++i) {
        BezierCurve curve;
        TrainStation::curve_between(curve, chain[i], chain[i + 1]);
        const bool valid = TrainStation::is_valid_curve(curve);
        // For exit, P1, P2, entry there are 3 pairs, and pair 1, from P1 to P2, decides the
        // result. With only exit and entry there is no such pair and the result stays true.
        if (!valid && pairs >= 2 && i == pairs - 2) end_ok = false;
        // The curve into the station is drawn only while the train can take it.
        if (i + 1 == pairs && !valid) continue;
        tools.draw_curve(curve, valid ? track_valid : track_invalid);
    }
    return end_ok;
}
