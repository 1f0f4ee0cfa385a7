#pragma once
// The koala: lives in the trees of its enclosure. It climbs a tree and comes down again, eats leaves,
// stretches and idles aloft; a mother carries her young on her back, and a young climbs onto its mother in
// her tree; the two are parted for the feeding and joined again; a male and a female mate in her tree and
// the young born there rides on her at once. While a koala sits in a tree it holds no map cell and takes
// its height from the tree.
//
/// Mother and young are linked by unit id both ways; a link that no longer names the right koala is cleared
/// when it is looked up.
#include "animals/species/species_frame.h"

class Item;

class UKoala : public USpecies {
public:
    static constexpr int factory_id = 21;
    static constexpr uint32_t record_size = 20;
    static constexpr int tree_type = 7;
    // The conditions of a young riding its mother and of a koala in a tree (each with a sick variant).
    static constexpr int16_t condition_riding = 12;
    static constexpr int16_t condition_riding_sick = 13;
    static constexpr int16_t condition_on_tree = 14;
    static constexpr int16_t condition_on_tree_sick = 15;
    // The saved record keeps the loading links in one signed byte: only ids up to this one load.
    static constexpr int16_t max_loading_id = 127;
    // Tries at a blocked place to come down before a descent is given up.
    static constexpr uint8_t descent_retries = 4;
    // The young's rows considered at a birth in the tree.
    static constexpr int max_young_rows = 12;

    UKoala() : USpecies(species_class(factory_id)) {}

    UKoala* as_UKoala() override { return this; }
    int16_t get_condition() override;
    // The points released and a load in progress given up, then the animal's.
    void deinit() override;
    // Up in a live tree: the tree seated on the terrain again and the koala at its height.
    void update_height() override;
    void remove_from_scene(bool fade) override;
    // Up in a tree the shown body sits out on the branches: its sphere moved by (70, 30, 125) and enlarged
    // 1.2 times, on top of the group's own correction.
    bool sphere_offset(Vec3& offset, float& factor) const override;
    bool is_free() const override;
    void set_cell(int x, int z) override;
    // Nothing while a task runs or a young is climbing on; a young of adult age grows up (set down first
    // when its mother is on the ground, not while she is being cured or tranquilized); a riding young
    // chooses nothing else.
    void select_task() override;
    float task_field(TaskField field) const override;
    float unit_variable(UnitVariable v) override;

    // The link queries: the adult koala carrying this young, the young koala this adult carries; a link
    // that does not name such a koala pointing back is cleared (the const forms only look).
    UKoala* get_carrying_mother();
    UKoala* get_carried_child();
    Unit* carrying_mother() const override;
    Unit* carried_child() const override;
    // Moved elsewhere: its points and its tree let go. Off its mother: both links cleared.
    void drop_carrying() override;
    void leave_mother() override;
    KoalaPerch* koala_perch() override { return &seat; }

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The koala's tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);
    // The eating end (the leaf let go) and the load's end (the points released, the mother's wait cleared).
    void end_eat_leaf() { detach_props(true); }
    void end_load();

    // The place to come down beside the tree from the heading (an odd octant keeps the place stored
    // before); whether it can stand there.
    bool set_descent_place();
    // The young put on this koala's back in its tree: linked both ways, off the map, at her place, attached.
    void take_on_back(UKoala& young);
    // The young off her back onto her cell, facing her way: both links cleared, detached.
    void set_down(UKoala& young);
    // The young of the pair born in the tree, riding on the female when it is a koala; false when the
    // subspecies has no young row or none was made.
    bool give_birth_in_tree(UKoala& female);

    // The tree, the place to come down and the facing there (the base's view of a koala).
    KoalaPerch seat;
    int16_t home_tree_id = 0;
    // Whole unit ids in memory; saved in one signed byte each.
    int16_t awaited_baby_id = 0;
    int16_t loading_mother_id = 0;
    uint32_t carry_start_time = 0;
    int16_t carrier_id = 0;
    int16_t carried_id = 0;

private:
    Item* live_tree(int16_t id) const;
    // The walk about by the walk chance, else the step fails.
    void walk_or_fail();
    void climb_up_step();
    void climb_down_finished(int16_t result);
    void feed_process(bool mother);
    void feed_finished(bool mother, int16_t result);
    void mate_process();
    void mate_finished(int16_t result);
    void load_step();
    void load_finished(int16_t result);
    // The koala it loads onto when the link names a live koala; null otherwise.
    UKoala* loading_mother() const;
};
