#pragma once
// The maintenance worker (human type 5): repairs worn and broken machines and facilities. Its one task
// chooses the most urgent reachable item, walks to a repair point of it (or to a free cell beside a
// building-class item), repairs it with a work sign beside it and then rests a little. It carries its
// toolbox while it walks about.
#include "people/staff/staff.h"

#include <cstdint>

class Item;

class UMaintWorker : public UWorker {
public:
    // Bytes of the maintenance block of a save, after the worker's.
    static constexpr size_t maint_record_size = 17;
    // Item types: the toolbox carried, the tool held while repairing, the work sign.
    static constexpr uint16_t item_type_toolbox = 85;
    static constexpr uint16_t item_type_repair_tool = 84;
    static constexpr uint16_t item_type_work_sign = 169;
    // Items of this class are repaired from a cell beside them rather than at a point.
    static constexpr uint16_t item_class_beside = 5;

    static constexpr uint32_t task_repair = 534;
    static constexpr uint32_t step_start = 1814;
    static constexpr uint32_t step_choose = 1815;
    static constexpr uint32_t step_approach = 1816;
    static constexpr uint32_t step_repair = 1817;
    static constexpr uint32_t step_rest = 1818;
    static constexpr uint32_t step_done = 1819;
    // The task counter once the repair order has been given; waits at an occupied point count below it.
    static constexpr uint8_t repair_given = 255;
    static constexpr uint8_t max_waits = 100;

    UMaintWorker() : UWorker(UnitClass::maintenance_worker) {}

    void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* look) override;
    float get_skill() const override { return technical_skill; }
    float* skill_field(StaffSkill which) override {
        return which == StaffSkill::technical ? &technical_skill : nullptr;
    }
    void hourly() override { hourly_training(); }
    void hourly_training();

    // 0 not for this worker now, 1 to be repaired, 2 urgent (a broken building-class item).
    int16_t repair_priority(const Item& item) const;
    // The strip of cells just outside the footprint on the heading's side lies wholly in the item.
    bool faces_item(const Item& item) const;
    // Takes the work sign away, drops every prop but the toolbox and takes the toolbox when empty-handed.
    void equip_tool(bool fade);
    // The work sign on the cell the worker faces (straight headings only); null when none was placed.
    Item* place_work_sign();

    // What the repair order asks of the worker.
    int16_t toolbox_info() const override { return static_cast<int16_t>(tool_item_info); }
    int16_t tool_info() const override { return static_cast<int16_t>(second_prop_item_info); }
    void put_toolbox_down() override { place_work_sign(); }
    void take_toolbox(bool fade) override { equip_tool(fade); }

    // The repair task.
    void begin_repair();
    void process_repair();
    void repair_finished(int16_t result);
    void end_repair();

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    float technical_skill = 0;
    uint16_t tool_item_info = 0;
    uint16_t second_prop_item_info = 0;
    uint32_t work_sign_id = 0;
    uint32_t last_target_id = 0;
    uint8_t same_target_visits = 0;

private:
    void choose_item();
    void approach_item();
    void start_repair();
    // The repair's length in loops for the item's damage and the worker's skill.
    int repair_length(const Item& item) const;
    // The item of task_param when it still wants this worker; null otherwise.
    Item* target() const;
};
