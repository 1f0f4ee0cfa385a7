#pragma once
// The leopard: sleeps on trees, sits on logs, claws trees and plays with the cat rock and the scratching post
// of its cage, a mother licks, feeds and plays with her cub, two leopards chase and fight until one is fully
// hurt, and it carries its food away from other animals of its cage before eating. Rain and lightning send
// it to its shelter; snow to the shelter or up a tree.
#include "animals/cats/big_cats.h"

class ULeopard : public UCat {
public:
    static constexpr int factory_id = 22;
    static constexpr uint32_t record_size = 5;

    ULeopard() : UCat(species_class(factory_id)) {}

    ULeopard* as_ULeopard() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_ULeopard; }
    const CatTask* cat_task(uint32_t task) const override;

    int32_t on_event(uint32_t event, const void* args) override;
    // Holding food in its mouth shows in the animation condition.
    int16_t get_condition() override { return carrying_food ? 16 : UCat::get_condition(); }

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    void own_begin() override;
    void own_process() override;
    void own_finished(int16_t result) override;
    // The eating task's end: the points released, the carried food taken off, and no food held any more.
    void end_eat();

    uint8_t carrying_food = 0;

private:
    void process_eat();
    void eat_finished(int16_t result);
    void process_sit_on_log();
    // One portion of the reserved food used; false when the food has gone.
    bool take_portion();
};
