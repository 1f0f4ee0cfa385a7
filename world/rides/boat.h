#pragma once
// One touring boat of a boat lake's fleet: it waits at the dock until someone sits in it and the fleet's
// spacing allows, then sails the lake's waypoints and back, bobbing and swaying, and sets its riders down
// at the dock. The park view copies its position, height and yaw onto its actor.
#include "world/unit_ref.h"
#include "world/world_object.h"

#include <cstdint>
#include <vector>

class BoatFleet;
class File;
class UnitBody;
struct ModelInfo;

class Boat : public WorldObject {
public:
    static constexpr uint32_t block_size = 63;
    static constexpr uint32_t seat_size = 6;
    static constexpr uint32_t model_name_size = 33;
    static constexpr uint8_t kind_small = 1;
    static constexpr uint8_t kind_big = 2;
    static constexpr float max_step = 128.0f; // world units a tick at most

    Boat() = default;
    ~Boat() override;

    Boat* as_boat() override { return this; }
    Zoo* zoo() override;
    // Root part, the boat block, its seats and its model's name. Reading refuses a kind other than small
    // or big and more seats than the kind has; a model the catalogue lacks leaves the boat without one.
    int write(File& file) override;
    int read(File& file) override;

    // Model "BOAT0<variant>_SMALL" or "_BIG", empty seats, at the fleet's dock point.
    void init(BoatFleet* owner, uint8_t boat_kind, uint8_t model_variant);
    // Departs when someone sits in it and the fleet's spacing has passed, moves while under way and
    // unloads on arrival (once a tick).
    void process();
    void depart();
    // One tick's move of `ms` game milliseconds; true on arrival at the dock.
    bool move(uint32_t ms);
    // Sets every rider down: out of the scene, off the boat, told 1.
    void unload();
    // Empties every seat, taking its rider off the boat; result >= 0 is told to each rider.
    void clear_seats(int result);

    // Seats are 1-based. seat_unit clears a seat whose rider has gone or no longer rides this lake.
    UnitRef* seat(int k); // a seat's rider (none for an empty seat)
    UnitBody* seat_unit(int k);
    int8_t free_seats();
    // The first free seat takes the unit; false when the boat is full.
    bool sit(UnitBody* unit);
    bool under_way() const { return departed != 0; }
    ModelInfo* model_record() const;

    uint8_t kind = kind_small;
    uint8_t variant = 1;
    int16_t model = 0; // static model index of model_res, 0 none
    BoatFleet* fleet = nullptr;
    float position[3] = {}; // x, y, height
    float target[3] = {};
    float yaw = 0;
    float pitch = 0;
    float yaw_step = 0;
    float yaw_rate = 0;
    float bob_phase = 0;
    int16_t waypoint = 0; // 0-based; outside the lake's waypoints the target is the dock
    uint8_t departed = 0;
    std::vector<UnitRef> seats;

private:
    bool next_waypoint_target();
};
