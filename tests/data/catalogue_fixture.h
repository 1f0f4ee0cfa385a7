#pragma once
// Small catalogue sets for the data tests: the set "STD" written from tables (each a DBF image, most
// written from a catalogue's declared columns), and loading with that set selected as start-up does.
#include "engine/files/resource_set_list.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <string>
#include <vector>

namespace test {

inline void write_std_set(const TempGameDir& dir, const std::vector<tools::PackEntryData>& tables) {
    dir.write("RESOURCE/STD.SET", set_image("STD", "Test set", tables));
}

// Runs `load` with the set "STD" of the current game folder selected.
template <class Load>
void with_std_set(Load load) {
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    load();
    resource_set_list.close_set();
    resource_set_list.deinit();
}

// A text of n bytes.
inline std::string text_of(size_t n, char c = 'x') { return std::string(n, c); }

} // namespace test
