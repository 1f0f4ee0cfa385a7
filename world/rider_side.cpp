/*
 * Gives the rides neutral answers while no units have installed theirs: no station, no lake, no
 * boarding time, and notices that do nothing.
 */
#include "world/rider_side.h"

uint32_t RiderSide::waiting_train_station(const Unit*) { return 0; }
std::optional<uint32_t> RiderSide::riding_train_station(const Unit*) { return std::nullopt; }
uint32_t RiderSide::waiting_boat_lake(const Unit*) { return 0; }
uint32_t RiderSide::riding_boat_lake(const Unit*) { return 0; }
void RiderSide::notify_task(Unit*, int) {}
std::optional<uint32_t> RiderSide::boarding_time(const Unit*) { return std::nullopt; }
void RiderSide::ride_finished(Unit*) {}
