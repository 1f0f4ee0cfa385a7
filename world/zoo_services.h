#pragma once
// What the park world asks of the units (with the animals and people), one table filled by its owner at
// start-up. Until then every entry is null and the world answers as if nothing were there: no unit is known.
// The economy, the park view and the game shell answer through economy_side.h, park_view_side.h,
// park_drawing_side.h and data/game_side.h.
#include <cstdint>

class DynArray;
class Sector;
class Item;
class UAnimal;
class UHuman;
class Unit;
class View3D;
class Zoo;
class ZooFirm;
struct Actor;
struct Goods;
class WorldObject;
struct SpeciesModelInfo;
class ZooUndo;

enum class UnitKind : uint8_t { other, staff, animal, visitor };

// The units (their runtime, the animals and the people).
struct UnitHooks {
    Unit* (*get)(uint16_t id) = nullptr; // by id; null when there is none
    // A unit's id and serial; with them a stored reference reads as none once its unit is gone.
    void (*identify)(const Unit* unit, uint16_t& id, uint32_t& serial) = nullptr;
    Unit* (*find)(uint16_t id, uint32_t serial) = nullptr;
    UnitKind (*kind)(const Unit* unit) = nullptr;
    void (*tick)(Unit* unit) = nullptr;
    bool (*leaving)(const Unit* unit) = nullptr; // bit 1 of the state byte
    void (*set_leaving)(Unit* unit) = nullptr;
    void (*stop_task)(Unit* unit) = nullptr;
    float (*body_height)(const Unit* unit) = nullptr;
    const SpeciesModelInfo* (*species_model)(const Unit* unit) = nullptr; // null for all but animals
    float (*subspecies_price)(const Unit* animal) = nullptr;
    // Visitors.
    float (*admission)(const Unit* visitor) = nullptr;
    float (*spending)(const Unit* visitor) = nullptr;
    void (*set_spending)(Unit* visitor, float total) = nullptr;
    float (*satisfaction)(const Unit* visitor) = nullptr;
    // The cells a visitor stands on: first cell and size; false when it stands nowhere.
    bool (*visitor_cells)(const Unit* visitor, int& x, int& z, int& width, int& depth) = nullptr;
    // Animals' mood.
    float (*happiness)(const Unit* animal) = nullptr;
    bool (*has_scene_model)(const Unit* unit) = nullptr;
    void (*show_thought_icon)(Unit* unit, const char* icon) = nullptr;
    // Takes a unit out of the zoo, its lists, cage or tank and the panels; refund books the refunds.
    void (*remove_unit)(Zoo& zoo, Unit* unit, bool refund) = nullptr;
    // True when an animal that this region and water depth concern stands in the rectangle.
    bool (*animals_in_rect)(const Zoo& zoo, int x1, int z1, int x2, int z2, float depth, uint16_t tank, uint16_t cage,
                            const Unit* ignore) = nullptr;
    // Rides and service figures: a rider told its ride is over; the balloon colour (1..3) a visitor is given.
    void (*ride_finished)(Unit* visitor) = nullptr;
    void (*set_balloon)(Unit* visitor, int kind) = nullptr;
    // Thought bubbles: where the unit stands (x, y and its height); its actor's bone 1 (x, y) and the height
    // the actor keeps, false without an actor; the id of the item it is inside (0 none); its zoo; and
    // dropping its bubble (the unit removes it from the bubble list and forgets the slot).
    void (*position)(const Unit* unit, float& x, float& y, float& z) = nullptr;
    bool (*actor_head)(const Unit* unit, float& x, float& y, float& height) = nullptr;
    uint32_t (*inside_item)(const Unit* unit) = nullptr;
    Zoo* (*zoo)(const Unit* unit) = nullptr;
    void (*clear_thought_bubble)(Unit* unit) = nullptr;

    // Units by id: a world-object event (with its arguments), freeing the interaction point held on an
    // item, dropping the unit's reference to an item it occupies, and an animal forgetting its region and
    // looking it up again.
    void (*unit_event)(uint16_t unit, uint32_t event, const void* args) = nullptr;
    void (*release_interact_point)(uint16_t unit, Item& item) = nullptr;
    void (*leave_item)(uint16_t unit, Item& item) = nullptr;
    void (*region_changed)(uint16_t unit) = nullptr;
    // Keepers and marine specialists of the park drop an exhibit marker from their work areas.
    void (*drop_work_area)(Zoo& zoo, Item& marker) = nullptr;

    // Animals and humans by unit id; null when there is none or the unit is of another kind.
    UAnimal* (*animal)(uint16_t unit) = nullptr;
    UHuman* (*human)(uint16_t unit) = nullptr;
    // What cages and tanks read of an animal: its current cell and footprint (cells, inclusive), the tank
    // at its own position, whether it swims, its height, its food value and whether it is hungry.
    void (*animal_cell)(const UAnimal& animal, int& x, int& z) = nullptr;
    void (*animal_footprint)(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) = nullptr;
    uint16_t (*animal_tank)(const UAnimal& animal) = nullptr;
    bool (*animal_in_water)(const UAnimal& animal) = nullptr;
    float (*animal_height)(const UAnimal& animal) = nullptr;
    void (*set_animal_height)(UAnimal& animal, float height) = nullptr;
    float (*food_value)(const UAnimal& animal) = nullptr;
    // Food value below which an animal is hungry enough to be fed (cages).
    float (*hunger_threshold)() = nullptr;
    bool (*animal_hungry)(const UAnimal& animal) = nullptr; // (tanks)
    // Marks the animal for a water-hygiene comfort update.
    void (*mark_water_comfort)(UAnimal& animal) = nullptr;
    // The animal's own-merchandise flag: its stuffed toy is sold in the park's toy shops.
    bool (*own_merchandise)(const Unit* animal) = nullptr;

    // Animals in shows and in the hot-area grid: the subspecies index (0 none), age in years, training
    // (0..100), rating, the item it is assigned to (0 none) and the message text of its death of old age
    // in a theater, built from the theater's name (null: no text).
    uint16_t (*animal_subspecies)(const UAnimal& animal) = nullptr;
    float (*animal_age)(const UAnimal& animal) = nullptr;
    float (*animal_training)(const UAnimal& animal) = nullptr;
    float (*animal_rating)(const UAnimal& animal) = nullptr;
    uint32_t (*animal_assigned_item)(const UAnimal& animal) = nullptr;
    const char* (*old_age_death_text)(const UAnimal& animal, const char* theater_name) = nullptr;
    // The animal a visitor watches (0 none).
    uint16_t (*watched_animal)(const Unit* visitor) = nullptr;
    // Visitors' view of facilities: appends the ids (u32) of the items around the 4 × 4 block of cell
    // (x, z) to the list; the visitor task that would use an item (0 none).
    void (*collect_nearby_items)(Zoo& zoo, int x, int z, DynArray& list, int flag) = nullptr;
    uint32_t (*item_task)(const Item& item) = nullptr;
    // Touring boats: the item id of the boat lake whose boats the unit waits for or rides (0 none).
    uint32_t (*waiting_boat_lake)(const Unit* unit) = nullptr;
    uint32_t (*riding_boat_lake)(const Unit* unit) = nullptr;
    // Rides (trains and boats): the item id of the train station whose train the unit rides (0 none;
    // unset, a seated unit counts as riding); the ride's result told to the unit's task (1 seated or set
    // down, 0 cancelled); its models taken out of the scene; the unit as a world object, to hang it on a
    // vehicle or boat; a visitor's group, leader included (fills at most `room`, returns the group's size;
    // unset, the visitor alone); the game time its riding task seated it.
    uint32_t (*riding_train_station)(const Unit* unit) = nullptr;
    void (*notify_task)(Unit* unit, int result) = nullptr;
    void (*remove_from_scene)(Unit* unit, bool fade) = nullptr;
    WorldObject* (*world_object)(Unit* unit) = nullptr;
    int (*group_members)(Unit* visitor, Unit** members, int room) = nullptr;
    uint32_t (*boarding_time)(const Unit* unit) = nullptr;
    // The item id of the train station whose train the unit waits for (0 none); a visitor's group leader
    // (the visitor itself for a leader; unset or null, the visitor leads itself).
    uint32_t (*waiting_train_station)(const Unit* unit) = nullptr;
    Unit* (*group_leader)(const Unit* visitor) = nullptr;
};
extern UnitHooks unit_hooks;
