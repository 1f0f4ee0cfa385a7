#pragma once
// The Komodo dragon: a special idle, looking around, lying down, and lying on or climbing the nearest
// sunbathing rock, hollow log or rock of its enclosure. Lightning and snow send it into its shelter. It keeps
// no fields of its own (its record is empty).
#include "animals/species/species_frame.h"

class Item;

class UKomodo : public USpecies {
public:
    static constexpr int factory_id = 24;

    UKomodo() : USpecies(species_class(factory_id)) {}

    UKomodo* as_UKomodo() override { return this; }
    int32_t on_event(uint32_t event, const void* args) override { return shelter_on_weather(event, args, true); }

    // The Komodo dragon's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // The nearest item of its cage of the type, not broken, with a free point of the name whose footprint
    // takes the animal; on equal gaps the one met first from the list's end. Null in no cage or with none.
    Item* nearest_usable_item(int item_type, const char* point) const;
};
