/*
 * Describes an actor to the sound code: who owns it, which action it shows, since when and for how
 * long. describe() resets the result, takes the timing from the actor and then looks for an owner,
 * first a unit, then a train vehicle, then a boat. For a unit it relies on shown_action() to
 * choose between the running order, the animation mapping and the plain action. An actor without a
 * known owner still gets its timing.
 */
#include "units/unit_sounds.h"

#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/scene/actor.h"
#include "units/unit.h"
#include "world/rides/boat.h"
#include "world/rides/train_system.h"

#include <cstring>

namespace {

constexpr uint32_t unit_actor_kind = 7;

// The object behind an actor's owner record, null for an actor without one.
WorldObject* owner_object(const Actor* actor) {
    // The dynamic_cast gives null for an owner record that is not a WorldObject, so callers need
    // just one null test.
    return actor && actor->owner_record ? dynamic_cast<WorldObject*>(actor->owner_record) : nullptr;
}

// The kind is tested before the record is asked for its unit, so an actor of another kind gives
// null here even if a unit owns it.
Unit* owner_unit(const Actor* actor) {
    if (!actor || actor->kind != unit_actor_kind || !actor->owner_record) return nullptr;
    return static_cast<Unit*>(actor->owner_record->as_unit());
}

} // namespace

bool UnitActorSounds::is_unit_actor(const Actor* actor) const { return owner_unit(actor) != nullptr; }

bool UnitActorSounds::bounding_centre(const Actor* actor, float out[3]) const {
    if (!actor || !actor->model) return false;
    // The const_cast is needed because get_bounding_sphere() is not const. Without a model the
    // function has already returned false and left out untouched.
    const Sphere s = const_cast<Actor*>(actor)->get_bounding_sphere(true);
    out[0] = s.centre.x;
    out[1] = s.centre.y;
    out[2] = s.centre.z;
    return true;
}

int16_t UnitActorSounds::shown_action(const Unit& unit) {
    if (unit.order_count > 0 && unit.orders[0].kind == OrderQueueEntry::data_order)
        if (const SubOrderDef* step = unit.orders[0].order.current()) return step->action;
    // A mapping with a negative action, such as -1, names none, and the choice falls through to
    // the unit's own action kind.
    if (unit.action_mapping && unit.action_mapping->action >= 0) return unit.action_mapping->action;
    return static_cast<int16_t>(unit.action.kind);
}

void UnitActorSounds::describe(const Actor* actor, ActorSoundState& out) const {
    // Fields that no branch below fills keep their defaults, also for a null actor.
    out = ActorSoundState{};
    if (!actor) return;
    out.clock_ms = actor->now();
    out.action_start = actor->action_start;
    // Index 0 counts as no animation. The length is set only when an action is found too: a start
    // of 400 and an end of 1000 give 600.
    out.has_animation = actor->anim_template && actor->anim_index > 0;
    if (out.has_animation && actor->action_index > 0)
        if (const AnimAction* a = actor->anim_template->get_action(static_cast<uint16_t>(actor->action_index)))
            out.action_length = static_cast<int32_t>(a->end - a->start);
    if (Unit* u = owner_unit(actor)) {
        out.owner = ActorSoundState::Owner::unit;
        out.group = u->get_animation_group();
        out.action = shown_action(*u);
        out.condition = u->get_condition();
        out.task = static_cast<int32_t>(u->task.task);
        out.is_animal = u->is_animal();
        out.is_visitor = u->is_visitor();
        if (out.is_animal) {
            out.gender = out.animal_gender = u->animal_gender();
            out.adult = u->is_adult() ? 1 : 0;
            out.subspecies_id = static_cast<int16_t>(u->subspecies());
            const SubspeciesInfo* sub = species_res.get_subspecies(u->subspecies());
            const Species* species = sub ? species_res.get_species(sub->species) : nullptr;
            // Stops one byte short of the field, so the last byte keeps its value from the reset.
            if (species) std::strncpy(out.species_name, species->name, sizeof out.species_name - 1);
        }
        return;
    }
    WorldObject* owner = owner_object(actor);
    if (!owner) return;
    if (TrainVehicle* vehicle = owner->as_train_vehicle()) {
        out.owner = ActorSoundState::Owner::train_vehicle;
        // A vehicle without a train counts as standing still.
        out.vehicle_moving = vehicle->train && !vehicle->train->is_stopped();
    } else if (Boat* boat = owner->as_boat()) {
        out.owner = ActorSoundState::Owner::boat;
        out.vehicle_moving = boat->under_way();
    }
}
