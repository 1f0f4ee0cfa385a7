#pragma once
// The camel: lies down when snow starts, plays with a swinging log and looks around. It keeps no fields of
// its own (its saved record is empty).
#include "animals/animal.h"

class UCamel : public UAnimal {
public:
    static constexpr int factory_id = 4;

    UCamel() : UAnimal(species_class(factory_id)) {}

    UCamel* as_UCamel() override { return this; }
    // The start of snow lays the camel down when its gate lets it; other events go to the unit.
    int32_t on_event(uint32_t event, const void* args) override;
};
