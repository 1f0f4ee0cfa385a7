/*
 * Joins the linked folders' tables into one list, resets it before each test and turns each
 * leftover into a failure after it. remember_start_state has to run before the first reset, or the
 * folder and locale fall back to "." and "C".
 */
#include "tests/support/platform/global_state.h"

#include "platform/fs.h"
#include "tests/support/platform/global_state_rows.h"

#include <clocale>

namespace test {

namespace {

std::string start_root = ".";
std::string start_locale = "C";

// The rows of every folder the executable links, bottom up.
const std::vector<GlobalRow>& globals() {
    // Built once, on first use, and shared by reset and check.
    static const std::vector<GlobalRow> rows = [] {
        std::vector<GlobalRow> all;
        for (GlobalTable table : linked_globals()) {
            std::vector<GlobalRow> part = table();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return rows;
}

} // namespace

const std::string& start_game_folder() { return start_root; }
const std::string& start_locale_name() { return start_locale; }

void remember_start_state() {
    start_root = platform::fs_root();
    // A null locale only queries; the name is copied because a later setlocale may overwrite it.
    start_locale = std::setlocale(LC_ALL, nullptr);
}

void reset_globals() {
    // Top down, so that nothing is released before what refers to it.
    const std::vector<GlobalRow>& rows = globals();
    // The test comes before the decrement, so three rows run as 2, 1, 0 and an empty table runs
    // none.
    for (size_t i = rows.size(); i-- > 0;)
        if (rows[i].reset) rows[i].reset();
}

std::vector<std::string> globals_left_changed() {
    std::vector<std::string> found;
    for (const GlobalRow& g : globals()) {
        if (!g.left_changed) continue;
        std::string what = g.left_changed();
        if (!what.empty()) found.push_back(std::string(g.name) + ": " + what);
    }
    return found;
}

void GlobalStateListener::OnTestStart(const ::testing::TestInfo&) { reset_globals(); }

void GlobalStateListener::OnTestEnd(const ::testing::TestInfo&) {
    for (const std::string& line : globals_left_changed()) ADD_FAILURE() << "The test left a global changed: " << line;
}

} // namespace test
