#pragma once
// The traffic outside the park: up to 8 streams of 7 nodes laid along the map's road pieces, each with 7
// cars that appear at the first node, drive node to node on a timetable and vanish at the last. One
// stream has the bus stop; visitors arrive while a vehicle waits there.
#include "world/world_object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Decor;
class File;
struct ModelInfo;

// Constants of the group "BUS" of the game-play constants, read once at start-up.
struct BusSettings {
    int32_t l_count = 0;  // driving strips of the road
    float l_width = 0;    // width of one strip
    float node0_x = 0;    // spacing of a stream's nodes
    float travel[4] = {}; // game minutes from node 1 to 2, 2 to 3, 3 to 4, 4 to 5 (and 5 to 6)
    float busgenin = 0;   // game minutes between two spawns on a stream
    float stopwait = 0;   // game minutes a vehicle waits at the stop
};
extern BusSettings bus_settings;
// Reads the group "BUS" from game_play_res (every key must be there).
void bus_settings_init();

// The game clock's minute of the day the traffic runs by.
float car_clock_minute();

struct CarNode {
    float x = 0, y = 0, angle = 0;
    uint8_t stop = 0; // vehicles wait here
    float travel = 0; // game minutes from the previous node
};

class Car : public WorldObject {
public:
    static constexpr uint32_t block_size = 27;

    ~Car() override;
    // Root part and the car block; a car read as on the road gets its actor back where it was.
    int write(File& file) override;
    int read(File& file) override;
    Zoo* zoo() override;

    // Picks the look of the next spawn: "Bus" for a bus, else one of "Car-001a" … "Car-005e" drawn from the
    // game's generator.
    void pick_model();
    // The look "Car-00<body><'a' + paint>" (body 1 to 5, paint 0 to 4), or "Bus" for a bus.
    void pick_look(int body, int paint);
    // The model picked for the car's actor, null when the catalogue lacks it.
    ModelInfo* model_record() const;
    // Moves the car; its actor, when shown, follows.
    void place(float x, float y, float new_angle);
    // A car on the road is shown by an actor once the park view can make one (height as the new actor
    // has it); the car drives the same without.
    void show();

    uint16_t owner = 0; // zoo id
    float position[3] = {};
    float angle = 0;
    uint16_t node = 0;
    float time = 0;      // minute of the day it reached `node`
    uint8_t stopped = 0; // the wait at the current stop is over
    uint8_t active = 0;  // on the road (its actor only shows it)
    uint8_t is_bus = 0;
    int16_t model = 0; // picked look, not saved
};

class CarSystem {
public:
    static constexpr int max_streams = 8;
    static constexpr int node_count = 7;
    static constexpr int cars_per_stream = 7;
    static constexpr uint32_t image_size = 1118;

    CarSystem() = default;
    ~CarSystem() { release(); }
    CarSystem(const CarSystem&) = delete;
    CarSystem& operator=(const CarSystem&) = delete;

    // Lays two streams from a road piece; with_bus makes the first one the bus stream. A system already
    // holding 8 streams takes no more, and a piece in an odd octant lays none.
    void init(uint16_t zoo_id, const Decor& road, bool with_bus);
    // The spawn step (once a tick, before the driving step).
    void spawn();
    // The driving step (once a tick).
    void process();
    // Every car off the road at once (the day's start).
    void release_models();
    // Destroys every car and empties the streams.
    void release();
    // True while a vehicle waits at the bus stop.
    bool bus_waiting() const { return has_bus && bus_stream < max_streams && blocked[bus_stream]; }
    // The heading (radians) of the vehicles at the bus stop, which arriving visitors take; false without a
    // bus stream.
    bool stop_heading(float& radians) const;
    // True when cell (x, y) lies within 2 cells on the road side of a laid stream's route (by its
    // heading: 0 columns up to the route's + 2, 2 rows up to + 2, 4 columns from − 2, 6 rows from − 2).
    bool near_route(int x, int y) const;

    // The record: the fixed image, then every car of every stream. Reading refuses more than 8 streams,
    // a stream with a car count other than 0 or 7 and a bus stream outside the streams.
    int write(File& file) const;
    int read(File& file);

    Car* car(int stream, int k) const; // null outside the stream's cars

    uint16_t zoo = 0;
    CarNode streams[max_streams][node_count] = {};
    float entry_x[max_streams] = {};
    float entry_y[max_streams] = {};
    uint8_t stream_dir[max_streams] = {};
    float stream_timer[max_streams] = {};
    uint8_t blocked[max_streams] = {};
    int16_t stream_count = 0;
    int16_t car_count[max_streams] = {};
    uint16_t bus_stream = 0;

private:
    std::vector<std::unique_ptr<Car>> cars[max_streams];
    bool has_bus = false; // a stream was laid with the stop (a read system with streams has one)
};
