#include "engine/text/animation_names.h"

namespace {
const AnimationNames neutral_names;
const AnimationNames* installed = nullptr;
} // namespace

int16_t AnimationNames::find_group(const char*) const { return 0; }
int16_t AnimationNames::find_action_index(const char*) const { return -1; }
int16_t AnimationNames::find_condition_index(const char*) const { return -1; }

const AnimationNames& animation_names() { return installed ? *installed : neutral_names; }
void install_animation_names(const AnimationNames* names) { installed = names; }
