#pragma once
// What the engine's models ask of the game's model catalogue: entries found by name, an entry's file and
// shadow models, the shared model of an entry (created on first use), the first animation of an
// animation group and the morphs a new actor of a model gets. The game data installs its catalogue;
// until it does, nothing is found.
#include "engine/service.h"

#include <cstdint>
#include <string>

class AnimTemplate;
struct Actor;
class ModelHandle;

struct ModelEntry {
    std::string folder; // "MODEL\\ANIMAL\\"
    std::string name;   // file name without extension
    bool animated = false;
    int32_t simple_shadow = 0; // catalogue index, 0 for none
    int32_t detail_shadow = 0;
};

class ModelCatalogue {
public:
    virtual ~ModelCatalogue() = default;
    // 1-based index of the entry of that name among the animated (kind 1) or static (kind 0) models, 0 when
    // unknown.
    virtual int32_t find_model(const char* name, int kind) const;
    // False for an index that names no entry.
    virtual bool entry(int32_t index, ModelEntry& out) const;
    // The entry's model, created and loaded on first use; null for an unknown index.
    virtual ModelHandle* get_model(int32_t index);
    // The template of a group's first animation, created on first use; null when none.
    virtual AnimTemplate* group_template(uint32_t group);
    // Adds to the actor the morphs that the record of the named model lists (Actor::add_morph).
    virtual void add_model_morphs(Actor& actor, const char* model_name);
};

// The installed catalogue (the empty one when none is installed). Installing null restores it.
inline ModelCatalogue& model_catalogue() { return ServiceSlot<ModelCatalogue>::get(); }
inline void install_model_catalogue(ModelCatalogue* catalogue) { ServiceSlot<ModelCatalogue>::install(catalogue); }
