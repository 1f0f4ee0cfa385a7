#pragma once
// Three small fish of the tanks: the eel, the oarfish and the ocean sunfish. Each swims about, runs around a
// given cell and plays its tricks: the eel's and the oarfish's at a cell of the tank (the directed one's, else
// a random one; the oarfish's spy hop always a random one) at the task list's depth, the sunfish's where it
// swims. The fish heights.
#include "animals/sea/sea_mammal.h"

class UEel : public USeaMammal {
public:
    static constexpr int factory_id = 11;

    UEel() : USeaMammal(species_class(factory_id)) { set_trick_range(361, 364); }
    UEel* as_UEel() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
};

class UOarfish : public USeaMammal {
public:
    static constexpr int factory_id = 29;

    UOarfish() : USeaMammal(species_class(factory_id)) { set_trick_range(397, 397); }
    UOarfish* as_UOarfish() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
};

class UOceanF : public USeaMammal {
public:
    static constexpr int factory_id = 30;

    UOceanF() : USeaMammal(species_class(factory_id)) { set_trick_range(401, 402); }
    UOceanF* as_UOceanF() override { return this; }
    static std::span<const SeaTask> rows();
    std::span<const SeaTask> sea_tasks() const override { return rows(); }
};
