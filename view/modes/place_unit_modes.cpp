// Placing units in the park view: an adopted or stored animal (mode 16) shown as a ghost at the mouse,
// turned by a drag and bought (or taken from the player's store) on a click; a hired applicant (mode 18)
// facing the camera, placed on the press. Both outline their footprint in the colour of the placement test.
#include "view/modes/place_unit_modes.h"

#include "animals/animal.h"
#include "data/living/animation_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "engine/direction.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "game/career/animal_record.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/shell/game_clock.h"
#include "game/undo/unit_undo.h"
#include "people/human.h"
#include "render3d/geometry.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "units/zoo_units.h"
#include "view/adoption_side.h"
#include "view/career_animals_side.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Drives two placement modes, one for animals and one for staff, along the same path. The process
// half reads mouse and keys, acts on a click or press with the stored cursor cell and facing, then
// stores the cell now under the mouse. The render half builds a ghost when the preview object has
// no actor, moves it to the stored cell and runs the placement test again for the outline colour
// and the cursor flag. The two halves talk through the fields of the class. The preview objects
// last from init to deinit, while leaving a mode releases its ghost.
constexpr Colour place_unit_allowed = {0, 255, 0, 255};
constexpr Colour place_unit_refused = {255, 0, 0, 255};
// A hold must last longer than this to turn the animal: at exactly 200 ms the facing stays, at 201
// ms the drag is read.
constexpr uint32_t place_unit_turn_ms = 200;
constexpr uint16_t place_unit_gender_key = 39; // "'"
constexpr uint16_t place_unit_prev_key = 91;   // "["
constexpr uint16_t place_unit_next_key = 93;   // "]"
// One bit of the cursor flags shared by the view's modes, so it is set or cleared by mask and the
// other bits are kept.
constexpr uint8_t place_unit_cursor_ok = 2;
// World units along one side of a cell: cell 3 begins at 96 and has its centre at 112.
constexpr float place_unit_cell = 32.0f;
// Bound, in days, of the random amount taken off a birth day, so animals bought on the same day
// can differ in age.
constexpr int32_t place_unit_birth_spread = 186;
constexpr uint16_t place_unit_animal_code = 4;
constexpr uint16_t place_unit_unstore_code = 17;
constexpr uint16_t place_unit_staff_code = 5;
constexpr uint32_t place_unit_animal_actor = 15;
constexpr uint32_t place_unit_staff_actor = 14;
// Highest staff type that can be hired; hire_at_cursor accepts 1 to 13, and 0 stands for no
// applicant.
constexpr int place_unit_human_types = 13;

// Index 0 or below means no animal is chosen and gives null, so callers need one null test for
// both an empty choice and a missing record.
const SpeciesModelInfo* place_unit_species(int16_t index) { return index > 0 ? model_species_res.get(index) : nullptr; }

// The animal's square footprint: the larger of its length and width.
int place_unit_size(const SpeciesModelInfo& m) { return std::max<int>({m.sizes[0], m.sizes[1], 1}); }

// An unknown type, or a size below 1, counts as one cell, so the footprint is never empty.
int place_unit_staff_size(int human_type) {
    const HumanType* type = human_res.get_human_type(human_type);
    return type ? std::max<int>(type->unit_size, 1) : 1;
}

// The object starts without a ghost; the render methods add the actor later, once a model is
// known.
WorldObject* place_unit_new_preview() {
    auto* object = new WorldObject;
    object->set_active();
    return object;
}

// Takes the pointer by reference so the field itself becomes null, which the render methods test
// before they touch a preview. The model has to be released while the object still exists.
void place_unit_delete_preview(WorldObject*& object) {
    if (!object) return;
    object->release_model(false);
    delete object;
    object = nullptr;
}

} // namespace

// Allocates both previews, which this class then owns until deinit. A second init without a deinit
// between them would lose the first pair.
void PlaceUnitModes::init() {
    place_facing = 0;
    staff_preview = place_unit_new_preview();
    animal_preview = place_unit_new_preview();
}

void PlaceUnitModes::deinit() {
    place_unit_delete_preview(staff_preview);
    place_unit_delete_preview(animal_preview);
}

// Entry clears the stored-animal flag, so a caller that places an animal from the player's store
// must set it after the mode has been entered. Otherwise the animal would be handled as a
// purchase.
void PlaceUnitModes::enter(int8_t mode) {
    if (mode == ZOOVIEW_MODE_PLACE_ANIMAL) animal_from_profile = 0;
}

// The animal's facing is reset because the player sets it by dragging and it would carry over to
// the next animal. The staff facing needs no reset, as it is taken from the camera again in
// process_place_staff.
void PlaceUnitModes::leave(int8_t mode) {
    if (mode == ZOOVIEW_MODE_PLACE_ANIMAL) {
        release_preview(animal_preview);
        place_facing = 0;
    } else {
        release_preview(staff_preview);
    }
}

void PlaceUnitModes::process(int8_t mode) {
    if (mode == ZOOVIEW_MODE_PLACE_ANIMAL) process_place_animal();
    else process_place_staff();
}

void PlaceUnitModes::render(int8_t mode) {
    if (mode == ZOOVIEW_MODE_PLACE_ANIMAL) render_place_animal();
    else render_place_staff();
}

// Takes cells and returns world units, with the level plane in x and y and the height in z. The
// footprint's middle is its first cell plus half its size: cell (2, 3) with size 2 gives x = 64 +
// 32 = 96 and y = 96 + 32 = 128. The ground is read only when that middle lies on the map.
Vec3 PlaceUnitModes::ghost_position(const Zoo& zoo, int x, int z, int size) {
    const ZooGrid& grid = *grid_of(&zoo);
    const float half = float(size) * place_unit_cell * 0.5f;
    Vec3 p{float(x) * place_unit_cell + half, float(z) * place_unit_cell + half, 0.0f};
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < float(grid.width) * place_unit_cell &&
        p.y < float(grid.depth) * place_unit_cell)
        p.z = grid.ground_height(p.x, p.y);
    return p;
}

// Static models have no actions to play, and without a matching idle entry the actor keeps what it
// is doing.
void PlaceUnitModes::ghost_idle(Actor& actor, int16_t model, int condition) {
    const ModelInfo* info = model > 0 ? model_res.get(model) : nullptr;
    if (!info || actor.is_static_model()) return;
    const AnimationMapping* idle = animation_res.find_mapping(info->anim_group, 0, condition, 0);
    if (idle) actor.set_action(idle->get_animation(), idle->anim_name, 0, 1, 1, float(idle->blend_time));
}

// Casts a ray through the middle of the view and takes the direction from its far end back to its
// near end. Height is left out of the angle, so the camera's tilt does not matter, only the side
// it looks from.
int PlaceUnitModes::camera_facing_octant() const {
    View3D* const view = park_view();
    if (!view) return 0;
    int32_t vx = 0, vy = 0;
    if (!view->from_screen((view->x0 + view->x1) / 2, (view->y0 + view->y1) / 2, vx, vy)) return 0;
    Segment ray;
    view->pick_ray(float(vx), float(vy), ray);
    Direction toward_camera;
    toward_camera.set_radian(std::atan2(ray.p0.y - ray.p1.y, ray.p0.x - ray.p1.x));
    return toward_camera.get_octant();
}

// Half the animal's height is the lift, at 16 units for each step of sizes[2]. With a height of 2
// the lift is 32, so a swimmer's origin sits 32 below the water surface, or 32 above the ground in
// a dry cell. The cases run in order: off the map, swimmer, land animal or dry cell, then the
// surface animal.
float PlaceUnitModes::animal_ghost_height(const Zoo& zoo, const SpeciesModelInfo& m, int x, int z, float ground) {
    const ZooGrid& grid = *grid_of(&zoo);
    const ZooCell* cell = x >= 0 && z >= 0 && x < grid.width && z < grid.depth ? grid.cell(x, z) : nullptr;
    if (!cell) return ground;
    const int height_value = m.sizes[2];
    const float water = ZooGrid::level_to_height(cell->water_level());
    const float lift = float(height_value) * 16.0f;
    if (m.marine) return cell->water_level() != zoo_no_water_level ? water - lift : ground + lift;
    if (!m.amphibious || cell->water_kind() == water_none) return ground;
    // A surface animal floats only where every cell of its block is deep enough.
    // A block reaching past the map's edge floats as well.
    const int size = place_unit_size(m);
    // This test must come before the loops: it keeps x + size and z + size inside the grid, and
    // the loops read up to and including those cells.
    if (x + size >= grid.width || z + size >= grid.depth) return water - lift;
    // Both bounds are inclusive, so size 2 at cell 5 reads 5, 6 and 7. One place no deeper than
    // sizes[2] is enough to put the animal on the ground.
    for (int bx = x; bx <= x + size; ++bx)
        for (int bz = z; bz <= z + size; ++bz)
            if (grid.water_depth(bx, bz) <= float(height_value)) return ground;
    return water - lift;
}

// Shared by the click and the drawing, so the colour shown follows the rule that decides the
// purchase. The negated flag tells the test whether the animal is being bought, matching the
// charge argument given to zoo_add_animal.
bool PlaceUnitModes::animal_placeable(const Zoo& zoo) const {
    const SpeciesModelInfo* m = place_unit_species(animal_model);
    if (!m) return false;
    const int size = place_unit_size(*m);
    return zoo_can_place_animal(zoo, uint16_t(m->subspecies), m->variant,
                                CellRect::sized(animal_cursor_x, animal_cursor_z, size, size), !animal_from_profile,
                                nullptr, place_facing);
}

// Narrows a swimmer's square on its shorter side, half the difference at each edge. Length 4 and
// width 2 give a square of 4 and d = 1; at facing 0 or 4 the x side shrinks to 2 cells, at other
// facings the z side does. A difference of 1 gives d = 0 and leaves the square whole.
CellRect PlaceUnitModes::animal_outline() const {
    const SpeciesModelInfo* m = place_unit_species(animal_model);
    if (!m) return {};
    const int size = place_unit_size(*m);
    CellRect cells = CellRect::sized(animal_cursor_x, animal_cursor_z, size, size);
    const int length = m->sizes[0], width = m->sizes[1];
    if (!m->marine || place_facing < 0 || length == width) return cells;
    // A swimmer's block is square; its outline keeps to its own length and width.
    const int d = (std::max(length, width) - std::min(length, width)) / 2;
    const bool along_x = place_facing == 0 || place_facing == 4;
    const bool narrow_z = length < width ? along_x : !along_x;
    return narrow_z ? cells.grown(0, -d) : cells.grown(-d, 0);
}

// The order matters: cancelling comes first, then turning, then the keys that may swap the model,
// then the click, and last the new cursor cell. Without a chosen animal nothing is handled, not
// even the right button.
void PlaceUnitModes::process_place_animal() {
    ViewPanels& panels = view_panels();
    if (animal_model == 0) return;
    // With the mouse over the adoption panel the rest is skipped, so a click there neither buys
    // nor cancels, and the cursor cell and facing keep their values.
    if (point_on_panel(adopt_animal_panel, input.mouse_x, input.mouse_y, 0, 0, true)) return;
    Zoo* zoo = current_zoo();
    if (!zoo) return;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        // Read before the mode changes, so the choice of panel cannot depend on what the change
        // does to the flag.
        const bool from_profile = animal_from_profile != 0;
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        if (from_profile) panels.open(career_animals_page, 0);
        else panels.open(adopt_animal_panel, 1);
        return;
    }

    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    // A long hold turns the animal from the pressed cell toward the cell under the mouse. If
    // either point misses the ground the facing stays.
    if (input.mouse_held(BUTTON_LEFT) && Misc::time_ms() - left.press_time > place_unit_turn_ms) {
        int16_t cx = 0, cz = 0, px = 0, pz = 0;
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr) &&
            picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr))
            if (const uint8_t turned = exhibit_drag_orientation(0xFF, px, pz, cx, cz); turned != 0xFF)
                place_facing = turned;
        // Keeps the facing within 0 to 6 by wrapping: 7 becomes 0, and a negative value becomes 6.
        if (place_facing > 6) place_facing = 0;
        if (place_facing < 0) place_facing = 6;
    }

    if (const SpeciesModelInfo* m = place_unit_species(animal_model)) {
        if (input.key_pressed(place_unit_gender_key)) {
            const char other = m->gender == 'M' ? 'F' : 'M';
            // With no model of the other gender the animal stays as it is.
            if (const uint16_t found = model_species_res.find_model(m->subspecies, other, m->variant)) {
                // The old ghost has the wrong body, and render_place_animal builds a new one only
                // when the preview has no actor.
                if (animal_preview) animal_preview->release_model(false);
                animal_model = int16_t(found);
                adoption_side().gender_changed(other == 'F');
            }
        }
        // The bracket keys are ignored while a tutorial runs, so the selection cannot be stepped
        // away from there; the gender key is not held back.
        int tutorial = 0, step = 0;
        tutorial_side().tutorial_state(tutorial, step);
        if (tutorial == 0 && input.key_pressed(place_unit_prev_key)) adoption_side().step_selection(-1);
        if (tutorial == 0 && input.key_pressed(place_unit_next_key)) adoption_side().step_selection(1);
    }

    // Looked up again because the keys above may have changed animal_model; the earlier pointer
    // could describe the previous animal.
    const SpeciesModelInfo* m = place_unit_species(animal_model);
    if (input.mouse_clicked(BUTTON_LEFT) && park_view() && m) {
        // Declared before the zoo changes and alive to the end of this block, so it spans the
        // whole placement.
        AnimalMoodWatch watch(*zoo);
        const bool charge = !animal_from_profile;
        if (animal_placeable(*zoo)) {
            const SubspeciesInfo* kind = species_res.get_subspecies(m->subspecies);
            const float price = kind ? kind->price : 0.0f;
            double born = double(game_clock.day);
            // Any variant but 'B' starts at adult age. On day 1000 with an adult age of 2 and a
            // random 100, the birth day is 1000 - 730 - 100 = 170; a 'B' animal would get 900.
            if (m->variant != 'B') born -= double(kind ? kind->adult_age : 0.0f) * 365.0;
            const auto day =
                uint32_t(std::max<int64_t>(int64_t(born) - misc.random_range(0, place_unit_birth_spread), 0));
            AnimalRecord record;
            record.generate(animal_model, animal_variant, day, nullptr, nullptr);
            Unit* unit = zoo_add_animal(*zoo, animal_cursor_x, animal_cursor_z, uint16_t(m->subspecies), &record,
                                        charge, place_facing);
            // Nothing made: nothing booked, no record, and the mode stays.
            if (unit) {
                unit->heading.set_octant(place_facing);
                if (animal_from_profile) {
                    const int32_t stored = career_animals_side().career_selected_animal();
                    // The stored record is applied over the generated one and then removed, in
                    // that order, so the unit gets its saved state and the same animal cannot be
                    // placed twice.
                    if (player_profile.animals.get(stored)) {
                        player_profile.animals.apply_to_unit(stored, *unit);
                        player_profile.animals.remove(stored);
                    }
                    career_animals_side().set_career_selected_animal(0);
                    // No charge was passed for a stored animal, so its price is added to the
                    // firm's assets here instead of being moved there by a purchase.
                    if (Firm* firm = firm_array.get(grid_of(zoo)->firm_id)) firm->add_asset(1, price);
                    set_mode(ZOOVIEW_MODE_DEFAULT, 1);
                    panels.open(career_animals_page, 0);
                    set_undo(new AnimalUnstoreUndo(*unit), place_unit_unstore_code);
                } else {
                    // A bought animal leaves the mode running, so further clicks buy more of the
                    // same kind. The undo record carries the price as a move from 0 to 1.
                    auto* undo_record = new UnitPlaceUndo(*unit);
                    undo_record->cost.set_asset_move(0, 1, price, 0xFF00FF00u);
                    set_undo(undo_record, place_unit_animal_code);
                }
            }
            // Runs whether or not a unit was made, because the generated name belongs to this
            // local record in both cases.
            record.free_name();
        }
    }

    // Kept last so that the click above used the cell the ghost was drawn on. A missed pick leaves
    // the old cell, and the ghost waits there.
    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        animal_cursor_x = cx, animal_cursor_z = cz;
    animal_view_octant = uint8_t(camera_facing_octant());
}

void PlaceUnitModes::render_place_animal() {
    uint8_t& cursor_flags = modes().cursor_flags;
    const SpeciesModelInfo* m = place_unit_species(animal_model);
    // The variant's look is applied once, when the ghost is made. Code that changes animal_model
    // or animal_variant must release the preview, or the old look stays on screen.
    if (animal_preview && !animal_preview->actor && m)
        if (ModelHandle* model = m->get_model())
            if (Actor* actor =
                    create_ghost_actor(model, place_unit_animal_actor, animal_preview, *animal_preview, nullptr))
                UAnimal::apply_species_variant(actor, animal_model, animal_variant);
    Zoo* zoo = current_zoo();
    if (!zoo || !m) return;
    const int size = place_unit_size(*m);

    if (Actor* actor = animal_preview ? animal_preview->actor : nullptr) {
        Vec3 p = ghost_position(*zoo, animal_cursor_x, animal_cursor_z, size);
        // The ground height found by ghost_position goes in as the fallback for animals that do
        // not float or swim.
        p.z = animal_ghost_height(*zoo, *m, animal_cursor_x, animal_cursor_z, p.z);
        actor->set_heading(place_facing);
        actor->set_position(p.x, p.y, p.z);
        ghost_idle(*actor, m->model, 0);
    }

    const bool allowed = animal_placeable(*zoo);
    cursor_flags = uint8_t(allowed ? cursor_flags | place_unit_cursor_ok : cursor_flags & ~place_unit_cursor_ok);
    const CellRect outline = animal_outline();
    tools().draw_cell_grid(int16_t(outline.x1), int16_t(outline.z1), int16_t(outline.x2), int16_t(outline.z2),
                           allowed ? place_unit_allowed : place_unit_refused, 0, 0);
}

// The zoo comes from the hiring firm, not from the view. The footprint uses staff_type, while
// render_place_staff takes the type from the model's record, so the two fields must describe the
// same kind of staff for the outline to match the test.
Unit* PlaceUnitModes::hire_at_cursor() {
    Firm* firm = staff_firm ? firm_array.get(staff_firm) : nullptr;
    Zoo* zoo = firm ? firm->zoo() : nullptr;
    if (!zoo || staff_type < 1 || staff_type > place_unit_human_types) return nullptr;
    const int size = place_unit_staff_size(staff_type);
    if (!zoo_can_place_human(*zoo, staff_type, CellRect::sized(staff_cursor_x, staff_cursor_z, size, size), nullptr))
        return nullptr;
    return firm->hire_staff(staff_type, staff_cursor_x, staff_cursor_z, staff_candidate);
}

void PlaceUnitModes::process_place_staff() {
    View3D* const view = park_view();
    // Type, applicant and firm must all be set; a zero in one of them means there is nobody to
    // place.
    if (!staff_type || !staff_candidate || !staff_firm) return;
    ViewPanels& panels = view_panels();
    if (point_on_panel(staff_panel, input.mouse_x, input.mouse_y, 0, 0, true)) return;
    if (!current_zoo()) return;
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        panels.open_again(staff_panel);
        return;
    }
    // Acts when the button goes down, and only inside the main view's rectangle. Unlike a bought
    // animal, a hired applicant ends the mode, since the applicant can be hired once.
    if (view && input.mouse_pressed_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT)) {
        // Nothing hired: no record, and the mode stays.
        if (Unit* unit = hire_at_cursor()) {
            // Uses the octant stored on the previous pass, the one the ghost was drawn with, and
            // not the camera's present one.
            unit->heading.set_octant(staff_facing);
            set_mode(ZOOVIEW_MODE_DEFAULT, 1);
            panels.open_again(staff_panel);
            set_undo(new UnitPlaceUndo(*unit), place_unit_staff_code);
        }
    }
    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        staff_cursor_x = cx, staff_cursor_z = cz;
    staff_facing = uint8_t(camera_facing_octant());
}

void PlaceUnitModes::render_place_staff() {
    uint8_t& cursor_flags = modes().cursor_flags;
    Zoo* zoo = current_zoo();
    const HumanModelInfo* record = zoo && staff_model ? model_human_res.get(staff_model) : nullptr;
    if (!zoo) return;
    // As with the animal, textures are set only when the ghost is made, so a new applicant needs
    // the preview released first.
    if (record && staff_preview && !staff_preview->actor)
        if (ModelHandle* model = record->get_model())
            if (Actor* actor =
                    create_ghost_actor(model, place_unit_staff_actor, staff_preview, *staff_preview, nullptr))
                UHuman::apply_model_textures(actor, staff_model, staff_body_variant, staff_head_variant);
    if (!record) return;
    const int type = record->human_type;
    const int size = place_unit_staff_size(type);
    if (Actor* actor = staff_preview ? staff_preview->actor : nullptr) {
        const Vec3 p = ghost_position(*zoo, staff_cursor_x, staff_cursor_z, size);
        actor->set_position(p.x, p.y, p.z);
        actor->set_heading(staff_facing);
        ghost_idle(*actor, record->model, staff_type == 1 ? 0 : 32);
    }
    const bool allowed =
        zoo_can_place_human(*zoo, type, CellRect::sized(staff_cursor_x, staff_cursor_z, size, size), nullptr);
    cursor_flags = uint8_t(allowed ? cursor_flags | place_unit_cursor_ok : cursor_flags & ~place_unit_cursor_ok);
    // The grid's corners are inclusive, hence the minus one: size 2 at cell 5 covers 5 and 6.
    tools().draw_cell_grid(staff_cursor_x, staff_cursor_z, int16_t(staff_cursor_x + size - 1),
                           int16_t(staff_cursor_z + size - 1), allowed ? place_unit_allowed : place_unit_refused, 0, 0);
}
