/*
 * Gives the neutral answers: no unit actors, no bounding centre, no camera, and a freshly reset
 * state from describe.
 */
#include "engine/sound/sound_services.h"

#include "engine/sound/audio_system.h"

bool ActorSounds::is_unit_actor(const Actor*) const { return false; }
bool ActorSounds::bounding_centre(const Actor*, float[3]) const { return false; }
void ActorSounds::describe(const Actor*, ActorSoundState& out) const { out = ActorSoundState{}; }
bool ListenerView::current_camera(ListenerCamera&) const { return false; }
