#pragma once
// The cheetah: a mother feeds, licks and rubs heads with her cub, two cheetahs play-fight, and it stretches,
// lies idle, lies on the cat rock and plays with the scratching post and the artificial animal of its cage.
// Snow sends it to its shelter. It keeps no fields of its own (its record is empty).
#include "animals/cats/big_cats.h"

class UCheetah : public UCat {
public:
    static constexpr int factory_id = 5;

    UCheetah() : UCat(species_class(factory_id)) {}

    UCheetah* as_UCheetah() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_UCheetah; }
    const CatTask* cat_task(uint32_t task) const override;
};
