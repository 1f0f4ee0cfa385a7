#pragma once
// The floating amounts' timing in a scratch game folder's GAMEPLAY.RES, read while it lives: the least the
// interface's start-up needs of the game-play constants.
#include "data/game_play_res.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <string>

namespace test {

class CostTiming {
public:
    explicit CostTiming(int fade_in = 300, int show = 2500, int fade_out = 1700) {
        const std::string section = "{DRAWCOST}\r\n[FADEIN] " + std::to_string(fade_in) + "\r\n[SHOWTIME] " +
                                    std::to_string(show) + "\r\n[FADEOUT] " + std::to_string(fade_out) +
                                    "\r\n[YOFFSET] 40\r\n[XOFFSET] 4\r\n[SINCONST] 9.7\r\n";
        dir.write("RESOURCE/GAMEPLAY.RES", pack_image({{"DRAWCOST", section}}));
        game_play_res.release();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }
    ~CostTiming() { game_play_res.release(); }
    CostTiming(const CostTiming&) = delete;
    CostTiming& operator=(const CostTiming&) = delete;

private:
    TempGameDir dir;
};

} // namespace test
