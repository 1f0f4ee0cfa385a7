#pragma once
// The park visitor (human type 1): who it is (age, favourite animal), what it needs (the wish to stay,
// hunger, thirst, the call of nature, tiredness, the wish to shop), what it holds, the group of up to four
// it came with, the log of what it did, what it has seen how often, and its opinions as ids of the park's
// opinion store. Its needs move by the game minute while it is in the park; what it enjoys adds up to its
// experience, which with its complaints gives its satisfaction.
//
/// A visitor owns its log, its sightings, its buckets and its id lists; its group record is shared by
/// every member and freed with the last one.
#include "data/living/opinion_res.h"
#include "people/human.h"

#include <cstdint>
#include <memory>
#include <vector>

class ByteReader;
class DynArray;
class Zoo;
class ByteWriter;
class Item;
class UVisitor;
class WorldObject;
struct TaskRecord;
enum class TaskField : uint8_t;

// The members of a group: unit ids, slot 0 the leader. 9 bytes in a save.
struct VisitorGroup {
    static constexpr int max_members = 4;
    static constexpr size_t record_size = 9;

    int16_t members[max_members] = {};
    int8_t count = 0;
};

// One activity of the visit, for the visitor panels. 51 bytes in a save.
struct ActivityLogRecord {
    static constexpr size_t record_size = 51;
    static constexpr size_t name_size = 33; // 32 characters and the terminator

    uint32_t task = 0;
    float task_start_time = 0; // game minute
    float value = 0;           // the enjoyment it brought
    uint16_t item = 0;         // an item id or a subspecies, by the task
    char name[name_size] = {};
    int32_t extra = 0;
};

// How often the visitor had one kind of experience: a subspecies watched or an item kind used (the other
// field 0). 12 bytes in a save.
struct Sighting {
    static constexpr size_t record_size = 12;

    uint32_t task = 0;
    int16_t subspecies = 0;
    int16_t item_info = 0;
    int32_t count = 0;
};

// A 4 × 4-cell block worth looking at from the road: the sightseeing target and the entries of its
// buckets. 9 bytes in a save.
struct SightTarget {
    static constexpr size_t record_size = 9;

    uint8_t active = 0;
    float interest = 0;
    int16_t x = 0;
    int16_t z = 0;
};

// A list of sightseeing blocks of one interest class.
struct SightBucket {
    bool present = false; // has storage (a save keeps only whether it had)
    std::vector<SightTarget> entries;
    int32_t capacity = 0;
    int32_t count = 0;
};

// The urgency (0..2) of the four needs (hunger, thirst, the call of nature, tiredness) and whether any is
// felt at all.
struct VisitorNeedUrgency {
    int urgency[4] = {};
    bool felt = false;
};

// Enjoyment factors of the tuning file, read the first time an animal is enjoyed: for a favourite and for
// any other subspecies, and the happiness at which an animal gives full enjoyment.
struct VisitorTuning {
    void load();

    float favourite_factor = 0; // ISFAVA
    float other_factor = 0;     // NOTFAVA
    float full_happiness = 0;   // AHAPCON
    bool loaded = false;
};

extern VisitorTuning visitor_tuning;

// The keys of the stroll: the attraction choice, the facility reach and the sightseeing scan, read on
// first use.
struct VisitorStrollTuning {
    void load();

    float item_percent = 0;         // HotPsBIC
    float animal_percent = 0;       // HotPsBAC
    float item_base = 0;            // HotBsHLI
    float animal_base = 0;          // HotBsHLA
    float shop_least_desire = 0;    // HotSMnSD
    int32_t facility_reach[2] = {}; // HotDADA0, HotDADA1: cells for urgency 1 and 2
    float scan_bound = 0;           // HotMnHLR
    float interest_loss = 0;        // HotMxHLD
    float break_least_wear = 0;     // BrMaBLMx: a machine this close to broken is left alone
    float break_guard_reach = 0;    // BrMaSSMD: cells to a security post that deters breaking
    float litter_keeper_reach = 0;  // SteaGkMD: cells to a groundskeeper that deters littering
    float steal_guard_reach = 0;    // SteaSSMD
    float budget_per_desire = 0;    // BGooD/Sd
    float dear_goods_factor = 0;    // BGooMGPM
    float most_desire_left = 0;     // BGooMASD
    float eat_gap = 0;              // Eat_LT, milliseconds
    float drink_gap = 0;            // Drink_LT
    bool loaded = false;
};

extern VisitorStrollTuning visitor_stroll_tuning;

// Whole hours from one clock time to another (day: the calendar date, one game day a month; minute: of the
// day): 24 a month and the minutes once.
int32_t visit_hours_between(uint32_t from_day, float from_minute, uint32_t to_day, float to_minute);

// The visitor's answers to the opinion store (its id lists and its firm).
class VisitorOpinions : public OpinionVisitor {
public:
    explicit VisitorOpinions(UVisitor& v) : visitor(v) {}
    uint16_t unit_id() const override;
    std::vector<uint16_t>& opinion_ids(int list) override;
    OpinionFirm* firm() override;
    const void* expression_context() const override;

private:
    UVisitor& visitor;
};

class UVisitor : public UHuman {
public:
    // Bytes of the visitor block of a save.
    static constexpr size_t block_size = 264;
    static constexpr int records_per_block = 100;
    static constexpr int max_buckets = 4;
    static constexpr int bucket_slots = 5;
    // The most entries a bucket may hold: one per 4 × 4 block of the largest map.
    static constexpr int32_t max_bucket_entries = 512 * 512;
    static constexpr uint32_t task_enter_zoo = 460;
    static constexpr uint32_t task_main = 461;
    static constexpr uint32_t task_follow_leader = 469;
    static constexpr uint32_t task_see_animal = 470;
    // The cell-entry code of a sightseeing walk (saved with the unit).
    static constexpr uint32_t stop_test_choose_attraction = 1;
    static constexpr uint32_t task_use_rubbish_bin = 473;
    static constexpr int item_type_umbrella = 192;
    static constexpr int item_type_litter = 64;
    static constexpr int item_type_submarine_ride = 258;
    static constexpr int item_type_viewing_platform = 275;

    // Bits of visitor_flags.
    static constexpr uint8_t flag_running_from_shot = 1u << 0;
    static constexpr uint8_t flag_stealing = 1u << 1;
    static constexpr uint8_t flag_used_information = 1u << 2;
    static constexpr uint8_t flag_used_lost_and_found = 1u << 3;
    static constexpr uint8_t flag_happy_pending = 1u << 4;
    static constexpr uint8_t flag_unhappy_pending = 1u << 5;
    static constexpr uint8_t flag_low_desire_noted = 1u << 6;
    static constexpr uint8_t flag_has_litter = 1u << 7;

    UVisitor();
    ~UVisitor() override;

    UVisitor* as_UVisitor() override { return this; }

    // Set-up of a visitor of the zoo's arrivals; gender 0 draws one; join_visitor's group is joined when
    // it has room, else the newcomer starts its own.
    void init(uint16_t zoo, int x, int z, int gender, const HumanAppearance* look, UVisitor* join_visitor);
    void init_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* look, Unit* join) override;
    // Leaves the group, unlinks the opinions, frees the lists and the reserved cell.
    void release();
    void deinit() override;

    // The way in of a new group's leader (task 460, visitor_enter.cpp): it walks in from outside the park to
    // the entrance, waiting its turn where the crowd stops it, pays the admission for every member once in,
    // and is in the park at the end.
    void begin_enter_zoo();
    void process_enter_zoo();
    void enter_zoo_finished(int16_t result);
    void end_enter_zoo();

    // The strolling visitor (visitor_main.cpp): the leader of a group chooses its tasks, the others
    // follow it; the main behaviour serves needs, goes sightseeing, wanders and idles (task 461).
    void select_task() override;
    void begin_main();
    void process_main();
    void main_finished(int16_t result);
    void end_main();
    // The steps of the main behaviour that take more than a line.
    void main_needs();
    // A member of a group stops following to serve its own needs: a bite or sip of what it carries is due,
    // or a need is pressing; never twice in a row without following its leader between.
    bool stops_for_own_needs() const;
    void main_use_facility();
    void main_scan();
    void main_choose_and_walk();
    void main_use_attraction();
    void main_idle();
    // Beside a tank wall: knocks on it, facing the first wall cell of its four neighbours; false when there is
    // none or the visitor stands at the map's edge.
    bool knock_on_tank_wall(int cx, int cz);
    // A scanned road tile into the sightseeing buckets (at most four, by falling interest).
    void add_to_buckets(int16_t x, int16_t z, float interest);

    // What the visitor stops for (visitor_choice.cpp). The task that would use the item, 0 none; without a
    // visitor only the item decides.
    static uint32_t get_item_task(const Item& item, UVisitor* visitor);
    // The ids (or Item pointers, by the list's element size) of the items with a use point on the 4 × 4
    // block of (x, z), found within margin cells of it.
    static void collect_nearby_items(Zoo& park, int x, int z, DynArray& list, int margin);
    // How interesting the block of (x, z) is for this visitor: what it has seen often counts less.
    float area_interest(int x, int z) const;
    // The sightseeing walk's stop test: 2 when an attraction was picked on entering a new block, else 0.
    int choose_attraction(int x, int z);
    // Buys at the shop: one item of food (1) or drink (2), or a round of gifts (3) within the wish to shop;
    // answers the enjoyment. Without a visitor one item is sold and nothing is enjoyed.
    static float buy_goods(Item& shop, int category, UVisitor* visitor);
    // While the exhibit (or, without one, the tank) still holds animals and is seen from that road tile.
    bool is_viewing_spot(uint16_t road_tile, uint16_t cage_id, uint16_t tank_id) const;
    int enter_cell(uint32_t code, int cx, int cz) override;

    UVisitor* get_group_leader() const;
    Unit* group_leader() override { return get_group_leader(); }
    void reserve_cell(int x, int z);
    void set_cell(int x, int z) override;
    void update_height() override;
    bool has_seen_subspecies(uint16_t subspecies) const;
    void add_log_record(uint32_t task, uint16_t item, const char* name, int32_t extra, float value);
    void add_sighting(uint32_t task, int16_t subspecies, int16_t item_info, int32_t count);

    // Needs and mood (every tick while in the park), the animation condition, what it holds.
    void process_derived() override;
    void update_needs();
    int16_t get_condition() override;
    int find_umbrella_prop() const;
    int find_food_prop() const;
    int find_balloon_prop() const;
    bool is_walking_or_idle() const;
    VisitorNeedUrgency need_urgency() const;
    float task_field(TaskField field) const override;
    float unit_variable(UnitVariable v) override;

    // The activity log (positions 1-based) and the count of each kind of experience.
    int16_t log_activity(const TaskRecord& record, uint16_t item, const char* name, const int32_t* extra);
    void set_log_value(int position, float value);
    int note_seen(int sighting_id, bool by_subspecies);
    int find_sighting(int sighting_id, bool by_subspecies) const;
    int32_t get_sighting_count(int position) const;
    int32_t count_item_type_uses(int item_type) const;
    int32_t count_species_seen(int subspecies) const;
    bool is_favourite_species(int subspecies) const { return favourite_subspecies == subspecies; }

    // Enjoyment: each adds its amount to exp_point and returns it.
    // The leader's enjoyment of an animal or item is shared by the members following it.
    float enjoy(WorldObject* target, uint32_t animal_task);
    float enjoy_target(WorldObject* target, uint32_t animal_task);
    float enjoy_animal(Unit& animal, uint32_t animal_task);
    float enjoy_item(Item& item);
    float enjoy_topic(Item& centre, int topic);
    float enjoy_performance(Item& stage, uint16_t performer);
    float enjoy_goods(Item& shop, int goods_type);

    // Opinions (list 1 complaints, 0 the others) and satisfaction.
    std::vector<uint16_t>& opinion_ids(int list) { return list == 1 ? complaints : opinions; }
    void add_opinion(uint16_t opinion_id, int list);
    void remove_opinion(int position, int list);
    int get_opinion_count(int list) const;
    Opinion* get_opinion(int n, int list) const;
    int get_complaint_weight(int list) const;
    float get_experience_percent() const;
    float get_satisfaction() const;

    // A talk with a tour guide (visitor_enjoyment.cpp).
    void tour_guide_effect(Unit& guide) override;
    // The save record: the human block, the visitor block and its lists. Reading checks every count and
    // size first and fails (false) on a record that does not hold together.
    void write_record(ByteWriter& out) const override;
    bool read_record(ByteReader& in) override;
    // What the generic tasks and the rides of the unit base ask of a visitor (visitor_base_tasks.cpp): the
    // chase flag, the wish to stay, opinions, a fare, the ride's log entry with the enjoyment it gave, the
    // end of an item's ride, the name messages show.
    void set_chase_marks(bool on) override;
    void set_visiting_desire(float value) override { visiting_desire = value; }
    void record_opinion(int kind) override;
    void add_money_spent(float amount) override { money_spent += amount; }
    void log_ride(const TaskRecord& record, Item& item) override;
    void item_ride_finished() override { ride_finished = 1; }
    // The order steps' view of the visitor: needs, carried food and drink, meal flags, balloon, seat,
    // umbrella (visitor_base_tasks.cpp).
    bool visitor_step_state(VisitorStepState& out) const override;
    // The exhibit the visitor stands watching, for the animals that turn to their watchers.
    uint16_t watched_cage() const override { return view_cage; }
    void set_visitor_step_state(const VisitorStepState& in) override;
    // Using the park's facilities (visitor_item_tasks.cpp): at a point (family P) and inside (family E).
    void begin_point_use();
    void process_point_use();
    void point_use_finished(int16_t result);
    void end_release_points();
    void begin_inside_use();
    void process_inside_use();
    void inside_use_finished(int16_t result);
    void end_inside_task();
    // The item of that id when this visitor may use it now: in its zoo, outside every cage, not worn out.
    Item* usable_item(int32_t item_id) const;
    // A completed use: the item's count, a log entry with the enjoyment (plus `extra`) as its value; the
    // entry's position.
    int16_t count_visit(Item& item, float extra);
    // The item's fee booked as facility income of the zoo's firm and group, added to the spending.
    void pay_fee(const Item& item);
    // Walks to a cell within that many cells, a road cell when one is found; false when none is.
    bool walk_nearby(int cells);
    // Withdraws the visitor's opinion of that kind, whichever list holds it.
    void forget_opinion(int kind);
    // Resting on a bench or at a table, eating and drinking what it carries (visitor_rest.cpp).
    void begin_rest();
    void process_rest();
    void rest_finished(int16_t result);
    // The full bites or sips of a carried food or drink item type; 0 for another type.
    static int32_t meal_amount(uint16_t type);
    // The last item of that type (or the other) within five cells of the visitor for which it can do the task; null
    // none. (another_type 0: none).
    Item* nearby_item(uint16_t item_type, uint16_t another_type, uint32_t task_id) const;
    // Buying food or drink at a stand and carrying it off to a seat (visitor_eat.cpp).
    void begin_buy_meal();
    void process_buy_meal();
    void buy_meal_finished(int16_t result);
    static constexpr uint32_t task_eat = 465;
    static constexpr uint32_t task_drink = 466;
    static constexpr uint32_t task_rest = 467;
    // Leaving the park (visitor_leave.cpp): the leader takes its group along to the entry area, where each
    // waits for a car (or, without cars, leaves at once) with its visit counted; following the leader.
    void begin_leave_zoo();
    void process_leave_zoo();
    void leave_zoo_finished(int16_t result);
    void begin_follow_leader();
    void process_follow_leader();
    void follow_leader_finished(int16_t result);
    // The visit's whole hours added to the zoo's statistics.
    void record_visit();
    // The whole hours since the visitor came, by the game clock (the measure of the zoo's average visit).
    int32_t visit_hours() const;
    static constexpr uint32_t task_leave_zoo = 462;
    // Watching the animals of an exhibit or a tank from the road (visitor_see.cpp).
    void begin_see_animal();
    void process_see_animal();
    void see_animal_finished(int16_t result);
    void end_see_animal();
    // The attractions a visitor goes into (visitor_walk_in.cpp): walk-through buildings, direct ones, rides
    // and seated shows, one body for all of them driven by a table of the tasks.
    void begin_walk_in();
    void process_walk_in();
    void walk_in_finished(int16_t result);
    // The end of each: out of a ride's queue, out of the item, off its seat.
    void end_walk_in();
    static bool is_walk_in_task(uint32_t task_id);
    static std::vector<uint32_t> walk_in_tasks();
    // The cell a walk-through visitor stops on inside: `ahead` cells along the entrance's direction and
    // `aside` cells along the direction a quarter turn on; a diagonal entrance counts as the axis before it.
    static void walk_in_inside_point(int x, int z, int direction, int ahead, int aside, int& out_x, int& out_z);
    void walk_in_move(int x, int z, int facing);
    // Into the item of the task when there is room (and, for a ride, none under way).
    void walk_in_board(bool ride);
    // Out of the item onto that cell (-1: any near by); true when out. With the item gone the visitor is
    // put out at once and the task ends without a visit.
    bool walk_in_come_out(int x, int z);
    bool walk_in_ride_running() const;
    // Stands and small attractions used from outside (visitor_stands.cpp): the six stands and the donation
    // box on one body, the binocular stand, the petting pool.
    void begin_stand();
    void process_stand();
    void stand_finished(int16_t result);
    static std::vector<uint32_t> stand_tasks();
    void begin_binocular_stand();
    void process_binocular_stand();
    void binocular_stand_finished(int16_t result);
    void begin_petting_pool();
    void process_petting_pool();
    void petting_pool_finished(int16_t result);
    static constexpr uint32_t task_binocular_stand = 498;
    static constexpr uint32_t task_petting_pool = 508;
    // The binocular stand's setting for a visitor of that appearance model (0..4).
    static int binocular_viewer_size(int model);
    // What this visitor gives at a donation box: (bonus + 1) x base within 0..DA_MAX.
    float donation_amount() const;
    // The donation given, booked and added to the zoo's total; the wish to give is spent.
    void make_donation();
    // Reserves a free point of that name on the item and keeps its cell and direction as the use point;
    // false when none is free.
    bool claim_use_point(Item& item, const char* point);
    // The walk to a free point of the task's item: notifies 0 when the item may not be used, 1 (a failed
    // try) when every point is taken.
    void approach_use_point(const char* point);
    // The order at the use point, facing its direction; false when it was refused.
    bool give_task_order(const char* order, uint32_t item, uint16_t para1, uint16_t extra);
    // Doing harm (visitor_misbehave.cpp): kicking a machine, stealing from a stand, scattering a bin's
    // rubbish; the broken machine and the theft are reported to the park.
    void begin_break_machine();
    void process_break_machine();
    void break_machine_finished(int16_t result);
    void begin_steal();
    void process_steal();
    void steal_finished(int16_t result);
    // Lets the point go and clears the running-thief mark, however the theft ended.
    void end_steal();
    void begin_throw_rubbish();
    void process_throw_rubbish();
    void throw_rubbish_finished(int16_t result);
    void end_throw_rubbish();
    // Message 59 or 60 naming this visitor and the item, for the firm of the item's zoo.
    void report_misbehaviour(int message, const Item& item);
    static constexpr uint32_t task_break_machine = 488;
    static constexpr uint32_t task_steal = 489;
    static constexpr uint32_t task_throw_rubbish = 490;
    static constexpr int message_machine_broken = 59;
    static constexpr int message_theft = 60;
    // Water and weather (visitor_gear.cpp): running from an elephant's water shot (the task's parameter the
    // shot's octant), the umbrella up or down, and the change of clothes a locker room prepares.
    void begin_run_from_shot();
    void process_run_from_shot();
    void run_from_shot_finished(int16_t result);
    void end_run_from_shot();
    void begin_umbrella();
    void process_umbrella();
    void umbrella_finished(int16_t result);
    static constexpr uint32_t task_run_from_shot = 463;
    static constexpr uint32_t task_umbrella_up = 547;
    static constexpr uint32_t task_umbrella_down = 548;
    // Into swimwear when in clothes, else back into clothes.
    void prepare_change_of_clothes();
    // The prepared change made as the visitor comes out, and the park view told to show the outfit.
    void put_on_prepared_clothes();
    bool second_outfit() const override { return in_swimwear != 0; }
    // The coin ride, the animal show and the lesson (visitor_shows.cpp).
    void begin_mechanical_ride();
    void process_mechanical_ride();
    void mechanical_ride_finished(int16_t result);
    void begin_animal_show();
    void process_animal_show();
    void animal_show_finished(int16_t result);
    void begin_lesson();
    void process_lesson();
    void lesson_finished(int16_t result);
    // The motion order a coin ride plays by its catalogue name; null for a ride that does not move.
    static const char* mechanical_ride_motion(const Item& ride);
    static constexpr uint32_t task_mechanical_ride = 491;
    static constexpr uint32_t task_animal_show = 474;
    static constexpr uint32_t task_lesson = 475;
    // The animal the visitor watches or is about to watch; 0 none.
    uint16_t watched_animal_id() const;
    // A cell of the recorded road tile for the visitor to watch from, the whole footprint on the tile: five
    // random picks, skipping cells off the map or marked by others; false when none of them would do.
    bool pick_viewing_cell(int& x, int& z) const;
    // The unit ids of the recorded enclosure's animals to watch, last first, those on a show stage left out.
    std::vector<uint16_t> animals_in_view() const;
    // The visitor block's piece, then the rest of the record (lists, log, sightings, group, name) as one
    // piece after its length.
    bool write_record_pieces(File& file, const std::vector<uint8_t>& bytes, size_t& at) const override;
    bool read_record_pieces(File& file, std::vector<uint8_t>& bytes) override;
    // What the sitting, watching and stealing orders read: bites or sips left of what it carries, its
    // favourite subspecies, the flag of a thief on the run.
    bool has_refreshment_left() const override { return food_left > 0 || drink_left > 0; }
    uint16_t favourite_animal() const override { return favourite_subspecies; }
    bool fleeing() const override { return (visitor_flags & flag_stealing) != 0; }
    void set_fleeing(bool on) override;
    // After all units of a park are read: a member shares its leader's group record again; one whose
    // leader is gone or no visitor goes on as a group of one. A member of a group whose leader is in the park
    // is in it too (older saves kept only the leader in).
    void share_loaded_group() override;

    std::shared_ptr<VisitorGroup> group;
    VisitorOpinions opinion_side{*this};

    uint16_t age = 0;
    char age_group = 0; // 'K' child, 'S' senior, 'A' adult
    float exp_point = 0;
    uint16_t favourite_subspecies = 0;
    float tour_guide_bonus = 0;
    uint8_t in_park = 0;
    float admission_paid = 0;
    float visiting_desire = 0;
    float hungry_level = 0;
    float thirsty_level = 0;
    float natural_call_level = 0;
    float tired_level = 0;
    float shopping_desire = 0;
    float init_visiting_desire = 0;
    float money_spent = 0;
    float minute_tick_time = 0;
    float ten_minute_tick_time = 0;
    int16_t prev_cell_x = 0, prev_cell_z = 0;
    int32_t shown_complaint_count = 0;
    float shown_exp_point = 0;
    int16_t reserved_cell_x = 0, reserved_cell_z = 0;
    uint8_t visitor_flags = 0;
    float litter_time = 0;
    int32_t food_left = 0;
    uint32_t last_bite_time = 0;
    uint16_t food_type = 0;
    int32_t drink_left = 0;
    uint32_t last_sip_time = 0;
    uint16_t drink_type = 0;
    uint8_t ride_finished = 0;
    uint8_t ride_queued = 0;
    uint8_t has_swimwear = 0;
    uint8_t has_scuba_gear = 0;
    uint8_t in_swimwear = 0;
    uint8_t change_into_swimwear = 0;
    uint8_t change_out_of_swimwear = 0;
    int16_t use_point_x = 0, use_point_y = 0;
    int8_t use_point_dir = 0;
    int16_t inside_point_x = 0, inside_point_y = 0;
    uint8_t on_ride_platform = 0;
    uint8_t has_balloon = 0;
    uint16_t balloon_item_type = 0;
    uint8_t seated = 0;
    float seated_since = 0;
    int16_t show_seat = 0;
    int16_t seat_x = 0, seat_z = 0, seat_y = 0;
    float donation_base = 0;
    float donation_bonus = 0;
    float donation_desire = 0;
    SightTarget sight_target;
    SightBucket sight_buckets[bucket_slots];
    int32_t sight_bucket_count = 0;
    int16_t road_tile_scan = 0;
    int32_t attraction_item = 0;
    int32_t attraction_animal = 0;
    uint16_t view_road_tile = 0, view_cage = 0, view_tank = 0;
    uint8_t view_desire_spent = 0;
    // The log and the sightings: records in use, and room in blocks of 100 (0: no storage).
    std::vector<ActivityLogRecord> activity_log;
    int16_t activity_log_blocks = 0;
    std::vector<Sighting> sightings;
    int16_t sighting_blocks = 0;
    float edu_start_time = 0;
    float show_start_time = 0;
    uint16_t umbrella_item = 0;
    std::vector<uint16_t> seen_subspecies;
    std::vector<uint16_t> complaints; // opinion list 1
    std::vector<uint16_t> opinions;   // opinion list 0

    int16_t activity_log_count() const { return static_cast<int16_t>(activity_log.size()); }
    int16_t sighting_count() const { return static_cast<int16_t>(sightings.size()); }

    // Props (the unit's attach_prop and detach_props_of_type): the 1-based place of the first prop whose item
    // type the test accepts, 0 none.
    int find_prop(bool (*wanted)(int item_type)) const;

private:
    ActivityLogRecord& new_log_record();
    Sighting& new_sighting();
    static void copy_log_name(ActivityLogRecord& record, const char* text);
    // The value shared by the times the visitor used the item kind (at least once), added to exp_point.
    float enjoy_use(float value, int item_info);
    bool running_now() const;
    bool sitting_now() const;
    bool rain_in_park() const;
    void update_ride_platform();
    void drop_litter();
    void show_mood();
    // Steps 1 to 4 of the release: what the visitor holds of others.
    void leave();
    // A new group of one: this visitor as its leader.
    void start_own_group();
    void set_destination_mark(bool on);
    // The end of the last watch: the log entry with the enjoyment, the opinion, the wish to stay lowered once.
    void see_animal_close();
};

// The visitor class cast; null for a unit of another class.
inline UVisitor* as_UVisitor(Unit* unit) {
    UHuman* h = unit ? unit->as_UHuman() : nullptr;
    return h ? h->as_UVisitor() : nullptr;
}
// Every visitor of the unit list shares its leader's group record again (after a park is read).
void share_loaded_visitor_groups();
