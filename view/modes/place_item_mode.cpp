// The item placement mode of the park view (10): the chosen catalogue record follows the mouse as a
// preview tinted by the placement test, turns by a drag or the apostrophe key, snaps to lakes, docks,
// fences and tank walls, and is placed on a click with its price and one undo record.
#include "view/modes/place_item_mode.h"

#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Carries one catalogue record from the mouse into the park. The process step settles record,
// variant and orientation and, on a click, tests and places the item. The render step aims and
// snaps the target, keeps it in place_x, place_z and place_height, and draws the preview and
// footprint there, so a click uses the target left by an earlier render. Record, orientation,
// variant and preview object are shared through modes(), and both steps bring the record back into
// the catalogue's range before using it. Aiming, snapping and outlining work on a TargetPlace, so
// they don't depend on this mode's own target.
constexpr uint32_t place_turn_drag_ms = 200;
constexpr uint16_t place_turn_key = 0x27;
constexpr uint32_t place_undo_code = 2;
constexpr uint32_t place_refund_colour = 0xFF00FF00u;
constexpr Colour place_ok_colour = {0, 255, 0, 255};
constexpr Colour place_refused_colour = {255, 0, 0, 255};
constexpr Colour place_point_colour = {0, 0, 255, 255};
constexpr uint32_t place_actor_kind_item = 3;

bool place_cell_in_map(const Zoo& zoo, int x, int z) { return x >= 0 && z >= 0 && x < zoo.width && z < zoo.depth; }

// The first cell of the footprint's border rows and columns (x outer, z inner) inside the map that
// carries a tank id; 0 when none does.
uint16_t place_border_tank(const Zoo& zoo, int x1, int z1, int x2, int z2) {
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            // Skips cells strictly inside the footprint: for 10,10 to 13,12 those are 11,11 and
            // 12,11. With two tanks on the border, the one at the lowest x wins, then the lowest
            // z.
            if (x != x1 && x != x2 && z != z1 && z != z2) continue;
            if (!place_cell_in_map(zoo, x, z)) continue;
            if (uint16_t id = zoo.cell(x, z)->tank_id()) return id;
        }
    return 0;
}

// The first fence piece of the zoo's fence list standing beside a cell of the cage.
const Item* place_first_fence_of_cage(const Zoo& zoo, uint16_t cage_id) {
    // The fence list counts from 1.
    for (int32_t k = 1; k <= zoo.list(list_fences).count; ++k) {
        const Item* piece = zoo.fence(k);
        const ItemInfo* info = piece ? piece->info() : nullptr;
        if (!info || info->item_type != item_type_fence) continue;
        // The piece's cells are widened by one on every side, corners included, so a piece over x
        // 5 to 6 looks at columns 4 to 7. An item's y and y2 run along the map's z.
        for (int x = piece->x - 1; x <= piece->x2 + 1; ++x)
            for (int z = piece->y - 1; z <= piece->y2 + 1; ++z)
                if (place_cell_in_map(zoo, x, z) && zoo.cell(x, z)->cage_id() == cage_id) return piece;
    }
    return nullptr;
}

} // namespace

int16_t place_door_record(const ItemInfo& fence) {
    if (std::strcmp(fence.interface_name, place_door_group) != 0) return 0;
    std::string name = fence.name;
    const size_t cut = name.find('_');
    // Without an underscore, or with one as the last character, there is no character to replace.
    // Otherwise a name like "FOO_WALL" would be looked up as "FOO_DALL".
    if (cut == std::string::npos || cut + 1 >= name.size()) return 0;
    name[cut + 1] = 'D';
    return static_cast<int16_t>(item_res.find_item_info(name.c_str()));
}

// The cell is shifted in place, so a second call on the same target would shift it again for wall
// orientations 4 and 6.
void place_stair_orientation(const Item& wall, int16_t& x, int16_t& z, int16_t& orientation) {
    switch (wall.orientation) {
    case 0: orientation = 4; break;
    case 4:
        orientation = 0;
        --z;
        break;
    case 6:
        orientation = 6;
        --x;
        break;
    default: orientation = 2; break;
    }
}

uint32_t PlaceItemMode::place_item_step() {
    // These are references into the shared mode state, so a turn or a corrected record stays in
    // force even when the step returns without placing anything.
    int16_t& place_item_type = modes().place_item_type;
    int16_t& place_orientation = modes().place_orientation;
    uint16_t& place_variant = modes().place_variant;
    Zoo* zoo = current_zoo();
    if (!zoo || !park_view()) return 0;
    // Has to come before the picks below, or the mouse could hit the preview instead of the park.
    modes().hide_previews_from_picking();
    ViewPanels& panels = view_panels();
    if ((panels.is_open(add_item_visitor_panel) || panels.is_open(animal_enrichment_panel)) &&
        panels.mouse_over_panels())
        return 0;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return 0;
    }

    // A press held longer than a click turns the item toward the drag.
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    // Up to 200 ms a press counts as a plain click and keeps the orientation. After that the
    // direction runs from the pressed cell to the present one, and both picks must succeed.
    if (input.mouse_held(BUTTON_LEFT) && Misc::time_ms() - left.press_time > place_turn_drag_ms) {
        int16_t px = 0, pz = 0, cx = 0, cz = 0;
        if (picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr) &&
            picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
            place_orientation = exhibit_drag_orientation(uint8_t(place_orientation), px, pz, cx, cz);
    }
    int tutorial = 0, tutorial_step = 0;
    tutorial_side().tutorial_state(tutorial, tutorial_step);
    // Set after the drag, so it overrides the drag's result; the turn key below still adds to it.
    if (tutorial == 2 && tutorial_step == 8) place_orientation = 2;
    if (tutorial == 5 && tutorial_step == 15) place_orientation = 0;
    if (input.key_pressed(place_turn_key)) place_orientation = int16_t(place_orientation + 2);

    const int count = item_res.items.count();
    if (count < 1) return 0;
    // Wraps at both ends rather than clamping: with 300 records, 301 becomes 1 and 0 becomes 300.
    if (place_item_type > count) place_item_type = 1;
    if (place_item_type < 1) place_item_type = int16_t(count);
    // Orientations go in steps of 2 from 0 to 6, so a turn from 6 gives 8 and wraps to 0.
    if (place_orientation > 6) place_orientation = 0;
    if (place_orientation < 0) place_orientation = 6;
    const ItemInfo* info = item_res.get_item_info(place_item_type);
    // The variant may be left over from a record with more variants, so it is cut to this one's
    // count.
    place_variant = uint16_t(Misc::clamp(place_variant, 0, info->texture_variant_count));

    if (info->item_type == item_type_fence_door || info->item_type == item_type_tank_stair) {
        // The choice works on copies, so when it fails the shared record and variant stay as they
        // were.
        int16_t record = place_item_type;
        uint16_t variant = place_variant;
        if (!choose_door_or_stair(*zoo, record, variant)) return 0;
        if (record != place_item_type) {
            set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0); // a fresh preview for the chosen record
            place_item_type = record;
            // The test and the placing below read info, so it must follow the changed record.
            info = item_res.get_item_info(record);
        }
        place_variant = variant;
    }

    if (!input.mouse_clicked(BUTTON_LEFT)) return 0;
    if (!PlacementCheck(*zoo, *info, place_orientation, place_x, place_z, true, nullptr).allowed()) return 0;

    // Built before the zoo changes and alive until the function returns, so it spans the whole
    // placement, failed ones too.
    AnimalMoodWatch watch(*zoo);
    // The earlier record stays the one to undo until the zoo has made the item.
    auto* record = new ItemEditUndo(zoo->zoo_id);
    // Doors, stairs and docks hand the undo record to the call that makes them; the default case
    // makes the item first and fills the record itself.
    const auto orientation = uint8_t(place_orientation);
    Item* placed = nullptr;
    const char* sound = "I_PBUILD";
    switch (info->item_type) {
    case item_type_fence_door:
        zoo->reset_fence_mesh();
        placed = ParkEditor(*zoo).place_fence_door(place_item_type, place_variant, orientation, place_x, place_z,
                                                   record, true);
        sound = "I_AD_GT";
        break;
    case item_type_tank_stair:
        zoo->reset_fence_mesh();
        placed = zoo->add_tank_part(place_item_type, place_variant, orientation, place_x, place_z, record);
        sound = "I_AD_PF";
        break;
    case item_type_pier:
        placed = zoo->add_boat_lake_dock(place_item_type, orientation, place_x, place_z, true, record);
        // A dock plays no sound from here.
        sound = nullptr;
        break;
    default:
        placed = zoo->add_item(place_item_type, orientation, place_x, place_z, true, true);
        if (!placed) break;
        // Tank life gets a new height only when one of its border cells carries a tank id that
        // resolves; otherwise it keeps the z that add_item gave it.
        if (info->item_type == item_type_tank_life)
            if (const Tank* tank =
                    zoo->tanks.get(place_border_tank(*zoo, placed->x, placed->y, placed->x2, placed->y2))) {
                const int low = tank->water_height() - 32;
                const int high = int(zoo->min_corner_height(placed->footprint()) + 32.0f);
                placed->z = float(misc.random_range(low, high));
            }
        placed->texture_variant = place_variant;
        // Comes after the height and variant are set, so the record is given the item as it
        // finally stands.
        record->add_placed_item(*placed);
        record->cost.set_asset_move(0, 1, info->price, place_refund_colour);
        if ((info->more_flags & item_add_in_water) && zoo->cell(placed->x, placed->y)->water_kind() != 0)
            sound = "I_IT_UW";
        break;
    }
    // An item the zoo refused to make leaves nothing to undo: what the zoo took away on the way (a fence
    // piece under a door) is put back, and the earlier record is kept.
    if (!placed) {
        if (record->removed_count() > 0 || record->placed_count() > 0) record->undo();
        // The record was never handed to set_undo, so it still belongs to this function and must
        // be freed here.
        delete record;
        return 0;
    }
    // Hands the record over; it must not be deleted here afterwards.
    set_undo(record, place_undo_code);
    if (sound) sound_man.play(sound, nullptr);
    return placed->id;
}

void PlaceItemMode::leave(int8_t) { release_preview(modes().preview_object); }

void PlaceItemMode::process(int8_t) { place_item_step(); }

void PlaceItemMode::render(int8_t) { render_place_item(); }

// Asks the picked actor first, then the fence mesh, then the cell under the mouse. True with
// record untouched means the current record stays; false means that a fence, cage or tank wall was
// found but yields no usable record.
bool PlaceItemMode::choose_door_or_stair(Zoo& zoo, int16_t& record, uint16_t& variant) {
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    auto from_fence = [&](const Item& fence) {
        const ItemInfo* info = fence.info();
        const int16_t found = info ? place_door_record(*info) : 0;
        if (!found) return false;
        record = found;
        // The door takes over the fence's variant so that the two match.
        variant = fence.texture_variant;
        return true;
    };
    auto stair = [&](uint16_t v) {
        const int16_t found = int16_t(item_res.find_item_info(place_stair_record));
        if (!found) return false;
        record = found;
        variant = v;
        return true;
    };
    if (Item* item = picked_item(hit.actor)) {
        const ItemInfo* info = item->info();
        if (info && info->item_class == item_class_fence) return from_fence(*item);
        if (info && info->item_class == item_class_tank) return stair(item->texture_variant);
        return true;
    }
    // A hit on the fence mesh gives a point but no item, so the piece is found by its cell. Cells
    // are 32 units wide: x 330 lies in cell 10.
    if (hit.mesh && hit.mesh->owner_kind == plane::owner_fences) {
        const int cx = int(hit.x / 32.0f), cz = int(hit.z / 32.0f);
        // Searched from the end, so where footprints overlap the piece listed last decides.
        for (int32_t k = zoo.list(list_fences).count; k >= 1; --k) {
            const Item* piece = zoo.fence(k);
            if (!piece || !piece->footprint().contains(cx, cz)) continue;
            const ItemInfo* info = piece->info();
            // The first piece containing the cell settles the matter: if it is not a plain fence
            // the answer is false, and no further piece is tried.
            return info && info->item_type == item_type_fence && from_fence(*piece);
        }
        return true;
    }
    int16_t cx = 0, cz = 0;
    if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) return true;
    const ZooCell& cell = *zoo.cell(cx, cz);
    // A tank counts only on a cell without a cage; with both ids the cage's fence decides.
    if (!cell.cage_id()) {
        if (const Tank* tank = cell.tank_id() ? zoo.tanks.get(cell.tank_id()) : nullptr) return stair(tank->variant);
        return true;
    }
    // One piece stands for the whole cage, so with mixed fences the door follows whichever comes
    // first in the list.
    const Item* first = place_first_fence_of_cage(zoo, cell.cage_id());
    return first && from_fence(*first);
}

void PlaceItemMode::render_place_item() {
    uint8_t& cursor_flags = modes().cursor_flags;
    int16_t& place_item_type = modes().place_item_type;
    int16_t& place_orientation = modes().place_orientation;
    WorldObject*& preview_object = modes().preview_object;
    Zoo* zoo = current_zoo();
    if (!zoo || !park_view()) return;
    const int count = item_res.items.count();
    if (count < 1) return;
    // Clamps where the process step wraps: with 300 records, 301 is drawn as 300 here.
    place_item_type = int16_t(std::clamp<int>(place_item_type, 1, count));
    ItemInfo& info = *item_res.get_item_info(place_item_type);
    modes().hide_previews_from_picking();

    // The cursor cell, only while the button is up, so that a drag turns the item in place.
    TargetPlace at{place_x, place_z, place_height, place_orientation};
    // Stays false while the button is held, so no footprint is drawn during a press.
    bool have_cell = false;
    if (!input.mouse_held(BUTTON_LEFT)) aim_target(*zoo, info, at, have_cell);
    // Runs after aiming because it corrects the aimed cell. It also runs while the button is held,
    // when doors and stairs still follow the mouse.
    snap_target(*zoo, info, place_item_type, at, 0.0f);
    place_x = at.x, place_z = at.z, place_height = at.height, place_orientation = at.orientation;

    // Tested where the preview stands this frame, so that its tint and outline agree with the place.
    const bool placeable = PlacementCheck(*zoo, info, place_orientation, place_x, place_z, true, nullptr).allowed();
    // Only the lowest bit tells whether the place is allowed; the other flags are kept.
    cursor_flags = uint8_t(placeable ? cursor_flags | 1u : cursor_flags & ~1u);
    // The factor swings between 0.5 and 1, so the red runs from 127 to 255, once in about 1.26
    // seconds.
    const auto pulse = uint8_t(255.0f * (0.75f + 0.25f * std::sin(0.005f * float(app_real_time_ms))));
    const Colour tint = placeable ? Colour{255, 255, 255, 255} : Colour{pulse, 0, 0, 255};

    // The preview: made for the record on first use, standing over the footprint.
    if (preview_object && (!preview_object->actor || preview_item_type != place_item_type)) {
        // Reached when the preview has no actor or shows another record; the old model is let go
        // before the new actor is made.
        preview_object->release_model(false);
        ZooDrawing* drawing = zoo_drawings.find(zoo);
        Sector* sector = drawing ? drawing->actor_sector_at(place_x, place_z) : nullptr;
        if (create_ghost_actor(info.get_model(), place_actor_kind_item, preview_object, *preview_object, sector))
            Item::apply_texture_variant(preview_object->actor, place_item_type, modes().place_variant);
        // Set even when no actor could be made; the missing actor alone brings the next frame back
        // here.
        preview_item_type = place_item_type;
    }
    // Width and depth are asked for the current orientation, as a turn can swap them.
    const int w = info.get_width(place_orientation), d = info.get_height(place_orientation);
    if (Actor* actor = preview_object ? preview_object->actor : nullptr) {
        actor->set_colour(tint);
        // The actor stands at the footprint's centre: cell 10 with width 2 gives 320 + 32 = 352,
        // midway through 320 to 384.
        actor->set_position(32.0f * float(place_x) + 16.0f * float(w), 32.0f * float(place_z) + 16.0f * float(d),
                            place_height);
        actor->set_heading(place_orientation);
    }

    if (!have_cell) return;
    draw_item_footprint(*zoo, info, {place_x, place_z, place_height, place_orientation}, placeable);
}

void PlaceItemMode::draw_item_footprint(Zoo& zoo, const ItemInfo& info, const TargetPlace& at, bool allowed) {
    // The places units use it from (where another's may not overlap), then the footprint in the test's
    // colour. Items whose type keeps its use places to cages show them only over a cage outside tanks.
    const int type = info.item_type;
    const bool fenced_points = type != item_type_fence_door && type != item_type_tank_stair &&
                               item_res.types.get(type) && (item_res.types.get(type)->flags & 4);
    const ZooCell* first = place_cell_in_map(zoo, at.x, at.z) ? zoo.cell(at.x, at.z) : nullptr;
    // Only the target's first cell is asked. Off the map it is null, and a type bound to cages
    // then shows no use places.
    const bool points_shown = !fenced_points || (first && first->cage_id() && !first->tank_id());
    // Groups and points count from 1 for get_interact_point, while the groups array starts at 0.
    for (int g = 1; points_shown && g <= info.group_count; ++g)
        for (int p = 1; p <= info.groups[g - 1].count; ++p) {
            InteractPoint point{};
            if (!info.get_interact_point(&point, g, p, at.x, at.z, at.orientation)) continue;
            if (point.free_for_overlap) continue;
            // The grid's corners are inclusive: a point of size 2 at cell 5 covers 5 to 6.
            const int last = point.size - 1;
            tools().draw_cell_grid(point.x, point.z, int16_t(point.x + last), int16_t(point.z + last),
                                   place_point_colour, 1, 0);
        }
    const int w = info.get_width(at.orientation), d = info.get_height(at.orientation);
    tools().draw_cell_grid(at.x, at.z, int16_t(at.x + w - 1), int16_t(at.z + d - 1),
                           allowed ? place_ok_colour : place_refused_colour, 0, 0);
}

void PlaceItemMode::snap_target(Zoo& zoo, const ItemInfo& info, int16_t record, TargetPlace& at, float door_lift) {
    const int type = info.item_type;
    const bool button_up = !input.mouse_held(BUTTON_LEFT);
    // Lakes snap at any time, docks only with the button up, so a dock keeps its place while a
    // drag turns it.
    if (type == item_type_boat_lake || (type == item_type_pier && button_up)) {
        // Clearing the low three bits rounds down: 29 becomes 24.
        at.x = int16_t(at.x & ~7);
        at.z = int16_t(at.z & ~7);
        at.height = 0.0f;
    }
    // Must follow the rounding, since the search starts from the rounded cell. If it finds
    // nothing, the rounded cell and the orientation stay.
    if (type == item_type_pier && button_up) {
        int16_t x = 0, z = 0;
        uint8_t side = 0;
        if (picker().pick_fence_door(at.x, at.z, x, z, side, input.mouse_x, input.mouse_y))
            at.x = x, at.z = z, at.orientation = side;
    }
    if (type == item_type_fence_door)
        if (const Item* fence = picker().pick_fence(record, input.mouse_x, input.mouse_y)) {
            const int w = info.get_width(fence->orientation), d = info.get_height(fence->orientation);
            // Keeps the whole door within the piece: over x 10 to 13 a door 2 wide may start at 10
            // to 12. The max keeps the upper bound from dropping below the lower when the door is
            // wider than the piece, which std::clamp does not allow.
            at.x = int16_t(std::clamp<int>(at.x, fence->x, std::max<int>(fence->x, fence->x2 - w + 1)));
            at.z = int16_t(std::clamp<int>(at.z, fence->y, std::max<int>(fence->y, fence->y2 - d + 1)));
            at.height = fence->z + door_lift;
            at.orientation = fence->orientation;
        }
    if (type == item_type_tank_stair)
        if (const Item* wall = picker().pick_tank_item(input.mouse_x, input.mouse_y)) {
            at.x = int16_t(std::clamp<int>(at.x, wall->x, wall->x2));
            at.z = int16_t(std::clamp<int>(at.z, wall->y, wall->y2));
            // A first value from the wall itself, replaced below by the water height plus 1 when a
            // tank borders the stair.
            at.height = wall->z + 1.0f;
            // Comes after the clamp, because it may move the cell off the wall, and before the
            // size is read, because it sets the orientation.
            place_stair_orientation(*wall, at.x, at.z, at.orientation);
            const int w = info.get_width(at.orientation), d = info.get_height(at.orientation);
            if (const Tank* tank = zoo.tanks.get(place_border_tank(zoo, at.x, at.z, at.x + w - 1, at.z + d - 1)))
                at.height = float(tank->water_height()) + 1.0f;
        }
}

void PlaceItemMode::aim_target(Zoo& zoo, const ItemInfo& info, TargetPlace& at, bool& have_cell) {
    const int type = info.item_type;
    int16_t cx = 0, cz = 0;
    have_cell = picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr);
    if (have_cell) {
        at.x = cx, at.z = cz;
        const int w = info.get_width(at.orientation), d = info.get_height(at.orientation);
        // Only the area used for the height is cut to the map; the target is not. On a map 100
        // wide, cell 99 with width 3 averages column 99 alone, while the footprint still reaches
        // 101 and is left to the placement test.
        const CellRect area{std::clamp<int>(cx, 0, zoo.width - 1), std::clamp<int>(cz, 0, zoo.depth - 1),
                            std::clamp<int>(cx + w - 1, 0, zoo.width - 1),
                            std::clamp<int>(cz + d - 1, 0, zoo.depth - 1)};
        at.height = zoo.avg_corner_height(area);
        if (type == item_type_boat_lake || type == item_type_pier) at.height = 0.0f;
        // Only the cell under the mouse is asked for water, not the rest of the footprint.
        if (type == item_type_floating && zoo.cell(cx, cz)->water_kind() != 0)
            at.height = Zoo::level_to_height(zoo.cell(cx, cz)->water_level());
        return;
    }
    float gx = 0.0f, gz = 0.0f;
    // Off the map the preview still follows the mouse over the plane at height 0, but have_cell
    // stays false, so the caller draws no footprint.
    if (picker().pick_plane(input.mouse_x, input.mouse_y, gx, gz, 0.0f)) {
        at.x = int16_t(gx / 32.0f), at.z = int16_t(gz / 32.0f);
        at.height = 0.0f;
    }
}
