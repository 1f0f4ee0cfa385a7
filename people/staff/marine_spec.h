#pragma once
// The marine specialist (human type 3): the worker who looks after the water animals. Four animal-care
// skills, the exhibits and tanks it is assigned to by area signs, the tank-stair climbing state that keeps
// its height and freedom, the walk stop tests of its tasks, and the main task that chains its jobs.
#include "people/staff/animal_carers.h"
#include "people/staff/staff.h"

#include <cstdint>

class Cage;
class ExhibitMarker;
class Item;
class Tank;
class TankStair;

class UMarineSpec : public UWorker {
public:
    // Bytes of the specialist block of a save, after the worker's; the work areas follow as a list record.
    static constexpr size_t marine_record_size = 57;
    static constexpr int16_t cond_swim = 22;
    // Codes of the walk's stop tests in a save.
    static constexpr uint32_t stop_code_in_tank = 4;
    static constexpr uint32_t stop_code_in_range = 5;
    static constexpr uint32_t stop_code_in_cage = 6;

    static constexpr uint32_t task_main = 549;
    static constexpr uint32_t task_feed = 550;
    static constexpr uint32_t task_cure = 551;
    static constexpr uint32_t task_capture = 552;
    static constexpr uint32_t step_main = 1779;
    static constexpr uint32_t step_feed = 1780;
    static constexpr uint32_t step_cure = 1789;
    static constexpr uint32_t step_capture = 1806;
    static constexpr uint32_t no_stair = 0xFFFFFFFFu;
    static constexpr uint16_t item_type_care_tank_first = 294, item_type_care_tank_last = 296;
    static constexpr uint16_t item_type_bucket = 261, item_type_bottle = 300;
    // The specialist stands this much above a stair's elevation on its way up.
    static constexpr float stair_floor_offset = 146.0f;

    explicit UMarineSpec(UnitClass cls = UnitClass::marine_specialist) : UWorker(cls) {}

    UMarineSpec* as_UMarineSpec() override { return this; }
    float get_skill() const override;
    float* skill_field(StaffSkill which) override;
    void hourly() override { hourly_training(); }
    void hourly_training();
    // 20 carrying the car, 21 carrying anything else, 22 in water, else 0.
    int16_t get_condition() override;
    void deinit() override;
    // The bucket and bottle it holds are removed from the park and their slots cleared.
    void drop_held_items() override;
    // While climbing or in water the height stays as the orders set it; climbing is never free.
    void update_height() override;
    bool is_free() const override;
    bool can_enter_cell(const ZooCell& cell) const override { return carer_can_enter(cell); }
    int enter_cell(uint32_t code, int x, int z) override;
    // The walk's stop tests: 1 once the count of cells met in the watched cage (tank) runs out.
    int stop_in_cage();
    int stop_in_tank();

    ExhibitMarker* get_work_area(int k) const { return work_areas.get(k); }
    int find_work_area(const Item& sign) const { return work_areas.find(sign); }
    void add_work_area(const Item& sign) { work_areas.add(sign); }
    void remove_work_area(const Item& sign) { work_areas.remove(sign); }
    ExhibitMarker* sign_in_cage(const Cage* cage) const;
    ExhibitMarker* sign_in_tank(const Tank* tank) const;
    bool works_in(const Cage* cage) const { return work_areas.empty() || sign_in_cage(cage); }
    // The walk around keeps to a cage of the work areas.
    bool walks_in_cage(const Cage* cage) const override { return works_in(cage); }
    bool works_in(const Tank* tank) const { return work_areas.empty() || sign_in_tank(tank); }
    // What the built-in work orders ask of the specialist.
    uint16_t count_shot() override { return static_cast<uint16_t>(++shots); }
    void set_car_placeholder(uint32_t item) override { car_part_item = item; }
    void set_parked_car(uint32_t item) override { car_item = item; }

    // The main task: the task parameter is the step to run next (0 idle, 1 feed, 2 cure, 3 capture).
    void begin_main();
    void process_main();
    void main_finished(int16_t result);
    // Feeding hungry water animals from a bucket (people/staff/marine_feed.cpp).
    void begin_feed();
    void process_feed();
    void feed_finished(int16_t result);
    void end_feed();
    // The hunger level from which the specialist feeds an animal.
    float hunger_threshold() const;
    // The tank the specialist is feeding; null when none.
    Tank* target_tank() const;
    // Curing sick water animals (people/staff/marine_cure.cpp): the land way through the treatment box, the water
    // way from a care tank's stair with a medicine bottle.
    void begin_cure();
    void process_cure();
    void cure_finished(int16_t result);
    void end_cure();
    bool may_cure(Unit& animal);
    // A tank built from one of the care-tank pieces.
    static bool is_care_tank(const Tank& tank);
    // Capturing escaped animals (people/staff/carer_capture.cpp).
    void begin_capture();
    void process_capture();
    void capture_finished(int16_t result);
    void end_capture();
    // The capture's approach stop test: 1 once the quarry is within shooting range.
    int stop_in_range();

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    CarerSkills skills;
    uint16_t feed_tank = 0;
    uint16_t stop_cage = 0;
    int16_t stop_count = 0;
    uint32_t car_part_item = 0;
    uint32_t car_item = 0;
    int16_t shots = 0;
    uint16_t stop_tank = 0;
    int16_t stop_tank_count = 0;
    uint16_t carried_food = 0;
    int16_t bucket_item = 0;
    int16_t bottle_item = 0;
    uint8_t climbing = 0;
    uint32_t stair_item = 0;
    WorkAreas work_areas;

private:
    void choose_feeding();
    void go_to_water_edge(const Tank& tank);
    void take_stair(const Tank& tank);
    // The stair among the reserved interaction points; and letting go of it (one user less).
    TankStair* held_stair() const;
    void leave_stair();
    void choose_cure();
    bool start_animal_cure(Unit& animal);
    void to_stair(Unit& animal);
    // The order, or result 0 at once when it cannot start.
    bool order_or_fail(const char* name, uint16_t x, uint16_t z, uint16_t p1, int16_t p2, int16_t value);
    // An item of the type on the cell on the specialist's left at its height (none for a diagonal heading),
    // its id kept in the slot; and the item of a slot taken away.
    void place_at_left(int16_t& slot, uint16_t item_type);
    void remove_held(int16_t& slot);
    // The first stair among the reserved interaction points is let go of.
    void let_go_of_stair();
};

// The marine specialist class cast; null for any other unit.
inline UMarineSpec* as_UMarineSpec(Unit* unit) {
    UStaff* s = as_UStaff(unit);
    return s ? s->as_UMarineSpec() : nullptr;
}
