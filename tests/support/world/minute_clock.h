#pragma once
// The game shell's clock standing at a minute the test moves (the rest of the game answers neutrally):
//     float minute = 600;
//     test::MinuteClock clock(minute);
//     test::Installed<GameSide> scope(clock);
#include "data/game_side.h"

namespace test {

class MinuteClock : public GameSide {
public:
    explicit MinuteClock(const float& minute) : minute(minute) {}
    float minute_of_day() override { return minute; }

private:
    const float& minute;
};

} // namespace test
