/*
 * Answers as for an unknown name: group 0, otherwise −1.
 */
#include "engine/text/animation_names.h"

int16_t AnimationNames::find_group(const char*) const { return 0; }
int16_t AnimationNames::find_action_index(const char*) const { return -1; }
int16_t AnimationNames::find_condition_index(const char*) const { return -1; }
