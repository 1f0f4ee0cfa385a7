#pragma once
// What an animal that escaped its enclosure gets up to (the gorilla and the mandrill): it steals a banana
// from a stand and throws it, rides an open touring train or boat like a visitor, and damages a visitor
// item near by. Each task runs over four (the banana) or three steps from `first`; inside a cage every
// middle step refuses.
#include <cstdint>

class USpecies;

struct EscapeNames {
    const char* steal_point;
    const char* steal_order;
    const char* throw_order;
    const char* damage_point;
    const char* damage_order;
};

namespace escape {
// The item type that offers bananas, the farthest gap (in cells, exclusive) to one, to a damaged item, the
// most damage a damaged item may have and what one visit adds, and the two messages posted.
constexpr uint16_t banana_type = 98;
constexpr int32_t banana_reach = 81;
constexpr int32_t damage_reach = 21;
constexpr float damage_most = 60.0f;
constexpr float damage_added = 40.0f;
constexpr int message_banana = 55;
constexpr int message_damage = 56;
} // namespace escape

void escape_steal_process(USpecies& a, uint32_t first, const EscapeNames& names);
void escape_steal_finished(USpecies& a, uint32_t first, int16_t result);
// The ride's steps: a random open station (train) or lake (boat), ridden as a sub-task.
void escape_ride_process(USpecies& a, uint32_t first, bool train);
void escape_damage_process(USpecies& a, uint32_t first, const EscapeNames& names);
void escape_damage_finished(USpecies& a, uint32_t first, int16_t result);
// The banana's end: the props it holds dropped and its points released.
void escape_steal_end(USpecies& a);
