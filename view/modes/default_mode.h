#pragma once
// The default mode (0): a double click opens the panel of what it hits, a thought bubble under the mouse
// shows its help; the Delete key on the item, animal and staff panels, Shift with a click removes and Ctrl
// with a click picks up to move. What its steps share within one frame: the running tutorial and its gate,
// the modifier groups and the shown zoo; and the item or unit an actor of a pick shows.
#include "view/modes/input_mode.h"

#include <cstdint>

class Item;
class ThoughtBubble;
class Unit;
class Zoo;

struct DefaultFrame {
    int tutorial = 0, step = 0;
    bool gate = true; // opened for the rest of the frame by a double click a tutorial step allows
    bool shift = false, ctrl = false, alt = false;
    Zoo* zoo = nullptr;
};

// The item of an item's actor (kind 3), the unit of a unit's actor (kinds 7 and 8); null otherwise.
Item* default_hit_item(const PickResult& hit);
Unit* default_hit_unit(const PickResult& hit);
// The cell of the unit's footprint's first corner: (position - half the footprint) / 32 on each axis.
void default_unit_cell(const Unit& unit, int& cx, int& cz);

class DefaultMode : public InputMode {
public:
    using InputMode::InputMode;

    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_default();
    void render_default();
    // The handler over this frame's two picks: at the left button's press point (for the double click and
    // the clicks) and under the mouse (for the hover tests).
    void run_default(const PickResult& press_hit, const PickResult& mouse_hit);
    // The sell and dismiss questions' answer: on OK (1) the unit named by confirm_unit_id goes while its
    // creation stamp is still confirm_unit_stamp and it may still be removed. Always 1.
    int32_t confirm_unit_removal(uint8_t answer);
    // The sound an animal makes when double clicked: its species code, "_M" or "_F" for an adult of
    // subspecies 22, "S" for a young one, then 1 + random % 3. Empty without a species.
    static void animal_call(const Unit& animal, uint32_t random, char out[16]);
    // The tutorial gate of the default mode: false blocks every step but the double clicks a tutorial
    // step allows.
    static bool default_gate(int tutorial, int step);
    // The steps of the handler; the double click is false when it ends the handler for this frame.
    bool default_double_click(DefaultFrame& frame, const PickResult& hit);
    void default_delete_keys(const DefaultFrame& frame);
    void default_shortcuts(const DefaultFrame& frame, const PickResult& press_hit, const PickResult& mouse_hit);
    // The hover help of the thought bubble under the mouse, when it floats over an animal or a visitor.
    void default_bubble_help(const ThoughtBubble& bubble);
    // The sell, dismiss or plain question over a unit that may be removed; a unit that may not shows the
    // reason in a box. Either way the status line is cleared afterwards.
    void ask_removal(Zoo& zoo, Unit& unit);

    int16_t confirm_unit_id = 0;
    uint32_t confirm_unit_stamp = 0;
};
