#pragma once
// The rows of the globals table, one file per source folder (global_state_<folder>.cpp beside the folder's
// support). A row's `reset` puts its global back to its start state before every test; `left_changed` names
// what a test changed and had to put back itself (an object it initialised and did not release, a service
// it installed, the game folder it moved), "" when nothing is left.
#include <string>
#include <vector>

namespace test {

struct GlobalRow {
    const char* name;
    void (*reset)();
    std::string (*left_changed)();
};

inline std::string when(bool changed, const char* what) { return changed ? what : ""; }

// The start state that depends on the run, remembered once before any test.
const std::string& start_game_folder();
const std::string& start_locale_name();
// The program's own 3D window, which lives for the whole run (the application's, null below the game): no
// test leaves another.
const void* program_window();

// A folder's rows, in tests/support/<folder>/global_state_<folder>.cpp.
std::vector<GlobalRow> platform_globals();
std::vector<GlobalRow> engine_globals();
std::vector<GlobalRow> render3d_globals();
std::vector<GlobalRow> gx2d_globals();
std::vector<GlobalRow> data_globals();
std::vector<GlobalRow> world_globals();
std::vector<GlobalRow> units_globals();
std::vector<GlobalRow> people_globals();
std::vector<GlobalRow> game_globals();
std::vector<GlobalRow> view_globals();
std::vector<GlobalRow> ui_globals();

// The tables of the folders the test executable links, bottom up (each executable's own list, written by
// tests/CMakeLists.txt).
using GlobalTable = std::vector<GlobalRow> (*)();
std::vector<GlobalTable> linked_globals();

} // namespace test
