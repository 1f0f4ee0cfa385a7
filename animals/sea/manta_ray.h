#pragma once
// The manta ray: swims about, dashes toward a cell, breaches three ways, rolls and turns about. Its acts go to
// a random spot of the tank and play at the task list's depth there when that lies below the surface, else
// where it swims. The player's directed moves cycle through the three breaches. The fish heights.
#include "animals/sea/sea_mammal.h"

class UMantaRay : public USeaMammal {
public:
    static constexpr int factory_id = 27;

    UMantaRay() : USeaMammal(species_class(factory_id)) {
        set_body_half_extents(224.0f, 64.0f, 64.0f);
        set_trick_range(385, 387);
    }
    UMantaRay* as_UMantaRay() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
};
