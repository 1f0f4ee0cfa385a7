#pragma once
// What the sound manager asks of the park: the actors that carry unit sounds (the 3D engine's actors with
// their owners: units, animals, the train and boats) and the camera of the park view. The owners install
// their answers; until they do, no actor is a unit's and there is no camera, so nothing plays by itself.
#include "engine/service.h"

#include <cstdint>

class Actor; // the 3D engine's actor; the sound manager only keeps the pointer

struct ListenerCamera;

// An actor's owner as the sound manager sees it.
struct ActorSoundState {
    enum class Owner : uint8_t { other, unit, train_vehicle, boat };
    Owner owner = Owner::other;
    bool vehicle_moving = false; // a train whose system runs, a boat under way
    bool has_animation = false;  // an animation template and a current animation
    int32_t action_length = 0;   // end − start of the current action
    uint32_t clock_ms = 0;       // the actor's clock (game or real time by actor kind)
    uint32_t action_start = 0;
    // Units.
    int16_t group = 0, action = 0, condition = 0;
    char gender = 0;
    int32_t task = 0;
    bool is_animal = false, is_visitor = false;
    // Animals.
    char species_name[33] = {};
    int16_t subspecies_id = 0;
    char animal_gender = 0;
    uint8_t adult = 0;
};

constexpr int32_t unit_task_chasing = 539;

class ActorSounds {
public:
    virtual ~ActorSounds() = default;
    // True for a unit's actor (actor kind 7).
    virtual bool is_unit_actor(const Actor* actor) const;
    // Centre of the actor's bounding sphere; false when there is none.
    virtual bool bounding_centre(const Actor* actor, float out[3]) const;
    virtual void describe(const Actor* actor, ActorSoundState& out) const;
};

class ListenerView {
public:
    virtual ~ListenerView() = default;
    // The camera of the park view's current view; false when there is no current view.
    virtual bool current_camera(ListenerCamera& out) const;
};

// The installed answers (neutral ones when none is installed); null restores the neutral ones.
inline const ActorSounds& actor_sounds() { return ServiceSlot<ActorSounds>::get(); }
inline void install_actor_sounds(ActorSounds* answers) { ServiceSlot<ActorSounds>::install(answers); }
inline const ListenerView& listener_view() { return ServiceSlot<ListenerView>::get(); }
inline void install_listener_view(ListenerView* view) { ServiceSlot<ListenerView>::install(view); }
