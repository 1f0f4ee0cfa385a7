// The performer release mode of the park view (26): a ghost of the animal chosen on the show panel follows
// the cursor cell, outlined where it may stand, and a click leads it off the stage onto that cell.
#include "view/modes/performer_mode.h"

#include "animals/animal.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "game/undo/unit_undo.h"
#include "people/human.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/walking/move_area.h"
#include "view/facility_panel_side.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"

#include <cstdint>

namespace {

// Takes one chosen performer out of the item it is inside and sets it on a map cell. Each
// processed frame resolves the unit again through chosen_performer, then handles a right click
// (cancel), a left press (release) and, last, the cursor cell, so a press acts on a cell found
// earlier. The ghost object, its cursor cell and its octant are shared state kept in
// PlaceUnitModes. Rendering gives the ghost its actor when it lacks one, poses it and outlines the
// footprint in the colour of the unit's own destination test.
constexpr Colour performer_allowed = {0, 255, 0, 255};
constexpr Colour performer_refused = {255, 0, 0, 255};
constexpr uint16_t performer_undo_code = 19;
constexpr uint32_t performer_animal_actor = 15;
constexpr uint32_t performer_human_actor = 14;

// The model row of the unit's MODEL table entry, for its idle action.
int16_t performer_model(const Unit& unit) {
    // A missing table row falls through to the final 0, so callers need no null check.
    if (unit.is_animal())
        if (const SpeciesModelInfo* m = model_species_res.get(unit.species_model())) return m->model;
    if (unit.is_human())
        if (const HumanModelInfo* h = model_human_res.get(unit.human_model())) return h->model;
    return 0;
}

} // namespace

// Clears the choice, so the id has to be set after this runs; one written earlier is lost.
void PerformerMode::enter(int8_t) { show_unit_id = 0; }

void PerformerMode::leave(int8_t) {
    release_preview(modes().place_unit_modes().animal_preview);
    show_stamp_id = 0; // the next choice takes the stamp of its own unit
}

void PerformerMode::process(int8_t) { process_release_performer(); }

void PerformerMode::render(int8_t) { render_release_performer(); }

Unit* PerformerMode::chosen_performer() {
    Unit* unit = unit_array.get(show_unit_id);
    // Only a changed id takes a new stamp. If id 7 was first seen with stamp 500, a later unit 7
    // stamped 900 fails the comparison below and null is returned.
    if (show_unit_id != show_stamp_id) {
        show_stamp_id = show_unit_id;
        show_unit_stamp = unit ? unit->created_ms : 0;
    }
    return unit && unit->created_ms == show_unit_stamp ? unit : nullptr;
}

void PerformerMode::process_release_performer() {
    View3D* const view = park_view();
    ViewPanels& panels = view_panels();
    PlaceUnitModes& ghost = modes().place_unit_modes();
    Unit* unit = chosen_performer();
    Item* item = unit && unit->inside_item ? item_array.item(unit->inside_item) : nullptr;
    Zoo* zoo = current_zoo();
    // A non-null item implies a non-null unit, which is why unit can be read here after testing
    // only item and zoo.
    if (!item || !zoo || unit->zoo_index != grid_of(zoo)->zoo_id) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        panels.open(animal_show_panel, int32_t(facility_panel_side().last_show_item()));
        return;
    }

    // The cursor cell is the lowest corner of a size by size square. On a map 100 wide a unit of
    // size 2 fits up to x 98, since 98 + 2 - 1 = 99.
    const int size = unit->size;
    const bool on_map = ghost.animal_cursor_x >= 0 && ghost.animal_cursor_x + size - 1 < grid_of(zoo)->width &&
                        ghost.animal_cursor_z >= 0 && ghost.animal_cursor_z + size - 1 < grid_of(zoo)->depth;
    if (view && on_map && input.mouse_pressed_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT)) {
        AnimalMoodWatch watch(*zoo);
        const ItemInfo* info = item->info();
        AnimalTheater* stage =
            info && info->item_type == item_type_animal_theater ? item->as_animal_theater() : nullptr;
        const auto id = static_cast<uint16_t>(unit->id);
        // Only a theater can refuse here; for another item type the outcome rests on leave_item
        // alone.
        const bool refused = info && info->item_type == item_type_animal_theater &&
                             (!stage || !unit->is_animal() || !stage->can_release(id));
        // leave_item changes the unit, so it must stay behind the refusal test. When either fails
        // the mode goes on and the cursor is still updated below.
        if (!refused && unit->leave_item(ghost.animal_cursor_x, ghost.animal_cursor_z)) {
            unit->heading.set_octant(ghost.animal_view_octant);
            settle_show_change(*zoo);
            // Only a release from a theater reopens the show panel and records an undo.
            if (stage) {
                stage->remove_retired(id);
                panels.open(animal_show_panel, int32_t(stage->id));
                set_undo(new ShowLeaveUndo(*unit, *stage), performer_undo_code);
            }
            set_mode(ZOOVIEW_MODE_DEFAULT, 1);
            return;
        }
    }

    // Picked last, and a failed pick keeps the previous cell, so the ghost stays put when the
    // mouse is off the map.
    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        ghost.animal_cursor_x = cx, ghost.animal_cursor_z = cz;
}

void PerformerMode::render_release_performer() {
    PlaceUnitModes& ghost = modes().place_unit_modes();
    Unit* unit = chosen_performer();
    if (!unit) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        return;
    }
    // The actor is made only while the preview object has none. If a table row or model is missing
    // it stays null, and the next frame tries again.
    if (ghost.animal_preview && !ghost.animal_preview->actor) {
        if (unit->is_animal()) {
            const SpeciesModelInfo* m = model_species_res.get(unit->species_model());
            if (ModelHandle* model = m ? m->get_model() : nullptr)
                if (Actor* actor = create_ghost_actor(model, performer_animal_actor, ghost.animal_preview,
                                                      *ghost.animal_preview, nullptr))
                    if (const auto* animal = dynamic_cast<const UAnimal*>(unit)) animal->apply_model_variant(actor);
        } else if (const UHuman* human = unit->as_UHuman()) {
            const HumanModelInfo* h = model_human_res.get(unit->human_model());
            if (ModelHandle* model = h ? h->get_model() : nullptr)
                if (Actor* actor = create_ghost_actor(model, performer_human_actor, ghost.animal_preview,
                                                      *ghost.animal_preview, nullptr))
                    human->apply_textures(actor);
        }
    }
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    const int size = unit->size;
    if (Actor* actor = ghost.animal_preview ? ghost.animal_preview->actor : nullptr) {
        const Vec3 p = PlaceUnitModes::ghost_position(*zoo, ghost.animal_cursor_x, ghost.animal_cursor_z, size);
        actor->set_heading(ghost.animal_view_octant);
        actor->set_position(p.x, p.y, p.z);
        PlaceUnitModes::ghost_idle(*actor, performer_model(*unit), 0);
    }
    MoveArea area(*unit);
    area.cage = -1;
    // Decides only the outline colour; the release does not read it but relies on leave_item.
    const bool allowed = unit->is_valid_destination(ghost.animal_cursor_x, ghost.animal_cursor_z, area, false, false);
    // The corners are inclusive, hence the - 1: size 2 at cell 10 covers 10 to 11.
    tools().draw_cell_grid(ghost.animal_cursor_x, ghost.animal_cursor_z, int16_t(ghost.animal_cursor_x + size - 1),
                           int16_t(ghost.animal_cursor_z + size - 1), allowed ? performer_allowed : performer_refused,
                           0, 0);
}
