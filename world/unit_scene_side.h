#pragma once
// What the park world asks of the unit runtime (units/) about where a unit stands and how it shows: its
// position and height, its species model, the item it is inside, its actor's head, its thought icons and
// bubble, and its models leaving the scene. Until the runtime installs its answers, a unit stands nowhere
// and shows nothing.
#include "engine/service.h"

#include <cstdint>

class Unit;
struct SpeciesModelInfo;

class UnitSceneSide {
public:
    virtual ~UnitSceneSide() = default;
    // Where the unit stands (x, y and its height); false (all three left as they are) when unknown.
    virtual bool position(const Unit* unit, float& x, float& y, float& z);
    // Where the actor shows the head (its bone 1): x, y and the height; false without an actor or a head.
    virtual bool actor_head(const Unit* unit, float& x, float& y, float& height);
    // The id of the item the unit is inside; 0 none.
    virtual uint32_t inside_item(const Unit* unit);
    virtual float body_height(const Unit* unit);
    // Null for all but animals.
    virtual const SpeciesModelInfo* species_model(const Unit* unit);
    virtual bool has_scene_model(const Unit* unit);
    virtual void show_thought_icon(Unit* unit, const char* icon);
    // Drops the unit's bubble: the unit removes it from the bubble list and forgets the slot.
    virtual void clear_thought_bubble(Unit* unit);
    // Takes the unit's models out of the scene.
    virtual void remove_from_scene(Unit* unit, bool fade);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline UnitSceneSide& unit_scene_side() { return ServiceSlot<UnitSceneSide>::get(); }
inline void install_unit_scene_side(UnitSceneSide* side) { ServiceSlot<UnitSceneSide>::install(side); }
