#pragma once
// A show performer led off its stage onto a clicked cell (26), shown as the animal ghost of the placing
// modes at their cursor cell.
#include "view/modes/input_mode.h"

#include <cstdint>

class Unit;

class PerformerMode : public InputMode {
public:
    using InputMode::InputMode;

    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_release_performer();
    void render_release_performer();
    // The performer the show panel chose, while the unit of that id is the one first seen under it (its
    // creation stamp is taken then); null once it has gone, even when another unit took its id.
    Unit* chosen_performer();

    int16_t show_unit_id = 0;
    int16_t show_stamp_id = 0;
    uint32_t show_unit_stamp = 0;
};
