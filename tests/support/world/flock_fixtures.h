#pragma once
// Flock data for tests: the steering constants of GAMEPLAY.RES and FLOCK.RES scripts, written into a
// temporary game folder.
#include "tests/support/platform/test_env.h"

#include <string>
#include <utility>
#include <vector>

namespace test {

struct SteeringKeys {
    float max_speed = 2.0f, urgency = 0.25f, keep_away = 10.0f, separate = 8.0f, range = 50.0f;
    const char* use_truth = "no";
    const char* react = "yes";
};

// GAMEPLAY.RES with FLOCK MAXFLOCK and the sections BUTTERFL (from `keys`) and BIRD (from `bird`),
// loaded into game_play_res; the caller releases it.
void load_flock_gameplay(const TempGameDir& dir, int max_flock, const SteeringKeys& keys, const SteeringKeys& bird);
inline void load_flock_gameplay(const TempGameDir& dir, int max_flock, const SteeringKeys& keys) {
    load_flock_gameplay(dir, max_flock, keys, keys);
}
// FLOCK.RES of (name, text) scripts.
void write_flock_scripts(const TempGameDir& dir, const std::vector<std::pair<std::string, std::string>>& scripts);

} // namespace test
