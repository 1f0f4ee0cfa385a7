#pragma once
// The touring train: an engine and its carts that stand at their station's platform, seat riders and run
// one lap of the station's closed loop of curves with a speed profile (accelerate, cruise, brake).
//
/// The station owns its TrainSystem; the train owns its vehicles; an engine owns its driver figure. Riders
/// are held by id and serial only and checked every time a seat is read.
#include "world/unit_ref.h"
#include "world/world_object.h"

#include <cstdint>
#include <memory>

class File;
class Item;
class PathCurve;
class Prop;
class TrainSystem;
class UnitBody;
struct ModelInfo;

// The "TRAIN" section of the game-play constants (lengths in world units, times in game milliseconds).
struct TrainConstants {
    float default_admission = 0.0f;  // "DefAdmi$"
    float min_admission = 0.0f;      // "MinAdmi$"
    float max_admission = 0.0f;      // "MaxAdmi$"
    float admission_step = 0.0f;     // "StpAdmi$"
    uint8_t default_train = 0;       // "DefTrain": vehicles of a new station's train, engine included
    uint8_t min_train = 0;           // "MinTrain"
    uint8_t max_train = 0;           // "MaxTrain"
    float speed = 0.0f;              // "StdSpeed": cruising speed per second
    float accel = 0.0f;              // "StdAccel": acceleration and braking per second squared
    float car_spacing = 0.0f;        // "CarSeper": distance between neighbouring vehicles
    uint32_t max_seated_wait = 0;    // "VisMxOTT": a seated rider's wait before the train departs
    uint32_t max_visitor_wait = 0;   // "VisMxWTT": a visitor's longest wait for the train
    float seat_row_spacing = 0.0f;   // "SeatFSep"
    float seat_forward = 0.0f;       // "SeatFOff"
    float seat_side_spacing = 0.0f;  // "SeatSSep"
    float seat_height = 0.0f;        // "SeatZOff"
    float animal_forward = 0.0f;     // "SeatAEXO": added for an animal rider
    float animal_height = 0.0f;      // "SeatAEZO"
    float driver_offset[3] = {};     // "StdSvr_X", "StdSvr_Y", "StdSvr_Z"
    float station_offset[3] = {};    // "Statio_X", "Statio_Y", "Statio_Z"
    float pillar_height = 0.0f;      // "Pillar_Z"
    float curve_tangent = 0.0f;      // "CurvTanR"
    float min_valid_turn = 0.0f;     // "MnVlTtAL"
    float max_valid_turn = 0.0f;     // "MxVlTtAL"
    float max_valid_rise = 0.0f;     // "MxVlZRng"
    float max_valid_stretch = 0.0f;  // "MxVlLn%E"
    float min_elevation = 0.0f;      // "MinExtrZ"
    float max_elevation = 0.0f;      // "MaxExtrZ"
    float elevation_step = 0.0f;     // "StpExtrZ"
    float track_width = 0.0f;        // "TrackWid"
    float track_line_width = 0.0f;   // "TrackLWd"
    float track_height = 0.0f;       // "TrackHei"
    float track_width_height = 0.0f; // "TrackW/H"
    uint32_t track_subdivision = 0;  // "TrackUPS"
};

extern TrainConstants train_constants;
// Reads the section "TRAIN" of game_play_res.
void train_constants_init();

// What a train reads of the station that owns it: the station item, the closed loop of curves (1-based,
// in track order; the first is the platform) and the loop's length. The station implements it; the train
// reads it afresh on every tick.
class TrainTrack {
public:
    virtual ~TrainTrack() = default;
    virtual Item& track_item() = 0;
    virtual int32_t track_curve_count() const = 0;
    virtual const PathCurve* track_curve(int32_t index) const = 0; // null outside 1..count
    virtual float track_length() const = 0;
};

// One vehicle of a train: the engine (with smoke and a driver) or a cart with six seats.
class TrainVehicle : public WorldObject {
public:
    static constexpr uint8_t kind_engine = 1;
    static constexpr uint8_t kind_cart = 2;
    static constexpr int max_seats = 6;
    static constexpr uint32_t block_size = 71;
    static constexpr uint32_t model_name_size = 33;

    TrainVehicle() = default;
    ~TrainVehicle() override;

    // Kind, variant, seats and the model; an engine also starts its smoke and gets its driver.
    void init(TrainSystem* owner, int8_t variant_number, uint8_t vehicle_kind);
    // Releases and deletes the driver figure; a second call finds none.
    void release_driver();

    // Root part, the vehicle block, the model's name and the driver's record. Reading refuses more than
    // six seats; a model name that is not among the static models leaves the vehicle undrawn.
    int write(File& file) override;
    int read(File& file) override;
    Zoo* zoo() override; // the zoo of the train's station
    TrainVehicle* as_train_vehicle() override { return this; }
    // Releases the driver's models and the vehicle's own; a non-zero event id fades them.
    int32_t handle_event(uint32_t event, const void* args) override;

    // Seats 1..seat_count; null outside.
    UnitRef* seat(int k); // a seat's rider (none for an empty seat)
    // The rider in seat k. A seat whose rider is gone, reused or no longer riding this train's station is
    // emptied and reads as null.
    UnitBody* seat_unit(int k);
    int8_t free_seats();
    // Takes the first free seat; a vehicle without one ignores the call.
    void sit(UnitBody* unit);
    // Empties the unit's seat, takes it out of the scene and off the vehicle.
    void leave_seat(UnitBody* unit);
    // The index (0-based) of this vehicle in its train, -1 when it is in none.
    int32_t index_in_train() const;

    // "<station key up to its first '_'>Toll" (engine), "...CartL" or "...CartR" (cart of a reversed train),
    // then "-<variant>" for a variant above 0. False when the key has no '_' or the name does not fit.
    static bool make_model_name(const char* station_key, uint8_t vehicle_kind, bool reversed, int variant,
                                char out[model_name_size]);
    ModelInfo* model_info() const;

    int8_t variant = 0;
    uint8_t kind = 0;
    int16_t model = 0; // 1-based in model_res, 0 none
    TrainSystem* train = nullptr;
    float position[3] = {};
    float heading = 0.0f; // radians
    float pitch = 0.0f;   // radians
    UnitRef seats[max_seats] = {};
    uint8_t seat_count = 0;
    Prop* driver = nullptr;
};

// The train of one open station.
class TrainSystem {
public:
    static constexpr uint8_t flag_reverse = 1u << 0;
    static constexpr uint32_t block_size = 29;

    TrainSystem() = default;
    ~TrainSystem();
    TrainSystem(const TrainSystem&) = delete;
    TrainSystem& operator=(const TrainSystem&) = delete;

    // count vehicles, the first the engine, then stopped at the platform (1, 0).
    void init(TrainTrack* owner, bool reverse, int8_t variant, int8_t count);
    // Deletes the drivers and the vehicles (riders still seated are let go first); count 0.
    void release();
    void start();
    void stop();
    bool is_stopped() const { return running == 0; }
    bool is_reversed() const { return (flags & flag_reverse) != 0; }

    // One tick of the trip (world_frame_game_ms); 1 when the lap ended in this call.
    int process();
    // Seats a unit (a visitor with its whole group, all in one vehicle); 1 when seated, 0 without room.
    int board(UnitBody* unit);
    // Takes the unit off (null: every rider) and tells each the result 1.
    void unboard(UnitBody* unit);
    int8_t occupied_count();
    bool is_full();

    // Puts every vehicle on the loop around the reference point (segment, position).
    void place_vehicles(int32_t at_segment, float at_position);
    // Brings (segment, position) onto the loop; false (and (1, 0)) when the loop is empty or of length 0.
    bool normalise(int32_t& at_segment, float& at_position) const;
    // After a rebuild of the loop: a train whose curve is gone stands at the platform again.
    void keep_on_track();

    TrainVehicle* vehicle(int32_t index) const; // 0-based; null outside
    // The train block and each vehicle's record. Reading refuses a train of no vehicle and leaves the
    // station for the caller to set.
    int write(File& file);
    int read(File& file);

    TrainTrack* station = nullptr;
    uint8_t flags = 0;
    std::unique_ptr<TrainVehicle[]> vehicles;
    int8_t vehicle_count = 0;
    uint8_t running = 0;
    float speed = 0.0f;    // per second
    float distance = 0.0f; // covered in this trip
    int32_t segment = 1;   // 1-based curve of the loop carrying the reference point
    float position = 0.0f; // along that curve
};
