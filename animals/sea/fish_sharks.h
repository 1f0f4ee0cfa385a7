#pragma once
// Two aquatic classes without tasks of their own and the two shark classes. One keeps within the water column
// under it (between the lowest corner of its cell and the water surface); another keeps the fish heights and a
// fourth word in its record. The sharks swim, play their tricks at a spot of their tank and fight another
// shark of their class; the BSHARK class keeps within the water column, the HSHARK class the fish heights.
#include "animals/sea/sea_mammal.h"

// Held between the bottom and the surface of the water it swims in.
class USpecies40 : public USeaSpecies {
public:
    static constexpr int factory_id = 40;

    USpecies40() : USeaSpecies(species_class(factory_id)) {}
    USpecies40* as_USpecies40() override { return this; }
    void update_height() override { hold_in_water_column(*this); }
};

// A fish of the fixed heights with a fourth word in its record: 65 and 0 (16 bits each) when made.
class USpecies43 : public USeaSpecies {
public:
    static constexpr int factory_id = 43;
    static constexpr uint32_t record_size = 16;

    USpecies43() : USeaSpecies(species_class(factory_id)) {}
    USpecies43* as_USpecies43() override { return this; }

    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;

    uint16_t extra_value = 65;
    uint16_t extra_pad = 0;
};

// Tricks at a spot of the tank (the directed one's cell), the fight; held in the water column under it.
class UBShark : public USeaMammal {
public:
    static constexpr int factory_id = 3;

    UBShark() : USeaMammal(species_class(factory_id)) {}
    UBShark* as_UBShark() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
    void update_height() override { hold_in_water_column(*this); }
};

// Its own swim and run, tricks the player may direct, the fight; the fish heights.
class UHShark : public USeaMammal {
public:
    static constexpr int factory_id = 17;

    UHShark() : USeaMammal(species_class(factory_id)) { set_trick_range(371, 375); }
    UHShark* as_UHShark() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
};
