#pragma once
// The giant octopus: it lies down or raises itself against its tank (with a larger body while raised), fades
// between the two colours of its table, swims about and keeps the fish heights. A raised octopus lowers
// itself before any order but a move, a sleep or a change of orientation.
#include "animals/sea/sea_species.h"

#include <array>

class UGOctopus : public USeaSpecies {
public:
    static constexpr int factory_id = 14;
    static constexpr uint32_t octopus_record_size = 17;
    static constexpr float raised_half_extents[3] = {288.0f, 288.0f, 160.0f};
    static constexpr int16_t raised_condition = 19;
    // Its colours (R, G, B, A): white and a dark olive.
    static constexpr uint8_t colours[2][4] = {{255, 255, 255, 255}, {16, 16, 0, 255}};

    UGOctopus() : USeaSpecies(species_class(factory_id)) {
        for (int i = 0; i < 4; ++i) colour[static_cast<size_t>(i)] = colours[0][i];
    }
    UGOctopus* as_UGOctopus() override { return this; }

    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    int16_t get_condition() override;
    void process_derived() override;
    // Run by set_order before the named order is queued: a raised octopus given any order but a move, a
    // sleep or a change of orientation lies down first (true: that order is queued, the named one waits).
    bool before_order(const char* order);
    bool queued_transition_first(const char* order) override { return before_order(order); }
    // The body for the coming change of orientation: raised when it lies (true only where the raised body
    // fits: no other unit, no part of the tank, every cell one it may be on; else the body stays as it
    // was), lying when it is raised (always true).
    bool fit_orientation_box();

    // Its tasks: swimming about (365), the run it never makes (366), the change of orientation (367) and
    // the jet walk (368), which ends at once.
    void begin_octopus_task();
    void process_octopus_task();
    void octopus_task_finished(int16_t result);
    void end_octopus_task();

    uint8_t up = 0;
    std::array<uint8_t, 4> colour{};

private:
    void set_raised_box();
};
