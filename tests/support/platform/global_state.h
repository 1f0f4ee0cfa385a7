#pragma once
// The engine's globals between tests. Every test executable runs its tests in one process, in shuffled
// order: before each test every global goes back to its start state, and after it a test that left a
// global changed that it must put back itself (an object left initialised, a hook left installed, the
// game folder moved) fails. Each folder's table is its global_state_<folder>.cpp; global_state.cpp
// walks those the executable links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// Remembers the start state of the globals whose start depends on the run (the game folder). Called once
// by the test main before any test.
void remember_start_state();

// Puts every global back to its start state.
void reset_globals();

// One line per global left changed ("name: what"); empty when none.
std::vector<std::string> globals_left_changed();

// Resets the globals before each test and fails a test that left one changed.
class GlobalStateListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;
};

} // namespace test
