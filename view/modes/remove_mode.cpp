// The removal mode of the park view (11): a double click sells the object under the mouse, a rectangle
// dragged over the ground sells every removable item wholly inside it; each removal leaves one undo record,
// and a whole tank goes only after the player answers its question.
#include "view/modes/remove_mode.h"

#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "game/undo/unit_undo.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Turns mouse input into deletions made by ParkEditor, which fills an undo record as it works. On
// each pass process_remove first finishes a dragged rectangle, then tries the single object under
// the mouse, then starts a new rectangle; -1 in the corner fields means there is none. Tanks take
// a longer way: the double click only stores the tank's id and box and opens a question, and
// confirm_tank_removal checks them again before it changes anything. Deletions end with a rebuilt
// fence mesh.
constexpr uint16_t remove_undo_code = 3;
constexpr uint16_t remove_tank_undo_code = 14;
constexpr uint32_t remove_rect_drag_ms = 200;
constexpr int remove_drag_pixels = 2;
constexpr Colour remove_rect_colour = {0, 255, 0, 255};
constexpr CostColour remove_sale_colour = {0, 255, 0, 255};

// Measured on each axis alone: a move of (1, 1) is still a click, (2, 0) is a drag. The distance
// runs from the press point to the mouse now, so moving back to the start makes it a click again.
bool remove_pressed_as_drag() {
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    return std::abs(input.mouse_x - left.press_x) >= remove_drag_pixels ||
           std::abs(input.mouse_y - left.press_y) >= remove_drag_pixels;
}

// Whether the kind of removal the panel chose takes the item: -1 anything, 0 no fences and no track
// points, 1 fences and tank walls only, 2 track points only.
bool remove_kind_takes(int8_t kind, const ItemInfo& info) {
    // Tank pieces pass kinds 0 and 1 alike, while a fence passes 1 and a track point passes 0 in
    // neither case, only its own kind 2. An unknown kind takes nothing.
    switch (kind) {
    case -1: return true;
    case 0: return info.item_class != item_class_fence && info.item_type != item_type_train_track_point;
    case 1: return info.item_class == item_class_fence || info.item_class == item_class_tank;
    case 2: return info.item_type == item_type_train_track_point;
    default: return false;
    }
}

// The cell half a cell inside a tank wall from a point on it.
void remove_inside_wall(const Item& wall, float& x, float& z) {
    // A point on a wall lies on the border between two cells and could round to either. Half a
    // cell, 16 units, settles it: at orientation 0 a hit at z = 96 becomes 112, which is cell 3.
    switch (wall.orientation) {
    case 0: z += 16.0f; break;
    case 2: x += 16.0f; break;
    case 4: z -= 16.0f; break;
    default: x -= 16.0f; break;
    }
}

// The mode that asked the tank question answers it.
RemoveMode* remove_asking = nullptr;

// The question box takes a plain function, so the mode is reached through remove_asking; without
// one the answer is accepted and nothing is done.
int32_t remove_tank_answer(uint8_t answer) { return remove_asking ? remove_asking->confirm_tank_removal(answer) : 1; }

} // namespace

// Clears corners left from an earlier visit, which would otherwise count as a rectangle in
// progress.
void RemoveMode::enter(int8_t) { remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1; }

void RemoveMode::process(int8_t) { process_remove(); }

void RemoveMode::render(int8_t) { render_remove(); }

void RemoveMode::process_remove() {
    Zoo* zoo = current_zoo();
    if (!zoo || !park_view()) return;
    const bool drag = remove_pressed_as_drag();

    // Finishing a rectangle.
    if (remove_x1 != -1 && remove_z1 != -1) {
        // The second corner follows the mouse on each pass. Off the ground it becomes -1, and a
        // release there applies no rectangle.
        int16_t cx = -1, cz = -1;
        if (!picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr)) cx = cz = -1;
        remove_x2 = cx, remove_z2 = cz;
        if (remove_x2 != -1 && remove_z2 != -1 && input.mouse_released(BUTTON_LEFT) == BUTTON_LEFT) {
            // Holding the right button while releasing the left drops the rectangle. Corners are
            // sorted because a drag may run either way: (8, 3) to (5, 6) becomes 5, 3, 8, 6.
            if (!input.mouse_held(BUTTON_RIGHT) && drag && remove_kind != 2 && remove_kind != -1)
                remove_rect(*zoo, {std::min(remove_x1, remove_x2), std::min(remove_z1, remove_z2),
                                   std::max(remove_x1, remove_x2), std::max(remove_z1, remove_z2)});
            remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1;
        }
    }

    ViewPanels& panels = view_panels();
    // Placed after the rectangle step, so a drag that ends with the mouse over a panel is still
    // finished.
    if (panels.is_open(add_item_visitor_panel) && panels.mouse_over_panels()) return;
    // The right button leaves the mode only while the left is up; during a drag it cancels the
    // rectangle instead.
    if (!input.mouse_held(BUTTON_LEFT) && input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }

    // Single objects, while no rectangle is being dragged.
    if (!input.mouse_held(BUTTON_LEFT) || !drag)
        if (!remove_single(*zoo)) remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1;

    // Starting a rectangle at the press point.
    if (remove_x1 == -1 && remove_z1 == -1 && input.mouse_held(BUTTON_LEFT)) {
        // Uses the press point and not the mouse, as the mouse has already moved when a drag is
        // recognised. While the button is held without a drag, the step above clears the corners
        // and this sets the first one again to the same cell.
        const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
        int16_t px = -1, pz = -1;
        if (picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr) && !panels.mouse_over_panels())
            remove_x1 = px, remove_z1 = pz;
    }
}

// Id and box are both stored because the answer comes later, when the id alone would not show that
// the tank has changed. remove_asking must be set before the box can answer.
void RemoveMode::ask_tank_removal(const Tank& tank) {
    confirm_tank_id = int16_t(tank.id);
    confirm_tank_box[0] = tank.x1, confirm_tank_box[1] = tank.z1;
    confirm_tank_box[2] = tank.x2, confirm_tank_box[3] = tank.z2;
    remove_asking = this;
    question_box().show(t_basic.get_in_section("ZOOVIEW", 3), remove_tank_answer, 2, "i_que");
}

// Returns true only when something was deleted. Hovering, a refusal and an opened tank question
// all return false, which makes process_remove clear the rectangle's corners. The view is not
// tested here because the caller has done so.
bool RemoveMode::remove_single(Zoo& zoo) {
    View3D* const view = park_view();
    const PickResult hit = picker().pick(input.mouse_x, input.mouse_y, true);
    const bool double_click =
        input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT) ==
        BUTTON_LEFT;

    if (Item* item = picked_item(hit.actor)) {
        const ItemInfo* info = item->info();
        if (!info) return false;
        const bool takes = remove_kind_takes(remove_kind, *info) && (info->flags & item_player_delete);
        // A tank piece stands for its whole tank, so it is never deleted here; a stair is the
        // exception and goes on as an ordinary item.
        if (info->item_class == item_class_tank && info->item_type != item_type_tank_stair) {
            const ZooCell* cell = zoo.cell(item->x, item->y);
            Tank* tank = cell ? zoo.tanks.get(cell->tank_id()) : nullptr;
            if (tank && takes && zoo.can_remove_tank(*tank)) {
                if (double_click) ask_tank_removal(*tank);
            } else {
                set_status_text("");
            }
            return false;
        }
        if (!takes || !zoo.can_remove_item(item, false) || !double_click) return false;
        AnimalMoodWatch watch(zoo);
        sound_man.play("I_REMOVE", nullptr);
        // Fences are removed without a sale, other items are sold.
        remove_one(zoo, *item, info->item_type != item_type_fence);
        return true;
    }

    // Fences and tank walls can be hit as part of a shared mesh that names no item, so the piece
    // has to be found from the hit point.
    if (!hit.mesh || hit.mesh->owner_kind != plane::owner_fences || (remove_kind != 1 && remove_kind != -1))
        return false;
    const int cx = int(hit.x / 32.0f), cz = int(hit.z / 32.0f);
    // Searches from the end of the list, so of several fences over one cell the last is taken. A
    // piece that cannot go, or a missing double click, ends this search and lets the tank walls be
    // tried.
    for (int32_t k = zoo.list(list_fences).count; k >= 1; --k) {
        Item* piece = zoo.fence(k);
        if (!piece || !piece->footprint().contains(cx, cz)) continue;
        const ItemInfo* info = piece->info();
        if (!info || info->item_type != item_type_fence || !zoo.can_remove_item(piece, false) || !double_click) break;
        AnimalMoodWatch watch(zoo);
        remove_one(zoo, *piece, false);
        return true;
    }
    for (int32_t k = zoo.list(list_tank_pieces).count; k >= 1; --k) {
        Item* wall = zoo.class41_item(k);
        if (!wall) continue;
        // Fresh copies for each wall, because the shift depends on that wall's orientation and
        // must not add up over the loop.
        float x = hit.x, z = hit.z;
        remove_inside_wall(*wall, x, z);
        if (!wall->footprint().contains(int(x / 32.0f), int(z / 32.0f))) continue;
        const ItemInfo* info = wall->info();
        if (!info || (info->item_type != item_type_tank_wall && info->item_type != item_type_tank_wall2) ||
            !zoo.can_remove_item(wall, false) || !double_click)
            return false;
        AnimalMoodWatch watch(zoo);
        remove_one(zoo, *wall, false);
        return true;
    }
    return false;
}

// The record is handed to set_undo first and filled by the deletion afterwards, so the pointer
// must stay valid past set_undo.
void RemoveMode::remove_one(Zoo& zoo, Item& item, bool sell) {
    auto* record = new ItemEditUndo(zoo.zoo_id);
    set_undo(record, remove_undo_code);
    ParkEditor(zoo).delete_item(&item, record, sell);
    zoo.reset_fence_mesh();
}

// Unlike remove_one, this keeps the record to itself until the result is known, because an empty
// one is deleted and must not have reached set_undo.
void RemoveMode::remove_rect(Zoo& zoo, CellRect area) {
    AnimalMoodWatch watch(zoo);
    auto* record = new ItemEditUndo(zoo.zoo_id);
    ParkEditor(zoo).delete_items_in_rect(area, record, remove_kind);
    zoo.reset_fence_mesh();
    // A rectangle that took nothing leaves no record and moves no money.
    if (record->placed_count() == 0 && record->removed_count() == 0) {
        delete record;
        return;
    }
    set_undo(record, remove_undo_code);
    // With nothing to refund the record still stands for undo, but the accounts are left alone.
    if (record->cost.amount == 0.0f) return;
    if (ZooFirm* firm = zoo.firm()) {
        // Refund and removal expense are booked separately, for the firm and again for its group
        // if it has one.
        firm->move_asset(1, 0, record->cost.amount);
        firm->add_expense(9, record->second_cost.amount);
        if (ZooAccounts* group = firm->group()) {
            group->move_asset(1, 0, record->cost.amount);
            group->add_expense(9, record->second_cost.amount);
        }
    }
    // Shows the net sum: a refund of 500 with an expense of 20 appears as 480.
    park_view_side().show_cost(area, record->cost.amount - record->second_cost.amount, remove_sale_colour);
}

void RemoveMode::render_remove() {
    if (!current_zoo() || remove_kind == 2 || remove_kind == -1) return;
    // The second corner is -1 on the pass that starts a rectangle and while the mouse is off the
    // ground, so there is nothing to outline then.
    if (!input.mouse_held(BUTTON_LEFT) || remove_x1 == -1 || remove_z1 == -1 || remove_x2 == -1 || remove_z2 == -1)
        return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    if (!remove_pressed_as_drag() && Misc::time_ms() - left.press_time <= remove_rect_drag_ms) return;
    tools().draw_cell_grid(std::min(remove_x1, remove_x2), std::min(remove_z1, remove_z2),
                           std::max(remove_x1, remove_x2), std::max(remove_z1, remove_z2), remove_rect_colour, 0, 0);
}

// An answer other than 1 changes nothing. The stored id is cleared once it has been used, so one
// question cannot remove a second tank.
int32_t RemoveMode::confirm_tank_removal(int32_t answer) {
    if (answer != 1) return 1;
    Zoo* zoo = current_zoo();
    Tank* tank = zoo ? zoo->tanks.get(uint16_t(confirm_tank_id)) : nullptr;
    confirm_tank_id = 0;
    // The tank may have gone, or changed, while the question was open.
    if (!tank || tank->dissolved || tank->x1 != confirm_tank_box[0] || tank->z1 != confirm_tank_box[1] ||
        tank->x2 != confirm_tank_box[2] || tank->z2 != confirm_tank_box[3] || !zoo->can_remove_tank(*tank))
        return 1;
    // Finds the first piece that is not a stair, since deleting one wall is what takes the tank
    // down. This comes before the undo record, so giving up here leaves nothing behind.
    Item* wall = nullptr;
    for (int32_t k = 1; k <= tank->lists[Tank::list_wall_items].count && !wall; ++k)
        if (Item* piece = tank->item(k); piece && piece->info() && piece->info()->item_type != item_type_tank_stair)
            wall = piece;
    if (!wall) return 1;

    AnimalMoodWatch watch(*zoo);
    auto* record = new TankEditUndo(*zoo);
    // The cells and the tank are saved before the first change; saved later, they would hold the
    // half-removed state.
    record->save_rect({tank->x1, tank->z1, tank->x2, tank->z2});
    record->add_removed_tank(*tank);
    set_undo(record, remove_tank_undo_code);
    // Its animals are sold with it, each kept to be bought back as the same animal; the list changes as
    // they go, so it is read first.
    std::vector<uint16_t> animals;
    for (int32_t k = 1; k <= tank->lists[Tank::list_animals].count; ++k)
        animals.push_back(uint16_t(tank->lists[Tank::list_animals].id_at(k)));
    for (auto it = animals.rbegin(); it != animals.rend(); ++it) {
        Unit* animal = unit_array.get(*it);
        if (!animal || animal->inside_item) continue;
        // The undo entry is built from the living unit, so it has to come before the unit is
        // removed. Animals inside an item are skipped above.
        record->add_removed_animal(new AnimalRemovalUndo(*animal));
        zoo_remove_unit(*zoo, *animal, true, true);
    }
    // Item deletions go into a list held by the tank's own record, so a single undo brings back
    // animals, items and walls together.
    ItemEditUndo& items = record->removed_items();
    // What lives only in water goes with the water, then the walls take the tank's marks and water.
    for (int which = 0; which <= 1; ++which)
        for (int32_t k = zoo->item_count(which); k >= 1; --k) {
            Item* item = zoo->item(k, which);
            const ItemInfo* info = item ? item->info() : nullptr;
            if (info && (info->more_flags & item_only_in_water) && tank->in_tank(item->x, item->y))
                ParkEditor(*zoo).delete_item(item, &items, false);
        }
    // Reaches one cell past the tank on each side, so 10 to 14 becomes 9 to 15 and the
    // neighbouring cells are recalculated too. It is copied before the wall goes, as the tank is
    // not read after that.
    const CellRect box{tank->x1 - 1, tank->z1 - 1, tank->x2 + 1, tank->z2 + 1};
    ParkEditor(*zoo).delete_item(wall, &items, false);
    zoo->recal_everything_after_adjust_z(box, true, false);
    zoo->reset_fence_mesh();
    return 1;
}
