// The game folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/global_state_rows.h"

#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"

namespace test {

std::vector<GlobalRow> game_globals() {
    return {
        {"zoo map list", [] { zoo_file_array.clear(); },
         [] { return when(zoo_file_array.count() != 0, "maps left in the list"); }},
        {"zoo names", [] { zoo_name_res.deinit(); },
         [] { return when(zoo_name_res.entries != nullptr, "names left loaded"); }},
    };
}

} // namespace test
