#pragma once
// The base of every animal: the unit with the animal block (identity and family, inborn traits, the needs,
// health, the comfort cache, training, fame and advertising) and the two lists of what its enclosure lacks.
// Species classes derive from it; the factory makes a plain animal for a species whose class is not built.
//
/// An animal owns its two lacking lists; parents and the items it names are referred to by id.
#include "units/animal_state.h"
#include "units/unit.h"
#include "units/walking/move_area.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;
class Cage;
class File;
class Item;
class Tank;
struct AnimalTaskEntry;
struct AnimalTaskList;

// The animal's own fields as a save game stores them: 200 bytes, each field after the previous one.
struct AnimalBlock {
    static constexpr uint32_t size = 200;

    int16_t subspecies = 0; // 1-based
    int16_t base_model = 0; // model row for (subspecies, gender, adult), recomputed after loading
    uint8_t gender = 0;     // 'M' or 'F'
    int32_t birth_date = 0; // calendar day number
    int16_t name_id = 0;    // animal name entry, 0 none
    int16_t number = 0;     // per-subspecies number, 0 none
    int16_t father_id = 0;
    uint32_t father_serial = 0;
    int16_t mother_id = 0;
    uint32_t mother_serial = 0;
    uint32_t model_word = 0;
    float strength = 0;
    float fierceness = 0;
    float hungry_level = 0;
    float thirsty_level = 0;
    float sleepy_level = 0;
    float angry_level = 0;
    float injured_level = 0;
    float scared_level = 0;
    float mating_desire = 0;
    float stamina = 0;
    uint8_t activeness = 0;
    uint8_t playfulness = 0;
    uint8_t is_adult = 0;
    uint8_t is_sleeping = 0;
    uint8_t colour_index = 0;
    uint8_t target_colour_index = 0;
    int16_t first_trick_task = 0;
    int16_t last_trick_task = 0;
    int16_t last_trick = 0;
    float water_depth = 0;
    int16_t health_points = 0;
    int8_t health = 0;  // 1..7
    int8_t disease = 0; // 1-based, 0 none
    int16_t model = 0;  // 1-based model row
    int16_t model_variant = 0;
    uint32_t shelter_id = 0;
    uint32_t shelter_entry_time = 0;
    uint8_t animal_flags = 0;
    float saved_comfort = 0;
    uint32_t lacking_items = 0; // on disk: non-zero when the list follows
    int16_t lacking_item_count = 0;
    uint32_t lacking_terrains = 0;
    int16_t lacking_terrain_count = 0;
    uint16_t rival_pair[2] = {};
    float training_potential = 0;
    float training_level = 0;
    float advertising_level = 0;
    float advertising_budget = 0;
    float sales_fame = 0;
    float performance_fame = 0;
    float sighting_fame = 0;
    float last_update_minute = 0;
    uint8_t goods_listed = 0;
    float comfort_tank_hygiene = 0;
    uint8_t comfort_dirty = 0;
    float comfort = 0;
    float comfort_items = 0;
    float comfort_terrain = 0;
    float comfort_stiffness = 0;
    float comfort_space = 0;
    float comfort_hygiene = 0;
    float comfort_water_ratio = 0;
    float comfort_compatibility = 0;
    float comfort_privacy = 0;
    float comfort_water_depth = 0;

    void write(ByteWriter& out) const;
    void read(ByteReader& in);
};

// A level kept within 0..100; NaN counts as 0.
float animal_percent(float v);

class UAnimal : public Unit {
public:
    static constexpr int max_lacking_items = 20;
    static constexpr int max_lacking_terrains = 8;
    // Bits of animal_flags.
    static constexpr uint8_t flag_has_eaten = 1u << 0;
    static constexpr uint8_t flag_health_check = 1u << 1;
    static constexpr uint8_t flag_running = 1u << 2;
    static constexpr uint8_t flag_resting_in_water = 1u << 3;

    explicit UAnimal(UnitClass cls = UnitClass::animal) : Unit(cls) {}
    ~UAnimal() override;

    // The kind query of the animal base: every animal answers itself.
    virtual UAnimal* as_UAnimal() { return this; }
    // The kind queries of the species classes: a species class answers its own with itself (a covariant
    // override), every other answers null; a species whose class is not built is a plain animal.
    virtual UAnimal* as_UAnteater() { return nullptr; }
    virtual UAnimal* as_UBShark() { return nullptr; }
    virtual UAnimal* as_UBear() { return nullptr; }
    virtual UAnimal* as_UCamel() { return nullptr; }
    virtual UAnimal* as_UCanth() { return nullptr; }
    virtual UAnimal* as_UCheetah() { return nullptr; }
    virtual UAnimal* as_UCrocodile() { return nullptr; }
    virtual UAnimal* as_UDeer() { return nullptr; }
    virtual UAnimal* as_UDolphin() { return nullptr; }
    virtual UAnimal* as_UDugong() { return nullptr; }
    virtual UAnimal* as_UEel() { return nullptr; }
    virtual UAnimal* as_UElephan() { return nullptr; }
    virtual UAnimal* as_UGOctopus() { return nullptr; }
    virtual UAnimal* as_UGTortoise() { return nullptr; }
    virtual UAnimal* as_UGiraffe() { return nullptr; }
    virtual UAnimal* as_UGorilla() { return nullptr; }
    virtual UAnimal* as_UHShark() { return nullptr; }
    virtual UAnimal* as_UHippo() { return nullptr; }
    virtual UAnimal* as_UKangaro() { return nullptr; }
    virtual UAnimal* as_UKoala() { return nullptr; }
    virtual UAnimal* as_UKomodo() { return nullptr; }
    virtual UAnimal* as_ULeopard() { return nullptr; }
    virtual UAnimal* as_ULion() { return nullptr; }
    virtual UAnimal* as_UManatee() { return nullptr; }
    virtual UAnimal* as_UMandril() { return nullptr; }
    virtual UAnimal* as_UMantaRay() { return nullptr; }
    virtual UAnimal* as_UNarwhal() { return nullptr; }
    virtual UAnimal* as_UOarfish() { return nullptr; }
    virtual UAnimal* as_UOceanF() { return nullptr; }
    virtual UAnimal* as_UOrca() { return nullptr; }
    virtual UAnimal* as_UOstrich() { return nullptr; }
    virtual UAnimal* as_UPanda() { return nullptr; }
    virtual UAnimal* as_UPanther() { return nullptr; }
    virtual UAnimal* as_UPenguin() { return nullptr; }
    virtual UAnimal* as_UPuma() { return nullptr; }
    virtual UAnimal* as_URhino() { return nullptr; }
    virtual UAnimal* as_USailfish() { return nullptr; }
    virtual UAnimal* as_USawfish() { return nullptr; }
    virtual UAnimal* as_USeaLion() { return nullptr; }
    virtual UAnimal* as_USeaOtter() { return nullptr; }
    virtual UAnimal* as_USpecies19() { return nullptr; }
    virtual UAnimal* as_USpecies40() { return nullptr; }
    virtual UAnimal* as_USpecies43() { return nullptr; }
    virtual UAnimal* as_UTiger() { return nullptr; }
    virtual UAnimal* as_UTurtle() { return nullptr; }
    virtual UAnimal* as_UWShark() { return nullptr; }
    virtual UAnimal* as_UWalrus() { return nullptr; }
    virtual UAnimal* as_UZebra() { return nullptr; }

    // The animal block and the lacking lists (written after the unit part of a save). Reading refuses (false,
    // the animal untouched) a list count, a table index, a health code or a gender outside its range.
    bool write_animal(ByteWriter& out) const;
    bool read_animal(ByteReader& in);
    // The save record: the unit's, then the block, each list present and the species class's piece; 0 as
    // soon as one fails.
    int write(File& file) override;
    int read(File& file) override;
    // Bytes of a species class's own piece (0: an empty piece), by species number; 0 outside 1..49.
    static uint32_t species_piece_size(int species);
    // The species class's own piece after the animal's: zeros of its size unless the class keeps fields.
    virtual bool write_species_piece(File& file) const;
    virtual bool read_species_piece(File& file);
    // The model row of the animal's subspecies, gender and age (adult or baby); 0 when none.
    int16_t age_model() const;
    // A species class's own record: written as it is; read into `size` bytes, a shorter record zero-filled
    // and a longer one's tail skipped. False when the file fails.
    static bool write_species_record(File& file, const std::vector<uint8_t>& bytes);
    static bool read_species_record(File& file, uint32_t size, std::vector<uint8_t>& out);

    void place_animal(uint16_t zoo, int x, int z, const AnimalRecord* record, int facing) override;
    void deinit() override;

    char get_gender() const { return static_cast<char>(block.gender); }
    // The own name, else the name entry, else "<subspecies> <number>", else "".
    std::string get_display_name() const;
    // Years since birth by the game clock's date.
    float get_age() const;
    bool is_dying() const override;
    // On a tree: a data order playing the middle of the tree climb, a sleep-on-tree pose, or a koala up its
    // tree. Such an animal casts no shadow.
    bool is_on_tree() const;
    bool animal_on_tree() const override { return is_on_tree(); }
    MoveArea get_move_area(int mode);
    // Whether the animal may go into the shelter: not sick, the shelter in its zoo and cage, of a class-6 item
    // type its subspecies likes, not full, and nobody inside but animals that neither kill it nor are
    // killed by it.
    bool can_enter_shelter(const Item& item);
    // Puts the texture variant of the animal's model on every detail level of an actor of that model;
    // variant 0, a name that is no bare file name or a texture that cannot be had leave the model's own.
    void apply_model_variant(Actor* actor) const { apply_species_variant(actor, block.model, block.model_variant); }
    static void apply_species_variant(Actor* actor, int model, int variant);
    // -1 cannot be trained, 1 can now (health 1 or 2), -2 not now.
    int8_t get_training_status() const;

    // The tick (animal_needs.cpp). The needs move by the game minutes since the last update (the stamina,
    // anger and injury by the frame's game milliseconds); an animal in a show only trains. A star gets its
    // crown after the tick. The conditions pick the animation variants: sick, tired, running or slow,
    // angry, sleepy, scared, happy or none; the second is swimming for an amphibious animal in water.
    void process_derived() override;
    void post_process_derived() override;
    int16_t get_condition() override;
    int16_t get_condition2() override;
    // The show the animal is inside, null when it is in none.
    Item* get_show_item() const;
    // Whether hunger grows where the animal stands: not while its cage's or tank's feeding stations hold food
    // and a mate there is already hungry, nor for an ill animal in a tank that feeds it.
    bool hunger_rises() const;

    // Health (animal_health.cpp). Every game hour a contagious animal may infect its healthy mates nearby
    // (those of its cage, else of its zoo), its health check falls due and it buys its advertising. The
    // check (only in a cage or tank, outside items and not in scenario level 1) moves the health points,
    // may make the animal ill from its diet, surroundings or water (five times as likely in level 16), lets
    // a carrier of the two sea viruses recover, and sets the health code; 0 when the animal has just died.
    void hourly() override;
    void periodic_update();
    int update_health();
    void spread_disease();

    // Comfort (animal_comfort.cpp), 0..100: the components of the enclosure weighed by the model's kind (land,
    // sea, amphibious), each cached until its bit of comfort_dirty is set; with no bit set the cached total
    // is answered without reading the park. A component asked on its own recomputes while its bit is set
    // and leaves the bit as it is. The enclosure is the cage of a land model, the tank of a sea model and
    // for an amphibious model its cage, else a walled tank.
    float get_comfort();
    float calc_items_comfort();
    float calc_terrain_comfort();
    float calc_stiffness_comfort();
    float calc_space_comfort();
    float calc_hygiene_comfort();
    float calc_water_ratio_comfort();
    float calc_water_depth_comfort(float* depth);
    float calc_compatibility_comfort();
    float calc_privacy_comfort();
    // The other animals of the cage or tank (none in a show): those of a disliked, killing and killed-by
    // subspecies, of its own subspecies (itself counted) and of those of the other gender. Answers the two
    // subspecies found most incompatible; without the enclosure the counts stay as they are.
    struct MateCounts {
        int dislike = 0, kill = 0, killed_by = 0, same = 0, other_gender = 0;
    };
    void count_cage_mates(uint16_t pair[2], MateCounts& counts);
    void count_tank_mates(uint16_t pair[2], MateCounts& counts);
    void count_mates(Cage* cage, Tank* tank, uint16_t pair[2], MateCounts& counts);
    // (value − bias) scaled to what is left above the bias, within 0..100.
    static float comfort_bias(float value, float bias);

    // Fame and worth (animal_value.cpp). Happiness is the comfort less what health and the needs take away
    // past their break points (thirst only for a land model), never below comfort / HAPPDENO. Reputation 0..100 from
    // the three fames and advertising, weighed for a trainable or an untrainable animal; a star has 100. The rating
    // weighs rarity and reputation within its bound (100 for a special subspecies).
    float get_happiness();
    float get_reputation() const;
    bool is_star() const { return get_reputation() >= 100.0f; }
    float get_rating() const;
    // The money kept back from the price of a sold animal: the rating and the health score weigh between
    // the resale value of a fit animal and that of a very sick one (a dead one scores as very sick).
    float get_resale_deduction() const override;
    // As a zoo asks: the model-variant flag, comfort bits to recompute with the surroundings changed, and
    // a related animal (of the rival pair) that left.
    bool model_variant_flag() const override { return block.model_variant != 0; }
    // Its droppings are down: the meal that made them due is forgotten.
    void clear_droppings_due() override { block.animal_flags &= static_cast<uint8_t>(~flag_has_eaten); }
    void mark_comfort_dirty(uint8_t bits) override;
    // Hungry from the third eating level (two thirds of the way from the eating level to 100) up; the marks a
    // changed region or water leaves on its comfort.
    bool is_hungry() const override;
    void mark_water_comfort() override;
    void region_changed() override;
    void forget_related_animal(uint16_t unit) override;
    // Each fame grows while below 100 and answers its new value; sales and shows mark the firm's animal
    // lists for a refresh.
    float add_sales_fame(int count);
    float add_performance_fame(int count);
    void add_performance(int count) override { add_performance_fame(count); }
    float add_sighting_fame(float amount);
    // The hour's advertising: the budget's gain, paid for by the hour's share of the daily budget when the
    // park's cash covers it (booked on the firm and its group); answers the level.
    float update_advertising();

    // Task choice and task gates (animal_tasks.cpp). An idle animal first runs a due health check; inside an
    // item it only tries, every 16th tick, to leave a transport crate or a treatment box; otherwise it draws
    // a task among the entries of the highest priority that its list allows now, weighted by frequency.
    void select_task() override;
    // The gate for a task started from outside the task choice.
    bool can_do_task(uint32_t task) const override;
    // The test of one list entry, shared by the task choice and the gate.
    bool can_start_entry(const AnimalTaskEntry& entry) const;
    // The death tasks while scenario level 1 runs or a front-end screen is open, and the fence attack in
    // scenario level 1.
    static bool task_stopped(uint32_t task);
    // The subspecies' task list, null when it has none.
    const AnimalTaskList* task_list() const;
    // The list entry of a task, null when none.
    const AnimalTaskEntry* task_entry(uint32_t task) const;
    // Leaving a transport crate or a treatment box when the crate or box lets the animal out.
    void try_leave_crate();
    // The cells an animal may stand on by its model: sea, amphibious or land.
    bool can_enter_cell(const ZooCell& cell) const override;
    // Path search to the square of the animal's size at (x, y) within its cage.
    bool can_reach(int x, int y);
    // A deep, reachable spot of the tank within ten draws.
    bool can_reach_tank(const Tank& tank);
    // The conditions' question by tank id: false for a tank that is not in the animal's park.
    bool reaches_tank(uint16_t tank_id) override;
    bool can_eat_food_at(int16_t food_info, int x, int z, int orientation) override;
    // Every cell tank water at least twice the animal's half height deep; no cell with water at all.
    bool is_deep_tank_water_rect(int x1, int y1, int x2, int y2) const;
    bool is_dry_rect(int x1, int y1, int x2, int y2) const;
    // The fences (item types 42 and 43) along the strip of cells beside the animal's square at (x, y) in a
    // direction (0 right, 2 below, 4 left, 6 above): whether the animal can break through all of them, and
    // wearing down those weaker than it (a destroyed one is deleted); true when none was hit.
    bool can_break_fence(int x, int y, int direction) const;
    bool break_fence(int x, int y, int direction);
    float task_field(TaskField field) const override;
    bool task_list_parameter(uint32_t task, int32_t& parameter) override;
    // Half the body height in world units, as the water tests measure depth.
    float half_height() const;

    // Task recipes (animal_recipes.cpp), shared by the animal tasks.
    // Sets the first state of a task (and task_first_state with it unless told not to).
    void begin_at(uint32_t state, bool set_first = true);
    // One-order pattern over the states first..first + 2: the process answers true in the middle state,
    // where the task acts; order-finished moves on and ends the task in the last state.
    bool one_order_process(uint32_t first);
    void one_order_finished(uint32_t first, int16_t result);
    // Runs a task as a step of the current one; with the gate, a refused task gives result 0 at once.
    void call_sub_task(uint32_t task, int32_t parameter, bool gated);
    // Use-item recipe: a random item of the type in the animal's cage (the map without one) with a free
    // point of the name and the animal's size; the point is reserved and the order queued, else result 0.
    void use_item(uint16_t item_type, const char* point, const char* order, uint16_t repeat);
    // Wander recipe: a destination of the area, then UNIT_ORDER_MOVE; result 0 when there is none. The
    // destination is written to `where` (x, y) when given.
    bool wander(const MoveArea& area, bool in_water, uint16_t movement, int16_t* where = nullptr);
    // A cell packed in a task parameter (x in the high 16 bits, y in the low ones); false, with nothing
    // written, for a cell off the map: such a parameter names no target.
    bool unpack_cell(int32_t parameter, int16_t& x, int16_t& y) const;
    // Whether the animal wanders in its tank: a sea model, or an amphibious one in a tank that admits it.
    bool wanders_in_water() const;
    // The partner checks of the meetings and pair orders: the partner exists in this zoo, is paired with this
    // animal and may still mate with it when asked; -1 failed (result 0 given), 0 waiting, 1 ready.
    int partner_ready(bool mating);
    // An order played where the animal stands (p4, p5 as set_order takes them); an order that cannot be
    // queued (none of that name, say) gives the task result 0 at once rather than leave it waiting.
    void play_in_place(const char* order, int p4 = 0, int16_t p5 = -1);
    // Pair-order step: the order on this animal and on its partner.
    void pair_order(const char* order, uint16_t repeat);
    // Group-start recipe: the same task on every mate of the subspecies in the cage that may do it, around
    // one spot (sleep: a dry spot near the starter, raising their sleepiness; drink: a spot in deep water).
    void start_group_task(uint32_t group_task, bool sleep);
    // End handlers.
    void release_points_end();
    void run_style_end();

    // Walking about, running about and climbing trees (animal_walk.cpp).
    void begin_walk_around();
    void process_walk_around();
    void walk_around_finished(int16_t result);
    void end_walk_around();
    void begin_run_around();
    void process_run_around();
    void run_around_finished(int16_t result);
    void begin_climb_tree();
    void process_climb_tree();
    void climb_tree_finished(int16_t result);
    // Eating (animal_eat.cpp): a feeding-station slot, else a food item, of the animal's area drawn by the
    // FOOD weights (0 or below never drawn); the eating order at the reserved point, then one portion used,
    // hunger 0 and has-eaten set. A food item gone by then ends the task with 0.
    void begin_eat();
    void process_eat();
    void eat_finished(int16_t result);
    void eat_end();
    // Whether an item stands in the animal's area: its cage and tank, or only its cage for an amphibious
    // animal in a cage.
    bool eat_item_in_area(const Item& item) const;
    // Reserves the point and queues the species' eating order at the item.
    void eat_at(Item& item, int16_t group, int16_t point);
    // Without food items: the live food of its own tank, or for an amphibious animal in a cage of the first
    // reachable tank touching the cage; 0 when there is none to hunt.
    Tank* live_food_tank();
    // Queues the eating order at a deep spot of the tank; false after 100 tries or when it is out of reach.
    bool hunt_in_tank(Tank& tank);
    // Sleeping (animal_sleep.cpp): the shelter (80 in 100), else a spot of the cage (the group's spot),
    // then asleep where it stands, in the water, or floating at its tank's surface less the list's water
    // depth; a group sleep sends the cage's mates of the subspecies to one spot.
    void begin_sleep();
    void process_sleep();
    void sleep_finished(int16_t result);
    void begin_group_sleep();
    void process_group_sleep();
    void group_sleep_finished(int16_t result);
    // Sea lions, sea otters, walruses, turtles and a sleep asked to float.
    bool sleeps_floating();
    // The surface height of tank water under the animal's centre, else under any cell of its footprint.
    bool tank_surface_under(float& surface) const;
    void sleep_floating();
    // An amphibious animal on land: into deep tank water first, on land once no water was found.
    void sleep_in_water_or_on_land();
    // Drinking (animal_drink.cpp): from a water container, else at the river, or at the group's spot in the
    // cage's pond water, turned toward the water; a group drinker waits until its mates have drunk.
    void begin_drink();
    void process_drink();
    void drink_finished(int16_t result);
    void begin_group_drink();
    void process_group_drink();
    void group_drink_finished(int16_t result);
    // The block of the animal's size beside it in an octant (0, 2, 4, 6) is all deep pond water.
    bool side_is_pond(int octant) const;
    // A mate of the subspecies in the cage is drinking and not yet waiting.
    bool group_still_drinking();
    // The drinking loop's repeats: a third of the thirst for a camel, a tenth for any other animal.
    uint16_t drink_repeats();
    // Going to the water (animal_water.cpp): to the edge of deep open water facing it (or into it, by the
    // parameter's low byte), into deep tank water, fishing, and drinking at a water container. The walks
    // draw 100 destinations and give up after three failed walks.
    void begin_go_river();
    void process_go_river();
    void go_river_finished(int16_t result);
    void begin_go_water_tank();
    void process_go_water_tank();
    void go_water_tank_finished(int16_t result);
    void process_go_water(bool tank);
    void go_water_finished(bool tank, int16_t result);
    // The animal's square at (x, y) stands as the walk wants it: deep tank water, or facing deep open water.
    bool at_water(int x, int y, int octant, bool tank) const;
    void begin_fishing();
    void process_fishing();
    void fishing_finished(int16_t result);
    void begin_use_water_container();
    void process_use_water_container();
    void use_water_container_finished(int16_t result);
    // The fence ahead is weaker than the animal all along the strip (the same test as can_break_fence); a
    // blow at it, true when the strip is clear afterwards (the animal broke through or nothing was there).
    bool is_fence_ahead(int x, int y, int octant) const;
    bool damage_fence_ahead(int x, int y, int octant);
    // Staying in a shelter, battering a fence and frightening at a stand (animal_shelter.cpp). The stay's
    // parameter: -2 while sleepy, -1 while rain or snow falls, else game milliseconds since going in.
    void begin_live_in_shelter();
    void process_live_in_shelter();
    void live_in_shelter_finished(int16_t result);
    void leave_shelter_end();
    bool shelter_stay_holds() const;
    // The weather reaction of the species that seek shelter: the stay for as long as rain or snow falls when
    // the gate lets the animal go; 1 when it went, else 0.
    int32_t seek_shelter();
    void begin_attack_fence();
    void process_attack_fence();
    void attack_fence_finished(int16_t result);
    void begin_frighten_stand();
    void process_frighten_stand();
    void frighten_stand_finished(int16_t result);
    // The herd's walk target of an elephant or a zebra (x, y; -1, -1 none); null for other classes.
    virtual int16_t* herd_walk_target() { return nullptr; }
    // The oldest animal of the same class in the cage (the animal itself outside a cage).
    UAnimal* herd_leader();

    // Idles, play and the colour change (animal_idle.cpp): sitting (17), cleaning (21), roaring (22),
    // yawning (23), the OR_C pose (24), rolling (26), looking around (30), the colour change (34), and a
    // mother and her young playing (37, 38).
    void begin_sit();
    void process_sit();
    void sit_finished(int16_t result);
    // The sit's order length: the task parameter's low 16 bits; a panda's by its activeness.
    int sit_length() const;
    void begin_clean();
    void process_clean();
    void clean_finished(int16_t result);
    void begin_roar();
    void process_roar();
    void roar_finished(int16_t result);
    void begin_yawn();
    void process_yawn();
    void yawn_finished(int16_t result);
    void begin_pose();
    void process_pose();
    void pose_finished(int16_t result);
    void begin_roll();
    void process_roll();
    void roll_finished(int16_t result);
    void begin_idle_look_around();
    void process_idle_look_around();
    void idle_look_around_finished(int16_t result);
    void begin_colour_change();
    void process_colour_change();
    void colour_change_finished(int16_t result);
    void begin_play_with_child();
    void process_play_with_child();
    void play_with_child_finished(int16_t result);
    void begin_play_with_mother();
    void process_play_with_mother();
    void play_with_mother_finished(int16_t result);
    // Searching the seabed (35): a dive to one of the five deepest spots of the tank floor, drawn by depth;
    // the jet move (36): a dart to a random point of the tank with its own animation (animal_seabed.cpp).
    void begin_search_seabed();
    void process_search_seabed();
    void search_seabed_finished(int16_t result);
    void begin_jet_move();
    void process_jet_move();
    void jet_move_finished(int16_t result);
    struct SeabedSpot {
        int16_t x = 0, y = 0;
        float height = 948.0f; // above any ground while the spot is empty
    };
    // 1 when a's floor is higher than b's, -1 when lower; equal floors answer -1, 0 or 1 at random.
    static int compare_seabed_spots(const SeabedSpot& a, const SeabedSpot& b);
    // One tick of a colour fade by the frame's game milliseconds: the shown colour (R, G, B) moves from
    // start toward target (R, G, B, A) without passing it and is put on the actor, drawn blended; true when
    // it shows the target.
    virtual bool step_colour(uint8_t colour[3], const uint8_t start[4], const uint8_t target[4]);
    // The fade between the species' table colours of colour_index and target_colour_index (an index past the
    // table takes its last colour); on arrival colour_index takes the target and the actor is drawn unblended.
    void fade_colour(uint8_t shown[3], const uint8_t (*table)[4], int count);

    // Being cured (task 27), driven by the curing staff, and being tranquilized (task 28) into a crate
    // (animal_cure.cpp).
    void begin_being_cured();
    void process_being_cured();
    void being_cured_finished(int16_t result);
    // The treatment box of a land animal, facing away from its curer; a box that cannot be placed sends
    // the animal walking off, and with no box record wide enough it is treated without one.
    void place_treatment_box();
    void begin_being_tranquilized();
    void process_being_tranquilized();
    void being_tranquilized_finished(int16_t result);
    // The partner when it is a staff member holding this animal as its partner; null otherwise.
    Unit* curer() const;
    // Whether the animal stands on the water of an aquarium tank (not a cage's pond).
    bool in_aquarium_water() const;

    // Mating and birth (animal_mating.cpp): task 9 on both animals of a pair in step, the birth by the
    // partner with the larger id; task 10, the newborn's first.
    void begin_mate();
    void process_mate();
    void mate_finished(int16_t result);
    // A young of a baby row of the subspecies placed beside the animal, started on task 10, the staff told and
    // the birth booked; false (nothing made or posted) with no row, no free place or no animal made.
    bool give_birth();
    void begin_new_born();
    void process_new_born();
    void new_born_finished(int16_t result);
    // Growing up and dying (animal_life.cpp): task 11 turns a young animal into an adult of its subspecies
    // and gender, tasks 12 to 16 play the death, tell the staff and the player and count it once.
    void begin_grow_up();
    void process_grow_up();
    void grow_up_finished(int16_t result);
    void begin_death();
    void process_death();
    void death_finished(int16_t result);
    // A koala's tree and where a riding young is set down (the koala's own block); null for other animals.
    struct KoalaPerch {
        uint16_t tree_id = 0;
        uint8_t aloft = 0;
        int16_t unload_x = 0;
        int16_t unload_y = 0;
        uint8_t unload_heading = 0; // octant
    };
    virtual KoalaPerch* koala_perch() { return nullptr; }
    // The perch of an animal that is a koala (by its kind query); null for every other.
    KoalaPerch* perch() {
        UAnimal* k = as_UKoala();
        return k ? k->koala_perch() : nullptr;
    }
    // A young off its mother's back: detached, out of the scene at once (the actor built again later) and
    // both links cleared.
    static void take_off_mother(Unit& young);
    // The octant the animal faces, a diagonal taken to the axis before it (0, 2, 4 or 6).
    int axis_octant() const { return heading.get_octant() & ~1; }
    // Up to `room` model rows of the animal's subspecies of an age letter and, unless 0, a gender letter, in
    // table order; their count.
    int age_rows(char age, char gender, uint16_t* rows, int room) const;

    // Unit answers.
    float unit_variable(UnitVariable v) override;
    uint16_t subspecies() const override { return static_cast<uint16_t>(block.subspecies); }
    uint16_t species_model() const override { return static_cast<uint16_t>(block.model); }
    bool is_asleep() const override { return block.is_sleeping != 0; }
    // Awake: the sleep flag and both motion bits cleared.
    void wake() override {
        block.is_sleeping = 0;
        block.animal_flags &= static_cast<uint8_t>(~(flag_running | flag_resting_in_water));
    }
    float sleepiness() const override { return block.sleepy_level; }
    void set_asleep(bool on) override { block.is_sleeping = on ? 1 : 0; }
    void set_surface_mode() override {
        block.animal_flags = static_cast<uint8_t>((block.animal_flags & ~flag_running) | flag_resting_in_water);
    }
    void clear_default_name() override { block.name_id = block.number = 0; }
    void command_tasks(uint16_t& first, uint16_t& last, uint16_t& current) const override;
    void set_command_task(uint16_t task) override { block.last_trick = static_cast<int16_t>(task); }
    void body_cells(int cells[3]) const override;
    char animal_gender() const override { return get_gender(); }
    bool is_adult() const override { return block.is_adult != 0; }
    float stamina() const override { return block.stamina; }
    float strength() const override { return block.strength; }
    float fierceness() const override { return block.fierceness; }
    int health_state() const override { return block.health; }
    float injury() const override { return block.injured_level; }
    bool animal_state(AnimalState& out) const override;
    void set_animal_state(const AnimalState& state) override;
    void set_parent_unit(int parent, int16_t unit) override;
    // What the generic tasks of the unit base ask of an animal (animal_base_tasks.cpp): the running and slow
    // bits while chasing or chased, the angry, injured and scared levels, the name messages show.
    void set_chase_marks(bool on) override;
    bool fight_levels(float levels[3]) const override;
    void set_fight_levels(const float levels[3]) override;
    std::string display_name() const override { return get_display_name(); }

    AnimalBlock block;
    std::optional<std::vector<uint16_t>> lacking_items;    // item types
    std::optional<std::vector<uint16_t>> lacking_terrains; // terrain kinds
};

// One portion used of the food at a reserved point (group 1-based), the reservation released first: from the
// feeding station's slot, emptied when it has none left, or from the food item itself, which is condemned
// and taken out of its park (when the park allows it) when it has none left.
void take_food_portion(UAnimal& animal, Item& item, int16_t group);
