#pragma once
// The interface's panel table and the tutorial's own answers installed over a test's: the tutorial the view
// and the panels see is the one that really runs. (The table names its panels as enumerators, so a test
// holding the tutorial box cannot make one itself.) Installing null restores the neutral ones.
namespace test {

void install_running_tutorial_panels();

} // namespace test
