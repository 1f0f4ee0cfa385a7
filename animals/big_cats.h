#pragma once
// The panther (two species classes) and the puma: cats that nurse their young, stretch and lie idle, chase
// and fight each other and play with the cat rock, scratching post and artificial animal of their cage; the
// panther also sleeps in trees and plays with a boomer ball. Snow sends both to their shelter. Neither keeps
// fields of its own (their records are empty).
#include "animals/species_frame.h"

class UCat : public USpecies {
public:
    using KindQuery = UAnimal* (UAnimal::*)();

    explicit UCat(UnitClass cls) : USpecies(cls) {}

    // Snow sends the cat to its shelter.
    int32_t on_event(uint32_t event, const void* args) override { return shelter_on_weather(event, args, false); }

    // The cats' tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // The cat's own kind query (as_UPanther or as_UPuma): a chase goes on only against one of its kind.
    virtual KindQuery own_kind() const = 0;
};

class UPanther : public UCat {
public:
    static constexpr int factory_id = 18;
    static constexpr int factory_id2 = 34;

    explicit UPanther(int factory = factory_id) : UCat(species_class(factory)) {}

    UPanther* as_UPanther() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_UPanther; }
};

class UPuma : public UCat {
public:
    static constexpr int factory_id = 36;

    UPuma() : UCat(species_class(factory_id)) {}

    UPuma* as_UPuma() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_UPuma; }
};
