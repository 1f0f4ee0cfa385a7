#pragma once
// The managers: a facility manager, curator, veterinarian, visitor-service manager or education director
// with two skills (management and knowledge), an office (an item of type 50) it works from, and research
// slots, one per topic it is able to research. A manager with an office trains the zoo's workers.
#include "people/staff/staff.h"

#include <cstdint>
#include <string>
#include <vector>

class Item;
struct RoadTile;
class UCurator;
class UEducDir;
class UFaciMan;
class UManager;
class UVet;
class UVisServ;

// One researchable thing: a subspecies (kind 0), disease (1), education programme (2), goods entry (3) or
// item (4), by its 1-based record number.
struct ResearchTopic {
    uint32_t kind = 0;
    int16_t index = 0;

    // The kind's speed factor times the record's research speed; the record's prices. 0 for a kind outside
    // 0..4 or a record that is not there.
    float get_speed() const;
    float get_min_price() const;
    float get_max_price() const;
    // The record's shown name; empty for a kind outside 0..4 or a record that is not there.
    std::string get_name() const;
    // The record's internal name, which also names its picture: "disease" for a disease, an item's own name
    // when it is a fence piece, else its item type's name. Empty for a kind outside 0..4 or a record that is
    // not there.
    std::string get_code_name() const;
    // The record's description; empty when it has none, for a kind outside 0..4 or a record that is not
    // there.
    std::string get_description() const;
};

// A topic's research by one manager; saved as 21 bytes.
struct ResearchSlot {
    static constexpr size_t record_size = 21;
    // What estimate_minutes answers when the research would never finish.
    static constexpr float no_estimate = -1.0f;

    ResearchTopic topic;
    float progress = 0;       // 0..100
    float budget = 0;         // the whole research's cost at this level
    float last_step_time = 0; // the clock's minute of the day of the last step, start or clearing
    uint8_t active = 0;

    void start(float budget);
    void clear();
    // Game minutes from 0 to 100 for the manager at the budget; no_estimate when the topic's maximum price,
    // the budget or the manager's weighted skills make no progress.
    float estimate_minutes(const UManager& manager, float budget) const;

    void write(ByteWriter& out) const;
    void read(ByteReader& in);
};

class UManager : public UStaff {
public:
    // Bytes of the manager block of a save, after the staff's; its slots follow in a record of their own.
    static constexpr size_t manager_record_size = 22;
    static constexpr int item_type_office = 50;
    // The finance category of research.
    static constexpr int expense_research = 6;
    static constexpr int message_research_done = 32;
    static constexpr int message_research_animal = 33;

    explicit UManager(UnitClass cls) : UStaff(cls) {}

    UManager* as_UManager() override { return this; }
    virtual UFaciMan* as_UFaciMan() { return nullptr; }
    virtual UCurator* as_UCurator() { return nullptr; }
    virtual UVet* as_UVet() { return nullptr; }
    virtual UVisServ* as_UVisServ() { return nullptr; }
    virtual UEducDir* as_UEducDir() { return nullptr; }
    // management and knowledge by their weights.
    float get_skill() const override;
    // The office the manager works from, chosen again when the last one is gone, full or of another zoo:
    // the nearest free office, preferring one no colleague of the same type uses. Null when there is none.
    Item* get_office();
    // Every game hour: a manager with an office advances each research slot.
    void hourly() override { periodic_update(); }
    void periodic_update();
    // One hour of research on a slot, paid from the group's cash (kept back while the cash falls short);
    // a finished research is announced and queued for the zoo's tick.
    void research_step(ResearchSlot& slot);
    // A worker's skill raised by an hour of the manager's training; nothing without an office.
    void train_other(float& skill, const UStaff& other, float amount);

    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    // The manager piece, its slots' piece when it has slots, and the empty piece of each of the five kinds.
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;

    // The tasks every manager performs (people/staff/manager_tasks.cpp). The office stay's parameter is the time
    // inside in game milliseconds, the walk's the chance in percent of heading for an exhibit.
    static constexpr uint32_t task_office_stay = 520;
    static constexpr uint32_t task_walk_about = 521;
    static constexpr uint32_t task_jot_note = 522;
    static constexpr uint32_t task_inspect_animal = 523;
    static constexpr uint32_t step_office_start = 1719;
    static constexpr uint32_t step_office_walk = 1720;
    static constexpr uint32_t step_office_enter = 1721;
    static constexpr uint32_t step_office_stay = 1722;
    static constexpr uint32_t step_office_leave = 1723;
    static constexpr uint32_t step_office_done = 1724;
    static constexpr uint32_t step_walk_about = 1725;
    static constexpr uint32_t step_jot_note = 1726;
    static constexpr uint32_t step_animal_start = 1727;
    static constexpr uint32_t step_animal_face = 1728;
    static constexpr uint32_t step_animal_note = 1729;
    static constexpr uint32_t step_animal_walk_off = 1730;
    static constexpr uint32_t step_animal_done = 1731;
    static constexpr int message_no_office = 34;
    static constexpr int message_offices_full = 35;
    // The note's props.
    static constexpr int item_type_note_pad = 76;
    static constexpr int item_type_note_pen = 77;

    void begin_office_stay();
    void process_office_stay();
    void office_stay_finished(int16_t result);
    void end_office_stay();
    void begin_walk_about();
    void process_walk_about();
    void walk_about_finished(int16_t result);
    void begin_jot_note();
    void process_jot_note();
    void jot_note_finished(int16_t result);
    void end_jot_note();
    void begin_inspect_animal();
    void process_inspect_animal();
    void inspect_animal_finished(int16_t result);

    // The steps of an inspection: start, walking up, an optional turn (0 none), the inspection, the note and
    // done. Walking up, turning and inspecting are the kind's own; a failed step goes to done.
    struct InspectionSteps {
        uint32_t start, approach, turn, inspect, note, done;
    };
    void begin_inspection(const InspectionSteps& steps);
    // Runs the start, note and done steps; false for the kind's own steps.
    bool process_inspection_frame(const InspectionSteps& steps);
    void inspection_finished(const InspectionSteps& steps, int16_t result);
    // The cell in front of the footprint for its heading (octants 0, 2, 4 and 6) lies in the rectangle.
    bool faces_rect(int x1, int z1, int x2, int z2) const;
    // Walks to a side of the rectangle where the footprint fits (and, asked, stands outside every cage),
    // to face it; false when no side is usable.
    bool approach_sides(int x1, int z1, int x2, int z2, bool outside_cages);
    // The note pushed on top of the running task; the step fails when the note may not run.
    void push_note();
    // Queues an order for the running step; one that does not start fails the step.
    void issue_order(const char* name, int x, int z, int para1, int para2);

    float management = 0;
    float knowledge = 0;
    std::vector<ResearchSlot> research_slots;
    uint32_t office_id = 0;
    uint32_t office_time = 0;
};

// The five kinds: each is a manager of its human type and class; three inspect places of their own.
class UFaciMan : public UManager {
public:
    static constexpr uint32_t task_inspect_road = 526;
    static constexpr uint32_t task_inspect_fence = 527;
    static constexpr InspectionSteps road_steps{1742, 1743, 1744, 1745, 1746, 1747};
    static constexpr InspectionSteps fence_steps{1748, 1749, 0, 1750, 1751, 1752};
    static constexpr int fence_reach = 20; // cells between footprint and fence

    UFaciMan() : UManager(UnitClass::facility_manager) {}
    UFaciMan* as_UFaciMan() override { return this; }

    // A road tile drawn near the manager: walk onto it, look along it, inspect it.
    void begin_inspect_road() { begin_inspection(road_steps); }
    void process_inspect_road();
    void inspect_road_finished(int16_t result) { inspection_finished(road_steps, result); }
    // A fence piece within reach, inspected from outside the exhibits.
    void begin_inspect_fence() { begin_inspection(fence_steps); }
    void process_inspect_fence();
    void inspect_fence_finished(int16_t result) { inspection_finished(fence_steps, result); }

private:
    // The footprint moved one cell toward the octant (-1: not moved) lies within the road tile.
    bool fits_road_tile(const RoadTile& tile, int octant) const;
};
class UCurator : public UManager {
public:
    UCurator() : UManager(UnitClass::curator) {}
    UCurator* as_UCurator() override { return this; }
};
class UVet : public UManager {
public:
    UVet() : UManager(UnitClass::vet) {}
    UVet* as_UVet() override { return this; }
};
class UVisServ : public UManager {
public:
    static constexpr uint32_t task_inspect_shop = 524;
    static constexpr InspectionSteps shop_steps{1732, 1733, 0, 1734, 1735, 1736};

    UVisServ() : UManager(UnitClass::visitor_service) {}
    UVisServ* as_UVisServ() override { return this; }

    // A shop of the manager's zoo; before a target is chosen, not one a colleague is inspecting.
    bool is_inspectable_shop(Item& item) const;
    void begin_inspect_shop() { begin_inspection(shop_steps); }
    void process_inspect_shop();
    void inspect_shop_finished(int16_t result) { inspection_finished(shop_steps, result); }
};
class UEducDir : public UManager {
public:
    static constexpr uint32_t task_inspect_centre = 525;
    static constexpr InspectionSteps centre_steps{1737, 1738, 0, 1739, 1740, 1741};

    UEducDir() : UManager(UnitClass::education_director) {}
    UEducDir* as_UEducDir() override { return this; }

    // The nearest working education centre no colleague is inspecting, from its inspection point.
    void begin_inspect_centre() { begin_inspection(centre_steps); }
    void process_inspect_centre();
    void inspect_centre_finished(int16_t result) { inspection_finished(centre_steps, result); }
};

// The staff class cast of the managers; null for any other unit.
inline UManager* as_UManager(Unit* unit) {
    UStaff* s = as_UStaff(unit);
    return s ? s->as_UManager() : nullptr;
}
