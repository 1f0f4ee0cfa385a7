#pragma once
// What the species classes share: their own record after the animal's, the step machine their tasks run
// (a first step that reports 1 at once, middle steps that act, a last step that ends the task), and the
// recurring kinds of task: a single data order, a pair of animals meeting and acting together, a mother
// feeding her young, a chase with its attacks, using an item of the own cage or one anywhere in the park,
// and the shared ends (release the points, stop running, climb down from a log).
//
// A task's step codes are numbers of one sequence shared by every task (animals/species/species_steps.h); they are
// saved with the unit.
#include "animals/animal.h"
#include "animals/animal_task_ops.h"

#include <cstdint>
#include <optional>
#include <span>

class ByteReader;
class ByteWriter;
class Item;

class USpecies : public UAnimal {
public:
    explicit USpecies(UnitClass cls) : UAnimal(cls) {}

    // The class's own record after the animal's: own_record_size bytes written by write_own. Reading takes
    // exactly that many; a record of another length fails the read and leaves the own fields as they were.
    virtual uint32_t own_record_size() const { return 0; }
    virtual void write_own(ByteWriter&) const {}
    virtual void read_own(ByteReader&) {}
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;

    // The first step code of the running task (from the species tables).
    void begin_steps();
    // The step machine over first..last. process: true in a middle step (the caller acts there); in the
    // first and the last step it reports 1 itself. finished: success moves to the next step and ends the
    // task in the last one; failure in a middle step goes to the last; nothing happens otherwise.
    bool steps_process(uint32_t first, uint32_t last);
    void steps_finished(uint32_t first, uint32_t last, int16_t result);

    // Queues an order with the defaults of the species tasks (p5 -1, p6 0, no target height); set_order's
    // answer. A refused order leaves the step as it is, to be tried again on the next tick.
    int order(const char* name, uint16_t x = 0, uint16_t y = 0, uint32_t item = 0, uint16_t param = 0, int16_t p5 = -1,
              uint16_t p6 = 0);
    static int order_on(Unit& unit, const char* name, uint16_t param, int16_t p5 = -1);
    // For a step that moves the animal by whole cells without walking (nothing else keeps it off a fence or
    // in its enclosure): every cell of x1..x2, z1..z2 (the cells it passes and lands on) is free to take, its
    // own cells aside, and lies in the same enclosure (or none) as the animal's cell.
    static bool step_stays_home(const UAnimal& animal, int x1, int z1, int x2, int z2);
    uint16_t task_param() const { return static_cast<uint16_t>(task.parameter & 0xFFFF); }

    // The partner when it names this animal as its partner in turn; null otherwise.
    Unit* holding_partner() const;
    // A pair task's steps. The meeting (with the partner at the same step code; this animal leads, the
    // partner stands dx cells along and dz across, turned to the facing) and the pair's two orders (this animal's with
    // the partner's id as parameter and p5 as given, the partner's with this animal's id). A partner that does not hold
    // reports 0; one at another step is waited for.
    void pair_meet(int16_t dx, int16_t dz = 0, uint8_t facing = 4);
    void pair_act(const char* own, const char* other);
    // The mother's steps of the feeding pair: the meeting when her young is at its meeting step (she leads,
    // the young dx cells along and dz across, by default its size on her near side, turned to the facing),
    // the two orders (n a tenth of the young's hunger) when it is at its acting step.
    void feed_child_step(uint32_t meet_step, uint32_t child_meet, uint32_t child_act, const char* mother_order,
                         const char* child_order, int16_t dx = 1, std::optional<int16_t> dz = std::nullopt,
                         uint8_t facing = 2);
    // The young's middle steps: a partner that does not hold reports 0, otherwise it waits for the mother's
    // orders. A completed drinking step stills hunger and thirst.
    void drink_milk_step();
    void milk_drunk();

    // The chase pair (chasing true on the chaser): running while it lasts, the running order, then attacks
    // that repeat while both are of the partner's kind (kind query) and neither is hurt to 100.
    void chase_begin(uint32_t first);
    void chase_process(uint32_t first, bool chasing);
    void chase_finished(uint32_t first, int16_t result, UAnimal* (UAnimal::*kind)());

    // Using an item of the own cage: among the cage's items of the type (any type when negative) offering a
    // free point of that name, one drawn at random has its point reserved; null when the animal stands in
    // no cage or no item qualifies.
    Item* reserve_cage_item(int item_type, const char* point);
    // The same with the order queued at the item's cell; the step reports 0 when there is none.
    void use_cage_item(int item_type, const char* point, const char* order_name, uint16_t param);
    // Using an item anywhere in the park: items of the class (by_class) or item type offering a free point,
    // last to first, one drawn at random and its point reserved; null when there is none. A cage id of 0 or
    // more keeps only the items standing on cells of that cage (0: outside every cage).
    Item* reserve_zoo_item(bool by_class, uint16_t value, const char* point, int cage_id = -1);

    // The run to a destination around the cell packed in the task's parameter (x high, y low), running; a
    // parameter of 0 or below, or no destination, reports 0.
    void run_around_step();
    // The display at the water surface of the animal's tank: at the cell packed in the task's parameter when
    // that cell is on the map and in the animal's tank (any tank when it is in none), else at a destination
    // drawn in the tank (none reports 0); the height the cell's water surface (0 without water) plus the
    // task list entry's water_delta of the running task.
    void surface_display(const char* order_name);

    // The terrain kind under the corner of cell (x, z); 0 off the map.
    int16_t terrain_kind(int x, int z) const;

    // The shared ends: every interaction point released; the running marks cleared; put back on the map at
    // the reserved point (or near it) when using the item took the animal off it, then the points released.
    void end_release_points() { release_interact_points(); }
    void end_stop_running() { run_style_end(); }
    void end_sit_on_log();
    void put_back_at_point();

    // The weather response: snow (and lightning, when asked) sends the animal to live in its shelter when its
    // gate allows (1, handled; 0 when not allowed); every other event goes to the animal.
    int32_t shelter_on_weather(uint32_t event, const void* args, bool lightning);
};

// A task of a species class that has an end of its own.
struct SpeciesTaskEnd {
    uint32_t task;
    void (*end)(Unit&);
};

// The step operations of a class built on this frame.
template <class C>
TaskOperations species_step_operations() {
    return animal_task_operations<C, &C::begin_task_steps, &C::process_task_steps, &C::task_steps_finished>();
}

// Binds the tasks of the step table (animals/species/species_steps.h) numbered first..last to the operations,
// each with its end from the list (none where the list names none); with bind false, clears them.
void bind_species_steps(uint32_t first, uint32_t last, const TaskOperations& steps,
                        std::span<const SpeciesTaskEnd> ends, bool bind);

// Binds (and unbinds) the tasks of every species class to their catalogue rows, as the species rows say
// (animals/species_row.h).
void bind_species_tasks();
void unbind_species_tasks();
