#pragma once
// The animation actions the action layer and the built-in orders tell apart by number (positions in the
// action names), as the kinds of a unit's action record.
#include <cstdint>

namespace action_kind {
constexpr uint16_t idle = 0;
constexpr uint16_t walk = 1;
constexpr uint16_t wait = 2;
constexpr uint16_t turn_left = 3;
constexpr uint16_t turn_right = 4;
constexpr uint16_t walk_left = 5;
constexpr uint16_t walk_right = 6;
constexpr uint16_t u_turn = 7;
constexpr uint16_t drink_drink = 16;
constexpr uint16_t drink_head_up = 17;
constexpr uint16_t eat_eat = 19;
constexpr uint16_t die = 28;
constexpr uint16_t pass_door1 = 323;
constexpr uint16_t pass_door2 = 324;
constexpr uint16_t pass_door_walk = 325;
constexpr uint16_t pass_door_wait = 326;
constexpr uint16_t repair_fence4 = 364;
constexpr uint16_t repair_item4 = 371;
constexpr uint16_t sweep_with_broom2 = 378;
constexpr uint16_t dolphin_back_dive = 959;
constexpr uint16_t jet = 1099;
constexpr uint16_t ms_forward = 1106; // played as a walk
} // namespace action_kind
