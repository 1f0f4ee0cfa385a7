#pragma once
// The removal mode (11): a double click sells the object under the mouse, a dragged rectangle every item
// inside. A tank goes after a question.
#include "view/modes/input_mode.h"
#include "world/cell_rect.h"

#include <cstdint>

class Tank;

class RemoveMode : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_remove();
    void render_remove();
    // The tank question's answer handler: on OK (1) the tank named by confirm_tank_id goes with its
    // parts, its animals and what lives in its water. Always 1.
    int32_t confirm_tank_removal(int32_t answer);
    // Asks the tank question for the tank; its answer goes to confirm_tank_removal.
    void ask_tank_removal(const Tank& tank);
    // The object under the mouse on a double click (true when one went), one item sold or taken with its
    // undo record, and the items of a rectangle with the sale booked at once.
    bool remove_single(Zoo& zoo);
    void remove_one(Zoo& zoo, Item& item, bool sell);
    void remove_rect(Zoo& zoo, CellRect area);

    int16_t remove_x1 = 0, remove_z1 = 0, remove_x2 = 0, remove_z2 = 0;
    // What the panel chose to remove: -1 anything, 0 no fences and no track points, 1 fences and tank walls
    // only, 2 track points only.
    int8_t remove_kind = 0;
    int16_t confirm_tank_id = 0;
    int16_t confirm_tank_box[4] = {}; // the asked tank's box: an id reused by another tank is not that tank
};
