// The game folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/global_state_rows.h"

#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"

namespace test {

// Gives the driver one row per global: a name, a reset that clears a list or assigns a
// default-constructed value, and a check whose non-empty answer fails the test. The lists and the
// loaded names carry a check, so a test has to empty them itself. The clock and the constants have
// nullptr there and may be left changed, because the reset before the next test restores them. The
// driver walks the rows backwards, so the names go first and the map list last.
std::vector<GlobalRow> game_globals() {
    return {
        {"zoo map list", [] { zoo_file_array.clear(); },
         [] { return when(zoo_file_array.count() != 0, "maps left in the list"); }},
        {"firms", [] { firm_array.clear(); },
         [] { return when(firm_array.slot_count() != 0, "firms left in the list"); }},
        {"groups", [] { group_array.clear(); },
         [] { return when(group_array.slot_count() != 0, "groups left in the list"); }},
        {"message log", [] { message_log.clear(); },
         [] { return when(message_log.slot_count() != 0, "messages left in the log"); }},
        {"game clock", [] { game_clock = GameClock(); }, nullptr},
        {"clock constants", [] { clock_constants = ClockConstants(); }, nullptr},
        {"firm constants", [] { firm_constants = FirmConstants(); }, nullptr},
        {"group constants", [] { group_constants = GroupConstants(); }, nullptr},
        {"economy constants", [] { economy_constants = EconomyConstants(); }, nullptr},
        {"zoo names", [] { zoo_name_res.deinit(); },
         [] { return when(zoo_name_res.entries != nullptr, "names left loaded"); }},
    };
}

} // namespace test
