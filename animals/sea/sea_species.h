#pragma once
// What the sea species share: three 32-bit words saved after the animal as one 12-byte record, and the
// fish height clamp (the animal keeps the height its swimming gives it, within the map's heights).
#include "animals/animal.h"

#include <array>

class USeaSpecies : public UAnimal {
public:
    static constexpr uint32_t record_size = 12;

    explicit USeaSpecies(UnitClass cls) : UAnimal(cls) {}

    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    void update_height() override { clamp_fish_height(*this); }

    // Holds the unit's height within -960..448 and sets nothing else.
    static void clamp_fish_height(Unit& unit);
    // Over a cell with water whose bottom lies below its surface the height is held between the two;
    // elsewhere (dry, off the map, a bottom at or above the surface) it is left as it is. The cell is the one
    // under the corner of the unit's footprint.
    static void hold_in_water_column(Unit& unit);

    std::array<uint32_t, 3> words{};
};

// A fish whose own task is the head stand, played at its task list's depth below the water surface.
class UCanth : public USeaSpecies {
public:
    static constexpr int factory_id = 6;

    UCanth() : USeaSpecies(species_class(factory_id)) {}
    UCanth* as_UCanth() override { return this; }

    // The head stand's acting state (task 334, a one-order task): at the cell packed in the task's parameter,
    // else at a destination drawn in the water; none reports 0.
    void head_stand();
};

// An aquatic class without tasks of its own.
class USpecies19 : public USeaSpecies {
public:
    static constexpr int factory_id = 19;

    USpecies19() : USeaSpecies(species_class(factory_id)) {}
    USpecies19* as_USpecies19() override { return this; }
};
