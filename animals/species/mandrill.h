#pragma once
// The mandrill: scratches and turns its head, a mother suckles her baby, it plays in a hollow log of its
// enclosure, and an escaped mandrill steals bananas, rides the touring train or boat and damages visitor
// items as an escaped gorilla does.
#include "animals/species/species_frame.h"

class UMandril : public USpecies {
public:
    static constexpr int factory_id = 26;
    static constexpr int16_t cond_sit = 29;
    static constexpr int hollow_log_type = 152;

    UMandril() : USpecies(species_class(factory_id)) {}

    UMandril* as_UMandril() override { return this; }
    // Sitting while it rides the touring train or boat.
    int16_t get_condition() override;

    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
    void end_steal();
};
