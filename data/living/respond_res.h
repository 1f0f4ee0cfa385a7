#pragma once
// Response rules: per animal subspecies and human type, for each world-object event, the rules by which a
// unit that receives the event from another unit starts a task for itself, the other unit, or both.
// Read from RESOURCE\RESPOND.RES.
#include "data/expression_service.h"

#include <cstdint>
#include <memory>
#include <vector>

class TextReader;

// What the rules need of a unit; the units layer implements it.
class RespondUnit {
public:
    virtual ~RespondUnit() = default;
    virtual uint16_t unit_id() const = 0;
    // The animal's subspecies index, 0 for anything else.
    virtual int subspecies() const = 0;
    // The human's type, 0 for anything else.
    virtual int human_type() const = 0;
    // Footprint: cells x..x + size - 1, z..z + size - 1.
    virtual int32_t cell_x() const = 0;
    virtual int32_t cell_z() const = 0;
    virtual int32_t size() const = 0;
    virtual bool can_do_task(int task) const = 0;
    // The object the rule conditions are evaluated for.
    virtual const void* expression_context() const = 0;
};

struct RespondRule {
    int32_t distance = -1; // cells; negative: no distance test
    std::unique_ptr<Condition> condition;
    int32_t this_task = 0;
    int32_t other_task = 0;
    uint8_t priority = 0;
    uint8_t frequency = 0;       // weight in the draw; 0 disables the rule
    uint8_t check_frequency = 1; // considered on one call in this many; 0 counts as 1
};

struct RespondGroup {
    static constexpr int max_rules = 10;
    uint32_t event = 0; // 1..9, 0 for an unknown name
    std::vector<RespondRule> rules;
};

class RespondList {
public:
    // Reads one entry's script into groups.
    void read_script(TextReader& reader);
    // A rule for the event between the two units, drawn by weight among the true rules of the best
    // priority; null when none. `time_ms` is the scaled running time.
    const RespondRule* choose(uint32_t event, const RespondUnit& self, const RespondUnit& other,
                              uint32_t time_ms) const;

    uint16_t subspecies = 0;
    uint16_t human_type = 0;
    std::vector<RespondGroup> groups;
};

class RespondRes {
public:
    ~RespondRes() { deinit(); }

    void init();
    void deinit();

    // The first list for the unit's subspecies (an animal) or human type (a human); null otherwise.
    const RespondList* find_for_unit(const RespondUnit& unit) const;

    std::vector<RespondList> lists;
    bool loaded = false;
};

extern RespondRes respond_res;

// The world-object event of a name such as "GO_EVENT_UNIT_MOVE_AWAY" (any case), 0 for none.
uint32_t world_event_id(const char* name);
