#pragma once
// The move mode (12): a click picks up an item or a unit, a second click puts it down. What was picked up
// is highlighted (ghosted, with a preview following the mouse) until it is put down or let go.
#include "engine/dyn_array.h"
#include "view/modes/input_mode.h"

#include <cstdint>

class Item;
class Tank;
class Unit;
class WorldObject;

class MoveMode : public InputMode {
public:
    using InputMode::InputMode;

    void init() override;
    void deinit() override;
    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_move();
    void render_move();
    // The highlight of what was picked up ends: the previews let go, the actors in their own colours, the
    // ground and water lifted with an item back where it stands.
    void clear_highlight();
    // The previews stand under the mouse: hidden from this frame's picks.
    void hide_previews();
    // The height of a held unit's ghost at the target: a swimmer's at the target cell's surface less half
    // its height, any other's move_height.
    float move_unit_height(const Zoo& zoo, const Unit& unit) const;
    // The held unit's preview at the target cell, turned, at that height and idle; an animal whose model has
    // an offset point stands where that point of the preview lies.
    void place_unit_preview(Actor& preview, Unit& unit, float height) const;
    // A held station or track point: its station's loop with it at the target, the points joined by lines
    // and the curves drawn as the track tool draws them.
    void draw_held_track_loop(Item& item, float height);
    // The unit held while it lives with its stamp (null otherwise); picking up what lies under the mouse;
    // letting go (back to mode 0 when the move was handed over); putting down at the target.
    Unit* held_unit() const;
    // The item held while it lives with its stamp; otherwise the held state is dropped and null returned.
    Item* held_item();
    void move_pick_up(Zoo& zoo);
    // The held item's own dug ground and water over its present place: taken away (take) or made again,
    // with its passable cells too when asked.
    void move_item_ground(Zoo& zoo, const Item& item, bool take, bool passable);
    void move_let_go();
    void move_put_unit_down(Zoo& zoo, Unit& unit);
    void move_put_item_down(Zoo& zoo, Item& item);
    // A tank lifted by one of its water-level pieces: its pieces ghosted with a preview each, Page Up and
    // Page Down stepping the water offset by 10 within the tank's limits, the click applying the new level.
    void move_lift_tank(Zoo& zoo, Item& piece, Tank& tank);
    void move_step_water_level(Zoo& zoo, const Item& piece);
    void move_apply_water_level(Zoo& zoo, Tank& tank);
    void render_lifted_tank(Zoo& zoo, const Item& piece);

    // What the pick-up takes (0 anything; 1 items but track points, 2 animals, 3 staff, 4 track points),
    // and whether the default mode handed the move over.
    uint8_t move_kind = 0, move_picked = 0;
    uint32_t move_item_id = 0;
    uint32_t move_item_stamp = 0; // the held item's creation stamp
    int16_t move_x = 0, move_z = 0;
    int16_t move_unit_id = 0;
    uint32_t move_unit_stamp = 0;
    int16_t move_hover_unit = 0; // the unit under the mouse
    uint8_t move_orientation = 0;
    float move_height = 0.0f;
    float move_elevation = 0.0f;
    WorldObject* move_preview = nullptr;
    WorldObject* move_unit_preview = nullptr;
    DynArray move_tank_previews{}; // owned WorldObject pointers
    DynArray move_tank_parts{};
};
