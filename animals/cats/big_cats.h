#pragma once
// The panther (two species classes) and the puma: cats that nurse their young, stretch and lie idle, chase
// and fight each other and play with the cat rock, scratching post and artificial animal of their cage; the
// panther also sleeps in trees and plays with a boomer ball. Snow sends both to their shelter. Neither keeps
// fields of its own (their records are empty).
//
// UCat runs the kinds of task every big cat shares (the leopard, the cheetah and the lion derive from it too):
// each class gives a row per task (cat_task), and the rows name the kind, the orders, the items and counts.
#include "animals/species/species_frame.h"

// The kinds of task the big cats share, each run from a row of numbers and names.
enum class CatKind : uint8_t {
    tree_sleep,   // sleep on a tree found by the source, or a plain sleep where the cat stands
    order,        // one order between a first and a last step
    single_order, // one step: the order, whose result ends the task
    chasing,      // the chase pair
    chased,
    cage_item,     // an item found by the source; one step, or one order between a first and a last step
    pair_leader,   // a pair of a mother and her young: the one that meets and gives both orders
    pair_follower, // the one that waits for them
    symmetric,     // two animals at the same task: whichever acts first leads
    own,           // a task of the class itself
};

// An order's count: the task's parameter, none, drawn from a range, a tenth of the young's hunger, or a
// lying time of 7 to 20 seconds.
enum class CatCount : uint8_t {
    task,
    none,
    five_to_ten,
    two_to_three,
    two_to_four,
    four_to_eight,
    two_to_six,
    hunger_tenth,
    lying_time,
};

// Where a cat's item is looked for: the own cage's rectangle by item type; the park's items of a type or
// class standing in the own cage; of a class standing in the own cage or, for a cat in no cage, outside
// every cage; anywhere in the park.
enum class CatSource : uint8_t { cage_rect, cage_type, cage_class, same_area_class, anywhere_class, anywhere_type };

// A meeting offset of a pair: a number of cells or the leader's size, or minus the follower's size.
enum class CatOffset : uint8_t { zero, one, minus_one, leader_size, minus_follower_size };

// What the young's completed order does: nothing, or the milk stills hunger and thirst and clears or sets
// has-eaten.
enum class CatMilk : uint8_t { none, clears_eaten, sets_eaten };

// A pair of a mother and her young: both tasks, the meeting the leader calls, both orders, their count and
// what the follower's completed order does. A task of five steps has a step between its first and the
// meeting.
struct CatPair {
    uint32_t leader, follower;
    CatOffset dx, dy;
    uint8_t facing;
    const char* leader_order;
    const char* follower_order;
    CatCount count;
    CatMilk milk;
};

struct CatTask {
    uint32_t task;
    CatKind kind;
    const char* order; // the symmetric kind's own order
    int item_type;     // item type or class by the source
    const char* point; // the item point; the symmetric kind's order for the partner
    CatCount param;
    CatSource source = CatSource::cage_rect;
    const CatPair* pair = nullptr;
};

class UCat : public USpecies {
public:
    using KindQuery = UAnimal* (UAnimal::*)();

    explicit UCat(UnitClass cls) : USpecies(cls) {}

    // Snow sends the cat to its shelter.
    int32_t on_event(uint32_t event, const void* args) override { return shelter_on_weather(event, args, false); }

    // The cats' tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // The cat's own kind query (as_UPanther or as_UPuma): a chase goes on only against one of its kind.
    virtual KindQuery own_kind() const = 0;
    // The row of one of the class's tasks; null for a task it does not have.
    virtual const CatTask* cat_task(uint32_t task) const;
    // The class's own tasks (kind own).
    virtual void own_begin() { begin_steps(); }
    virtual void own_process() {}
    virtual void own_finished(int16_t) {}

    // The item of an item task found by the row's source and its point reserved; null when there is none
    // (and always for a cat in no cage, but for the sources that look outside the cages).
    Item* reserve_cat_item(const CatTask& t);
    // An order's count.
    uint16_t cat_count(CatCount c, const Unit* young = nullptr) const;

private:
    void pair_step(const CatTask& t, bool leader);
};

class UPanther : public UCat {
public:
    static constexpr int factory_id = 18;
    static constexpr int factory_id2 = 34;

    explicit UPanther(int factory = factory_id) : UCat(species_class(factory)) {}

    UPanther* as_UPanther() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_UPanther; }
};

class UPuma : public UCat {
public:
    static constexpr int factory_id = 36;

    UPuma() : UCat(species_class(factory_id)) {}

    UPuma* as_UPuma() override { return this; }
    KindQuery own_kind() const override { return &UAnimal::as_UPuma; }
};
