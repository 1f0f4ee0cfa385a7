#pragma once
// The base of every animal and person in the park: its place on the map (cell, footprint, world position,
// heading), its name, its three behaviour layers (the task with its saved tasks and history, the queue of
// up to three orders, the current action), its links to items and other units, and the per-tick pipeline
// that drives them. The animal and human classes derive from it and answer the class questions below;
// units are made by the factory and kept by id in unit_array.
//
/// A unit owns its name, its route, its attached object and its effect objects; items and other units are
/// referred to by id.
#include "engine/direction.h"
#include "engine/text/text_encoding.h"
#include "render3d/oriented_box.h"
#include "units/tasks/task_table.h"
#include "units/unit_class.h"
#include "units/unit_records.h"
#include "units/walking/unit_walk.h"
#include "world/unit_body.h"

#include <cstdint>
#include <optional>
#include <string>

class AnimalRecord;
class Item;
struct AnimalState;
enum class TaskField : uint8_t;
enum class UnitVariable : uint8_t;
class BoatLake;
class Cage;
class Tank;
class TrainStation;
class UHuman;
class Unit;
struct Actor;
class plane;
struct HumanAppearance;
struct MoveArea;
struct SubOrderDef;
struct ZooCell;

// A walrus's skin: the colour it heads for (0 out of water, 1 in water), the one it last reached and the
// current colour (0..255 a channel).
struct WalrusColour {
    uint8_t target = 0;
    uint8_t phase = 0;
    float colour[3] = {};
};

// Arguments of go_event_rts_move: the target cell and the modifier keys held when the player gave it
// (bit 0 or 1: a modifier is held).
struct RtsMoveArgs {
    int32_t x = 0;
    int32_t z = 0;
    uint8_t modifiers = 0;
};

// Arguments of go_event_unit_process (the unit whose rules are tested against this one),
// go_event_rts_attack (the target) and go_event_unit_move_away (the task parameter).
struct UnitEventArgs {
    Unit* unit = nullptr;
    int32_t parameter = 0;
};

// The skills of the worker classes (0..100 each), which their work raises and a zoo map and a staff snapshot
// carry.
enum class StaffSkill : uint8_t { subdue, animal_care, feed, cure, communication, technical, cleaning };

// The park view's unit-control flags; bit 0 stops the response-rule scan of every unit. The park view
// keeps it.
extern uint8_t unit_control_flags;
constexpr uint8_t unit_control_no_scan = 1;

class Unit : public UnitBody {
public:
    static constexpr int max_saved_tasks = 3;
    static constexpr int max_orders = 3;
    static constexpr int max_history = 8;
    static constexpr int max_reservations = 3;
    static constexpr int max_props = 10;
    static constexpr int max_effects = 8;
    // Bytes of an own name, as a save record holds it.
    static constexpr uint32_t max_name_bytes = 32;
    static constexpr float no_height = -9999.0f;

    // Unit flags.
    static constexpr uint8_t flag_footprint_marked = 1u << 0;
    static constexpr uint8_t flag_leaving = 1u << 1;
    static constexpr uint8_t flag_actor_built = 1u << 2;
    static constexpr uint8_t flag_from_map = 1u << 3;
    static constexpr uint8_t flag_loop_action = 1u << 4;
    static constexpr uint8_t flag_blend_mask = 3u << 5;
    static constexpr uint8_t flag_order_bounds = 1u << 7;

    explicit Unit(UnitClass cls);
    ~Unit() override;

    // The class and its queries (each answers for the class and its bases).
    UnitClass unit_class() const { return cls; }
    bool is_human() const { return unit_class::is_human(cls); }
    bool is_visitor() const { return unit_class::is_visitor(cls); }
    bool is_staff() const { return unit_class::is_staff(cls); }
    bool is_manager() const { return unit_class::is_manager(cls); }
    bool is_worker() const { return unit_class::is_worker(cls); }
    bool is_zoo_keeper() const { return unit_class::is_zoo_keeper(cls); }
    bool is_marine_specialist() const { return unit_class::is_marine_specialist(cls); }
    bool is_tour_guide() const { return cls == UnitClass::tour_guide; }
    bool is_player_zoo_keeper() const { return cls == UnitClass::player_zoo_keeper; }
    bool is_player_marine_specialist() const { return cls == UnitClass::player_marine_specialist; }
    bool is_animal() const { return unit_class::is_animal(cls); }
    int species() const { return unit_class::species(cls); } // 1..49, 0 for none
    bool is_walrus() const { return species() == walrus_species; }

    // World object.
    void* as_unit() override { return this; }
    // The unit's save record; each class appends its own pieces after its base's. Reading leaves the unit
    // whole but for the objects hanging on it (resolved with the save's other attachments).
    int write(File& file) override;
    int read(File& file) override;
    // A callback word as a save stores it: the codes 1..6 of the behaviour classes, 0 for any other.
    static uint32_t callback_code(uint32_t word);
    // After the whole list is read: a visitor shares its group leader's group again.
    virtual void share_loaded_group() {}
    std::optional<int16_t> unit_id() override { return id; }
    Zoo* zoo() override;
    const Zoo* zoo() const;
    int16_t anim_condition() override { return get_condition(); }
    int16_t anim_variant() override { return get_condition2(); }
    int16_t anim_group() override { return get_animation_group(); }
    int32_t handle_event(uint32_t event, const void* args) override { return on_event(event, args); }

    // Animation keys: the condition codes of the animation mappings, and the animation group of the
    // unit's model (a human's of its human type, an animal's of its species row; 0 otherwise).
    virtual int16_t get_condition() { return 0; }
    virtual int16_t get_condition2() { return 0; }
    virtual int16_t get_animation_group();

    // The kind cast of the person classes: the unit as a person, null for any other unit.
    virtual UHuman* as_UHuman() { return nullptr; }

    // What the classes answer of their own fields; the base answers as a unit of no class.
    virtual uint16_t subspecies() const { return 0; }    // an animal's subspecies index
    virtual uint16_t species_model() const { return 0; } // an animal's MSPECIES row
    virtual uint16_t human_type() const { return 0; }    // a human's type (1 visitor .. 13)
    virtual uint16_t human_model() const { return 0; }   // a human's MHUMAN row
    virtual bool is_asleep() const { return false; }     // an animal's sleep flag
    virtual void wake() {}                               // clears the sleep flag and the posture bits
    // What the sleep orders read and set of an animal: its sleepiness (0..100), its sleep flag, and its
    // resting-at-the-surface posture.
    virtual float sleepiness() const { return 0; }
    virtual void set_asleep(bool) {}
    virtual void set_surface_mode() {}
    // An animal's command tasks (first and last, 0 when unset) and the one it did last.
    virtual void command_tasks(uint16_t& first, uint16_t& last, uint16_t& current) const { first = last = current = 0; }
    virtual void set_command_task(uint16_t) {}
    virtual void clear_default_name() {}             // the generated default name (two name parts)
    virtual Unit* group_leader() { return nullptr; } // a visitor's group leader
    // An animal's parameter for a task its task list gives one; false when it gives none.
    virtual bool task_list_parameter(uint32_t, int32_t&) { return false; }
    // A field of the class that the task expressions read (units/tasks/task_field.h); 0 for one it does not have.
    virtual float task_field(TaskField) const { return 0; }
    // A field of the class that the advice, opinion, response and goal conditions read
    // (units/script/unit_variable.h); 0 for one it does not have. Whether the animal can reach the tank of that id
    // from where it stands.
    virtual float unit_variable(UnitVariable) { return 0; }
    virtual bool reaches_tank(uint16_t) { return true; }
    // Whether the animal could eat food of ITEM record `food_info` put down at (x, z) facing `orientation`: one
    // of the food's eating places of its size lies where it may stand and eat.
    virtual bool can_eat_food_at(int16_t /*food_info*/, int /*x*/, int /*z*/, int /*orientation*/) { return true; }

    // Set-up by the factory's add operations (the classes' place and init).
    virtual void place_animal(uint16_t zoo, int x, int z, const AnimalRecord* record, int flag);
    virtual void init(uint16_t zoo, int x, int z, int human_type, int gender, const HumanAppearance* appearance);
    virtual void init_visitor(uint16_t zoo, int x, int z, int gender, const HumanAppearance* appearance,
                              Unit* join_visitor);

    // The class's own steps and hooks (empty in the base).
    virtual bool can_do_task(uint32_t) const { return true; }
    virtual void select_task() {}
    virtual void process_derived() {}
    virtual void post_process_derived() {}
    virtual void half_hourly() {}
    virtual void hourly() {}
    virtual void monthly() {}
    virtual void deinit();
    // Keeps the unit on what carries it: an item, a carrier, a water item or the ground; "SPLASH" plays
    // when an actor's height goes down through -20 (unit_height.cpp).
    // A swimming-capable (amphibious) animal changes between walking and swimming by the water of its
    // centre cell and the ground under its footprint.
    virtual void update_height();
    // The medium change after the in-water flag changed under a current mapping: into water the unit rises
    // by its half height, on land its footprint is marked; a walk in progress is planned again (a failed
    // plan stops it) and the mapping and speed follow the new medium.
    void switch_medium();
    // Takes the unit's models out of the scene (fading them when asked): its props' models, its effects, its
    // bubble, its attached object's model and its own (units/unit_upkeep.cpp).
    void remove_from_scene(bool fade) override;
    virtual void set_cell(int x, int z);

    // Placement and geometry.
    void place(uint16_t zoo_index, int x, int z, int footprint, int octant);
    void set_cell_position(int x, int z);
    void cell_to_world(float out[3], float cx, float cy, float cz) const;
    void get_cell_bounds(int& x1, int& z1, int& x2, int& z2);
    int is_rect_passable(int x1, int z1, int x2, int z2) const;
    Cage* get_cage() const;
    // The cage and tank ids of the unit's present cell (0 off the map or without a zoo).
    uint16_t cell_cage_id() const;
    uint16_t cell_tank_id() const;
    // A copy of the unit's collision box at a position with the axes of a heading.
    OrientedBox box_at(const Vec3& position, const Direction& direction) const;
    // The tank under the unit's footprint at cell (x, z), its own cell for -1; null when none.
    Tank* get_tank(int x, int z) const;

    // The unit's own name (null when it has none): at most max_name_bytes of whole characters, control
    // characters dropped; a non-empty name replaces the generated one.
    void set_name(const char* text);
    void free_name();
    const char* name() const { return named ? own_name : nullptr; }

    // The text the people panels show for what the unit is doing; never null.
    const char* get_activity_text() const;

    // The tick.
    void process();
    void pre_process();
    virtual int32_t on_event(uint32_t event, const void* args);
    void process_head_rotate();
    // The response rules of this unit with another (go_event_unit_process).
    void respond(Unit& other);

    // What the park world asks of the unit (world/unit_body.h), answered from its own fields.
    bool identify(uint16_t& out_id, uint32_t& out_serial) const override;
    UnitKind unit_kind() const override;
    void tick() override { process(); }
    bool leaving() const override { return (flags & flag_leaving) != 0; }
    void set_leaving() override { flags |= flag_leaving; }
    uint32_t current_task() const override { return task.task; }
    // The unit leaves the zoo with its bookings (the sale of an animal with refund), exhibits and panels.
    void remove_from_zoo(Zoo& park, bool refund) override;
    void place_in_moved_item(int cx, int cz, int orientation) override;
    bool position(float& out_x, float& out_y, float& out_z) const override;
    // The head is the model's bone 1: its world place and height.
    bool actor_head(float& out_x, float& out_y, float& out_height) const override;
    uint32_t inside_item_id() const override { return inside_item; }
    // The record of an animal's species model row; none for a unit that is no animal.
    const SpeciesModelInfo* species_model_info() const override;
    // A unit shows while it has an actor; a thought icon rises from its bone 1, one of its eight effects.
    bool has_scene_model() const override { return actor != nullptr; }
    void show_thought_icon(const char* icon) override;
    uint32_t waiting_train_station() const override;
    std::optional<uint32_t> riding_train_station() const override;
    uint32_t waiting_boat_lake() const override;
    uint32_t riding_boat_lake() const override;
    void current_cell(int& out_x, int& out_z) const override;
    void footprint_rect(int& x1, int& z1, int& x2, int& z2) const override;
    uint16_t own_tank() const override;
    bool swims() const override { return in_water != 0; }
    float standing_height() const override { return height; }
    void set_standing_height(float h) override { height = h; }

    // The task layer.
    void set_task(uint32_t task, int32_t parameter);
    void stop_task(int blend) override;
    void end_all_tasks();
    void finish_task();
    void end_task(int result);
    void push_task();
    void pop_task();
    void process_task();
    void notify_task(int result) override;
    void report_order_result(int result) { notify_task(result); }
    void begin_task();
    bool queue_empty() const { return order_count == 0; }
    void add_task_history(const TaskHistoryEntry& entry);
    BoatLake* get_boarding_boat_lake() const;
    BoatLake* get_riding_boat_lake() const;
    TrainStation* get_boarding_train_station() const;
    TrainStation* get_riding_train_station() const;

    // The partner unit (of a response rule or a meeting); null once it is gone or its id went to another
    // unit.
    Unit* partner() const;
    void set_partner(const Unit* other);

    // Step 9 of the tick (units/unit_upkeep.cpp): the splashes of a unit moving through shallow water, and
    // every 16 ticks the advice bubble over it shown or hidden.
    void post_process();
    // Before the park view draws the unit: its actor plays the unit's current animation (the queue's own, or
    // the current mapping looked up again in the actor model's group, IDLE without one).
    void refresh_animation(Actor* target);
    // The thought bubble over the unit: an advice entry and the number (1..3) of the condition that picked it;
    // a new bubble replaces the one shown. Clearing drops it from the bubble list.
    void show_thought_bubble(int16_t entry, uint8_t condition);
    void clear_thought_bubble() override;
    // The angles (yaw, pitch, roll) the head turns toward, and the actor's pose step turning the model's head
    // bone by the current ones.
    void set_head_target(float yaw, float pitch, float roll);
    void turn_head(plane& mesh) override;
    // What the actor code asks of a unit's actor: the bounding-sphere correction of its animation group, action
    // and condition (BSPHERE), and whether it keeps the box of its bone positions (animals and visitors).
    bool sphere_offset(Vec3& offset, float& factor) const override;
    bool keeps_bone_box() const override { return is_animal() || is_visitor(); }
    void stand_on_ground();
    void set_floor_height(float h) { floor_height = h; }

    // The order layer: a queue of up to three orders, the first running. set_order clears the queue (when
    // every queued order may be interrupted) and queues the named order, built-in or data; it answers the
    // new order's queue position, 0 when refused or failed.
    int set_order(const char* name, uint16_t order_x, uint16_t order_z, uint32_t item, uint16_t para1, int16_t para2,
                  uint16_t para3, uint16_t extra, int16_t value);
    // Runs the first order one tick; a finished order starts the next or tells the task.
    void process_action();
    bool can_interrupt_orders() const;
    // Empties the queue; the room reservation is released and the order's bounds restored.
    void clear_orders();
    // Position of the inserted entry (1..count + 1), 0 when the queue is full or the position outside.
    int insert_order(const OrderQueueEntry& entry, int position);
    int append_order(const OrderQueueEntry& entry) { return insert_order(entry, order_count + 1); }
    void remove_order(int n);
    // Entry n (1-based) is that built-in order or data order; n = 0: every entry is (true when empty).
    bool is_unit_order_queued(uint32_t order_id, int n) const;
    bool is_data_order_queued(const char* name, int n) const;
    // 1 started, 2 the unit walks to the target first, 0 cannot start.
    int start_unit_order(UnitOrder& order);
    int process_unit_order();
    // 1 when the running order restarted the animation of the actor (the unit's own when null).
    int play_queue_animation(Actor* target);
    // The collision box an order asks for: whether the cells it would cover take it, and taking it.
    bool can_take_bounds(float length, float width, float depth) const;
    void apply_order_bounds(float length, float width, float depth);
    void restore_bounds();
    // Gives back the cells reserved in front of the unit.
    void release_room();

    // The action layer: the one thing the unit does now, named by its animation action.
    void apply_action(const ActionRecord& record, int push, int loop, int blend);
    // 1 when the action completed, 0 while it runs; movement may answer 2 (failed) or a callback's code.
    int step_action();
    // 1 when the action's animation has played n times since it began (also without an animation).
    int action_played(int n) const;
    // The walrus's skin colour follows it into and out of the water.
    void fade_colour();
    // The colour a walrus's skin fades toward: 1 white (in the water), 0 its pink land colour. A unit without a
    // skin colour ignores it.
    void set_colour_target(uint8_t target);

    // Walking (units/walking/unit_walk.h): the unit's walk, and the action step's hook into it (a step along
    // the route).
    virtual int follow_path(float step) { return walk.follow_path(step); }
    // The idle action {IDLE, 0, 0, -999, 0} with the flags (0, 1, 0).
    void go_idle();
    // The class's factor on its walking speed (a person's pace, a keeper's skill); 1 for others.
    virtual float walk_speed_factor() const { return 1.0f; }
    // The behaviour classes' cell-entry callback `code` for a step off cell (cx, cz): non-zero stops the walk.
    virtual int enter_cell(uint32_t, int, int) { return 0; }
    // Clears an animal's sedation once it has worn off; true when it did (a walk then ends).
    virtual bool sedation_worn_off() { return false; }

    // The events of a data order's steps: at each sub-order's start and end, the Program advance rule and
    // the start test of a moving order (non-zero when it queued a walk first).
    void on_sub_order_start(Order& order, const SubOrderDef& sub);
    void on_sub_order_done(Order& order, const SubOrderDef& sub);
    int advance_sub_order(Order& order, const SubOrderDef& sub);
    int order_start_test(Order& order);

    // Interaction points of items (units/unit_interact.cpp). A free point of that name for the unit's size in
    // a free group, drawn among at most 20 (outputs may be null); a reservation takes the point's whole group
    // (false when the unit already holds max_reservations); a release gives back the unit's last reservation
    // on the item; releasing all drops the entries of items that are gone.
    bool find_interact_point(const Item& item, int16_t* out_group, int16_t* out_point, const char* name) const;
    bool reserve_interact_point(Item& item, int16_t group, int16_t point);
    void release_interact_point(Item& item);
    void release_interact_points();
    // Props and effects (units/unit_props.cpp). A prop is an item of the ITEM record made for the unit and
    // hung on the bone its slot mask names (another mask: bone_or_flag is the bone); bone_or_flag 0 marks the
    // item carried. Detaching releases the item's models (fading) and deletes it. An effect runs a particle
    // script at a bone (negative: free-standing at the offset; the sea animals' effects rise at the water
    // around them); false when the unit already has max_effects.
    void attach_prop(int16_t info, uint8_t slots, int bone_or_flag, const float offset[3] = nullptr,
                     const float rotation[3] = nullptr);
    void detach_prop(int index, bool fade);
    void detach_props(bool fade);
    void detach_props_by_slot(uint8_t slots, bool fade);
    void detach_props_of_info(int16_t info, bool fade);
    void detach_props_of_type(uint16_t item_type, bool fade);
    bool carries_prop_of_type(uint16_t item_type) const;
    // The ITEM record and item type of prop index (0-based); 0 for none.
    int16_t prop_info(int index) const;
    uint16_t prop_type(int index) const;
    bool add_effect(const char* name, uint8_t p1, uint8_t p2, int32_t bone, const float offset[3],
                    const float rotation[3]);
    void remove_effect(int index);
    void remove_effect_named(const char* name);
    // The first effect of that name stops emitting (its particles live on); effects whose particles are all
    // gone (or that never ran) are removed, last first.
    void stop_effect_named(const char* name);
    void remove_finished_effects();
    // What the unit stands on (null: nothing), then its height follows; the head turned toward an item.
    void stand_on_item(const Item* item);
    void stand_on_unit(const Unit* other);
    void look_at_item(const Item& item);
    // What the order steps ask of the classes: a visitor's state (false for any other unit) and its change;
    // an elephant's raised trunk; an animal's droppings due, cleared once dropped.
    virtual bool visitor_step_state(VisitorStepState&) const { return false; }
    virtual void set_visitor_step_state(const VisitorStepState&) {}
    virtual bool trunk_raised() const { return false; }
    // The cage a visitor stands watching (0: none, and for every other unit).
    virtual uint16_t watched_cage() const { return 0; }
    virtual void clear_droppings_due() {}

    // Where the unit may go (units/walking/move_area.cpp). A destination is a cell whose footprint the area accepts;
    // the picker draws (random) or searches rings around the centre, the area null for the unit's own. Tank
    // mode keeps the destination in a tank, water asks for a water cell.
    bool pick_wander_destination(int16_t& out_x, int16_t& out_z, const MoveArea* area, bool tank_mode, bool water);
    bool is_valid_destination(int cx, int cz, const MoveArea& area, bool tank_mode, bool water);
    // The rectangle lies on the map and every cell takes the unit: free (its own marks pass unless strict, a
    // room reservation passes everything) or, for the second, of any kind but `kind`.
    bool can_occupy(int x1, int z1, int x2, int z2, bool strict) const;
    bool can_occupy_unless_kind(int x1, int z1, int x2, int z2, int kind) const;
    // A cell's ground and water for the unit's body (the water surface at its own height when asked).
    bool can_stand_at(int cx, int cz, bool use_own_height) const;
    // Deep water: pond water over ground below -20 (every cell, some cell, the part of a footprint that
    // leads for its facing).
    bool is_deep_water_rect(int x1, int z1, int x2, int z2) const;
    bool has_deep_water_cell(int x1, int z1, int x2, int z2) const;
    bool is_deep_water_footprint(int cx, int cz, int footprint, int facing, bool whole) const;
    // The footprints of the other animals of the unit's tank marked (on) or cleared while a room is tested.
    void mark_tank_mates(bool on);
    // Moves a unit whose place no longer takes it to the nearest cell that does; true when it moved.
    // moved (may be null) is cleared when no cell was found.
    bool reseat(uint8_t* moved = nullptr);
    // The species model's flags: lives in water; may be in water or on land.
    bool is_marine() const;
    bool is_amphibious() const;

    // A marine specialist's diving flag (staff classes).
    virtual bool is_diving() const { return false; }

    // Pair tests and meetings (units/unit_pairs.cpp). A gone unit (null) is neither chased nor mated.
    bool can_chase(const Unit* other);
    bool can_mate(const Unit* other) const;
    // This unit leads; the other follows at the offset and facing the leader's facing (0, 2, 4, 6) gives it.
    void start_meeting(Unit& other, int16_t dx, int16_t dz, uint8_t facing, uint8_t flag);
    // Not inside an item and not in water.
    virtual bool is_free() const { return !inside_item && !in_water; }
    bool is_sleeping() const;
    // Running: chasing or chased by the running order, or one of the run-around tasks; fighting: attacking
    // or attacked by the running order.
    bool is_running() const;
    bool is_fighting() const;
    bool is_sitting() const;
    int16_t reach() const { return static_cast<int16_t>(size + size / 2); }
    // The pool water surface under the footprint (its centre cell first), and at a cell (has_water false
    // when it has none).
    bool get_water_surface(float& out) const;
    float water_surface_at(int cx, int cz, bool& has_water) const;
    // The cell step of an octant (0 +x, 2 +z); another value leaves dx and dz as they are.
    static void octant_step(int octant, int16_t& dx, int16_t& dz);

    // Collision, terrain and occupancy (units/walking/unit_collision.cpp). A swimmer's box against the other animals
    // of its tank, against the units standing in its tank (pushed ahead), against its tank's raised items.
    bool check_dynamic_collision(const Vec3& position, const Direction& direction);
    bool check_unit_collision(const Vec3& position, const Direction& direction, uint8_t big_turn);
    bool check_item3d_2d_collision();
    Item* check_item3d_collision(const Vec3& position, const Direction& direction);
    // -1 when the cells under the box refuse the unit, 0 when another animal of the tank is in the way, 1 free.
    int check_position(float px, float pz, float ph, const Direction& direction);
    bool can_step_to(int cx, int cz) const;
    // Removes the unit's occupancy mark from the map.
    void clear_occupancy();
    float max_ground_height(int x1, int z1, int x2, int z2) const;
    // The height the box covers at a pitch, and the pitch at which it covers `room`.
    float vertical_extent(float pitch) const;
    float pitch_for_extent(float room) const;
    // Tilts a swimmer so that its box stays between lower and upper (30 degrees at most, 0.005 rad/ms).
    bool limit_pitch(const Vec3& position, float& pitch, float upper, float lower) const;
    // Climbs or sinks toward the target at 0.1 a millisecond; true once there.
    bool approach_floor_height(float target);
    // The first point of a straight water leg where rising ground needs the route to climb.
    bool lift_route_over_ground(const RouteWaypoint& from, const RouteWaypoint& to, RouteWaypoint& out) const;

    // Species specifics with neutral answers: a giant octopus queues its transition before the named order
    // (true: it did, the order waits); a walrus's colour state; an animal's body in cells (length, width,
    // depth).
    virtual bool queued_transition_first(const char* /*order*/) { return false; }
    virtual WalrusColour* walrus_colour() { return nullptr; }
    virtual void body_cells(int cells[3]) const { cells[0] = cells[1] = cells[2] = size; }
    // Whether the class lets the unit onto a cell (a person only onto human-passable ones).
    virtual bool can_enter_cell(const ZooCell&) const { return true; }
    // What the pair tests read of an animal: gender letter, adult, stamina, strength, fierceness, health state
    // (1 excellent .. 7 weak, 0 none) and injury.
    virtual char animal_gender() const { return 0; }
    virtual bool is_adult() const { return false; }
    virtual float stamina() const { return 0; }
    virtual float strength() const { return 0; }
    virtual float fierceness() const { return 0; }
    virtual int health_state() const { return 0; }
    virtual float injury() const { return 0; }
    // A show's performer gains the reputation of that many performances.
    virtual void add_performance(int) {}
    // What a zoo asks of an animal as it comes, goes or moves: whether it is dying, what its sale keeps back
    // of the price, its model-variant flag; its comfort components to recompute (bits of the dirty mask) with
    // its surroundings changed; a related animal that left.
    virtual bool is_dying() const { return false; }
    virtual float get_resale_deduction() const { return 0; }
    virtual bool model_variant_flag() const { return false; }
    virtual void mark_comfort_dirty(uint8_t) {}
    virtual void forget_related_animal(uint16_t) {}
    // The items a unit holds that leave the park with it (a marine specialist's bucket and bottle).
    virtual void drop_held_items() {}
    // The idle task ended with success (a panda marks it until its next task choice).
    virtual void idle_task_done() {}
    // A koala mother's young on her back and the mother a young rides (null: none); a koala put elsewhere
    // drops its carrying state and interaction points, and a young leaves its mother (both links cleared).
    virtual Unit* carried_child() const { return nullptr; }
    virtual Unit* carrying_mother() const { return nullptr; }
    virtual void drop_carrying() {}
    virtual void leave_mother() {}
    // An animal's state as a stored animal keeps it: false (nothing written) for a unit that is no animal;
    // setting it leaves the serial (the unit's own) and the parents' unit ids, which set_parent_unit links
    // (parent 0 father, 1 mother).
    virtual bool animal_state(AnimalState&) const { return false; }
    virtual void set_animal_state(const AnimalState&) {}
    virtual void set_parent_unit(int, int16_t) {}

    // The generic tasks every unit performs (units/tasks/unit_generic_tasks.cpp), the meeting of two units
    // (units/unit_meeting.cpp) and the touring rides (units/unit_rides.cpp): begin, process, order
    // finished and end of each, bound to their catalogue rows by bind_unit_tasks().
    void idle_begin();
    void idle_process();
    void idle_finished(int16_t result);
    void chasing_begin();
    void chasing_process();
    void chasing_finished(int16_t result);
    void chased_begin();
    void chased_process();
    void chased_finished(int16_t result);
    void chase_end();
    void move_away_begin();
    void move_away_process();
    void move_away_finished(int16_t result);
    void rts_move_begin();
    void rts_move_process();
    void rts_move_finished(int16_t result);
    void live_inside_begin();
    void live_inside_process();
    void live_inside_finished(int16_t result);
    void live_inside_end();
    void meeting_begin();
    void meeting_process();
    void meeting_finished(int16_t result);
    void train_begin();
    void train_process();
    void train_finished(int16_t result);
    void boat_begin();
    void boat_process();
    void boat_finished(int16_t result);
    void ride_end();
    // The tasks' orders: UNIT_ORDER_MOVE to a cell (facing octant or -1, movement mode, height or -999),
    // and an order played where the unit stands (p4 its parameter); set_order's answer.
    int order_move(int cx, int cz, int facing, int mode, int target_height);
    int order_in_place(const char* name, int p4);
    // The game time the unit's ride began (boarded the train or a boat); none while it does not ride.
    std::optional<uint32_t> ride_start_time() const override;

    // Items the unit uses (units/unit_items.cpp); the interaction points and props are above.
    // Into an item: off the map and out of the scene; a bad id enters nothing. A visitor takes a free seat
    // of a seating item drawn at random; false (left outside) when every seat is taken.
    bool enter_item(Item& item);
    bool enter_item_by_id(uint32_t item);
    // Out of the item onto cell (x, z), or for negative values onto a free cell found around the unit, in
    // its cage, or anywhere; false (still inside) when no cell takes it. A unit whose item is gone is let
    // out all the same.
    bool leave_item(int16_t x, int16_t z);
    // A visitor's seat in a seating item: drawn among the free ones and its place kept (false when none is
    // free; true and nothing done for any other unit), and freed again.
    bool take_seat(Item& item);
    void free_seat(Item& item);

    // What these tasks ask of the classes, with neutral answers in the base.
    // The chase marks while chasing or chased: an animal's fight-state bits, a visitor's chase flag.
    virtual void set_chase_marks(bool) {}
    // An animal's angry, injured and scared levels (false: the unit has none) and setting them.
    virtual bool fight_levels(float[3]) const { return false; }
    virtual void set_fight_levels(const float[3]) {}
    // A visitor's wish to stay, and an opinion of that kind recorded for it.
    virtual void set_visiting_desire(float) {}
    // A visitor's reaction to an animal's event (zoo_announce_animal_event): its two animal-interest values
    // move by the amounts, its shopping desire is set (task field "shopping_desire" reads it) and its
    // enjoyment of the animal at that animal task adds up.
    virtual void change_animal_interest(float, float) {}
    virtual void set_shopping_desire(float) {}
    virtual void add_animal_enjoyment(Unit&, uint32_t) {}
    virtual void record_opinion(int) {}
    // A visitor's fare added to its spending, and the ride logged with the enjoyment the item gave.
    virtual void add_money_spent(float) {}
    virtual void log_ride(const TaskRecord&, Item&) {}
    // The unit's name as messages show it; empty when it has none.
    virtual std::string display_name() const { return named ? own_name : ""; }
    // An amphibious animal's land and water tests of a footprint, and the offset of its swimming height.
    virtual bool land_rect_ok(int, int, int, int) const { return true; }
    virtual bool water_rect_ok(int, int, int, int) const { return true; }
    virtual float swim_offset() const { return 0; }
    // The ride of the item the unit is inside (a sky tower, a submarine) is over.
    void item_ride_finished() override {}

    // What the staff's work orders ask of the staff classes (units/orders/unit_orders_staff.cpp), with neutral
    // answers in the base: a skill and setting it; a keeper's food put down beside it (an ItemInfo index),
    // a feeding station filled, the first entry of its food list (-1 none); a tranquilliser shot counted
    // (the new count; 0 for a unit that keeps none); the car's temporary item and the parked car (ids, 0
    // none); a maintenance worker's toolbox and tool records (-1 none), its toolbox put down beside it and
    // taken back.
    virtual float staff_skill(StaffSkill) const { return 0; }
    virtual void set_staff_skill(StaffSkill, float) {}
    virtual void put_food_down(int16_t) {}
    virtual void fill_feeding_station(uint32_t) {}
    virtual int16_t first_food_info() const { return -1; }
    virtual uint16_t count_shot() { return 0; }
    virtual void set_car_placeholder(uint32_t) {}
    virtual void set_parked_car(uint32_t) {}
    virtual int16_t toolbox_info() const { return -1; }
    virtual int16_t tool_info() const { return -1; }
    virtual void put_toolbox_down() {}
    virtual void take_toolbox(bool) {}
    // The tranquilliser of a keeper or a marine specialist, from its subdue skill: the range in cells (none
    // for any other unit, which shoots at any range), and a shot counted with its hit test (any other unit
    // always hits).
    std::optional<float> tranquilizer_range() const;
    bool tranquilizer_hit();
    // What the visitor orders ask of a visitor: bites or sips left of what it carries, its favourite
    // subspecies, and its fleeing-after-a-theft flag.
    virtual bool has_refreshment_left() const { return false; }
    virtual uint16_t favourite_animal() const { return 0; }
    virtual bool fleeing() const { return false; }
    virtual void set_fleeing(bool) {}

    // Own block.
    uint32_t pending_cell_callback = 0; // a code of the behaviour classes, 0 none
    uint32_t cell_callback = 0;         // of the running order
    uint8_t pending_callback_byte = 0;
    uint8_t callback_byte = 0;
    int16_t id = 0;   // slot in unit_array
    int16_t size = 0; // footprint: size × size cells
    uint16_t zoo_index = 0;
    uint16_t zoo_number = 0;
    float x = 0, z = 0, height = 0; // world position: the footprint's centre
    float floor_height = 0;
    float previous_height = 0;
    int16_t cell_x = 0, cell_z = 0; // the footprint's first cell
    Direction heading;
    Direction heading2;
    uint8_t height_flags = 0;
    float moved_distance = 0;
    OrientedBox collision_box{};
    uint8_t on_platform = 0;
    uint32_t created_day = 0;
    float created_minute = 0;
    uint32_t created_ms = 0;
    float speed = 0;
    uint8_t room_reserved = 0;
    int16_t room_x = 0, room_z = 0;
    uint8_t room_octant = 0;
    int16_t room_width = 0, room_length = 0;
    uint8_t in_water = 0;
    uint8_t flags = 0;
    OrderQueueEntry orders[max_orders];
    int16_t order_count = 0;
    float watch_start_minute = 0;
    ActionRecord action;
    uint32_t action_start_ms = 0;
    const AnimationMapping* action_mapping = nullptr;
    TaskRecord task;
    TaskRecord last_task;
    TaskRecord saved_tasks[max_saved_tasks];
    int8_t saved_task_count = 0;
    InteractReservation reservations[max_reservations];
    int16_t reservation_count = 0;
    uint16_t partner_id = 0;
    uint32_t partner_serial = 0;
    AttachedProp props[max_props];
    int16_t prop_count = 0;
    WorldObject* attached = nullptr; // owned
    float head_angles[3] = {};
    float head_targets[3] = {};
    uint32_t floor_item = 0;
    int16_t floor_unit = 0;
    UnitEffect effects[max_effects];
    int8_t effect_count = 0;
    int16_t advice_entry = 0;
    uint32_t advice_time_ms = 0;
    uint16_t bubble_slot = 0;     // the bubble's slot in thought_bubble_list, 0 none
    uint8_t advice_condition = 0; // the condition (1..3) that picked the advice entry
    uint32_t inside_item = 0;
    TaskHistoryEntry history[max_history];
    int16_t history_count = 0;
    MeetingState meeting;
    UnitWalk walk{*this};

    uint32_t serial = 0; // never reused within a park

private:
    // The swimming rule of update_height (false when the step ends there) and the shared tail of a medium
    // change (false when the walk was stopped).
    bool update_swim_height(const Zoo& park);
    bool finish_medium_change(float ground_top);

    UnitClass cls;
    char own_name[max_name_bytes + sizeof empty_text] = {}; // ends with a whole zero unit
    bool named = false;
};

// A unit the park world hands back by its body; every body the runtime gives the world is one of its units.
inline Unit* unit_of(UnitBody* body) { return static_cast<Unit*>(body); }
inline const Unit* unit_of(const UnitBody* body) { return static_cast<const Unit*>(body); }

// The goal test of a route onto the roads: every cell of the rectangle has a road tile and the first cell
// is no road edge.
bool road_goal_test(const Zoo& zoo, int x1, int z1, int x2, int z2);
