#include "engine/sound/sound_services.h"

#include "engine/sound/audio_system.h"

namespace {
const ActorSounds neutral_actors;
const ActorSounds* installed_actors = nullptr;
const ListenerView neutral_view;
const ListenerView* installed_view = nullptr;
} // namespace

bool ActorSounds::is_unit_actor(const Actor*) const { return false; }
bool ActorSounds::bounding_centre(const Actor*, float[3]) const { return false; }
void ActorSounds::describe(const Actor*, ActorSoundState& out) const { out = ActorSoundState{}; }
bool ListenerView::current_camera(ListenerCamera&) const { return false; }

const ActorSounds& actor_sounds() { return installed_actors ? *installed_actors : neutral_actors; }
void install_actor_sounds(const ActorSounds* answers) { installed_actors = answers; }
const ListenerView& listener_view() { return installed_view ? *installed_view : neutral_view; }
void install_listener_view(const ListenerView* view) { installed_view = view; }
