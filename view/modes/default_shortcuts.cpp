// The default mode's steps that change the park: the Delete key on the item, animal and staff panels, Shift
// over and with a click on something to remove it, Ctrl to pick it up for the move mode, and the answer to
// the sell and dismiss questions.
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/undo/unit_undo.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/modes/default_mode.h"
#include "view/modes/move_mode.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_item.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <string>

namespace {

constexpr uint16_t key_delete = 0x5300;
constexpr int item_class_train = 21, item_class_show = 22, item_class_boat = 23;
constexpr uint16_t undo_code_item_edit = 3, undo_code_dismissal = 7;
constexpr int32_t text_dismiss = 1, text_sell = 2;
constexpr int water_level_base = 960;

// The mode that asked the sell or dismiss question answers it.
DefaultMode* default_asking = nullptr;

int32_t default_removal_answer(uint8_t answer) {
    return default_asking ? default_asking->confirm_unit_removal(answer) : 1;
}

uint16_t default_item_type(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}
uint16_t default_item_class(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_class : 0;
}

// The tank a tank piece belongs to; null for any other item.
Tank* default_piece_tank(Zoo& zoo, Item& item) {
    TankItem* piece = item.as_tank_item();
    return piece && piece->tank_id ? zoo.tanks.get(piece->tank_id) : nullptr;
}

// The cell of a hit point; false off the map.
bool default_hit_cell(const Zoo& zoo, const PickResult& hit, int& cx, int& cz) {
    if (hit.x < 0.0f || hit.z < 0.0f) return false;
    cx = static_cast<int>(hit.x / zoo_cell_size);
    cz = static_cast<int>(hit.z / zoo_cell_size);
    return cx < zoo.width && cz < zoo.depth;
}

// The fence piece of the merged fence mesh under the hit: the last listed fence whose footprint holds the
// hit cell; null when the hit is no fence mesh or none holds it.
Item* default_hit_fence(const Zoo& zoo, const PickResult& hit) {
    if (hit.actor || !hit.mesh || hit.mesh->owner_kind != plane::owner_fences) return nullptr;
    int cx = 0, cz = 0;
    if (!default_hit_cell(zoo, hit, cx, cz)) return nullptr;
    for (int32_t k = zoo.list(list_fences).count; k >= 1; --k)
        if (Item* fence = zoo.fence(k); fence && fence->footprint().contains(cx, cz)) return fence;
    return nullptr;
}

// The tank whose water a mesh hit without an actor lies in: the hit cell belongs to a tank and the hit is
// no higher than the cell's raw water level less 960 (a dry tank cell takes every hit up to 449).
Tank* default_hit_tank_water(Zoo& zoo, const PickResult& hit) {
    if (!hit.hit() || hit.actor) return nullptr;
    int cx = 0, cz = 0;
    if (!default_hit_cell(zoo, hit, cx, cz)) return nullptr;
    const ZooCell* cell = zoo.cell(cx, cz);
    if (!cell || !cell->tank_id()) return nullptr;
    if (hit.height > static_cast<float>(cell->water_level()) - water_level_base) return nullptr;
    return zoo.tanks.get(cell->tank_id());
}

// The unit's footprint lies inside the cell rectangle (inclusive).
bool default_unit_inside(const Unit& unit, int x1, int z1, int x2, int z2) {
    int cx = 0, cz = 0;
    default_unit_cell(unit, cx, cz);
    return cx >= x1 && cz >= z1 && cx + unit.size - 1 <= x2 && cz + unit.size - 1 <= z2;
}

// An item the player deletes through the default mode: watched moods, one undo record of code 3.
void default_delete_item(ViewModes& modes, Zoo& zoo, Item& item, bool show_costs) {
    AnimalMoodWatch watch(zoo);
    auto* record = new ItemEditUndo(item.zoo_id);
    modes.set_undo(record, undo_code_item_edit);
    ParkEditor(zoo).delete_item(&item, record, show_costs);
}

} // namespace

void DefaultMode::ask_removal(Zoo& zoo, Unit& unit) {
    if (!zoo_can_remove_unit(zoo, unit, false, false)) {
        question_box().show(modes().status_text, nullptr, 1, "default");
        set_status_text("");
        return;
    }
    const std::string name = unit.display_name();
    std::string text;
    if (unit.is_staff()) {
        const HumanType* type = human_res.get_human_type(unit.human_type());
        text = t_basic.get_in_section("ZOOVIEW", text_dismiss, type ? type->title : "", name.c_str());
    } else if (unit.is_animal()) {
        const SubspeciesInfo* sub = species_res.get_subspecies(unit.subspecies());
        text = t_basic.get_in_section("ZOOVIEW", text_sell, sub ? sub->title : "", name.c_str());
    } else if (!unit.is_visitor()) {
        set_status_text("");
        return;
    }
    default_asking = this;
    question_box().show(text.c_str(), &default_removal_answer, 2, "i_que");
    confirm_unit_id = unit.id;
    confirm_unit_stamp = unit.created_ms;
    set_status_text("");
}

void DefaultMode::default_delete_keys(const DefaultFrame& frame) {
    uint8_t& in_mode_step = modes().in_mode_step;
    ViewPanels& panels = view_panels();
    const bool level_one = game.scenario_level == 1;

    // The item panel's item.
    const int32_t item_id = panels.is_open(item_detail_panel) ? panels.shown_value(item_detail_panel) : 0;
    if (Item* item = item_id > 0 ? item_array.item(static_cast<uint32_t>(item_id)) : nullptr) {
        const uint8_t saved = in_mode_step;
        in_mode_step = 0;
        const ItemInfo* info = item->info();
        Zoo* zoo = item->zoo();
        const uint16_t type = default_item_type(*item), cls = default_item_class(*item);
        bool ok = info && zoo && (info->flags & item_player_delete) && zoo->can_remove_item(item, false);
        ok = ok && !(cls == item_class_shop && panels.is_open(goods_panel)) &&
             !((type == item_type_train_station || type == item_type_boat_lake) &&
               panels.is_open(touring_facility_panel)) &&
             !(type == item_type_animal_theater && panels.is_open(animal_show_panel)) &&
             !(type == item_type_education_center && panels.is_open(edu_center_panel));
        if (ok && !level_one && input.key_pressed(key_delete) && zoo->can_remove_item(item, false)) {
            default_delete_item(modes(), *zoo, *item, true);
            panels.close(item_detail_panel);
        }
        in_mode_step = saved;
    }

    // The animal shown in the animal panel, the employee in the staff panel.
    for (ViewPanel panel : {animal_panel, staff_panel}) {
        if (level_one || !panels.is_open(panel) || !input.key_pressed(key_delete)) continue;
        const int32_t id = panels.shown_value(panel);
        Unit* unit = id > 0 ? unit_array.get(id) : nullptr;
        if (!unit || !(panel == animal_panel ? unit->is_animal() : unit->is_staff())) continue;
        Zoo* zoo = zoo_list.zoo(unit->zoo_index);
        if (!zoo) zoo = frame.zoo;
        const uint8_t saved = in_mode_step;
        in_mode_step = 1;
        ask_removal(*zoo, *unit);
        in_mode_step = saved;
    }
}

void DefaultMode::default_shortcuts(const DefaultFrame& frame, const PickResult& press_hit,
                                    const PickResult& mouse_hit) {
    View3D* const view = park_view();
    uint8_t& in_mode_step = modes().in_mode_step;
    if (frame.shift == frame.ctrl || frame.alt || !frame.zoo) return;
    Zoo& zoo = *frame.zoo;
    ViewPanels& panels = view_panels();
    const bool clicked = view && input.mouse_clicked_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT);
    const int tutorial = frame.tutorial, step = frame.step;

    if (frame.shift) {
        // Hover: the tests leave their reasons on the status line.
        if (Item* item = default_hit_item(mouse_hit)) {
            if (Tank* tank = default_piece_tank(zoo, *item)) zoo.can_remove_tank(*tank);
            else zoo.can_remove_item(item, false);
        } else if (Item* fence = default_hit_fence(zoo, mouse_hit)) {
            if (default_item_type(*fence) == item_type_fence) zoo.can_remove_item(fence, false);
        } else if (Tank* tank = default_hit_tank_water(zoo, mouse_hit)) {
            zoo.can_remove_tank(*tank);
        }
        if (!clicked) return;

        if (Item* item = default_hit_item(press_hit)) {
            if (tutorial == 6) return;
            if (tutorial == 4 && step == 12 && !(item->x >= 66 && item->x <= 131 && item->y >= 66 && item->y <= 97))
                return;
            if (item->as_tank_item()) {
                // The removal mode's tank question; a refused tank shows nothing.
                Tank* tank = default_piece_tank(zoo, *item);
                if (tank && zoo.can_remove_tank(*tank)) modes().remove_mode().ask_tank_removal(*tank);
                else set_status_text("");
                return;
            }
            const uint16_t cls = default_item_class(*item);
            const bool shown = panels.is_open(item_detail_panel) &&
                               panels.shown_value(item_detail_panel) == static_cast<int32_t>(item->id);
            if (shown &&
                (((cls == item_class_train || cls == item_class_boat) && panels.is_open(touring_facility_panel)) ||
                 (cls == item_class_show && panels.is_open(animal_show_panel)) ||
                 (cls == item_class_shop && panels.is_open(goods_panel))))
                return;
            const ItemInfo* info = item->info();
            if (!info || !(info->flags & item_player_delete) || !zoo.can_remove_item(item, false)) return;
            sound_man.play("I_REMOVE", nullptr);
            if (shown) panels.close(item_detail_panel);
            default_delete_item(modes(), zoo, *item, cls != item_class_fence);
            zoo.reset_fence_mesh();
        } else if (Item* fence = default_hit_fence(zoo, press_hit)) {
            if (tutorial == 4 || tutorial == 6) return;
            if (default_item_type(*fence) != item_type_fence || !zoo.can_remove_item(fence, false)) return;
            default_delete_item(modes(), zoo, *fence, false);
            zoo.reset_fence_mesh();
        } else if (Unit* unit = default_hit_unit(press_hit)) {
            if (tutorial == 4 || (tutorial == 6 && step != 14)) return;
            // In the sixth tutorial only an animal on the marked cells is asked about (a refusal still shows).
            if (tutorial == 6 && zoo_can_remove_unit(zoo, *unit, false, false)) {
                int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
                uint16_t tanks[2] = {};
                tutorial_side().tutorial_marks(x1, z1, x2, z2, tanks);
                int cx = 0, cz = 0;
                default_unit_cell(*unit, cx, cz);
                if (!unit->is_animal() || cx < x1 || cx > x2 || cz < z1 || cz > z2) return;
            }
            ask_removal(zoo, *unit);
        } else if (Tank* tank = default_hit_tank_water(zoo, press_hit)) {
            if (zoo.can_remove_tank(*tank)) modes().remove_mode().ask_tank_removal(*tank);
            else set_status_text("");
        }
        return;
    }

    // Ctrl: hover tests, then a click picks the thing up for the move mode.
    if (Item* item = default_hit_item(mouse_hit)) zoo.can_move_item(*item, -1, -1, -1);
    else if (Unit* unit = default_hit_unit(mouse_hit)) zoo_can_move_unit(zoo, *unit, -1, -1, -1);
    if (!clicked) return;

    if (Item* item = default_hit_item(press_hit)) {
        const ItemInfo* info = item->info();
        if (!info || !(info->flags & item_player_adjust)) return;
        if (info->item_class == item_class_fence && info->item_type != item_type_fence_door) return;
        if (!zoo.can_move_item(*item, -1, -1, -1)) return;
        set_mode(ZOOVIEW_MODE_MOVE, 1);
        // The move mode takes the item's own ground and water away as it picks it up.
        modes().move_mode().move_kind = info->item_type == item_type_train_track_point ? 4 : 1;
        modes().move_mode().move_picked = 1;
        modes().run_step(false); // the move mode picks it up with this frame's click
        in_mode_step = 1;
    } else if (Unit* unit = default_hit_unit(press_hit)) {
        if (tutorial == 4) return;
        if (tutorial == 6) {
            if (step != 22 && step != 24) return;
            int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
            uint16_t tanks[2] = {};
            tutorial_side().tutorial_marks(x1, z1, x2, z2, tanks);
            const Tank* tank = zoo.tanks.get(tanks[step == 22 ? 0 : 1]);
            if (!tank) return;
            if (!default_unit_inside(*unit, tank->x1, tank->z1, tank->x2, tank->z2)) return;
        }
        if (!zoo_can_move_unit(zoo, *unit, -1, -1, -1)) return;
        set_mode(ZOOVIEW_MODE_MOVE, 1);
        if (unit->is_animal()) modes().move_mode().move_kind = 2;
        else if (unit->is_staff()) modes().move_mode().move_kind = 3;
        modes().move_mode().move_picked = 1;
        modes().run_step(false);
        in_mode_step = 1;
    }
}

int32_t DefaultMode::confirm_unit_removal(uint8_t answer) {
    if (answer != 1) return 1;
    Unit* unit = unit_array.get(confirm_unit_id);
    if (!unit || unit->created_ms != confirm_unit_stamp) return 1;
    Zoo* zoo = zoo_list.zoo(unit->zoo_index);
    if (!zoo || !zoo_can_remove_unit(*zoo, *unit, false, false)) return 1;
    if (unit->is_staff()) {
        set_undo(new HumanRemovalUndo(*unit), undo_code_dismissal);
        if (Tank* tank = zoo->tanks.get(unit->cell_tank_id())) tank->remove_human(static_cast<uint16_t>(unit->id));
        if (Firm* firm = firm_array.get(zoo->firm_id)) firm->fire_staff(*unit, false);
    } else if (unit->is_animal()) {
        AnimalMoodWatch watch(*zoo);
        if (Tank* tank = unit->get_tank(-1, -1)) tank->remove_animal(static_cast<uint16_t>(unit->id));
        zoo_remove_unit(*zoo, *unit, true, true);
    } else if (unit->is_visitor()) {
        if (Tank* tank = zoo->tanks.get(unit->cell_tank_id())) tank->remove_human(static_cast<uint16_t>(unit->id));
        zoo_remove_unit(*zoo, *unit, true, false);
    }
    return 1;
}
