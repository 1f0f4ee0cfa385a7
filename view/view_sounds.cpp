/*
 * Translates the park's actors and camera into the plain records the sound manager reads. An actor
 * leads through its owner record to a world object, and describe fills in the fields that suit a
 * train car, a boat or a unit. The listener copies the main view's current camera.
 */
#include "view/view_sounds.h"

#include "data/living/species_res.h"
#include "engine/sound/audio_system.h"
#include "render3d/camera.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "view/zoo_view.h"
#include "world/rides/boat.h"
#include "world/rides/train_system.h"
#include "world/world_object.h"

#include <cstring>

namespace {

constexpr uint32_t sound_unit_actor_kind = 7;

// The park object an actor shows; null for an actor of anything else (a panel's widget, a preview).
WorldObject* sound_owner_of(const Actor* actor) {
    // The cast gives null for an owner of another type and for a missing owner alike, so callers
    // need one test.
    return actor ? dynamic_cast<WorldObject*>(actor->owner_record) : nullptr;
}

void describe_unit(const Actor& actor, Unit& unit, ActorSoundState& out) {
    out.owner = ActorSoundState::Owner::unit;
    // An animation index of 0 or less counts as no animation; the action length then keeps its
    // reset value.
    const AnimAction* action = actor.anim_template && actor.anim_index > 0
                                   ? actor.anim_template->get_action(uint16_t(actor.action_index))
                                   : nullptr;
    out.has_animation = action != nullptr;
    if (action) out.action_length = int32_t(action->end) - int32_t(action->start);
    out.clock_ms = actor.now();
    out.action_start = actor.action_start;
    out.group = unit.get_animation_group();
    out.action = int16_t(unit.action.kind);
    out.condition = unit.get_condition();
    out.task = int32_t(unit.task.task);
    out.is_animal = unit.is_animal();
    out.is_visitor = unit.is_visitor();
    // The fields below are filled for animals; other units leave them as describe reset them.
    if (!out.is_animal) return;
    const SubspeciesInfo* sub = species_res.get_subspecies(unit.subspecies());
    const Species* species = sub ? species_res.get_species(sub->species) : nullptr;
    // A longer name is cut. The last byte is not written here, so the terminator is the zero left
    // by the reset in describe.
    if (species) std::strncpy(out.species_name, species->name, sizeof out.species_name - 1);
    out.subspecies_id = int16_t(unit.subspecies());
    out.animal_gender = unit.animal_gender();
    out.adult = unit.is_adult() ? 1 : 0;
}

} // namespace

bool ViewActorSounds::is_unit_actor(const Actor* actor) const { return actor && actor->kind == sound_unit_actor_kind; }

bool ViewActorSounds::bounding_centre(const Actor* actor, float out[3]) const {
    if (!actor) return false;
    const Sphere s = const_cast<Actor*>(actor)->get_bounding_sphere(true);
    out[0] = s.centre.x, out[1] = s.centre.y, out[2] = s.centre.z;
    return true;
}

void ViewActorSounds::describe(const Actor* actor, ActorSoundState& out) const {
    // Resetting first keeps values of an earlier actor out of a reused record and leaves the owner
    // as none on the early return.
    out = ActorSoundState{};
    WorldObject* owner = sound_owner_of(actor);
    if (!owner) return;
    if (TrainVehicle* car = owner->as_train_vehicle()) {
        out.owner = ActorSoundState::Owner::train_vehicle;
        // A car without a train counts as standing still.
        out.vehicle_moving = car->train && !car->train->is_stopped();
    } else if (Boat* boat = owner->as_boat()) {
        out.owner = ActorSoundState::Owner::boat;
        out.vehicle_moving = boat->departed != 0;
    } else if (auto* unit = static_cast<Unit*>(owner->as_unit())) {
        describe_unit(*actor, *unit, out);
    }
}

bool ViewListener::current_camera(ListenerCamera& out) const {
    // On false the caller's record is left untouched.
    if (!zoo_view.view) return false;
    const Camera& c = zoo_view.view->current_camera;
    out.centre[0] = c.centre.x, out.centre[1] = c.centre.y, out.centre[2] = c.centre.z;
    out.yaw = c.yaw;
    out.pitch = c.pitch;
    out.distance = c.distance;
    return true;
}
