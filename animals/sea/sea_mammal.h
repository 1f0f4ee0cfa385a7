#pragma once
// The sea mammals of the tanks: the dolphin, the orca, the narwhal, the manatee and the dugong. Their tasks
// run on five shared machines (swim about, dash, trick, pair, mother and calf), each task one row of its
// class's table that names the machine, the first state and the orders. The fish with tricks of their own
// (the manta ray, the two shark classes, the eel, the oarfish and the ocean sunfish) run on them too.
#include "animals/sea/sea_species.h"

#include <span>
#include <string>

enum class SeaMachine : uint8_t { swim_about, dash, trick, pair, mother, calf };

enum SeaTaskFlag : uint8_t {
    sea_store_first = 1 << 0,   // the begin also stores the first state as the task's first state
    sea_search_only = 1 << 1,   // a trick that always searches its cell, whatever the parameter packs
    sea_give_up = 1 << 2,       // a trick whose refused order ends it instead of trying again
    sea_repeat_count = 1 << 3,  // a trick whose parameter is the order's repeat count, not a cell
    sea_half_size_dy = 1 << 4,  // a mother that meets her calf offset by half the difference of their sizes
    sea_kind_prefix = 1 << 5,   // a dolphin trick: the order is the kind's prefix and the trick's name
    sea_in_place = 1 << 6,      // a trick played where the animal is, without a cell or a height
    sea_below_surface = 1 << 7, // a trick that swims to its cell only for a negative water_delta, else in place
};

struct SeaTask {
    uint16_t task;
    SeaMachine machine;
    uint16_t state; // the first of the task's states
    uint8_t flags;
    // The order (for a kind-prefixed trick the trick's name); a pair's acting order; a mother's own order.
    const char* order;
    // A pair's partner order; a mother's order for the calf.
    const char* partner_order = nullptr;
    // A mother's calf task's first state.
    uint16_t partner_state = 0;
};

class USeaMammal : public USeaSpecies {
public:
    explicit USeaMammal(UnitClass cls) : USeaSpecies(cls) {}

    // The class's task rows.
    virtual std::span<const SeaTask> sea_tasks() const = 0;
    // The row of a task of this class, null for another's.
    const SeaTask* sea_task(uint32_t task) const;

    // The task operations of every row, found by the running task's number.
    void sea_begin();
    void sea_process();
    void sea_finished(int16_t result);
    void sea_end();

    // The order a trick row plays for this animal.
    virtual std::string trick_order(const SeaTask& row) const;
    // The height a trick starts at over cell (x, y): the cell's water surface (0 without water) plus the task
    // list's water_delta for the task (0 without an entry).
    int16_t trick_height(uint32_t task, int x, int y) const;

protected:
    void set_trick_range(int16_t first, int16_t last) {
        block.first_trick_task = first;
        block.last_trick_task = last;
    }
    void set_body_half_extents(float length, float width, float height) {
        collision_box.set_extents(length, width, height);
    }

private:
    void process_swim_about(const SeaTask& row);
    void process_dash(const SeaTask& row);
    void process_trick(const SeaTask& row);
    void process_pair(const SeaTask& row);
    void process_mother(const SeaTask& row);
    void process_calf(const SeaTask& row);
    // The four-state end of the pair and mother-and-calf machines.
    void four_state_finished(const SeaTask& row, int16_t result);
    // The partner of a pair or a mother and calf: live, in this park and tank, paired back; else the task
    // gets result 0 and the answer is null.
    Unit* sea_partner();
};

// Dolphins: their own height rule and three kinds of show orders.
class UDolphin : public USeaMammal {
public:
    static constexpr int factory_id = 9;

    UDolphin();
    UDolphin* as_UDolphin() override { return this; }
    std::span<const SeaTask> sea_tasks() const override;
    std::string trick_order(const SeaTask& row) const override;
    // Keeps the dolphin between the floor of its cell and the water surface.
    void update_height() override;

    // The prefix of a trick's order by the subspecies name and age.
    static const char* order_prefix(const char* subspecies_name, bool adult);
};

// Orcas: seventeen tricks of one order each and no height rule of their own.
class UOrca : public USeaMammal {
public:
    static constexpr int factory_id = 31;

    UOrca();
    UOrca* as_UOrca() override { return this; }
    std::span<const SeaTask> sea_tasks() const override;
    void update_height() override {}
};

// Narwhals: the runtime's own height update; the spy hop's parameter is its repeat count.
class UNarwhal : public USeaMammal {
public:
    static constexpr int factory_id = 28;

    UNarwhal();
    UNarwhal* as_UNarwhal() override { return this; }
    std::span<const SeaTask> sea_tasks() const override;
    void update_height() override { Unit::update_height(); }
};

// Manatees and dugongs: the fish height clamp, and dives that sink toward the tank floor.
class UManatee : public USeaMammal {
public:
    static constexpr int factory_id = 25;

    UManatee();
    UManatee* as_UManatee() override { return this; }
    std::span<const SeaTask> sea_tasks() const override;
};

class UDugong : public USeaMammal {
public:
    static constexpr int factory_id = 10;

    UDugong();
    UDugong* as_UDugong() override { return this; }
    std::span<const SeaTask> sea_tasks() const override;
};

// Binds the machines' operations to the tasks of the rows (a class's table); unbinds them when bind is false.
void bind_sea_rows(std::span<const SeaTask> rows, bool bind);
// The same for one table, as a species row binds its class's tasks.
template <const auto& Rows>
void bind_sea_table(bool bind) {
    bind_sea_rows(Rows, bind);
}
