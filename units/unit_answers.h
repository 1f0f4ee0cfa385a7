#pragma once
// The unit runtime's answers to what the park world asks of its units: a unit by id and its kind, its
// tick, leaving and removal, where it stands, the item it is inside, the ride it waits for or rides, and
// an animal's cell, footprint, tank, water and height. Installed by install_units(); the animal and
// people folders derive from it to answer what only their classes know.
#include "world/animal_side.h"
#include "world/rider_side.h"
#include "world/unit_scene_side.h"
#include "world/unit_side.h"

class UnitAnswers : public UnitSide, public UnitSceneSide, public AnimalSide, public RiderSide {
public:
    // UnitSide
    Unit* get(uint16_t id) override;
    bool identify(const Unit* unit, uint16_t& id, uint32_t& serial) override;
    Unit* find(uint16_t id, uint32_t serial) override;
    UnitKind kind(const Unit* unit) override;
    WorldObject* world_object(Unit* unit) override;
    Zoo* zoo(const Unit* unit) override;
    void tick(Unit* unit) override;
    bool leaving(const Unit* unit) override;
    void set_leaving(Unit* unit) override;
    void stop_task(Unit* unit) override;
    uint32_t current_task(const Unit* unit) override;
    // The unit leaves the zoo with its bookings (the sale of an animal with refund), exhibits and panels.
    void remove(Zoo& zoo, Unit* unit, bool refund) override;
    uint16_t spawn_visitor_group(Zoo& zoo, int size) override;
    void place_in_moved_item(Unit* unit, int x, int z, int orientation) override;

    // UnitSceneSide
    bool position(const Unit* unit, float& x, float& y, float& z) override;
    uint32_t inside_item(const Unit* unit) override;
    // A unit shows while it has an actor; a thought icon rises from its bone 1, one of its eight effects.
    bool has_scene_model(const Unit* unit) override;
    void show_thought_icon(Unit* unit, const char* icon) override;
    // The head is the model's bone 1: its world place and height.
    bool actor_head(const Unit* unit, float& x, float& y, float& height) override;
    void clear_thought_bubble(Unit* unit) override;
    void remove_from_scene(Unit* unit, bool fade) override;

    // AnimalSide
    UAnimal* animal(uint16_t unit) override;
    void animal_cell(const UAnimal& animal, int& x, int& z) override;
    void animal_footprint(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) override;
    uint16_t animal_tank(const UAnimal& animal) override;
    bool animal_in_water(const UAnimal& animal) override;
    float animal_height(const UAnimal& animal) override;
    void set_animal_height(UAnimal& animal, float height) override;

    // RiderSide
    uint32_t waiting_train_station(const Unit* unit) override;
    std::optional<uint32_t> riding_train_station(const Unit* unit) override;
    uint32_t waiting_boat_lake(const Unit* unit) override;
    uint32_t riding_boat_lake(const Unit* unit) override;
    void notify_task(Unit* unit, int result) override;
    std::optional<uint32_t> boarding_time(const Unit* unit) override;
    void ride_finished(Unit* rider) override;
};

// The world holds an animal as a UAnimal handle. Every animal class derives from Unit as its first and
// only base, so the handle is the unit's own address.
UAnimal* animal_handle(Unit* unit);
Unit& unit_of_animal(const UAnimal& animal);
