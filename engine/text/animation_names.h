#pragma once
// The animation names the sound table keys its unit sounds by: animation groups, actions and
// conditions. The game data catalogue owns the lists and installs its lookups; until it does, every
// lookup answers "unknown" (group 0, action and condition −1).
#include "engine/service.h"

#include <cstdint>

class AnimationNames {
public:
    virtual ~AnimationNames() = default;
    // 1-based animation group of that name (any case), 0 when none.
    virtual int16_t find_group(const char* name) const;
    // 0-based action among the action names (any case), −1 when absent.
    virtual int16_t find_action_index(const char* name) const;
    // 0-based condition among the condition names (any case), −1 when absent.
    virtual int16_t find_condition_index(const char* name) const;
};

// Action codes the sound manager tests (positions in the action names).
constexpr int16_t action_idle = 0;
constexpr int16_t action_walk = 1;
constexpr int16_t action_turn_left = 3;
constexpr int16_t action_turn_right = 4;
constexpr int16_t action_sleeping = 11;

// The installed lookups (the neutral ones when none is installed). Installing null restores them.
inline const AnimationNames& animation_names() { return ServiceSlot<AnimationNames>::get(); }
inline void install_animation_names(AnimationNames* names) { ServiceSlot<AnimationNames>::install(names); }
