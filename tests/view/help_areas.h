#pragma once
// The hover-help areas registered this frame, read apart from the panel table (whose names hide the help
// text's).
#include <string>

namespace test {

// The key of the last area holding the point; "-" when none holds it.
std::string help_key_at(int x, int y);
void clear_help_areas();

} // namespace test
