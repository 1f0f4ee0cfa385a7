#pragma once
// The park view's answers to the sound manager: what the owners of its actors are doing (a unit's
// animation, task and kind; a train that runs; a boat under way) and the camera the listener follows.
#include "engine/sound/sound_services.h"

class ViewActorSounds : public ActorSounds {
public:
    // Actors of kind 7.
    bool is_unit_actor(const Actor* actor) const override;
    bool bounding_centre(const Actor* actor, float out[3]) const override;
    // A unit, a train vehicle or a boat by the actor's owner; any other owner is described as none.
    void describe(const Actor* actor, ActorSoundState& out) const override;
};

class ViewListener : public ListenerView {
public:
    // The main view's camera while the park view has one.
    bool current_camera(ListenerCamera& out) const override;
};
