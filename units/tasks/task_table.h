#pragma once
// The task catalogue's entries: each task id (1..552) binds a task to the begin, process, order-finished
// and end operations of the class that performs it. A descriptor calls an operation only when the unit is
// of its performing class. task_table holds one slot per task id; the catalogue fills the slots at
// start-up.
//
/// The table borrows its descriptors; whoever sets a slot keeps the descriptor alive until it clears it.
#include <array>
#include <cstdint>

class Unit;

constexpr int task_count = 552;

// Task ids the unit layer itself starts.
namespace unit_task {
constexpr uint32_t animal_sleep = 1;
constexpr uint32_t animal_walk_around = 7;
constexpr uint32_t animal_live_inside_shelter = 29;
constexpr uint32_t visitor_leave_zoo = 462;
constexpr uint32_t move_away = 541;
constexpr uint32_t rts_move = 546;
} // namespace unit_task

// Task states of the rides (the touring train and boat tasks).
namespace task_state {
constexpr uint32_t boarding_train = 1854;
constexpr uint32_t riding_train = 1855;
constexpr uint32_t boarding_boat = 1862;
constexpr uint32_t riding_boat = 1863;
} // namespace task_state

// A unit's task: the current one, a saved one, the last finished one.
struct TaskRecord {
    uint32_t task = 0;         // task id, 0 none
    int32_t parameter = 0;     // per task: a packed cell x·65536 + z, an item or unit id, a count ...
    uint32_t value = 0;        // free for the task's operations
    float start_minute = 0;    // the game clock's minute of the day when the task was set
    uint32_t state = 0;        // the step of the task's own state machine
    uint32_t result_state = 0; // the state when the last order result arrived
    uint8_t counter = 0;       // free for the task's operations
};

// One finished task in a unit's history.
struct TaskHistoryEntry {
    uint32_t task = 0;
    int32_t parameter = 0;
    uint32_t word = 0; // not written by the task layer
    float start_minute = 0;
};

class TaskDescriptor {
public:
    static constexpr uint8_t flag_gate = 1; // bit 0: read by the classes' task gates

    TaskDescriptor(const char* name, uint8_t flags) : name(name), flags(flags & flag_gate) {}
    virtual ~TaskDescriptor() = default;
    TaskDescriptor(const TaskDescriptor&) = delete;
    TaskDescriptor& operator=(const TaskDescriptor&) = delete;

    virtual void invoke_begin(Unit& unit) = 0;
    virtual void invoke_process(Unit& unit) = 0;
    virtual void invoke_order_finished(Unit& unit, int16_t result) = 0;
    virtual void invoke_end(Unit& unit) = 0;
    virtual bool is_performer(Unit& unit) = 0;

    const char* name; // "UNIT_TASK_MOVE_AWAY"
    uint8_t flags;
};

// A task performed by class P: its operations are P's member functions (any may be null: nothing is
// called), the cast tells whether a unit is a P.
template <class P>
class PerformerTaskDescriptor : public TaskDescriptor {
public:
    using Operation = void (P::*)();
    using Finished = void (P::*)(int16_t result);
    using Cast = P* (*)(Unit& unit);

    PerformerTaskDescriptor(const char* name, uint8_t flags, Cast cast, Operation begin, Operation process,
                            Finished order_finished, Operation end)
        : TaskDescriptor(name, flags), cast(cast), begin(begin), process(process), order_finished(order_finished),
          end(end) {}

    void invoke_begin(Unit& unit) override { call(unit, begin); }
    void invoke_process(Unit& unit) override { call(unit, process); }
    void invoke_order_finished(Unit& unit, int16_t result) override {
        if (P* p = cast(unit); p && order_finished) (p->*order_finished)(result);
    }
    void invoke_end(Unit& unit) override { call(unit, end); }
    bool is_performer(Unit& unit) override { return cast(unit) != nullptr; }

private:
    void call(Unit& unit, Operation op) {
        if (P* p = cast(unit); p && op) (p->*op)();
    }

    Cast cast;
    Operation begin;
    Operation process;
    Finished order_finished;
    Operation end;
};

class TaskTable {
public:
    // The descriptor of a task id; null outside 1..552 and for a slot not filled.
    TaskDescriptor* get(uint32_t task) const { return task >= 1 && task <= task_count ? slots[task] : nullptr; }
    // Fills (or with null empties) the slot of a task id; ids outside 1..552 are ignored.
    void set(uint32_t task, TaskDescriptor* descriptor);
    void clear() { slots.fill(nullptr); }
    // The task id of a name (letters A to Z in any case), 0 for none; the first of equal names wins.
    int find(const char* name) const;
    bool empty() const;

private:
    std::array<TaskDescriptor*, task_count + 1> slots{}; // slot 0 unused
};

extern TaskTable task_table;
