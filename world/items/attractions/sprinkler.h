#pragma once
// A lawn sprinkler (item type 157): its water effect runs for half an hour of game time, rests for half
// an hour (longer while it rains) and turns about the vertical while it runs.
#include "world/items/item.h"

class Sprinkler : public Item {
public:
    static constexpr const char* script = "SPRINKLERSYSTEM";
    static constexpr float phase_minutes = 30.0f;
    static constexpr float turn_per_ms = 0.0007f; // radians per game millisecond

    Sprinkler* as_sprinkler() override { return this; }
    // Item set-up, then the water effect starts (game time) and the phase begins now.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // The item's step, the on and off phases, then the turn of the effect's velocity ranges.
    void process() override;
    // The item record, then an empty piece.
    int write(File& file) override;
    int read(File& file) override;

private:
    bool raining();
};
