#pragma once
// The bears: brown bears and polar bears share one class. It keeps one byte of its own (whether it carries
// food), picks its poses by what it carries or does, reacts to lightning and snow, and runs its own tasks:
// idles that first leave deep water, digging on its ground, playing with or lying on items, and the
// tasks of two bears together.
#include "animals/animal.h"

class Item;

class UBear : public UAnimal {
public:
    static constexpr int factory_id = 2;
    static constexpr uint32_t record_size = 1;
    static constexpr uint32_t first_task = 47, last_task_id = 73;
    // Condition codes of the carrying and sliding poses.
    static constexpr int16_t condition_carrying = 16, condition_sliding = 9;

    UBear() : UAnimal(species_class(factory_id)) {}

    UBear* as_UBear() override { return this; }
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    // Carrying food or a stolen drink, or sliding on ice, before the animal's own conditions.
    int16_t get_condition() override;
    // Lightning (a roar, or for a polar bear sometimes pacing) and snow (into the shelter); both are taken here
    // whether or not a task starts. Other events go to the unit.
    int32_t on_event(uint32_t event, const void* args) override;

    // The operations of every bear task, chosen by the running task.
    void begin_bear_task();
    void process_bear_task();
    void bear_task_finished(int16_t result);

    // The step that walks a bear touching deep pond water out of it before an idle plays.
    void leave_deep_water();
    // The terrain class of the corner at (x, y); 0 off the map.
    int terrain_class_at(int x, int y) const;
    // Whether a terrain class is ground the bear digs on (subspecies 2 and 3: class 1; 4: 7 or 14; others any).
    bool diggable_class(int terrain_class) const;
    // Whether the item has a free point of the name fitting the bear.
    bool has_free_point(const Item& item, const char* point) const;

    // The meals (bear_food.cpp): food picked up in the cage, carried off and eaten; fishing at a spot of the
    // cage and eating the catch elsewhere. Their end releases the points, drops what the bear carries and
    // clears carrying_food.
    void process_eat_carried();
    void eat_carried_finished(int16_t result);
    void process_fish_spot();
    void fish_spot_finished(int16_t result);
    void release_and_detach_end();
    // The polar bear's tasks (bear_polar.cpp): lying and sliding on ice, lying on its back on ice, and the
    // drink stolen from the nearest stocked stand within 20 cells (message 58 names the bear and the stand).
    void process_lie_on_ice();
    void lie_on_ice_finished(int16_t result);
    void process_lie_on_back();
    void process_steal_drink();
    void steal_drink_finished(int16_t result);
    Item* nearest_drink_stand();
    // The item the running task's order uses (its id kept in the task's value) left the park.
    bool used_item_gone() const;
    // Ice is ground of terrain class 7 or 14.
    bool is_ice(int x, int y) const;
    // Every corner of the cells x1..x2, y1..y2 is ice; corners off the map fail, or are skipped when asked.
    bool all_ice(int x1, int y1, int x2, int y2, bool skip_off_map) const;
    // Up to 100 draws in the cage's rectangle (20 cells around the bear outside a cage) for a corner of ice,
    // or of the bear's digging ground above -20; the first found must be a valid destination. 1 found (x, y
    // written), -1 the first found is not valid, 0 none found.
    int ground_search(bool ice, int16_t& out_x, int16_t& out_y);

    uint8_t carrying_food = 0;

private:
    void process_dig();
    void find_dig_spot();
    void use_step(uint32_t task_id);
    void process_lie_on_log();
    // The tasks of two bears: each waits for the other, the first to find it ready leads the meeting and gives
    // both their orders.
    void process_pair(uint32_t task_id);
    // A walk to a spot within the radius with room for the bear and no deep water; with none it eats where
    // it stands.
    void carry_away(int16_t radius, int16_t tries);
    void eat_carried();
};
