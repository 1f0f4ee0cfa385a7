#pragma once
// The lion: plays with a scratching post, lies down and lies on the cat rock, a mother feeds her cub, two
// lions groom each other, rub heads and play (orders chosen by age and gender), it roars at lightning and
// shakes the water off its coat after rain. It keeps the rain flag (its one-byte record).
#include "animals/cats/big_cats.h"

class ULion : public UCat {
public:
    static constexpr int factory_id = 23;
    static constexpr uint32_t record_size = 1;

    ULion() : UCat(species_class(factory_id)) {}

    ULion* as_ULion() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_ULion; }
    const CatTask* cat_task(uint32_t task) const override;

    // Lightning makes it roar (when it may), the end of rain sets the rain flag.
    int32_t on_event(uint32_t event, const void* args) override;
    float task_field(TaskField field) const override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    void own_process() override;
    void own_finished(int16_t result) override;

    uint8_t rain_flag = 0; // rain has stopped since the lion last tried to shake off water

private:
    void social_step();
};
