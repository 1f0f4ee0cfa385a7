#pragma once
// The touring boats of a boat lake: the fleet the lake creates when it opens, boats that leave the dock
// a fixed number of game minutes apart once someone sits in them, follow the lake's waypoints, bob and
// sway, and come back to the dock to set their riders down.
//
// The lake owns its fleet; the fleet owns its boats; a boat owns its seats. The lake is borrowed through
// the small interface below.
#include <cstdint>
#include <memory>
#include <vector>

class Boat;
class File;
class UnitBody;
class Zoo;

// Constants of the group "BOAT" of the game-play constants, read once at start-up.
struct BoatSettings {
    static constexpr int small_seat_data = 2; // seats with offset and rotation data of each kind
    static constexpr int big_seat_data = 4;

    float def_admission = 0; // "DefAdmi$": price of a new lake
    float min_admission = 0, max_admission = 0, admission_step = 0;
    float max_boats = 0;                           // "MaxBoat"
    float small_seats = 0;                         // "SmalBoat"
    float big_seats = 0;                           // "BigBoat"
    float speed = 0;                               // world units per game millisecond
    float separation = 0;                          // "SBoatSep": game minutes between two departures
    float max_z = 0;                               // bobbing amplitude factor
    float z_step = 0;                              // bobbing phase per game millisecond
    float min_h_step = 0, max_h_step = 0;          // bounds of the yaw rate
    float min_h_inc = 0, max_h_inc = 0;            // bounds of the yaw rate's change
    float visitor_wait = 0;                        // "VisMxWBT"
    float small_offset[small_seat_data][3] = {};   // "SeatS0xy", "SeatS1xy"
    float small_rotation[small_seat_data][3] = {}; // "SeatS0hv", "SeatS1hv"
    float big_offset[big_seat_data][3] = {};       // "SeatB0xy" … "SeatB3xy"
    float big_rotation[big_seat_data][3] = {};     // "SeatB0hv" … "SeatB3hv"
    float animal_forward = 0;                      // "SeatAEXO"
    float animal_up = 0;                           // "SeatAEZO"
};
extern BoatSettings boat_settings;
// Reads the group "BOAT" from game_play_res (every key must be there).
void boat_settings_init();
void boat_settings_deinit();

// A waypoint of the lake's channel, in cells.
struct BoatWaypoint {
    int16_t x = 0;
    int16_t z = 0;
};

// What a fleet reads of the lake that owns it.
class BoatFleetLake {
public:
    virtual uint32_t boat_lake_id() const = 0;      // the lake's item id
    virtual Zoo* boat_lake_zoo() const = 0;         // null when its zoo is gone
    virtual const char* boat_lake_name() const = 0; // display name
    virtual bool boat_lake_open() const = 0;
    // Rotation (0, 2, 4 or 6) and the footprint's first and last cells.
    virtual void boat_lake_footprint(int& rotation, int& x, int& z, int& x2, int& z2) const = 0;
    // The channel's waypoints; a boat treats entry 0 as the first after the dock.
    virtual int boat_waypoint_count() const = 0;
    virtual const BoatWaypoint* boat_waypoints() const = 0;

protected:
    ~BoatFleetLake() = default;
};

class BoatFleet {
public:
    static constexpr uint32_t block_size = 27;

    BoatFleet() = default;
    ~BoatFleet();
    BoatFleet(const BoatFleet&) = delete;
    BoatFleet& operator=(const BoatFleet&) = delete;

    // Dock point from the lake's footprint, then `small` small boats followed by `big` big ones.
    void init(BoatFleetLake* owner, bool reversed, int small, int big, uint8_t variant);
    // Empties every seat and destroys the boats.
    void release();
    // Moves every boat (once a tick).
    void process();
    // Seats a unit, or a visitor's whole group (spread over the docked boats when no single one fits).
    // True when anyone was seated.
    bool board(UnitBody* unit);
    Boat* find_boat_of(const UnitBody* unit) const;
    int8_t occupied_count() const;

    int16_t boat_count() const { return static_cast<int16_t>(boats.size()); }
    Boat* boat(int k) const;             // 0-based, null outside the fleet
    int boat_index(const Boat* b) const; // -1 when not in this fleet

    // The fleet block followed by each boat's record. Reading refuses a count the file cannot hold;
    // the lake is given by the caller.
    int write(File& file) const;
    int read(File& file, BoatFleetLake* owner);

    BoatFleetLake* lake = nullptr;
    uint8_t reverse = 0;
    float dock[3] = {};
    float last_departure = 0; // game minute of the day of the latest departure

private:
    std::vector<std::unique_ptr<Boat>> boats;
};
