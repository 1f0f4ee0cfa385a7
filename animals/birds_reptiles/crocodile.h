#pragma once
// The crocodile: in deep water it floats at a fixed height or lies on the bottom and switches between the
// two; it picks up its food in its jaws, carries it off and eats it elsewhere, and fights another crocodile.
// It keeps one byte of its own: whether it floats.
#include "animals/species/species_frame.h"

class UCrocodile : public USpecies {
public:
    static constexpr int factory_id = 7;
    static constexpr uint32_t record_size = 1;
    // The floating height (7 below the height under which water counts as deep) and the rate it rises and
    // sinks at, in world units a game millisecond.
    static constexpr float float_height = -27.0f;
    static constexpr float rise_rate = 0.002f;
    // The animation is chosen again at the floating height only from a previous height in this range.
    static constexpr float rechoose_low = -40.0f;
    static constexpr float rechoose_high = 448.0f;
    // The prop it carries in its jaws, and the conditions it reports.
    static constexpr int jaw_prop_type = 183;
    static constexpr int16_t condition_carrying_food = 16;
    static constexpr int16_t condition_swim = 22;

    UCrocodile() : USpecies(species_class(factory_id)) {}

    UCrocodile* as_UCrocodile() override { return this; }
    // Carrying food while a prop hangs in its jaws; swimming at or below the floating height over deep water.
    int16_t get_condition() override;
    // The ground's or water's height, held at the floating height while it floats; the thirst stilled at or
    // below it; crossing it picks the animation again.
    void update_height() override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The crocodile's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
    // The meal's end: the points released and the prop let go.
    void end_eat();

    uint8_t is_floating = 0;

private:
    bool in_deep_water() const;
    // The animation of the current action (of the running data order's step) chosen again.
    void rechoose_animation();
    void float_step();
    void eat_finished(int16_t result);
};
