#pragma once
// The penguin: lies down and slides on its belly on ice, looks around and runs to a cell it is sent to, alone or taking
// others of its group along, idles with its group, licks and swings its flippers and head on dry ground, plays at the
// polar bear rock of its exhibit, and asks another penguin for food. The oldest penguin of the exhibit leads. It keeps
// no fields of its own (its record is empty); swimming in the water of its cage it still holds its cells. While it
// slides its condition is the slide's, so its walk shows on its belly.
#include "animals/species/species_frame.h"

#include <functional>

class UPenguin : public USpecies {
public:
    static constexpr int factory_id = 35;
    static constexpr int polar_bear_rock_type = 144;
    static constexpr int16_t condition_sliding = 17;

    UPenguin() : USpecies(species_class(factory_id)) {}

    UPenguin* as_UPenguin() override { return this; }
    // Inside an item, or in the water of a tank, it holds no cells.
    bool is_free() const override;
    // Sliding on ice (the slide task's move), else the animal's own condition.
    int16_t get_condition() override;
    // is_leader: 1 for the group's leader (`get_leader`), else the animal's fields.
    float task_field(TaskField field) const override;

    // The oldest penguin of its cage (first met from the list's end on a tie); itself in no cage.
    UPenguin* get_leader();
    // Its cell has no water.
    bool on_dry_ground() const;

    // The penguin's tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // The cell under the leader's world position.
    void leader_cell(int16_t& out_x, int16_t& out_z);

private:
    // The group starts: followers of its subspecies in its cage sent with it, then itself as a sub-task.
    void group_start(uint32_t follower_task);
    void idle_in_group_step(uint32_t step);
    // Up to a number drawn from 0 to the cage's animal count of the other animals of its subspecies in its
    // cage (last to first) that may do the task are given it.
    void send_group(uint32_t task_id, bool count_drawn, const std::function<int32_t(UAnimal& other)>& parameter);
    // A move to a destination around the cell packed in the task's parameter; false (nothing queued) with
    // no cell packed or no destination.
    bool move_to_packed_target();
    void dry_ground_order(const char* order_name, uint16_t param);
    // Ice is ground of terrain kind 7 or 14; only corners of cells on the map are read.
    bool is_ice(int x, int z) const;
    // Every corner x1..x2, z1..z2 is ice; corners off the map fail, or are skipped when asked.
    bool all_ice(int x1, int z1, int x2, int z2, bool skip_off_map) const;
    // The ice steps: onto ice (up to 100 draws in the cage, 20 cells around outside one), turned along an
    // axis (only from an odd octant when asked), one cell forward on its belly with an order, the slide.
    void get_onto_ice();
    void face_axis(bool odd_only);
    void belly_step(const char* order_name, uint16_t param);
    void slide_on_ice();
};
