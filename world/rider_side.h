#pragma once
// What the rides ask of their riders (units/): the train station or boat lake a unit waits for or rides,
// the ride's result told to its task, when it was seated, and the end of an item ride. The units install
// their answers; until they do, nobody waits for a ride.
#include "engine/service.h"

#include <cstdint>
#include <optional>

class Unit;

class RiderSide {
public:
    virtual ~RiderSide() = default;
    // The item id of the train station whose train the unit waits for; 0 none.
    virtual uint32_t waiting_train_station(const Unit* unit);
    // The item id of the train station whose train the unit rides (0 none); no answer at all, and a unit
    // on a seat counts as riding.
    virtual std::optional<uint32_t> riding_train_station(const Unit* unit);
    // The item id of the boat lake whose boats the unit waits for, or rides; 0 none.
    virtual uint32_t waiting_boat_lake(const Unit* unit);
    virtual uint32_t riding_boat_lake(const Unit* unit);
    // The ride's result told to the unit's task: 1 seated or set down, 0 cancelled.
    virtual void notify_task(Unit* unit, int result);
    // The game time its riding task seated it; no answer, and it never tires of waiting.
    virtual std::optional<uint32_t> boarding_time(const Unit* unit);
    // A rider of an item's ride is told the ride is over.
    virtual void ride_finished(Unit* rider);
};

// The installed answers (the neutral ones when none is); null restores the neutral ones.
inline RiderSide& rider_side() { return ServiceSlot<RiderSide>::get(); }
inline void install_rider_side(RiderSide* side) { ServiceSlot<RiderSide>::install(side); }
