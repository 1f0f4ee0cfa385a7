#pragma once
// What the sound manager hears of the park's actors: a unit's actor (kind 7) with its animation group,
// current action and condition, task and kind, and for an animal its species' short name, subspecies,
// gender and age; a train's vehicles while the train runs and a boat under way. Installed by install_units().
#include "engine/sound/sound_services.h"

class Unit;

class UnitActorSounds : public ActorSounds {
public:
    bool is_unit_actor(const Actor* actor) const override;
    bool bounding_centre(const Actor* actor, float out[3]) const override;
    void describe(const Actor* actor, ActorSoundState& out) const override;

    // The action a unit shows: its data order's current step while one runs, else the action of its current
    // animation mapping, else the action it plays; 0 (IDLE) for none.
    static int16_t shown_action(const Unit& unit);
};
