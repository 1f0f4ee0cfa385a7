#pragma once
// The zoo keeper (human type 2): four animal-care skills that grow by training and work, the exhibits it is
// assigned to by area signs, and the main task that chains its jobs: capturing, curing, feeding the
// hungriest enclosure of its areas (people/staff/keeper_feed.cpp), picking up droppings
// (people/staff/keeper_droppings.cpp) and idling.
#include "people/staff/animal_carers.h"
#include "people/staff/staff.h"

#include <cstdint>

class Cage;
class ExhibitMarker;
class Item;

class UZooKeeper : public UWorker {
public:
    // Bytes of the keeper block of a save, after the worker's; the work areas follow as a list record.
    static constexpr size_t keeper_record_size = 42;
    static constexpr int max_food_choices = 4;
    // Condition codes of the animation mappings.
    static constexpr int16_t cond_carry_car = 20;
    static constexpr int16_t cond_carry_gun = 21;
    static constexpr uint16_t item_type_car_prop = 82;
    static constexpr uint16_t item_type_shovel = 83;
    // Codes of the walk's stop tests in a save.
    static constexpr uint32_t stop_code_in_range = 2;
    static constexpr uint32_t stop_code_in_cage = 3;

    // Tasks and their step codes (kept in saved task records).
    static constexpr uint32_t task_main = 528;
    static constexpr uint32_t task_capture = 529;
    static constexpr uint32_t task_cure = 530;
    static constexpr uint32_t task_feed = 531;
    static constexpr uint32_t task_pick_up = 532;
    static constexpr uint32_t step_main = 1753;
    static constexpr uint32_t step_capture = 1754;
    static constexpr uint32_t animal_task_tranquilized = 28;
    static constexpr uint32_t step_cure = 1761;
    static constexpr uint32_t step_feed_start = 1770;
    static constexpr uint32_t step_feed_choose = 1771;
    static constexpr uint32_t step_feed_put_down = 1772;
    static constexpr uint32_t step_feed_step_back = 1773;
    static constexpr uint32_t step_feed_done = 1774;
    static constexpr uint32_t step_pick_up_start = 1775;
    static constexpr uint32_t step_pick_up_choose = 1776;
    static constexpr uint32_t step_pick_up_shovel = 1777;
    static constexpr uint32_t step_pick_up_done = 1778;

    explicit UZooKeeper(UnitClass cls = UnitClass::zoo_keeper) : UWorker(cls) {}

    UZooKeeper* as_UZooKeeper() override { return this; }
    float get_skill() const override;
    float* skill_field(StaffSkill which) override;
    // Every game hour: the managers teach and the budget buys training.
    void hourly() override { hourly_training(); }
    void hourly_training();
    // 20 carrying the car, 21 carrying anything else, else 0.
    int16_t get_condition() override;
    void deinit() override;
    bool can_enter_cell(const ZooCell& cell) const override { return carer_can_enter(cell); }
    int enter_cell(uint32_t code, int x, int z) override;
    // The cage stop test: 1 once stop_count cells of stop_cage (0: outside every cage) have been met.
    int stop_in_cage();
    // The capture's approach stop test: 1 once the quarry is within shooting range.
    int stop_in_range();

    // Work areas: the k-th sign (1-based), a sign's place (0 none), adding and removing a sign, and the
    // keeper's sign standing in a cage.
    ExhibitMarker* get_work_area(int k) const { return work_areas.get(k); }
    int find_work_area(const Item& sign) const { return work_areas.find(sign); }
    void add_work_area(const Item& sign) { work_areas.add(sign); }
    void remove_work_area(const Item& sign) { work_areas.remove(sign); }
    ExhibitMarker* sign_in_cage(const Cage* cage) const;
    // The keeper takes work in the cage: no work areas, or one of its signs stands there.
    bool works_in(const Cage* cage) const { return work_areas.empty() || sign_in_cage(cage); }
    // The walk around keeps to a cage of the work areas.
    bool walks_in_cage(const Cage* cage) const override { return works_in(cage); }

    // Feeding (people/staff/keeper_feed.cpp). The hunger level from which the keeper feeds an animal.
    float hunger_threshold() const;
    // The built-in feeding orders' callbacks: the food (an ITEM record) put down in front of the keeper,
    // and the empty slots of the station filled with the food choices. False when nothing was done: no side
    // in front took the food, or the station is gone.
    bool drop_food(int16_t food_info);
    bool refill_station(uint32_t station_id);
    // Whether the food may stand at the cell with the orientation (free of charge).
    bool can_place_food(int16_t food_info, int x, int z, int orientation);
    // What the built-in work orders ask of the keeper.
    void put_food_down(int16_t food_info) override { drop_food(food_info); }
    void fill_feeding_station(uint32_t station_id) override { refill_station(station_id); }
    int16_t first_food_info() const override {
        return food_choice_count > 0 ? static_cast<int16_t>(food_choices[0]) : int16_t(-1);
    }
    uint16_t count_shot() override { return static_cast<uint16_t>(++shots); }
    void set_car_placeholder(uint32_t item) override { car_part_item = item; }
    void set_parked_car(uint32_t item) override { car_item = item; }

    // The main task: the task parameter is the step to run next.
    void begin_main();
    void process_main();
    void main_finished(int16_t result);
    // Capturing escaped animals (people/staff/carer_capture.cpp) and curing sick land animals
    // (people/staff/keeper_cure.cpp).
    void begin_capture();
    void process_capture();
    void capture_finished(int16_t result);
    void end_capture();
    void begin_cure();
    void process_cure();
    void cure_finished(int16_t result);
    void end_cure();
    // Whether the keeper may cure the animal now (a young riding its mother stands for her).
    bool may_cure(Unit& animal);
    void begin_feed();
    void process_feed();
    void feed_finished(int16_t result);
    void end_feed();
    void begin_pick_up();
    void process_pick_up();
    void pick_up_finished(int16_t result);
    void end_pick_up();

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    CarerSkills skills;
    uint16_t feed_cage = 0;
    uint16_t stop_cage = 0;
    int16_t stop_count = 0;
    uint16_t food_choices[max_food_choices] = {};
    int16_t food_choice_count = 0;
    uint32_t car_part_item = 0;
    uint32_t car_item = 0;
    int16_t shots = 0;
    WorkAreas work_areas;

private:
    // The choice of the feeding task: a station to refill or food to put on the ground.
    void choose_feeding();
    void put_food_down_step();
    void step_back();
    void choose_cure();
    void choose_dropping();
    void shovel_dropping();
};

// The zoo keeper class cast; null for any other unit.
inline UZooKeeper* as_UZooKeeper(Unit* unit) {
    UStaff* s = as_UStaff(unit);
    return s ? s->as_UZooKeeper() : nullptr;
}
