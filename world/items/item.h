#pragma once
// A placed item: its catalogue record, owning zoo, footprint and orientation. The world-object side
// (model, actor, wear, users, orders) comes with the item classes; here is what the map reads.
#include "engine/text/text_encoding.h"
#include "world/cell_rect.h"
#include "world/world_object.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class AnimTemplate;
class AnimalTheater;
class BoatLake;
class EducationCenter;
class EntranceMachine;
class ExhibitMarker;
class FeedingStation;
class Fence;
class FenceDoor;
class File;
class Item172;
class Lamp;
class Prop;
class RepairMarker;
class Shop;
class Sprinkler;
class TankItem;
class TankStair;
class TrainStation;
class TrainTrackPoint;
class WalkableItem;
class WaterAttraction;
struct AnimationMapping;
struct ItemInfo;
struct ItemType;
struct OrderDef;
struct SubOrderDef;

// What wear from animals needs of a unit (the unit classes implement it).
class DestructiveUnit {
public:
    virtual ~DestructiveUnit() = default;
    virtual float destructive_force() const = 0;
};

// One entry of an item's order queue (50 bytes in a save game): a running data order with its three
// parameters, the animation mapping of its current sub-order and the owner's callbacks.
struct ItemOrder {
    // Sub-order started or finished; the test decides when a "Program" sub-order is done.
    using StepHook = void (*)(ItemOrder& order, const SubOrderDef& sub);
    using TestHook = bool (*)(ItemOrder& order, const SubOrderDef& sub);
    Item* owner = nullptr;
    const OrderDef* def = nullptr;
    uint16_t x = 0, z = 0;
    int16_t value = 0;
    uint32_t item_id = 0;
    uint16_t para1 = 0; // repeat count of loop-count sub-orders
    uint16_t para2 = 0;
    uint16_t para3 = 0;
    const AnimationMapping* mapping = nullptr;
    StepHook on_start = nullptr;
    StepHook on_end = nullptr;
    TestHook done = nullptr;
    uint32_t start_check = 0;     // items have none
    int16_t sub_order = 0;        // 1-based; 0 before the first
    uint32_t sub_order_start = 0; // game ms
};

class Item : public WorldObject {
public:
    static constexpr uint8_t flag_condemned = 1u << 0;
    static constexpr uint8_t flag_loaded = 1u << 1;  // set on every item read from a save game
    static constexpr uint8_t flag_carried = 1u << 1; // a temporary item in a service figure's hand
    static constexpr uint8_t flag_tilt = 1u << 2;
    static constexpr int max_orders = 3;

    Item() = default;
    ~Item() override;

    Item* as_item() override { return this; }
    // The record's class and item type for the actor's display, distance and shadow rules; false without
    // a record.
    bool item_record(uint16_t& item_class, uint16_t& item_type) const override;
    // Its type record is named "BALSAM".
    bool is_balsam() const override;
    // The zoo of its zoo id, null when the list has none.
    Zoo* zoo() override;
    // RECALC_Z: reseats the item when the cell rectangle overlaps it (1), else 0. STOP_RAIN: rain wear; -1
    // when the item is condemned afterwards.
    int32_t handle_event(uint32_t event, const void* args) override;
    // Air wear, once an hour.
    virtual void hourly();
    // Nothing for a plain item.
    virtual void daily() {}

    // Animation keys: the stage position of show performers (types 297 to 299), the figure shape of type
    // 109 (-1 for a shape outside 0..4), else 0; the group of the item's model.
    int16_t anim_variant() override;
    int16_t anim_group() override;

    // What the actor is to play for the item's current action: the model's own animation, else the
    // mapping of its animation group; false when there is none.
    struct ActionChoice {
        AnimTemplate* animation = nullptr;
        uint16_t action = 0;
        uint32_t start = 0;
        bool loop = false;
        int32_t blend_ms = 0;
    };
    bool choose_action(ActionChoice& out);
    // Starts the current action on an actor of an animated model.
    void play_action(Actor* actor);
    void set_action(uint16_t code, bool loop);
    // Variant k (1-based) of the record's texture variants on the first textured material of the actor's
    // mesh and of each of its detail levels; k outside the variants changes nothing.
    static void apply_texture_variant(Actor* actor, int16_t info, int k);
    void show_texture_variant(Actor* actor) { apply_texture_variant(actor, info_index, texture_variant); }

    // The item classes' kind queries: each class answers its own.
    virtual AnimalTheater* as_animal_theater() { return nullptr; }
    virtual BoatLake* as_boat_lake() { return nullptr; }
    virtual WaterAttraction* as_water_attraction() { return nullptr; }
    virtual ExhibitMarker* as_exhibit_marker() { return nullptr; }
    virtual Item172* as_item172() { return nullptr; }
    virtual EducationCenter* as_education_center() { return nullptr; }
    virtual EntranceMachine* as_entrance_machine() { return nullptr; }
    virtual Fence* as_fence() { return nullptr; }
    virtual FenceDoor* as_fence_door() { return nullptr; }
    virtual FeedingStation* as_feeding_station() { return nullptr; }
    virtual Lamp* as_lamp() { return nullptr; }
    virtual Shop* as_shop() { return nullptr; }
    virtual Sprinkler* as_sprinkler() { return nullptr; }
    virtual TankItem* as_tank_item() { return nullptr; }
    virtual TankStair* as_tank_stair() { return nullptr; }
    virtual TrainTrackPoint* as_train_track_point() { return nullptr; }
    virtual TrainStation* as_train_station() { return nullptr; }
    virtual WalkableItem* as_walkable_item() { return nullptr; }

    // Recomputes the standing height from the terrain of its zoo; an item that cannot stand there (height
    // outside its range, water of the wrong kind, a shore rule broken) is condemned.
    virtual void reseat();
    // Stores the elevation and reseats the item when it changed.
    void set_elevation(float value);
    void set_tilt(float value) {
        tilt = value;
        item_flags |= flag_tilt;
    }

    // Clamps to 0..100; reaching 100 condemns an item whose type breaks by deletion.
    void set_damage(float value);
    void rain_wear(double minutes);
    // Wear from an animal: the force beyond the item's physical resistance.
    void hit_by(const DestructiveUnit& unit);
    // Brightness 0..255 of a worn item's pulse at the real-time clock.
    int32_t darkness() const;
    // What taking the item away costs against its price: the resale deduction, growing by the write-off
    // factor with wear.
    float removal_cost() const;
    // Interaction groups 1 to the record's group count; any other group is refused (0).
    int32_t set_occupant(int32_t group, uint16_t unit, bool flag);
    // Group 0: the first occupant of any group.
    uint16_t occupant(int32_t group) const;
    int32_t occupant_count() const;
    // Units inside; an add past the record's room is refused (false).
    bool add_inside(uint16_t unit);
    void remove_inside(uint16_t unit);
    int32_t inside_index(uint16_t unit) const; // 1-based, 0 when not inside
    uint16_t inside_unit(int32_t k) const { return inside && k >= 1 && k <= inside_count ? inside[k - 1] : 0; }
    int32_t max_inside_count() const;
    int8_t inside_count = 0;

    // Bytes of a name that a save record holds.
    static constexpr uint32_t max_name_bytes = 32;
    // Keeps at most max_name_bytes of the text (a text in the game's encoding), cut after a whole
    // character, so that every name given can be saved and loaded again.
    void set_name(const char* text);
    void free_name() {
        std::memset(own_name, 0, sizeof own_name);
        own_name_length = 0;
        named = false;
    }
    // The item's own name when it has one, else its record's display name.
    virtual const char* display_name() const;

    bool condemned() const { return item_flags & flag_condemned; }
    void condemn() { item_flags |= flag_condemned; }

    // Stores the catalogue record, zoo, orientation and cells; starts the record's particle effect, makes
    // the service figure, the inside list and the order queue, and seats the item.
    virtual int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y);

    // Frees everything the item owns (figure, marker, inside list, orders, name) and its model and
    // effects; a second call finds nothing left.
    virtual void release();
    // The flocks of a foliage item with a flock script: by its position only, a flock of its own now and
    // then, and (for most types) a group more in the butterfly flock at its cell or a "DEFAULT" flock.
    void add_flocks();
    // Takes the models of the service figure, the repair marker and the item out of the scene.
    virtual void release_models(bool fade);
    // What adding the item to a zoo runs after set-up; the item list's reader runs it for every item it
    // reads: the item's flocks (which a save does not keep) are made again.
    virtual void after_add() { add_flocks(); }
    // Root part, item block, figure, inside list, name and order queue; 1 on success, 0 at the first
    // failed piece. A read refuses what does not fit the catalogue or the record's storage.
    int write(File& file) override;
    int read(File& file) override;
    // Installs the item's order callbacks on a queue entry.
    virtual void install_order_callbacks(ItemOrder& order);

    // Order queue (item_orders.cpp). start_order: 1 when queued and started, 0 when the running order may
    // not be interrupted or the name is unknown.
    int start_order(const char* name, uint16_t repeat, int16_t p2, int16_t p3);
    void process_orders();
    bool can_interrupt() const;
    void clear_orders() { order_count = 0; }
    // Inserts before queue position (1-based, up to order_count + 1); null when three are queued.
    ItemOrder* insert_order(uint16_t def_index, int position, uint16_t repeat, uint16_t p2, uint16_t p3);
    void remove_order(int position);
    ItemOrder* order(int k); // 1-based, null outside the queue
    static void on_sub_order_start(ItemOrder& order, const SubOrderDef& sub);
    static void on_sub_order_end(ItemOrder& order, const SubOrderDef& sub);
    static bool sub_order_done(ItemOrder& order, const SubOrderDef& sub);
    // Once per tick (item_process.cpp): orders, tank filter, show performers, service figure, particle
    // cycle, rides and shows.
    virtual void process();
    bool has_name() const { return named; }
    ItemOrder* order_queue() const { return orders.get(); }
    // The queue of three entries; order_count says how many are used.
    void make_order_queue();

    const ItemInfo* info() const;
    const ItemType* type() const; // the item type of its record, null when it has none
    bool is_ground_item() const;  // its item type has flag bit 0
    CellRect footprint() const { return {x, y, x2, y2}; }
    bool overlaps(const CellRect& area) const { return footprint().overlaps(area); }

    uint32_t id = 0; // slot in item_array
    uint16_t zoo_id = 0;
    int16_t info_index = 0;
    uint8_t orientation = 0;
    int16_t x = 0, y = 0;         // first cell (y runs along the map's z)
    int16_t x2 = 0, y2 = 0;       // last cell, inclusive
    float z = 0.0f;               // standing height (world units)
    float elevation = 0.0f;       // added to the terrain height when seated
    float tilt = 0.0f;            // height change per unit along a sloped tank piece
    float damage = 0.0f;          // wear, 0 to 100
    int32_t use_count = 0;        // completed uses by visitors
    uint8_t portions = 0;         // servings left in food
    uint16_t texture_variant = 0; // 0 the model's own textures, k the k-th variant
    uint32_t created_at = 0;      // game ms at set-up
    uint8_t item_flags = 0;
    uint32_t class_word = 0;               // kept for the item classes
    uint32_t effect_minute = 0;            // game minute the particle effect last started or stopped
    Prop* server = nullptr;                // owned service figure
    RepairMarker* repair_marker = nullptr; // owned
    uint16_t group_occupants[9] = {};
    int8_t order_count = 0;
    uint16_t action = 0;
    uint32_t action_start = 0;
    uint8_t action_flags = 0; // bit 0: the action loops
    uint8_t busy = 0;
    uint32_t last_run = 0;
    uint16_t performers[5] = {};
    uint16_t stage_position = 0;
    // One byte a seat of the seating item types (1 = taken); saved with the item.
    static constexpr int seat_count = 48;
    uint8_t seats[seat_count] = {};
    uint16_t ball_id = 0;
    uint8_t on_stage = 0;
    uint8_t turn_back = 0;
    uint16_t figure_variant = 0;

protected:
    // Room for the record's inside count; false when it has none.
    bool make_inside_list();
    // The service figure of a record with a standard server point, attached at that point.
    void make_server(const ItemInfo& record);

private:
    char own_name[max_name_bytes + sizeof empty_text] = {}; // ends with a whole zero unit
    uint32_t own_name_length = 0;
    bool named = false;
    std::unique_ptr<uint16_t[]> inside;
    int32_t inside_room = 0;
    std::unique_ptr<ItemOrder[]> orders;
};
