#pragma once
// The park view's panel table with the tutorial box's own answers installed over a test's table: the
// tutorial the view and the panels see is the one that really runs. (The table names its panels as
// enumerators, so a test holding the tutorial box cannot make one itself.) Installing null restores the
// neutral table.
namespace test {

void install_running_tutorial_panels();

} // namespace test
