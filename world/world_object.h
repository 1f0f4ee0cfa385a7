#pragma once
// The root of everything that stands in a park with a 3D presence: items, units, boats, vehicles, flock
// members, decor, markers and bubbles. It holds the object's actor, an optional attachment to another
// object, an optional particle effect and a small state word, and fixes the operations every placed
// object answers (save, owning zoo, animation keys, kind queries, events).
//
/// The actor belongs to the actor list (release_model hands it back); the particle emitter and its model
/// belong to the object (release_effects frees them). The attachment owner is borrowed.
//
// The owner record's fields are the object's: `actor`, `parent` (attachment owner), `start_position`
// (attachment offset), `start_rotation` (attachment yaw, pitch, roll), `emitter` (particle emitter) and
// `emitter_model` (the model wrapping its particle mesh).
#include "render3d/scene/actor.h"

#include <cstdint>
#include <optional>

class Item;
class Prop;
class Decor;
class FlockMember;
class TrainVehicle;
class Boat;
class File;
class ThoughtBubble;
class View3D;
class Zoo;

// Event ids of world objects.
enum WorldEvent : uint32_t {
    go_event_recalc_z = 1,
    go_event_lightning = 2,
    go_event_stop_rain = 3,
    go_event_unit_process = 4,
    go_event_unit_move_away = 5,
    go_event_rts_move = 6,
    go_event_rts_attack = 7,
    go_event_start_snow = 8,
    go_event_start_rain = 9,
};

struct WorldEventName {
    uint32_t id;
    char name[25];
};
extern const WorldEventName world_event_names[9];

// Arguments of the events that carry some.
struct RecalcZArgs {
    int32_t x1, y1, x2, y2; // cell rectangle, inclusive
};
struct StopRainArgs {
    double minutes; // the rain's duration in game minutes
};

// The game clock's elapsed milliseconds this frame (the owner of the game clock sets it each frame).
extern uint32_t world_frame_game_ms;
// The game clock's minute of the day (its owner keeps it current).
extern uint32_t world_game_minute;

// How an effect follows its object, kept with the object while the emitter runs.
struct ParticlePlacement {
    uint8_t attach_mode = 0; // 0 world space at the point, 1 actor moved to the point, 2 follows the actor
    uint8_t time_mode = 0;   // non-zero: game time, else real time
    uint16_t zoo = 0;        // the zoo whose water the effect sits on, 0 none
    float previous[3] = {};
    float current[3] = {};
    float heading = 0.0f;
};

class WorldObject : public ActorOwnerRecord {
public:
    static constexpr int script_name_size = 33;
    static constexpr uint16_t state_active = 1u << 8;
    static constexpr uint16_t state_bit9 = 1u << 9;

    WorldObject() = default;
    ~WorldObject() override;
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // The root part of the save record: root block, emitter parameters, attachment reference. 1 on
    // success, 0 at the first failed piece. Reading restarts the particle script and leaves the owner to
    // the current pending attachment list.
    virtual int write(File& file);
    virtual int read(File& file);
    // The kind queries and keys.
    virtual Zoo* zoo() { return nullptr; }
    virtual int16_t anim_variant() { return 0; }
    virtual int16_t anim_condition() { return 0; }
    virtual int16_t anim_group() { return 0; }
    virtual Item* as_item() { return nullptr; }
    virtual Prop* as_prop() { return nullptr; }
    // as_unit (slot 9) is the owner record's.
    virtual Decor* as_decor() { return nullptr; }
    virtual FlockMember* as_flock_member() { return nullptr; }
    virtual TrainVehicle* as_train_vehicle() { return nullptr; }
    virtual Boat* as_boat() { return nullptr; }
    virtual ThoughtBubble* as_thought_bubble() { return nullptr; }
    // args points at the event's arguments (RecalcZArgs, StopRainArgs, 32-bit words) or is null.
    virtual int32_t handle_event(uint32_t event, const void* args);
    // A unit answers its id in the unit list, under which the objects hanging on it are saved; without
    // an answer nothing can be saved hanging on it.
    virtual std::optional<int16_t> unit_id() { return std::nullopt; }

    void set_active() { state = static_cast<uint16_t>((state | state_active) & ~state_bit9); }
    void attach_to(WorldObject* owner, uint32_t flags, const float offset[3], const float rotation[3]);
    WorldObject* attach_owner() const { return static_cast<WorldObject*>(parent); }

    // Starts a script of RESOURCE\PSCRIPT.RES by name: a new emitter sharing the script's template, run by
    // the attach and time modes. With check_only only says whether it could. False (no script file, no
    // such script) leaves the object as it was.
    bool start_particle_script(const char* name, uint8_t attach_mode, uint8_t time_mode, bool check_only);
    void place_particles();
    void advance_particles(View3D* view);
    void release_model(bool fade);
    void release_effects();

    int32_t send_event(uint32_t event, const void* args = nullptr) { return handle_event(event, args); }
    // 1 to 9 for a name of the table in any case, 0 otherwise.
    static int16_t event_id(const char* name);

    uint32_t attach_flags = 0;
    char particle_script[script_name_size] = {};
    float particle_offset[3] = {};
    ParticlePlacement particle_place;
    uint16_t state = 0;

private:
    // The water surface under a particle point of the effect's zoo; 0 for dry cells and points off the map.
    float water_height_at(const Vec3& p) const;
    void shift_positions(const Vec3& p);
};
