// The move mode of the park view (12): a click picks up an item or a unit (its actor ghosted, a preview
// following the mouse), a second click puts it down at the cell under the mouse, turned by a drag or the
// apostrophe key; docks and lakes are taken away and made anew, doors slide along their fence, stairs
// along their tank, and a track point is raised or lowered by Page Up and Page Down.
#include "view/modes/move_mode.h"

#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "game/undo/unit_undo.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "units/orders/action_kinds.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/adoption_side.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/track_mode.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/item_move_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/world_object.h"
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A left press must last longer than this before it counts as a turning drag: 200 ms is still a
// plain click, 201 ms is not.
constexpr uint32_t move_turn_drag_ms = 200;
constexpr uint16_t move_turn_key = 0x27;
constexpr uint16_t move_page_up = 0x4900;
constexpr uint16_t move_page_down = 0x5100;
constexpr uint16_t move_item_undo_code = 9;
constexpr uint16_t move_animal_undo_code = 10;
constexpr uint16_t move_person_undo_code = 11;
// About half opaque. The picked-up actor stays where it stood in this alpha while the preview
// follows the mouse.
constexpr uint8_t move_ghost_alpha = 128;
constexpr uint32_t move_actor_kind_item = 3;
constexpr uint16_t move_tank_undo_code = 15;
// One Page Up or Page Down moves a held tank's water by this much. The step for track points is
// read from the gameplay settings instead.
constexpr float move_level_step = 10.0f;
constexpr float move_surface_floor = 25.0f;
// Water levels carry an offset of 960 over heights, so 1408 stands for a height of 448.
constexpr int move_highest_level = 1408;
// One above the highest level, so a real surface, which is capped at 1408, cannot be taken for a
// dry cell.
constexpr int move_no_water_level = 1409;
constexpr uint8_t move_pool_water = 2;
constexpr Colour move_ok_colour = {0, 255, 0, 255};
constexpr Colour move_refused_colour = {255, 0, 0, 255};

// Null for a missing actor, an actor without an owner record, or an owner that is no unit, so a
// raw pick result can be passed straight in.
Unit* move_unit_of(const Actor* actor) {
    return actor && actor->owner_record ? static_cast<Unit*>(actor->owner_record->as_unit()) : nullptr;
}

// Drawn see-through in its present colour (white without a mesh).
void move_ghost(Actor* actor) {
    if (!actor) return;
    Colour c = actor->mesh ? actor->mesh->get_colour() : Colour{255, 255, 255, 255};
    c.a = move_ghost_alpha;
    actor->set_translucent(1);
    actor->set_colour(c);
}

// Whether the pick-up filter takes the item: 1 no track points, 4 only track points.
bool move_kind_takes_item(uint8_t kind, const ItemInfo& info) {
    // Kinds 2 and 3 belong to units and fall through to the last test, which refuses every item
    // for them. Kind 0 takes both items and units.
    const bool track_point = info.item_type == item_type_train_track_point;
    if (kind == 1) return !track_point;
    if (kind == 4) return track_point;
    return kind == 0;
}

// Kind 2 takes animals and kind 3 staff. The item kinds 1 and 4 end at the last test and take no
// unit.
bool move_kind_takes_unit(uint8_t kind, const Unit& unit) {
    if (kind == 2) return unit.is_animal();
    if (kind == 3) return unit.is_staff();
    return kind == 0;
}

// The wall pieces that carry a tank's water level: picking one up lifts the whole tank.
bool move_lifts_tank(int type) {
    return type == item_type_water_level_piece || type == item_type_tank_wall2 || type == item_type_water_level_piece2;
}

// The items that carry their own dug ground and water (AUTODIG, AUTO_ADD_WATER) while held: all but doors,
// stairs, piers, lakes and the pieces that lift a tank, which are put down in their own ways.
bool move_carries_ground(const ItemInfo& info) {
    const int type = info.item_type;
    return type != item_type_fence_door && type != item_type_tank_stair && type != item_type_pier &&
           type != item_type_boat_lake && !move_lifts_tank(type);
}

// An item's x and y are both cell coordinates, y being what the zoo calls z, while its own z is a
// height. The result is null when the cell or its tank is not found.
Tank* move_tank_under(Zoo& zoo, const Item& item) {
    const ZooCell* cell = zoo.cell(item.x, item.y);
    return cell ? zoo.tanks.get(cell->tank_id()) : nullptr;
}

// Accepts the station itself or one of its track points, and goes from the point to its station.
// The track mesh is reset even when no station is found, as the item may have changed the drawn
// track all the same.
void move_rebuild_track(Zoo& zoo, Item& item) {
    TrainStation* station = item.as_train_station();
    if (!station)
        if (TrainTrackPoint* point = item.as_train_track_point()) station = point->train_station();
    if (station) station->build_track();
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->reset_track_mesh();
}

// The actor's mesh colour made opaque, or white without a mesh.
Colour move_own_colour(const Actor& actor) {
    Colour c = actor.mesh ? actor.mesh->get_colour() : Colour{255, 255, 255, 255};
    c.a = 255;
    return c;
}

// An actor back to its mesh's own colour: white ends the translucency, another colour keeps it.
void move_restore_colour(Actor* actor) {
    if (!actor) return;
    const Colour c = move_own_colour(*actor);
    // A coloured mesh stays in the translucent state although its alpha is 255 again; pure white
    // is the one case that turns it off.
    bool white = c.r == 255 && c.g == 255 && c.b == 255;
    actor->set_translucent(white ? 0 : 1);
    actor->set_colour(c);
}

// The walls, glass and stairs of a picked-up tank back to their own colour, opaque.
void move_restore_tank_colours(Zoo* zoo, int16_t x, int16_t z) {
    const ZooCell* cell = zoo ? zoo->cell(x, z) : nullptr;
    const Tank* tank = cell ? zoo->tanks.get(cell->tank_id()) : nullptr;
    if (!tank) return;
    const DynArray& walls = tank->lists[Tank::list_wall_items];
    // These lists count from 1 to count inclusive. The id is copied out of the raw slot, and an id
    // that no longer names an item is passed over.
    for (int32_t k = 1; k <= walls.count; ++k) {
        uint32_t id = 0;
        if (const void* slot = walls.get(k)) std::memcpy(&id, slot, sizeof id);
        Item* item = item_array.item(id);
        if (!item) continue;
        for (Actor* actor : {item->actor, item->server ? item->server->actor : nullptr}) {
            if (!actor) continue;
            actor->set_translucent(0);
            actor->set_colour(move_own_colour(*actor));
        }
    }
}

// The caller owns the object. It has no actor until create_ghost_actor gives it one, so readers
// test its actor before use.
WorldObject* move_new_preview() {
    auto* object = new WorldObject;
    object->set_active();
    return object;
}

// The model is released before the object is deleted. The caller's pointer becomes null, so a
// second call does nothing.
void move_delete_preview(WorldObject*& object) {
    if (!object) return;
    object->release_model(false);
    delete object;
    object = nullptr;
}

} // namespace

// The two single previews live as long as the mode and are reused for each hold. A lifted tank
// instead gets one preview per wall piece, listed in move_tank_previews, with the piece's index at
// the same position in move_tank_parts.
void MoveMode::init() {
    move_preview = move_new_preview();
    move_unit_preview = move_new_preview();
    move_tank_previews.init(sizeof(WorldObject*), 30, 0); // whole pointers, 8 bytes here
    move_tank_parts.init(2, 30, 0);
}

// Freeing the list does not delete the tank previews it points to; clear_highlight does that, so a
// hold has to be let go before this runs.
void MoveMode::deinit() {
    move_delete_preview(move_preview);
    move_delete_preview(move_unit_preview);
    move_tank_previews.free();
    move_tank_parts.free();
}

// Both fields are reset on entry, so a caller that wants a filter or a single handed-over move has
// to set them after switching to this mode.
void MoveMode::enter(int8_t) {
    move_kind = 0;
    move_picked = 0;
}

void MoveMode::leave(int8_t) { clear_highlight(); }

void MoveMode::process(int8_t) { process_move(); }

void MoveMode::render(int8_t) { render_move(); }

// Ends the hold in whatever state it is: previews released, colours and ground restored, ids
// zeroed, tank lists emptied. It does not move anything, so it serves for cancelling, for
// finishing a move and for clearing up before the next pick-up. With nothing held it finds zero
// ids and empty lists.
void MoveMode::clear_highlight() {
    release_preview(move_preview);
    release_preview(move_unit_preview);
    std::vector<Actor*> actors;
    if (move_item_id) {
        // A picked-up tank's walls get their colour back; a single item its own and its figure's.
        if (move_tank_previews.count > 0) move_restore_tank_colours(current_zoo(), move_x, move_z);
        // The number of tank previews tells the two kinds of hold apart, so this has to run before
        // the lists are cleared below. For a tank move_x and move_z still name the picked piece's
        // cell, because a lifted tank never follows the mouse.
        if (Item* item = move_tank_previews.count > 0 ? nullptr : item_array.item(move_item_id)) {
            if (const ItemInfo* info = item->info(); info && info->item_class == place_train_class)
                if (ZooDrawing* drawing = zoo_drawings.find(current_zoo())) drawing->reset_track_mesh();
            actors.push_back(item->actor);
            if (item->server) actors.push_back(item->server->actor);
            // The ground and water lifted with it come back where it stands.
            if (Zoo* zoo = item->zoo(); zoo && item->created_at == move_item_stamp) zoo->restore_item_ground(*item);
        }
        move_item_id = 0;
    }
    // The serial must match too: an id can pass to another unit, and that one must not have its
    // colour changed.
    if (Unit* unit = unit_array.get(move_unit_id); unit && unit->serial == move_unit_stamp)
        actors.push_back(unit->actor);
    move_unit_id = 0;
    for (Actor* actor : actors) move_restore_colour(actor);
    // These previews were made with new for this one hold and are owned by the list, so each is
    // deleted here before the list forgets the pointers.
    for (int32_t k = move_tank_previews.count; k >= 1; --k) {
        WorldObject* object = nullptr;
        if (const void* slot = move_tank_previews.get(k)) std::memcpy(&object, slot, sizeof object);
        if (!object) continue;
        object->release_model(false);
        delete object;
    }
    move_tank_previews.clear(0);
    move_tank_parts.clear(0);
}

// Only the actors' visible flag is cleared. Models, ids and lists stay, so the hold itself goes
// on.
void MoveMode::hide_previews() {
    for (WorldObject* object : {move_preview, move_unit_preview})
        if (object && object->actor) object->actor->visible = 0;
    for (int32_t k = 1; k <= move_tank_previews.count; ++k) {
        WorldObject* object = nullptr;
        std::memcpy(&object, move_tank_previews.get(k), sizeof object);
        if (object && object->actor) object->actor->visible = 0;
    }
}

// Compares the serial as well as the id, so a unit that took over the id of a vanished one does
// not count as held. Being const it leaves move_unit_id set; callers see an id without a unit and
// clear up themselves.
Unit* MoveMode::held_unit() const {
    Unit* unit = move_unit_id ? unit_array.get(move_unit_id) : nullptr;
    return unit && unit->serial == move_unit_stamp ? unit : nullptr;
}

// Unlike held_unit this has a side effect: when the item is gone it ends the hold, so the tank
// lists and the previews may be empty after the call.
Item* MoveMode::held_item() {
    if (!move_item_id) return nullptr;
    Item* item = item_array.item(move_item_id);
    if (item && item->created_at == move_item_stamp) return item;
    // Gone, or its id now names another item: only the previews are let go.
    move_item_id = 0;
    // With the id already zero, clear_highlight skips its item branch and leaves the colour and
    // ground of the item now using that id alone.
    clear_highlight();
    return nullptr;
}

// With empty hands a left click picks up and a right click leaves the mode. With something held, a
// right click cancels, a lifted tank only has its water stepped, and the rest is aimed, snapped,
// turned and put down on a left click. The target is kept in move_x, move_z, move_height,
// move_orientation and move_elevation, which rendering reads too.
void MoveMode::process_move() {
    Zoo* zoo = current_zoo();
    if (!zoo || !park_view()) return;
    ViewPanels& panels = view_panels();
    // Clicks on the panels must not reach the park while this panel is open.
    if (panels.is_open(add_item_visitor_panel) && panels.mouse_over_panels()) return;
    modes().hide_previews_from_picking();
    // A unit that went while held is let go.
    if (move_unit_id && !held_unit()) clear_highlight();
    // Fetched after the unit check and again in each call, since the item may have been removed
    // since the last one.
    Item* item = held_item();

    if (!item && !move_unit_id) {
        if (input.mouse_clicked(BUTTON_RIGHT)) {
            set_mode(ZOOVIEW_MODE_DEFAULT, 1);
            // Back to the panel that handed the move over.
            if (panels.is_open(adopt_animal_panel)) adoption_side().open_again();
            else if (panels.is_open(staff_panel)) panels.open_again(staff_panel);
            return;
        }
        if (input.mouse_clicked(BUTTON_LEFT)) move_pick_up(*zoo);
        return;
    }

    if (input.mouse_clicked(BUTTON_RIGHT)) {
        // Put back where it stood: its own ground, water and passable cells again.
        if (item) move_item_ground(*zoo, *item, false, true);
        move_let_go();
        return;
    }

    // Null while a unit is held, which is how the code below tells units from items.
    const ItemInfo* info = item ? item->info() : nullptr;
    // Tank previews exist only together with a held item: held_item empties the list when the item
    // goes, and picking up a unit clears it first. That is why item can be dereferenced here
    // without a test.
    if (move_tank_previews.count > 0) {
        // A lifted tank keeps its place and turn; only its water level moves.
        move_step_water_level(*zoo, *item);
        if (!input.mouse_clicked(BUTTON_LEFT) || !info || !(info->flags & item_player_adjust)) return;
        if (Tank* tank = move_tank_under(*zoo, *item)) {
            AnimalMoodWatch watch(*zoo);
            move_apply_water_level(*zoo, *tank);
        }
        // The click ends the hold even when no tank is found under the piece; then no level is
        // changed.
        move_let_go();
        return;
    }
    // Starts from the last target, so whatever a branch below does not set, such as the cell
    // during a drag, keeps its value.
    PlaceItemMode::TargetPlace at{move_x, move_z, move_height, move_orientation};
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    if (input.mouse_held(BUTTON_LEFT)) {
        // A long press turns toward the drag.
        int16_t px = 0, pz = 0, cx = 0, cz = 0;
        // Both the pressed cell and the cell now under the mouse must be found; otherwise the turn
        // stays as it was. The cell itself does not follow the mouse while the button is down.
        if (Misc::time_ms() - left.press_time > move_turn_drag_ms &&
            picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr) &&
            picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
            at.orientation = exhibit_drag_orientation(move_orientation, px, pz, cx, cz);
    } else if (info) {
        bool have_cell = false;
        modes().place_item_mode().aim_target(*zoo, *info, at, have_cell);
    } else {
        // A unit has no placement rules to aim by: it takes the cell under the mouse and the
        // height of that cell's corner. Off the ground the last target stays.
        int16_t cx = 0, cz = 0;
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) {
            at.x = cx, at.z = cz;
            at.height = zoo->corner(cx, cz)->height;
        }
    }
    // Snapping comes after aiming and dragging because it may change the place and the turn they
    // chose. Units are not snapped.
    if (info) modes().place_item_mode().snap_target(*zoo, *info, item->info_index, at, 1.0f);
    move_x = at.x, move_z = at.z, move_height = at.height;
    move_orientation = uint8_t(at.orientation);

    // The elevation is kept apart from move_height, so following the mouse over uneven ground does
    // not lose it. A step that would pass a limit is refused whole, while landing exactly on the
    // limit is allowed.
    if (info && info->item_type == item_type_train_track_point) {
        const float step = game_play_res.get_float("TRAIN", "StpExtrZ");
        if (input.key_pressed(move_page_up) && move_elevation + step <= game_play_res.get_float("TRAIN", "MaxExtrZ"))
            move_elevation += step;
        if (input.key_pressed(move_page_down) && move_elevation - step >= game_play_res.get_float("TRAIN", "MinExtrZ"))
            move_elevation -= step;
    }
    // Turns by two eighths, a quarter turn: 0, 2, 4, 6 and back to 0, since 6 + 2 = 8 exceeds 6.
    // Units have no info and turn by dragging only.
    if (info && input.key_pressed(move_turn_key))
        move_orientation = uint8_t((move_orientation + 2) > 6 ? 0 : move_orientation + 2);

    if (!input.mouse_clicked(BUTTON_LEFT)) return;
    if (Unit* unit = held_unit()) move_put_unit_down(*zoo, *unit);
    else if (item) move_put_item_down(*zoo, *item);
}

// An item under the mouse comes first, a unit second. If the item is refused by the filter, its
// flags or the zoo, the click ends there and does not fall through to a unit. The -1 values stand
// in for turn and cell, as no target is chosen yet.
void MoveMode::move_pick_up(Zoo& zoo) {
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    if (Item* item = picked_item(hit.actor)) {
        const ItemInfo* info = item->info();
        if (!info || !move_kind_takes_item(move_kind, *info) || !(info->flags & item_player_adjust) ||
            !zoo.can_move_item(*item, -1, -1, -1))
            return;
        if (move_lifts_tank(info->item_type)) {
            if (Tank* tank = move_tank_under(zoo, *item)) move_lift_tank(zoo, *item, *tank);
            return;
        }
        // Has to come before the new ids and place are stored, because it restores colours and
        // ground through those same fields.
        clear_highlight();
        move_item_id = item->id;
        move_item_stamp = item->created_at;
        move_x = item->x, move_z = item->y;
        move_orientation = item->orientation;
        move_elevation = item->elevation;
        // The height is split into ground part and elevation: an item at z 60 with elevation 10
        // gives 50 here, and rendering adds the 10 again.
        move_height = item->z - item->elevation;
        // A pier keeps its own look while held; only the preview shows that it is being moved.
        if (info->item_type != item_type_pier) {
            move_ghost(item->actor);
            if (item->server) move_ghost(item->server->actor);
        }
        if (move_preview) {
            // The preview object is reused, so the model of the last hold goes before a new ghost
            // is made.
            move_preview->release_model(false);
            ZooDrawing* drawing = zoo_drawings.find(&zoo);
            Sector* sector = drawing ? drawing->actor_sector_at(item->x, item->y) : nullptr;
            if (Actor* actor = create_ghost_actor(item_res.get_item_info(item->info_index)->get_model(),
                                                  move_actor_kind_item, move_preview, *move_preview, sector))
                Item::apply_texture_variant(actor, item->info_index, item->texture_variant);
        }
        if (info->item_class == place_train_class)
            if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->reset_track_mesh();
        // Its own ground and water go while it is carried.
        move_item_ground(zoo, *item, true, false);
        return;
    }
    // Reached only when the pick gave no item. The unit has to pass the filter and the zoo's own
    // check before the earlier hold is cleared.
    Unit* unit = move_unit_of(hit.actor);
    if (!unit || !move_kind_takes_unit(move_kind, *unit) || !zoo_can_move_unit(zoo, *unit, -1, -1, -1)) return;
    clear_highlight();
    move_unit_id = unit->id;
    move_unit_stamp = unit->serial;
    move_x = unit->cell_x, move_z = unit->cell_z;
    move_orientation = uint8_t(unit->heading.get_octant());
    // Units have no elevation of their own; a value left from an item would otherwise remain in
    // the shared field.
    move_elevation = 0.0f;
    move_ghost(unit->actor);
    // The ghost copies model, kind and sector from the unit's actor, so a unit without an actor is
    // held without a preview.
    if (move_unit_preview && unit->actor) {
        move_unit_preview->release_model(false);
        create_ghost_actor(unit->actor->model, unit->actor->kind, move_unit_preview, *move_unit_preview,
                           unit->actor->sector);
    }
}

// Makes the whole tank the held thing, though the id stored is that of the clicked piece, through
// whose cell the tank is found again later. The walls themselves stay in place, ghosted, while one
// preview per piece shows the new level.
void MoveMode::move_lift_tank(Zoo& zoo, Item& piece, Tank& tank) {
    clear_highlight();
    move_item_id = piece.id;
    move_item_stamp = piece.created_at;
    move_x = piece.x, move_z = piece.y;
    move_orientation = piece.orientation;
    // For a tank this field holds the change in water level, not an item's elevation, so it starts
    // at zero whatever the piece's own elevation is.
    move_elevation = 0.0f;
    move_height = piece.z;
    for (int32_t k = 1; k <= tank.lists[Tank::list_wall_items].count; ++k) {
        Item* wall = tank.item(k);
        const ItemInfo* info = wall ? wall->info() : nullptr;
        // Stairs cannot lift a tank by being clicked, but they are shown moving along with the
        // wall pieces.
        if (!info || (!move_lifts_tank(info->item_type) && info->item_type != item_type_tank_stair)) continue;
        move_ghost(wall->actor);
        if (wall->server) move_ghost(wall->server->actor);
        auto* preview = new WorldObject;
        preview->set_active();
        ZooDrawing* drawing = zoo_drawings.find(&zoo);
        Sector* sector = drawing ? drawing->actor_sector_at(wall->x, wall->y) : nullptr;
        if (Actor* actor = create_ghost_actor(item_res.get_item_info(wall->info_index)->get_model(),
                                              move_actor_kind_item, preview, *preview, sector))
            Item::apply_texture_variant(actor, wall->info_index, wall->texture_variant);
        // Both lists grow together, so entry k of one belongs to entry k of the other. The index
        // is cast to int16_t because the parts list was set up with elements of 2 bytes.
        move_tank_previews.add(&preview);
        const auto index = int16_t(k);
        move_tank_parts.add(&index);
    }
}

// Only move_elevation changes here; the tank keeps its depth until the click. With depth 40 and a
// change of 20, Page Up tests 40 + 20 + 10 = 70 against depth_setting2 less the tank's lowest
// ground, and Page Down tests 40 + 10 = 50 against depth_setting1. A step outside the range
// changes nothing and makes no sound.
void MoveMode::move_step_water_level(Zoo& zoo, const Item& piece) {
    Tank* tank = move_tank_under(zoo, piece);
    if (!tank) return;
    if (input.key_pressed(move_page_up) &&
        tank->water_depth + move_elevation + move_level_step <= tank->depth_setting2 - tank->min_height) {
        move_elevation += move_level_step;
        sound_man.play("I_RS_LWL", nullptr);
    }
    if (input.key_pressed(move_page_down) &&
        tank->water_depth + (move_elevation - move_level_step) >= tank->depth_setting1) {
        move_elevation -= move_level_step;
        sound_man.play("I_RS_LWL", nullptr);
    }
}

void MoveMode::move_apply_water_level(Zoo& zoo, Tank& tank) {
    sound_man.play("I_AD_WL", nullptr);
    auto* record = new TankEditUndo(zoo);
    // The cells and the tank are saved before the depth changes, or undoing would bring back the
    // new level.
    record->save_rect({tank.x1, tank.z1, tank.x2, tank.z2});
    record->save_tank(tank);
    set_undo(record, move_tank_undo_code);
    tank.water_depth += move_elevation;
    // The surface stays at least 25 above the tank's highest ground, whatever the depth says.
    const float surface = std::max(tank.min_height + tank.water_depth, tank.max_height + move_surface_floor);
    // The fraction is cut off before the cap. With lowest ground 0, highest 30 and depth 40 the
    // surface is max(40, 55) = 55, giving level 1015.
    const int level = std::min(int(960.0f + surface), move_highest_level);
    for (int x = tank.x1; x <= tank.x2; ++x)
        for (int z = tank.z1; z <= tank.z2; ++z) {
            // The rectangle is only the tank's bounding box, so cells in it that lie outside the
            // tank keep their water.
            if (!tank.in_tank(x, z)) continue;
            // A cell whose lowest corner stands above the surface becomes dry. The cap can cause
            // this: ground at 450 asks for at least 475, but level 1408 means 448, so a cell lying
            // wholly at 450 gets no water.
            if (float(level - 960) < zoo.min_corner_height({x, z, x, z})) {
                zoo.set_water_kind({x, z, x, z}, 0, 0, move_no_water_level);
            } else {
                zoo.set_water_kind({x, z, x, z}, move_pool_water, 0, 0);
                zoo.set_water_level({x, z, x, z}, level);
            }
        }
    // Runs once the cells have their new levels, with the tank's present look and variant, so
    // neither of the two changes.
    tank.change_type(tank.look, tank.variant);
}

// With take set the item's dug ground and water are removed, without it they are put back, at the
// place the item itself records and not at the target. Items put down in their own ways, and those
// without info, are left out.
void MoveMode::move_item_ground(Zoo& zoo, const Item& item, bool take, bool passable) {
    const ItemInfo* info = item.info();
    if (!info || !move_carries_ground(*info)) return;
    const int x = item.x, z = item.y, w = item.x2 - item.x, d = item.y2 - item.y;
    // Taking reverses the digging by the opposite sign: a level of 20 is applied as -20 on pick-up
    // and as 20 again when put back.
    if (info->dig_list.given)
        zoo.dig_item_area(x, z, item.orientation, w, d, info->dig_list.count, info->dig_list.cells,
                          take ? -info->dig_list.level : info->dig_list.level, take);
    if (info->water_list.given)
        zoo.add_item_water(x, z, item.orientation, w, d, info->water_list.count, info->water_list.cells,
                           info->water_list.level, item.id, take);
    // Passable points are restored only when a move is cancelled; picking up does not touch them
    // here.
    if (passable && !take && info->passable_list.given)
        zoo.set_item_passable_points(x, z, item.orientation, w, d, info->passable_list.count, info->passable_list.cells,
                                     false);
}

// With move_picked set the mode serves this one hold and then goes back to the default. Otherwise
// it stays on, ready for the next pick-up.
void MoveMode::move_let_go() {
    clear_highlight();
    if (move_picked) set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

// Called for every held item, but anything that is neither a station nor a track point ends with
// no station and draws nothing.
void MoveMode::draw_held_track_loop(Item& item, float height) {
    TrainStation* station = item.as_train_station();
    TrainTrackPoint* held_point = item.as_train_track_point();
    if (held_point) station = held_point->train_station();
    const ItemInfo* own = station ? station->info() : nullptr;
    if (!own) return;
    // The loop with the held station or point at the target place.
    TrainStation::TrackRecord exit{}, entry{};
    // With a point in hand the station's ends stay at its own place; with the station in hand both
    // ends move to the target.
    if (held_point)
        TrainStation::end_points(*own, station->x, station->y, station->orientation, station->z, exit, entry);
    else TrainStation::end_points(*own, move_x, move_z, move_orientation, height, exit, entry);
    // The chain runs from the exit through the points in order to the entry. Each record is made
    // from the one before it, so the order cannot change. Three points give five records and four
    // lines; no points leave one line from exit to entry.
    std::vector<TrainStation::TrackRecord> chain{exit};
    for (int32_t k = 1; k <= station->track_point_count(); ++k) {
        const TrainTrackPoint* p = station->track_point(k);
        if (!p) continue;
        const ItemInfo* info = p->info();
        const Vec3 at = p == held_point && info
                            ? TrainTrackPoint::track_position(*info, move_x, move_z, move_orientation, height)
                            : p->track_position();
        chain.push_back(TrainStation::record_toward(chain.back(), at));
    }
    chain.push_back(entry);
    for (size_t i = 0; i + 1 < chain.size(); ++i) tools().draw_line(chain[i].point, chain[i + 1].point, move_ok_colour);
    TrackMode::draw_track_curves(tools(), chain);
}

// On a dry cell, outside the zoo or without model data a swimmer falls back to the target height,
// as other units do. A size of 2 lowers the ghost by 2 * 32 / 2 = 32 below the surface.
float MoveMode::move_unit_height(const Zoo& zoo, const Unit& unit) const {
    // A swimmer's ghost floats at the target's surface less half its height.
    if (unit.is_marine())
        if (const ZooCell* c = zoo.cell(move_x, move_z); c && c->water_kind() != 0)
            if (const SpeciesModelInfo* m = model_species_res.get(unit.species_model()))
                return ZooGrid::level_to_height(c->water_level()) - float(m->sizes[2]) * 32.0f / 2.0f;
    return move_height;
}

void MoveMode::place_unit_preview(Actor& preview, Unit& unit, float height) const {
    // The unit is centred on its square of cells, each 32 wide, with at least one cell assumed:
    // cell 10 with size 2 gives 320 + 32 = 352, with size 1 or 0 it gives 336.
    const int side = std::max<int>(unit.size, 1);
    preview.set_position(32.0f * float(move_x) + 16.0f * float(side), 32.0f * float(move_z) + 16.0f * float(side),
                         height);
    preview.set_heading(move_orientation);
    // It stands idle as the unit would where it stands.
    if (!preview.is_static_model())
        if (const AnimationMapping* idle = animation_res.find_mapping(unit.get_animation_group(), action_kind::idle,
                                                                      unit.get_condition(), unit.get_condition2()))
            preview.set_action(idle->get_animation(), idle->anim_name, 0, 1, 1, float(idle->blend_time));
    if (!unit.is_animal()) return;
    const SpeciesModelInfo* m = model_species_res.get(unit.species_model());
    if (!m) return;
    // Animals get a further shift by a point from their model data. It starts from the position
    // and heading set above, so it has to come after them.
    Vec3 at = preview.get_position();
    actor_point_world(preview, m->values, at);
    preview.set_position(at.x, at.y, at.z);
}

// A refused target changes nothing: the unit stays in hand and the next click tries again.
void MoveMode::move_put_unit_down(Zoo& zoo, Unit& unit) {
    if (!zoo_can_move_unit(zoo, unit, move_orientation, move_x, move_z)) return;
    {
        AnimalMoodWatch watch(zoo);
        // A koala lets go of its tree and its points before it is set elsewhere.
        unit.drop_carrying();
        // The undo record is made before the move, while the unit still has its old place.
        set_undo(new UnitMoveUndo(unit), unit.is_animal() ? move_animal_undo_code : move_person_undo_code);
        zoo_move_unit(zoo, unit, move_orientation, move_x, move_z, true);
    }
    move_let_go();
}

void MoveMode::move_put_item_down(Zoo& zoo, Item& item) {
    const ItemInfo* info = item.info();
    if (!info || !(info->flags & item_player_adjust) || !zoo.can_move_item(item, move_orientation, move_x, move_z))
        return;
    // Copied out now, because the lake and pier branch deletes the item and still needs its record
    // index to make the new one.
    const int16_t record = item.info_index;
    const int type = info->item_type;
    {
        // The inner scope ends the watch before the hold is let go, so it spans the change to the
        // park alone.
        AnimalMoodWatch watch(zoo);
        if (type == item_type_fence_door) {
            auto* undo_record = new ItemEditUndo(zoo.zoo_id);
            // The door's old state is recorded before the move; the same record is then handed on
            // to move_fence_door.
            undo_record->add_removed_item(item);
            set_undo(undo_record, move_item_undo_code);
            ParkEditor(zoo).move_fence_door(&item, move_orientation, move_x, move_z, undo_record);
            zoo.reset_fence_mesh();
        } else if (type == item_type_tank_stair) {
            auto* undo_record = new ItemEditUndo(zoo.zoo_id);
            undo_record->add_removed_item(item);
            set_undo(undo_record, move_item_undo_code);
            // Called while the item still has its old place, which move_item then replaces. The
            // placed state is recorded last, so the undo holds both old and new.
            zoo.update_tank_part_record(item, move_orientation, move_x, move_z);
            zoo.move_item(&item, move_orientation, move_x, move_z, true);
            undo_record->add_placed_item(item);
        } else if (type == item_type_pier || type == item_type_boat_lake) {
            if (move_x == item.x && move_z == item.y && move_orientation == item.orientation) {
                // Put back where it was: only its look comes back, through a fresh actor.
                item.release_models(false);
            } else {
                // A lake may overlap the cells it is leaving, so the check leaves the lake itself
                // out. A pier is checked with no exception.
                const Item* ignore = type == item_type_boat_lake ? &item : nullptr;
                ItemInfo& target = *item_res.get_item_info(record);
                // Refused before anything is recorded or deleted, so the item stays in hand.
                if (!PlacementCheck(zoo, target, move_orientation, move_x, move_z, false, ignore).allowed()) return;
                auto* undo_record = new ItemEditUndo(zoo.zoo_id);
                set_undo(undo_record, move_item_undo_code);
                // The id is cleared before the deletion so that move_let_go does not go looking
                // for the deleted item.
                move_item_id = 0; // the held item goes now
                ParkEditor(zoo).delete_item(&item, undo_record, false);
                if (type == item_type_pier) {
                    zoo.add_boat_lake_dock(record, move_orientation, move_x, move_z, false, undo_record);
                } else if (Item* lake = zoo.add_item(record, move_orientation, move_x, move_z, false, true)) {
                    undo_record->add_placed_item(*lake);
                }
            }
        } else {
            // Its ground and water come back at the old place first, so that the move takes them along.
            move_item_ground(zoo, item, false, false);
            set_undo(new ItemMoveUndo(item), move_item_undo_code);
            zoo.move_item(&item, move_orientation, move_x, move_z, true);
            // The elevation is set after the move and before the track is rebuilt, so that the
            // track is built from the final height.
            item.set_elevation(move_elevation);
            if (info->item_class == place_train_class) move_rebuild_track(zoo, item);
        }
    }
    move_let_go();
}

void MoveMode::render_move() {
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    // Rendering checks the hold for itself, as the unit or item may have gone since the last
    // processing.
    if (move_unit_id && !held_unit()) clear_highlight();
    Item* item = held_item();
    Unit* unit = held_unit();
    if (!item && !unit) return;

    if (item && move_tank_previews.count > 0) {
        render_lifted_tank(*zoo, *item);
        return;
    }
    modes().hide_previews_from_picking();
    const ItemInfo* info = item ? item->info() : nullptr;
    const int w = info ? info->get_width(move_orientation) : 1, d = info ? info->get_height(move_orientation) : 1;
    const bool allowed =
        item ? info && (info->flags & item_player_adjust) && zoo->can_move_item(*item, move_orientation, move_x, move_z)
             : zoo_can_move_unit(*zoo, *unit, move_orientation, move_x, move_z);
    // Swings between half and full red, about 127 to 255, once every 1257 ms or so (2 pi / 0.005).
    const auto pulse = uint8_t(255.0f * (0.75f + 0.25f * std::sin(0.005f * float(app_real_time_ms))));
    // White leaves the ghost's own colours as they are; the pulsing red marks a place where a
    // click would be refused.
    const Colour tint = allowed ? Colour{255, 255, 255, 255} : Colour{pulse, 0, 0, 255};
    WorldObject* preview = item ? move_preview : move_unit_preview;
    const float height = item ? move_height + move_elevation : move_unit_height(*zoo, *unit);
    if (Actor* actor = preview ? preview->actor : nullptr) {
        actor->set_colour(tint);
        if (item) {
            // Positions are centres: a footprint 3 wide at cell 10 stands at 320 + 48 = 368. The
            // width is taken for the target turn, so it swaps sides as the item is turned.
            actor->set_position(32.0f * float(move_x) + 16.0f * float(w), 32.0f * float(move_z) + 16.0f * float(d),
                                height);
            actor->set_heading(move_orientation);
        } else {
            place_unit_preview(*actor, *unit, height);
        }
    }
    if (item) draw_held_track_loop(*item, height);
    int16_t cx = 0, cz = 0;
    // The picked cell is not used itself; the marks are drawn at the target, but only while the
    // mouse is over the ground.
    if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) return;
    if (info) {
        modes().place_item_mode().draw_item_footprint(*zoo, *info, {move_x, move_z, move_height, move_orientation},
                                                      allowed);
        return;
    }
    // Both corners are inclusive, hence the - 1: a width of 1 ends in the cell where it starts.
    tools().draw_cell_grid(move_x, move_z, int16_t(move_x + w - 1), int16_t(move_z + d - 1),
                           allowed ? move_ok_colour : move_refused_colour, 0, 0);
}

// Each piece is drawn at the wall's own cell and turn with only its height shifted by the pending
// change, so the tank seems to rise or sink in place.
void MoveMode::render_lifted_tank(Zoo& zoo, const Item& piece) {
    Tank* tank = move_tank_under(zoo, piece);
    if (!tank) return;
    for (int32_t k = 1; k <= move_tank_previews.count && k <= move_tank_parts.count; ++k) {
        WorldObject* preview = nullptr;
        std::memcpy(&preview, move_tank_previews.get(k), sizeof preview);
        // The stored index leads back to the wall, which gives the current place each time; a
        // piece that is gone is skipped.
        const Item* wall = tank->item(move_tank_parts.id_at(k));
        const ItemInfo* info = wall ? wall->info() : nullptr;
        Actor* actor = preview ? preview->actor : nullptr;
        if (!actor || !info) continue;
        const int w = info->get_width(wall->orientation), d = info->get_height(wall->orientation);
        actor->set_position(32.0f * float(wall->x) + 16.0f * float(w), 32.0f * float(wall->y) + 16.0f * float(d),
                            wall->z + move_elevation);
        actor->set_heading(wall->orientation);
    }
}
