#pragma once
// The groundskeeper (human type 4): keeps the park clean. Its main task looks for the nearest litter or
// dirty road tile and runs the task that picks the litter up (or washes it away) or washes the road; with
// nothing to clean it wanders or idles. It carries its broom from the moment it is made.
#include "people/staff/staff.h"

#include <cstdint>

class Item;
struct RoadTile;

class UGroundsKeeper : public UWorker {
public:
    // Bytes of the groundskeeper block of a save, after the worker's.
    static constexpr size_t grounds_record_size = 11;
    static constexpr uint16_t item_type_broom = 83;
    static constexpr uint16_t item_type_litter = 64;

    static constexpr uint32_t task_main = 535;
    static constexpr uint32_t task_pick_up = 536;
    static constexpr uint32_t task_wash_road = 537;
    static constexpr uint32_t step_main_start = 1820;
    static constexpr uint32_t step_main_look = 1821;
    static constexpr uint32_t step_main_idle = 1822;
    static constexpr uint32_t step_main_done = 1823;
    static constexpr uint32_t step_pick_start = 1824;
    static constexpr uint32_t step_pick_approach = 1825;
    static constexpr uint32_t step_pick_clean = 1826;
    static constexpr uint32_t step_pick_walk_off = 1827;
    static constexpr uint32_t step_pick_done = 1828;
    static constexpr uint32_t step_wash_start = 1829;
    static constexpr uint32_t step_wash_approach = 1830;
    static constexpr uint32_t step_wash = 1831;
    static constexpr uint32_t step_wash_walk_off = 1832;
    static constexpr uint32_t step_wash_done = 1833;

    // Where to stand on a road tile to wash it, from the tile's corner: the inner cells first (position 1
    // drawn among them), then the border cells facing into the tile (octant -1: any heading).
    struct WashStand {
        int dx, dz, octant;
    };
    static constexpr int wash_stand_count = 17;

    UGroundsKeeper() : UWorker(UnitClass::groundskeeper) {}

    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    float get_skill() const override { return cleaning; }
    float* skill_field(StaffSkill which) override { return which == StaffSkill::cleaning ? &cleaning : nullptr; }
    void hourly() override { hourly_training(); }
    void hourly_training();

    // The nearest litter and the nearest dirty road tile not taken by a colleague (null when none), with
    // their squared distance in world units; a target tried three times without success is passed over once.
    Item* find_rubbish(int64_t& distance);
    RoadTile* find_dirty_road(int64_t& distance);
    // The stand positions for the unit's footprint size, position 1 drawn.
    void wash_stands(WashStand out[wash_stand_count]) const;

    void begin_main();
    void process_main();
    void main_finished(int16_t result);
    void begin_pick_up();
    void process_pick_up();
    void pick_up_finished(int16_t result);
    void begin_wash_road();
    void process_wash_road();
    void wash_road_finished(int16_t result);

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float cleaning = 0;
    uint32_t last_rubbish_id = 0;
    uint16_t last_road_tile_id = 0;
    int8_t search_count = 0;

private:
    void look_for_work();
    void approach_rubbish();
    void clean_rubbish();
    void approach_road();
    void wash_road();
    void walk_off();
    // Squared distance between the centre of the footprint and a point in world units.
    int64_t distance_to(int64_t cx, int64_t cz) const;
};
