#pragma once
// Two aquatic classes without tasks of their own. One keeps within the water column under it (between the
// lowest corner of its cell and the water surface); the other keeps the fish heights and a fourth word in
// its record.
#include "animals/sea_species.h"

// Held between the bottom and the surface of the water it swims in.
class USpecies40 : public USeaSpecies {
public:
    static constexpr int factory_id = 40;

    USpecies40() : USeaSpecies(species_class(factory_id)) {}
    USpecies40* as_USpecies40() override { return this; }
    // Over a cell with water whose bottom lies below its surface the height is held between the two;
    // elsewhere (dry, off the map, a bottom at or above the surface) it is left as it is.
    void update_height() override;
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
