#pragma once
// Placing units: an adopted or stored animal (16) follows the mouse, turned by a drag; a hired applicant
// (18) faces the camera. Each click uses the cursor cell of the frame before. The animal's ghost, its cell
// and the camera's octant serve the show performer's release as well.
#include "view/modes/input_mode.h"
#include "world/cell_rect.h"

#include <cstdint>

struct SpeciesModelInfo;
struct Vec3;
class Unit;
class WorldObject;

class PlaceUnitModes : public InputMode {
public:
    using InputMode::InputMode;

    void init() override;
    void deinit() override;
    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_place_animal();
    void render_place_animal();
    void process_place_staff();
    void render_place_staff();
    // The octant of the level direction from the centre of the main view toward the camera; 0 without a
    // view.
    int camera_facing_octant() const;
    // The animal mode's footprint test at the cursor cell with the current model and facing (the reason of
    // a refusal goes to the status line), and its cells (a swimmer is outlined on its own length and width).
    bool animal_placeable(const Zoo& zoo) const;
    CellRect animal_outline() const;
    // The ghost's height over the cursor cell: a swimmer in the water of the cell (above the ground
    // without water), a surface animal on water that is deep enough under its whole block (or a block
    // reaching past the map), any other on the ground.
    static float animal_ghost_height(const Zoo& zoo, const SpeciesModelInfo& model, int x, int z, float ground);
    // The staff member hired from the applicant fields at the cursor cell; null when the firm, its zoo, the
    // type or the place refuse, or the unit cannot be made.
    Unit* hire_at_cursor();
    // A ghost's place over the footprint's centre (height 0 off the map), and its model's idle action
    // (MODEL row; the first condition) for an animated model.
    static Vec3 ghost_position(const Zoo& zoo, int x, int z, int size);
    static void ghost_idle(Actor& actor, int16_t model, int condition);

    int16_t place_facing = 0;
    int16_t animal_model = 0, animal_variant = 0;
    uint8_t animal_from_profile = 0;
    int16_t animal_cursor_x = 0, animal_cursor_z = 0;
    uint8_t animal_view_octant = 0;
    uint16_t staff_model = 0, staff_body_variant = 0, staff_head_variant = 0;
    uint16_t staff_type = 0, staff_candidate = 0, staff_firm = 0;
    int16_t staff_cursor_x = 0, staff_cursor_z = 0;
    uint8_t staff_facing = 0;
    WorldObject* animal_preview = nullptr;
    WorldObject* staff_preview = nullptr;
};
